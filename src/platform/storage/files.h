#pragma once

#include <filesystem>
#include <string>

#include "platform/storage/result.h"

namespace zx::files {

// Every file the game reads (saves, settings, scenes, fonts, clips, drive files) is far smaller.
inline constexpr size_t kReadLimit = size_t{16} << 20;

// The whole file. Refuses a folder, and anything longer than `limit` bytes without reading
// more than one byte past it, so an endless device or pipe fails instead of filling memory.
Result<std::string> ReadAll(const std::filesystem::path& path, size_t limit = kReadLimit);

// Writes to <path>.tmp in the same folder, flushes it to disk, renames it over `path` and
// flushes the folder, so a crash leaves either the old or the new file, never half of one.
Status WriteAtomic(const std::filesystem::path& path, const std::string& bytes);

// Creates the folder and its parents when missing.
Status EnsureFolder(const std::filesystem::path& dir);

// "20261223T081500Z": for names of files moved aside.
std::string UtcStamp();

// Moves a damaged file to <path>.corrupt-<UTC time> and returns the new path.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

}  // namespace zx::files
