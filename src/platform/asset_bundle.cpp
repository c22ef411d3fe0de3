// Asset bundles, sprites, scene loads out of bundles and bundle downloads; see asset_bundle.h.
// Main thread only.
#include "platform/asset_bundle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/task.h"
#include "platform/web_request.h"

namespace Platform {

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::int64_t Frame() {
  return Clock::Default().FrameCount();
}

// Marked noreturn, so callers can test and carry on without an else. With where "Bundle ui asset
// hero" and what "malformed JSON", the message reads "Bundle ui asset hero: malformed JSON".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SceneLoadError(where + ": " + what);
}

// Parses with the bundle nesting limit; a malformed or too deep text is a SceneLoadError.
Json ParseBounded(std::string_view text, const std::string& where) {
  // The parser callback can only drop values, not stop the parse with a reason. The flag remembers
  // that the limit was passed: an event at depth 128 is still kept, one at 129 sets it, and from
  // then on everything is discarded.
  bool tooDeep = false;
  Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    if (depth > MaxBundleJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value. Depth is checked first because a text cut off by the limit may also look discarded and
  // would then be reported as malformed.
  Json document = Json::parse(text, limit, false);
  if (tooDeep) Fail(where, "nested deeper than " + std::to_string(MaxBundleJsonDepth) + " levels");
  if (document.is_discarded()) Fail(where, "malformed JSON");
  return document;
}

// Non-owning pointers in mount order. The constructor adds a bundle, and Unload or the destructor
// takes it out, so an entry does not outlive its bundle. Lookups that scan this list let the
// earliest mounted bundle win.
std::vector<AssetBundle*>& Loaded() {
  static std::vector<AssetBundle*> loaded;
  return loaded;
}

// Only a missing key gives the fallback. A key that is present with another type, null included,
// is an error, so a mistyped description does not pass as a default.
float Number(const Json& j, const char* key, float fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
  return it->get<float>();
}

std::shared_ptr<Sprite> ReadSprite(const Json& j, std::shared_ptr<Texture2D> texture,
                                   const std::string& where) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) Fail(where, "sprite without \"name\"");
  // A sprite without "rect" keeps this all-zero rectangle, and one without "pivot" gets its
  // centre. Neither is derived from the texture's size.
  glm::vec4 rect{0.0f};
  if (auto it = j.find("rect"); it != j.end()) {
    if (!it->is_array() || it->size() != 4) Fail(where, "\"rect\" must be [x, y, w, h]");
    for (std::size_t i = 0; i < 4; ++i) {
      if (!(*it)[i].is_number()) Fail(where, "\"rect\" must be [x, y, w, h]");
      rect[static_cast<int>(i)] = (*it)[i].get<float>();
    }
  }
  glm::vec2 pivot{0.5f, 0.5f};
  if (auto it = j.find("pivot"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      Fail(where, "\"pivot\" must be [x, y]");
    pivot = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  auto sprite = Sprite::Create(std::move(texture), rect, pivot, Number(j, "pixelsPerUnit", 100.0f, where));
  sprite->name = j["name"].get<std::string>();
  return sprite;
}

std::shared_ptr<Texture2D> ReadTexture(const Json& j, const std::string& name, const std::string& where) {
  const float w = Number(j, "width", 1.0f, where), h = Number(j, "height", 1.0f, where);
  // Checked on the floats before the casts to int: 0.5 is refused here instead of becoming a width
  // of 0, while 64.9 passes and is cut to 64. Written as a negated range so that anything not
  // provably inside it fails.
  if (!(w >= 1.0f && w <= 8192.0f && h >= 1.0f && h <= 8192.0f)) Fail(where, "texture size out of range");
  auto texture =
      std::make_shared<Texture2D>(static_cast<int>(w), static_cast<int>(h), TextureFormat::RGBA32, 1);
  texture->name = name;
  return texture;
}

// Works on the text alone and does not touch the disk. Parts are compared whole: "assets/../x" is
// refused, "assets/a..b.txt" is accepted. Backslashes are refused outright because they separate
// folders on some platforms and not on others.
bool IsSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(path)) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

}  // namespace

// [SECTION] Sprites and atlases

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

// A linear search in which the first sprite of that name wins. The pointer is borrowed from the
// atlas, so it must not be kept longer than the atlas's sprite list.
const Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
  for (const auto& sprite : sprites) {
    if (sprite->name == spriteName) return sprite.get();
  }
  return nullptr;
}

