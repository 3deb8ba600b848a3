#include "platform/render/static_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>

#include "platform/render/gl_math.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

namespace zx {

namespace {

// The race camera looks far along the course, so small cells cull little and cost draws.
constexpr float kCell = 256.0f;

using Key = std::tuple<const Texture*, float, float, float, bool, int, bool, bool, int, int, int>;

// The material colour is left out because it is baked into the vertices, so objects differing only
// in colour share a batch. Cells use floor, not a plain cast: a centre at x = -10 falls in cell
// -1, while x = 10 falls in cell 0.
Key KeyOf(const MeshRenderer& r, const Material& m, const Vector3& centre) {
  return {m.mainTexture.get(), m.tiling.x, m.tiling.y, m.gloss, m.unlit, static_cast<int>(m.blend), r.castShadows,
          r.receiveShadows, r.gameObject().layer, static_cast<int>(std::floor(centre.x / kCell)),
          static_cast<int>(std::floor(centre.z / kCell))};
}

// Exact bit patterns, so only corners that agree in everything are merged.
using PositionKey = std::array<uint32_t, 3>;

PositionKey KeyOfPosition(const Vector3& p) {
  PositionKey k;
  std::memcpy(k.data(), &p.x, sizeof(float));
  std::memcpy(k.data() + 1, &p.y, sizeof(float));
  std::memcpy(k.data() + 2, &p.z, sizeof(float));
  return k;
}

void AppendSubMesh(const MeshData& src, const MeshData::SubMesh& sub, const glm::mat4& model, const Color& tint,
                   MeshData& dst) {
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  std::map<uint32_t, uint32_t> remap;
  for (uint32_t k = sub.first; k < sub.first + sub.count; ++k) {
    uint32_t i = src.indices[k];
    // The current vertex count is the index the new vertex will get, so this must come before the
    // pushes. A corner seen earlier in this submesh reuses its first index.
    auto [it, added] = remap.emplace(i, static_cast<uint32_t>(dst.positions.size()));
    if (added) {
      dst.positions.push_back(FromGlm(glm::vec3(model * glm::vec4(ToGlm(src.positions[i]), 1.0f))));
      dst.normals.push_back(FromGlm(glm::normalize(normalMat * ToGlm(src.normals[i]))));
      dst.uvs.push_back(src.uvs[i]);
      dst.colors.push_back(src.colors[i] * tint);
    }
    dst.indices.push_back(it->second);
  }
}

// Shadow casters need positions only: corners of neighbouring faces become one vertex.
void AppendCasterSubMesh(const MeshData& src, const MeshData::SubMesh& sub, const glm::mat4& model,
                         std::map<PositionKey, uint32_t>& shared, MeshData& dst) {
  for (uint32_t k = sub.first; k < sub.first + sub.count; ++k) {
    Vector3 p = FromGlm(glm::vec3(model * glm::vec4(ToGlm(src.positions[src.indices[k]]), 1.0f)));
    // The map is shared by the whole caster group, so corners merge across objects as well as
    // within one.
    auto [it, added] = shared.emplace(KeyOfPosition(p), static_cast<uint32_t>(dst.positions.size()));
    if (added) dst.positions.push_back(p);
    dst.indices.push_back(it->second);
  }
}

// A mirroring transform flips the winding; put it back so front faces stay front faces.
void FixWinding(MeshData& d, size_t firstIndex, const glm::mat4& model) {
  if (glm::determinant(glm::mat3(model)) >= 0.0f) return;
  // Starting at firstIndex leaves the triangles of earlier pieces as they are.
  for (size_t k = firstIndex; k + 2 < d.indices.size(); k += 3) std::swap(d.indices[k + 1], d.indices[k + 2]);
}

}  // namespace

// Picks the detail with the smallest limit still above the given size. With limits of infinity,
// 100 and 40, a piece 30 pixels across gets the 40 one, 60 gets the 100 one, and exactly 100 gets
// full detail.
const StaticBatch::Detail& StaticBatch::Piece::ForPixels(float pixels) const {
  const Detail* shown = &details.front();
  for (const Detail& d : details) {
    if (pixels < d.belowPixels && d.belowPixels < shown->belowPixels) shown = &d;
  }
  return *shown;
}

const std::vector<StaticBatch>& StaticBatcher::Update(const std::vector<MeshRenderer*>& statics) {
  bool same = statics.size() == signature_.size();
  for (size_t i = 0; same && i < statics.size(); ++i) {
    // Order counts too: the same renderers listed differently cause a rebuild.
    same = signature_[i].first == statics[i] && signature_[i].second == statics[i]->Version();
  }
  if (!same) Rebuild(statics);
  return batches_;
}

void StaticBatcher::Rebuild(const std::vector<MeshRenderer*>& statics) {
  ++generation_;
  signature_.clear();
  struct Placed {
    MeshRenderer* renderer;
    glm::mat4 model;
    Bounds bounds;
  };
  std::vector<Placed> placed;
  for (MeshRenderer* r : statics) {
    // Renderers without a mesh are recorded as well; otherwise the sizes would differ at every
    // Update and force a rebuild each time.
    signature_.emplace_back(r, r->Version());
    if (!r->GetMesh()) continue;
    glm::mat4 model = ModelMatrix(r->transform());
    placed.push_back({r, model, TransformBounds(r->GetMesh()->LocalBounds(), model)});
  }
  // Pieces are appended in this order, which is what leaves every group's index list sorted along
  // x.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.bounds.Center().x < b.bounds.Center().x; });

  struct Group {
    MeshData merged;
    const Material* look = nullptr;
    std::vector<StaticBatch::Piece> pieces;
  };
  std::map<Key, Group> groups;
  std::map<Key, const MeshRenderer*> owners;
  std::map<std::tuple<int, int, int>, std::pair<MeshData, std::map<PositionKey, uint32_t>>> casterGroups;
  // Where each placed renderer's submeshes went, for their stand-ins.
  std::vector<std::vector<std::pair<Group*, size_t>>> pieceOf(placed.size());
  // Appends one submesh to a group and returns its index range. The limit is left at 0 for the
  // caller to fill in.
  auto append = [](Group& group, const Mesh& mesh, int s, const glm::mat4& model, const Color& tint) {
    MeshData& merged = group.merged;
    size_t first = merged.indices.size();
    AppendSubMesh(mesh.Data(), mesh.Data().submeshes[static_cast<size_t>(s)], model, tint, merged);
    FixWinding(merged, first, model);
    return StaticBatch::Detail{static_cast<uint32_t>(first), static_cast<uint32_t>(merged.indices.size() - first), 0};
  };
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& [r, model, bounds] = placed[i];
    const MeshPtr& mesh = r->GetMesh();
    const MeshData& data = mesh->Data();
    pieceOf[i].resize(static_cast<size_t>(mesh->SubMeshCount()), {nullptr, 0});
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
      const Material& m = r->MaterialFor(s);
      Key key = KeyOf(*r, m, bounds.Center());
      Group& group = groups[key];
      group.look = &m;
      owners[key] = r;
      StaticBatch::Detail full = append(group, *mesh, s, model, m.color);
      full.belowPixels = std::numeric_limits<float>::infinity();
      if (full.count) {
        // Map entries keep their address as groups are added, but the pieces vector may move when
        // it grows, so the group is held by pointer and the piece by index.
        pieceOf[i][static_cast<size_t>(s)] = {&group, group.pieces.size()};
        group.pieces.push_back({bounds, {full}});
      }
      if (r->castShadows && m.blend == BlendMode::Opaque) {
        // Elements 8 to 10 of the key are the layer and the two cell coordinates.
        auto& [casters, shared] = casterGroups[{std::get<8>(key), std::get<9>(key), std::get<10>(key)}];
        AppendCasterSubMesh(data, data.submeshes[static_cast<size_t>(s)], model, shared, casters);
      }
    }
  }
  // Stand-ins level by level, each level in the same x order, so a view's choices stay in runs.
  for (size_t level = 0;; ++level) {
    bool any = false;
    for (size_t i = 0; i < placed.size(); ++i) {
      const auto& [r, model, bounds] = placed[i];
      std::vector<Mesh::StandIn> standIns = r->GetMesh()->StandIns();
      if (level >= standIns.size()) continue;
      any = true;
      const Mesh& simpler = *standIns[level].mesh;
      for (int s = 0; s < simpler.SubMeshCount(); ++s) {
        auto [group, piece] = pieceOf[i][static_cast<size_t>(s)];
        if (!group) continue;
        StaticBatch::Detail d = append(*group, simpler, s, model, r->MaterialFor(s).color);
        d.belowPixels = standIns[level].belowPixels;
        group->pieces[piece].details.push_back(d);
      }
    }
    if (!any) break;
  }

  batches_.clear();
  for (auto& [key, group] : groups) {
    StaticBatch b;
    b.material = *group.look;
    // Keeping the source colour would tint the vertices a second time.
    b.material.color = Color::White();
    const MeshRenderer* owner = owners[key];
    b.castShadows = owner->castShadows;
    b.receiveShadows = owner->receiveShadows;
    b.layer = owner->gameObject().layer;
    b.mesh = std::make_shared<const Mesh>(std::move(group.merged));
    b.bounds = b.mesh->LocalBounds();
    b.pieces = std::move(group.pieces);
    batches_.push_back(std::move(b));
  }
  casters_.clear();
  for (auto& [cell, group] : casterGroups) {
    StaticBatch b;
    b.layer = std::get<0>(cell);
    b.mesh = std::make_shared<const Mesh>(std::move(group.first));
    b.bounds = b.mesh->LocalBounds();
    casters_.push_back(std::move(b));
  }
}

}  // namespace zx
