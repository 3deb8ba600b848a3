// The hazard and machine meshes: solid, cheap, sized by their parameters, with room where the
// car must pass, coarse stand-ins, and clear refusals of bad parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

#include "content/register.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace zx {
namespace {

using Json = nlohmann::json;

const std::vector<std::string>& PropMeshes() {
  static const std::vector<std::string> names{
      "barrel_plain",   "barrel_exploding", "rolling_rock",    "fire_ring",    "portal_frame", "sliding_door",
      "swing_door",     "hammer_arm",       "hammer_head",     "bolt_block",   "bolt_guide",   "bolt_ticker",
      "locomotive",     "train_wagon",      "rails",           "cable_car",    "cable_pylon",  "cable",
      "gantry_frame",   "gantry_trolley",   "gantry_spreader", "bascule_leaf", "bascule_tower", "forklift_body",
      "forklift_mast",  "forklift_forks"};
  return names;
}

class PropMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterContentTypes(); }
  // A refusal is recorded as a failure and replaced by an empty mesh, so callers can go on using
  // the pointer.
  static MeshPtr Make(const std::string& name, const Json& params = Json::object()) {
    auto made = MeshLibrary::Get(name, params);
    EXPECT_TRUE(made) << made.error();
    return made ? made.value() : std::make_shared<Mesh>(MeshData{});
  }
};

size_t Triangles(const MeshData& d) { return d.indices.size() / 3; }

// Corners are compared by position, a tenth of a millimetre apart at most, whatever their
// normals or colours: flat-shaded faces keep corners of their own.
using Point = std::array<long long, 3>;
Point Key(const Vector3& p) {
  // Rounding to whole steps of 0.0001 makes tiny float differences vanish: 0.3 and 0.30001 both
  // become 3000. The integer keys can then be compared exactly in the maps.
  auto q = [](float v) { return std::llround(static_cast<double>(v) * 1e4); };
  return {q(p.x), q(p.y), q(p.z)};
}

// A solid mesh has zero in both counts. They catch different faults: a closed part turned inside
// out has no open edges, and only its volume gives it away.
struct Solidity {
  int openEdges = 0;                 // edges not met by a face running the other way
  int inwardParts = 0;               // connected parts whose faces enclose a negative volume
};

// Every edge of a closed, outward surface is met once the other way round by its neighbour, and
// each connected piece of it encloses a positive volume (a piece turned inside out does not).
Solidity Check(const MeshData& d) {
  // Edges are counted by direction, from first corner to second. The ids number the distinct
  // corners, and parent links those numbers into trees, one tree for each connected part.
  std::map<std::pair<Point, Point>, int> edges;
  std::map<Point, int> ids;
  std::vector<int> parent;
  auto id = [&](const Vector3& p) {
    // The new number equals the current length of parent, so the push that follows makes the
    // corner its own root. For a known corner emplace changes nothing and the old number is
    // returned.
    auto [it, added] = ids.emplace(Key(p), static_cast<int>(parent.size()));
    if (added) parent.push_back(it->second);
    return it->second;
  };
  auto root = [&](int i) {
    while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)];
    return i;
  };
  struct Face {
    Vector3 a, b, c;
    int corner;
  };
  std::vector<Face> faces;
  for (size_t k = 0; k + 2 < d.indices.size(); k += 3) {
    const Vector3 &a = d.positions[d.indices[k]], &b = d.positions[d.indices[k + 1]], &c = d.positions[d.indices[k + 2]];
    // Faces without area are dropped before their corners are numbered or their edges counted, so
    // they neither join parts together nor upset the edge balance.
    if (Cross(b - a, c - a).SqrMagnitude() < 1e-14f) continue;
    int ia = id(a), ib = id(b), ic = id(c);
    // Both other corners are hung under the first one's root, which joins whatever parts they
    // belonged to. If they already share a root, it is just set to itself and nothing changes.
    parent[static_cast<size_t>(root(ib))] = root(ia);
    parent[static_cast<size_t>(root(ic))] = root(ia);
    // The three edges are taken in winding order. A neighbour with the same outward side runs
    // along the shared edge the other way, which is what the balance below relies on.
    for (auto [p, q] : {std::pair{&a, &b}, std::pair{&b, &c}, std::pair{&c, &a}}) ++edges[{Key(*p), Key(*q)}];
    faces.push_back({a, b, c, ia});
  }
  Solidity s;
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    // Only the surplus in one direction counts. If p to q occurs twice and q to p once, this adds
    // 1, and the reverse edge adds 0. Taking one face off a closed tetrahedron leaves three open
    // edges.
    s.openEdges += std::max(0, count - (back == edges.end() ? 0 : back->second));
  }
  std::map<int, double> volume;
  // Each face spans a tetrahedron with the origin, and the signed volumes of a closed part add up
  // to its own volume wherever it stands. An outward unit cube gives 1, an inverted one -1. Roots
  // are looked up only now, since a later face may have joined parts that were still separate when
  // a corner was stored.
  for (const Face& f : faces) volume[root(f.corner)] += Dot(f.a, Cross(f.b, f.c)) / 6.0;
  // Zero counts as inward too. A flat sheet with faces on both sides has all its edges matched,
  // yet it encloses nothing and must not pass as solid.
  for (const auto& [part, v] : volume) s.inwardParts += v <= 0.0 ? 1 : 0;
  return s;
}

