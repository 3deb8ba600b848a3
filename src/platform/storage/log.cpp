/*
 * Turns messages into single escaped lines for stderr and an append-mode log file. Debug, Info and
 * Error meet in Write, which holds the mutex guarding LogState while it prints, flushes and
 * rotates the file once it is large enough. ErrorFromSignal goes its own way: it builds its lines
 * in stack buffers and shares only gSignalFd, a second descriptor on the log that has to be
 * reopened whenever the file is switched. Until SetFolder has opened a file, lines reach stderr
 * only.
 */
#include "platform/storage/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

// Built on first use, so code running during static initialisation can log too.
LogState& State() {
  static LogState state;
  return state;
}

// The log file once more, as a bare descriptor: a line from a fatal signal handler can take no
// lock and allocate nothing.
std::atomic<int> gSignalFd{-1};

// The new descriptor is published before the old one is closed, so a later load does not pick up a
// closed number. A failed open stores -1, which makes ErrorFromSignal skip the file.
void OpenSignalFd(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  int old = gSignalFd.exchange(fd);
  if (old >= 0) ::close(old);
}

// Needs the mutex held. The size is checked after a line is written, so a file can end slightly
// past maxBytes. The rename replaces an earlier ".1", which leaves one old file at most; if it
// fails, logging goes on in the same file.
void RotateIfLarge(LogState& s) {
  if (s.file.empty() || !s.out.is_open()) return;
  if (static_cast<size_t>(s.out.tellp()) < s.maxBytes) return;
  s.out.close();
  std::error_code ec;
  std::filesystem::rename(s.file, s.file.string() + ".1", ec);
  s.out.open(s.file, std::ios::app);
  // The old descriptor still follows the renamed file, so signal lines would land in ".1" without
  // this.
  OpenSignalFd(s.file);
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
    // Compared as unsigned, since bytes of UTF-8 text can be negative as char and would pass for
    // control characters. Byte 0x1b becomes the four characters \x1b; tabs stay as they are.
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

// A fixed-size line built without allocating, for ErrorFromSignal.
struct SignalLine {
  char text[512];
  size_t size = 0;
  void Add(std::string_view part) {
    for (char c : part) {
      if (size < sizeof text - 1) text[size++] = c;
    }
  }
  // Digits come out lowest first and are added in reverse after the zero padding: value 7 at width
  // 3 gives "007". Twenty digits are enough for the largest uint64_t.
  void Add(uint64_t value, int width) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && n < 20);
    for (int i = n; i < width; ++i) Add("0");
    while (n > 0) Add(std::string_view(&digits[--n], 1));
  }
};

// Days since 1970-01-01 to a calendar date, without gmtime_r (which may lock).
void AddUtcTime(SignalLine& line) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t seconds = now.tv_sec;
  // Counts days from 0000-03-01, so the leap day falls at the end of a year, in 400-year eras of
  // 146097 days. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1,
  // month 1 and year 369 + 1600 + 1 = 1970.
  int64_t z = seconds / 86400 + 719468;
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  int64_t inDay = seconds % 86400;
  line.Add(static_cast<uint64_t>(year), 4);
  line.Add("-");
  line.Add(static_cast<uint64_t>(month), 2);
  line.Add("-");
  line.Add(static_cast<uint64_t>(day), 2);
  line.Add("T");
  line.Add(static_cast<uint64_t>(inDay / 3600), 2);
  line.Add(":");
  line.Add(static_cast<uint64_t>(inDay / 60 % 60), 2);
  line.Add(":");
  line.Add(static_cast<uint64_t>(inDay % 60), 2);
  line.Add(".");
  line.Add(static_cast<uint64_t>(now.tv_nsec / 1000000), 3);
  line.Add("Z");
}

void WriteAll(int fd, const SignalLine& line) {
  size_t done = 0;
  while (done < line.size) {
    ssize_t n = ::write(fd, line.text + done, line.size - done);
    // Gives up on an error, as a signal handler has nowhere to report it; a partial write
    // continues from where it stopped.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void ErrorFromSignal(std::string_view message) {
  SignalLine out;
  out.Add("zentrax: error: ");
  out.Add(message);
  out.Add("\n");
  // Goes to stderr first, so the message gets out even when no log file is open.
  WriteAll(STDERR_FILENO, out);
  int fd = gSignalFd.load();
  if (fd < 0) return;
  SignalLine file;
  AddUtcTime(file);
  file.Add(" [");
  file.Add(static_cast<uint64_t>(::getpid()), 1);
  file.Add("] error: ");
  file.Add(message);
  file.Add("\n");
  WriteAll(fd, file);
}

void Debug(std::string_view message) {
  {
    // The lock ends with this block because Write takes the same non-recursive mutex; holding it
    // across the call would deadlock. Error does the same.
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
    // Stored as passed in, before escaping, so searches match the raw message.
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
  // An ofstream that is already open refuses a second open, so a repeated SetFolder has to close
  // it first.
  s.out.close();
  s.file = dir / "zentrax.log";
  s.maxBytes = maxBytes;
  s.out.open(s.file, std::ios::app);
  OpenSignalFd(s.file);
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
  // Counts messages, not occurrences: a message holding the text twice adds 1, and an empty text
  // matches each one kept.
  for (const std::string& e : State().recentErrors) count += e.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace zx::log
