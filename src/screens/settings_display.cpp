/*
 * Steps the window's display settings from button presses and shows the result. Each handler reads
 * the current values from Display, hands it the new one, and the cycling handlers then call
 * Refresh to rewrite the labels. The component keeps no copy of the settings, so Display stays the
 * single source of what is shown.
 */
#include "screens/settings_display.h"

#include <algorithm>

#include "core/game_engine.h"
#include "platform/runtime/display_settings.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "vehicle/level_run.h"

namespace zx {

namespace {

void ClickSound() {
  if (GameEngine* engine = run::Engine()) engine->PlayButtonSound(0);
}

long Area(int width, int height) { return static_cast<long>(width) * height; }

}  // namespace

void DisplayOptions::Describe(TypeBuilder<DisplayOptions>& t) {
  t.Field("modeText", &DisplayOptions::modeText)
      .Field("sizeText", &DisplayOptions::sizeText)
      .Field("sizeButton", &DisplayOptions::sizeButton)
      .Field("vsyncToggle", &DisplayOptions::vsyncToggle)
      .Field("frameCapText", &DisplayOptions::frameCapText)
      .Message("CycleDisplayMode", &DisplayOptions::CycleDisplayMode)
      .Message("CycleWindowSize", &DisplayOptions::CycleWindowSize)
      .Message("HandleVSyncToggle", &DisplayOptions::HandleVSyncToggle)
      .Message("CycleFrameCap", &DisplayOptions::CycleFrameCap);
}

// A listed size moves on by index, the modulo taking the last entry back to the first. A size
// dragged by hand matches no entry and goes by area instead.
std::array<int, 2> DisplayOptions::NextWindowSize(int width, int height) {
  for (size_t i = 0; i < kWindowSizes.size(); ++i) {
    if (kWindowSizes[i][0] == width && kWindowSizes[i][1] == height) return kWindowSizes[(i + 1) % kWindowSizes.size()];
  }
  // The first larger entry is the nearest one only while the list runs from small to large area.
  for (const auto& size : kWindowSizes) {
    if (Area(size[0], size[1]) > Area(width, height)) return size;
  }
  return kWindowSizes.front();
}

int DisplayOptions::NextFrameCap(int fps) {
  auto it = std::find(kFrameCaps.begin(), kFrameCaps.end(), fps);
  // The iterator is advanced first and then tested, so the last cap wraps to the first instead of
  // reading past the end.
  if (it != kFrameCaps.end()) return *(++it == kFrameCaps.end() ? kFrameCaps.begin() : it);
  // An unlisted cap takes the first listed cap above it, or the front one when none is higher.
  auto above = std::find_if(kFrameCaps.begin(), kFrameCaps.end(), [fps](int cap) { return cap > fps; });
  return above == kFrameCaps.end() ? kFrameCaps.front() : *above;
}

std::string DisplayOptions::SizeLabel(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string DisplayOptions::FrameCapLabel(int fps) { return fps <= 0 ? "NO LIMIT" : std::to_string(fps) + " FPS"; }

void DisplayOptions::OnEnable() { Refresh(); }

// The window's edges may be dragged while the screen is open.
void DisplayOptions::Update() {
  const DisplaySettings& d = Display::Current();
  std::string size = SizeLabel(d.width, d.height);
  // Writes the text only when it differs, so an unchanged window leaves the label alone from frame
  // to frame.
  if (sizeText && sizeText->text != size) sizeText->text = size;
}

void DisplayOptions::Refresh() {
  const DisplaySettings& d = Display::Current();
  if (modeText) modeText->text = d.fullscreen ? "FULLSCREEN" : "WINDOW";
  if (sizeText) sizeText->text = SizeLabel(d.width, d.height);
  if (sizeButton) sizeButton->interactable = !d.fullscreen;
  if (vsyncToggle) vsyncToggle->isOn = d.vsync;
  if (frameCapText) frameCapText->text = FrameCapLabel(d.frameCap);
}

void DisplayOptions::CycleDisplayMode() {
  ClickSound();
  Display::SetFullscreen(!Display::Current().fullscreen);
  Refresh();
}

void DisplayOptions::CycleWindowSize() {
  ClickSound();
  const DisplaySettings& d = Display::Current();
  // The click has sounded by now, but a fullscreen window keeps its size.
  if (d.fullscreen) return;
  std::array<int, 2> next = NextWindowSize(d.width, d.height);
  Display::SetWindowSize(next[0], next[1]);
  Refresh();
}

void DisplayOptions::HandleVSyncToggle() {
  if (!vsyncToggle) return;
  // The toggle already holds the new state when this runs, so it is read here, not flipped.
  Display::SetVSync(vsyncToggle->isOn);
}

void DisplayOptions::CycleFrameCap() {
  ClickSound();
  Display::SetFrameCap(NextFrameCap(Display::Current().frameCap));
  Refresh();
}

}  // namespace zx
