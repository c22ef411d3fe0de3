// One way the program loads scenes and assets of its content: an interface whose built-in form reads the
// bundle folders under <streaming assets>/Bundles straight from disk (the catalog names each key's
// bundle) and finishes downloads at once; the bundle manager installs its own at client start-up.
// Process-wide; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/task.h"

namespace Platform {
class GameObject;
}

namespace Korvane::Common::Core {

using ProgressCallback = std::function<void(float)>;  // 0 … 1; may be empty

class IContentLoader {
 public:
  virtual ~IContentLoader() = default;
  virtual Platform::Task<void> DownloadDependencies(std::string_view sceneName,
                                                    ProgressCallback progress) = 0;
  virtual Platform::Task<void> LoadScene(std::string_view sceneName, bool allowActivation,
                                         Platform::LoadSceneMode mode, ProgressCallback progress) = 0;
  // The template of an asset (a prefab); the caller instantiates it.
  virtual Platform::Task<const Platform::GameObject*> LoadAsset(std::string_view assetName,
                                                                ProgressCallback progress) = 0;
  virtual Platform::Task<void> UnloadUnusedAssets() = 0;
};

// Scenes from <bundle>/scenes/<name>.json and templates from <bundle>/assets/<name>.json, the bundle named
// by the catalog (Bundles/catalog/assets/catalog.txt), through the given scene manager. A key missing
// from the catalog, or a catalog that cannot be read, fails the load with a SceneLoadError.
class BuiltInContentLoader final : public IContentLoader {
 public:
  // Through the process manager, looked up at each load: it may be replaced while this loader lives.
  BuiltInContentLoader() = default;
  explicit BuiltInContentLoader(Platform::SceneManager& scenes) : _scenes(&scenes) {}
  // The file of a key in its bundle folder: "scenes" or "assets"; throws SceneLoadError.
  static std::string BundleFilePath(std::string_view key, std::string_view folder);
  // A shared asset (clip, library, text) of its bundle folder, read once per bundle; null when the bundle
  // has no such asset. Throws SceneLoadError for a key outside the catalog.
  static std::shared_ptr<Platform::EngineObject> LoadSharedAsset(std::string_view key);
  // Makes LoadSharedAsset the scene descriptions' asset loader (Platform::SceneAssets).
  static void InstallAssetLoader();
  Platform::Task<void> DownloadDependencies(std::string_view sceneName, ProgressCallback progress) override;
  Platform::Task<void> LoadScene(std::string_view sceneName, bool allowActivation,
                                 Platform::LoadSceneMode mode, ProgressCallback progress) override;
  Platform::Task<const Platform::GameObject*> LoadAsset(std::string_view assetName,
                                                        ProgressCallback progress) override;
  Platform::Task<void> UnloadUnusedAssets() override { return Platform::Task<void>::CompletedTask(); }

 private:
  Platform::SceneManager& Scenes() const;

  Platform::SceneManager* _scenes = nullptr;  // borrowed; null: the process manager
};

class ContentLoader {
 public:
  ContentLoader() = delete;
  // The installed loader, or the built-in one over the main scene manager.
  static IContentLoader& Current();
  // Borrowed; null restores the built-in loader.
  static void Install(IContentLoader* loader) { _installed = loader; }

 private:
  static inline IContentLoader* _installed = nullptr;
};

}  // namespace Korvane::Common::Core
