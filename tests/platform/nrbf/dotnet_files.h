#pragma once

#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace zx::nrbf::test {

// Streams written by the runtime's own serializer, kept beside the repository.
inline std::filesystem::path DotnetDir() {
  return zx::test::SourceDir() / ".." / "shared" / "testdata" / "nrbf-dotnet";
}

struct DotnetFile {
  const char* name;
  size_t streamLength;  // where the top-level end record ends; later bytes are stale
};

inline const std::vector<DotnetFile>& DotnetFiles() {
  static const std::vector<DotnetFile> files = {
      {"string_array.dat", 90},   {"empty_string.dat", 158}, {"primitive_arrays.dat", 889},
      {"binary_arrays.dat", 704}, {"game_data.dat", 2194},   {"primitives.dat", 352},
  };
  return files;
}

}  // namespace zx::nrbf::test
