// Built-in content loader. Main thread only.
#include "core/content_loader.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "messaging/bounded_json.h"
#include "platform/asset_bundle.h"
#include "platform/folders.h"

namespace Korvane::Common::Core {

namespace {
// Tests the callback first because calling an empty std::function throws std::bad_function_call,
// and callers may pass none, as with {}.
void Report(const ProgressCallback& progress, float value) {
  if (progress) progress(value);
}
// Reads the whole file as bytes, with no newline translation. Only a failed open throws; an empty
// file comes back as an empty string, which the JSON parsing in the callers then rejects.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Platform::SceneLoadError("Cannot open " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Accepts a name only as a single path component. Both separators are refused on every platform,
// while dots are refused only as the whole name: "a..b" passes, ".." does not.
bool IsSafeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

}  // namespace

// Reads the catalog from disk on every call, so a changed catalog counts from the next load. With
// the entry "Arena": "arena", the key "Arena" and folder "scenes" give
// Bundles/arena/scenes/Arena.json under the streaming assets path. The file's existence is not
// checked here; ReadAll does that.
std::string BuiltInContentLoader::BundleFilePath(std::string_view key, std::string_view folder) {
  const std::filesystem::path bundles =
      std::filesystem::path(Platform::Folders::StreamingAssetsPath()) / "Bundles";
  nlohmann::json catalog;
  const auto parsed =
      Lumora::AsyncApi::BoundedJson::Parse(ReadAll(bundles / "catalog" / "assets" / "catalog.txt"), catalog);
  if (!parsed.Ok || !catalog.is_object())
    throw Platform::SceneLoadError("Catalog cannot be read: " + parsed.Error);
  const auto it = catalog.find(std::string(key));
  // The string check keeps a wrongly typed entry a SceneLoadError; without it get would throw the
  // JSON library's own type error.
  if (it == catalog.end() || !it->is_string())
    throw Platform::SceneLoadError("No bundle for " + std::string(key) + " in the catalog");
  const std::string bundle = it->get<std::string>();
  // Names from the catalog never leave the bundle folder.
  if (!IsSafeName(bundle) || !IsSafeName(key))
    throw Platform::SceneLoadError("Refused content name " + Lumora::AsyncApi::BoundedJson::Quote(bundle));
  return (bundles / bundle / folder / (std::string(key) + ".json")).string();
}

// Goes up two levels from <bundle>/assets/<key>.json to the bundle folder, which is the cache key,
// so all assets of one bundle share one AssetBundle.
std::shared_ptr<Platform::EngineObject> BuiltInContentLoader::LoadSharedAsset(std::string_view key) {
  const std::string folder = std::filesystem::path(BundleFilePath(key, "assets")).parent_path().parent_path();
  // Never destroyed: scenes holding these assets may go after static destruction began.
  static auto* bundles = new std::map<std::string, std::shared_ptr<Platform::AssetBundle>>();
  // Indexing inserts a null entry for a new folder. A load that yields null or throws leaves it
  // null, so the next request tries again.
  std::shared_ptr<Platform::AssetBundle>& bundle = (*bundles)[folder];
  if (bundle == nullptr) bundle = Platform::AssetBundle::LoadFromFile(folder);
  return bundle != nullptr ? bundle->LoadSharedAsset(key) : nullptr;
}

void BuiltInContentLoader::InstallAssetLoader() {
  Platform::SceneAssets::SetLoader(&BuiltInContentLoader::LoadSharedAsset);
}

Platform::SceneManager& BuiltInContentLoader::Scenes() const {
  return _scenes != nullptr ? *_scenes : Platform::SceneManager::Main();
}

Platform::Task<void> BuiltInContentLoader::DownloadDependencies(std::string_view, ProgressCallback progress) {
  Report(progress, 1.0f);  // everything is on disk already
  return Platform::Task<void>::CompletedTask();
}

// Does all its work before returning, so the task is already finished. Any exception, including
// one thrown by the progress callback, travels in the task and surfaces when the result is taken.
Platform::Task<void> BuiltInContentLoader::LoadScene(std::string_view sceneName, bool,
                                                     Platform::LoadSceneMode mode,
                                                     ProgressCallback progress) {
  try {
    Report(progress, 0.0f);
    Scenes().LoadSceneFromJson(std::string(sceneName), ReadAll(BundleFilePath(sceneName, "scenes")), mode);
    Report(progress, 1.0f);
    return Platform::Task<void>::CompletedTask();
  } catch (...) {
    return Platform::Task<void>::FromException(std::current_exception());
  }
}

Platform::Task<const Platform::GameObject*> BuiltInContentLoader::LoadAsset(std::string_view assetName,
                                                                            ProgressCallback progress) {
  try {
    const std::string name(assetName);
    // A cached prefab returns before the catalog or any file is read.
    if (const Platform::GameObject* cached = Scenes().CachedPrefab(name)) {
      Report(progress, 1.0f);
      return Platform::Task<const Platform::GameObject*>::FromResult(cached);
    }
    const nlohmann::json asset =
        nlohmann::json::parse(ReadAll(BundleFilePath(assetName, "assets")), nullptr, false);
    // Parsing runs without exceptions, so malformed text gives a discarded value that fails
    // is_object. The contains test is also needed because operator[] on a const object requires
    // the key to exist.
    if (!asset.is_object() || asset.value("type", "") != "GameObject" || !asset.contains("object"))
      throw Platform::SceneLoadError("Asset " + name + " is no template");
    const Platform::GameObject& prefab = Scenes().LoadPrefabFromObject(name, asset["object"]);
    Report(progress, 1.0f);
    // The task carries only a pointer to the prefab returned by the scene manager; the caller must
    // not delete it.
    return Platform::Task<const Platform::GameObject*>::FromResult(&prefab);
  } catch (...) {
    return Platform::Task<const Platform::GameObject*>::FromException(std::current_exception());
  }
}

IContentLoader& ContentLoader::Current() {
  if (_installed != nullptr) return *_installed;
  static BuiltInContentLoader builtIn;
  // Runs on each call that falls back to the built-in loader, and leaves an asset loader that is
  // already set in place.
  if (!Platform::SceneAssets::HasLoader()) BuiltInContentLoader::InstallAssetLoader();
  return builtIn;
}

}  // namespace Korvane::Common::Core
