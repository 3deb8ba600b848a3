/*
 * Turns JSON lists and colour text into values and builds the error messages for the codecs in
 * fields.h. Failures come back as a Status that starts with ctx.where, so the location set by the
 * caller ends up in the message. The component lookup lives here too, because it needs the full
 * Component, GameObject and TypeInfo.
 */
#include "platform/scene/fields.h"

#include <cstdlib>

#include "platform/scene/game_object.h"
#include "platform/scene/type_info.h"

namespace zx {

namespace detail {

Status TypeError(const FieldContext& ctx, const char* expected) {
  return Status::Fail(ctx.where + ": expected " + expected);
}

// On failure out may be partly written, so callers pass a local array and copy it only on success.
Status ReadFloats(const Json& j, float* out, int n, const FieldContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    return TypeError(ctx, n == 3 ? "a list of 3 numbers" : "a list of 2 numbers");
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) return TypeError(ctx, "numbers in the list");
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return Status::Ok();
}

Component* FindComponentByType(GameObject* target, const TypeInfo& type) {
  if (!target) return nullptr;
  // The first match in the order of adding wins, and a type derived from the wanted one matches
  // too.
  for (auto& c : target->Components()) {
    if (c->Type().IsA(type)) return c.get();
  }
  return nullptr;
}

}  // namespace detail

Status FieldCodec<Color>::Read(Color& v, const Json& j, FieldContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return detail::TypeError(ctx, "#rrggbb or #rrggbbaa");
    char* end = nullptr;
    unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character it can't use, so anything but the terminator here means
    // a bad digit.
    if (*end != '\0') return detail::TypeError(ctx, "hexadecimal digits after #");
    if (s.size() == 7) {
      v = Color::Hex(static_cast<uint32_t>(bits));
    } else {
      // With "#ff800080" the shift leaves 0xff8000 for the colour, and the low byte 0x80 gives
      // alpha 128/255, about 0.5.
      v = Color::Hex(static_cast<uint32_t>(bits >> 8), static_cast<float>(bits & 0xff) / 255.0f);
    }
    return Status::Ok();
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return detail::TypeError(ctx, "a colour");
  // Starting from 1 makes the colour opaque when the list has only three entries.
  float f[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return detail::TypeError(ctx, "numbers in the colour");
    f[i] = j[i].get<float>();
  }
  v = {f[0], f[1], f[2], f[3]};
  return Status::Ok();
}

}  // namespace zx
