// Localization tables: one key → text table per language (English, Russian, Turkish), built in with the
// build's version, replaced by newer tables downloaded into "<persistent data>/Localization" as
// "<CODE>_<version>.tsv" and loaded from there at every start. Main thread only; the download awaits
// web requests without blocking and resumes on the frame loop.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gamedata/entity_type.h"
#include "platform/device_info.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"

namespace Platform {
class WebRequestManager;
}

namespace Korvane::GDI {

// [SECTION] Versions

// Two to four dot-separated non-negative parts; compared part by part, an absent part lower than any
// present one (1.5 < 1.5.0). The text form is the parts given, joined by dots.
class LocaleVersion {
 public:
  LocaleVersion() = default;
  static std::optional<LocaleVersion> Parse(std::string_view text);

  const std::vector<std::int32_t>& Parts() const { return _parts; }
  std::string ToString() const;

  friend std::strong_ordering operator<=>(const LocaleVersion& a, const LocaleVersion& b);
  friend bool operator==(const LocaleVersion& a, const LocaleVersion& b) = default;

 private:
  std::vector<std::int32_t> _parts;
};

// [SECTION] Tables

class LocalizationHackFixerAsset : public Platform::ScriptableObject {
 public:
  struct Pair {
    std::string KeyFrom;
    std::string KeyTo;
  };
  std::vector<Pair> _keys;  // the text of KeyFrom is also stored under KeyTo
};

// One language's table.
class LocalizationAsset : public Platform::ScriptableObject {
 public:
  struct Pair {
    std::string Key;
    std::string Value;
  };

  std::string _code;           // two-letter code, e.g. "en"
  std::vector<Pair> _strings;  // file order
  std::unique_ptr<LocalizationHackFixerAsset> _hack;
  LocaleVersion Version;  // set at start; not stored

  // The text, or the key itself (and a logged error) when the table lacks it.
  std::string GetString(std::string_view key);
  // False and the empty text for an absent or empty key.
  bool TryGetString(std::string_view key, std::string& text);
  // Builds the key map: first text of a repeated key wins (logged), "\n" pairs become line breaks, then
  // the fixer pairs when the design data's Team switch is on.
  void InitCache();
  // Replaces the table with the file's records when version is higher than Version. A file that cannot
  // be read throws std::runtime_error (the table is left as it was).
  void Load(const std::string& file, const LocaleVersion& version);
  // "Localization en, lines 12", or "null" before the cache exists.
  std::string ToString() const;

  // The records of a table text: key, tab, text, tab, repeated; an unfinished record at the end is
  // dropped; a byte-order mark at the start is skipped.
  static std::vector<Pair> ParseRecords(std::string_view text);

 private:
  std::optional<std::unordered_map<std::string, std::string>> _cache;
};

// [SECTION] Root

class LocalizationInfo : public Platform::ScriptableObject {
 public:
  static constexpr int DownloadTimeoutSeconds = 5;

  std::string Version;  // version text of the built-in tables, e.g. "1.4.2.0"
  std::unique_ptr<LocalizationAsset> _en;
  std::unique_ptr<LocalizationAsset> _ru;
  std::unique_ptr<LocalizationAsset> _tr;
  std::unique_ptr<LocalizationAsset> _ua;  // unused slot
  // Base address of the downloads (https, path ending in "/localization").
  std::string LocalizationDownloadPath = "https://init.korvane.example/localization";

  // The player's language; the game view installs the persisted setting. Default: the device language.
  std::function<Platform::SystemLanguage()> LanguageSource;
  // Whether the device has a network; the game view installs the platform's check. Default: true.
  std::function<bool()> IsNetworkReachable;
  // Manager the downloads are sent on; nullptr uses the default one.
  Platform::WebRequestManager* RequestManager = nullptr;

  LocalizationInfo();
  ~LocalizationInfo() override;

  // The built-in tables from a folder of "<CODE>_<version>.tsv" files (default: content/localization);
  // Version is the highest version among them. Init is run (not forced).
  static std::unique_ptr<LocalizationInfo> CreateBuiltIn(const std::string& folder = {});

  // Russian, Belarusian and Ukrainian read Russian; Turkish reads Turkish; everything else English.
  LocalizationAsset& CurrentLocale();
  std::string GetString(std::string_view key) { return CurrentLocale().GetString(key); }
  std::string GetString(EntityType type, std::string_view subKey) {
    return GetString(type.ToLocaleString(subKey));
  }
  bool TryGetString(std::string_view key, std::string& text) {
    return CurrentLocale().TryGetString(key, text);
  }

  // The loaded version when it is higher than the embedded one, else the embedded one.
  LocaleVersion LocalizationVersion();
  std::array<LocalizationAsset*, 3> EnumerateLocalizations() const {
    return {_en.get(), _ru.get(), _tr.get()};
  }

  // Parses Version, gives every table that version and loads the stored tables. Unforced: once only.
  void Init(bool force);
  // Downloads and stores the tables of a newer version, then runs Init forced. A missing version fails
  // with ArgumentNullException naming "versionToDownload" (ArgumentException for an unreadable one).
  Platform::Task<void> DownloadLocalization(std::optional<std::string> version);
  // Replaces the stored file of the code with data (through Platform::ReplaceFile, so a failure
  // keeps the old one). Missing arguments throw argument errors naming "code", "version" or "data";
  // input/output errors are logged and give false.
  bool StoreLocalization(std::optional<std::string_view> code, std::optional<LocaleVersion> version,
                         std::optional<std::string_view> data);

  // "EN_1.5.0.0.tsv"
  static std::string GetFileName(std::string_view code, const LocaleVersion& version);
  // The code (as written) and version of a file name; nullopt when it names no table of this asset.
  struct FileNameInfo {
    std::string Code;
    std::string VersionText;
    std::optional<LocaleVersion> Version;
  };
  static FileNameInfo ReadFileName(std::string_view fileName);
  LocalizationAsset* FindTable(std::string_view code) const;

  // "<persistent data>/Localization", computed on first use.
  const std::string& StoreFolder();

 private:
  void LoadStoredTables();

  std::optional<LocaleVersion> _embeddedVersion;
  LocaleVersion _loadedVersion;
  std::optional<std::string> _storeFolder;
};

}  // namespace Korvane::GDI
