#include <iostream>
#include <memory>

#include "app/cli.h"
#include "app/demo.h"
#include "app/dump_save.h"
#include "audio/register.h"
#include "core/register.h"
#include "levels/register.h"
#include "playerdata/register.h"
#include "content/register.h"
#include "content/sounds/sounds.h"
#include "platform/audio/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#include "screens/register.h"
#include "vehicle/effects/register.h"
#include "vehicle/register.h"
#include "cameras/register.h"
#include "world/level_session.h"
#include "world/register.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = zx::app::ParseCommandLine(args);
  if (!parsed) {
    std::cerr << "zentrax: " << parsed.error() << '\n';
    return zx::kExitBadInput;
  }
  zx::app::CliOptions cli = parsed.take();
  if (cli.showHelp) {
    std::cout << zx::app::HelpText();
    return zx::kExitOk;
  }
  if (cli.showVersion) {
    std::cout << "zentrax " << ZX_VERSION << '\n';
    return zx::kExitOk;
  }
  if (!cli.dumpSave.empty()) return zx::app::DumpSaveFile(cli.dumpSave);
  zx::RegisterSceneTypes();
  zx::RegisterRenderTypes();
  zx::RegisterPhysicsTypes();
  zx::RegisterContentTypes();
  zx::app::RegisterAppTypes();
  zx::RegisterCoreTypes();
  zx::RegisterPlayerDataTypes();
  zx::RegisterLevelTypes();
  zx::RegisterSoundPlayerTypes();
  zx::RegisterVehicleTypes();
  zx::RegisterCarEffectTypes();
  zx::RegisterScreenTypes();
  zx::RegisterUiTypes();
  zx::RegisterAudioTypes();
  zx::RegisterSynthesizedClips();
  zx::RegisterWorldTypes();
  zx::RegisterCameraTypes();
  cli.run.onStart = [next = cli.run.onStart](zx::World& world, zx::Renderer& renderer) {
    zx::InstallUi(world, renderer);
    if (next) next(world, renderer);
  };
  auto session = std::make_shared<zx::LevelSession>();
  session->autopilot = cli.autopilot;
  if (!cli.level.empty()) session->level = zx::ParseLevelChoice(cli.level).value();
  cli.run.onStart = [next = cli.run.onStart, session](zx::World& world, zx::Renderer& renderer) {
    if (next) next(world, renderer);
    session->Begin(world);
  };
  cli.run.beforeFrame = [next = cli.run.beforeFrame, session](zx::World& world, int64_t frame) {
    if (next) next(world, frame);
    session->BeforeFrame(world);
  };
  if (!cli.report.empty()) {
    std::string reportFile = cli.report;
    cli.run.onFinish = [reportFile, session](zx::World& world, int code) {
      std::string text = zx::app::RunReport(world.Scenes().ActiveName(), zx::Time::FrameCount(), zx::Time::Now(),
                                            session->Report(world, zx::Time::FrameCount()));
      if (zx::Status s = zx::files::WriteAtomic(reportFile, text); !s) {
        zx::log::Error(s.error());
        return zx::kExitFailure;
      }
      zx::log::Info("report written to " + reportFile);
      return code;
    };
  }
  return zx::RunGame(cli.run);
}
