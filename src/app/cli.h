#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/storage/result.h"

namespace zx::app {

struct CliOptions {
  RunOptions run;
  std::string report;  // --report FILE: the run's result as one JSON object
  std::string dumpSave;  // --dump-save FILE: print the save file as JSON and exit
  bool showHelp = false;
  bool showVersion = false;
};

// Parses the command line (without the program name).
Result<CliOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

// The run's result as one JSON object.
std::string RunReport(const std::string& scene, int64_t frames, double gameTime);

}  // namespace zx::app
