// Feeds arbitrary bytes to the scene loader as a scene file: it must build the scene or refuse
// it with a message, never crash, and leave nothing half-built behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"

namespace {

// A component with one field of every kind the codecs read.
class FuzzProbe : public zx::Behaviour {
  ZX_COMPONENT(FuzzProbe, zx::Behaviour)
 public:
  float f = 0;
  int i = 0;
  bool b = false;
  std::string s;
  zx::Vector3 v;
  zx::Quaternion q;
  zx::Color c;
  std::vector<float> list;
  zx::Ref<zx::GameObject> target;
  zx::Ref<FuzzProbe> other;
  static void Describe(zx::TypeBuilder<FuzzProbe>& t) {
    t.Field("f", &FuzzProbe::f).Field("i", &FuzzProbe::i).Field("b", &FuzzProbe::b).Field("s", &FuzzProbe::s)
        .Field("v", &FuzzProbe::v).Field("q", &FuzzProbe::q).Field("c", &FuzzProbe::c).Field("list", &FuzzProbe::list)
        .Field("target", &FuzzProbe::target).Field("other", &FuzzProbe::other);
  }
};

// The static's initialiser runs on the first call and later calls just return the path, so the
// types are registered once per process however many inputs follow. The process id in the folder
// name keeps fuzzers running side by side off each other's files.
std::filesystem::path Root() {
  static const std::filesystem::path root = [] {
    zx::log::SetQuiet(true);
    zx::RegisterSceneTypes();
    zx::TypeRegistry::Register<FuzzProbe>();
    auto r = std::filesystem::temp_directory_path() / ("zx-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(r / "scenes");
    std::filesystem::create_directories(r / "prefabs");
    // Gives inputs a real prefab to name, with a probe on its root and one child. The temporary
    // stream closes at the end of this statement, so the file is complete before the content root
    // is set.
    std::ofstream(r / "prefabs" / "p.json") << R"({"root": {"name": "P", "components": [{"type": "FuzzProbe"}],
      "children": [{"name": "C"}]}})";
    zx::paths::SetContentRoot(r);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::path root = Root();
  {
    // The stream lives in its own block so that it is closed, and the bytes flushed, before
    // LoadNow reads the scene.
    std::ofstream out(root / "scenes" / "F.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zx::World world;
  zx::Status loaded = world.Scenes().LoadNow("F");
  if (!loaded && world.ObjectCount() != 0) std::abort();
  // The frames run after a refused load too, where the world has just been found empty.
  for (int frame = 0; frame < 2; ++frame) world.Frame(1.0f / 60);
  return 0;
}
