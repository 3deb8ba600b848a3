/*
 * Turns the command line into a CliOptions, checks the output files it names, and builds the help
 * text and the JSON report. ParseCommandLine walks the arguments once and stops at the first bad
 * one, so its caller gets either a full set of options or one reason. Numbers and sizes go through
 * small parsers that accept a string whole or not at all. File names are stored as given;
 * CheckOutputFiles looks at the file system as a separate step. Both RunReport overloads only
 * return text, and writing it is left to the caller.
 */
#include "app/cli.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "world/level_session.h"

namespace zx::app {

namespace {

// Window sides a GL context is sure to take.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

// Only a double dash marks an option, so "-5" still counts as a value and is judged by the option
// that takes it.
bool IsOption(const std::string& arg) { return arg.rfind("--", 0) == 0; }

// Succeeds only if the digits reach the end of the string: "12a" stops at the "a" and is refused,
// as are an empty string, a leading space or "+", and a number too large for 64 bits. A minus sign
// is accepted, so callers check the range. `out` may have been changed even when this returns
// false.
bool ParseInt(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first "x": "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for
// the height and is refused. w and h are written only once both sides have passed, so a refusal
// leaves them as they were.
bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  int64_t a = 0, b = 0;
  if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
  // The range is tested on the 64-bit values, before the casts below could cut off a large one.
  if (a < kMinSide || b < kMinSide || a > kMaxSide || b > kMaxSide) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

// An empty path means the option was not given and passes. A file that does not exist yet passes
// too, as long as its folder is usable. The error_code overloads keep a failed lookup from
// throwing.
Status CheckOutputFile(const std::string& option, const std::filesystem::path& file) {
  if (file.empty()) return Status::Ok();
  std::string named = option + " " + file.string() + ": ";
  std::error_code ec;
  auto target = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(target)) return Status::Fail(named + "that is a folder, not a file");
  // An existing device or pipe is refused here; folders have had their own message above.
  if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
    return Status::Fail(named + "that is not a regular file");
  }
  // A bare name such as "shot.png" has an empty parent path, which stands for the current folder.
  std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  auto dir = std::filesystem::status(folder, ec);
  if (!std::filesystem::exists(dir)) return Status::Fail(named + "the folder " + folder.string() + " does not exist");
  if (!std::filesystem::is_directory(dir)) return Status::Fail(named + folder.string() + " is not a folder");
  // Creating a file in a folder takes both write and search permission on it, hence the two flags.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Status::Fail(named + "the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")");
  }
  return Status::Ok();
}

// Returns the first failure in this order, so one run reports at most one bad file.
Status CheckOutputFiles(const CliOptions& options) {
  if (Status s = CheckOutputFile("--screenshot", options.run.screenshot); !s) return s;
  if (Status s = CheckOutputFile("--record-drive", options.recordDrive); !s) return s;
  return CheckOutputFile("--report", options.report);
}

// The text is written by hand: the limits under --size repeat kMinSide and kMaxSide, so a change
// to either constant or to the options parsed below has to be made here as well.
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
         "  --autopilot         the built-in driver plays every level; the run ends once the level is\n"
         "                      decided and its result screen has come to rest\n"
         "  --ui-script FILE    drive the screens from FILE, one command a line (see the README);\n"
         "                      the run ends when the script does\n"
         "  --autopilot=careless  a driver who only holds the gas, from the first frame to the end\n"
         "  --data-dir DIR      save folder (default $XDG_DATA_HOME/zentrax)\n"
         "  --config-dir DIR    settings folder (default $XDG_CONFIG_HOME/zentrax)\n"
         "  --size WxH          window size, each side 64 to 16384 (default: the one chosen in the\n"
         "                      settings, else 1280x720)\n"
         "  --fullscreen        desktop fullscreen for this run\n"
         "  --windowed          a window for this run (default: as chosen in the settings)\n"
         "  --dump-save FILE    print a save file's keys and values as JSON and exit\n"
         "  --ghost FILE        race a drive file: its level, with its drive as a ghost beside you\n"
         "  --record-drive FILE write this run's drive to FILE at the end (a drive file)\n"
         "  --print-drive FILE  print a drive file's header and points and exit\n"
         "  --verbose           also log debug lines\n"
         "  --version           print the version and exit\n"
         "  --help              print this text and exit\n"
         "\n"
         "Folders named by --screenshot, --report and --record-drive must exist and be writable.\n"
         "Exit codes: 0 done, 1 a failure while running, 2 bad input, 3 a UI script step not met in\n"
         "time or left undone, 130 and 143 ended by SIGINT or SIGTERM (the screenshot and the report\n"
         "are still written).\n"
         "Logs go to $XDG_STATE_HOME/zentrax/zentrax.log.\n";
}