namespace {
std::vector<SpriteAtlasManager::Handler>& AtlasHandlers() {
  static std::vector<SpriteAtlasManager::Handler> handlers;
  return handlers;
}
}  // namespace

void SpriteAtlasManager::AddAtlasRequested(Handler handler) {
  AtlasHandlers().push_back(std::move(handler));
}

std::size_t SpriteAtlasManager::HandlerCount() {
  return AtlasHandlers().size();
}

void SpriteAtlasManager::RequestAtlas(const std::string& atlasName, const Callback& callback) {
  // Iterating over the copy keeps the loop valid if push_back reallocates the list. A handler
  // added during a request first hears the next one.
  const auto handlers = AtlasHandlers();  // a handler may register more
  for (const auto& handler : handlers) handler(atlasName, callback);
}

void SpriteAtlasManager::ResetForTests() {
  AtlasHandlers().clear();
}

// [SECTION] Manifest

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [bundle, deps] : _bundles) names.push_back(bundle);
  return names;
}

// One level only: with a needing b and b needing c, asking for a gives just b. An unknown bundle
// and one without dependencies both give an empty list.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  for (const auto& [name, deps] : _bundles) {
    if (name == bundle) return deps;
  }
  return {};
}

// [SECTION] Bundles

AssetBundleRequest::AssetBundleRequest(std::vector<EngineObject*> assets)
    : _assets(std::move(assets)), _startFrame(Frame()) {}

// The assets are already in hand when the request is built; only the frame count holds the answer
// back. LoadFrames is read on each call, so changing it also affects requests that are under way.
bool AssetBundleRequest::isDone() const {
  return Frame() - _startFrame >= LoadFrames;
}

float AssetBundleRequest::progress() const {
  // Keeps the division below from running with zero. With LoadFrames 2 and a start in frame 10,
  // progress is 0 in frame 10, 0.5 in frame 11 and 1 from frame 12 on.
  if (LoadFrames <= 0) return 1.0f;
  return std::min(1.0f, static_cast<float>(Frame() - _startFrame) / static_cast<float>(LoadFrames));
}

AssetBundle::AssetBundle(std::string name, std::map<std::string, std::string> files)
    : name(std::move(name)), _files(std::move(files)) {
  RegisterAudioComponents();  // engine components that templates and scenes of bundles may hold
  Loaded().push_back(this);
}

AssetBundle::~AssetBundle() {
  // Does nothing when Unload has already taken the bundle off the list.
  std::erase(Loaded(), this);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return nullptr;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps the bytes as they are on disk, without line-end conversion.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Keys are relative to the folder and use forward slashes on every platform, because lookups
    // build them as "assets/<key>.json" and "scenes/<name>.json".
    files.emplace(fs::relative(entry.path(), folder).generic_string(), text.str());
  }
  return std::make_shared<AssetBundle>(fs::path(folder).filename().string(), std::move(files));
}

// Every kind of bad input ends in null, so the parse error thrown by ParseBounded is turned into
// null as well. One bad entry refuses the whole bundle; no partial bundle is mounted.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view packed) {
  Json document;
  try {
    document = ParseBounded(packed, "Packed bundle");
  } catch (const SceneLoadError&) {
    return nullptr;
  }
  if (!document.is_object() || !document.contains("bundle") || !document["bundle"].is_string() ||
      !document.contains("files") || !document["files"].is_object())
    return nullptr;
  std::map<std::string, std::string> files;
  for (const auto& [path, text] : document["files"].items()) {
    if (!text.is_string() || !IsSafeRelativePath(path)) return nullptr;  // no path may leave the bundle
    files.emplace(path, text.get<std::string>());
  }
  const std::string name = document["bundle"].get<std::string>();
  // The bundle name must also be a single path part, matching the folder name that LoadFromFile
  // uses.
  if (!IsSafeRelativePath(name) || name.find('/') != std::string::npos) return nullptr;
  return std::make_shared<AssetBundle>(name, std::move(files));
}

// Goes through LoadFromFile, so the folder counts as a loaded bundle until this call returns. The
// files must hold UTF-8 text, since dump throws on other bytes. Keys come out sorted, so equal
// contents give equal text.
std::string AssetBundle::Pack(const std::string& folder) {
  auto bundle = LoadFromFile(folder);
  if (!bundle) return {};
  Json files = Json::object();
  for (const auto& [path, text] : bundle->_files) files[path] = text;
  return Json{{"bundle", bundle->name}, {"files", files}}.dump();
}

