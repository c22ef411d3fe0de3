// The engine-free game core; see game_core.h. Main thread only.
#include "core/game_core.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/game_storage_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_classes.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/server_settings.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "platform/web_request_task.h"

namespace Korvane::Common::Core {

using Lumora::Utils::Logger::Debug;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// [SECTION] BuildInfo

void BuildInfo::BuildInfoString() {
  InfoStringLong =
      Lumora::StringFormat("{0} {1} {2} : {3} {4}", Pipeline, Version, Build, CreationDate, Revision);
  InfoString = Pipeline + " " + Version;
}

BuildInfo BuildInfo::FromJson(std::string_view text) {
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    throw Lumora::FormatException("[BuildInfo] - FromJson: the build record is not a JSON object");
  }
  BuildInfo info;
  auto read = [&](const char* key, std::string& field) {
    auto it = document.find(key);
    if (it == document.end() || it->is_null()) return;
    if (!it->is_string())
      throw Lumora::FormatException(std::string("[BuildInfo] - FromJson: ") + key + " is not a text");
    field = it->get<std::string>();
  };
  read("Version", info.Version);
  read("Build", info.Build);
  read("CreationDate", info.CreationDate);
  read("Revision", info.Revision);
  read("Pipeline", info.Pipeline);
  return info;
}

// [SECTION] Version of a design-data text

namespace {

// Reads tokens until the value after the first "_version" key; stops the parser there.
class VersionReader final : public nlohmann::json_sax<Json> {
 public:
  bool found = false;
  std::int32_t version = 0;

  bool key(string_t& name) override {
    if (name == "_version") _next = true;
    return true;
  }
  bool null() override { return Take(0); }
  bool boolean(bool) override { return Take(0); }
  bool number_integer(number_integer_t value) override { return Take(Narrow(value)); }
  bool number_unsigned(number_unsigned_t value) override {
    return Take(value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                    ? static_cast<std::int32_t>(value)
                    : 0);
  }
  bool number_float(number_float_t, const string_t&) override { return Take(0); }  // not an integer
  bool string(string_t& value) override { return Take(ParseInt(value)); }
  bool binary(binary_t&) override { return Take(0); }
  bool start_object(std::size_t) override { return Take(0); }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return Take(0); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    throw Lumora::FormatException(error.what());
  }

 private:
  bool Take(std::int32_t value) {
    if (!_next) return true;
    found = true;
    version = value;
    return false;  // stop reading: whatever follows does not matter
  }
  static std::int32_t Narrow(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(value)
               : 0;
  }
  // A numeric text as the design-data writer stores numbers ("120"); anything else counts as 0.
  static std::int32_t ParseInt(const std::string& text) {
    std::int32_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end ? value : 0;
  }

  bool _next = false;
};

bool ReadWholeFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

const Platform::ClassCatalogue& Catalogue() {
  return GDI::DesignDataCatalogue();
}

// Imports the text into a tree checked to have a GDInfo root; nothing is activated.
std::unique_ptr<GDI::GDInfo> Import(std::string_view text, std::vector<Platform::Object*>& created) {
  std::unique_ptr<Platform::Object> root =
      GDI::ServerSettings::ServerSettingsImporter::Load(text, Catalogue(), created);
  auto* info = dynamic_cast<GDI::GDInfo*>(root.get());
  if (info == nullptr) {
    created.clear();
    throw Lumora::InvalidOperationException(
        "[GameCore] - SetGdInfo: the design data root is not a Korvane.GDI.GDInfo");
  }
  root.release();
  return std::unique_ptr<GDI::GDInfo>(info);
}

}  // namespace

std::int32_t GameCore::GetGdInfoVersionFromJson(std::string_view text) {
  if (text.empty()) return 0;
  VersionReader reader;
  Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, false);
  return reader.found ? reader.version : 0;
}

// [SECTION] GameCore

GameCore::GameCore() {
  _configured = this;
}

GameCore::~GameCore() {
  if (_ref == this) _ref = nullptr;
  if (_configured == this) _configured = nullptr;
  if (_gdInfo && GDI::GDInfo::Internal::InfoRef == _gdInfo.get()) GDI::GDInfo::Internal::InfoRef = nullptr;
  for (auto& retired : _retired) {
    if (GDI::GDInfo::Internal::InfoRef == retired.get()) GDI::GDInfo::Internal::InfoRef = nullptr;
  }
}

