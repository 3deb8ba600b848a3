#include "platform/storage/log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace zx::log {

namespace {

struct LogState {
  std::mutex mutex;
  std::filesystem::path file;
  size_t maxBytes = 1 << 20;
  std::ofstream out;
  bool quiet = false;
  std::string lastError;
  std::deque<std::string> recentErrors;
};

LogState& State() {
  static LogState state;
  return state;
}

void RotateIfLarge(LogState& s) {
  if (s.file.empty() || !s.out.is_open()) return;
  if (static_cast<size_t>(s.out.tellp()) < s.maxBytes) return;
  s.out.close();
  std::error_code ec;
  std::filesystem::rename(s.file, s.file.string() + ".1", ec);
  s.out.open(s.file, std::ios::app);
}

void Write(std::string_view level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.quiet) std::cerr << "zentrax: " << level << message << '\n';
  if (s.out.is_open()) {
    s.out << level << message << '\n';
    s.out.flush();
    RotateIfLarge(s);
  }
}

}  // namespace

void Info(std::string_view message) { Write("", message); }

void Error(std::string_view message) {
  {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    s.lastError = std::string(message);
    s.recentErrors.push_back(s.lastError);
    if (s.recentErrors.size() > 64) s.recentErrors.pop_front();
  }
  Write("error: ", message);
}

void SetFolder(const std::filesystem::path& dir, size_t maxBytes) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  s.out.close();
  s.file = dir / "zentrax.log";
  s.maxBytes = maxBytes;
  s.out.open(s.file, std::ios::app);
  RotateIfLarge(s);
}

void SetQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

std::string LastError() {
  std::lock_guard lock(State().mutex);
  return State().lastError;
}

bool RecentErrorContains(std::string_view text) { return RecentErrorCount(text) > 0; }

int RecentErrorCount(std::string_view text) {
  std::lock_guard lock(State().mutex);
  int count = 0;
  for (const std::string& e : State().recentErrors) count += e.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace zx::log
