// Localization tables: versions, table files, lookups, the store folder and the download. Main thread.
#include "gamedata/localization.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/web_request.h"
#include "platform/web_request_task.h"

namespace Korvane::GDI {

namespace fs = std::filesystem;
using Lumora::Utils::Logger::Debug;

namespace {

// The result is a view into the caller's text and is valid only as long as that text. The casts to
// unsigned char matter, since the character functions are undefined for negative values, which
// UTF-8 bytes can be where char is signed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Comparing the sizes first avoids making two lowered copies of texts that cannot match.
  return a.size() == b.size() && Lower(a) == Lower(b);
}

// Reads in binary mode so the bytes arrive unchanged. An empty file gives an empty string; a file
// that cannot be opened or read throws, which lets callers parse first and change their table only
// afterwards.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not open file '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Could not read file '" + path.string() + "'");
  return std::move(text).str();
}

}  // namespace

// [SECTION] Versions

std::optional<LocaleVersion> LocaleVersion::Parse(std::string_view text) {
  LocaleVersion version;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // A 32-bit number has at most ten digits, so a longer part is refused before conversion.
    if (part.empty() || part.size() > 10) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The end check refuses trailing characters such as "5a", and an overflowing part comes back
    // as an error. A minus sign does parse, hence the separate test for negative values.
    if (error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    version._parts.push_back(value);
    if (version._parts.size() > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A lone number such as "5" is not a version.
  if (version._parts.size() < 2) return std::nullopt;
  return version;
}

// Parts are written as numbers, so leading zeros are lost: "1.05" comes back as "1.5". File names
// and download addresses are built from this form.
std::string LocaleVersion::ToString() const {
  std::string text;
  for (std::size_t i = 0; i < _parts.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(_parts[i]);
  }
  return text;
}

// Parts compare as numbers, so 1.10 is higher than 1.9. A default version has no parts and is
// lower than any parsed one, which lets it stand for "none".
std::strong_ordering operator<=>(const LocaleVersion& a, const LocaleVersion& b) {
  const std::size_t common = std::min(a._parts.size(), b._parts.size());
  for (std::size_t i = 0; i < common; ++i)
    if (a._parts[i] != b._parts[i]) return a._parts[i] <=> b._parts[i];
  return a._parts.size() <=> b._parts.size();  // an absent part is lower than a present one
}

// [SECTION] Tables

std::vector<LocalizationAsset::Pair> LocalizationAsset::ParseRecords(std::string_view text) {
  // Left in place, the mark would become part of the first key, and lookups of that key would
  // fail.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Pair> records;
  std::size_t pos = 0;
  // A record needs both of its tabs: with "a", tab, "b", tab, "c" the pair a/b is kept and "c" is
  // dropped. Only tabs separate, so a line break stays part of the key or text it stands in.
  while (pos < text.size()) {
    const std::size_t keyEnd = text.find('\t', pos);
    if (keyEnd == std::string_view::npos) break;
    const std::size_t valueEnd = text.find('\t', keyEnd + 1);
    if (valueEnd == std::string_view::npos) break;
    records.push_back(Pair{std::string(text.substr(pos, keyEnd - pos)),
                           std::string(text.substr(keyEnd + 1, valueEnd - keyEnd - 1))});
    pos = valueEnd + 1;
  }
  return records;
}

// Builds the map in a local variable and installs it at the end, so an exception on the way leaves
// the previous cache in use.
void LocalizationAsset::InitCache() {
  std::unordered_map<std::string, std::string> cache;
  // Reserves about 30 percent more than the record count, which leaves room for keys the fixer
  // adds.
  cache.reserve(_strings.size() * 13 / 10);
  for (const Pair& pair : _strings) {
    if (cache.contains(pair.Key)) {
      Debug::LogError("[LocalizationAsset] - InitCache: The same key '" + pair.Key +
                      "' already exist, locale " + _code);
      continue;
    }
    std::string text = pair.Value;
    // The stored text spells a break as two characters, a backslash and an n. The search resumes
    // one character on, just past the break put in.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
      text.replace(at, 2, "\n");
    cache.emplace(pair.Key, std::move(text));
  }
  // May be null while no root is installed; the fixer pairs are then left out.
  const GDInfo* info = GDInfo::Internal::InfoRef;
  if (_hack && info && info->Team()) {
    // Every pair reads the texts as they were before any pair was applied.
    std::vector<std::pair<std::string, std::string>> collected;
    for (const auto& pair : _hack->_keys) {
      const auto it = cache.find(pair.KeyFrom);
      if (it == cache.end()) {
        // A fixer pair naming an absent key is a data error: reported, the pair skipped.
        Debug::LogError("[LocalizationAsset] - InitCache: fixer key '" + pair.KeyFrom +
                        "' not found, locale " + _code);
        continue;
      }
      collected.emplace_back(pair.KeyTo, it->second);
    }
    // Unlike repeated keys in the table, a fixer text replaces what is already under its key. As
    // the texts were collected first, the pairs A to B and B to A swap the two texts.
    for (auto& [key, text] : collected) cache[key] = std::move(text);
  }
  _cache = std::move(cache);
}

// Clears the output first, so a failed lookup never leaves the caller's old text in it. The first
// lookup builds the cache.
bool LocalizationAsset::TryGetString(std::string_view key, std::string& text) {
  text.clear();
  if (key.empty()) return false;
  if (!_cache) InitCache();
  const auto it = _cache->find(std::string(key));
  if (it == _cache->end()) return false;
  text = it->second;
  return true;
}

std::string LocalizationAsset::GetString(std::string_view key) {
  std::string text;
  if (TryGetString(key, text)) return text;
  Debug::LogError("[L10n] - Missed Key: '" + std::string(key) + "', locale " + _code);
  return std::string(key);
}

void LocalizationAsset::Load(const std::string& file, const LocaleVersion& version) {
  // An equal version is skipped as well, without opening the file. Init therefore resets the
  // versions before it loads the stored files again.
  if (!(version > Version)) return;
  std::vector<Pair> records = ParseRecords(ReadWholeFile(file));  // throws before anything changes
  Version = version;
  _strings = std::move(records);
  // Needed even if a cache exists, since lookups read only the cache and would go on giving the
  // old texts.
  InitCache();
  Debug::LogUtil(Lumora::StringFormat(
      "[LocalizationAsset]-[Load] loaded {0} lines from file {1} to localization table {2}",
      static_cast<std::int32_t>(_strings.size()), file, _code));
}

std::string LocalizationAsset::ToString() const {
  if (!_cache) return "null";
  // Counts cached keys and not records: repeated keys count once, and keys added by the fixer are
  // included.
  return "Localization " + _code + ", lines " + std::to_string(_cache->size());
}

// [SECTION] Root: files and tables

LocalizationInfo::LocalizationInfo() = default;
LocalizationInfo::~LocalizationInfo() = default;

// The stored file and the download address both use this name, so a change here must match what
// the server offers and what ReadFileName can take apart.
std::string LocalizationInfo::GetFileName(std::string_view code, const LocaleVersion& version) {
  return Upper(code) + "_" + version.ToString() + ".tsv";
}

LocalizationInfo::FileNameInfo LocalizationInfo::ReadFileName(std::string_view fileName) {
  FileNameInfo info;
  std::string_view stem = fileName;
  if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos) stem = stem.substr(0, dot);
  const std::size_t underscore = stem.find('_');
  // Without an underscore there is no version, and the loaders skip such a file.
  if (underscore == std::string_view::npos) {
    info.Code = std::string(Trim(stem));
    return info;
  }
  info.Code = std::string(Trim(stem.substr(0, underscore)));
  info.VersionText = std::string(Trim(stem.substr(underscore + 1)));
  info.Version = LocaleVersion::Parse(info.VersionText);
  return info;
}

// The table stays owned by this object. Matching ignores case because file names carry the code in
// upper case and the tables in lower case.
LocalizationAsset* LocalizationInfo::FindTable(std::string_view code) const {
  if (code.size() != 2) return nullptr;
  for (LocalizationAsset* table : EnumerateLocalizations())
    if (table && EqualsIgnoreCase(table->_code, code)) return table;
  return nullptr;
}

const std::string& LocalizationInfo::StoreFolder() {
  if (!_storeFolder)
    _storeFolder = (fs::path(Platform::Folders::PersistentDataPath()) / "Localization").string();
  return *_storeFolder;
}

std::unique_ptr<LocalizationInfo> LocalizationInfo::CreateBuiltIn(const std::string& folder) {
  auto info = std::make_unique<LocalizationInfo>();
  const char* codes[] = {"en", "ru", "tr"};
  // Runs parallel to the codes above, matched by index; a new language needs an entry in both, in
  // the loop count and in EnumerateLocalizations.
  std::unique_ptr<LocalizationAsset>* slots[] = {&info->_en, &info->_ru, &info->_tr};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = std::make_unique<LocalizationAsset>();
    (*slots[i])->_code = codes[i];
    (*slots[i])->name = codes[i];
  }
  const fs::path dir =
      folder.empty() ? fs::path(Platform::Folders::ContentPath()) / "localization" : fs::path(folder);
  std::optional<LocaleVersion> highest;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // The tables exist even so, only empty, and lookups then give back the keys.
  if (error) Debug::LogError("[LocalizationInfo] - CreateBuiltIn: no built-in tables in " + dir.string());
  // Directory order is unspecified; sorting makes the result and the log the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const FileNameInfo name = ReadFileName(file.filename().string());
    LocalizationAsset* table = info->FindTable(name.Code);
    if (!table || !name.Version) continue;
    try {
      // Sorting by name is not sorting by version: "EN_1.10" comes before "EN_1.9", and this test
      // keeps 1.10. A table still without records takes any readable version.
      if (!table->_strings.empty() && !(*name.Version > table->Version)) continue;
      table->_strings = LocalizationAsset::ParseRecords(ReadWholeFile(file));
      table->Version = *name.Version;
      if (!highest || *name.Version > *highest) highest = name.Version;
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  // One version covers all languages: the highest found, even if another language's file is older.
  // Init gives it to each table.
  info->Version = highest ? highest->ToString() : "1.0.0.0";
  info->Init(false);
  return info;
}

// Returns a reference to the table itself, so the three tables must exist before any lookup.
LocalizationAsset& LocalizationInfo::CurrentLocale() {
  using Platform::SystemLanguage;
  const SystemLanguage language =
      LanguageSource ? LanguageSource() : Platform::DeviceInfo::Current().Language;  // read on every lookup
  switch (language) {
    case SystemLanguage::Russian:
    case SystemLanguage::Belarusian:
    case SystemLanguage::Ukrainian:
      return *_ru;
    case SystemLanguage::Turkish:
      return *_tr;
    default:
      return *_en;
  }
}

LocaleVersion LocalizationInfo::LocalizationVersion() {
  // Serves a call made before Init. An unreadable version text becomes the empty version, which
  // any real version beats.
  if (!_embeddedVersion) _embeddedVersion = LocaleVersion::Parse(Version).value_or(LocaleVersion());
  return _loadedVersion > *_embeddedVersion ? _loadedVersion : *_embeddedVersion;
}

// [SECTION] Root: start-up loading

void LocalizationInfo::Init(bool force) {
  // The embedded version doubles as the mark that Init has run. LocalizationVersion fills it too,
  // so an unforced Init belongs before the first version query.
  if (!force && _embeddedVersion) return;
  const std::optional<LocaleVersion> parsed = LocaleVersion::Parse(Version);
  if (!parsed)
    Debug::LogError("[LocalizationInfo]-[Init] cannot read the built-in version '" + Version + "'");
  _embeddedVersion = parsed.value_or(LocaleVersion());
  // Puts the tables back to the embedded version. On a forced run after a download this is what
  // lets Load accept stored files again, as it takes only higher versions.
  for (LocalizationAsset* table : EnumerateLocalizations())
    if (table) table->Version = *_embeddedVersion;
  // Must follow the lines above, as it reads the embedded version and compares each file with its
  // table's version.
  LoadStoredTables();
  const bool loaded = _loadedVersion > *_embeddedVersion;
  Debug::LogUtil(
      Lumora::StringFormat(loaded ? "[LocalizationInfo]-[Init] Used loaded localization, version {0}"
                                  : "[LocalizationInfo]-[Init] Used embedded localization, version {0}",
                           LocalizationVersion().ToString()));
}

void LocalizationInfo::LoadStoredTables() {
  const fs::path folder(StoreFolder());
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  // What a download that a kill interrupted left behind is no table (and would stay beside newer ones).
  if (const int removed = Platform::RemoveStaleReplacementTemporaries(folder); removed > 0)
    Debug::LogUtil("[LocalizationInfo]-[LoadLocalization] removed " + std::to_string(removed) +
                   " unfinished download(s) from the localization folder");
  // Starts from the embedded version, so only a file that beats it can raise the result.
  LocaleVersion best = *_embeddedVersion;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string fileName = file.filename().string();
    // A bad file is logged and passed over, so that it does not keep the other languages from
    // loading.
    const auto logSkip = [&](const std::string& message) {
      Debug::LogError("[LocalizationInfo]-[LoadLocalization] error " + message +
                      " while load localization file " + fileName + ", skip it\n" + message);
    };
    try {
      const FileNameInfo name = ReadFileName(fileName);
      LocalizationAsset* table = FindTable(name.Code);
      if (!table || !name.Version) {
        logSkip(
            Lumora::StringFormat("Incorrect local code or version: {0}, {1}", name.Code, name.VersionText));
        continue;
      }
      // Does nothing for a version that is not higher than the table's. With 1.4 embedded and
      // files 1.5 and 1.6 of one language, both load in turn and 1.6 stays.
      table->Load(file.string(), *name.Version);
      // Reached only if Load did not throw, so an unreadable file does not raise the loaded
      // version.
      if (*name.Version > best) best = *name.Version;
    } catch (const std::exception& e) {
      logSkip(e.what());
    }
  }
  // No stored file beat the embedded version, as after an app update with newer built-in tables.
  // All regular files in the folder go then, including those that failed to load, so a later
  // download starts from an empty folder.
  if (best == *_embeddedVersion && !files.empty()) {
    for (const fs::path& file : files) fs::remove(file, error);
    Debug::LogUtil(
        "[LocalizationInfo]-[LoadLocalization] new localizations not found, cleared localization folder");
  }
  _loadedVersion = best;
}

