// Atomic file replacement over POSIX calls (std::filesystem has no fsync).
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cctype>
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

std::atomic<bool (*)(const std::filesystem::path&)> g_faultHook{nullptr};

// mkstemp's six characters after ".tmp."
bool IsReplacementTemporary(const std::string& name) {
  static constexpr std::string_view Marker = ".tmp.";
  if (name.size() < 1 + 1 + Marker.size() + 6 || name.front() != '.') return false;
  const std::size_t at = name.size() - 6 - Marker.size();
  if (name.compare(at, Marker.size(), Marker) != 0) return false;
  for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

}  // namespace

void FileReplaceTesting::SetFaultHook(bool (*hook)(const std::filesystem::path& target)) {
  g_faultHook.store(hook);
}

int RemoveStaleReplacementTemporaries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !IsReplacementTemporary(it->path().filename().string())) continue;
    if (fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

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
  if (auto* hook = g_faultHook.load(); hook != nullptr && !hook(target))
    return Fail(error, "stopped before the rename of " + temporary.string());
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
