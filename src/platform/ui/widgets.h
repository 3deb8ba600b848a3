#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace zx {

struct PointerEvent {
  int id = 0;              // -1 the mouse, else the finger
  Vector2 position;        // pixels, origin bottom left
  Vector2 pressPosition;
  Vector2 delta;
};

// A widget that takes pointer events. The UI system hands each event to the handler nearest
// above the topmost graphic under the pointer.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool Interactive() const { return true; }
  virtual bool WantsDrag() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnScroll(float) {}
  virtual void OnHover(bool) {}
  virtual void OnFocusLost() {}
};

// Base of the interactive widgets: the interactable flag and the tint of the target graphic
// for the normal, highlighted (hovered), pressed and disabled states.
class Selectable : public Component, public PointerHandler {
  ZX_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  // Keyboard and gamepad navigation may put its ring here (the driving pedals opt out).
  bool navigable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

  static void Describe(TypeBuilder<Selectable>& t);
  bool Interactive() const override { return interactable && IsActiveAndEnabled(); }
  bool Pressed() const { return pressed_; }
  void OnHover(bool over) override { hovered_ = over; }
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
};

// Fires onClick when a press that began on it is released on it; onPress and onRelease bracket
// the hold (the driving pedals use those). Squashes a little while held.
class Button : public Selectable {
  ZX_COMPONENT(Button, Selectable)
 public:
  UiEvent<> onClick;
  UiEvent<> onPress;
  UiEvent<> onRelease;
  float pressedScale = 0.94f;

  static void Describe(TypeBuilder<Button>& t);
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnDisable() override;

 private:
  void Squash(bool down);
  Vector3 restScale_{1, 1, 1};
  bool squashed_ = false;
};

class Toggle : public Selectable {
  ZX_COMPONENT(Toggle, Selectable)
 public:
  bool isOn = false;
  Ref<Graphic> graphic;  // shown while on
  UiEvent<bool> onValueChanged;

  static void Describe(TypeBuilder<Toggle>& t);
  void SetIsOn(bool on);
  void OnPointerClick(const PointerEvent& e) override;
  void LateUpdate() override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ZX_ENUM_NAMES(zx::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

// A value between minValue and maxValue set by pressing or dragging along it; fillRect grows
// and handleRect moves with it.
class Slider : public Selectable {
  ZX_COMPONENT(Slider, Selectable)
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  static void Describe(TypeBuilder<Slider>& t);
  void SetValue(float v);
  float NormalizedValue() const;
  bool WantsDrag() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void LateUpdate() override;

 private:
  void SetFromPointer(Vector2 screen);
  void Place();
};

// One line of typed text (SDL text input) up to characterLimit characters (0: no limit), with
// a blinking caret while it has the focus. Return or a press elsewhere ends the edit; Return
// also submits it, as a dialog's OK would.
class InputField : public Selectable {
  ZX_COMPONENT(InputField, Selectable)
 public:
  std::string text;
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;
  UiEvent<std::string> onSubmit;

  static void Describe(TypeBuilder<InputField>& t);
  bool Focused() const { return focused_; }
  void Focus();
  void EndEdit();
  // Adds typed text in order, each '\b' taking back the character before it; characters past
  // the limit are dropped.
  void Type(const std::string& typed);
  void OnPointerClick(const PointerEvent& e) override;
  void OnFocusLost() override { EndEdit(); }
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool focused_ = false;
  float blink_ = 0;
};

// Moves `content` inside its own rectangle by dragging or the mouse wheel, kept from leaving
// empty space; pair it with a Mask.
class ScrollRect : public Component, public PointerHandler {
  ZX_COMPONENT(ScrollRect, Component)
 public:
  Ref<RectTransform> content;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 60;

  static void Describe(TypeBuilder<ScrollRect>& t);
  bool WantsDrag() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  void OnScroll(float delta) override;
  // Content offset from its start, 0..1 along each axis that scrolls.
  Vector2 NormalizedPosition() const;
  void ScrollBy(Vector2 canvasUnits);
};

}  // namespace zx
