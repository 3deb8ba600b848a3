// Feeds arbitrary bytes to the preference store as its file: it must open, answer and write
// without crashing, whatever the file holds.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/prefs.h"
#include "platform/storage/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    zx::log::SetQuiet(true);
    auto d = std::filesystem::temp_directory_path() / ("zx-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::filesystem::path file = dir / "prefs.json";
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zx::Prefs::Open(file);
  zx::Prefs::GetInt("a");
  zx::Prefs::GetFloat("b");
  zx::Prefs::GetString("c");
  zx::Prefs::SetInt("FirstTimeLaunch", 0);
  zx::Prefs::Close();
  return 0;
}
