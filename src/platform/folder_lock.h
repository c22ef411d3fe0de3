// An exclusive lock on a data folder, held for the life of the process that took it: two processes on
// one folder would both write its saved files. The lock is an advisory lock on a file in the folder, so
// the system drops it when the holder ends in any way (a crash included) and a stale file never blocks.
#pragma once

#include <filesystem>
#include <string>

namespace Platform {

class FolderLock {
 public:
  static constexpr const char* FileName = "korvane.lock";

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  ~FolderLock();

  // Takes the lock of `folder` without waiting. False when another holder has it or the lock file cannot
  // be opened; `error` (when given) says which.
  bool TryLock(const std::filesystem::path& folder, std::string* error = nullptr);
  bool Held() const { return _fd >= 0; }
  // Whether the last failed TryLock failed because another holder has the lock (not because the folder
  // cannot be written, for instance).
  bool HeldByAnother() const { return _heldByAnother; }
  void Release();

 private:
  int _fd = -1;
  bool _heldByAnother = false;
};

}  // namespace Platform
