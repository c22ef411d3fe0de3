// Built-in content loader. Main thread only.
#include "core/content_loader.h"

#include <exception>

namespace Korvane::Common::Core {

namespace {
void Report(const ProgressCallback& progress, float value) {
  if (progress) progress(value);
}
}  // namespace

Platform::Task<void> BuiltInContentLoader::DownloadDependencies(std::string_view, ProgressCallback progress) {
  Report(progress, 1.0f);  // everything is on disk already
  return Platform::Task<void>::CompletedTask();
}

Platform::Task<void> BuiltInContentLoader::LoadScene(std::string_view sceneName, bool,
                                                     Platform::LoadSceneMode mode,
                                                     ProgressCallback progress) {
  try {
    Report(progress, 0.0f);
    _scenes.LoadScene(sceneName, mode);
    Report(progress, 1.0f);
    return Platform::Task<void>::CompletedTask();
  } catch (...) {
    return Platform::Task<void>::FromException(std::current_exception());
  }
}

Platform::Task<const Platform::GameObject*> BuiltInContentLoader::LoadAsset(std::string_view assetName,
                                                                            ProgressCallback progress) {
  try {
    const Platform::GameObject& prefab = _scenes.LoadPrefab(assetName);
    Report(progress, 1.0f);
    return Platform::Task<const Platform::GameObject*>::FromResult(&prefab);
  } catch (...) {
    return Platform::Task<const Platform::GameObject*>::FromException(std::current_exception());
  }
}

IContentLoader& ContentLoader::Current() {
  if (_installed != nullptr) return *_installed;
  static BuiltInContentLoader builtIn(Platform::SceneManager::Main());
  return builtIn;
}

}  // namespace Korvane::Common::Core
