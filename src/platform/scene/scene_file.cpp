/*
 * Builds game objects from JSON scenes and prefabs. LoadSceneFile and InstantiatePrefab both go
 * through BuildObjects, which runs a Builder over the entries between BeginStaging and
 * FinishStaging. Build makes one object, recurses into children and nested prefabs, and queues
 * references; ResolveRefs fills them in after the last entry, so an object may point at one
 * further down the file. On an error the objects made so far are destroyed and the caller gets a
 * message with the location. Prefabs read from disk are cached by name in a static map, so later
 * builds don't parse them again.
 */
#include "platform/scene/scene_file.h"

#include <array>

#include "platform/scene/game_object.h"
#include "platform/scene/type_info.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/paths.h"

namespace zx {

namespace {

// The position is the layer number, so "Car" is 8. Files may also give a number up to 31, beyond
// the names listed here.
constexpr std::array<std::string_view, 12> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Car", "Ground", "Props", "Triggers"};

// Created on first use, so it doesn't depend on the initialisation order of other statics. Adding
// to a std::map leaves its other entries in place, which the pointers handed out by
// PrefabLibrary::Get rely on.
std::map<std::string, Json>& PrefabCache() {
  static std::map<std::string, Json> cache;
  return cache;
}

// Kept apart from the cache so that Forget doesn't drop content set through Put.
std::map<std::string, Json>& PrefabOverrides() {
  static std::map<std::string, Json> put;
  return put;
}

// The working state of one BuildObjects call: refs and made collect across all entries, while file
// and prefabDepth follow the current nesting.
struct Builder {
  World& world;
  // Source named in errors; it changes to "prefab" and the name while inside a prefab.
  std::string file;
  std::vector<PendingRef> refs;
  // Every object created, children and prefab parts included, so that a failed build can be
  // undone.
  std::vector<GameObject*> made;
  int prefabDepth = 0;

  static std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    // Climbs to the top and puts each name in front: an object Wheel under Car gives "/Car/Wheel".
    for (const Transform* t = o.transform().Parent(); t; t = t->Parent()) path = t->gameObject().name + "/" + path;
    return "/" + path;
  }

  // o is null when there is no object to name yet.
  std::string Where(const GameObject* o, std::string_view key) const {
    return file + ": " + (o ? PathOf(*o) : std::string("(file)")) + ": " + std::string(key);
  }

