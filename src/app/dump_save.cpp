/*
 * Reads a save file and prints it as JSON. Only the JSON goes to standard output; errors go to
 * standard error, so the output can be piped straight into another tool.
 */
#include "app/dump_save.h"

#include <iostream>

#include "playerdata/save_dump.h"
#include "platform/runtime/application.h"
#include "platform/storage/files.h"

namespace zx::app {

int DumpSaveFile(const std::string& path) {
  auto bytes = files::ReadAll(path);
  if (!bytes) {
    std::cerr << "zentrax: " << bytes.error() << '\n';  // the reason names the file
    return kExitBadInput;
  }
  auto json = SaveFileAsJson(bytes.value());
  if (!json) {
    std::cerr << "zentrax: " << path << " is not a save file: " << json.error() << '\n';
    return kExitBadInput;
  }
  std::cout << json.value() << '\n';
  return kExitOk;
}

}  // namespace zx::app
