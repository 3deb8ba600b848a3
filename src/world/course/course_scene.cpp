/*
 * Turns a built course into scene entries in JSON and has the world build objects from them.
 * LoadLayout reads a layout file and builds the course from it; Spawn passes that course through
 * SceneEntries and returns the root object. SceneEntries makes the mechanism entries first,
 * because grouped solids and volumes are then hung under them with positions relative to the
 * mechanism. The group number ties them together: it is an index into the course's mechanism list,
 * and it is removed from the entries before they are handed on.
 */
#include "world/course/course_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/paths.h"

namespace zx::course {

namespace {

Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json Vec(float x, float y, float z) { return Json::array({x, y, z}); }

// Tiling is written only together with a texture, and gloss only when it is above zero, so a plain
// material holds nothing but its colour.
Json Mat(const char* color, const char* texture = nullptr, float tileX = 1, float tileY = 1, float gloss = 0) {
  Json m = {{"color", color}};
  if (texture) {
    m["texture"] = texture;
    m["tiling"] = Json::array({tileX, tileY});
  }
  if (gloss > 0) m["gloss"] = gloss;
  return m;
}

const char* ContainerColor(int i) {
  static const char* colors[] = {"#c0392b", "#2e6fb5", "#3c9a4a", "#e67e22"};
  // The cast comes before the remainder so that a negative index still lands in the table: 5 picks
  // entry 1, and -1 picks entry 3.
  return colors[static_cast<size_t>(i) % 4];
}

// Driving surfaces carry their look on the top face (slot 1) and a plain side (slot 0).
bool HasTop(Look look) {
  // This list must agree with Materials: the looks named here are the ones that get two materials
  // there, and the rest get one. A look added to one place only would leave the box's slots and
  // its materials out of step.
  return look == Look::Road || look == Look::Ramp || look == Look::Loop || look == Look::Seesaw || look == Look::Lift;
}

// The order in each array is the slot order, so for looks with a top the side comes first and the
// driving surface second.
Json Materials(const Solid& s) {
  switch (s.look) {
    case Look::Road: return Json::array({Mat("#4a4f55"), Mat("#555a60", "asphalt", 0.25f, 1)});
    case Look::Ramp: return Json::array({Mat("#3a3a3a"), Mat("#ffffff", "chevron", 0.5f, 1)});
    case Look::Loop: return Json::array({Mat("#9aa0a6", nullptr, 1, 1, 0.3f), Mat("#d0d4d8", "chevron", 0.5f, 1)});
    case Look::Seesaw: return Json::array({Mat("#8b5a2b"), Mat("#ffffff", "hazard", 0.5f, 1)});
    case Look::Lift: return Json::array({Mat("#6b7078"), Mat("#ffffff", "hazard", 0.5f, 1)});
    case Look::Sand: return Json::array({Mat("#d9a066", "desert_ground", 0.1f, 0.1f)});
    case Look::Rock:
    case Look::Wall: return Json::array({Mat("#b5542f", "rock", 0.25f, 0.25f)});
    case Look::Container: return Json::array({Mat(ContainerColor(s.colorIndex), nullptr, 1, 1, 0.2f)});
    case Look::Steel: return Json::array({Mat("#6b7078", nullptr, 1, 1, 0.4f)});
    case Look::Wood: return Json::array({Mat("#8b5a2b")});
    case Look::Bus: return Json::array({Mat("#f2b705", nullptr, 1, 1, 0.5f)});
  }
  return Json::array({Mat("#ffffff")});
}

Json SolidEntry(const Solid& s, size_t index) {
  Json e = {{"name", "Solid" + std::to_string(index)}, {"tag", s.tag}};
  e["rotation"] = Vec(0, 0, s.angle);
  Json components = Json::array();
  if (s.look == Look::Container) {
    // The container mesh stands on its bottom face.
    e["position"] = Vec(s.center.x, s.center.y - s.size.y * 0.5f, s.center.z);
    // The entry sits half a height below the solid's centre, so the collider is raised by the same
    // half to cover the box. An upright container 2.6 m high with its centre at 1.3 is placed at
    // 0, and its collider is centred at 1.3 again.
    components.push_back({{"type", "BoxCollider"}, {"center", Vec(0, s.size.y * 0.5f, 0)}, {"size", Vec(s.size)}});
    components.push_back({{"type", "MeshRenderer"}, {"mesh", {{"name", "container"}, {"size", Vec(s.size)}}},
                          {"materials", Materials(s)}, {"static", true}});
  } else {
    e["position"] = Vec(s.center);
    components.push_back({{"type", "BoxCollider"}, {"size", Vec(s.size)}});
    // Only solids with Motion::Static are marked static; planks, lifts and loop pieces move or
    // switch during the run.
    components.push_back({{"type", "MeshRenderer"},
                          {"mesh", {{"name", "box"}, {"size", Vec(s.size)}, {"topSlot", HasTop(s.look)}}},
                          {"materials", Materials(s)},
                          {"static", s.motion == Motion::Static}});
  }
  // A plank carries its own kinematic body and seesaw component instead of taking them from a
  // mechanism entry, which is why SceneEntries leaves it at the top level. Its rest tilt is the
  // angle the solid was built with.
  if (s.motion == Motion::Seesaw) {
    components.push_back({{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
    components.push_back({{"type", "CourseSeesaw"}, {"tilt", s.angle}});
  }
  e["components"] = components;
  return e;
}

Json VolumeEntry(const Volume& v, size_t index) {
  // An untagged volume is named as a gate. SceneEntries adds the LoopGate component to it later,
  // and only when it hangs under a mechanism.
  return {{"name", v.tag == "Untagged" ? "Gate" + std::to_string(index) : v.tag + std::to_string(index)},
          {"tag", v.tag},
          {"position", Vec(v.center)},
          {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(v.size)}}})}};
}

// The road body under filled strips, and the desert floor in front of and behind it.
Json GroundEntries(const Course& c) {
  Json out = Json::array();
  for (size_t i = 0; i < c.surfaces.size(); ++i) {
    Json pts = Json::array();
    for (const SurfacePoint& p : c.surfaces[i]) pts.push_back(Json::array({p.x, p.y}));
    // The top is skipped because the road slabs draw it, but two materials are still needed: the
    // side faces use slot 1. The body reaches 0.3 m past each road edge, from z -3.3 to 3.3, which
    // is where the floor bands begin, so the two meet without a gap.
    out.push_back({{"name", "Embankment" + std::to_string(i)},
                   {"components",
                    Json::array({{{"type", "MeshRenderer"},
                                  {"mesh", {{"name", "course_ground"}, {"points", pts}, {"bottom", c.lowestY - 2},
                                            {"z0", -kRoadWidth * 0.5f - 0.3f}, {"z1", kRoadWidth * 0.5f + 0.3f},
                                            {"skipTop", true}}},
                                  {"materials", Json::array({Mat("#d9a066", "desert_ground", 8, 1),
                                                             Mat("#c98a52", "desert_ground", 8, 1)})},
                                  {"static", true}}})}});
  }
  Json terrain = Json::array();
  for (const SurfacePoint& p : c.terrain) terrain.push_back(Json::array({p.x, p.y}));
  // The cameras stay between the bands' outer edges, so the outer faces are never seen.
  const float bands[2][2] = {{-70, -kRoadWidth * 0.5f - 0.3f}, {kRoadWidth * 0.5f + 0.3f, 420}};
  // Both bands share one terrain profile and differ only in their z range and in which outer face
  // is left out: the one at z -70 in front, the one at z 420 behind.
  for (int b = 0; b < 2; ++b) {
    out.push_back({{"name", b == 0 ? "FloorFront" : "FloorBack"},
                   {"components",
                    Json::array({{{"type", "MeshRenderer"},
                                  {"mesh", {{"name", "course_ground"}, {"points", terrain}, {"bottom", c.lowestY - 3},
                                            {"z0", bands[b][0]}, {"z1", bands[b][1]}, {"uvScale", 0.08},
                                            {b == 0 ? "faceZ0" : "faceZ1", false}}},
                                  {"materials", Json::array({Mat("#d9a066", "desert_ground", 1, 1),
                                                             Mat("#b8743a", "rock", 1, 1)})},
                                  {"castShadows", false},
                                  {"static", true}}})}});
  }
  return out;
}

Json PropEntry(const Prop& p, size_t index) {
  Json mesh;
  Json mats;
  switch (p.kind) {
    case PropKind::Cactus:
      // The remainder keeps the last three digits of the builder's seed, so 1234567 becomes 567
      // and each kind has at most a thousand different seeds.
      mesh = {{"name", "cactus"}, {"height", 3.5f * p.scale}, {"seed", p.seed % 1000}};
      mats = Json::array({Mat("#5f8f3a")});
      break;
    case PropKind::Bush:
      mesh = {{"name", "bush"}, {"size", p.scale}, {"seed", p.seed % 1000}};
      mats = Json::array({Mat("#9a8a4a")});
      break;
    case PropKind::Rock:
      mesh = {{"name", "rock"}, {"size", 1.4f * p.scale}, {"seed", p.seed % 1000}};
      mats = Json::array({Mat("#b5542f", "rock")});
      break;
    case PropKind::Mesa:
      mesh = {{"name", "mesa"}, {"width", 50 * p.scale}, {"height", 22 * p.scale}, {"depth", 26 * p.scale},
              {"seed", p.seed % 1000}, {"layers", 3}};
      mats = Json::array({Mat("#c4623a", "rock", 2, 2)});
      break;
    case PropKind::Flags:
      // The flags need two meshes, so they return an entry of their own with two children and skip
      // the shared one below. At 3.6 m from the middle each stands 0.6 m outside the road's edge.
      return {{"name", "CheckpointFlags" + std::to_string(index)},
              {"position", Vec(p.position)},
              {"children",
               Json::array({{{"name", "FlagNear"}, {"position", Vec(0, 0, -3.6f)},
                             {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", {{"name", "flag"}, {"height", 3.5}}},
                                                          {"materials", Json::array({Mat("#dddddd"), Mat("#2ec4b6")})}}})}},
                            {{"name", "FlagFar"}, {"position", Vec(0, 0, 3.6f)},
                             {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", {{"name", "flag"}, {"height", 3.5}}},
                                                          {"materials", Json::array({Mat("#dddddd"), Mat("#2ec4b6")})}}})}}})}};
    case PropKind::Arch:
      mesh = {{"name", "finish_arch"}, {"width", 8.5}, {"height", 5.5}};
      mats = Json::array({Mat("#eeeeee", nullptr, 1, 1, 0.3f), Mat("#ffffff", "checker", 4, 1)});
      break;
    case PropKind::Lamp:
      // A null entry means nothing to place; SceneEntries checks for it and drops it.
      return Json();
  }
  // The arch ignores its yaw and is always turned by 90 degrees. Mesas cast no shadows; the other
  // kinds that get here do.
  return {{"name", "Prop" + std::to_string(index)},
          {"position", Vec(p.position)},
          {"rotation", Vec(0, p.kind == PropKind::Arch ? 90.0f : p.yaw, 0)},
          {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", mats},
                                       {"castShadows", p.kind != PropKind::Mesa}, {"static", true}}})}};
}