  // Fields the JSON leaves out keep their values. skipType is true for an entry in "components",
  // where "type" names the class; in overrides the class is already the key, so "type" would be an
  // ordinary field there.
  Status ReadComponentFields(Component& c, GameObject& o, const Json& fields, bool skipType) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (skipType && it.key() == "type") continue;
      const FieldInfo* f = c.Type().FindField(it.key());
      if (!f) return Status::Fail(Where(&o, std::string(c.Type().Name()) + "." + it.key()) + ": unknown field");
      FieldContext ctx{&refs, &o, Where(&o, std::string(c.Type().Name()) + "." + it.key())};
      if (Status s = f->read(c, it.value(), ctx); !s) return s;
    }
    return Status::Ok();
  }

  Status AddComponents(GameObject& o, const Json& list) {
    if (!list.is_array()) return Status::Fail(Where(&o, "components") + ": expected a list");
    for (const Json& entry : list) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        return Status::Fail(Where(&o, "components") + ": each component needs a \"type\"");
      }
      std::string typeName = entry["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type || !type->Creatable()) return Status::Fail(Where(&o, "components") + ": unknown type " + typeName);
      // The object owns the component before its fields are read, so a bad field leaves nothing to
      // free here.
      Component* c = o.AddComponent(type->Create());
      if (Status s = ReadComponentFields(*c, o, entry, true); !s) return s;
    }
    return Status::Ok();
  }

  // A missing key leaves the current value, so a prefab instance keeps the prefab's own placement
  // unless the entry gives another.
  Status ReadTransform(GameObject& o, const Json& e) {
    // No list for references is passed, since positions, rotations and scales never hold any.
    FieldContext ctx{nullptr, &o, ""};
    if (e.contains("position")) {
      ctx.where = Where(&o, "position");
      if (Status s = FieldCodec<Vector3>::Read(o.transform().localPosition, e["position"], ctx); !s) return s;
    }
    if (e.contains("rotation")) {
      ctx.where = Where(&o, "rotation");
      if (Status s = FieldCodec<Quaternion>::Read(o.transform().localRotation, e["rotation"], ctx); !s) return s;
    }
    if (e.contains("scale")) {
      ctx.where = Where(&o, "scale");
      if (Status s = FieldCodec<Vector3>::Read(o.transform().localScale, e["scale"], ctx); !s) return s;
    }
    return Status::Ok();
  }

  // Serves whole entries and, with a single key, ApplyOverrides, so each key is optional.
  Status ReadHeader(GameObject& o, const Json& e) {
    if (e.contains("tag")) {
      if (!e["tag"].is_string()) return Status::Fail(Where(&o, "tag") + ": expected a string");
      o.tag = e["tag"].get<std::string>();
    }
    if (e.contains("layer")) {
      const Json& l = e["layer"];
      // An unknown name or a value of the wrong kind becomes -1, so the range check below catches
      // these along with numbers out of range.
      int layer = l.is_number_integer() ? l.get<int>() : (l.is_string() ? LayerFromName(l.get<std::string>()) : -1);
      if (layer < 0 || layer > 31) return Status::Fail(Where(&o, "layer") + ": unknown layer");
      o.layer = layer;
    }
    if (e.contains("active")) {
      if (!e["active"].is_boolean()) return Status::Fail(Where(&o, "active") + ": expected true or false");
      o.SetActive(e["active"].get<bool>());
    }
    return ReadTransform(o, e);
  }

  // The keys are paths below the root of the instance. Each value mixes header keys such as
  // "position" with component type names, whose values list the fields to change. Must run after
  // the prefab is built, when its parts exist.
  Status ApplyOverrides(GameObject& root, const Json& overrides) {
    if (!overrides.is_object()) return Status::Fail(Where(&root, "overrides") + ": expected an object");
    for (auto part = overrides.begin(); part != overrides.end(); ++part) {
      Transform* t = root.transform().Find(part.key());
      if (!t) return Status::Fail(Where(&root, "overrides." + part.key()) + ": no such part in the prefab");
      GameObject& target = t->gameObject();
      if (!part.value().is_object()) return Status::Fail(Where(&target, "overrides") + ": expected an object");
      for (auto comp = part.value().begin(); comp != part.value().end(); ++comp) {
        if (comp.key() == "active" || comp.key() == "tag" || comp.key() == "layer" || comp.key() == "position" ||
            comp.key() == "rotation" || comp.key() == "scale") {
          // Wraps the one pair in an object, so an override passes the same checks as a full
          // entry.
          if (Status s = ReadHeader(target, Json{{comp.key(), comp.value()}}); !s) return s;
          continue;
        }
        Component* c = nullptr;
        // The loop runs to the end, so when a part has two components of one type, the last gets
        // the override.
        for (auto& owned : target.Components()) {
          if (owned->Type().Name() == comp.key()) c = owned.get();
        }
        if (!c) return Status::Fail(Where(&target, "overrides." + comp.key()) + ": the part has no such component");
        if (!comp.value().is_object()) return Status::Fail(Where(&target, comp.key()) + ": expected an object");
        if (Status s = ReadComponentFields(*c, target, comp.value(), false); !s) return s;
      }
    }
    return Status::Ok();
  }

  static constexpr std::array<std::string_view, 12> kKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                                             "scale", "components", "children", "prefab", "overrides",
                                                             "comment"};

  // Turns a misspelt key into an error instead of a setting that silently does nothing. It runs
  // before the object exists, so o is the parent, or null at the top. "comment" is accepted and
  // not used.
  Status CheckKeys(const GameObject* o, const Json& e) {
    for (auto it = e.begin(); it != e.end(); ++it) {
      bool known = false;
      for (auto k : kKeys) known = known || it.key() == k;
      if (!known) return Status::Fail(Where(o, it.key()) + ": unknown key");
    }
    return Status::Ok();
  }

  Result<GameObject*> BuildPrefabInstance(const Json& e, Transform* parent) {
    std::string name = e["prefab"].is_string() ? e["prefab"].get<std::string>() : "";
    if (name.empty()) return Result<GameObject*>::Fail(file + ": \"prefab\" must name a prefab");
    // prefabDepth is the number of prefabs already open, so seventeen may nest and the next fails.
    // This also ends the recursion of a prefab that contains itself.
    if (prefabDepth > 16) return Result<GameObject*>::Fail(file + ": prefab " + name + " nests too deep");
    auto prefab = PrefabLibrary::Get(name);
    if (!prefab) return Result<GameObject*>::Fail(file + ": " + prefab.error());
    // Points into the prefab maps. Nested lookups only add entries, so it stays valid during the
    // recursion.
    const Json& root = *prefab.value();
    if (!root.contains("root") || !root["root"].is_object()) {
      return Result<GameObject*>::Fail("prefab " + name + ": expected {\"root\": {...}}");
    }
    // Errors inside the prefab should name the prefab, and later ones the outer file again. Build
    // reports failure by its return value, so the lines after it restore both members in either
    // case.
    std::string outerFile = file;
    file = "prefab " + name;
    ++prefabDepth;
    auto built = Build(root["root"], parent);
    --prefabDepth;
    file = outerFile;
    return built;
  }

  // The order matters. The prefab or bare object comes first, then the name, so that later errors
  // show it. Header and overrides follow the prefab's own values and so win over them; extra
  // components and children are added last.
  Result<GameObject*> Build(const Json& e, Transform* parent) {
    if (!e.is_object()) return Result<GameObject*>::Fail(file + ": each object entry must be a JSON object");
    if (Status s = CheckKeys(parent ? &parent->gameObject() : nullptr, e); !s) return Result<GameObject*>::Fail(s.error());
    GameObject* o = nullptr;
    if (e.contains("prefab")) {
      auto inst = BuildPrefabInstance(e, parent);
      if (!inst) return inst;
      o = inst.value();
    } else {
      o = world.CreateObject("GameObject", parent);
      // A prefab instance is not recorded in this branch's sibling, because the nested Build has
      // already done so.
      made.push_back(o);
    }
    if (e.contains("name")) {
      if (!e["name"].is_string()) return Result<GameObject*>::Fail(Where(o, "name") + ": expected a string");
      o->name = e["name"].get<std::string>();
    }
    if (Status s = ReadHeader(*o, e); !s) return Result<GameObject*>::Fail(s.error());
    if (e.contains("overrides")) {
      if (Status s = ApplyOverrides(*o, e["overrides"]); !s) return Result<GameObject*>::Fail(s.error());
    }
    if (e.contains("components")) {
      if (Status s = AddComponents(*o, e["components"]); !s) return Result<GameObject*>::Fail(s.error());
    }
    if (e.contains("children")) {
      if (!e["children"].is_array()) return Result<GameObject*>::Fail(Where(o, "children") + ": expected a list");
      for (const Json& child : e["children"]) {
        auto c = Build(child, &o->transform());
        if (!c) return c;
      }
    }
    return o;
  }

  // For "/Car/Wheel", p is "Car/Wheel" and first is "Car"; "Wheel" is then searched below the root
  // of that name. "/Car" has no second slash and means the root itself. Roots match by their own
  // name, even when built under a parent.
  Status ResolveRefs(const std::vector<GameObject*>& roots) {
    for (PendingRef& r : refs) {
      GameObject* target = nullptr;
      if (!r.path.empty() && r.path[0] == '/') {
        std::string_view p = std::string_view(r.path).substr(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (GameObject* root : roots) {
          if (root->name != first) continue;
          Transform* t = slash == std::string_view::npos ? &root->transform() : root->transform().Find(p.substr(slash + 1));
          if (t) target = &t->gameObject();
          // Only the first root of that name is tried; if it lacks the rest of the path, the world
          // is searched next.
          break;
        }
        // Outside the file: objects that already live in the world (the hub, kept objects).
        if (!target) target = world.Find(p);
      } else {
        Transform* t = r.holder->transform().Find(r.path);
        if (t) target = &t->gameObject();
      }
      if (!target) return Status::Fail(r.where + ": no object at " + r.path);
      // Can still fail: the object exists but may lack the component the field wants.
      if (Status s = r.assign(target); !s) return s;
    }
    return Status::Ok();
  }
};

}  // namespace

