#include "platform/storage/log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
  bool verbose = false;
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

std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::string Escaped(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (char c : message) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((u < 0x20 && c != '\t') || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Prefix(std::string_view level) {
  return UtcNow() + " [" + std::to_string(getpid()) + "] " + std::string(level) + ": ";
}

void Write(std::string_view level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::string text = Escaped(message);
  if (!s.quiet) {
    std::cerr << "zentrax: ";
    if (level != "info") std::cerr << level << ": ";
    std::cerr << text << '\n';
  }
  if (s.out.is_open()) {
    s.out << Prefix(level) << text << '\n';
    s.out.flush();
    RotateIfLarge(s);
  }
}

}  // namespace

void Debug(std::string_view message) {
  {
    std::lock_guard lock(State().mutex);
    if (!State().verbose) return;
  }
  Write("debug", message);
}

void Info(std::string_view message) { Write("info", message); }

void Error(std::string_view message) {
  {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    s.lastError = std::string(message);
    s.recentErrors.push_back(s.lastError);
    if (s.recentErrors.size() > 64) s.recentErrors.pop_front();
  }
  Write("error", message);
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

void SetVerbose(bool verbose) {
  std::lock_guard lock(State().mutex);
  State().verbose = verbose;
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