Json MechanismEntries(const Course& c) {
  Json out = Json::array();
  int group = 0;
  for (const Mechanism& m : c.mechanisms) {
    if (m.byProp) {
      // A mechanism moved by a prop gets no entry but still uses up its number, since solids and
      // volumes refer to places in the full list. With a lift, a prop's mechanism and a loop, the
      // entries get groups 0 and 2; without this step the loop's gates would look for 2 and find
      // nothing.
      ++group;
      continue;
    }
    Json e = {{"name", "Mechanism" + std::to_string(group)}, {"position", Vec(m.pivot)}};
    // Only a lift is moved through its mechanism entry. For a loop the entry is a bare holder for
    // its gate parts, and for a seesaw it stays empty of solids because the plank stands on its
    // own.
    if (m.motion == Motion::Lift) {
      e["components"] = Json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                     {{"type", "CourseLift"}, {"travel", m.travel}}});
    } else {
      e["components"] = Json::array();
    }
    e["group"] = group++;
    out.push_back(e);
  }
  return out;
}

// Way-points for the tutorial camera: from high over the finish back along the course to the
// start, each looking at the road ahead of it.
Json FlyThroughEntry(const Course& c) {
  Json points = Json::array();
  const float along[] = {1.0f, 0.7f, 0.4f, 0.12f};
  for (size_t i = 0; i < std::size(along); ++i) {
    // With the start at 10 and the finish at 210 the points stand at x 210, 150, 90 and 34.
    float x = c.startX + (c.finishX - c.startX) * along[i];
    float y = 0;
    // The result is not checked on purpose of the default above: over a gap there is no surface, y
    // stays 0 and the camera point is placed from that height.
    c.SurfaceBelow(x, 100, y);
    // The camera stands 14 m above the road and 34 m to the side. The child's offset brings the
    // look-at spot back to z 0, 1 m above that road height and 12 m nearer the start.
    points.push_back({{"name", "Point" + std::to_string(i)},
                      {"position", Vec(x, y + 14, -34)},
                      {"children", Json::array({{{"name", "LookAt"}, {"position", Vec(-12, -13, 34)}}})}});
  }
  return {{"name", "FlyThrough"}, {"children", points}};
}

}  // namespace

