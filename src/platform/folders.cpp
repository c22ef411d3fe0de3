// Well-known folders: defaults from the content dir and the XDG data home, overridable. Any thread.
#include "platform/folders.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#ifndef KORVANE_CONTENT_DIR
// Used when the build does not define the macro; being relative, it resolves against the working
// directory.
#define KORVANE_CONTENT_DIR "content"
#endif

namespace Platform::Folders {
namespace {

// Guards the three overrides below. It is not recursive, so code holding it must not call the
// locking getters; ContentPath takes no lock and may be called under it.
std::mutex g_mutex;
// An unset optional means the default applies. An empty string passed to a setter still counts as
// an override.
std::optional<std::string> g_streaming;
std::optional<std::string> g_persistent;
std::optional<std::string> g_resources;

// Worked out on each call, not cached. An empty variable counts as unset: with XDG_DATA_HOME empty
// and HOME=/home/u the result is /home/u/.local/share/korvane.
std::string DefaultPersistent() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/korvane";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/korvane";
  return "./korvane_data";
}

}  // namespace

std::string ContentPath() {
  return KORVANE_CONTENT_DIR;
}

std::string StreamingAssetsPath() {
  std::lock_guard lock(g_mutex);
  return g_streaming ? *g_streaming : ContentPath() + "/streaming_assets";
}

void SetStreamingAssetsPath(std::string path) {
  std::lock_guard lock(g_mutex);
  g_streaming = std::move(path);
}

std::string PersistentDataPath() {
  std::lock_guard lock(g_mutex);
  return g_persistent ? *g_persistent : DefaultPersistent();
}

void SetPersistentDataPath(std::string path) {
  std::lock_guard lock(g_mutex);
  g_persistent = std::move(path);
}

std::string ResourcesPath() {
  std::lock_guard lock(g_mutex);
  return g_resources ? *g_resources : ContentPath() + "/resources";
}

void SetResourcesPath(std::string path) {
  std::lock_guard lock(g_mutex);
  g_resources = std::move(path);
}

void ResetForTests() {
  std::lock_guard lock(g_mutex);
  g_streaming.reset();
  g_persistent.reset();
  g_resources.reset();
}

}  // namespace Platform::Folders