// [SECTION] Root: download and store

bool LocalizationInfo::StoreLocalization(std::optional<std::string_view> code,
                                         std::optional<LocaleVersion> version,
                                         std::optional<std::string_view> data) {
  // These checks stand outside the try block, so a missing argument reaches the caller as an
  // exception, while a storage error becomes a logged false.
  if (!code) throw Lumora::ArgumentNullException("code");
  if (!version) throw Lumora::ArgumentNullException("version");
  if (!data) throw Lumora::ArgumentNullException("data");
  const fs::path folder(StoreFolder());
  const std::string fileName = GetFileName(*code, *version);
  const fs::path target = folder / fileName;
  try {
    // The new table is in place before any older one of the code goes: a failure keeps the previous one.
    std::string failure;
    if (!Platform::ReplaceFile(target, *data, &failure)) throw std::runtime_error(failure);
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // Compares only the code and its underscore, so for "en" the first three characters must
      // read "EN_" in any case.
      if (!EqualsIgnoreCase(std::string_view(name).substr(0, std::min(name.size(), code->size() + 1)),
                            std::string(*code) + "_"))
        continue;
      const FileNameInfo read = ReadFileName(name);
      // Removes the other versions of this language, whether lower or higher, and spares the file
      // just written. A name with an unreadable version is left alone.
      if (read.Version && EqualsIgnoreCase(read.Code, *code) && entry.path() != target)
        fs::remove(entry.path());
    }
    Debug::LogUtil(Lumora::StringFormat(
        "[LocalizationInfo]-[StoreLocalization] localization code {0} ({1}), length {2} stored to {3}",
        std::string(*code), version->ToString(), static_cast<std::int64_t>(data->size()), target.string()));
    return true;
  } catch (const std::exception& e) {
    // A failed removal of an older file also ends here: the new file is already in place, although
    // the result is false.
    Debug::LogError(
        Lumora::StringFormat("[LocalizationInfo]-[StoreLocalization] error {0} while storing localization "
                             "data length {1}, code {2}, "
                             "version {3}",
                             std::string(e.what()), static_cast<std::int64_t>(data->size()),
                             std::string(*code), version->ToString()));
    return false;
  }
}

