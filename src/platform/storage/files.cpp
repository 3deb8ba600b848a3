/*
 * Reads whole files under a size limit, replaces files through a temporary sibling and renames
 * unwanted ones to a stamped name. ReadAll leaves the reading to ReadUpTo, which bounds memory
 * even for endless input. WriteAtomic syncs the new bytes before its rename makes them visible,
 * then syncs the folder.
 */
#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace zx::files {

namespace {

// Call this before close or unlink, which may overwrite errno.
std::string Reason() { return std::strerror(errno); }

// One write may take only part of the bytes: after 4 of 10, the next call offers the 6 from offset
// 4.
bool WriteFully(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

std::string SizeText(size_t bytes) {
  return bytes % (size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

enum class ReadEnd { Whole, TooLarge, Failed };

// Reads to the end into `bytes`, never more than limit + 1 bytes: one past the limit is enough
// to know the input is too large, however long (or endless) it is.
ReadEnd ReadUpTo(int fd, size_t limit, size_t expected, std::string& bytes) {
  // The spare byte lets the final read return 0 without growing the buffer. With limit 10 and
  // expected 4, the size goes 5, 10, 11, and an eleventh byte means too large.
  bytes.resize(std::min(expected + 1, limit + 1));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, limit + 1));
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadEnd::Failed;
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > limit) return ReadEnd::TooLarge;
  }
  bytes.resize(got);
  return ReadEnd::Whole;
}

void SyncFolder(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which here means the current folder.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<std::string> ReadAll(const std::filesystem::path& path, size_t limit) {
  using R = Result<std::string>;
  // Non-blocking only for the open, so a pipe without a writer cannot hang it.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return R::Fail(path.string() + ": cannot open: " + Reason());
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return R::Fail(path.string() + ": cannot read: " + Reason());
  if (S_ISDIR(st.st_mode)) return R::Fail(path.string() + " is a directory");
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  std::string tooLarge = path.string() + " is larger than " + SizeText(limit);
  // Refuses an oversized regular file before reading it; ReadUpTo still counts, since the file may
  // grow meanwhile and a pipe has no size to check.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) return R::Fail(tooLarge);
  size_t expected = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : size_t{64} << 10;
  std::string bytes;
  switch (ReadUpTo(file.fd, limit, expected, bytes)) {
    case ReadEnd::Whole: return bytes;
    case ReadEnd::TooLarge: return R::Fail(tooLarge);
    case ReadEnd::Failed: break;
  }
  return R::Fail(path.string() + ": read failed: " + Reason());
}

Status WriteAtomic(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Fail(tmp.string() + ": cannot create: " + Reason());
  bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Reason();
  ::close(fd);
  if (!ok) {
    ::unlink(tmp.c_str());
    return Status::Fail(tmp.string() + ": write failed: " + why);
  }
  // Rename swaps the file in one step, so a reader opening the path gets the old content or the
  // new, never a part. The temporary sits in the same folder because rename cannot cross file
  // systems.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    why = Reason();
    ::unlink(tmp.c_str());
    return Status::Fail(path.string() + ": rename failed: " + why);
  }
  // The new name lives in the folder, which needs its own sync to survive a power loss; failure
  // here is not reported.
  SyncFolder(path.parent_path());
  return Status::Ok();
}

Status EnsureFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  // Missing parents are made too, and an existing folder counts as success.
  std::filesystem::create_directories(dir, ec);
  if (ec) return Status::Fail(dir.string() + ": cannot create folder: " + ec.message());
  return Status::Ok();
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  target += ".corrupt-" + UtcStamp();
  // Rename would replace an existing file, so a taken name gets a counter: the second move within
  // one second ends in -1, the third in -2.
  for (int n = 1; std::filesystem::exists(target); ++n) {
    target = path;
    target += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path, target, ec);
  if (ec) return Result<std::filesystem::path>::Fail(path.string() + ": cannot move aside: " + ec.message());
  return target;
}

}  // namespace zx::files
