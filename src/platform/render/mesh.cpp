#include "platform/render/mesh.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <limits>
#include <map>

#include "platform/storage/log.h"

namespace zx {

namespace {

// Starts at 1, so the 0 that GPU owners begin with never matches and means "not uploaded yet".
uint64_t& Generation() {
  static uint64_t generation = 1;
  return generation;
}

// Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
// 255. The clamp keeps the cast within a byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

struct DetailRule {
  float belowPixels;
  nlohmann::json patch;
};

// Generators and rules are keyed by mesh name, the cache by name plus the dumped parameters.
struct Library {
  std::map<std::string, MeshGenerator> generators;
  std::map<std::string, std::vector<DetailRule>> lowerDetail;
  std::map<std::string, MeshPtr> cache;
};

// Built on first call, so registration from static initialisers works whatever their order.
Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

uint64_t GlContextGeneration() { return Generation(); }
void NewGlContextGeneration() { ++Generation(); }

void Bounds::Encapsulate(const Vector3& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

Bounds MeshData::ComputeBounds() const {
  if (positions.empty()) return {};
  // Starts at a real vertex; a default box could take in a point outside the mesh.
  Bounds b{positions[0], positions[0]};
  for (const Vector3& p : positions) b.Encapsulate(p);
  return b;
}

// An array of the wrong length is replaced as a whole, not padded: 3 normals for 4 positions
// become 4 up vectors.
void MeshData::Complete() {
  size_t n = positions.size();
  if (normals.size() != n) normals.assign(n, Vector3::Up());
  if (uvs.size() != n) uvs.assign(n, Vector2{});
  if (colors.size() != n) colors.assign(n, Color::White());
  if (submeshes.empty()) submeshes.push_back({0, static_cast<uint32_t>(indices.size())});
}

GpuVertex MakeGpuVertex(const Vector3& p, const Vector3& n, Vector2 uv, const Color& c) {
  return {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Indexes all four arrays by position, so the data must have gone through Complete first.
void AppendGpuVertices(const MeshData& d, std::vector<GpuVertex>& out) {
  out.reserve(out.size() + d.positions.size());
  for (size_t i = 0; i < d.positions.size(); ++i) {
    out.push_back(MakeGpuVertex(d.positions[i], d.normals[i], d.uvs[i], d.colors[i]));
  }
}

void SetGpuVertexLayout() {
  auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
  glEnableVertexAttribArray(3);
  // GL_TRUE maps the bytes to 0..1, so the shader sees 255 as 1.0. The attribute numbers 0 to 3
  // must match the inputs of the shaders.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
}

// Completing the arrays here lets later code index them without checking their sizes.
Mesh::Mesh(MeshData data) : data_(std::move(data)) {
  data_.Complete();
  bounds_ = data_.ComputeBounds();
}

Mesh::~Mesh() {
  // This also covers a mesh that was never bound, whose generation is still 0.
  if (uploadedIn_ != GlContextGeneration() || !SDL_GL_GetCurrentContext()) return;
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

// Const because meshes are shared as const; the GL names and the generation are mutable for this.
// After a context change new names are made and the old ones dropped without deletion, as they
// belonged to the old context.
void Mesh::Bind() const {
  if (uploadedIn_ == GlContextGeneration()) {
    glBindVertexArray(vao_);
    return;
  }
  std::vector<GpuVertex> vertices;
  AppendGpuVertices(data_, vertices);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound already; later Binds then need only
  // the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.indices.size() * sizeof(uint32_t)),
               data_.indices.data(), GL_STATIC_DRAW);
  SetGpuVertexLayout();
  uploadedIn_ = GlContextGeneration();
}

bool Mesh::AddLowerDetail(std::shared_ptr<const Mesh> mesh, float belowPixels) {
  // Material slots go by submesh index, so a different count would leave the slots mismatched.
  if (!mesh || mesh->SubMeshCount() != SubMeshCount()) return false;
  lower_.push_back({std::move(mesh), belowPixels});
  return true;
}

const Mesh& Mesh::ForPixels(float pixels) const {
  const Mesh* shown = this;
  float tightest = std::numeric_limits<float>::infinity();
  for (const LowerDetail& l : lower_) {
    // With thresholds 100 and 40, a size of 30 picks the 40 one, 60 picks the 100 one, and exactly
    // 100 keeps the full mesh.
    if (pixels >= l.belowPixels || l.belowPixels >= tightest) continue;
    shown = l.mesh.get();
    tightest = l.belowPixels;
  }
  return *shown;
}

// The returned pointers are not owning; they last only as long as this mesh does.
std::vector<Mesh::StandIn> Mesh::StandIns() const {
  std::vector<StandIn> all;
  for (const LowerDetail& l : lower_) all.push_back({l.mesh.get(), l.belowPixels});
  std::sort(all.begin(), all.end(), [](const StandIn& a, const StandIn& b) { return a.belowPixels > b.belowPixels; });
  return all;
}

void MeshLibrary::Register(const std::string& name, MeshGenerator generator) {
  Lib().generators[name] = std::move(generator);
}

bool MeshLibrary::Has(const std::string& name) { return Lib().generators.count(name) > 0; }

Result<MeshPtr> MeshLibrary::Get(const std::string& name, const nlohmann::json& params) {
  std::string key = name + params.dump();
  Library& lib = Lib();
  // Looked up before the generator, so a generator registered again does not affect meshes already
  // cached until ClearCache.
  if (auto it = lib.cache.find(key); it != lib.cache.end()) return it->second;
  auto gen = lib.generators.find(name);
  if (gen == lib.generators.end()) return Result<MeshPtr>::Fail("mesh '" + name + "': no such mesh");
  Result<MeshData> made = gen->second(params);
  if (!made) return Result<MeshPtr>::Fail("mesh '" + name + "': " + made.error());
  auto mesh = std::make_shared<Mesh>(made.take());
  static const std::vector<DetailRule> kNoRules;
  auto found = lib.lowerDetail.find(name);
  for (const DetailRule& rule : found == lib.lowerDetail.end() ? kNoRules : found->second) {
    // Parameters that are not an object count as empty here. In a merge patch a value replaces the
    // key, so {"sides": 32} patched with {"sides": 8} gives 8, and null removes it.
    nlohmann::json patched = params.is_object() ? params : nlohmann::json::object();
    patched.merge_patch(rule.patch);
    Result<MeshData> simpler = gen->second(patched);
    if (!simpler || !mesh->AddLowerDetail(std::make_shared<const Mesh>(simpler.take()), rule.belowPixels)) {
      log::Error("mesh '" + name + "': no stand-in for under " + std::to_string(static_cast<int>(rule.belowPixels)) +
                 " px: " + (simpler ? "its submeshes differ" : simpler.error()));
    }
  }
  lib.cache[key] = mesh;
  return MeshPtr(mesh);
}

std::vector<std::string> MeshLibrary::Names() {
  std::vector<std::string> names;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, gen] : Lib().generators) names.push_back(name);
  return names;
}

void MeshLibrary::RegisterLowerDetail(const std::string& name, float belowPixels, nlohmann::json patch) {
  std::vector<DetailRule>& rules = Lib().lowerDetail[name];
  // Registering again (every test registers the content) replaces the rule, as for generators.
  std::erase_if(rules, [&](const DetailRule& r) { return r.belowPixels == belowPixels; });
  rules.push_back({belowPixels, std::move(patch)});
}

// Drops only the library's references: meshes held elsewhere live on, and the next Get builds a
// separate object.
void MeshLibrary::ClearCache() { Lib().cache.clear(); }

}  // namespace zx
