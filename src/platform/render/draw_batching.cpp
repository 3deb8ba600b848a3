// A camera's mesh draws: static batches as runs of visible pieces, small moving meshes of one
// look merged into one draw.

#include <algorithm>
#include <limits>

#include "platform/render/mesh_renderer.h"
#include "platform/render/render_passes.h"

namespace zx {

using namespace detail;

namespace {

// What must agree for small moving meshes to share one draw.
struct LookKey {
  const Mesh* mesh;
  int submesh;
  const Texture* texture;
  std::array<float, 7> values;  // colour, tiling, gloss
  bool unlit, receiveShadows;
  // Gives the ordering std::map needs. Mesh and texture compare by address, the material by its
  // values, so two Material objects with equal values still share a draw.
  auto operator<=>(const LookKey&) const = default;
};

struct BatchMember {
  const MeshData::SubMesh* sub;
  glm::mat4 model;
  const Material* material;
  float distance;
};

}  // namespace

// Static batches go first, then the moving meshes, which are either drawn alone or gathered by
// look and merged at the end. The draws refer to runCounts, runOffsets and mainBatch, which the
// next call clears, so they must be used before then.
void Renderer::Impl::CollectMeshes(const Camera& cam, const Scene& scene, const Frustum& frustum,
                                   std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& clear) {
  auto add = [&](const Mesh& mesh, const glm::mat4& model, const Material& m, uint32_t first, uint32_t count,
                 bool receive, const Bounds& b) {
    MeshDraw d{&mesh, model, &m, first, count, receive && InShadowReach(b), Distance(b.Center(), camPos)};
    (m.blend == BlendMode::Opaque ? opaque : clear).push_back(d);
  };
  runCounts.clear();
  runOffsets.clear();
  for (const StaticBatch& b : batcher.Batches()) {
    if (!InMask(cam.cullingMask, b.layer) || !frustum.Intersects(b.bounds)) continue;
    std::vector<StaticRun> runs = VisibleRuns(b, frustum);
    // Stretches in the shadows' reach and past it take different programs: two calls at most.
    for (bool shadowed : {true, false}) {
      // The infinite distance lets the first run's distance win the min below.
      MeshDraw d{b.mesh.get(), glm::mat4(1.0f), &b.material, 0, 0, shadowed, std::numeric_limits<float>::infinity()};
      // Marks this draw's slice of the shared run lists: with 6 runs already there and 3 added,
      // runsBegin is 6 and runs is 3.
      d.runsBegin = static_cast<uint32_t>(runCounts.size());
      for (const StaticRun& r : runs) {
        if ((b.receiveShadows && InShadowReach(r.bounds)) != shadowed) continue;
        // Runs come sorted and never empty, so a zero count means this is the first and lowest
        // one.
        if (d.count == 0) d.first = r.first;
        d.count += r.count;
        d.distance = std::min(d.distance, Distance(r.bounds.Center(), camPos));
        runCounts.push_back(static_cast<GLsizei>(r.count));
        // The offset is in bytes: a run starting at index 300 is at byte 1200.
        runOffsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
      }
      d.runs = static_cast<uint32_t>(runCounts.size()) - d.runsBegin;
      if (d.runs) (b.material.blend == BlendMode::Opaque ? opaque : clear).push_back(d);
    }
  }
  std::map<LookKey, std::vector<BatchMember>> groups;
  for (MeshRenderer* r : scene.dynamic) {
    if (!InMask(cam.cullingMask, r->gameObject().layer)) continue;
    glm::mat4 model = ModelMatrix(r->transform());
    Bounds b = TransformBounds(r->GetMesh()->LocalBounds(), model);
    if (!frustum.Intersects(b)) continue;
    float pixels = PixelsAcross(b);
    if (pixels < kMinPixels) continue;
    const Mesh& mesh = r->GetMesh()->ForPixels(pixels);
    // Counts the vertices of the detail just chosen, so a heavy mesh can still be merged when far
    // away.
    bool small = mesh.Data().VertexCount() <= DynamicBatch::kMaxVertices;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
      const auto& sub = mesh.Data().submeshes[static_cast<size_t>(s)];
      if (!sub.count) continue;
      const Material& m = r->MaterialFor(s);
      // Blended meshes stay separate, each with its own distance.
      if (!small || m.blend != BlendMode::Opaque) {
        add(mesh, model, m, sub.first, sub.count, r->receiveShadows, b);
        continue;
      }
      // The key holds the chosen detail's mesh and whether shadows reach the object, so copies of
      // one model at different distances may land in different groups.
      LookKey key{&mesh, s, m.mainTexture.get(), {m.color.r, m.color.g, m.color.b, m.color.a, m.tiling.x, m.tiling.y, m.gloss},
                  m.unlit, r->receiveShadows && InShadowReach(b)};
      groups[key].push_back({&sub, model, &m, Distance(b.Center(), camPos)});
    }
  }
  mainBatch.Clear();
  for (const auto& [key, members] : groups) {
    // A lone member is drawn from its own mesh, which saves copying its vertices.
    if (members.size() == 1) {
      const BatchMember& one = members[0];
      opaque.push_back({key.mesh, one.model, one.material, one.sub->first, one.sub->count, key.receiveShadows, one.distance});
      continue;
    }
    uint32_t start = mainBatch.IndexCount();
    float nearest = members[0].distance;
    for (const BatchMember& m : members) {
      mainBatch.Add(key.mesh->Data(), *m.sub, m.model);
      nearest = std::min(nearest, m.distance);
    }
    DynamicBatch::Range range = mainBatch.Since(start);
    // No mesh and an identity matrix, because Add was already given each member's matrix. The
    // first member's material serves all, as the key made their looks equal.
    opaque.push_back({nullptr, glm::mat4(1.0f), members[0].material, range.first, range.count, key.receiveShadows, nearest,
                      &mainBatch});
  }
  // Uploaded once, after the last group has been added, since the draws above point into this
  // batch.
  mainBatch.UploadAndBind();
}

// Each visible piece at the detail its size on screen asks for; neighbouring choices in the
// index list are one draw.
std::vector<StaticRun> Renderer::Impl::VisibleRuns(const StaticBatch& b, const Frustum& frustum) const {
  std::vector<StaticRun> picked;
  for (const StaticBatch::Piece& p : b.pieces) {
    if (!frustum.Intersects(p.bounds)) continue;
    float pixels = PixelsAcross(p.bounds);
    if (pixels < kMinPixels) continue;
    const StaticBatch::Detail& d = p.ForPixels(pixels);
    if (d.count) picked.push_back({d.first, d.count, p.bounds});
  }
  // Joining compares a piece only with the last run, so the pieces must be in index order.
  std::sort(picked.begin(), picked.end(), [](const StaticRun& x, const StaticRun& y) { return x.first < y.first; });
  std::vector<StaticRun> runs;
  for (const StaticRun& r : picked) {
    // Pieces at 0 (36 indices), 36 (24) and 90 (12) become two runs: 0 with 60 and 90 with 12.
    if (!runs.empty() && runs.back().first + runs.back().count == r.first) {
      runs.back().count += r.count;
      // The caller tests shadow reach and measures distance on these bounds, so they must cover
      // every joined piece.
      runs.back().bounds.Encapsulate(r.bounds);
      continue;
    }
    runs.push_back(r);
  }
  return runs;
}

}  // namespace zx
