#pragma once

#include <string>

#include "platform/scene/game_object.h"

namespace zx::screens {

// The object of that name under `root` (inactive ones too), else the active one anywhere.
GameObject* FindUnder(GameObject& root, const std::string& name);

void Show(GameObject* obj, bool shown);

// The first animator on or below `root` hears the trigger.
void FireFirstAnimator(GameObject& root, const std::string& trigger);

// Canvas units across the screen, for slides measured in screen widths.
Vector2 CanvasUnitsOnScreen(const GameObject& obj);

// Puts `obj` at rest + offset at once and eases it back to rest (local units, exponential
// ease-out, in real time so it moves while the game is paused). A slide cut short by another
// one still ends at rest.
void SlideInTo(GameObject* obj, Vector3 rest, Vector3 offset, float time, float delay = 0);

// A preference counter.
int AddToCounter(const char* key);

}  // namespace zx::screens