// A repeated option overwrites the earlier one: "--frames 5 --frames 9" leaves 9, and
// "--fullscreen --windowed" ends up windowed. --help and --version only set flags, so a bad
// argument after them is still an error.
Result<CliOptions> ParseCommandLine(const std::vector<std::string>& args) {
  using R = Result<CliOptions>;
  CliOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The option after one that needs a value is a missing value, never the value.
    bool optionFollows = false;
    // Takes the next argument and moves i past it. On failure i stays put, which is what lets
    // `fail` name args[i + 1] as the option found in the value's place: "--report --headless" ends
    // in "not the option --headless".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      optionFollows = IsOption(args[i + 1]);
      if (optionFollows) return false;
      out = args[++i];
      return true;
    };
    auto fail = [&](const std::string& reason) {
      return R::Fail(optionFollows ? reason + ", not the option " + args[i + 1] : reason);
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
      o.run.windowModeGiven = true;
    } else if (a == "--windowed") {
      o.run.window.fullscreen = false;
      // Records that the mode was asked for. Without it, --windowed would look the same as giving
      // neither option, since both leave fullscreen false.
      o.run.windowModeGiven = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 1) return fail("--frames needs a whole number of at least 1");
      o.run.maxFrames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return fail("--seconds needs a number");
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      // An empty value converts to 0 with `end` already at the terminator, so the second test is
      // the one that refuses it. Writing that test as !(s > 0) rather than s <= 0 also refuses
      // NaN.
      if (*end != '\0' || !(s > 0)) return fail("--seconds needs a positive number");
      o.run.maxSeconds = s;
    } else if (a == "--dump-save") {
      if (!value(v) || v.empty()) return fail("--dump-save needs a file name");
      o.dumpSave = v;
    } else if (a == "--ghost") {
      if (!value(v) || v.empty()) return fail("--ghost needs a drive file");
      o.ghost = v;
    } else if (a == "--record-drive") {
      if (!value(v) || v.empty()) return fail("--record-drive needs a file name");
      o.recordDrive = v;
    } else if (a == "--print-drive") {
      if (!value(v) || v.empty()) return fail("--print-drive needs a drive file");
      o.printDrive = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
      o.run.screenshot = v;
    } else if (a == "--report") {
      if (!value(v) || v.empty()) return fail("--report needs a file name");
      o.report = v;
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return fail("--scene needs a scene name or build index");
      int64_t index = 0;
      bool digits = v.find_first_not_of("0123456789") == std::string::npos;
      // A value of digits alone is a build index and must fit in 32 bits; "3000000000" is refused
      // here. Other text, "-1" included, is kept as a scene name.
      if (digits && (!ParseInt(v, index) || index > std::numeric_limits<int32_t>::max())) {
        return fail("--scene: no scene has the build index " + v);
      }
      o.run.scene = v;
    } else if (a == "--level") {
      if (!value(v)) return fail("--level needs THEME:N, for example arizona:2");
      // The parsed choice is dropped and only the text is kept. main parses the same text again
      // and takes the value without testing it, relying on this check.
      if (auto c = ParseLevelChoice(v); !c) return fail("--level: " + c.error());
      o.level = v;
    } else if (a == "--ui-script") {
      if (!value(v) || v.empty()) return fail("--ui-script needs a file name");
      o.uiScript = v;
    } else if (a == "--autopilot" || a == "--autopilot=careless") {
      o.autopilot = true;
      // Set on both spellings, so the last one given decides.
      o.careless = a != "--autopilot";
    } else if (a.rfind("--autopilot=", 0) == 0) {
      // 12 is the length of "--autopilot=", so "--autopilot=fast" is reported as "fast". The two
      // accepted spellings must be matched before this branch.
      return R::Fail("--autopilot takes no value or =careless, not " + a.substr(12));
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--data-dir") {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.run.dataDir = v;
    } else if (a == "--config-dir") {
      if (!value(v) || v.empty()) return fail("--config-dir needs a folder");
      o.run.configDir = v;
    } else if (a == "--size") {
      if (!value(v) || !ParseSize(v, o.run.window.width, o.run.window.height)) {
        return fail("--size needs WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " +
                    std::to_string(kMaxSide) + ", for example 1280x720");
      }
      o.run.windowSizeGiven = true;
    } else {
      return R::Fail("unknown option " + a + " (see --help)");
    }
  }
  return o;
}

// Used when there are no level fields to add; the overload below starts from the same three keys.
std::string RunReport(const std::string& scene, int64_t frames, double gameTime) {
  nlohmann::json j = {{"scene", scene}, {"frames", frames}, {"time", gameTime}};
  return j.dump(2) + "\n";
}

std::string RunReport(const std::string& scene, int64_t frames, double gameTime, const nlohmann::json& level) {
  nlohmann::json j = {{"scene", scene}, {"frames", frames}, {"time", gameTime}};
  // The level's fields go in last, so one that shares a name with a key above, such as "time",
  // replaces it.
  for (auto it = level.begin(); it != level.end(); ++it) j[it.key()] = it.value();
  return j.dump(2) + "\n";
}

}  // namespace zx::app
