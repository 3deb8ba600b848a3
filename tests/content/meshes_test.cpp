// The generated meshes: well formed, outward facing, repeatable, and the parts that must grow do.
#include <gtest/gtest.h>

#include "content/meshes/cars.h"
#include "content/register.h"
#include "platform/render/dynamic_batch.h"
#include "platform/render/mesh.h"

namespace zx {
namespace {

using Json = nlohmann::json;

class Meshes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterContentTypes(); }
  // A refused mesh is recorded as a failure and comes back as empty data, so the test goes on and
  // reports its other cases. The data is a copy, which callers may move from without touching the
  // library's mesh.
  static MeshData Make(const std::string& name, const Json& params = Json::object()) {
    auto made = MeshLibrary::Get(name, params);
    EXPECT_TRUE(made) << made.error();
    return made ? made.value()->Data() : MeshData{};
  }
};

// Front faces wind so that Cross(b - a, c - a) points out; the stored normals must agree.
int BackwardTriangles(const MeshData& d) {
  int bad = 0;
  for (size_t k = 0; k + 2 < d.indices.size(); k += 3) {
    uint32_t a = d.indices[k], b = d.indices[k + 1], c = d.indices[k + 2];
    Vector3 face = Cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
    // A sliver's cross product is too short to give a direction worth trusting, so it is not
    // judged.
    if (face.SqrMagnitude() < 1e-12f) continue;
    // The three corner normals are summed, not averaged, since only the sign of the dot product
    // matters. For corners (0,0,0), (1,0,0), (0,1,0) with normals along +z the face is (0,0,1) and
    // the dot is 3. Swapping two corners makes it -3, which is counted.
    Vector3 n = d.normals[a] + d.normals[b] + d.normals[c];
    if (Dot(face, n) < 0.0f) ++bad;
  }
  return bad;
}

