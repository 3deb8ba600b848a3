/*
 * Implements the widgets that pointer events drive: tinted buttons, toggles, sliders and text
 * fields, and an area that scrolls its content. Events change a widget's state as they arrive, and
 * LateUpdate turns that state into tints, anchors, shown text and enabled graphics. The widgets
 * built on Selectable call its version first where they extend an event or LateUpdate, which keeps
 * the pressed and hovered flags right. ScrollRect stands apart from them and moves its content at
 * once.
 */
#include "platform/ui/widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"

namespace zx {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("navigable", &Selectable::navigable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor);
}

void Selectable::Awake() {
  // A target set beforehand wins. If the object has no graphic either, the target stays null and
  // no tint is applied.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Disabled outranks pressed, and pressed outranks hovered. The tint is rewritten on each pass,
  // so a value set elsewhere does not last.
  g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : hovered_ ? highlightedColor : normalColor;
}

void Selectable::OnDisable() {
  // Without this the widget would still look held or hovered when it is enabled again.
  pressed_ = false;
  hovered_ = false;
  if (Graphic* g = targetGraphic.Get()) g->tint = normalColor;
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick)
      .Field("onPress", &Button::onPress)
      .Field("onRelease", &Button::onRelease)
      .Field("pressedScale", &Button::pressedScale);
}

void Button::Squash(bool down) {
  // A repeated call with the same state does nothing. Otherwise a second press would take the
  // squashed scale as the rest scale. A pressedScale of 1 switches the effect off.
  if (pressedScale == 1.0f || down == squashed_) return;
  if (down) restScale_ = transform().localScale;
  squashed_ = down;
  Tween::ScaleTo(&gameObject(), TweenArgs{}.Scale(down ? restScale_ * pressedScale : restScale_).Time(0.08f).Ease(EaseType::EaseOutQuad).IgnoreTimeScale());
}

void Button::OnPointerDown(const PointerEvent& e) {
  // The base runs first, so listeners of onPress already find Pressed() true.
  Selectable::OnPointerDown(e);
  Squash(true);
  onPress.Invoke();
}

void Button::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  Squash(false);
  onRelease.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { onClick.Invoke(); }

void Button::OnDisable() {
  // Read before the base clears it; the release is then sent last, when the scale and the flags
  // are back at rest. Listeners that act for as long as the button is held would otherwise keep
  // going.
  bool held = pressed_;
  Selectable::OnDisable();
  if (squashed_) {
    // The running tween has to stop first, or it would go on changing the scale just restored.
    Tween::Stop(&gameObject());
    transform().localScale = restScale_;
    squashed_ = false;
  }
  if (held) onRelease.Invoke();
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic).Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on) {
  // Listeners hear real changes, and one that sets the same value again does not loop.
  if (on == isOn) return;
  isOn = on;
  onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) { SetIsOn(!isOn); }

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // Done on each pass, so a direct write to isOn shows as well.
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::SetValue(float v) {
  // minValue may be the larger of the two, as for a slider counting down from 10 to 0, while
  // std::clamp needs its bounds in order.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  Place();
  onValueChanged.Invoke(value);
}

// Equal limits would divide by zero. A reversed range works: with limits 10 and 0, value 7 gives
// -3 / -10 = 0.3.
float Slider::NormalizedValue() const { return maxValue == minValue ? 0.0f : mathf::Clamp01((value - minValue) / (maxValue - minValue)); }

void Slider::SetFromPointer(Vector2 screen) {
  // Place sets the fill's anchors as fractions of its parent, so the pointer is measured against
  // that same rectangle.
  RectTransform* area = fillRect ? fillRect->ParentRect() : GetComponent<RectTransform>();
  if (!area) return;
  Vector2 p = area->ToScreen().Inverse().Apply(screen);
  Rect r = area->LocalRect();
  // A track from x = -100 with width 200 and a pointer at 50 gives 150 / 200 = 0.75. On a range of
  // 0 to 10 that sets 7.5, or 2.5 when the direction is RightToLeft. A track without size counts
  // as 0.
  float fx = r.w > 0 ? mathf::Clamp01((p.x - r.x) / r.w) : 0, fy = r.h > 0 ? mathf::Clamp01((p.y - r.y) / r.h) : 0;
  float f = direction == SliderDirection::LeftToRight ? fx : direction == SliderDirection::RightToLeft ? 1 - fx
            : direction == SliderDirection::BottomToTop ? fy : 1 - fy;
  SetValue(minValue + (maxValue - minValue) * f);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (Interactive()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  // Move does not ask whether the dragged widget is still interactive, so a slider switched off
  // during a drag must refuse here.
  if (Interactive()) SetFromPointer(e.position);
}

void Slider::Place() {
  float n = NormalizedValue();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // The fraction from the left or bottom edge. With n = 0.3 a LeftToRight fill spans 0 to 0.3,
  // while a RightToLeft one has `at` = 0.7 and spans 0.7 to 1.
  float at = reversed ? 1 - n : n;
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 lo = horizontal ? Vector2{reversed ? at : 0, 0} : Vector2{0, reversed ? at : 0};
    Vector2 hi = horizontal ? Vector2{reversed ? 1 : at, 1} : Vector2{1, reversed ? 1 : at};
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin = horizontal ? Vector2{at, 0} : Vector2{0, at};
    handle->anchorMax = horizontal ? Vector2{at, 1} : Vector2{1, at};
  }
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // Repeated here because value, the limits and direction can be written without SetValue.
  Place();
}

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("onSubmit", &InputField::onSubmit);
}

