#pragma once

#include <filesystem>

namespace zx::paths {

// Where the game keeps its files. Defaults follow the XDG folders; the command line may
// override the data and config folders. Folders are created on first use.
struct Folders {
  std::filesystem::path data;    // saves, screenshots, analytics
  std::filesystem::path config;  // preference store
  std::filesystem::path state;   // logs
};

Folders DefaultFolders();
void SetFolders(const Folders& folders);
const Folders& Current();

// The game's read-only content (data/): ZX_DATA_DIR, else next to the executable, else the
// source tree the build came from.
std::filesystem::path ContentRoot();
void SetContentRoot(const std::filesystem::path& root);

}  // namespace zx::paths
