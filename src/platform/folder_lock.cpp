/*
 * Opens or creates a lock file in the folder and takes an exclusive flock on it without waiting.
 * The open descriptor is the held lock, and -1 means none. Moving hands the descriptor over and
 * leaves -1 behind, so the moved-from object's destructor releases nothing.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Platform {

FolderLock::FolderLock(FolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    _fd = std::exchange(other._fd, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  Release();
}

bool FolderLock::TryLock(const std::filesystem::path& folder, std::string* error) {
  // A lock already held is given up first, even if the new attempt then fails.
  Release();
  _heldByAnother = false;
  const std::string path = (folder / FileName).string();
  // Close-on-exec: a process this one starts must not inherit the folder.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close may overwrite errno.
    const int code = errno;
    ::close(fd);
    _heldByAnother = code == EWOULDBLOCK;
    if (error != nullptr)
      *error = code == EWOULDBLOCK ? std::string("another process holds ") + path
                                   : std::string("cannot lock ") + path + ": " + std::strerror(code);
    return false;
  }
  _fd = fd;
  return true;
}

void FolderLock::Release() {
  if (_fd < 0) return;
  ::flock(_fd, LOCK_UN);
  ::close(_fd);
  _fd = -1;
}

}  // namespace Platform