Result<Json> ParseJsonFile(const std::filesystem::path& path) {
  auto text = files::ReadAll(path);
  if (!text) return Result<Json>::Fail(text.error());
  // The last argument turns exceptions off, so bad text gives a discarded value, tested next.
  Json j = Json::parse(text.value(), nullptr, false);
  if (j.is_discarded()) return Result<Json>::Fail(path.string() + ": not valid JSON");
  return j;
}

// Content set through Put comes before the cache, and the cache before the disk. The pointer
// refers to the stored entry, so it must not be used after that entry is cleared. A file that
// fails to parse is not cached, and the next call reads it again.
Result<const Json*> PrefabLibrary::Get(const std::string& name) {
  if (auto it = PrefabOverrides().find(name); it != PrefabOverrides().end()) return &it->second;
  if (auto it = PrefabCache().find(name); it != PrefabCache().end()) return &it->second;
  if (name.find("..") != std::string::npos) return Result<const Json*>::Fail("prefab " + name + ": bad name");
  auto parsed = ParseJsonFile(paths::ContentRoot() / "prefabs" / (name + ".json"));
  if (!parsed) return Result<const Json*>::Fail("prefab " + name + ": " + parsed.error());
  auto [it, _] = PrefabCache().emplace(name, parsed.take());
  return &it->second;
}

