#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/fields.h"
#include "platform/storage/result.h"

namespace zx {

class World;
class GameObject;
class Transform;

// Scene and prefab files are JSON. An object entry:
//   {"name": "Car", "tag": "car", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//    "components": [{"type": "Rigidbody", "mass": 1200}],
//    "children": [ ...entries... ]}
// A prefab instance names its prefab and may change parts of it:
//   {"prefab": "cars/charger", "name": "Player", "position": [...],
//    "overrides": {"WheelFL": {"Wheel": {"radius": 0.4}}}, "components": [...], "children": [...]}
// A scene file: {"objects": [ ...entries... ]}.
// References to objects are {"ref": "/Root/Child"} (from a root of the file) or relative paths
// ("Child", "..", ".") from the object holding the field; they resolve after the whole file
// exists.

// Prefab file contents by name (data/prefabs/<name>.json), read once and kept.
class PrefabLibrary {
 public:
  static Result<const Json*> Get(const std::string& name);
  static void Forget();
  // Prefabs added from code (tests, generated content) take precedence over files.
  static void Put(const std::string& name, Json content);
};

Result<Json> ParseJsonFile(const std::filesystem::path& path);

struct BuildOptions {
  std::string file;           // for error messages
  Transform* parent = nullptr;
};

// Builds the entries into `world`; every object gets its Awake once all of them exist.
// On an error nothing of the file is left in the world.
Result<std::vector<GameObject*>> BuildObjects(World& world, const Json& entries, const BuildOptions& options);

// Loads a whole scene file into the world (the caller clears the old scene first).
Status LoadSceneFile(World& world, const std::filesystem::path& path);

// Makes a live copy of a prefab.
Result<GameObject*> InstantiatePrefab(World& world, const std::string& name, Transform* parent = nullptr);

// Named layers; names in files map to these numbers.
int LayerFromName(std::string_view name);
inline constexpr int kIgnoreRaycastLayer = 2;

}  // namespace zx
