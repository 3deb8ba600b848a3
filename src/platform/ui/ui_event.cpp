/*
 * Converts a UiCall to and from scene JSON, with the JSON value's own type choosing which type the
 * argument holds.
 */
#include "platform/ui/ui_event.h"

namespace zx {

Status FieldCodec<UiCall>::Read(UiCall& v, const Json& j, FieldContext& ctx) {
  if (!j.is_object() || !j.contains("message") || !j["message"].is_string()) {
    return detail::TypeError(ctx, "{\"target\": {\"ref\": ...}, \"message\": \"Name\"}");
  }
  v.message = j["message"].get<std::string>();
  v.argument = {};
  // Integers are tested before numbers in general because is_number() holds for both: 3 is stored
  // as an int, 3.5 as a float. A null, array or object is an error.
  if (auto a = j.find("argument"); a != j.end()) {
    if (a->is_boolean()) {
      v.argument = a->get<bool>();
    } else if (a->is_number_integer()) {
      v.argument = a->get<int>();
    } else if (a->is_number()) {
      v.argument = a->get<float>();
    } else if (a->is_string()) {
      v.argument = a->get<std::string>();
    } else {
      return detail::TypeError(ctx, "an argument that is a bool, number or string");
    }
  }
  return FieldCodec<Ref<GameObject>>::Read(v.target, j.contains("target") ? j["target"] : Json(nullptr), ctx);
}

Json FieldCodec<UiCall>::Write(const UiCall& v) {
  Json out{{"target", FieldCodec<Ref<GameObject>>::Write(v.target)}, {"message", v.message}};
  std::visit([&](const auto& a) {
    using A = std::decay_t<decltype(a)>;
    // An empty argument writes no key, so it reads back empty and Invoke still sends the event's
    // own value.
    if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, std::string>) out["argument"] = a;
  }, v.argument);
  return out;
}

}  // namespace zx
