// References to content by catalog key: an asset (optionally one named sub-object of it) or a bundle
// scene. Value records; every operation forwards to the bundle manager, and the typed load converts the
// loaded object to what the caller asks for. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "bundles/bundle_manager.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/asset_ref_scene.h"
#include "platform/asset_bundle.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/texture.h"

namespace Lumora::AssetBundles {

class InvalidCastException : public Lumora::Exception {
 public:
  explicit InvalidCastException(std::string message = "Specified cast is not valid.")
      : Exception(std::move(message)) {}
};

class AssetRef {
 public:
  // Real seconds a typed sprite load waits for its atlas to bring the texture; past it the load fails.
  static inline double SpriteTextureTimeoutSeconds = 5.0;

  std::string _guid;           // catalog key; empty: no asset
  std::string _subObjectName;  // empty: the main asset

  AssetRef() = default;
  explicit AssetRef(std::string guid) : _guid(std::move(guid)) {}
  static const AssetRef& None() {
    static const AssetRef none;
    return none;
  }

  bool IsNone() const { return _guid.empty(); }
  Platform::Task<void> DownloadDependencies(ProgressCallback progress) const {
    return BundleManager::DownloadDependenciesByAssetId(_guid, std::move(progress));
  }
  Platform::Task<std::int64_t> GetDownloadSize() const { return BundleManager::GetDownloadSize(_guid); }
  Platform::Task<Platform::EngineObject*> LoadAsset(ProgressCallback progress) const {
    return BundleManager::LoadAssetAsync(_guid, _subObjectName, std::move(progress));
  }

  // T* for engine objects; for a script component type, the template's component (null when it has none).
  // A texture loaded as a sprite becomes a centred sprite of the whole texture at 100 pixels per unit (one
  // per texture, kept for the process). A wrong kind fails with "asset {0} is {1}, can not cast to {2}".
  template <class T>
  Platform::Task<T*> LoadAssetTyped(ProgressCallback progress) const;

  // The conversion of the typed load; false when the object is missing or of another kind.
  template <class T>
  static bool TryTypedOf(Platform::EngineObject* loaded, T*& value);

  // Sprites made from textures by TryTypedOf; kept for the process, like the engine's own.
  static std::vector<std::shared_ptr<Platform::Sprite>>& MadeSprites() {
    static std::vector<std::shared_ptr<Platform::Sprite>> sprites;
    return sprites;
  }

  friend bool operator==(const AssetRef&, const AssetRef&) = default;
  // A record of scene and catalog descriptions: {"_guid": key, "_subObjectName": name}.
  static void Describe(Platform::ClassBuilder<AssetRef>& c);
};

template <class T>
bool AssetRef::TryTypedOf(Platform::EngineObject* loaded, T*& value) {
  value = nullptr;
  if (loaded == nullptr) return false;
  if constexpr (std::is_base_of_v<Platform::MonoBehaviour, T>) {
    auto* object = dynamic_cast<Platform::GameObject*>(loaded);
    if (object == nullptr) throw InvalidCastException();
    value = object->GetComponent<T>();
    return true;
  } else {
    if constexpr (std::is_same_v<T, Platform::Sprite>) {
      if (auto* texture = dynamic_cast<Platform::Texture2D*>(loaded)) {
        for (const auto& made : MadeSprites()) {
          if (made->texture.get() == texture) {  // one sprite per texture, so repeated loads add nothing
            value = made.get();
            return true;
          }
        }
        // The sprite shares the texture, so it stays valid after the bundle lets the texture go.
        auto shared = std::static_pointer_cast<Platform::Texture2D>(Platform::AssetBundle::SharedOf(texture));
        if (!shared)
          shared = std::shared_ptr<Platform::Texture2D>(std::shared_ptr<Platform::Texture2D>(), texture);
        auto sprite = Platform::Sprite::Create(
            shared, {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
            {0.5f, 0.5f}, 100.0f);
        sprite->name = texture->name;
        MadeSprites().push_back(sprite);
        value = sprite.get();
        return true;
      }
    }
    value = dynamic_cast<T*>(loaded);
    return value != nullptr;
  }
}

namespace Detail {
std::string EngineTypeName(const Platform::EngineObject& object);
std::string LoadedName(const Platform::EngineObject& object);
template <class T>
std::string TypeNameOf() {
  if constexpr (std::is_same_v<T, Platform::Texture2D>) return "Texture2D";
  if constexpr (std::is_same_v<T, Platform::Sprite>) return "Sprite";
  if constexpr (std::is_same_v<T, Platform::SpriteAtlas>) return "SpriteAtlas";
  if constexpr (std::is_same_v<T, Platform::GameObject>) return "GameObject";
  if (const Platform::ClassInfo* info = Platform::ComponentCatalogue().Find(std::type_index(typeid(T))))
    return info->FullName();
  return typeid(T).name();
}
}  // namespace Detail

template <class T>
Platform::Task<T*> AssetRef::LoadAssetTyped(ProgressCallback progress) const {
  Platform::EngineObject* loaded = co_await LoadAsset(std::move(progress));
  if (loaded == nullptr) co_return nullptr;
  T* value = nullptr;
  if (!TryTypedOf<T>(loaded, value))
    throw InvalidCastException(StringFormat("asset {0} is {1}, can not cast to {2}",
                                            Detail::LoadedName(*loaded), Detail::EngineTypeName(*loaded),
                                            Detail::TypeNameOf<T>()));
  if constexpr (std::is_same_v<T, Platform::Sprite>) {
    // A sprite packed into an atlas gets its texture when the atlas arrives; bounded, so a lost atlas
    // fails the load instead of holding it for ever.
    const double until = Platform::Clock::Default().RealtimeSinceStartup() + SpriteTextureTimeoutSeconds;
    while (value->texture == nullptr) {
      if (Platform::Clock::Default().RealtimeSinceStartup() >= until)
        throw InvalidOperationException("[AssetRef] - LoadAssetTyped: sprite " + value->name +
                                        " got no texture from its atlas");
      co_await Platform::NextFrame();
    }
  }
  co_return value;
}

// Holds authored references to assets so they stay referenced while the component exists; nothing reads it.
class ReferenceKeeper final : public Platform::MonoBehaviour {
 public:
  std::vector<Platform::ObjectRef<Platform::EngineObject>> Objects;
};

// The operations of a scene reference.
struct AssetRefScenes {
  static Platform::Task<void> DownloadDependencies(const AssetRefScene& scene, ProgressCallback progress) {
    return DownloadDependencies(scene.SceneName(), std::move(progress));
  }
  static Platform::Task<void> DownloadDependencies(const std::string& sceneName, ProgressCallback progress) {
    return BundleManager::DownloadDependenciesByAssetId(sceneName, std::move(progress));
  }
  static Platform::Task<std::shared_ptr<Platform::SceneLoadOperation>> LoadScene(
      const std::string& sceneName, bool allowSceneActivation, Platform::LoadSceneMode loadMode,
      ProgressCallback progress) {
    return BundleManager::LoadSceneAsync(sceneName, allowSceneActivation, loadMode, std::move(progress));
  }
};

}  // namespace Lumora::AssetBundles