// Looks only at the file table and parses nothing, so true does not promise that the description
// can be loaded.
bool AssetBundle::Contains(std::string_view assetName) const {
  const std::string base = "assets/" + std::string(assetName);
  return _files.count(base + ".json") != 0 || _files.count(base + ".txt") != 0;
}

bool AssetBundle::HasScene(std::string_view sceneName) const {
  return SceneText(sceneName) != nullptr;
}

// The pointer leads into the bundle's file table, which is not changed after construction, so it
// lasts as long as the bundle object. Copy the text if it has to live longer.
const std::string* AssetBundle::SceneText(std::string_view sceneName) const {
  if (_unloaded) return nullptr;
  auto it = _files.find("scenes/" + std::string(sceneName) + ".json");
  return it == _files.end() ? nullptr : &it->second;
}

static std::map<std::string, AssetBundle::AssetReader, std::less<>>& AssetReaders() {
  static std::map<std::string, AssetBundle::AssetReader, std::less<>> readers;
  return readers;
}

void AssetBundle::AddAssetType(std::string type, AssetReader reader) {
  // Registering a type again replaces its reader. The built-in type names are tested before this
  // table, so a reader registered as "Texture2D" is not reached.
  AssetReaders().insert_or_assign(std::move(type), std::move(reader));
}

std::shared_ptr<EngineObject> AssetBundle::LoadSharedAsset(std::string_view assetName) {
  // Loads the asset if needed and fills _owned, which the next step relies on. For a template the
  // entry in _owned is there but empty, and that is how the code below recognises one.
  if (LoadAssetWithSubAssets(assetName).empty()) return nullptr;
  const std::string key(assetName);
  if (auto owned = _owned.find(key); owned != _owned.end() && !owned->second.empty())
    return owned->second.front();
  // A template: asked of the store each time, since its cache goes with the store and the bundle's
  // pointer may not. Its description is read again only when the store no longer holds it.
  SceneManager& scenes = SceneManager::Main();
  // An empty owner combined with a raw pointer gives a handle that is not null yet deletes
  // nothing. The prefab store stays the owner, so the handle must not be used after the store
  // drops the template.
  if (const GameObject* cached = scenes.CachedPrefab(key))
    return std::shared_ptr<EngineObject>(std::shared_ptr<void>(), const_cast<GameObject*>(cached));
  // at() finds the file: only a "GameObject" description leaves _owned empty, and that type can
  // come only from a .json file.
  const Json j = ParseBounded(_files.at("assets/" + key + ".json"), "Bundle " + name + " asset " + key);
  if (!j.is_object() || !j.contains("object")) Fail("Bundle " + name + " asset " + key, "no \"object\"");
  const GameObject& prefab = scenes.LoadPrefabFromObject(key, j["object"]);
  return std::shared_ptr<EngineObject>(std::shared_ptr<void>(), const_cast<GameObject*>(&prefab));
}

