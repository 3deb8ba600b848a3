#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace zx {

// Small moving meshes that look the same (the coins of a course, a car's four wheels) merged on
// the CPU into one stream per pass, so each group costs one draw instead of one per object.
class DynamicBatch {
 public:
  DynamicBatch() = default;
  ~DynamicBatch();
  DynamicBatch(const DynamicBatch&) = delete;
  DynamicBatch& operator=(const DynamicBatch&) = delete;

  // Meshes up to this many vertices are worth moving on the CPU each frame.
  static constexpr size_t kMaxVertices = 400;

  struct Range {
    uint32_t first = 0, count = 0;
  };

  void Clear();
  // Appends one submesh in world space; mirrored placements keep their front faces.
  void Add(const MeshData& data, const MeshData::SubMesh& sub, const glm::mat4& model);
  // The indices added since `start` (an IndexCount() taken before the group's first Add).
  Range Since(uint32_t start) const { return {start, IndexCount() - start}; }
  uint32_t IndexCount() const { return static_cast<uint32_t>(indices_.size()); }
  // Sends this frame's stream to the GPU and binds it; draws then use the ranges.
  void UploadAndBind();
  void Bind() const;

 private:
  std::vector<GpuVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> remap_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  uint64_t madeIn_ = 0;
};

}  // namespace zx
