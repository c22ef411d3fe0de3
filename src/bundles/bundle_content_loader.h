// The bundle manager behind the core's content loader: scene and template loads of the state manager and
// the battle world root go out of the mounted bundles. Installed at client start-up; main thread only.
#pragma once

#include "core/content_loader.h"

namespace Lumora::AssetBundles {

class BundleContentLoader final : public Korvane::Common::Core::IContentLoader {
 public:
  Platform::Task<void> DownloadDependencies(std::string_view sceneName,
                                            Korvane::Common::Core::ProgressCallback progress) override;
  Platform::Task<void> LoadScene(std::string_view sceneName, bool allowActivation,
                                 Platform::LoadSceneMode mode,
                                 Korvane::Common::Core::ProgressCallback progress) override;
  // Fails when the asset is missing or no template.
  Platform::Task<const Platform::GameObject*> LoadAsset(
      std::string_view assetName, Korvane::Common::Core::ProgressCallback progress) override;
  Platform::Task<void> UnloadUnusedAssets() override { return Platform::Task<void>::CompletedTask(); }

  // Makes the process loader this one (null-safe to call again).
  static void Install();
  static void Uninstall();
};

}  // namespace Lumora::AssetBundles
