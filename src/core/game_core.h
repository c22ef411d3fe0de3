// The engine-free game core: picks and loads the design data (built-in "_GDInfo" or the downloaded
// "_GDInfo.json", whichever has the higher "_version"), downloads newer copies, and keeps the build record,
// the save directory and the UTC reference point. One core per process, made by the engine-side root.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/task.h"

namespace Korvane::GDI {
class GDInfo;
}

namespace Korvane::Common::Core {

// The build record; its text asset "buildInfo" is one JSON object keyed by the field names.
struct BuildInfo {
  static constexpr const char* BUILDINFO_FILENAME = "buildInfo";

  std::string Version;
  std::string Build;
  std::string CreationDate;  // kept as written in the build-info text
  std::string Revision;
  std::string Pipeline;
  std::string InfoString;      // derived by BuildInfoString
  std::string InfoStringLong;  // derived by BuildInfoString

  // InfoStringLong = "{Pipeline} {Version} {Build} : {CreationDate} {Revision}", InfoString = "{Pipeline}
  // {Version}".
  void BuildInfoString();
  // Reads the fields by name (missing ones stay empty; values of other kinds are refused). Throws
  // Lumora::FormatException for a text that is not one JSON object.
  static BuildInfo FromJson(std::string_view text);
};

class GameCore {
 public:
  GameCore();
  ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // Design-data roots configured with the game root; answer InfoVersion before the first load.
  std::shared_ptr<const GDI::GDInfo> _editorGdInfoRef;
  std::shared_ptr<const GDI::GDInfo> _editorGdInfoBetaRef;

  // Makes this the current core, loads the design data, sets SaveDir (also as the storages' save folder)
  // and creates that folder.
  // A failed load throws and leaves Info empty.
  void Init();

  // Chooses and loads the design data on the current core (see game_core.cpp); the previous root stays
  // when loading fails. Throws Lumora::InvalidOperationException without a current core.
  static void SetGdInfo();

  static GameCore* Current() { return _ref; }
  static GDI::GDInfo* Info();
  static std::uint16_t InfoVersion();
  static const std::string& SaveDir() { return _saveDir; }
  static void SetSaveDir(std::string dir) { _saveDir = std::move(dir); }
  static std::string LocalGdDataPath();
  // Whole seconds from UtcRefPoint to now (UTC, from the platform clock); 0 before it.
  static std::uint32_t UtcNowTime();
  static BuildInfo GetBuildInfo();
  void SetBuildInfo(const BuildInfo& info) { _buildInfo = info; }

  // Version of a design-data text: the first "_version" value at any depth (a number or a numeric text;
  // null and anything else 0); 0 for an empty text or one without it. Reading stops at that value.
  // Malformed JSON before it throws Lumora::FormatException.
  static std::int32_t GetGdInfoVersionFromJson(std::string_view text);

  // Downloads RemoteGdDataPath formatted with (AppVersion, version) within DownloadTimeoutSeconds, keeps it
  // as the local copy only when a trial start (import, Init, asset hooks) on a throw-away root succeeds,
  // then reloads (SetGdInfo); should the reload still fail on it, the replaced copy is written back.
  // Download errors are logged; reload errors fail the task.
  static Platform::Task<void> LoadAndUpdateGdInfo(std::string version);

  // Process-wide settings.
  static inline bool UseTeamGdInfo = false;
  // Format of the address of newer design data: {0} application version, {1} requested version. Set by the
  // network layer from the profile server's design-data mismatch message; https only.
  static inline std::string RemoteGdDataPath;
  // The application version sent with the download; empty uses the build record's Version.
  static inline std::string AppVersion;
  // Whole download, connection included.
  static inline int DownloadTimeoutSeconds = 30;
  // 2020-01-01 00:00:00 UTC in Unix seconds.
  static constexpr std::int64_t UtcRefPoint = 1577836800;

  // What a start reads of the design data and this root lacks (the root sections, the starting weapon,
  // the multiplayer and on-boarding match groups with their matches, maps and settings), one finding per
  // line; empty when a start can run on it. The root must be the current one (its Init ran last).
  static std::vector<std::string> StartProblems(const GDI::GDInfo& info);

  struct Internal {
    // Forgets the current core and the process-wide state (tests).
    static void ResetForTests();
  };

 private:
  bool LoadDesignData();
  // checkStart: a copy that was downloaded must also hold what a start reads (StartProblems).
  void ImportAndActivate(std::string_view text, bool checkStart);
  static std::unique_ptr<GDI::GDInfo> Activate(std::string_view text, bool checkStart);
  static void TryLoad(std::string_view text);
  static Platform::Task<std::optional<std::string>> LoadGdInfo(std::string version);
  static std::optional<std::string> StoreDownloadedCopy(const std::string& body);

  std::unique_ptr<GDI::GDInfo> _gdInfo;
  // Roots replaced by a reload stay alive: code may still hold items of them.
  std::vector<std::unique_ptr<GDI::GDInfo>> _retired;
  BuildInfo _buildInfo;

  static inline GameCore* _ref = nullptr;
  static inline GameCore* _configured = nullptr;  // the latest core made, until Init makes one current
  static inline std::string _saveDir;
};

// Facade of engine-free code (profile server, match maker, stores, game modes).
struct Game {
  static GDI::GDInfo* Info() { return GameCore::Info(); }
  static std::uint16_t InfoVersion() { return GameCore::InfoVersion(); }
  static const std::string& SaveDir() { return GameCore::SaveDir(); }
};

}  // namespace Korvane::Common::Core