// Ends the life of pointers that Get returned from the cache, so it must not run while a prefab is
// being built.
void PrefabLibrary::Forget() { PrefabCache().clear(); }

// Replaces earlier content of the same name for later builds; objects already built don't change.
void PrefabLibrary::Put(const std::string& name, Json content) { PrefabOverrides()[name] = std::move(content); }

Result<std::vector<GameObject*>> BuildObjects(World& world, const Json& entries, const BuildOptions& options) {
  using R = Result<std::vector<GameObject*>>;
  Builder b{world, options.file, {}, {}, 0};
  // Tested before staging begins, so this return needs no FinishStaging.
  if (!entries.is_array()) return R::Fail(options.file + ": expected a list of objects");
  std::vector<GameObject*> roots;
  world.BeginStaging();
  Status failed = Status::Ok();
  for (const Json& e : entries) {
    auto o = b.Build(e, options.parent);
    if (!o) {
      failed = Status::Fail(o.error());
      break;
    }
    roots.push_back(o.value());
  }
  // failed converts to true while it holds Ok, so references are resolved only when every entry
  // was built.
  if (failed) failed = b.ResolveRefs(roots);
  if (!failed) {
    // Take the half-built objects away again without waking them.
    std::vector<std::shared_ptr<ObjectLife>> lives;
    // Destroying a parent can take its children along, which would leave plain pointers in made
    // dangling. The life records outlive the objects, and their object pointer is null once the
    // object is gone.
    for (GameObject* o : b.made) lives.push_back(o->Life());
    for (auto& life : lives) {
      if (life->object) world.DestroyImmediate(static_cast<GameObject*>(life->object));
    }
    // Staging must end on this path as well, here with no roots to hand over.
    world.FinishStaging({});
    return R::Fail(failed.error());
  }
  // The roots are handed over only now, with their references filled in.
  world.FinishStaging(roots);
  return roots;
}

// Adds to what the world already holds; nothing is cleared here.
Status LoadSceneFile(World& world, const std::filesystem::path& path) {
  auto parsed = ParseJsonFile(path);
  if (!parsed) return Status::Fail(parsed.error());
  const Json& j = parsed.value();
  if (!j.is_object() || !j.contains("objects")) return Status::Fail(path.string() + ": expected {\"objects\": [...]}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects" && it.key() != "comment") return Status::Fail(path.string() + ": " + it.key() + ": unknown key");
  }
  auto built = BuildObjects(world, j["objects"], {path.string(), nullptr});
  if (!built) return Status::Fail(built.error());
  return Status::Ok();
}

// Wraps the name in a list with one entry, so the prefab takes the same path as one named in a
// scene file. Success gives one root per entry, so front() exists.
Result<GameObject*> InstantiatePrefab(World& world, const std::string& name, Transform* parent) {
  auto built = BuildObjects(world, Json::array({Json{{"prefab", name}}}), {"prefab " + name, parent});
  if (!built) return Result<GameObject*>::Fail(built.error());
  return built.value().front();
}

int LayerFromName(std::string_view name) {
  for (size_t i = 0; i < kLayerNames.size(); ++i) {
    // The empty test keeps an empty name from matching a slot that has no name.
    if (!kLayerNames[i].empty() && kLayerNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace zx
