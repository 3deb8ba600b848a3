#include "platform/storage/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace zx::files {

namespace {

std::string Reason() { return std::strerror(errno); }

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

void SyncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<std::string> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<std::string>::Fail(path.string() + ": cannot open: " + Reason());
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return Result<std::string>::Fail(path.string() + ": read failed");
  return ss.str();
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
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    why = Reason();
    ::unlink(tmp.c_str());
    return Status::Fail(path.string() + ": rename failed: " + why);
  }
  SyncFolder(path.parent_path());
  return Status::Ok();
}

Status EnsureFolder(const std::filesystem::path& dir) {
  std::error_code ec;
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
