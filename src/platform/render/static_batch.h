#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace zx {

class MeshRenderer;

// Level geometry merged into few meshes: one per look (texture and surface flags) and 256 m
// cell, with the material colour baked into the vertices. Each source object stays a piece of
// the index list, ordered along x, so a view along the course draws its visible stretch only.
// A piece whose mesh has stand-ins carries them too, placed after all full-detail pieces.
struct StaticBatch {
  struct Detail {
    uint32_t first = 0, count = 0;
    float belowPixels = 0;  // drawn while the piece is under this many pixels across
  };
  struct Piece {
    Bounds bounds;
    std::vector<Detail> details;  // full detail first, then looser to tighter stand-ins
    // The indices to draw at `pixels` across.
    const Detail& ForPixels(float pixels) const;
  };
  std::shared_ptr<const Mesh> mesh;
  Material material;  // colour white: already in the vertices
  bool castShadows = true, receiveShadows = true;
  int layer = 0;
  Bounds bounds;
  std::vector<Piece> pieces;
};

class StaticBatcher {
 public:
  // Rebuilds only when the set of static renderers or one of them changed.
  const std::vector<StaticBatch>& Update(const std::vector<MeshRenderer*>& statics);
  const std::vector<StaticBatch>& Batches() const { return batches_; }
  // The same geometry merged per cell regardless of look, for the shadow pass.
  const std::vector<StaticBatch>& Casters() const { return casters_; }
  // Grows with every rebuild, so caches of the merged geometry know when they are stale.
  uint64_t Generation() const { return generation_; }

 private:
  void Rebuild(const std::vector<MeshRenderer*>& statics);
  std::vector<std::pair<const MeshRenderer*, uint64_t>> signature_;
  std::vector<StaticBatch> batches_;
  std::vector<StaticBatch> casters_;
  uint64_t generation_ = 0;
};

}  // namespace zx
