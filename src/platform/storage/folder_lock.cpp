/*
 * Guards a folder with a non-blocking flock on a file inside it, or on the folder itself as a last
 * resort. Take writes its own pid only after winning the lock, and a loser reads that pid back for
 * its message. The open descriptor is the lock, so a moved-from object holds -1 and closes
 * nothing.
 */
#include "platform/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace zx {

namespace {

// The lock file, made when missing. In a folder that cannot be written the lock goes on the
// folder itself: no pid can be left there, but saving is impossible anyway.
int OpenLockTarget(const std::filesystem::path& dir, bool& writable) {
  std::filesystem::path file = dir / FolderLock::kFileName;
  writable = true;
  // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
  // keep the lock held after the game exits.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) return fd;
  writable = false;
  fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) return fd;
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::string HolderPid(const std::filesystem::path& dir) {
  int fd = ::open((dir / FolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char text[24] = {};
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  // Only digits count as a pid: "4711\n" yields "4711", while an empty file or "47x" yields "".
  bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
  return digits ? pid : "";
}

void WritePid(int fd) {
  std::string text = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter pid would leave old digits behind: "99\n" over "12345\n" would
  // read "99\n45\n".
  if (::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

Result<FolderLock> FolderLock::Take(const std::filesystem::path& dir) {
  bool writable = false;
  int fd = OpenLockTarget(dir, writable);
  if (fd < 0) return Result<FolderLock>::Fail(dir.string() + ": cannot lock: " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno.
    int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) return Result<FolderLock>::Fail(dir.string() + ": cannot lock: " + std::strerror(err));
    std::string pid = HolderPid(dir);
    return Result<FolderLock>::Fail(dir.string() + " is in use by another running game" +
                                    (pid.empty() ? std::string() : " (process " + pid + ")"));
  }
  if (writable) WritePid(fd);
  return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zx