TEST_F(PropMeshTest, EveryPropIsSolidCheapAndFillsItsSlots) {
  for (const std::string& name : PropMeshes()) {
    SCOPED_TRACE(name);
    MeshPtr mesh = Make(name);
    std::vector<const Mesh*> shown{mesh.get()};
    for (const Mesh::StandIn& s : mesh->StandIns()) shown.push_back(s.mesh);
    for (const Mesh* m : shown) {
      const MeshData& d = m->Data();
      ASSERT_GT(Triangles(d), 0u);
      Solidity s = Check(d);
      EXPECT_EQ(s.openEdges, 0) << "holes in the surface";
      EXPECT_EQ(s.inwardParts, 0) << "a part turned inside out";
    }
    const MeshData& d = mesh->Data();
    // The software rasteriser draws dozens of these along a course.
    EXPECT_LE(Triangles(d), 900u);
    for (size_t i = 0; i < d.submeshes.size(); ++i) EXPECT_GT(d.submeshes[i].count, 0u) << "slot " << i << " is empty";
  }
}

// Far off a prop draws its stand-in: cheaper, yet as big, so nothing jumps as it crosses over.
TEST_F(PropMeshTest, StandInsAreCheaperAndTheSameSize) {
  for (const std::string& name : PropMeshes()) {
    if (name == "cable") continue;  // a rope is as thin near as far
    SCOPED_TRACE(name);
    MeshPtr mesh = Make(name);
    auto standIns = mesh->StandIns();
    ASSERT_EQ(standIns.size(), 1u);
    const Mesh& far = *standIns[0].mesh;
    EXPECT_EQ(far.SubMeshCount(), mesh->SubMeshCount());
    EXPECT_LE(Triangles(far.Data()) * 3, Triangles(mesh->Data()) * 2) << "a third cheaper at least";
    EXPECT_EQ(&mesh->ForPixels(standIns[0].belowPixels - 1), &far);
    Bounds full = mesh->LocalBounds(), got = far.LocalBounds();
    Vector3 size = full.Size();
    // The slack comes from the longest side and is used on all three axes, so a prop 4 m long may
    // be off by 0.4 m even where it is thin.
    float slack = 0.1f * std::max({size.x, size.y, size.z});
    for (auto [a, b] : {std::pair{full.min, got.min}, std::pair{full.max, got.max}}) {
      EXPECT_NEAR(b.x, a.x, slack);
      EXPECT_NEAR(b.y, a.y, slack);
      EXPECT_NEAR(b.z, a.z, slack);
    }
  }
}