void GameCore::Init() {
  _ref = this;
  LoadDesignData();
  _saveDir = Platform::Folders::PersistentDataPath();
  // Disk storage locations live under it; no store is opened before the core starts.
  GameStorageSettings::SetSaveFolder(_saveDir);
  std::error_code error;
  fs::create_directories(_saveDir, error);
  if (error)
    Debug::LogError("[GameCore] - Init: cannot create the save folder " + _saveDir + ": " + error.message());
}

void GameCore::SetGdInfo() {
  if (_ref == nullptr) throw Lumora::InvalidOperationException("[GameCore] - SetGdInfo: no game core");
  _ref->LoadDesignData();
}

GDI::GDInfo* GameCore::Info() {
  return _ref != nullptr ? _ref->_gdInfo.get() : nullptr;
}

std::uint16_t GameCore::InfoVersion() {
  // Before Init the core that the game root configured answers with its configured roots.
  const GameCore* core = _ref != nullptr ? _ref : _configured;
  if (core == nullptr) return 0;
  if (core->_gdInfo) return core->_gdInfo->Version();
  const auto& configured = UseTeamGdInfo ? core->_editorGdInfoBetaRef : core->_editorGdInfoRef;
  return configured ? configured->Version() : 0;
}

std::string GameCore::LocalGdDataPath() {
  return (fs::path(Platform::Folders::PersistentDataPath()) / "_GDInfo.json").string();
}

std::uint32_t GameCore::UtcNowTime() {
  const std::int64_t nowMs = Platform::Clock::Default().UtcNowUnixMilliseconds();
  const std::int64_t seconds = (nowMs - UtcRefPoint * 1000) / 1000;  // truncation drops the fraction
  if (seconds <= 0) return 0;
  return seconds > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : static_cast<std::uint32_t>(seconds);
}

BuildInfo GameCore::GetBuildInfo() {
  return _ref != nullptr ? _ref->_buildInfo : BuildInfo{};
}

// Built-in copy unless the local copy's "_version" is strictly higher. A local copy that cannot be read or
// imported is logged and passed over for the built-in one; only when nothing usable is left does the load
// fail, and then the previous root stays. Returns true when a chosen local copy failed to load.
bool GameCore::LoadDesignData() {
  std::string builtInText;
  if (auto asset = Platform::Resources::LoadText("_GDInfo")) builtInText = asset->text();
  const std::int32_t builtInVersion = GetGdInfoVersionFromJson(builtInText);

  std::string localText;
  std::int32_t localVersion = 0;
  bool localUsable = false;
  const fs::path localPath = LocalGdDataPath();
  std::error_code error;
  if (fs::is_regular_file(localPath, error) && ReadWholeFile(localPath, localText)) {
    try {
      localVersion = GetGdInfoVersionFromJson(localText);
      localUsable = true;
    } catch (const std::exception& e) {
      Debug::LogError("[GameCore] - SetGdInfo: local design data is unreadable, the built-in copy is used: " +
                      std::string(e.what()));
    }
  }

  bool localFailed = false;
  if (localUsable && localVersion > builtInVersion) {
    try {
      ImportAndActivate(localText, true);
      return false;
    } catch (const std::exception& e) {
      Debug::LogError(Lumora::StringFormat(
          "[GameCore] - SetGdInfo: local design data version {0} failed to load, the built-in copy is used",
          localVersion));
      Debug::LogException(e);
      localFailed = true;
    }
  }
  if (builtInText.empty()) {
    throw Lumora::InvalidOperationException(
        "[GameCore] - SetGdInfo: no design data: the built-in \"_GDInfo\" is missing and no local copy is "
        "usable");
  }
  ImportAndActivate(builtInText, false);
  return localFailed;
}

void GameCore::ImportAndActivate(std::string_view text, bool checkStart) {
  std::unique_ptr<GDI::GDInfo> root = Activate(text, checkStart);
  if (_gdInfo) _retired.push_back(std::move(_gdInfo));
  _gdInfo = std::move(root);
}

