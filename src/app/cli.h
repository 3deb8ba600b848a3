#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/storage/result.h"

namespace zx::app {

struct CliOptions {
  RunOptions run;
  std::string report;  // --report FILE: the run's result as one JSON object
  std::string level;   // --level THEME:N, checked by the parser
  bool autopilot = false;
  bool careless = false;  // --autopilot=careless: the driver only holds the gas
  bool verbose = false;  // --verbose: debug lines in the log too
  std::string dumpSave;  // --dump-save FILE: print the save file as JSON and exit
  std::string ghost;        // --ghost FILE: race this drive file on its level
  std::string recordDrive;  // --record-drive FILE: write the run's drive there at the end
  std::string printDrive;   // --print-drive FILE: print a drive file and exit
  std::string uiScript;     // --ui-script FILE: drive the screens from this script
  bool showHelp = false;
  bool showVersion = false;
};

// Parses the command line (without the program name).
Result<CliOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

// Checked before the run so a long run is not wasted on a file it cannot write: the folder of
// each of --screenshot, --report and --record-drive must exist and be writable, and the file, when it exists,
// must be a regular file. The reason names the option and the path.
Status CheckOutputFiles(const CliOptions& options);
// The same check of one file; `what` starts the reason ("--report", a script's line).
Status CheckOutputFile(const std::string& what, const std::filesystem::path& file);

// The run's result as one JSON object.
std::string RunReport(const std::string& scene, int64_t frames, double gameTime);
// The same with the level run's fields (level, finished, failReason, time, ...) merged in.
std::string RunReport(const std::string& scene, int64_t frames, double gameTime, const nlohmann::json& level);

}  // namespace zx::app