TEST_F(PropMeshTest, BoundsFollowTheParameters) {
  struct Case {
    const char* name;
    Json params;
    Vector3 min, max;  // expected bounds, within `tolerance`
    float tolerance;
  };
  // The bounds also fix where the origin lies, which placement and movement depend on. Rails of
  // length 20 run from -10 to 10, centred. A left swing door covers z from 0 to 2 and a right one
  // -2 to 0, both with an edge at the origin. The arm of length 6 reaches down to -6. A cable with
  // sag 1 and radius 0.05 has its lowest point at -1.05.
  const Case cases[] = {
      {"barrel_exploding", {{"radius", 0.4}, {"height", 1.2}}, {-0.42f, 0, -0.42f}, {0.42f, 1.23f, 0.42f}, 0.03f},
      {"barrel_plain", Json::object(), {-0.31f, 0, -0.31f}, {0.31f, 0.92f, 0.31f}, 0.03f},
      {"rolling_rock", {{"radius", 2}}, {-2, -2, -2}, {2, 2, 2}, 0.25f},
      {"locomotive", {{"length", 16}, {"height", 4}}, {-1.45f, 0, -8.4f}, {1.45f, 4.25f, 8.75f}, 0.05f},
      {"train_wagon", {{"length", 12}, {"deck", 1.4}, {"wall", 1}}, {-1.45f, 0, -6.4f}, {1.46f, 2.48f, 6.4f}, 0.06f},
      {"train_wagon", {{"kind", "flat"}, {"deck", 1.4}}, {-1.45f, 0, -5.4f}, {1.45f, 2.0f, 5.4f}, 0.06f},
      {"rails", {{"length", 20}}, {-10, 0, -1.82f}, {10, 0.51f, 1.82f}, 0.02f},
      {"cable", {{"length", 10}, {"sag", 1}, {"radius", 0.05}}, {0, -1.05f, -0.05f}, {10, 0.05f, 0.05f}, 0.01f},
      {"cable_car", {{"height", 3}, {"hanger", 2}}, {-3.6f, 0, -1.8f}, {3.6f, 5.0f, 1.8f}, 0.05f},
      {"cable_pylon", {{"height", 12}, {"arm", 4}}, {-1.5f, 0, -4.25f}, {1.5f, 12, 1.5f}, 0.1f},
      {"gantry_frame", {{"span", 10}, {"height", 8}, {"base", 6}}, {-3, 0, -6.5f}, {3, 8.1f, 6.5f}, 0.05f},
      {"gantry_spreader", Json::object(), {-3.05f, -1.1f, -1.22f}, {3.05f, 0, 1.22f}, 0.02f},
      {"bascule_leaf", {{"length", 10}, {"width", 4}, {"tail", 2}}, {-2, -2.45f, -2.8f}, {10, 0.6f, 2.8f}, 0.05f},
      {"portal_frame", {{"width", 6}, {"height", 5}, {"post", 0.5}}, {-0.4f, 0, -3.8f}, {0.4f, 5.5f, 3.8f}, 0.02f},
      {"sliding_door", {{"width", 5}, {"height", 3}}, {-0.23f, 0, -2.5f}, {0.23f, 3.2f, 2.5f}, 0.02f},
      {"swing_door", {{"width", 2}, {"side", "left"}}, {-0.11f, 0, 0}, {0.11f, 3.5f, 2}, 0.02f},
      {"swing_door", {{"width", 2}, {"side", "right"}}, {-0.11f, 0, -2}, {0.11f, 3.5f, 0}, 0.02f},
      {"hammer_arm", {{"length", 6}}, {-0.44f, -6, -0.5f}, {0.44f, 0.44f, 0.5f}, 0.05f},
      {"hammer_head", {{"length", 3}, {"radius", 0.6}}, {-1.53f, -0.64f, -0.64f}, {1.53f, 0.72f, 0.64f}, 0.02f},
      {"bolt_block", {{"length", 2}, {"height", 3}, {"width", 4}}, {-1.06f, -1.7f, -2.06f}, {1.06f, 1.7f, 2.06f}, 0.02f},
      {"forklift_body", {{"height", 2.4}}, {-0.6f, 0, -1.2f}, {0.6f, 2.57f, 1.2f}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.params.dump());
    Bounds b = Make(c.name, c.params)->LocalBounds();
    EXPECT_NEAR(b.min.x, c.min.x, c.tolerance);
    EXPECT_NEAR(b.min.y, c.min.y, c.tolerance);
    EXPECT_NEAR(b.min.z, c.min.z, c.tolerance);
    EXPECT_NEAR(b.max.x, c.max.x, c.tolerance);
    EXPECT_NEAR(b.max.y, c.max.y, c.tolerance);
    EXPECT_NEAR(b.max.z, c.max.z, c.tolerance);
  }
}