Json SceneEntries(const Course& c) {
  Json children = Json::array();
  Json mechanisms = MechanismEntries(c);
  // Moving solids and volumes live under their mechanism so they move and switch with it.
  auto holder = [&](int group) -> Json* {
    // The pointer handed out refers into the mechanisms array, so nothing may be added to or
    // removed from that array while one is in use. A group whose mechanism has no entry gives
    // null, and its solids and volumes then stay at the top level in course coordinates.
    for (Json& m : mechanisms) {
      if (m["group"] == group) return &m;
    }
    return nullptr;
  };
  for (size_t i = 0; i < c.solids.size(); ++i) {
    const Solid& s = c.solids[i];
    Json e = SolidEntry(s, i);
    Json* h = s.group >= 0 && s.motion != Motion::Seesaw ? holder(s.group) : nullptr;
    if (!h) {
      children.push_back(e);
      continue;
    }
    Vector3 origin{(*h)["position"][0].get<float>(), (*h)["position"][1].get<float>(), 0};
    // The entry's own position is used rather than the solid's centre, because SolidEntry has
    // already lowered containers to their bottom face. Under a lift at (50, 2) a slab at (53, 5)
    // becomes (3, 3).
    e["position"] = Vec(e["position"][0].get<float>() - origin.x, e["position"][1].get<float>() - origin.y, 0);
    // The entry has no field for the kind of motion, so the name prefix is what tells gate pieces
    // from entry pieces.
    if (s.motion == Motion::LoopGate) e["name"] = "GateSolid" + std::to_string(i);
    if (s.motion == Motion::LoopEntry) e["name"] = "EntrySolid" + std::to_string(i);
    (*h)["children"].push_back(e);
  }
  for (size_t i = 0; i < c.volumes.size(); ++i) {
    const Volume& v = c.volumes[i];
    Json e = VolumeEntry(v, i);
    Json* h = v.group >= 0 ? holder(v.group) : nullptr;
    if (!h) {
      children.push_back(e);
      continue;
    }
    e["position"] = Vec(v.center.x - (*h)["position"][0].get<float>(), v.center.y - (*h)["position"][1].get<float>(), 0);
    if (v.tag == "Untagged") e["components"].push_back({{"type", "LoopGate"}});
    (*h)["children"].push_back(e);
  }
  for (Json& m : mechanisms) {
    // The group was needed only to find holders, so it can go once both loops above are done;
    // removed earlier, every lookup would fail.
    m.erase("group");
    children.push_back(m);
  }
  for (size_t i = 0; i < c.coins.size(); ++i) {
    children.push_back({{"prefab", "world/coin"}, {"name", "Coin" + std::to_string(i)}, {"position", Vec(c.coins[i])}});
  }
  for (size_t i = 0; i < c.props.size(); ++i) {
    Json e = PropEntry(c.props[i], i);
    if (!e.is_null()) children.push_back(e);
  }
  for (const Json& p : c.placed) children.push_back(p);
  for (Json& g : GroundEntries(c)) children.push_back(g);
  if (c.flyThrough) children.push_back(FlyThroughEntry(c));
  if (c.dusk) children.push_back({{"name", "Dusk"}, {"components", Json::array({{{"type", "CourseSky"}}})}});
  children.push_back({{"name", "CarPlaceholder"}, {"tag", "car"}, {"position", Vec(c.startX, c.startY + 0.3f, 0)},
                      {"rotation", Vec(0, 90, 0)}});
  // Everything hangs under a single root, which Spawn relies on when it returns the first object
  // built.
  return Json::array({{{"name", "Course"}, {"children", children}}});
}

Result<Course> LoadLayout(const std::string& name) {
  // This is a plain text test made before the path is put together, so a name such as "a..b" is
  // refused as well.
  if (name.find("..") != std::string::npos) return Result<Course>::Fail("layout " + name + ": bad name");
  auto file = paths::ContentRoot() / "levels" / (name + ".json");
  auto parsed = ParseJsonFile(file);
  if (!parsed) return Result<Course>::Fail(parsed.error());
  auto built = BuildCourse(parsed.value());
  // The builder's error names the piece but not the layout, so the file is put in front of it.
  if (!built) return Result<Course>::Fail(file.string() + ": " + built.error());
  built.value().name = name;
  return built;
}

Result<GameObject*> Spawn(World& world, const Course& c) {
  auto made = BuildObjects(world, SceneEntries(c), {"course " + c.name});
  if (!made) return Result<GameObject*>::Fail(made.error());
  // An empty list is turned into an error here, because taking the first object of it would be
  // undefined.
  if (made.value().empty()) return Result<GameObject*>::Fail("course " + c.name + ": nothing was built");
  return made.value().front();
}

}  // namespace zx::course