// Far coins and scenery draw stand-ins: each step down is simpler, well formed and about the
// same size, so nothing jumps or shrinks as it passes a threshold.
TEST_F(Meshes, StandInsAreSimplerAndTheSameSize) {
  // The pixel sizes go from large to small, and each must select a simpler mesh than the one
  // before. A size that falls in the same detail step as its neighbour would fail the test.
  struct Case {
    const char* name;
    Json params;
    std::vector<float> pixels;  // from full detail down
    float sizeTolerance;        // share of the full size
    bool flat;                  // seen face on: the stand-ins may be thinner
  };
  const std::vector<Case> cases{
      {"coin", {{"radius", 0.5}, {"thickness", 0.14}}, {200, 30, 8}, 0.1f, true},
      {"rock", Json::object(), {100, 10}, 0.25f, false},
      {"cactus", Json::object(), {100, 20}, 0.1f, false},
      {"bush", Json::object(), {100, 20}, 0.1f, false},
      {"engine", {{"level", 9}}, {100, 20}, 0.1f, false},
      {"rim", {{"size", 2}}, {100, 20}, 0.1f, false},
      {"tyre_studs", {{"kind", "heavy_studs"}}, {100, 20}, 0.1f, false},
      {"tyre", {{"kind", "monster"}}, {100, 20}, 0.1f, false},
      {"suspension", {{"level", 2}}, {100, 20}, 0.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = MeshLibrary::Get(c.name, c.params);
    ASSERT_TRUE(made) << made.error();
    const Mesh& full = *made.value();
    EXPECT_EQ(&full.ForPixels(c.pixels.front()), &full);
    // Starting one above the full index count lets the full mesh pass the strict comparison on the
    // first round.
    size_t finer = full.Data().indices.size() + 1;
    for (float pixels : c.pixels) {
      SCOPED_TRACE(pixels);
      const Mesh& shown = full.ForPixels(pixels);
      EXPECT_LT(shown.Data().indices.size(), finer) << "each step down is simpler";
      finer = shown.Data().indices.size();
      EXPECT_EQ(BackwardTriangles(shown.Data()), 0);
      Vector3 size = full.LocalBounds().Size(), got = shown.LocalBounds().Size();
      EXPECT_NEAR(got.x, size.x, size.x * c.sizeTolerance);
      EXPECT_NEAR(got.y, size.y, size.y * c.sizeTolerance);
      if (!c.flat) {
        EXPECT_NEAR(got.z, size.z, size.z * c.sizeTolerance);
      }
    }
  }
}

TEST_F(Meshes, EveryGeneratorMakesWellFormedOutwardGeometry) {
  // Each registered name is built with no parameters, so a new generator needs defaults that give
  // a complete mesh.
  for (const std::string& name : MeshLibrary::Names()) {
    SCOPED_TRACE(name);
    MeshData d = Make(name);
    ASSERT_GT(d.indices.size(), 0u);
    EXPECT_EQ(d.indices.size() % 3, 0u);
    EXPECT_EQ(d.normals.size(), d.positions.size());
    EXPECT_EQ(d.uvs.size(), d.positions.size());
    EXPECT_EQ(d.colors.size(), d.positions.size());
    // Indices are checked before BackwardTriangles uses them to read positions and normals. The
    // assert leaves the test at the first one out of range.
    for (uint32_t i : d.indices) ASSERT_LT(i, d.positions.size());
    // The index counts of the submeshes must add up to the whole index list, so that no triangles
    // are left without a slot.
    uint32_t covered = 0;
    for (const auto& s : d.submeshes) covered += s.count;
    EXPECT_EQ(covered, d.indices.size());
    EXPECT_EQ(BackwardTriangles(d), 0);
  }
}

TEST_F(Meshes, SameParametersGiveTheSameMeshAndSeedsVary) {
  for (const char* name : {"mesa", "rock", "cactus", "bush"}) {
    SCOPED_TRACE(name);
    MeshLibrary::ClearCache();
    MeshData a = Make(name, {{"seed", 4}});
    // Without clearing the cache the second request could hand back the first mesh, and the
    // comparison would prove nothing about repeatability.
    MeshLibrary::ClearCache();
    MeshData b = Make(name, {{"seed", 4}});
    MeshData c = Make(name, {{"seed", 5}});
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_NE(a.positions, c.positions);
  }
  // These are pointers, so equality means that both requests got one shared mesh, even though the
  // parameters were written out twice.
  EXPECT_EQ(MeshLibrary::Get("box", {{"size", {1, 2, 3}}}).value(), MeshLibrary::Get("box", {{"size", {1, 2, 3}}}).value())
      << "shared, not rebuilt";
}

TEST_F(Meshes, SizesFollowTheParameters) {
  struct Case {
    const char* name;
    Json params;
    Vector3 size;
  };
  // The loop's thickness lies outside its radius on both sides: 2 x (6 + 0.4) = 12.8. A z of 0 in
  // the expected size means that the depth is not checked.
  const Case cases[] = {
      {"box", {{"size", {4, 1, 10}}}, {4, 1, 10}},
      {"wedge", {{"size", {8, 2.4, 5}}}, {8, 2.4f, 5}},
      {"container", Json::object(), {6.1f, 2.6f, 2.44f}},
      {"loop", {{"radius", 6}, {"thickness", 0.4}}, {12.8f, 12.8f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 got = Mesh(Make(c.name, c.params)).LocalBounds().Size();
    EXPECT_NEAR(got.x, c.size.x, 0.05f);
    EXPECT_NEAR(got.y, c.size.y, 0.05f);
    if (c.size.z > 0) {
      EXPECT_NEAR(got.z, c.size.z, 0.05f);
    }
  }
}

TEST_F(Meshes, EveryCarBodyHasItsFiveSlotsWithPaint) {
  for (const content::CarShape& s : content::CarShapes()) {
    SCOPED_TRACE(s.name);
    MeshData d = Make("car_body", {{"model", std::string(s.name)}});
    // The slot numbers used below are fixed positions, with glass at 2 and paint at 4, so the
    // count is asserted before they are read.
    ASSERT_EQ(d.submeshes.size(), 5u);
    EXPECT_GT(d.submeshes[4].count, 0u) << "paint";
    EXPECT_GT(d.submeshes[2].count, 0u) << "glass";
    // The mesh takes the data over here, so the submesh checks have to come first.
    Bounds b = Mesh(std::move(d)).LocalBounds();
    EXPECT_NEAR(b.Size().z, s.length, 0.4f);
  }
  // An unknown model gives an error, not some default body.
  EXPECT_FALSE(MeshLibrary::Get("car_body", {{"model", "hovercraft"}}));
}

// Each engine and exhaust pipe is bigger than the one before, so an upgrade always shows.
TEST_F(Meshes, PartsGrowWithTheirLevel) {
  auto bounds = [&](const char* name, int level) { return Mesh(Make(name, {{"level", level}})).LocalBounds().Size(); };
  for (const char* name : {"engine", "exhaust"}) {
    for (int level = 1; level < 10; ++level) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(level));
      Vector3 was = bounds(name, level - 1), is = bounds(name, level);
      // The volume of the bounding box must grow by more than 5 percent per level. Height may stay
      // the same but may not shrink, so the growth can come from width or length.
      EXPECT_GT(is.x * is.y * is.z, was.x * was.y * was.z * 1.05f);
      EXPECT_GE(is.y, was.y);
    }
  }
  EXPECT_LT(Make("exhaust", {{"level", 0}}).VertexCount(), Make("exhaust", {{"level", 9}}).VertexCount())
      << "more pipes";
  EXPECT_LT(bounds("suspension", 0).y, bounds("suspension", 2).y);
  EXPECT_LT(Mesh(Make("car_frame", {{"level", 0}})).LocalBounds().Size().y,
            Mesh(Make("car_frame", {{"level", 1}})).LocalBounds().Size().y);
}

// The tyres widen from the basic to the monster one; their spikes stand out past the tread and
// the large rim stands proud of the mid tyre.
TEST_F(Meshes, TyresWidenAndTheirSteelStandsOut) {
  auto size = [&](const char* name, const Json& params) { return Mesh(Make(name, params)).LocalBounds().Size(); };
  float r = 0.4f;
  Vector3 basic = size("tyre", {{"kind", "basic"}, {"radius", r}}), mid = size("tyre", {{"kind", "mid"}, {"radius", r}}),
          monster = size("tyre", {{"kind", "monster"}, {"radius", r}});
  EXPECT_LT(basic.x, mid.x);
  EXPECT_LT(mid.x, monster.x);
  // With r at 0.4 each tyre must be 0.8 high, give or take 0.02, so that changing tyres does not
  // lift or sink the wheel.
  for (Vector3 tyre : {basic, mid, monster}) EXPECT_NEAR(tyre.y, 2 * r, 0.05f * r) << "on the wheel's radius";
  for (const char* kind : {"saw", "spikes", "heavy_studs", "monster_spikes"}) {
    // Steel has to reach past the tread by a tenth: over 0.88 across for a tyre of 0.8.
    EXPECT_GT(size("tyre_studs", {{"kind", kind}, {"radius", r}}).y, 2 * r * 1.1f) << kind;
  }
  EXPECT_GT(size("rim", {{"size", 2}, {"radius", r}}).x, mid.x);
  EXPECT_LT(size("rim", {{"size", 0}, {"radius", r}}).y, size("rim", {{"size", 2}, {"radius", r}}).y);
  // The generators refuse unknown kinds. The fallback to the plain tyre for an unknown name
  // belongs to CarModel, which must not pass such a name on.
  EXPECT_FALSE(MeshLibrary::Get("tyre", {{"kind", "square"}}));
  EXPECT_FALSE(MeshLibrary::Get("tyre_studs", {{"kind", "nails"}}));
}

TEST_F(Meshes, WheelsComeInThreeSizesAndFourTyres) {
  for (int size = 0; size < 3; ++size) {
    Bounds b = Mesh(Make("wheel", {{"size", size}})).LocalBounds();
    EXPECT_NEAR(b.Size().y, 2 * content::WheelRadius(size), 0.02f);
  }
  // The plain wheel is the yardstick: each other tyre has to add vertices to it and fill slot 2.
  size_t plain = Make("wheel", {{"tyre", "plain"}}).VertexCount();
  for (const char* tyre : {"saw", "spikes", "chains"}) {
    SCOPED_TRACE(tyre);
    MeshData d = Make("wheel", {{"tyre", tyre}});
    EXPECT_GT(d.VertexCount(), plain);
    EXPECT_GT(d.submeshes[2].count, 0u) << "the steel slot";
  }
  EXPECT_FALSE(MeshLibrary::Get("wheel", {{"tyre", "square"}}));
}

// A moving car draws its small parts merged with the other cars' like parts; a part that grows
// past the merge limit costs a draw of its own per car, per pass.
TEST_F(Meshes, SmallCarPartsStayMergeable) {
  std::vector<std::pair<std::string, Json>> parts;
  // Sizes 0 and 1 are held to the limit with all four tyres, while size 2 is held to it with the
  // plain tyre alone.
  for (int size = 0; size < 2; ++size) {
    for (const char* tyre : {"plain", "saw", "spikes", "chains"}) {
      parts.push_back({"wheel", {{"size", size}, {"tyre", tyre}}});
    }
  }
  parts.push_back({"wheel", {{"size", 2}, {"tyre", "plain"}}});
  for (int level = 0; level < 10; ++level) {
    parts.push_back({"engine", {{"level", level}}});
    parts.push_back({"exhaust", {{"level", level}}});
  }
  for (int level = 0; level < 3; ++level) parts.push_back({"suspension", {{"level", level}}});
  for (int size = 0; size < 3; ++size) parts.push_back({"rim", {{"size", size}}});
  for (const char* kind : {"basic", "mid", "monster"}) parts.push_back({"tyre", {{"kind", kind}}});
  for (const char* kind : {"saw", "spikes", "studs", "heavy_studs", "monster_spikes"}) {
    parts.push_back({"tyre_studs", {{"kind", kind}}});
  }
  for (const auto& [name, params] : parts) {
    SCOPED_TRACE(name + " " + params.dump());
    MeshData d = Make(name, params);
    // A part with exactly the maximum number of vertices still passes. Added detail that goes
    // beyond it fails here, with the part and its parameters in the trace.
    EXPECT_LE(d.VertexCount(), DynamicBatch::kMaxVertices);
    EXPECT_EQ(BackwardTriangles(d), 0);
  }
}

}  // namespace
}  // namespace zx