// Where the car drives into, through or under a prop nothing of it may stand: the wagon and
// cable car decks, the bridge road, the frame's opening and the fire ring's hole.
TEST_F(PropMeshTest, TheCarsWayThroughIsClear) {
  struct Case {
    const char* name;
    Json params;
    Vector3 min, max;  // a box no corner of the mesh lies in
  };
  // The boxes stop just short of the surfaces around them: a deck at 1.3 has its box start at
  // 1.31. When a size in the parameters changes, the box has to change with it.
  const Case cases[] = {
      {"train_wagon", {{"deck", 1.3}, {"width", 2.9}}, {-1.2f, 1.31f, -5.1f}, {1.2f, 4, 5.1f}},
      {"train_wagon", {{"kind", "flat"}, {"deck", 1.3}}, {-1.3f, 1.31f, -5.1f}, {1.3f, 4, 5.1f}},
      {"cable_car", {{"height", 2.8}, {"width", 3.4}}, {-4, 0.28f, -1.5f}, {4, 2.75f, 1.5f}},
      {"bascule_leaf", {{"length", 12}, {"width", 5}}, {0.01f, 0.001f, -2.49f}, {11.99f, 5, 2.49f}},
      {"portal_frame", {{"width", 6}, {"height", 5}}, {-2, 0.001f, -2.99f}, {2, 4.99f, 2.99f}},
      {"fire_ring", {{"radius", 2.5}, {"tube", 0.15}}, {-1, -1.7f, -1.7f}, {1, 1.7f, 1.7f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.params.dump());
    MeshPtr mesh = Make(c.name, c.params);
    int inside = 0;
    for (const Mesh* m : {mesh.get(), mesh->StandIns().front().mesh}) {
      for (const Vector3& p : m->Data().positions) {
        // The comparisons are strict, so a corner lying exactly on a face of the box does not
        // count as inside.
        bool in = p.x > c.min.x && p.x < c.max.x && p.y > c.min.y && p.y < c.max.y && p.z > c.min.z && p.z < c.max.z;
        inside += in ? 1 : 0;
      }
    }
    EXPECT_EQ(inside, 0);
  }
  // The ring's hole is round: nothing nearer its axis than the tube's inner edge.
  MeshPtr ring = Make("fire_ring", {{"radius", 2.5}, {"tube", 0.15}});
  float nearest = 1e9f;
  // The ring's axis is x, so the distance from it uses y and z only. With radius 2.5 and tube 0.15
  // the inner edge is at 2.35, and 0.01 is allowed for rounding.
  for (const Vector3& p : ring->Data().positions) nearest = std::min(nearest, std::sqrt(p.y * p.y + p.z * p.z));
  EXPECT_GT(nearest, 2.5f - 0.15f - 0.01f);
}

TEST_F(PropMeshTest, BadParametersAreRefusedNamingTheKey) {
  struct Case {
    const char* name;
    Json params;
    const char* says;
  };
  // Each row holds a part of the expected message, covering wrong types, values out of range,
  // unknown words and a misspelt key, which must be reported and not ignored. The fire ring breaks
  // a rule between two keys: a tube of 0.5 is more than a third of radius 1.
  const Case cases[] = {
      {"locomotive", {{"length", -3}}, "'length' must be a number from 6 to 30, got -3"},
      {"barrel_exploding", {{"radius", "big"}}, "'radius' must be a number"},
      {"train_wagon", {{"kind", "tanker"}}, "'kind' must be one of \"open\", \"flat\", got \"tanker\""},
      {"rails", {{"lenght", 10}}, "unknown parameter 'lenght'"},
      {"swing_door", {{"side", 1}}, "'side' must be one of"},
      {"fire_ring", {{"radius", 1}, {"tube", 0.5}}, "'tube' must be under a third of 'radius'"},
      {"cable", {{"segments", 2.5}}, "'segments' must be a whole number from 1 to 64, got 2.5"},
      {"gantry_frame", {{"span", 1e9}}, "'span' must be a number from 3 to 40"},
      {"portal_frame", {{"detail", 2}}, "'detail' must be a whole number from 0 to 1"},
      {"barrel_plain", {{"color", "red"}}, "'color' must be a colour"},
      {"bolt_block", {{"height", true}}, "'height' must be a number"},
      {"cable_car", Json::array({1, 2}), "parameters must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.params.dump());
    auto made = MeshLibrary::Get(c.name, c.params);
    // The error text may be read only after a refusal, so a mesh that was made after all ends the
    // test here.
    ASSERT_FALSE(made);
    // The message must name the mesh as well as the key, so that a mistake in a scene can be
    // traced to its prop.
    EXPECT_NE(made.error().find(std::string("mesh '") + c.name + "'"), std::string::npos) << made.error();
    EXPECT_NE(made.error().find(c.says), std::string::npos) << made.error();
  }
}

TEST_F(PropMeshTest, ConesAndSpikesGetCoarseStandIns) {
  for (const char* name : {"cone", "spikes"}) {
    SCOPED_TRACE(name);
    MeshPtr mesh = Make(name);
    auto standIns = mesh->StandIns();
    ASSERT_EQ(standIns.size(), 1u);
    EXPECT_LE(Triangles(standIns[0].mesh->Data()) * 3, Triangles(mesh->Data()) * 2);
    Vector3 full = mesh->LocalBounds().Size(), far = standIns[0].mesh->LocalBounds().Size();
    // Height is held to 5 percent, while the width may differ by 15.
    EXPECT_NEAR(far.y, full.y, full.y * 0.05f);
    EXPECT_NEAR(far.x, full.x, full.x * 0.15f);
  }
}

// The showcase scene loads with every prop in it, so its picture keeps showing them all.
TEST_F(PropMeshTest, TheShowcaseShowsEveryProp) {
  // The suite registers content types only. Scene and render types are added here, before the
  // load, because this is the one test that builds a scene.
  RegisterSceneTypes();
  RegisterRenderTypes();
  World world;
  Status loaded = world.Scenes().LoadNow("PropsShowcase");
  ASSERT_TRUE(loaded) << loaded.error();
  std::map<std::string, int> shown;
  // Renderers are counted by the name of their mesh. A prop absent from the scene reads as 0 from
  // the map in the next loop and fails under its own name.
  for (const MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) ++shown[r->mesh.name];
  for (const std::string& name : PropMeshes()) EXPECT_GT(shown[name], 0) << name;
}

}  // namespace
}  // namespace zx
