/*
 * Converts materials and named mesh or texture sources between JSON and their structs. Reading
 * splits a source into name and parameters and fetches the asset from its library at once; writing
 * joins the two again, so what is saved is the recipe and not the generated data. Errors carry the
 * path kept in the field context.
 */
#include "platform/render/material.h"

#include "platform/storage/log.h"

namespace zx {

namespace {

// "name" or {"name": ..., params...}: splits into the name and the rest.
Status SplitSource(const Json& j, FieldContext& ctx, std::string& name, Json& params) {
  if (j.is_string()) {
    name = j.get<std::string>();
    params = Json::object();
    return Status::Ok();
  }
  // The key is checked before it is indexed, because operator[] on a const Json needs the key to
  // exist.
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    return detail::TypeError(ctx, "a name or {\"name\": ..., parameters}");
  }
  name = j["name"].get<std::string>();
  params = j;
  // Without this the name would be passed to the generator as one of its parameters.
  params.erase("name");
  return Status::Ok();
}

// The reverse of SplitSource: "box" with no parameters becomes the plain string "box", and with
// {"size": 2} it becomes {"name": "box", "size": 2}.
Json JoinSource(const std::string& name, const Json& params) {
  if (params.empty()) return name;
  Json out = params;
  out["name"] = name;
  return out;
}

}  // namespace

Status Material::SetTexture(const std::string& name, const Json& params) {
  auto tex = TextureLibrary::Get(name, params);
  if (!tex) {
    log::Error("material: " + tex.error());
    return Status::Fail(tex.error());
  }
  // Texture, name and parameters change together and only after the lookup succeeded, so a later
  // Write names the texture that is shown.
  mainTexture = tex.value();
  textureName = name;
  textureParams = params;
  return Status::Ok();
}

Status FieldCodec<MeshSource>::Read(MeshSource& v, const Json& j, FieldContext& ctx) {
  if (Status s = SplitSource(j, ctx, v.name, v.params); !s) return s;
  // The name and parameters are already replaced if this lookup fails; only the mesh pointer keeps
  // its earlier value.
  auto mesh = MeshLibrary::Get(v.name, v.params);
  if (!mesh) return Status::Fail(ctx.where + ": " + mesh.error());
  v.mesh = mesh.value();
  return Status::Ok();
}

Json FieldCodec<MeshSource>::Write(const MeshSource& v) { return JoinSource(v.name, v.params); }

Status FieldCodec<TextureSource>::Read(TextureSource& v, const Json& j, FieldContext& ctx) {
  if (Status s = SplitSource(j, ctx, v.name, v.params); !s) return s;
  auto tex = TextureLibrary::Get(v.name, v.params);
  if (!tex) return Status::Fail(ctx.where + ": " + tex.error());
  v.texture = tex.value();
  return Status::Ok();
}

Json FieldCodec<TextureSource>::Write(const TextureSource& v) { return JoinSource(v.name, v.params); }

Status FieldCodec<Material>::Read(Material& v, const Json& j, FieldContext& ctx) {
  // Starts from the defaults, so keys left out of the file do not keep values from an earlier
  // read.
  v = Material{};
  if (j.is_string()) return FieldCodec<Color>::Read(v.color, j, ctx);
  if (!j.is_object()) return detail::TypeError(ctx, "a colour or a material object");
  // Each key's path is built from this saved one. Otherwise the paths would pile up, as in
  // "material.color.gloss". An early error return leaves the context at the failing key.
  std::string where = ctx.where;
  for (const auto& [key, value] : j.items()) {
    ctx.where = where + "." + key;
    Status s = Status::Ok();
    if (key == "color") {
      s = FieldCodec<Color>::Read(v.color, value, ctx);
    } else if (key == "texture") {
      TextureSource src;
      s = FieldCodec<TextureSource>::Read(src, value, ctx);
      v.mainTexture = src.texture;
      v.textureName = src.name;
      v.textureParams = src.params;
    } else if (key == "tiling") {
      s = FieldCodec<Vector2>::Read(v.tiling, value, ctx);
    } else if (key == "gloss") {
      s = FieldCodec<float>::Read(v.gloss, value, ctx);
    } else if (key == "unlit") {
      s = FieldCodec<bool>::Read(v.unlit, value, ctx);
    } else if (key == "blend") {
      s = FieldCodec<BlendMode>::Read(v.blend, value, ctx);
    } else {
      // Unknown keys are errors, so a misspelt one cannot be silently ignored.
      s = Status::Fail(ctx.where + ": unknown material key");
    }
    if (!s) return s;
  }
  ctx.where = where;
  return Status::Ok();
}

// Only the colour is written unconditionally. Other values are left out when they equal their
// defaults, which Read restores, so a default changed in the struct has to be changed here too.
Json FieldCodec<Material>::Write(const Material& v) {
  Json out{{"color", FieldCodec<Color>::Write(v.color)}};
  // Decided by the name: a texture assigned straight to mainTexture without one is not saved.
  if (!v.textureName.empty()) out["texture"] = JoinSource(v.textureName, v.textureParams);
  if (v.tiling != Vector2{1, 1}) out["tiling"] = FieldCodec<Vector2>::Write(v.tiling);
  if (v.gloss != 0.0f) out["gloss"] = v.gloss;
  if (v.unlit) out["unlit"] = true;
  if (v.blend != BlendMode::Opaque) out["blend"] = FieldCodec<BlendMode>::Write(v.blend);
  return out;
}

}  // namespace zx
