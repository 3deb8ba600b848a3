/*
 * Plays one level from a fresh world to a JSON report, stepping fixed frames in a plain loop.
 * Folders, prefs, clock and input are shared by the whole process, so they are set up before the
 * world that uses them is built.
 */
#include "world/level_drive.h"

#include <memory>

#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace zx {

nlohmann::json DriveLevel(const LevelDriveOptions& options) {
  std::filesystem::create_directories(options.scratch / "data");
  std::filesystem::create_directories(options.scratch / "config");
  paths::SetFolders({options.scratch / "data", options.scratch / "config", options.scratch / "state"});
  Prefs::Open(options.scratch / "config" / "prefs.json");
  Time::Reset();
  Input::Reset();
  nlohmann::json report;
  {
    auto world = std::make_unique<World>();
    // A failed load returns the report still null, which a caller can tell from the object a
    // played run gives.
    if (Status s = world->Scenes().LoadBuildList(paths::ContentRoot() / "config" / "build_list.json"); !s) {
      log::Error(s.error());
      return report;
    }
    if (Status s = world->Scenes().LoadNow(0); !s) {
      log::Error(s.error());
      return report;
    }
    LevelSession session;
    session.level = options.level;
    session.autopilot = true;
    session.careless = options.careless;
    session.Begin(*world);
    // The default 200 seconds make 12000 frames.
    const int64_t frames = static_cast<int64_t>(options.maxSeconds * 60);
    int64_t frame = 0, decidedAt = -1;
    for (; frame < frames; ++frame) {
      Input::BeginFrame();
      session.BeforeFrame(*world);
      world->Frame(1.0f / 60.0f);
      if (options.afterFrame) options.afterFrame(*world);
      if (session.Decided() && decidedAt < 0) decidedAt = frame;
      // Runs on for one more simulated second: decided at frame 900, the loop ends at 960.
      if (options.stopWhenDecided && decidedAt >= 0 && frame - decidedAt >= 60) break;
    }
    report = session.Report(*world, frame);
  }
  Prefs::Close();
  return report;
}

}  // namespace zx
