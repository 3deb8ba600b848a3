#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace zx::content {

// Adds the generated textures to the texture library.
void RegisterTextures();

Result<TextureData> PaintJob(const nlohmann::json& params);

// The game's paint jobs in order; PaintParams(i) are the "paint" texture's parameters of job i.
struct PaintPreset {
  std::string base, accent, pattern;
};
const std::vector<PaintPreset>& PaintPresets();
nlohmann::json PaintParams(int index);

// The paint jobs of the cars the player can own, by car number (the bus has none). Texture
// "car_skin": {"car": n, "skin": i} is the paint job i of car n; one outside the table fails.
int CarSkinCount(int car);
const PaintPreset* FindCarSkin(int car, int skin);

}  // namespace zx::content
