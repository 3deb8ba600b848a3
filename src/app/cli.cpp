#include "app/cli.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "world/level_session.h"

namespace zx::app {

namespace {

bool ParseInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  int64_t a = 0, b = 0;
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

std::string HelpText() {
  return "Usage: zentrax [options]\n"
         "A side-on stunt-driving game. With no options it opens the game window.\n"
         "\n"
         "  --headless          run without a display: offscreen rendering, no sound\n"
         "  --deterministic     step exactly 1/60 s of game time per frame (repeatable runs)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --screenshot FILE   write the last frame to FILE (PNG)\n"
         "  --report FILE       write the run's result to FILE (one JSON object)\n"
         "  --scene NAME|INDEX  start in this scene instead of the loading scene\n"
         "  --level THEME:N     go straight to a level, for example arizona:2\n"
         "  --autopilot         the built-in driver plays every level; the run ends when it is decided\n"
         "  --data-dir DIR      save folder (default $XDG_DATA_HOME/zentrax)\n"
         "  --config-dir DIR    settings folder (default $XDG_CONFIG_HOME/zentrax)\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --fullscreen        desktop fullscreen\n"
         "  --windowed          a window (the default)\n"
         "  --dump-save FILE    print a save file's keys and values as JSON and exit\n"
         "  --version           print the version and exit\n"
         "  --help              print this text and exit\n"
         "\n"
         "Logs go to $XDG_STATE_HOME/zentrax/zentrax.log.\n";
}

Result<CliOptions> ParseCommandLine(const std::vector<std::string>& args) {
  using R = Result<CliOptions>;
  CliOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.showHelp = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else if (a == "--headless") {
      o.run.window.headless = true;
    } else if (a == "--deterministic") {
      o.run.deterministic = true;
    } else if (a == "--fullscreen") {
      o.run.window.fullscreen = true;
    } else if (a == "--windowed") {
      o.run.window.fullscreen = false;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1) return R::Fail("--frames needs a whole number of at least 1");
      o.run.maxFrames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return R::Fail("--seconds needs a number");
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      if (*end != '\0' || !(s > 0)) return R::Fail("--seconds needs a positive number");
      o.run.maxSeconds = s;
    } else if (a == "--dump-save") {
      if (!value(v) || v.empty()) return R::Fail("--dump-save needs a file name");
      o.dumpSave = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return R::Fail("--screenshot needs a file name");
      o.run.screenshot = v;
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return R::Fail("--report needs a file name");
      o.report = v;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return R::Fail("--scene needs a scene name or build index");
      o.run.scene = v;
    } else if (a == "--level") {
      if (!value(v)) return R::Fail("--level needs THEME:N, for example arizona:2");
      if (auto c = ParseLevelChoice(v); !c) return R::Fail("--level: " + c.error());
      o.level = v;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return R::Fail("--data-dir needs a folder");
      o.run.dataDir = v;
    } else if (a == "--config-dir") {
      if (!value(v) || v.empty()) return R::Fail("--config-dir needs a folder");
      o.run.configDir = v;
    } else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.run.window.width, o.run.window.height)) {
        return R::Fail("--size needs WIDTHxHEIGHT, for example 1280x720");
      }
    } else {
      return R::Fail("unknown option " + a + " (see --help)");
    }
  }
  return o;
}

std::string RunReport(const std::string& scene, int64_t frames, double gameTime) {
  nlohmann::json j = {{"scene", scene}, {"frames", frames}, {"time", gameTime}};
  return j.dump(2) + "\n";
}

std::string RunReport(const std::string& scene, int64_t frames, double gameTime, const nlohmann::json& level) {
  nlohmann::json j = {{"scene", scene}, {"frames", frames}, {"time", gameTime}};
  for (auto it = level.begin(); it != level.end(); ++it) j[it.key()] = it.value();
  return j.dump(2) + "\n";
}

}  // namespace zx::app
