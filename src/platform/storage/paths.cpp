/*
 * Works out the game's folders from the environment and finds its read-only content. The folder
 * set and the content override live in function-local statics without a lock. Current returns a
 * reference into that set, so a later SetFolders shows through it, while ContentRoot searches
 * afresh on each call.
 */
#include "platform/storage/paths.h"

#include <unistd.h>

#include <cstdlib>

namespace zx::paths {

namespace {

// A relative XDG_*_HOME is invalid and ignored, as if it were unset.
std::filesystem::path XdgOr(const char* var, const char* fallbackUnderHome) {
  const char* v = std::getenv(var);
  if (v && *v && std::filesystem::path(v).is_absolute()) return std::filesystem::path(v);
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / fallbackUnderHome;
}

Folders& Mutable() {
  // The environment is read once, on first access; later changes to it have no effect here.
  static Folders folders = DefaultFolders();
  return folders;
}

std::filesystem::path& ContentOverride() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

Folders DefaultFolders() {
  return {XdgOr("XDG_DATA_HOME", ".local/share") / "zentrax",
          XdgOr("XDG_CONFIG_HOME", ".config") / "zentrax",
          XdgOr("XDG_STATE_HOME", ".local/state") / "zentrax"};
}

void SetFolders(const Folders& folders) { Mutable() = folders; }
const Folders& Current() { return Mutable(); }

std::filesystem::path ContentRoot() {
  if (!ContentOverride().empty()) return ContentOverride();
  if (const char* env = std::getenv("ZX_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  // Climbs from the executable's folder and stops before the root: /opt/zx/bin tries itself, then
  // /opt/zx, then /opt. Asking for data/scenes passes over a parent that merely has some data
  // folder.
  for (auto dir = ExecutableDir(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (std::filesystem::is_directory(dir / "data" / "scenes", ec)) return dir / "data";
  }
  return std::filesystem::path(ZX_SOURCE_DIR) / "data";
}

void SetContentRoot(const std::filesystem::path& root) { ContentOverride() = root; }

}  // namespace zx::paths
