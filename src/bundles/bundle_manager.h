// The manager of the program's content bundles: reads the manifest and the key-to-bundle catalog, brings
// bundles onto the device (store asset packs by default, or the network source), mounts them, loads assets
// and scenes out of them with progress, and unloads them. Process-wide static state; main thread only.
// Its lines go to the engine log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_bundle.h"
#include "platform/scene.h"
#include "platform/task.h"

namespace Lumora::AssetBundles {

using ProgressCallback = std::function<void(float)>;  // 0 … 1; may be empty

enum class EDeliverySource : std::uint8_t { NetworkDelivery = 0, PlayAssetDelivery = 1 };

class BundleManager {
 public:
  BundleManager() = delete;
  static constexpr std::string_view BuildTarget = "Android";
  static constexpr std::string_view RawAssetsLoadWayKey = "Lumora.BundleManager.RawAssetsLoadWay";
  static constexpr double DeclinedDialogWaitMs = 5000;

  static Platform::Task<void> Init(bool useStreamingAssets);
  static Platform::Task<void> DownloadAllBundles(bool autoMount, ProgressCallback progress);
  static Platform::Task<void> DownloadBundles(std::vector<std::string> bundleNames, ProgressCallback progress,
                                              bool autoMount);
  static Platform::Task<void> MountAllBundles();
  static Platform::Task<void> MountBundles(std::vector<std::string> bundleNames);
  static bool IsAllBundlesMounted();
  static bool IsBundlesMounted(const std::vector<std::string>& bundleNames);
  static std::vector<std::string> GetAllBundleDependencies(const std::string& bundleName);
  static Platform::Task<void> DownloadDependenciesByAssetId(std::string assetGuid, ProgressCallback progress);
  static Platform::Task<std::int64_t> GetDownloadSize(std::string assetGuid);
  // The main asset, or the named sub-object that is not a game object; null when there is none.
  static Platform::Task<Platform::EngineObject*> LoadAssetAsync(std::string assetGuid,
                                                                std::string subObjectName,
                                                                ProgressCallback progress);
  // Fails when the scene is not in the catalog (key-not-found) or its bundle cannot be mounted.
  static Platform::Task<std::shared_ptr<Platform::SceneLoadOperation>> LoadSceneAsync(
      std::string sceneName, bool allowSceneActivation, Platform::LoadSceneMode loadMode,
      ProgressCallback progress);
  static void UnLoadAllBundles(bool unloadAssets);

  // [SECTION] State (tests and tools)
  static EDeliverySource Source() { return _source; }
  static void SetSourceForTests(EDeliverySource source) { _source = source; }
  static bool UseStreamingAssets() { return _useStreamingAssets; }
  static std::size_t MountedCount() { return _mountedBundles.size(); }
  static const std::map<std::string, std::string, std::less<>>& Catalog() { return _catalog; }
  // A shared asset of a mounted bundle, for scene descriptions that name it by key; null when its bundle
  // is not mounted or holds no such asset. Raw mode reads the bundle folders instead.
  static std::shared_ptr<Platform::EngineObject> LoadMountedAsset(std::string_view key);
  // Unmounts everything and forgets manifest and catalog.
  static void ResetForTests();

 private:
  // Downloads and mounts the bundle unless mounted, reporting 0.9 × its progress; the share it took.
  static Platform::Task<float> DownloadFirst(std::string bundleName, const ProgressCallback* progress);
  static Platform::Task<void> AnswerAtlasRequest(std::string atlasName,
                                                 Platform::SpriteAtlasManager::Callback callback);
  static Platform::Task<void> PlayAssetDeliveryDownloader(std::vector<std::string> bundleNames,
                                                          ProgressCallback progress);
  static Platform::Task<void> NetworkDeliveryDownloader(std::vector<std::string> bundleNames,
                                                        ProgressCallback progress);
  static Platform::Task<void> DownloadBundle(std::string bundleName, ProgressCallback progress);
  // Adds the bundle under its lower-cased name; a copy mounted meanwhile by another task keeps its place.
  static void Mount(const std::string& bundleName, std::shared_ptr<Platform::AssetBundle> bundle);
  static Platform::AssetBundle* Mounted(std::string_view bundleName);
  static const std::string* CatalogBundle(std::string_view key);
  static void ReadManifestAndCatalog();

  static inline EDeliverySource _source = EDeliverySource::PlayAssetDelivery;
  static inline bool _useStreamingAssets = false;
  static inline Platform::AssetBundleManifest* _manifest = nullptr;  // owned by the mounted "android"
  static inline std::map<std::string, std::shared_ptr<Platform::AssetBundle>, std::less<>> _mountedBundles;
  static inline std::map<std::string, std::string, std::less<>> _catalog;
};

// A bundle, key or scene name that is safe as one folder or file name: not empty, no separators, no "..".
bool IsSafeContentName(std::string_view name);

}  // namespace Lumora::AssetBundles
