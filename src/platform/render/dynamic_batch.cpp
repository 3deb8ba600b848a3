/*
 * Merges submeshes of several objects into one world-space stream on the CPU. Clear empties the
 * stream, each Add appends transformed vertices and their triangle indices, and UploadAndBind must
 * run after the last Add, because only there is the stream copied to the GPU.
 */
#include "platform/render/dynamic_batch.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <utility>

#include "platform/render/gl_math.h"

namespace zx {

DynamicBatch::~DynamicBatch() {
  // GL names belong to their context, and in a newer one the same numbers may stand for other
  // objects, so they are deleted only in the generation that made them.
  if (!vao_ || madeIn_ != GlContextGeneration() || !SDL_GL_GetCurrentContext()) return;
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void DynamicBatch::Clear() {
  vertices_.clear();
  indices_.clear();
}

void DynamicBatch::Add(const MeshData& data, const MeshData::SubMesh& sub, const glm::mat4& model) {
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  constexpr uint32_t kUnused = ~uint32_t{0};
  // Reset for each call, so a corner shared by triangles is transformed once: indices 0 1 2 2 1 3
  // append four vertices, not six.
  remap_.assign(data.positions.size(), kUnused);
  auto vertexFor = [&](uint32_t i) {
    if (remap_[i] != kUnused) return remap_[i];
    Vector3 p = FromGlm(glm::vec3(model * glm::vec4(ToGlm(data.positions[i]), 1.0f)));
    Vector3 n = FromGlm(glm::normalize(normalMat * ToGlm(data.normals[i])));
    remap_[i] = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back(MakeGpuVertex(p, n, data.uvs[i], data.colors[i]));
    return remap_[i];
  };
  for (uint32_t k = sub.first; k + 2 < sub.first + sub.count; k += 3) {
    uint32_t a = vertexFor(data.indices[k]), b = vertexFor(data.indices[k + 1]), c = vertexFor(data.indices[k + 2]);
    // A mirroring matrix reverses the winding; swapping two corners turns it back.
    if (mirrored) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
  }
}

void DynamicBatch::UploadAndBind() {
  if (!vao_ || madeIn_ != GlContextGeneration()) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    SetGpuVertexLayout();
    madeIn_ = GlContextGeneration();
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STREAM_DRAW);
}

void DynamicBatch::Bind() const { glBindVertexArray(vao_); }

}  // namespace zx
