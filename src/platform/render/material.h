#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/fields.h"

namespace zx {

// A generated asset named in a file: "name" or {"name": "box", ...parameters}. The asset is made
// when the file is read, so an unknown name is a load error at that key.
struct MeshSource {
  std::string name;
  Json params = Json::object();
  MeshPtr mesh;
};

struct TextureSource {
  std::string name;
  Json params = Json::object();
  TexturePtr texture;
};

enum class BlendMode { Opaque, Alpha, Additive };
ZX_ENUM_NAMES(zx::BlendMode, "Opaque", "Alpha", "Additive")

// How a surface looks. In files: "#rrggbb" for a plain colour, or
//   {"color": "#c41e3a", "texture": "paint" | {"name": "paint", ...}, "tiling": [4, 1],
//    "gloss": 0.6, "unlit": false, "blend": "Opaque" | "Alpha" | "Additive"}
struct Material {
  Color color = Color::White();
  TexturePtr mainTexture;
  std::string textureName;  // as named in the file, for saving and debugging
  Json textureParams = Json::object();
  Vector2 tiling{1, 1};
  float gloss = 0.0f;  // 0 matte, 1 a tight bright highlight (paint, chrome)
  bool unlit = false;
  BlendMode blend = BlendMode::Opaque;

  static Material Colored(Color c) {
    Material m;
    m.color = c;
    return m;
  }
  // Sets the main texture from the generated library; logs and keeps the old one on failure.
  Status SetTexture(const std::string& name, const Json& params = Json::object());
  bool operator==(const Material& o) const {
    return color == o.color && mainTexture == o.mainTexture && tiling == o.tiling && gloss == o.gloss &&
           unlit == o.unlit && blend == o.blend;
  }
};

template <>
struct FieldCodec<MeshSource> {
  static Status Read(MeshSource& v, const Json& j, FieldContext& ctx);
  static Json Write(const MeshSource& v);
};

template <>
struct FieldCodec<TextureSource> {
  static Status Read(TextureSource& v, const Json& j, FieldContext& ctx);
  static Json Write(const TextureSource& v);
};

template <>
struct FieldCodec<Material> {
  static Status Read(Material& v, const Json& j, FieldContext& ctx);
  static Json Write(const Material& v);
};

}  // namespace zx
