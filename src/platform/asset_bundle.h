// Asset bundles of the engine stand-in: a bundle is a folder (or its packed download) of scene
// descriptions and asset descriptions; assets load with their sub-objects and report progress frame by
// frame, scenes load by name out of mounted bundles with held-back activation, and the sprite-atlas
// manager asks a registered handler for atlases. Main thread only.
//
// Bundle folder <name>/:
//   scenes/<scene name>.json  a scene description (see scene.h)
//   assets/<key>.txt          a text asset
//   assets/<key>.json         {"type": T, ...} with T one of
//     "GameObject"          {"object": <object>}  (a template; see scene.h)
//     "TextAsset"           {"text": "..."}
//     "Texture2D"           {"width", "height", "sprites": [<sprite>]}  sprites are its sub-objects
//     "SpriteAtlas"         {"width", "height", "sprites": [<sprite>]}
//     "AudioClip"           {"length": seconds}
//     "AssetBundleManifest" {"bundles": {"<bundle>": ["<direct dependency>", ...]}}
//   <sprite>: {"name", "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit"}
// Packed form (what a download carries): {"bundle": "<name>", "files": {"<relative path>": "<text>"}}.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui_color.h"

namespace Platform {

class GameObject;
class WebRequest;

// The deepest nesting accepted in a bundle's descriptions: the design-data importer's figure.
inline constexpr int MaxBundleJsonDepth = 128;

// [SECTION] Sprites and atlases

class SpriteAtlas final : public EngineObject {
 public:
  std::string name;
  std::shared_ptr<Texture2D> texture;
  std::vector<std::shared_ptr<Sprite>> sprites;
  const Sprite* GetSprite(std::string_view spriteName) const;
};

// The engine asks for an atlas by name when a sprite packed into it is first shown; a handler answers
// through the callback (null: none).
class SpriteAtlasManager {
 public:
  using Callback = std::function<void(SpriteAtlas*)>;
  using Handler = std::function<void(const std::string& atlasName, Callback callback)>;
  static void AddAtlasRequested(Handler handler);
  static std::size_t HandlerCount();
  // What the engine does: every handler is asked.
  static void RequestAtlas(const std::string& atlasName, const Callback& callback);
  static void ResetForTests();
};

class AudioClip;

// [SECTION] Manifest

class AssetBundleManifest final : public EngineObject {
 public:
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  std::vector<std::pair<std::string, std::vector<std::string>>> _bundles;  // in authored order
};

// [SECTION] Loads

// An asynchronous asset load: done LoadFrames frames after it started; progress rises with the frames.
class AssetBundleRequest {
 public:
  static inline int LoadFrames = 2;  // frames an asset load takes (tests change it)
  explicit AssetBundleRequest(std::vector<EngineObject*> assets);
  bool isDone() const;
  float progress() const;
  // The main asset first, then its sub-objects; empty when the bundle has no such asset.
  const std::vector<EngineObject*>& allAssets() const { return _assets; }

 private:
  std::vector<EngineObject*> _assets;
  std::int64_t _startFrame;
};

class AssetBundle final : public EngineObject {
 public:
  // A bundle folder; null when there is no such folder.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& folder);
  // A packed bundle; null when the text is no packed bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view packed);
  // The packed form of a bundle folder (what a content server sends); empty when there is no folder.
  static std::string Pack(const std::string& folder);

  AssetBundle(std::string name, std::map<std::string, std::string> files);
  ~AssetBundle() override;

  std::string name;
  bool Contains(std::string_view assetName) const;
  bool HasScene(std::string_view sceneName) const;
  const std::string* SceneText(std::string_view sceneName) const;

  // Loads (once) the asset with its sub-objects; a description that cannot be read throws SceneLoadError.
  std::vector<EngineObject*> LoadAssetWithSubAssets(std::string_view assetName);
  std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string_view assetName);
  // Leaves the loaded bundles; with unloadAllLoadedObjects its loaded assets go too (templates excepted:
  // the scene manager's prefab store keeps them).
  void Unload(bool unloadAllLoadedObjects);
  bool IsUnloaded() const { return _unloaded; }

  // The owning handle of an asset a loaded bundle holds (null for templates and foreign objects).
  static std::shared_ptr<EngineObject> SharedOf(const EngineObject* asset);

  // Asset types of the layers above ("AudioLibrary"): a reader gets the asset's key, its description and
  // a place for messages, and throws SceneLoadError on a bad description. Registered once at start-up.
  using AssetReader = std::function<std::shared_ptr<EngineObject>(
      const std::string& key, std::string_view description, const std::string& where)>;
  static void AddAssetType(std::string type, AssetReader reader);
  // The first asset (the main one) of a loaded asset as an owning handle; null when the bundle has no
  // such asset. A template (kept by the scene manager's prefab store) comes without ownership.
  std::shared_ptr<EngineObject> LoadSharedAsset(std::string_view assetName);
  // The loaded bundle that holds the scene, or null.
  static AssetBundle* FindWithScene(std::string_view sceneName);
  static std::size_t LoadedCount();

 private:
  std::map<std::string, std::string> _files;  // relative path → text
  std::map<std::string, std::vector<std::shared_ptr<EngineObject>>, std::less<>> _owned;
  std::map<std::string, std::vector<EngineObject*>, std::less<>> _loaded;
  bool _unloaded = false;
};

// A scene load out of the loaded bundles: the description is read LoadFrames frames after the start
// (progress to 0.9); the scene is built in the first frame after that in which activation is allowed.
class SceneLoadOperation {
 public:
  static inline int LoadFrames = 2;
  bool allowSceneActivation = true;
  bool isDone() const { return _done; }
  float progress() const { return _progress; }
  const std::string& Error() const { return _error; }  // a scene that could not be built

 private:
  friend std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view, LoadSceneMode, SceneManager&);
  bool _done = false;
  float _progress = 0.0f;
  std::string _error;
};

// SceneLoadError when no loaded bundle holds the scene.
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode,
                                                   SceneManager& scenes = SceneManager::Main());

// [SECTION] Bundle downloads

// The engine's asset-bundle web request: an https address goes through a web request and its answer is a
// packed bundle; any other text is a local folder, mounted the next frame. cached: a downloaded packed
// bundle is kept under the persistent data folder per address and version and read from there next time.
class AssetBundleDownload {
 public:
  static std::shared_ptr<AssetBundleDownload> Get(std::string url, std::uint32_t version = 0,
                                                  bool cached = false);
  bool isDone() const;
  float progress() const;
  const std::string& error() const { return _error; }
  // The delivered bundle (null on an error); handing it out once leaves the request empty.
  std::shared_ptr<AssetBundle> TakeBundle() { return std::move(_bundle); }

 private:
  void Finish(std::string_view packed);
  std::string _url;
  std::string _cacheFile;
  std::shared_ptr<WebRequest> _request;
  std::shared_ptr<AssetBundle> _bundle;
  std::string _error;
  std::int64_t _readyFrame = -1;  // local folders: the frame they count as done
  bool _done = false;
};

}  // namespace Platform
