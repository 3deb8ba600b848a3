#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zx::log {

// One-line messages to stderr and, once a log folder is set, to zentrax.log there. Each line in
// the file carries the UTC time, the process id and the level:
//   2025-03-01T14:02:11.042Z [4711] error: data.dat: unreadable
// Line breaks and other control characters in a message are escaped, so one call is one line.
// Debug lines are dropped unless SetVerbose(true).
void Debug(std::string_view message);
void Info(std::string_view message);
void Error(std::string_view message);

// The same error line, for a fatal signal handler: no lock, no allocation, only write(2). The
// message is cut at a few hundred bytes and is not escaped.
void ErrorFromSignal(std::string_view message);

// Opens <dir>/zentrax.log for appending; rotates it to zentrax.log.1 past maxBytes.
void SetFolder(const std::filesystem::path& dir, size_t maxBytes = 1 << 20);
// Silences stderr output (the file still gets every line). Tests use it to keep output short.
void SetQuiet(bool quiet);
// Lets debug lines through, to stderr and to the file.
void SetVerbose(bool verbose);
// The last error line written, for tests that check what was reported.
std::string LastError();
// Whether one of the recent error lines (the last 64) contains `text`.
bool RecentErrorContains(std::string_view text);
// How many of the recent error lines contain `text`.
int RecentErrorCount(std::string_view text);

}  // namespace zx::log
