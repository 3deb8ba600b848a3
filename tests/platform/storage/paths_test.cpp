/*
 * Checks which folders are chosen when the XDG variables are absolute, relative or empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/storage/paths.h"

namespace zx {
namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, since setenv and unsetenv may make the pointer
    // from getenv useless.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    // Goes backwards so that, for a name set twice, the oldest value is put back last and stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, RelativeXdgHomesAreIgnored) {
  Env env;
  env.Set("HOME", "/home/player");
  env.Set("XDG_DATA_HOME", "/srv/data");
  env.Set("XDG_CONFIG_HOME", "relative/config");
  env.Set("XDG_STATE_HOME", "");
  // Only the data home is an absolute path; the other two fall back to folders under HOME.
  paths::Folders f = paths::DefaultFolders();
  EXPECT_EQ(f.data, "/srv/data/zentrax");
  EXPECT_EQ(f.config, "/home/player/.config/zentrax");
  EXPECT_EQ(f.state, "/home/player/.local/state/zentrax");
}

}  // namespace
}  // namespace zx
