#include "world/course/prop_pieces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace zx::course {

namespace {

using nlohmann::json;

// One piece's parameters. Every key it holds must be read, so a misspelt one is an error that
// names it rather than a setting quietly ignored.
class Reader {
 public:
  Reader(const json& j, std::string where, std::string what) : j_(j), where_(std::move(where)), what_(std::move(what)) {
    seen_.insert("type");
  }

  float Number(const char* key, float fallback, float lo, float hi) {
    if (!Take(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_number() || !(v.get<float>() >= lo && v.get<float>() <= hi)) {
      Fail(key, "must be a number from " + Text(lo) + " to " + Text(hi));
      return fallback;
    }
    return v.get<float>();
  }
  int Whole(const char* key, int fallback, int lo, int hi) {
    if (!Take(key)) return fallback;
    const json& v = j_[key];
    if (!v.is_number_integer() || v.get<int>() < lo || v.get<int>() > hi) {
      Fail(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return fallback;
    }
    return v.get<int>();
  }
  bool Bool(const char* key, bool fallback) {
    if (!Take(key)) return fallback;
    if (!j_[key].is_boolean()) {
      Fail(key, "must be true or false");
      return fallback;
    }
    return j_[key].get<bool>();
  }
  std::string Choice(const char* key, const std::string& fallback, const std::vector<std::string>& allowed) {
    if (!Take(key)) return fallback;
    const json& v = j_[key];
    std::string list;
    for (const std::string& a : allowed) {
      if (v.is_string() && v.get<std::string>() == a) return a;
      list += (list.empty() ? "" : ", ") + a;
    }
    Fail(key, "must be one of " + list);
    return fallback;
  }
  Vector3 Size(const char* key, Vector3 fallback) {
    if (!Take(key)) return fallback;
    const json& v = j_[key];
    bool ok = v.is_array() && v.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = v[i].is_number() && v[i].get<float>() > 0 && v[i].get<float>() <= 500;
    if (!ok) {
      Fail(key, "must be three sizes [x, y, z] above 0 and up to 500");
      return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  void Fail(const std::string& key, const std::string& why) {
    if (error_.empty()) error_ = where_ + ": \"" + key + "\" " + why;
  }
  // The first fault, or a key that no reader asked for.
  Status Finish() {
    for (auto it = j_.begin(); it != j_.end() && error_.empty(); ++it) {
      if (!seen_.count(it.key())) Fail(it.key(), "is not a setting of " + what_);
    }
    return error_.empty() ? Status::Ok() : Status::Fail(error_);
  }

 private:
  bool Take(const char* key) {
    seen_.insert(key);
    return j_.contains(key);
  }
  static std::string Text(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const json& j_;
  std::string where_;
  std::string what_;
  std::set<std::string> seen_;
  std::string error_;
};

json Vec(float x, float y, float z) { return json::array({x, y, z}); }
json Vec(const Vector3& v) { return Vec(v.x, v.y, v.z); }

// A prefab instance in course coordinates, named after the prop and its place in the list.
json& Place(Course& c, const std::string& prefab, const std::string& name, Vector3 at, Vector3 euler = {}) {
  c.placed.push_back({{"prefab", prefab},
                      {"name", name + std::to_string(c.placed.size())},
                      {"position", Vec(at)},
                      {"rotation", Vec(euler)}});
  return c.placed.back();
}

// A track `length` metres long along the entry's x axis, laid in pieces the rails mesh can make.
void LayRails(json& entry, float length) {
  constexpr float kPiece = 40;
  int n = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
  float piece = length / static_cast<float>(n);
  entry.erase("prefab");
  entry["children"] = json::array();
  for (int i = 0; i < n; ++i) {
    json e = {{"prefab", "world/rails"},
              {"name", "Rails" + std::to_string(i)},
              {"position", Vec(-length * 0.5f + piece * (static_cast<float>(i) + 0.5f), 0, 0)}};
    e["overrides"]["."]["MeshRenderer"]["mesh"] = {{"name", "rails"}, {"length", piece}};
    entry["children"].push_back(std::move(e));
  }
}

void Set(json& entry, const std::string& part, const std::string& component, const std::string& field, json value) {
  entry["overrides"][part][component][field] = std::move(value);
}

const std::vector<std::string> kChangerTags = {"changetocablecarforward", "containerchangetoup"};
const std::vector<std::string> kMarkerTags = {"cablecarforward", "cablecarbackward", "cablecarstop", "containerup",
                                              "containerdown",   "containerleft",    "containerright", "containerstop",
                                              "craneforward",    "cranebackward",    "trainpass",     "holdthegas"};

// The props the "prop" piece places. Each reads its own settings into its entry; the pose
// ("x" along the road from the pen, "y" above it, "z" across, "yaw") is common to all.
struct PropType {
  const char* name;
  const char* prefab;
  float z;    // across the road by default
  float yaw;  // degrees about up by default
  std::function<void(Reader&, json&)> settings;
  float y = 0;  // above the road by default
};

// How much longer than the crane's run its container's markers are: the container is 6.1 m
// long and the crane turns a little past each end marker.
constexpr float kCraneReach = 10;

void TrainSettings(Reader& in, json& e) {
  Set(e, ".", "TrainForceScript", "acceleratingTrain", in.Bool("acceleratingTrain", true));
  Set(e, ".", "TrainForceScript", "defaultHighspeed", in.Number("defaultHighspeed", 20, 0.5f, 60));
  Set(e, ".", "TrainForceScript", "defaultAcceleration", in.Number("defaultAcceleration", 0.25f, 0.01f, 5));
}

const std::vector<PropType>& Types() {
  static const std::vector<PropType> types = {
      {"ExplodingBarrel", "world/exploding_barrel", 0, 0,
       [](Reader& in, json& e) {
         Set(e, ".", "ExplodingBarrel", "destroyTheObject", in.Bool("destroyTheObject", true));
         // A barrel beside the road that goes off as the car passes, without harming it.
         if (!in.Bool("trigger", false)) return;
         float reach = in.Number("reach", 3, 0.5f, 20);
         e["tag"] = "Untagged";
         Set(e, ".", "BoxCollider", "isTrigger", true);
         Set(e, ".", "BoxCollider", "size", Vec(reach * 2, 3, reach * 2));
       }},
      {"ExplodeTheBarrel", "world/explode_barrel", 0, 0, nullptr},
      {"ExplodeTheBarrelUnfreeze", "world/explode_barrel_unfreeze", 0, 0, nullptr},
      {"RollingRock", "world/rolling_rock", 8, 0, nullptr},
      {"Train", "world/train", 12, 90, TrainSettings},
      {"Rails", "world/rails", 12, 0, [](Reader& in, json& e) { LayRails(e, in.Number("length", 80, 4, 4000)); }},
      {"BreakableRamp", "world/breakable_ramp", 0, 0, nullptr},
      {"TrainBarrier", "world/train_barrier", 12, 0, nullptr},
      {"EndOfLine", "world/end_of_line", 12, 0, nullptr},
      {"LevelFailDetector", "world/level_fail_detector", 0, 0,
       [](Reader& in, json& e) { Set(e, ".", "BoxCollider", "size", Vec(in.Size("size", {1, 2, 4}))); }},
      {"CableCar", "world/cable_car", 0, 0,
       [](Reader& in, json& e) {
         Set(e, ".", "CableCarController", "speedAdjust", in.Number("speedAdjust", 1, 0, 10));
         Set(e, ".", "CableCarController", "isSideWays", in.Bool("isSideWays", false));
         Set(e, ".", "CableCarController", "cardirection", in.Whole("cardirection", 0, -1, 1));
       }},
      {"GantryCrane", "world/gantry_crane", 0, 0,
       [](Reader& in, json& e) {
         float range = in.Number("range", 8, 1, 100);
         Set(e, "Crane", "GantryCraneController", "speed", in.Number("speed", 3, 0, 20));
         Set(e, "Container", "GantryContainerControl", "speed", in.Number("containerSpeed", 1, 0, 20));
         e["overrides"]["CraneBackward"]["position"] = Vec(range + 0.5f, 10.5f, 0);
         // The container's markers reach only over the crane's run: a lifting container
         // answers to the same tags, and one inside them would be turned back.
         for (auto [part, y] : {std::pair{"ContainerUp", 2.5f}, {"ContainerDown", 8.0f}}) {
           e["overrides"][part]["position"] = Vec(range * 0.5f, y, 0);
           Set(e, part, "BoxCollider", "size", Vec(range + kCraneReach, 1, 4));
         }
       }},
      {"TagChanger", "world/tag_changer", 0, 0,
       [](Reader& in, json& e) {
         e["tag"] = in.Choice("tag", kChangerTags[0], kChangerTags);
         Set(e, ".", "BoxCollider", "size", Vec(in.Size("size", {2, 4, 8})));
       }},
      {"Lever", "world/lever", 3.6f, 0,
       [](Reader& in, json& e) {
         e["overrides"]["Arm"]["tag"] = in.Choice("tag", kChangerTags[0], kChangerTags);
         Set(e, "Arm", "modelRotate", "speed", in.Number("speed", 0.8f, 0.05f, 10));
       }},
      {"Marker", "world/marker", 0, 0,
       [](Reader& in, json& e) {
         std::string tag = in.Choice("tag", "", kMarkerTags);
         if (tag.empty()) in.Fail("tag", "is needed: the marker's tag says what it does");
         e["tag"] = tag;
         Set(e, ".", "BoxCollider", "size", Vec(in.Size("size", {2, 4, 8})));
       }},
      {"SlidingDoor", "world/sliding_door", 0, 0,
       [](Reader& in, json& e) {
         Set(e, "Door", "SlidingDoor", "SlideRight", in.Bool("SlideRight", false));
         Set(e, "Door", "SlidingDoor", "amountToSlide", in.Number("amountToSlide", 5, 0.5f, 30));
         Set(e, "Door", "SlidingDoor", "slideDelta", in.Number("slideDelta", 0.1f, 0.01f, 2));
       }},
      {"SwingDoors", "world/swing_doors", 0, 0, nullptr},
      {"Forklift", "world/forklift", 7, 0,
       [](Reader& in, json& e) {
         Set(e, "Lane/Forklift", "ForkliftMove", "moveForward", in.Number("moveForward", 20, 1, 200));
         Set(e, "Lane/Forklift", "ForkliftMove", "speedX", in.Number("speedX", 0.1f, 0.01f, 2));
         Set(e, "Lane/Forklift", "ForkliftMove", "smooth", in.Number("smooth", 2, 0.1f, 30));
       }},
      {"Hammer", "world/hammer", 0, 0,
       [](Reader& in, json& e) { Set(e, "Arm", "hammermove", "maxAngle", in.Number("maxAngle", 85, 0, 180)); }},
      {"Cone", "world/cone", 0, 0, nullptr},
      {"Bolt", "world/bolt", 7, 0, nullptr},
      {"Box", "world/box", 0, 0, nullptr},
      {"NitroBonus", "world/nitro_bonus", 0, 0, nullptr},
      {"Fireworks", "world/fireworks", 0, 0, nullptr},
      {"Spikes", "world/spikes", 0, 90, nullptr},
      {"PoliceCar", "cars/police", -1.95f, 90,
       [](Reader& in, json& e) {
         Set(e, ".", "CarController", "policeSideways", in.Bool("policeSideways", false));
         Set(e, ".", "CarController", "policeLaneChanger", in.Bool("policeLaneChanger", false));
         Set(e, ".", "CarController", "policeWhenToChase", in.Number("policeWhenToChase", 50, 0, 500));
         Set(e, ".", "CarController", "whenToChangeLanes", in.Number("whenToChangeLanes", 10, 0, 500));
       },
       0.4f},
  };
  return types;
}

const PropType* FindType(const std::string& name) {
  for (const PropType& k : Types()) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// The general piece: one prop at the pen; the road goes on from where it was.
Status PropPiece(const json& piece, const std::string& where, PieceSite& site) {
  std::string name = piece.contains("name") && piece["name"].is_string() ? piece["name"].get<std::string>() : "";
  const PropType* kind = FindType(name);
  if (!kind) {
    std::string list;
    for (const std::string& n : PropNames()) list += (list.empty() ? "" : ", ") + n;
    return Status::Fail(where + ": \"name\" must name a prop: " + list);
  }
  Reader in(piece, where, std::string("the prop ") + kind->name);
  in.Choice("name", name, {kind->name});
  Vector3 at{site.PenX() + in.Number("x", 0, -500, 500), site.PenY() + in.Number("y", kind->y, -100, 100),
             in.Number("z", kind->z, -200, 200)};
  float yaw = in.Number("yaw", kind->yaw, -360, 360);
  json entry = {{"prefab", kind->prefab}, {"position", Vec(at)}, {"rotation", Vec(0, yaw, 0)}};
  if (kind->settings) kind->settings(in, entry);
  if (Status s = in.Finish(); !s) return s;
  Course& c = site.Built();
  entry["name"] = std::string(kind->name) + std::to_string(c.placed.size());
  c.placed.push_back(std::move(entry));
  return Status::Ok();
}

// A level crossing: the line runs across the road, a train waits up it and the car sets it
// off `launchAt` metres before the crossing (or it runs from the start). A barrier on the far
// side of the road and a ramp on the near side are smashed as it comes through.
Status Crossing(const json& piece, const std::string& where, PieceSite& site) {
  Reader in(piece, where, "a crossing");
  float length = in.Number("length", 40, 10, 400);
  float at = in.Number("at", length * 0.5f, 2, length - 2);
  float distance = in.Number("distance", 45, 15, 400);
  float launchAt = in.Number("launchAt", 50, 0, 400);
  float speed = in.Number("speed", 20, 1, 60);
  if (Status s = in.Finish(); !s) return s;
  Course& c = site.Built();
  float x0 = site.PenX(), y = site.PenY(), xc = x0 + at;
  site.Line(x0, site.Cruise(), Manoeuvre::Drive);
  site.Line(xc, site.Cruise(), Manoeuvre::Crossing);
  site.Line(xc + 0.5f, site.Cruise(), Manoeuvre::Drive);
  site.Road(length);
  LayRails(Place(c, "world/rails", "Line", {xc, y - 0.45f, distance * 0.5f - 20}, {0, -90, 0}), distance + 80);
  json& train = Place(c, "world/train", "Train", {xc, y + 0.06f, distance}, {0, 180, 0});
  Set(train, ".", "TrainForceScript", "acceleratingTrain", launchAt > 0);
  Set(train, ".", "TrainForceScript", "defaultHighspeed", speed);
  Place(c, "world/train_barrier", "Barrier", {xc, y, 7}, {0, 90, 0});
  Place(c, "world/breakable_ramp", "Ramp", {xc - 1.5f, y, -7}, {0, 0, 0});
  if (launchAt <= 0) return Status::Ok();
  // Reaches from the car's lane up the line past the waiting train.
  json& changer = Place(c, "world/tag_changer", "Launch", {xc - launchAt * 0.5f + 2, y + 3, distance * 0.5f + 5});
  changer["tag"] = "changetocablecarforward";
  Set(changer, ".", "BoxCollider", "size", Vec(launchAt + 4, 8, distance + 26));
  return Status::Ok();
}

// A wagon train gains this share of its full speed a second once set off, which happens this
// long after the car reaches the volume that sets it off (the volume's jump away and back).
constexpr float kTrainGain = 0.25f;
constexpr float kLaunchDelay = 0.1f;

// Seconds a wagon train takes to roll `d` metres from standing, up to `speed` m/s.
float RollTime(float d, float speed) {
  float rampTime = 1 / kTrainGain;
  float ramp = speed * rampTime * 0.5f;
  if (d <= ramp) return std::sqrt(2 * d / (kTrainGain * speed));
  return rampTime + (d - ramp) / speed;
}

// Open wagons on a line in a trench, decks level with the road: the car starts them as it
// reaches them and drives through every one while they roll on into the hill ahead, where a
// detector fails the run for any wagon that comes in still empty.
Status Wagons(const json& piece, const std::string& where, PieceSite& site) {
  Reader in(piece, where, "the wagons");
  int count = in.Whole("count", 3, 1, 8);
  float speed = in.Number("speed", 5, 0.5f, 20);
  float ahead = in.Number("gap", 8, 2, 100);
  float drive = in.Number("speedHint", 11, 3, 40);
  if (Status s = in.Finish(); !s) return s;
  constexpr float kPitch = 10.3f, kDeck = 1.81f, kLead = 0.4f;
  Course& c = site.Built();
  float x0 = site.PenX(), y = site.PenY();
  float train = static_cast<float>(count) * kPitch;
  float trench = kLead + train + ahead;
  // Set off so that the car, at the speed hint, is in the middle of the front wagon as its
  // nose goes into the hill: sooner it drives off the front into the trench, later the front
  // wagon reaches the check still empty. The longer the train, the further into it the car
  // has come when it starts.
  float middle = kLead + kPitch * (static_cast<float>(count) - 0.5f) + ahead;
  float launch = middle - drive * RollTime(ahead, speed) - drive * kLaunchDelay;
  if (launch > train - 2) {
    return Status::Fail(where + ": \"gap\" is too long for the car to catch the front wagon at \"speedHint\"");
  }
  site.Line(x0 - 25, drive, Manoeuvre::Drive);
  site.Drop(trench, kDeck, 0, false);
  site.Road(14);
  site.Line(x0 + trench + 4, site.Cruise(), Manoeuvre::Drive);
  float floor = y - kDeck;
  LayRails(Place(c, "world/rails", "Siding", {x0 + trench * 0.5f + 20, floor, 0}), trench + 40);
  json wagons = json::array();
  for (int i = 0; i < count; ++i) {
    json wagon = {{"prefab", "world/wagon"}, {"name", "Wagon" + std::to_string(i)},
                  {"position", Vec(0, 0, kPitch * (static_cast<float>(i) + 0.5f))}};
    // Decks that meet end to end: across a gap between them the car's underside caught the
    // next deck's edge, and touching the train is being hit by it.
    Set(wagon, ".", "BoxCollider", "size", Vec(3.2f, 0.3f, kPitch));
    wagons.push_back(std::move(wagon));
  }
  c.placed.push_back({{"name", "WagonTrain" + std::to_string(c.placed.size())},
                      {"tag", "train"},
                      {"position", Vec(x0 + kLead, floor + 0.51f, 0)},
                      {"rotation", Vec(0, 90, 0)},
                      {"components", json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                                  {{"type", "TrainForceScript"}, {"acceleratingTrain", true},
                                                   {"defaultHighspeed", speed}, {"defaultAcceleration", kTrainGain}}})},
                      {"children", wagons}});
  json& changer = Place(c, "world/tag_changer", "Start", {x0 + (train + launch) * 0.5f, y + 1, 0});
  changer["tag"] = "changetocablecarforward";
  Set(changer, ".", "BoxCollider", "size", Vec(train - launch, 5, 8));
  json& detector = Place(c, "world/level_fail_detector", "WagonCheck", {x0 + trench + 3, y - 0.8f, 0});
  Set(detector, ".", "BoxCollider", "size", Vec(1, 1, 4));
  Place(c, "world/end_of_line", "Buffers", {x0 + trench + 12, y - 0.8f, 0});
  return Status::Ok();
}

// A gap spanned by two bascule leaves that start rising as the car comes: it drives up the
// near one and over onto the far one.
Status Bridge(const json& piece, const std::string& where, PieceSite& site) {
  Reader in(piece, where, "the bridge");
  float gap = in.Number("gap", 16, 6, 60);
  float rise = in.Number("riseSpeed", 0.05f, 0.005f, 1);
  float drive = in.Number("speedHint", 14, 4, 40);
  float depth = in.Number("depth", 14, 3, 100);
  if (Status s = in.Finish(); !s) return s;
  Course& c = site.Built();
  float x0 = site.PenX(), y = site.PenY(), leaf = gap * 0.5f - 0.1f;
  site.Line(x0 - 40, drive, Manoeuvre::Drive);
  site.Drop(gap, depth, 0, true);
  site.Line(x0 + gap + 4, site.Cruise(), Manoeuvre::Drive);
  for (bool far : {false, true}) {
    // The far leaf and its towers are the near ones mirrored across its hinge.
    json& tower = Place(c, "world/bascule_tower", "Towers", {far ? x0 + gap : x0, y, 0});
    if (far) tower["scale"] = Vec(-1, 1, 1);
    json& e = Place(c, "world/bascule_leaf", far ? "LeafFar" : "LeafNear", {far ? x0 + gap : x0, y, 0});
    if (far) e["scale"] = Vec(-1, 1, 1);
    Set(e, ".", "BasculeBridgeHandler", "riseSpeed", rise);
    Set(e, ".", "MeshRenderer", "mesh", {{"name", "bascule_leaf"}, {"length", leaf}, {"width", 6}});
    Set(e, ".", "BoxCollider", "center", Vec(leaf * 0.5f, -0.35f, 0));
    Set(e, ".", "BoxCollider", "size", Vec(leaf, 0.7f, 6));
    // Both leaves hear the car on the approach; the far one's x runs back towards it.
    Set(e, ".", "CapsuleCollider", "center", Vec(far ? gap + 8 : -8, 1.5f, 0));
  }
  return Status::Ok();
}

// A cable car across a canyon: the car drives in and stops, which sends it over; it runs into
// its stop at the far station and the car drives out.
Status CableCarRide(const json& piece, const std::string& where, PieceSite& site) {
  Reader in(piece, where, "the cable car");
  float gap = in.Number("gap", 30, 12, 200);
  float push = in.Number("speedAdjust", 1, 0.2f, 5);
  float depth = in.Number("depth", 16, 3, 100);
  if (Status s = in.Finish(); !s) return s;
  // The cabin's length, and the gap it stops short of the far station's edge, on its buffer.
  constexpr float kCabin = 7, kShort = 0.2f;
  Course& c = site.Built();
  float x0 = site.PenX(), y = site.PenY();
  // In at a crawl, stand still while it travels, out once it has nearly arrived.
  site.Line(x0 - 20, 5, Manoeuvre::Drive);
  site.Line(x0 + kCabin * 0.5f - 0.5f, 0, Manoeuvre::Drive);
  site.Line(x0 + gap - 7.5f, 6, Manoeuvre::Drive);
  site.Line(x0 + gap + 6, site.Cruise(), Manoeuvre::Drive);
  site.Drop(gap, depth, 0, true);
  json& cabin = Place(c, "world/cable_car", "CableCar", {x0 + kCabin * 0.5f + 0.15f, y - 0.25f, 0});
  Set(cabin, ".", "CableCarController", "speedAdjust", push);
  for (float px : {x0 - 1.5f, x0 + gap + 1.5f}) Place(c, "world/cable_pylon", "Pylon", {px, y - 0.25f, 4});
  json& cable = Place(c, "world/cable", "Cable", {x0 - 1.5f, y + 5.05f, 0});
  Set(cable, ".", "MeshRenderer", "mesh", {{"name", "cable"}, {"length", gap + 3}, {"sag", 0.4f}});
  json& start = Place(c, "world/tag_changer", "Board", {x0 + kCabin * 0.5f + 1.8f, y + 1.5f, 0});
  start["tag"] = "changetocablecarforward";
  Set(start, ".", "BoxCollider", "size", Vec(1, 3, 4));
  json& stop = Place(c, "world/marker", "Arrive", {x0 + gap - kShort + 0.4f, y + 1, 0});
  stop["tag"] = "cablecarstop";
  Set(stop, ".", "BoxCollider", "size", Vec(1, 3, 4));
  Place(c, "world/cable_buffer", "Buffer", {x0 + gap, y, 0});
  return Status::Ok();
}

// A container lying in a pit, flush with the road: once the car is on it, it lifts the car
// `height` metres to the road above.
Status ContainerLift(const json& piece, const std::string& where, PieceSite& site) {
  Reader in(piece, where, "the container lift");
  float height = in.Number("height", 6, 1, 40);
  float exit = in.Number("exitSpeed", 12, 3, 40);
  if (Status s = in.Finish(); !s) return s;
  constexpr float kLength = 9, kHeight = 2.6f, kPit = kLength + 0.4f;
  Course& c = site.Built();
  float x0 = site.PenX(), y = site.PenY(), mid = x0 + kPit * 0.5f;
  site.Line(x0 - 20, 6, Manoeuvre::Lift);
  site.Drop(kPit, kHeight + 0.1f, height, false);
  site.Line(x0 + kPit, exit, Manoeuvre::Drive);
  Mechanism m;
  m.motion = Motion::Lift;
  m.pivot = {mid, y, 0};
  m.travel = height;
  m.byProp = true;
  c.mechanisms.push_back(m);
  Place(c, "world/lifting_container", "Lift", {mid, y - kHeight, 0}, {-90, 0, 0});
  json& start = Place(c, "world/tag_changer", "Load", {mid + 2.5f, y + 0.5f, 0});
  start["tag"] = "containerchangetoup";
  Set(start, ".", "BoxCollider", "size", Vec(1, 3, 4));
  json& stop = Place(c, "world/marker", "Top", {mid, y + height + 0.5f, 0});
  stop["tag"] = "containerstop";
  Set(stop, ".", "BoxCollider", "size", Vec(kLength - 1, 1, 3));
  return Status::Ok();
}

using PieceFn = Status (*)(const json&, const std::string&, PieceSite&);

const std::vector<std::pair<const char*, PieceFn>>& Pieces() {
  static const std::vector<std::pair<const char*, PieceFn>> pieces = {
      {"prop", PropPiece},         {"crossing", Crossing},         {"wagons", Wagons},
      {"bridge", Bridge},          {"cablecar", CableCarRide},     {"containerlift", ContainerLift},
  };
  return pieces;
}

}  // namespace

bool IsPropPiece(const std::string& type) {
  return std::any_of(Pieces().begin(), Pieces().end(), [&](const auto& p) { return type == p.first; });
}

Status BuildPropPiece(const json& piece, const std::string& type, const std::string& where, PieceSite& site) {
  for (const auto& [name, build] : Pieces()) {
    if (type == name) return build(piece, where, site);
  }
  return Status::Fail(where + ": unknown piece type");
}

std::vector<std::string> PropNames() {
  std::vector<std::string> names;
  for (const PropType& k : Types()) names.push_back(k.name);
  return names;
}

}  // namespace zx::course
