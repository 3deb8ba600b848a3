/*
 * Runs the program from arguments to exit code. Options that only print something return early;
 * the rest of main checks its inputs, registers types and sounds, and then hangs the level session
 * and the optional UI script on RunGame's hooks. The hooks share both objects through shared_ptr
 * copies. Problems found before the run go to standard error, while those met when writing results
 * go to the log and turn the exit code into a failure.
 */
#include <iostream>
#include <memory>

#include "app/cli.h"
#include "app/drive_tool.h"
#include "app/dump_save.h"
#include "app/game_types.h"
#include "app/ui_script.h"
#include "content/sounds/sounds.h"
#include "levels/level_catalogue.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/services/app_info.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"
#include "world/level_session.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = zx::app::ParseCommandLine(args);
  if (!parsed) {
    std::cerr << "zentrax: " << parsed.error() << '\n';
    return zx::kExitBadInput;
  }
  zx::app::CliOptions cli = parsed.take();
  zx::log::SetVerbose(cli.verbose);
  if (cli.showHelp) {
    std::cout << zx::app::HelpText();
    return zx::kExitOk;
  }
  if (cli.showVersion) {
    std::cout << "zentrax " << ZX_VERSION << '\n';
    return zx::kExitOk;
  }
  if (!cli.dumpSave.empty()) return zx::app::DumpSaveFile(cli.dumpSave);
  if (!cli.printDrive.empty()) return zx::app::PrintDriveFile(cli.printDrive, std::cout);
  // The levels are content: without a readable catalogue there is no game to start; help, version
  // and save dumps do without it.
  if (const auto& catalogue = zx::LevelCatalogue::Shared(); !catalogue) {
    std::cerr << "zentrax: " << catalogue.error() << '\n';
    return zx::kExitFailure;
  }
  // Done before anything is registered or loaded, so a bad output path ends the program at once.
  if (zx::Status s = zx::app::CheckOutputFiles(cli); !s) {
    std::cerr << "zentrax: " << s.error() << '\n';
    return zx::kExitBadInput;
  }
  std::shared_ptr<zx::app::UiScriptRunner> script;
  if (!cli.uiScript.empty()) {
    auto loaded = zx::app::LoadUiScript(cli.uiScript);
    if (!loaded) {
      std::cerr << "zentrax: " << loaded.error() << '\n';
      return zx::kExitBadInput;
    }
    script = std::make_shared<zx::app::UiScriptRunner>(loaded.take());
  }
  cli.run.arguments = args;
  zx::RegisterGameTypes();
  zx::RegisterSynthesizedClips();
  auto session = std::make_shared<zx::LevelSession>();
  session->autopilot = cli.autopilot;
  session->scriptedScreens = script != nullptr;
  session->careless = cli.careless;
  // value() is taken untested because ParseCommandLine has already refused any text that does not
  // parse.
  if (!cli.level.empty()) session->level = zx::ParseLevelChoice(cli.level).value();
  if (!cli.ghost.empty()) {
    auto raced = zx::app::RaceGhostFile(cli.ghost, cli.level);
    if (!raced) {
      std::cerr << "zentrax: " << raced.error() << '\n';
      return zx::kExitBadInput;
    }
    // The drive's level is used even without --level; if both were given, RaceGhostFile has made
    // sure that they agree.
    session->level = raced.value();
  }
  cli.run.onStart = [session](zx::World& world, zx::Renderer& renderer) {
    zx::InstallUi(world, renderer);
    session->Begin(world);
  };
  cli.run.beforeFrame = [session, script](zx::World& world, int64_t) {
    // The session goes first, so the script acts on a world the session has already handled this
    // frame.
    session->BeforeFrame(world);
    if (!script) return;
    script->BeforeFrame(world);
    if (script->Over()) zx::RequestQuit();
  };
  if (script) {
    cli.run.afterFrame = [script](zx::World&, int64_t) {
      // The script decides when to take a picture and this callback does it, handing back the
      // status so that the script learns of a failed write.
      script->AfterFrame([](const std::filesystem::path& file) {
        zx::Status s = zx::WritePng(file, zx::ReadFramebuffer(zx::AppInfo::ScreenWidth(), zx::AppInfo::ScreenHeight()));
        if (s) zx::log::Info("screenshot written to " + file.string());
        return s;
      });
      if (script->Over()) zx::RequestQuit();
    };
  }
  // A script needs this hook even with no file to write, because its own result can change the
  // exit code.
  if (!cli.report.empty() || !cli.recordDrive.empty() || script) {
    cli.run.onFinish = [reportFile = cli.report, driveFile = cli.recordDrive, session, script](zx::World& world,
                                                                                               int code) {
      // The script's verdict comes first so that a failed write below overrides it. A failed drive
      // does not stop the report from being written.
      if (script) code = script->ExitCode(code);
      if (!driveFile.empty()) {
        if (zx::Status s = zx::app::WriteRecordedDrive(driveFile); !s) {
          zx::log::Error(s.error());
          code = zx::kExitFailure;
        } else {
          zx::log::Info("drive written to " + driveFile);
        }
      }
      if (reportFile.empty()) return code;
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