std::vector<EngineObject*> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName) {
  // Looked up before the unloaded check, so after Unload(false) assets that were already loaded
  // are still handed out, while new ones come back empty.
  if (auto it = _loaded.find(assetName); it != _loaded.end()) return it->second;
  if (_unloaded) return {};
  const std::string key(assetName);
  const std::string where = "Bundle " + name + " asset " + key;
  std::vector<std::shared_ptr<EngineObject>> owned;
  std::vector<EngineObject*> objects;
  // A .txt file wins over a .json file with the same key.
  if (auto text = _files.find("assets/" + key + ".txt"); text != _files.end()) {
    owned.push_back(std::make_shared<TextAsset>(key, text->second));
  } else if (auto description = _files.find("assets/" + key + ".json"); description != _files.end()) {
    const Json j = ParseBounded(description->second, where);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) Fail(where, "no \"type\"");
    const std::string type = j["type"].get<std::string>();
    if (type == "GameObject") {
      if (!j.contains("object")) Fail(where, "no \"object\"");
      const GameObject& prefab = SceneManager::Main().LoadPrefabFromObject(key, j["object"]);
      objects.push_back(const_cast<GameObject*>(&prefab));  // templates are handed out as engine objects
    } else if (type == "TextAsset") {
      if (!j.contains("text") || !j["text"].is_string()) Fail(where, "no \"text\"");
      owned.push_back(std::make_shared<TextAsset>(key, j["text"].get<std::string>()));
    } else if (type == "Texture2D" || type == "SpriteAtlas") {
      auto texture = ReadTexture(j, key, where);
      std::vector<std::shared_ptr<Sprite>> sprites;
      if (auto it = j.find("sprites"); it != j.end()) {
        if (!it->is_array()) Fail(where, "\"sprites\" must be an array");
        for (const Json& s : *it) sprites.push_back(ReadSprite(s, texture, where));
      }
      // The main object goes in first and its sprites follow in authored order: an atlas with two
      // sprites gives three objects. The atlas's texture is not listed; the atlas and its sprites
      // keep it alive.
      if (type == "SpriteAtlas") {
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->name = key;
        atlas->texture = texture;
        atlas->sprites = sprites;
        owned.push_back(atlas);
      } else {
        owned.push_back(texture);
      }
      for (auto& sprite : sprites) owned.push_back(sprite);
    } else if (type == "AudioClip") {
      owned.push_back(std::make_shared<AudioClip>(key, Number(j, "length", 0.0f, where)));
    } else if (type == "AssetBundleManifest") {
      auto manifest = std::make_shared<AssetBundleManifest>();
      auto it = j.find("bundles");
      if (it == j.end() || !it->is_object()) Fail(where, "\"bundles\" must be an object");
      for (const auto& [bundle, deps] : it->items()) {
        if (!deps.is_array()) Fail(where, "dependencies of " + bundle + " must be an array");
        std::vector<std::string> names;
        for (const Json& d : deps) {
          if (!d.is_string()) Fail(where, "dependencies of " + bundle + " must be texts");
          names.push_back(d.get<std::string>());
        }
        manifest->_bundles.emplace_back(bundle, std::move(names));
      }
      owned.push_back(manifest);
    } else if (const auto reader = AssetReaders().find(type); reader != AssetReaders().end()) {
      std::shared_ptr<EngineObject> asset = reader->second(key, description->second, where);
      if (asset == nullptr) Fail(where, "the " + type + " reader made nothing");
      owned.push_back(std::move(asset));
    } else {
      Fail(where, "unknown asset type \"" + type + "\"");
    }
  } else {
    return {};
  }
  // A template was put into objects directly and has no entry in owned. Moving owned afterwards
  // leaves these raw pointers valid, as only the handles move. Nothing is stored before this
  // point, so a description that threw is read again on the next call.
  for (const auto& object : owned) objects.push_back(object.get());
  _owned.emplace(key, std::move(owned));
  return _loaded.emplace(key, std::move(objects)).first->second;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string_view assetName) {
  // The asset is read right here, so a bad description throws from this call and not from the
  // request later.
  return std::make_shared<AssetBundleRequest>(LoadAssetWithSubAssets(assetName));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  _unloaded = true;
  // Off the list, the bundle is no longer found by FindWithScene or SharedOf, even while someone
  // still holds it.
  std::erase(Loaded(), this);
  if (unloadAllLoadedObjects) {
    // Both tables go together, because _loaded points at objects that _owned keeps alive. Assets
    // whose shared handle is held elsewhere survive; plain pointers handed out earlier dangle once
    // the last handle is gone.
    _loaded.clear();
    _owned.clear();
  }
}

AssetBundle* AssetBundle::FindWithScene(std::string_view sceneName) {
  for (AssetBundle* bundle : Loaded()) {
    if (bundle->HasScene(sceneName)) return bundle;
  }
  return nullptr;
}

std::shared_ptr<EngineObject> AssetBundle::SharedOf(const EngineObject* asset) {
  for (AssetBundle* bundle : Loaded()) {
    for (const auto& [key, owned] : bundle->_owned) {
      for (const auto& object : owned) {
        if (object.get() == asset) return object;
      }
    }
  }
  return nullptr;
}

std::size_t AssetBundle::LoadedCount() {
  return Loaded().size();
}

// [SECTION] Scene loads

namespace {
// The pointers lead into op's private fields, which only LoadSceneAsync may name. Holding op by
// value keeps those fields alive across the waits, even if the caller drops its handle. Name and
// text are values for the same reason.
Task<void> DriveSceneLoad(std::shared_ptr<SceneLoadOperation> op, float* progress, bool* done,
                          std::string* error, std::string name, std::string text, LoadSceneMode mode,
                          SceneManager* scenes) {
  // With LoadFrames 2 progress goes to 0.45 and then 0.9, where it stays until activation is
  // allowed.
  for (int frame = 1; frame <= SceneLoadOperation::LoadFrames; ++frame) {
    co_await NextFrame();
    *progress = 0.9f * static_cast<float>(frame) / static_cast<float>(SceneLoadOperation::LoadFrames);
  }
  *progress = 0.9f;
  while (!op->allowSceneActivation) co_await NextFrame();
  // An exception from building the scene ends up in the error text. The operation still reaches
  // progress 1 and done, so waiters do not hang and must read Error() to tell failure from
  // success.
  try {
    scenes->LoadSceneFromJson(name, text, mode);
  } catch (const std::exception& e) {
    *error = e.what();
  }
  *progress = 1.0f;
  *done = true;
}
}  // namespace

