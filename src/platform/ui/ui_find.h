#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect_transform.h"

namespace zx {

class World;
class Text;
class Selectable;

// What a player can see and press, as tests and UI scripts look for it. "Visible" means drawn:
// active, enabled, not faded out, on the screen and not clipped away by a mask.

struct ShownText {
  Text* text = nullptr;
  std::string value;  // as written, line breaks included
  Rect screen;        // the part on the screen, pixels, origin bottom left
};

struct ShownButton {
  Selectable* widget = nullptr;
  std::string name;    // the object's name
  std::vector<std::string> texts;  // the visible texts on it or below it, spaces and line breaks as one space
  Rect screen;         // the part of its rectangle on the screen
  bool enabled = false;  // interactable
  bool covered = false;   // a press at the centre would go to another widget
  bool settling = false;  // it or a parent is still being tweened or animated into place
  Vector2 Centre() const { return screen.Center(); }
  // What it says: its texts joined by " / ", or "" when it shows none.
  std::string Label() const;
  bool Pressable() const { return enabled && !covered && !settling; }
};

// Every visible text, in drawing order (bottom first); blank ones are left out.
std::vector<ShownText> VisibleTexts(World& world);
// Every widget with a visible graphic on it or below it, in drawing order of its topmost graphic.
std::vector<ShownButton> VisibleButtons(World& world);
// Whether `label` names the button: one of its texts or its object name, ignoring case.
bool ButtonMatches(const ShownButton& button, std::string_view label);
// The topmost pressable (visible, enabled, uncovered and settled) button that `label` names.
std::optional<ShownButton> FindButton(World& world, std::string_view label);

}  // namespace zx
