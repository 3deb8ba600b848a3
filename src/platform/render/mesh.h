#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/storage/result.h"

namespace zx {

struct Bounds {
  Vector3 min, max;
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
};

// Geometry on the CPU side. Front faces wind clockwise seen from outside, which in our
// left-handed basis means Cross(b - a, c - a) points out of the surface.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  // Index ranges drawn with material slots 0, 1, ...; empty means one range over everything.
  struct SubMesh {
    uint32_t first = 0, count = 0;
  };
  std::vector<SubMesh> submeshes;

  size_t VertexCount() const { return positions.size(); }
  Bounds ComputeBounds() const;
  // Fills missing normals, uvs and colours and the single submesh, so every array matches.
  void Complete();
};

// Immutable shared geometry; the renderer uploads it to the GPU on first use.
class Mesh {
 public:
  explicit Mesh(MeshData data);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const MeshData& Data() const { return data_; }
  const Bounds& LocalBounds() const { return bounds_; }
  int SubMeshCount() const { return static_cast<int>(data_.submeshes.size()); }
  // Binds the vertex array, uploading first when needed (GL context required).
  void Bind() const;

  // A simpler stand-in drawn while the mesh is under `belowPixels` across on screen, added
  // before the mesh is shared; one with other submeshes is refused.
  bool AddLowerDetail(std::shared_ptr<const Mesh> mesh, float belowPixels);
  // This mesh, or the stand-in with the smallest threshold above `pixels`.
  const Mesh& ForPixels(float pixels) const;
  struct StandIn {
    const Mesh* mesh;
    float belowPixels;
  };
  // The stand-ins, loosest threshold first.
  std::vector<StandIn> StandIns() const;

 private:
  struct LowerDetail {
    std::shared_ptr<const Mesh> mesh;
    float belowPixels;
  };
  MeshData data_;
  Bounds bounds_;
  std::vector<LowerDetail> lower_;
  mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  mutable uint64_t uploadedIn_ = 0;
};
using MeshPtr = std::shared_ptr<const Mesh>;

// Meshes built by code from a name and parameters. Content registers generators; the same
// name and parameters give the same shared mesh.
using MeshGenerator = std::function<Result<MeshData>(const nlohmann::json& params)>;
class MeshLibrary {
 public:
  static void Register(const std::string& name, MeshGenerator generator);
  static bool Has(const std::string& name);
  // Every mesh made by `name` also gets a stand-in made with `params` patched by `patch`, drawn
  // under `belowPixels` across; the smallest threshold above a size wins.
  static void RegisterLowerDetail(const std::string& name, float belowPixels, nlohmann::json patch);
  static Result<MeshPtr> Get(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
  static std::vector<std::string> Names();
  static void ClearCache();
};

// Interleaved vertex layout shared by every program of the renderer.
struct GpuVertex {
  float px, py, pz, nx, ny, nz, u, v;
  uint8_t r, g, b, a;
};
void AppendGpuVertices(const MeshData& data, std::vector<GpuVertex>& out);
GpuVertex MakeGpuVertex(const Vector3& p, const Vector3& n, Vector2 uv, const Color& c);
// Sets the attribute pointers of GpuVertex on the bound VAO and VBO.
void SetGpuVertexLayout();

// Bumped whenever a GL context is made; GPU objects of an older one are stale.
uint64_t GlContextGeneration();
void NewGlContextGeneration();

}  // namespace zx
