// Bundle manager as the core's content loader; see bundle_content_loader.h.
#include "bundles/bundle_content_loader.h"

#include "bundles/bundle_manager.h"
#include "framework/errors.h"
#include "platform/game_object.h"

namespace Lumora::AssetBundles {

// Forwards the core's scene and template requests to the static bundle manager, turning each name
// view into an owned string on the way. Install registers one shared loader and also points scene
// asset lookups at the mounted bundles; Uninstall clears the first and gives the second back to
// the built-in loader.
Platform::Task<void> BundleContentLoader::DownloadDependencies(
    std::string_view sceneName, Korvane::Common::Core::ProgressCallback progress) {
  return BundleManager::DownloadDependenciesByAssetId(std::string(sceneName), std::move(progress));
}

Platform::Task<void> BundleContentLoader::LoadScene(std::string_view sceneName, bool allowActivation,
                                                    Platform::LoadSceneMode mode,
                                                    Korvane::Common::Core::ProgressCallback progress) {
  std::string name(sceneName);
  co_await BundleManager::LoadSceneAsync(std::move(name), allowActivation, mode, std::move(progress));
}

Platform::Task<const Platform::GameObject*> BundleContentLoader::LoadAsset(
    std::string_view assetName, Korvane::Common::Core::ProgressCallback progress) {
  // An owned copy, because the error text below needs the name after the co_await, when the
  // caller's buffer may be gone.
  const std::string name(assetName);
  std::string noSubObject;
  Platform::EngineObject* loaded =
      co_await BundleManager::LoadAssetAsync(name, std::move(noSubObject), std::move(progress));
  auto* object = dynamic_cast<Platform::GameObject*>(loaded);
  // The cast gives null both for a missing asset and for one of another type, so one check covers
  // both.
  if (object == nullptr)
    throw InvalidOperationException("[BundleContentLoader] - LoadAsset: no template " + name +
                                    " in the bundles");
  co_return object;
}

namespace {
// A function-local static keeps the registered pointer valid until process exit.
BundleContentLoader& Instance() {
  static BundleContentLoader loader;
  return loader;
}
}  // namespace

void BundleContentLoader::Install() {
  Korvane::Common::Core::ContentLoader::Install(&Instance());
  Platform::SceneAssets::SetLoader(&BundleManager::LoadMountedAsset);
}

void BundleContentLoader::Uninstall() {
  Korvane::Common::Core::ContentLoader::Install(nullptr);
  Korvane::Common::Core::BuiltInContentLoader::InstallAssetLoader();
}

}  // namespace Lumora::AssetBundles
