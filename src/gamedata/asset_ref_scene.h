// Reference to one scene in the content bundles, as stored in the design data. Plain value.
#pragma once

#include <string>

#include "platform/type_catalogue.h"

namespace Lumora::AssetBundles {

struct AssetRefScene {
  std::string _guid;       // content id of the bundle entry
  std::string _sceneName;  // the scene's name

  const std::string& Guid() const { return _guid; }
  const std::string& SceneName() const { return _sceneName; }

  friend bool operator==(const AssetRefScene&, const AssetRefScene&) = default;

  static void Describe(Platform::ClassBuilder<AssetRefScene>& c) {
    c.Name("Lumora.AssetBundles.AssetRefScene")
        .Field("_guid", &AssetRefScene::_guid)
        .Field("_sceneName", &AssetRefScene::_sceneName);
  }
};

}  // namespace Lumora::AssetBundles
