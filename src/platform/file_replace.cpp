// Atomic file replacement over POSIX calls (std::filesystem has no fsync).
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace Platform {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Errno(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Writes all of `data`, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view contents, std::string* error) {
  namespace fs = std::filesystem;
  if (target.empty() || !target.has_filename())
    return Fail(error, "no file name in '" + target.string() + "'");
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Fail(error, "cannot create " + folder.string() + ": " + ec.message());

  // mkstemp gives a unique name, so two writers of one target never share a temporary.
  std::string pattern = (folder / ("." + target.filename().string() + ".tmp.XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Fail(error, Errno("cannot create a temporary beside", target));
  const fs::path temporary = pattern;
  auto discard = [&](std::string text) {
    ::unlink(temporary.c_str());
    return Fail(error, std::move(text));
  };
  // mkstemp makes the file 0600; saved files are ordinary user files.
  (void)::fchmod(fd, 0644);
  if (!WriteAll(fd, contents)) {
    const std::string text = Errno("cannot write", temporary);
    ::close(fd);
    return discard(text);
  }
  if (::fsync(fd) != 0) {
    const std::string text = Errno("cannot flush", temporary);
    ::close(fd);
    return discard(text);
  }
  if (::close(fd) != 0) return discard(Errno("cannot close", temporary));
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(Errno("cannot replace", target));

  // The rename is durable only once the folder's entry is on disk; a failure here is not a lost file.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace Platform
