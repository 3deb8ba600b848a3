#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/application.h"
#include "platform/storage/result.h"

namespace zx::app {

struct CliOptions {
  RunOptions run;
  bool showHelp = false;
  bool showVersion = false;
};

// Parses the command line (without the program name).
Result<CliOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace zx::app