// Everything a start does with a text: import, Init, the asset hooks (and, for a downloaded copy, the check
// of what the start reads). On failure the static lookups go back to the root they had.
std::unique_ptr<GDI::GDInfo> GameCore::Activate(std::string_view text, bool checkStart) {
  std::vector<Platform::Object*> created;
  std::unique_ptr<GDI::GDInfo> root = Import(text, created);
  GDI::GDInfo* previous = GDI::GDInfo::Internal::InfoRef;
  try {
    root->Init();
    // The engine's hooks of assets it loads itself: creation, then enable, per object in creation order.
    // Virtual dispatch picks the most derived class that declares the hook.
    const Platform::ClassCatalogue& catalogue = Catalogue();
    for (Platform::Object* object : created) {
      if (object == nullptr) continue;
      const Platform::ClassInfo* info = catalogue.ClassOf(*object);
      auto* asset = dynamic_cast<Platform::ScriptableObject*>(object);
      if (info == nullptr || !info->IsDataAsset() || asset == nullptr) continue;
      asset->Awake();
      asset->OnEnable();
    }
    if (checkStart) {
      const std::vector<std::string> problems = StartProblems(*root);
      if (!problems.empty()) {
        std::string text = "[GameCore] - SetGdInfo: the design data cannot start the game:";
        for (const std::string& problem : problems) text += "\n  " + problem;
        throw Lumora::InvalidOperationException(text);
      }
    }
  } catch (...) {
    GDI::GDInfo::Internal::InfoRef = previous;  // the failed root is about to go
    throw;
  }
  return root;
}

// [SECTION] What a start reads

namespace {

// The item of that id as class T; null when the id is missing or names an item of another class.
template <class T>
const T* ItemAs(const GDI::GDInfo& info, GDI::EntityType id) {
  GDI::TypeInfo* item = nullptr;
  return info.TryGet(id, item) ? dynamic_cast<const T*>(item) : nullptr;
}

void CheckGroup(const GDI::GDInfo& info, GDI::EntityType id, const char* name,
                std::vector<std::string>& out) {
  const auto* group = ItemAs<GDI::Matches::MatchGroupInfo>(info, id);
  if (group == nullptr) {
    out.push_back(std::string("the ") + name + " match group " + id.ToString() + " is missing");
    return;
  }
  if (group->GetMatches().empty()) out.push_back(std::string("the ") + name + " match group has no match");
  for (const GDI::Matches::MatchInfo* match : group->GetMatches()) {
    if (match == nullptr) {
      out.push_back(std::string("the ") + name + " match group names a match that is missing");
      continue;
    }
    const std::string what = "match " + match->Type().ToString() + " of the " + name + " group";
    if (match->GetMatchSettings().empty()) out.push_back(what + " has no match setting");
    const auto* map = ItemAs<GDI::MapInfo>(info, match->MapId());
    if (map == nullptr) {
      out.push_back(what + " names the map " + match->MapId().ToString() + ", which is missing");
    } else if (map->MapScene().empty()) {
      out.push_back(what + " has a map without a scene");
    }
  }
}

}  // namespace

std::vector<std::string> GameCore::StartProblems(const GDI::GDInfo& info) {
  std::vector<std::string> out;
  const auto require = [&out](const void* part, const char* name) {
    if (part == nullptr) out.push_back(std::string("the ") + name + " section is missing");
  };
  require(info.Levels(), "levels");
  require(info.Ranks(), "ranks");
  require(info.Quests(), "quests");
  require(info.BattleInfo(), "battle");
  require(info.Weapons(), "weapons");
  require(info.Loot(), "loot");
  require(info.Maps(), "maps");
  require(info.Matches(), "matches");
  if (const GDI::ProfleFreshData* fresh = info.ProfileFreshData()) {
    if (ItemAs<GDI::ShootTypeInfo>(info, fresh->Weapon) == nullptr)
      out.push_back("the new player's weapon " + fresh->Weapon.ToString() + " is missing");
  } else {
    out.push_back("the new player's data section is missing");
  }
  CheckGroup(info, GDI::EntityTypes::MatchGroupMultiplayer, "multiplayer", out);
  CheckGroup(info, GDI::EntityTypes::MatchGroupOnboarding, "on-boarding", out);
  return out;
}

