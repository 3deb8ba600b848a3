/*
 * Registers the sprite's fields and, on waking, looks up its texture by name unless one is set; a
 * failed lookup leaves it null.
 */
#include "platform/render/billboard.h"

namespace zx {

void Billboard::Describe(TypeBuilder<Billboard>& t) {
  t.Field("size", &Billboard::size)
      .Field("color", &Billboard::color)
      .Field("texture", &Billboard::texture)
      .Field("blend", &Billboard::blend);
}

void Billboard::Awake() {
  if (texture.texture) return;
  if (auto tex = TextureLibrary::Get(texture.name, texture.params)) texture.texture = tex.value();
}

}  // namespace zx