void InputField::Focus() {
  if (focused_ || !Interactive()) return;
  focused_ = true;
  blink_ = 0;
  // The check lets a field take focus when SDL video is not running.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the edit again or disables the field does
  // not raise it twice.
  focused_ = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
  onEndEdit.Invoke(text);
}

void InputField::Type(const std::string& typed) {
  std::string before = text;
  for (uint32_t cp : DecodeUtf8(typed)) {
    if (cp == '\b') {
      if (!text.empty()) PopUtf8(text);
      continue;
    }
    if (cp < 32 || cp == 127) continue;
    // The limit counts characters, not bytes. Later characters are skipped one by one, so a '\b'
    // further on still works and makes room.
    if (characterLimit > 0 && CountUtf8(text) >= static_cast<size_t>(characterLimit)) continue;
    // Re-encode the one character.
    char buf[4];
    int n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (n == 1) {
      buf[0] = static_cast<char>(cp);
    } else {
      // Fills the trailing bytes from the end, six bits each. U+20AC has n = 3: the bytes 0xAC and
      // 0x82 leave cp = 2, and 0xF00 >> 3 = 0x1E0 gives the lead byte 0xE2 once cut to eight bits.
      for (int k = n - 1; k > 0; --k, cp >>= 6) buf[k] = static_cast<char>(0x80 | (cp & 0x3F));
      buf[0] = static_cast<char>((0xF00 >> n) | cp);
    }
    text.append(buf, static_cast<size_t>(n));
  }
  // One event per call, and none when the text ends up as it began, as after "a\b".
  if (text != before) onValueChanged.Invoke(text);
}

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

void InputField::Update() {
  if (!focused_) return;
  blink_ += Time::UnscaledDeltaTime();
  if (!Input::TextTyped().empty()) {
    Type(Input::TextTyped());
    blink_ = 0;
  }
  if (!Input::GetKeyDown(Key::Return)) return;
  // Text typed in this frame is already in, and onEndEdit comes before onSubmit.
  EndEdit();
  onSubmit.Invoke(text);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // Shown for the first half of each second; resetting blink_ on typing makes the caret visible at
  // once. It is added to the displayed copy, not to `text`.
  bool caret = focused_ && std::fmod(blink_, 1.0f) < 0.5f;
  if (Text* t = textComponent.Get()) t->text = text + (caret ? "|" : "");
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty() && !focused_);
}

void InputField::OnDisable() {
  EndEdit();
  Selectable::OnDisable();
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

namespace {

// How far to move the content (pixels, one axis) so it covers the viewport or, when shorter,
// sits at its start (`startAtHigh`: the top, for vertical lists).
float Correction(float c0, float c1, float v0, float v1, bool startAtHigh) {
  // Content 0..50 in a viewport 0..200 moves up by 150 to touch the top, or by 0 for a low start.
  // Longer content moves when it leaves a gap: at 20..320 the result is -20, at -150..150 it is
  // 50.
  if (c1 - c0 <= v1 - v0) return startAtHigh ? v1 - c1 : v0 - c0;
  if (c0 > v0) return v0 - c0;
  if (c1 < v1) return v1 - c1;
  return 0;
}

}  // namespace

void ScrollRect::ScrollBy(Vector2 units) {
  RectTransform* view = GetComponent<RectTransform>();
  RectTransform* c = content.Get();
  if (!view || !c) return;
  Vector2 p = c->AnchoredPosition();
  if (horizontal) p.x += units.x;
  if (vertical) p.y += units.y;
  c->SetAnchoredPosition(p);
  // The content is moved first and measured afterwards, so the correction sees where it really
  // ended up. The rectangles are in pixels, hence the division by the scale.
  Rect cr = c->ScreenRect(), vr = view->ScreenRect();
  float k = view->ToScreen().UniformScale();
  if (k <= 0) return;
  p = c->AnchoredPosition();
  if (horizontal) p.x += Correction(cr.x, cr.XMax(), vr.x, vr.XMax(), false) / k;
  if (vertical) p.y += Correction(cr.y, cr.YMax(), vr.y, vr.YMax(), true) / k;
  c->SetAnchoredPosition(p);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  RectTransform* view = GetComponent<RectTransform>();
  float k = view ? view->ToScreen().UniformScale() : 1.0f;
  // Turns pixels into canvas units: at scale 2 a drag of 10 pixels moves the content by 5. The
  // lower bound avoids a division by zero.
  ScrollBy(e.delta / std::max(k, 1e-6f));
}

void ScrollRect::OnScroll(float delta) { ScrollBy({0, -delta * scrollSensitivity}); }

Vector2 ScrollRect::NormalizedPosition() const {
  RectTransform* view = GetComponent<RectTransform>();
  RectTransform* c = content.Get();
  if (!view || !c) return {};
  Rect cr = c->ScreenRect(), vr = view->ScreenRect();
  float spanX = cr.w - vr.w, spanY = cr.h - vr.h;
  // Measured from the left and from the top. Content 500 high in a view of 200, with its top 75
  // above the view's, gives 75 / 300 = 0.25; content that fits gives 0.
  return {spanX > 0 ? mathf::Clamp01((vr.x - cr.x) / spanX) : 0, spanY > 0 ? mathf::Clamp01((cr.YMax() - vr.YMax()) / spanY) : 0};
}

}  // namespace zx
