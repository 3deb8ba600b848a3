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

}  // namespace zx::content
