#pragma once

#include <string>

namespace zx::app {

// --dump-save: prints the save file's keys and values (or an old save's class and members) as
// JSON. Returns the exit code: 0, or 2 with one error line for a file that is missing, a
// folder, larger than any save or no save.
int DumpSaveFile(const std::string& path);

}  // namespace zx::app
