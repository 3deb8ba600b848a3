#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zx::log {

// One-line messages to stderr and, once a log folder is set, to zentrax.log there.
void Info(std::string_view message);
void Error(std::string_view message);

// Opens <dir>/zentrax.log for appending; rotates it to zentrax.log.1 past maxBytes.
void SetFolder(const std::filesystem::path& dir, size_t maxBytes = 1 << 20);
// Silences stderr output (the file still gets every line). Tests use it to keep output short.
void SetQuiet(bool quiet);
// The last error line written, for tests that check what was reported.
std::string LastError();
// Whether one of the recent error lines (the last 64) contains `text`.
bool RecentErrorContains(std::string_view text);
// How many of the recent error lines contain `text`.
int RecentErrorCount(std::string_view text);

}  // namespace zx::log
