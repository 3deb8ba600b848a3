#pragma once

#include <filesystem>

#include "platform/storage/result.h"

namespace zx {

// An advisory lock on a folder, held for as long as the object lives, so two running games
// never write the same save. The holder's process id is written into the lock file for the
// message a second taker gets. Closing the descriptor (or the process ending) releases it.
class FolderLock {
 public:
  static constexpr const char* kFileName = "zentrax.lock";

  // Fails, naming the holding process when it is known, while anyone else holds the lock:
  // another process or another FolderLock in this one.
  static Result<FolderLock> Take(const std::filesystem::path& dir);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace zx