// The version is taken by value because the coroutine outlives the call that starts it; a
// reference could dangle after the first wait.
Platform::Task<void> LocalizationInfo::DownloadLocalization(std::optional<std::string> version) {
  if (!version || version->empty()) throw Lumora::ArgumentNullException("versionToDownload");
  const std::optional<LocaleVersion> requested = LocaleVersion::Parse(Trim(*version));
  if (!requested)
    throw Lumora::ArgumentException("Incorrect version '" + *version + "'", "versionToDownload");
  // Compares with the version in use, loaded or embedded, so asking again for a version already
  // loaded sends no requests.
  if (!(*requested > LocalizationVersion())) {
    Debug::LogUtil(
        Lumora::StringFormat("[LocalizationInfo]-[DownloadLocalization] do not downloading localization from "
                             "cloud because requested "
                             "version {0} is not new",
                             requested->ToString()));
    co_return;
  }
  // Without an installed check the network counts as present. Being offline ends the task quietly,
  // with nothing stored and no Init.
  if (IsNetworkReachable && !IsNetworkReachable()) co_return;
  Platform::WebRequestManager& manager =
      RequestManager ? *RequestManager : Platform::WebRequestManager::Default();
  for (LocalizationAsset* table : EnumerateLocalizations()) {
    if (!table) continue;
    const std::string address = LocalizationDownloadPath + "/" + GetFileName(table->_code, *requested);
    Debug::LogUtil("[LocalizationInfo]-[DownloadLocalization] loading localization from " + address + "...");
    const double started = Platform::Clock::Default().RealtimeSinceStartup();
    // Each language has its own try block, so one failed download is logged and the others still
    // run.
    try {
      auto request = Platform::WebRequest::Get(address);
      request->SetTimeout(DownloadTimeoutSeconds);
      // The request is moved into the wait and handed back when it ends, so it must be assigned
      // again before use. Other main-thread code runs meanwhile, and this object and the manager
      // must outlive the wait.
      request = co_await Platform::SendWebRequestAsync(std::move(request), manager);
      if (!request->IsSuccess())
        throw std::runtime_error("Localization download from " + address + " failed: " + request->Error());
      // A 200 with an empty, cut-short or foreign body would show every key instead of its text.
      if (LocalizationAsset::ParseRecords(request->Text()).empty()) {
        throw std::runtime_error("Localization download from " + address +
                                 " holds no records; the stored table is kept");
      }
      // A storage failure is already logged inside the call, so here only success is reported.
      if (StoreLocalization(table->_code, *requested, request->Text())) {
        const double elapsed = Platform::Clock::Default().RealtimeSinceStartup() - started;
        Debug::LogUtil(Lumora::StringFormat(
            "[LocalizationInfo]-[DownloadLocalization] loaded and stored localization from {0} in {1} msec",
            address, static_cast<std::int64_t>(elapsed * 1000.0)));
      }
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  // The downloads only wrote files; this forced run reads them from the folder into the tables and
  // rebuilds their caches. It also runs when some or all languages failed, and then finds what was
  // stored before.
  Init(true);
}

}  // namespace Korvane::GDI
