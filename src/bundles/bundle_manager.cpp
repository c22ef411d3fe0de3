// Bundle manager; see bundle_manager.h. Main thread only.
#include "bundles/bundle_manager.h"

#include "bundles/asset_ref.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/content_loader.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "messaging/bounded_json.h"
#include "platform/asset_delivery.h"
#include "platform/audio.h"
#include "platform/folders.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/resources.h"

namespace Lumora::AssetBundles {

using Platform::LogType;
using Platform::LogOutput::Log;

namespace {

// Fetches asset bundles, mounts them in a static map keyed by lower-case name, and loads assets
// and scenes from them by catalog key. Init comes first: it mounts the manifest and catalog
// bundles, reads the dependency lists and the key-to-bundle map, then mounts the listed bundles. A
// load looks up its key, downloads the bundle and its dependencies if it is not mounted, and reads
// from the mounted copy. Waits poll once a frame, so other tasks may change the shared maps across
// a co_await. The manifest pointer is dropped whenever the mounted map is cleared.
void Info(const std::string& line) {
  Log(LogType::Log, line);
}
// An empty callback means that the caller wants no progress, so code in this file can report
// without checking first.
void Report(const ProgressCallback& progress, float value) {
  if (progress) progress(value);
}
std::string Lower(std::string_view name) {
  std::string lower(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can give for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}
const char* Bool(bool value) {
  return value ? "True" : "False";
}

}  // namespace

Platform::Task<void> BundleManager::AnswerAtlasRequest(std::string atlasName,
                                                       Platform::SpriteAtlasManager::Callback callback) {
  std::string noSubObject;
  ProgressCallback noProgress;
  Platform::EngineObject* loaded =
      co_await LoadAssetAsync(atlasName, std::move(noSubObject), std::move(noProgress));
  // Null comes back when the name is not in the catalog, its bundle is not mounted or the bundle
  // holds nothing under it. The requester still gets an answer, a null one.
  if (loaded == nullptr) {
    callback(nullptr);
    co_return;
  }
  auto* atlas = dynamic_cast<Platform::SpriteAtlas*>(loaded);
  if (atlas == nullptr)
    throw InvalidCastException(StringFormat("asset {0} is {1}, can not cast to {2}",
                                            Detail::LoadedName(*loaded), Detail::EngineTypeName(*loaded),
                                            "SpriteAtlas"));
  callback(atlas);
}

// A bundle name becomes the last segment of a file path, so it must not be able to leave the
// folder or cut the path short. "ui" passes; "a/b", ".." and an empty name do not.
bool IsSafeContentName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Lower-cases the name as Mount does, so "UI" finds a bundle mounted as "ui". The map keeps
// ownership, and the pointer is good only until the bundle is unloaded.
Platform::AssetBundle* BundleManager::Mounted(std::string_view bundleName) {
  auto it = _mountedBundles.find(Lower(bundleName));
  return it == _mountedBundles.end() ? nullptr : it->second.get();
}

// Unlike bundle names, keys match case exactly. The result points into _catalog, which Init
// replaces, so callers that need the name after a co_await copy it first.
const std::string* BundleManager::CatalogBundle(std::string_view key) {
  if (key.empty()) return nullptr;
  auto it = _catalog.find(key);
  return it == _catalog.end() ? nullptr : &it->second;
}

// The synchronous way in: it never downloads or mounts. A key outside the catalog gives null at
// once, without trying the built-in loader.
std::shared_ptr<Platform::EngineObject> BundleManager::LoadMountedAsset(std::string_view key) {
  const std::string* bundleName = CatalogBundle(key);
  if (bundleName == nullptr) return nullptr;
  if (Platform::AssetBundle* bundle = Mounted(*bundleName)) return bundle->LoadSharedAsset(key);
  // Only raw mode falls back to the built-in loader when the catalog knows the key but its bundle
  // is not mounted.
  if (_useStreamingAssets) return Korvane::Common::Core::BuiltInContentLoader::LoadSharedAsset(key);
  return nullptr;
}

// Takes over the bundle. A null one is ignored, so callers pass on a load's result unchecked and
// later ask Mounted whether it worked.
void BundleManager::Mount(const std::string& bundleName, std::shared_ptr<Platform::AssetBundle> bundle) {
  if (!bundle) return;
  const std::string key = Lower(bundleName);
  if (_mountedBundles.count(key) != 0) {
    // Another task mounted it meanwhile: the first copy stays and this one is released.
    bundle->Unload(true);
    return;
  }
  _mountedBundles.emplace(key, std::move(bundle));
}

// [SECTION] Init

void BundleManager::ReadManifestAndCatalog() {
  // Both bundles must already be mounted; Init downloads them just before this call.
  Platform::AssetBundle* android = Mounted(BuildTarget);
  Platform::AssetBundle* catalogBundle = Mounted("catalog");
  if (android == nullptr)
    throw KeyNotFoundException("The given key 'android' was not present in the dictionary.");
  if (catalogBundle == nullptr)
    throw KeyNotFoundException("The given key 'catalog' was not present in the dictionary.");
  Platform::AssetBundleManifest* manifest = nullptr;
  // The load may return several objects under the name; the first one of the manifest type is
  // used.
  for (Platform::EngineObject* object : android->LoadAssetWithSubAssets("AssetBundleManifest")) {
    manifest = dynamic_cast<Platform::AssetBundleManifest*>(object);
    if (manifest != nullptr) break;
  }
  if (manifest == nullptr)
    throw FormatException("[BundleManager] - Init: the manifest bundle holds no manifest");
  // Bundle and dependency names later become file paths and pack names, so one bad name fails the
  // whole Init before any of them is used.
  for (const auto& [bundle, deps] : manifest->_bundles) {
    if (!IsSafeContentName(bundle))
      throw FormatException("[BundleManager] - Init: bad bundle name in the manifest");
    for (const std::string& dep : deps)
      if (!IsSafeContentName(dep))
        throw FormatException("[BundleManager] - Init: bad dependency name in the manifest");
  }
  const Platform::TextAsset* text = nullptr;
  for (Platform::EngineObject* object : catalogBundle->LoadAssetWithSubAssets("catalog")) {
    text = dynamic_cast<Platform::TextAsset*>(object);
    if (text != nullptr) break;
  }
  if (text == nullptr)
    throw FormatException("[BundleManager] - Init: the catalog bundle holds no text \"catalog\"");
  nlohmann::json document;
  const auto parsed = AsyncApi::BoundedJson::Parse(text->text(), document);
  if (!parsed.Ok) throw FormatException("[BundleManager] - Init: catalog: " + parsed.Error);
  if (!document.is_object()) throw FormatException("[BundleManager] - Init: catalog is not a JSON object");
  std::map<std::string, std::string, std::less<>> catalog;
  // Each member maps an asset key to a bundle name, as in "Arena": "maps". The text check comes
  // first because get<std::string> throws the JSON library's own error on other types.
  for (const auto& [key, value] : document.items()) {
    if (!value.is_string())
      throw FormatException("[BundleManager] - Init: catalog member " + AsyncApi::BoundedJson::Quote(key) +
                            " is not a text");
    if (!IsSafeContentName(value.get<std::string>()))
      throw FormatException("[BundleManager] - Init: catalog member " + AsyncApi::BoundedJson::Quote(key) +
                            " names no valid bundle");
    catalog.emplace(key, value.get<std::string>());
  }
  // Assigned only after every check has passed, so a throw above leaves the previous manifest and
  // catalog in place.
  _manifest = manifest;
  _catalog = std::move(catalog);
}

Platform::Task<void> BundleManager::Init(bool useStreamingAssets) {
  Info(StringFormat("[BundleManager] - Init: raw: {0}", Bool(useStreamingAssets)));
  // Set before any download, since both DownloadBundles and MountBundles choose their route by it.
  _useStreamingAssets = useStreamingAssets;
  // A repeated Init is logged as an error but carries on: the old bundles go, together with their
  // loaded assets, and all is mounted afresh.
  if (!_mountedBundles.empty()) {
    Log(LogType::Error, "[BundleManager] - Init: Calling init when It is actually loaded bundles");
    UnLoadAllBundles(true);
  }
  co_await Platform::NextFrame();
  // Named vectors: g++ 12 miscompiles braced lists of texts inside coroutines.
  std::vector<std::string> manifestBundle(1, std::string(BuildTarget));
  std::vector<std::string> catalogBundle(1, std::string("catalog"));
  ProgressCallback none1, none2;
  // No dependencies are known yet, so this expands to the manifest bundle alone. It and the
  // catalog must both be mounted before ReadManifestAndCatalog.
  co_await DownloadBundles(std::move(manifestBundle), std::move(none1), true);
  co_await DownloadBundles(std::move(catalogBundle), std::move(none2), true);
  ReadManifestAndCatalog();
  co_await MountAllBundles();
  // Registered after the catalog is filled, because AnswerAtlasRequest looks atlas names up there.
  Platform::SpriteAtlasManager::AddAtlasRequested(
      [](const std::string& atlasName, Platform::SpriteAtlasManager::Callback callback) {
        (void)AnswerAtlasRequest(atlasName, std::move(callback));  // detached
      });
}

// [SECTION] Dependencies and downloads

std::vector<std::string> BundleManager::GetAllBundleDependencies(const std::string& bundleName) {
  // The bundle itself comes first. If a needs b and c, and b needs c, the walk adds b, then c
  // through b, and skips c on returning to a, which gives a, b, c.
  std::vector<std::string> list{bundleName};
  if (_manifest == nullptr) return list;
  // Depth first, each once; the list itself marks what was visited, so a cycle ends.
  const std::function<void(const std::string&)> visit = [&](const std::string& bundle) {
    for (const std::string& dep : _manifest->GetDirectDependencies(bundle)) {
      if (std::find(list.begin(), list.end(), dep) != list.end()) continue;
      list.push_back(dep);
      visit(dep);
    }
  };
  visit(bundleName);
  return list;
}

Platform::Task<void> BundleManager::DownloadAllBundles(bool autoMount, ProgressCallback progress) {
  std::vector<std::string> all =
      _manifest != nullptr ? _manifest->GetAllAssetBundles() : std::vector<std::string>{};
  co_await DownloadBundles(std::move(all), std::move(progress), autoMount);
}

Platform::Task<void> BundleManager::DownloadBundles(std::vector<std::string> bundleNames,
                                                    ProgressCallback progress, bool autoMount) {
  // Merges the dependency lists without duplicates, keeping first-seen order: for a and b that
  // both need c, the set is a, c, b.
  std::vector<std::string> set;
  for (const std::string& name : bundleNames) {
    for (std::string& dep : GetAllBundleDependencies(name)) {
      if (std::find(set.begin(), set.end(), dep) == set.end()) set.push_back(std::move(dep));
    }
  }
  Info(StringFormat("[BundleManager] - DownloadBundles: Download Count : {0}", set.size()));
  // Raw mode has nothing to fetch; MountBundles reads its bundles from the streaming assets
  // folder.
  if (!_useStreamingAssets) {
    if (_source == EDeliverySource::PlayAssetDelivery)
      co_await PlayAssetDeliveryDownloader(set, progress);
    else
      co_await NetworkDeliveryDownloader(set, progress);
  }
  // Play Asset Delivery only brings the packs to the device, so they still need mounting. The
  // network route mounts as it goes, and those bundles are skipped here.
  if (autoMount) co_await MountBundles(set);
  // Raw mode and an empty list report nothing on the way, so this is what tells their caller that
  // the work is done.
  Report(progress, 1.0f);
}

Platform::Task<void> BundleManager::PlayAssetDeliveryDownloader(std::vector<std::string> bundleNames,
                                                                ProgressCallback progress) {
  using Platform::AssetDelivery;
  auto batch = AssetDelivery::RetrieveAssetPackBatch(bundleNames);
  // Reads the statuses afresh at each call, since they change while the batch runs.
  const auto waitingForWifi = [&batch] {
    const auto& requests = batch->Requests();
    return std::any_of(requests.begin(), requests.end(), [](const AssetDelivery::PackRequest& r) {
      return r.Status == Platform::AssetDeliveryStatus::WaitingForWifi;
    });
  };
  while (!batch->IsDone()) {
    if (waitingForWifi()) {
      auto dialog = AssetDelivery::ShowCellularDataConfirmation();
      while (!dialog->IsDone()) co_await Platform::NextFrame();
      if (dialog->Error != Platform::AssetDeliveryErrorCode::NoError)
        Log(LogType::Error,
            StringFormat("[BundleManager] - DownloadBundleCore: {0}", ToString(dialog->Error)));
      // Without this pause a declined dialog would open again on the next frame. The wait ends
      // early once no pack is waiting for Wi-Fi; dividing by 1000.0 turns milliseconds into
      // seconds.
      if (dialog->Result != Platform::ConfirmationDialogResult::Accepted) {
        const double until =
            Platform::Clock::Default().RealtimeSinceStartup() + DeclinedDialogWaitMs / 1000.0;
        while (waitingForWifi() && Platform::Clock::Default().RealtimeSinceStartup() < until)
          co_await Platform::NextFrame();
      }
    }
    co_await Platform::NextFrame();
    float sum = 0.0f;
    const auto& requests = batch->Requests();
    for (const auto& request : requests) sum += request.DownloadProgress;
    // The mean over all packs: two packs at 0.5 and 1.0 report 0.75. An empty batch counts as
    // complete, which also avoids dividing by zero.
    Report(progress, requests.empty() ? 1.0f : sum / static_cast<float>(requests.size()));
  }
  // A batch that is done from the start never enters the loop, so completion is reported here as
  // well.
  Report(progress, 1.0f);
}

Platform::Task<void> BundleManager::NetworkDeliveryDownloader(std::vector<std::string> bundleNames,
                                                              ProgressCallback progress) {
  // Guards the division below; DownloadBundles reports completion itself.
  if (bundleNames.empty()) co_return;
  // Each bundle gets an equal slice of the progress. With four bundles the step is 0.25, so the
  // third one, half loaded, reports 0.25 * 0.5 + 0.5 = 0.625.
  const float step = 1.0f / static_cast<float>(bundleNames.size());
  for (std::size_t i = 0; i < bundleNames.size(); ++i) {
    const float offset = step * static_cast<float>(i);
    // Capturing progress by reference works because the download is awaited inside this loop,
    // while this coroutine's frame is alive.
    ProgressCallback local = [&progress, step, offset](float v) { Report(progress, step * v + offset); };
    co_await DownloadBundle(bundleNames[i], std::move(local));
  }
}

Platform::Task<void> BundleManager::DownloadBundle(std::string bundleName, ProgressCallback progress) {
  if (!IsSafeContentName(bundleName)) {
    Log(LogType::Error, "[BundleManager] - Loading bundle " + bundleName + " fail: not a bundle name");
    co_return;
  }
  auto request =
      Platform::AssetBundleDownload::Get(Platform::Folders::StreamingAssetsPath() + "/" + bundleName);
  while (!request->isDone()) {
    Report(progress, request->progress());
    co_await Platform::NextFrame();
  }
  // A failed request is logged and not thrown, so the bundles after it in the list are still
  // tried.
  if (!request->error().empty())
    Log(LogType::Log, "[BundleManager] - Loading bundle " + bundleName + " fail: " + request->error());
  Mount(bundleName, request->TakeBundle());
}

// [SECTION] Mounting

bool BundleManager::IsBundlesMounted(const std::vector<std::string>& bundleNames) {
  return std::all_of(bundleNames.begin(), bundleNames.end(),
                     [](const std::string& name) { return _mountedBundles.count(name) != 0; });
}

bool BundleManager::IsAllBundlesMounted() {
  return IsBundlesMounted(_manifest != nullptr ? _manifest->GetAllAssetBundles()
                                               : std::vector<std::string>{});
}

Platform::Task<void> BundleManager::MountAllBundles() {
  std::vector<std::string> all;
  if (_manifest != nullptr) all = _manifest->GetAllAssetBundles();
  co_await MountBundles(std::move(all));
}

Platform::Task<void> BundleManager::MountBundles(std::vector<std::string> bundleNames) {
  Info(StringFormat("[BundleManager] - MountBundles: count:{0}", bundleNames.size()));
  for (const std::string& name : bundleNames) {
    // Asked anew for each name, as another task may have mounted it during an earlier wait. One
    // that arrives during this bundle's own wait is handled in Mount.
    if (Mounted(name) != nullptr) continue;
    if (!IsSafeContentName(name)) {
      Log(LogType::Error,
          "[BundleManager] - MountBundles: refused bundle name " + AsyncApi::BoundedJson::Quote(name));
      continue;
    }
    if (_useStreamingAssets) {
      const std::string path = Platform::Folders::StreamingAssetsPath() + "/Bundles/" + name;
      // The stored preference picks how raw bundles are read: 1 and 2 go through a download
      // request, differing only in its last argument, and any other value, the default 0 included,
      // loads the file directly.
      const std::int32_t way = Platform::Preferences::GetInt(RawAssetsLoadWayKey, 0);
      Info(StringFormat("[BundleManager] - MountBundles: way: {0} from path: {1}", way, path));
      if (way == 1 || way == 2) {
        auto request = Platform::AssetBundleDownload::Get(path, 5, way == 1);
        while (!request->isDone()) co_await Platform::NextFrame();
        Mount(name, request->TakeBundle());
      } else {
        // This route does not give up a frame, unlike the request above.
        Mount(name, Platform::AssetBundle::LoadFromFile(path));
      }
    } else if (Platform::AssetDelivery::IsDownloaded(name)) {
      auto request = Platform::AssetDelivery::RetrieveAssetBundle(name);
      while (!request->IsDone()) co_await Platform::NextFrame();
      // A failed retrieval skips this bundle only; the rest of the list is still mounted.
      if (request->Error != Platform::AssetDeliveryErrorCode::NoError) {
        Log(LogType::Error,
            StringFormat("[BundleManager] - DownloadBundleCore: {0}", ToString(request->Error)));
        continue;
      }
      Info("[BundleManager] - MountBundles: success mount " + Lower(name));
      Mount(name, std::move(request->Bundle));
    } else {
      // Not fatal: Init asks for every bundle in the manifest, and one that has not been
      // downloaded yet can still be fetched by DownloadFirst when a load needs it.
      Log(LogType::Warning, "[BundleManager] - MountBundleCore: bundle " + name + " not loaded yet");
    }
  }
}

// [SECTION] Loads

Platform::Task<void> BundleManager::DownloadDependenciesByAssetId(std::string assetGuid,
                                                                  ProgressCallback progress) {
  const std::string* bundle = CatalogBundle(assetGuid);
  // An unknown key counts as nothing to download: it reports completion and raises no error.
  if (bundle == nullptr) {
    Report(progress, 1.0f);
    co_return;
  }
  std::vector<std::string> names(1, *bundle);
  co_await DownloadBundles(std::move(names), std::move(progress), true);
}

Platform::Task<std::int64_t> BundleManager::GetDownloadSize(std::string assetGuid) {
  const std::string* bundle = CatalogBundle(assetGuid);
  // Zero stands for nothing to fetch: an unknown key, raw mode or a pack already on the device. A
  // failed query below gives zero too.
  if (bundle == nullptr || _useStreamingAssets || Platform::AssetDelivery::IsDownloaded(*bundle)) co_return 0;
  auto request = Platform::AssetDelivery::GetDownloadSize(*bundle);
  while (!request->IsDone()) co_await Platform::NextFrame();
  if (request->Error != Platform::AssetDeliveryErrorCode::NoError) {
    Log(LogType::Log, StringFormat("[BundleManager] - GetDownloadSize: {0}", ToString(request->Error)));
    co_return 0;
  }
  co_return request->Size;
}

Platform::Task<float> BundleManager::DownloadFirst(std::string bundleName, const ProgressCallback* progress) {
  if (Mounted(bundleName) != nullptr) co_return 0.0f;
  std::vector<std::string> names(1, bundleName);
  // Squeezes the download's 0 to 1 into 0 to 0.9, leaving the last tenth for the load itself.
  ProgressCallback inner = [progress](float v) { Report(*progress, 0.9f * v); };
  co_await DownloadBundles(std::move(names), std::move(inner), true);
  co_return 0.9f;  // the share of the download in the caller's progress
}

Platform::Task<Platform::EngineObject*> BundleManager::LoadAssetAsync(std::string assetGuid,
                                                                      std::string subObjectName,
                                                                      ProgressCallback progress) {
  const std::string* found = CatalogBundle(assetGuid);
  if (found == nullptr) {
    Report(progress, 1.0f);
    co_return nullptr;
  }
  // Copied because the pointer leads into _catalog, which may be replaced during the waits below.
  const std::string bundleName = *found;
  const float p = co_await DownloadFirst(bundleName, &progress);
  Platform::AssetBundle* bundle = Mounted(bundleName);
  // A failed download does not throw, so the mount has to be checked here.
  if (bundle == nullptr) co_return nullptr;
  auto request = bundle->LoadAssetWithSubAssetsAsync(assetGuid);
  while (!request->isDone()) {
    co_await Platform::NextFrame();
    // Fills what the download left over: half loaded gives 0.95 after a download (p = 0.9) and 0.5
    // without one (p = 0).
    Report(progress, p + (1.0f - p) * request->progress());
  }
  Report(progress, 1.0f);
  const auto& assets = request->allAssets();
  // With no sub-object asked for, the first asset is the result, or null if there are none.
  if (subObjectName.empty()) co_return assets.empty() ? nullptr : assets.front();
  for (Platform::EngineObject* object : assets) {
    if (dynamic_cast<Platform::GameObject*>(object) != nullptr) continue;
    const std::string* name = nullptr;
    // The name is read through each concrete type in turn. An object of a type not listed keeps a
    // null name and cannot match, and game objects are passed over above.
    if (auto* sprite = dynamic_cast<Platform::Sprite*>(object)) name = &sprite->name;
    if (auto* texture = dynamic_cast<Platform::Texture2D*>(object)) name = &texture->name;
    if (auto* text = dynamic_cast<Platform::TextAsset*>(object)) name = &text->name;
    if (auto* atlas = dynamic_cast<Platform::SpriteAtlas*>(object)) name = &atlas->name;
    if (auto* clip = dynamic_cast<Platform::AudioClip*>(object)) name = &clip->name;
    if (name != nullptr && *name == subObjectName) co_return object;
  }
  co_return nullptr;
}

Platform::Task<std::shared_ptr<Platform::SceneLoadOperation>> BundleManager::LoadSceneAsync(
    std::string sceneName, bool allowSceneActivation, Platform::LoadSceneMode loadMode,
    ProgressCallback progress) {
  const std::string* found = CatalogBundle(sceneName);
  // Stricter than LoadAssetAsync, which returns null for an unknown key: here the caller expects
  // an operation to follow.
  if (found == nullptr)
    throw KeyNotFoundException("The given key '" + sceneName + "' was not present in the dictionary.");
  const std::string bundleName = *found;
  const float p = co_await DownloadFirst(bundleName, &progress);
  // Refused to hand out an empty operation: the caller would wait for a scene that never comes.
  if (Mounted(bundleName) == nullptr)
    throw InvalidOperationException("[BundleManager] - LoadSceneAsync: scene " + sceneName + " of bundle " +
                                    bundleName + " is not mounted");
  auto op = Platform::LoadSceneAsync(sceneName, loadMode);
  op->allowSceneActivation = allowSceneActivation;
  // If activation is withheld, the wait ends at 0.9 progress instead of isDone, and the caller
  // receives the operation while the scene is still inactive.
  const auto finished = [&] { return allowSceneActivation ? op->isDone() : op->progress() >= 0.9f; };
  while (!finished()) {
    co_await Platform::NextFrame();
    // Treats 0.9 as a full load and caps anything above it. After a download (p = 0.9), an
    // operation at 0.45 reports 0.9 + 0.1 * 0.5 = 0.95.
    Report(progress, p + (1.0f - p) * (std::min(op->progress(), 0.9f) / 0.9f));
  }
  co_await Platform::NextFrame();
  Report(progress, 1.0f);
  // Turns an error held by the operation into an exception, so callers need not inspect it on
  // return.
  if (!op->Error().empty()) throw Platform::SceneLoadError(op->Error());
  co_return op;
}

// [SECTION] Unloading

void BundleManager::UnLoadAllBundles(bool unloadAssets) {
  Info(StringFormat("[BundleManager] - UnLoadAllBundles: unloadAssets: {0}", Bool(unloadAssets)));
  for (auto& [name, bundle] : _mountedBundles) {
    Info("[BundleManager] - UnLoadAllBundles: unload " + name);
    bundle->Unload(unloadAssets);
  }
  _mountedBundles.clear();
  // The manifest came out of a bundle that was just unloaded, so the pointer must go too. _catalog
  // stays: keys still resolve, but until the next Init a bundle's dependencies are no longer
  // expanded.
  _manifest = nullptr;
}

void BundleManager::ResetForTests() {
  // Goes further than UnLoadAllBundles: it also empties the catalog and resets the mode and
  // delivery source, so one test's settings do not reach the next.
  for (auto& [name, bundle] : _mountedBundles) bundle->Unload(true);
  _mountedBundles.clear();
  _manifest = nullptr;
  _catalog.clear();
  _useStreamingAssets = false;
  _source = EDeliverySource::PlayAssetDelivery;
}

}  // namespace Lumora::AssetBundles