std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view sceneName, LoadSceneMode mode,
                                                   SceneManager& scenes) {
  AssetBundle* bundle = AssetBundle::FindWithScene(sceneName);
  if (bundle == nullptr)
    throw SceneLoadError("Scene '" + std::string(sceneName) + "' is in no loaded bundle");
  auto op = std::make_shared<SceneLoadOperation>();
  // The text is copied: the bundle may be unloaded while the load runs.
  (void)DriveSceneLoad(op, &op->_progress, &op->_done, &op->_error, std::string(sceneName),
                       *bundle->SceneText(sceneName), mode, &scenes);
  return op;
}

// [SECTION] Bundle downloads

namespace {
std::string CacheName(const std::string& url, std::uint32_t version) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a: a stable file name per address
  // The unsigned char keeps bytes above 127 from being sign-extended, and the product wraps modulo
  // 2^64 by design. Changing this calculation renames every cache file, so existing downloads
  // would no longer be found.
  for (unsigned char c : url) h = (h ^ c) * 1099511628211ull;
  std::ostringstream name;
  name << std::hex << h << "_v" << std::dec << version;
  return name.str();
}
}  // namespace

std::shared_ptr<AssetBundleDownload> AssetBundleDownload::Get(std::string url, std::uint32_t version,
                                                              bool cached) {
  auto download = std::shared_ptr<AssetBundleDownload>(new AssetBundleDownload());
  download->_url = url;
  const bool remote = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!remote) {
    download->_bundle = AssetBundle::LoadFromFile(url);
    if (!download->_bundle) download->_error = "Cannot open bundle " + url;
    // The folder has been read by now, but isDone holds the result back one frame so that callers
    // see a load that takes time. The error, if there is one, is set at once.
    download->_readyFrame = Frame() + 1;
    return download;
  }
  if (cached) {
    download->_cacheFile =
        (fs::path(Folders::PersistentDataPath()) / "BundleCache" / CacheName(url, version)).string();
    std::ifstream in(download->_cacheFile, std::ios::binary);
    // A cached copy answers without a request. If the file cannot be opened, the code falls
    // through to the download, and isDone stores the answer under this same path.
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      download->Finish(text.str());
      download->_readyFrame = Frame() + 1;
      return download;
    }
  }
  download->_request = WebRequest::Get(url);
  download->_request->Send();
  return download;
}

void AssetBundleDownload::Finish(std::string_view packed) {
  _bundle = AssetBundle::LoadFromMemory(packed);
  if (!_bundle) _error = "Downloaded data of " + _url + " is no bundle";
  // Set for a failure too: done means that the outcome is known, and a null bundle with an error
  // text marks the failure.
  _done = true;
}

// Polling drives the download: nothing takes the web answer until this or progress() is called.
// Once _done is set the first test returns, so the answer is parsed and cached a single time.
bool AssetBundleDownload::isDone() const {
  if (_done) return true;
  if (_readyFrame >= 0) return Frame() >= _readyFrame;
  if (!_request || !_request->IsDone()) return false;
  auto* self = const_cast<AssetBundleDownload*>(this);  // the answer is taken the first time it is seen
  if (!_request->IsSuccess()) {
    // A transport error has its own text. An answer that arrived with a failing status may have
    // none, so the status stands in, as in "HTTP 404".
    self->_error =
        _request->Error().empty() ? "HTTP " + std::to_string(_request->ResponseCode()) : _request->Error();
    self->_done = true;
    return true;
  }
  self->Finish(_request->Text());
  // Written only after the answer parsed as a bundle, so an error page does not land in the cache.
  // A folder that cannot be created is not reported; the bundle in memory is delivered either way.
  if (_bundle && !_cacheFile.empty()) {
    std::error_code error;
    fs::create_directories(fs::path(_cacheFile).parent_path(), error);
    ReplaceFile(_cacheFile, _request->Text());
  }
  return true;
}

float AssetBundleDownload::progress() const {
  // There is no partial progress, only 0 or 1. As it calls isDone, reading it can also take the
  // answer and write the cache file.
  return isDone() ? 1.0f : 0.0f;
}

}  // namespace Platform
