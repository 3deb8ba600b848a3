#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/scene/game_object.h"

namespace zx {

// A message a scene file wires to a widget event:
//   {"target": {"ref": "/Canvas/Menu"}, "message": "OnPlay", "argument": 3}
// Without an argument the event's own value (slider value, toggle state, text) is sent.
struct UiCall {
  Ref<GameObject> target;
  std::string message;
  MessageArg argument;
};

template <>
struct FieldCodec<UiCall> {
  static Status Read(UiCall& v, const Json& j, FieldContext& ctx);
  static Json Write(const UiCall& v);
  static void Remap(UiCall& v, const ObjectRemap& map) { FieldCodec<Ref<GameObject>>::Remap(v.target, map); }
};

// Listeners from code plus calls from the scene file.
template <typename... A>
struct UiEvent {
  std::vector<UiCall> calls;
  std::vector<std::function<void(A...)>> listeners;

  void AddListener(std::function<void(A...)> fn) { listeners.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners.clear(); }
  void Invoke(A... value) const {
    auto copy = listeners;  // a listener may add or remove listeners
    for (auto& fn : copy) fn(value...);
    for (const UiCall& call : calls) {
      GameObject* target = call.target.Get();
      if (!target) continue;
      MessageArg arg = call.argument;
      if constexpr (sizeof...(A) == 1) {
        if (std::holds_alternative<std::monostate>(arg)) arg = MessageArg(value...);
      }
      target->SendMessage(call.message, arg);
    }
  }
};

template <typename... A>
struct FieldCodec<UiEvent<A...>> {
  static Status Read(UiEvent<A...>& v, const Json& j, FieldContext& ctx) { return FieldCodec<std::vector<UiCall>>::Read(v.calls, j, ctx); }
  static Json Write(const UiEvent<A...>& v) { return FieldCodec<std::vector<UiCall>>::Write(v.calls); }
  static void Remap(UiEvent<A...>& v, const ObjectRemap& map) { FieldCodec<std::vector<UiCall>>::Remap(v.calls, map); }
};

}  // namespace zx