// A trial start on a throw-away root; the lookups keep the root they had.
void GameCore::TryLoad(std::string_view text) {
  GDI::GDInfo* previous = GDI::GDInfo::Internal::InfoRef;
  std::unique_ptr<GDI::GDInfo> trial = Activate(text, true);
  GDI::GDInfo::Internal::InfoRef = previous;
}

// [SECTION] Download

Platform::Task<void> GameCore::LoadAndUpdateGdInfo(std::string version) {
  if (_ref == nullptr) co_return;
  std::optional<std::string> body = co_await LoadGdInfo(std::move(version));
  if (_ref == nullptr) co_return;
  std::optional<std::string> previous;
  bool replaced = false;
  if (body) {
    try {
      previous = StoreDownloadedCopy(*body);
      replaced = true;
    } catch (const std::exception& e) {
      Debug::LogError(
          "[GameCore] - LoadGdInfo: the downloaded design data is refused, the local copy is kept");
      Debug::LogException(e);
    }
  }
  if (_ref->LoadDesignData() && replaced) {
    // The new copy passed its trial yet failed now: the copy it replaced comes back for later starts.
    std::string error;
    if (previous) {
      if (Platform::ReplaceFile(LocalGdDataPath(), *previous, &error)) {
        _ref->LoadDesignData();
      } else {
        Debug::LogError("[GameCore] - LoadGdInfo: cannot restore the previous local copy: " + error);
      }
    } else {
      std::error_code removeError;
      fs::remove(LocalGdDataPath(), removeError);
    }
  }
}

Platform::Task<std::optional<std::string>> GameCore::LoadGdInfo(std::string version) {
  const double started = Platform::Clock::Default().RealtimeSinceStartup();
  std::optional<std::string> body;
  try {
    if (RemoteGdDataPath.empty()) {
      throw Lumora::InvalidOperationException("[GameCore] - LoadGdInfo: no design data address received yet");
    }
    const std::string appVersion = !AppVersion.empty() ? AppVersion : GetBuildInfo().Version;
    const std::string url = Lumora::StringFormat(RemoteGdDataPath, appVersion, version);
    auto get = Platform::WebRequest::Get(url);
    get->SetTimeout(DownloadTimeoutSeconds);  // a hanging server must not stall a start for ever
    auto request = co_await Platform::SendWebRequestAsync(std::move(get));
    if (!request->IsSuccess()) {
      throw std::runtime_error("[GameCore] - LoadGdInfo: " + url + ": " + request->Error());
    }
    if (!request->Text().empty()) body = request->Text();
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
  const double elapsedMs = (Platform::Clock::Default().RealtimeSinceStartup() - started) * 1000.0;
  Debug::Log(Lumora::StringFormat("Loaded gdInfo in {0} msec", static_cast<std::int64_t>(elapsedMs)));
  co_return body;
}

// The download replaces the local copy only after a trial start on a throw-away root: a body cut short,
// not design data, or one whose Init or asset hooks fail never replaces a working copy. Returns the
// replaced copy's bytes (none when there was no local copy).
std::optional<std::string> GameCore::StoreDownloadedCopy(const std::string& body) {
  TryLoad(body);
  const fs::path target = LocalGdDataPath();
  std::optional<std::string> previous;
  std::string text;
  std::error_code error;
  if (fs::is_regular_file(target, error) && ReadWholeFile(target, text)) previous = std::move(text);
  std::string failure;
  if (!Platform::ReplaceFile(target, body, &failure)) {
    throw std::runtime_error("[GameCore] - LoadGdInfo: cannot replace " + target.string() + ": " + failure);
  }
  return previous;
}

void GameCore::Internal::ResetForTests() {
  _ref = nullptr;
  _configured = nullptr;
  _saveDir.clear();
  DownloadTimeoutSeconds = 30;
  UseTeamGdInfo = false;
  RemoteGdDataPath.clear();
  AppVersion.clear();
}

}  // namespace Korvane::Common::Core
