// The profile cache file: ProfileStorageDisk keeps the profile in one file per device (SaveDir +
// "/cache.cfg", config text wrapped by Security) and reads an older per-user file once; ProfileStorageNull
// stores nothing. One storage object per owner, one thread at a time (its buffer and serializer are
// shared by its operations); file writes of one serializer type are serialised by a static lock.
//
// A failed load (a file that cannot be read, or a failed update of an older layout) leaves the caller's
// profile unchanged and makes the storage refuse every save until a later load succeeds, so a fresh
// profile set up after it never replaces the stored file. A file of an unknown version (a newer build's,
// or none) is read on with the current keys.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/task.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage.h"

namespace Korvane::Profile::Store {

// Converts a stored profile of an older layout (version 1..21119) of the file at `file` and writes the
// current file before it returns (throws, writing nothing, on failure): the load that calls it finishes
// without waiting on the frame loop, so the start-up has the profile before it goes on. Installed by the
// profile migrations library, which lies above this one.
using ProfileUpdateHook =
    std::function<void(std::uint64_t uid, std::int32_t version, const std::string& file)>;

// Why the last load of a storage failed.
enum class ELoadFailure : std::uint8_t {
  None,          // the last load succeeded (or none ran)
  Unreadable,    // the file's bytes or text cannot be read: it is damaged
  UpdateFailed,  // a readable file of an older layout whose conversion failed (or cannot run here)
};

namespace CacheFile {

inline constexpr std::int32_t BufferSize = 65536;
inline constexpr std::string_view CurrentFileName = "/cache.cfg";
inline constexpr const char* SectionNames[9] = {"Info",    "Stats",  "Resources", "Loot", "Characters",
                                                "Arsenal", "Quests", "Matches",   "Sync"};

// The integrity trailer written after the secured bytes: a marker and the CRC-32 (little-endian) of every
// byte before the CRC. Files written before the trailer end without it and still load; the secured form's
// reader stops at the end of its frame, so readers that do not know the trailer read the file as well.
inline constexpr std::array<std::uint8_t, 8> TrailerMarker = {'K', 'v', 'C', 'h', 'e', 'c', 'k', 1};
inline constexpr std::size_t TrailerSize = TrailerMarker.size() + 4;
// None when the bytes end without a trailer; otherwise whether its CRC matches.
std::optional<bool> TrailerMatches(std::span<const std::uint8_t> fileBytes);
// Appends the trailer to secured bytes.
void AppendTrailer(std::vector<std::uint8_t>& secured);

// SaveDir + "/cache.cfg", or the legacy SaveDir + "/Cache/" + dashed uid + postfix + ".cache.cfg".
std::string GetUserFilePath(bool hash, std::uint64_t userId, std::string_view postfix);
// The bytes of a file no larger than the largest wrapped form; throws Lumora::FormatException for a
// larger file and Lumora::InvalidOperationException for one that cannot be read.
std::vector<std::uint8_t> ReadFileBounded(const std::string& path);
// Checks the trailer when the file has one, then unwraps the bytes before it; a trailer whose CRC does not
// match, an empty result or a text cut short (a block it opens is not closed) throws Lumora::FormatException.
std::vector<std::uint8_t> Unwrap(std::vector<std::uint8_t> fileBytes);
// Called with the path before each replacement; a throw stands for the process ending inside that write
// (the old file stays). Tests only; empty in the program.
void SetBeforeReplaceForTests(std::function<void(const std::string& path)> hook);
// Stands in for the file replacement of every write (fault injection: a full disk, a failing device):
// returns whether the file was replaced, and on failure what failed in `error`. Tests only; empty in the
// program, which replaces the file with Platform::ReplaceFile.
using WriteHook = std::function<bool(const std::string& path, std::string_view contents, std::string* error)>;
void SetWriteHookForTests(WriteHook hook);

// What became of one write of a profile file (the updater's conversion included).
struct WriteOutcome {
  bool Written = false;
  std::string Path;
  std::string Error;  // why it was not written
};
// Hears every write's outcome on the writing thread; the profile layer tells the player from it.
void SetWriteListener(std::function<void(const WriteOutcome&)> listener);
// Writes that failed in this process (a save whose text could not be secured or whose file could not be
// replaced).
std::int32_t FailedWrites();
void ResetWritesForTests();
// Wraps the text, appends the trailer and replaces the file under the lock; a text the wrapper refuses is
// not written.
// Throws on failure (the old file stays as it was).
void WrapAndReplace(const std::string& path, std::span<const std::uint8_t> text, std::mutex& lock);
// The section of that name (one of SectionNames) saved or loaded in the current object.
void SaveSection(Lumora::AsyncApi::ISerializer& serializer, const PlayerProfile& profile,
                 std::string_view name);
void LoadSection(Lumora::AsyncApi::ISerializer& serializer, PlayerProfile& profile, std::string_view name);
// "[ProfileStorageDisk] - ..." lines on the profile module.
void Log(std::string_view line);
void LogError(std::string_view line);

}  // namespace CacheFile

template <class TSerializer>
class ProfileStorageDisk final : public IProfileStorage {
 public:
  // readOnly: a load made only to read never writes (no new file, no uid rewrite, no update), and saves
  // are refused.
  explicit ProfileStorageDisk(bool readOnly = false)
      : _buffer(std::make_unique<std::uint8_t[]>(CacheFile::BufferSize)), _readOnly(readOnly) {}
  ProfileStorageDisk(const ProfileStorageDisk&) = delete;
  ProfileStorageDisk& operator=(const ProfileStorageDisk&) = delete;

  static void SetUpdater(ProfileUpdateHook hook) { _updater = std::move(hook); }
  static std::string GetUserFilePath(bool hash, std::uint64_t userId, std::string_view postfix) {
    return CacheFile::GetUserFilePath(hash, userId, postfix);
  }
  // The "Version" item of the "Info" object, or −1 without one.
  static std::int32_t GetVersion(TSerializer& serializer) {
    serializer.StartObject("Info");
    const std::int32_t version = serializer.Has("Version") ? serializer.GetUInt16("Version") : -1;
    serializer.EndObject();
    return version;
  }
  // Reads the nine sections of a stored text into the profile (the fuzz harness's entry too). A version
  // outside 1..21120 (a newer build's file, or none: -1) is logged and read on with the current keys.
  // Throws for undecodable data and for an older layout (1..21119), which needs the updater, leaving the
  // profile unchanged.
  static void ReadCurrentLayout(TSerializer& serializer, std::span<const std::uint8_t> text,
                                PlayerProfile& profile) {
    serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
    const std::int32_t version = GetVersion(serializer);
    if (IsOlderLayout(version))
      throw Lumora::FormatException("Profile layout " + std::to_string(version) + " needs the updater");
    LogUnknownVersion(version);
    ReadSections(serializer, profile);
  }
  static bool IsOlderLayout(std::int32_t version) { return version >= 1 && version < ProfileLayoutVersion; }
  // Writes the nine sections as one text into the buffer; returns its byte count.
  static std::int32_t WriteProfile(TSerializer& serializer, const PlayerProfile& profile,
                                   std::uint8_t* buffer, std::int32_t capacity) {
    // The config text streams: the sections' calls form a plain tree, so it needs no tree of its own.
    if constexpr (requires { serializer.StartStreamingMessage(buffer, capacity); })
      serializer.StartStreamingMessage(buffer, capacity);
    else
      serializer.StartMessage(buffer, capacity);
    for (const char* name : CacheFile::SectionNames) {
      serializer.StartObject(name);
      CacheFile::SaveSection(serializer, profile, name);
      serializer.EndObject();
    }
    return serializer.WriteEnd(buffer, false);
  }

  bool LastLoadFailed() const { return _loadFailure != ELoadFailure::None; }
  ELoadFailure LastLoadFailure() const { return _loadFailure; }

  Platform::Task<void> Load(PlayerProfile& profile, std::uint64_t uid) override;
  Platform::Task<void> SaveInfo(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveStats(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveResources(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveLoot(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveSync(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveArsenal(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveCharacters(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveQuests(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveMatches(const PlayerProfile& p) override { return Save(p); }
  Platform::Task<void> SaveAll(const PlayerProfile& p) { return Save(p); }
  // The whole profile written now, without the pause after the write; throws when it is not written.
  void SaveNow(const PlayerProfile& profile);
  Platform::Task<void> RemoveUser(std::uint64_t) override { return Platform::Task<void>::CompletedTask(); }

 private:
  static void ReadSections(TSerializer& serializer, PlayerProfile& target) {
    PlayerProfile scratch = target;  // the caller's profile changes only when every section read
    for (const char* name : CacheFile::SectionNames) {
      serializer.StartObject(name);
      CacheFile::LoadSection(serializer, scratch, name);
      serializer.EndObject();
    }
    target = std::move(scratch);
  }
  static void LogUnknownVersion(std::int32_t version) {
    if (version != ProfileLayoutVersion)
      CacheFile::LogError("[ProfileStorageDisk] - Incorrect version readed " + std::to_string(version));
  }
  // Reads the chosen file into the profile, converting an older layout first; throws on failure, with the
  // kind of failure in `failure`.
  void ReadStored(const std::string& chosen, std::uint64_t uid, PlayerProfile& profile,
                  ELoadFailure& failure);
  Platform::Task<void> Save(const PlayerProfile& profile);

  std::unique_ptr<std::uint8_t[]> _buffer;  // 65,536 bytes, reused by every save
  TSerializer _serializer;                  // reused by every load and save
  bool _readOnly = false;
  ELoadFailure _loadFailure = ELoadFailure::None;

  static inline std::mutex _lock;  // one per serializer type: held only while the file is replaced
  static inline ProfileUpdateHook _updater;
};

template <class TSerializer>
class ProfileStorageNull final : public IProfileStorage {
 public:
  Platform::Task<void> Load(PlayerProfile&, std::uint64_t) override { return Wait(); }
  Platform::Task<void> SaveInfo(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveStats(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveResources(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveLoot(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveSync(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveArsenal(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveCharacters(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveQuests(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> SaveMatches(const PlayerProfile&) override { return Wait(); }
  Platform::Task<void> RemoveUser(std::uint64_t) override { return Platform::Task<void>::CompletedTask(); }

 private:
  static Platform::Task<void> Wait() { return Platform::Delay(0.1, Platform::EDelayType::Realtime); }
};

// [SECTION] Template definitions

template <class TSerializer>
void ProfileStorageDisk<TSerializer>::ReadStored(const std::string& chosen, std::uint64_t uid,
                                                 PlayerProfile& profile, ELoadFailure& failure) {
  failure = ELoadFailure::Unreadable;
  const std::vector<std::uint8_t> text = CacheFile::Unwrap(CacheFile::ReadFileBounded(chosen));
  _serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
  const std::int32_t version = GetVersion(_serializer);
  if (!IsOlderLayout(version)) {
    LogUnknownVersion(version);
    ReadSections(_serializer, profile);
    return;
  }
  // A readable file of an older layout: whatever fails from here on is its conversion, not its bytes.
  failure = ELoadFailure::UpdateFailed;
  if (_readOnly) throw Lumora::InvalidOperationException("An older layout needs an update, which writes");
  if (!_updater) throw Lumora::InvalidOperationException("No profile updater is installed");
  CacheFile::Log("[ProfileStorageDisk] - Updating profile from version " + std::to_string(version) + " to " +
                 std::to_string(ProfileLayoutVersion));
  try {
    _updater(uid, version, chosen);
  } catch (const std::exception& error) {
    CacheFile::LogError(std::string("[ProfileStorageDisk] - Updating profile failed: ") + error.what());
    throw;
  }
  CacheFile::Log("[ProfileStorageDisk] - Profile updated succesfully");
  // The converted file is the current one now; failing to read it back is its damage.
  failure = ELoadFailure::Unreadable;
  const std::vector<std::uint8_t> converted =
      CacheFile::Unwrap(CacheFile::ReadFileBounded(GetUserFilePath(false, uid, {})));
  ReadCurrentLayout(_serializer, converted, profile);
}

template <class TSerializer>
Platform::Task<void> ProfileStorageDisk<TSerializer>::Load(PlayerProfile& profile, std::uint64_t uid) {
  const std::string legacy = GetUserFilePath(true, uid, {});
  const std::string current = GetUserFilePath(false, uid, {});
  std::error_code ec;
  std::string chosen;
  if (std::filesystem::exists(current, ec)) {
    chosen = current;
  } else if (std::filesystem::exists(legacy, ec)) {
    chosen = legacy;
  } else {
    if (_readOnly) co_return;  // nothing stored and nothing to write
    const std::filesystem::path folder = std::filesystem::path(current).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
      std::filesystem::create_directories(folder, ec);
    CacheFile::Log("[ProfileStorageDisk] - Load: Storing new Profile with Id: " + std::to_string(uid));
    _loadFailure = ELoadFailure::None;  // no stored file to protect
    profile.InfoMut().Uid = uid;
    co_await Save(profile);
    co_return;
  }

  // Everything up to here and the whole read (a conversion included) runs before the first suspension.
  ELoadFailure failure = ELoadFailure::None;
  std::exception_ptr error;
  try {
    ReadStored(chosen, uid, profile, failure);
    failure = ELoadFailure::None;
  } catch (...) {
    error = std::current_exception();
  }
  _loadFailure = failure;
  if (error) {
    CacheFile::LogError(
        "[ProfileStorageDisk] - Load: the profile file " + chosen +
        (failure == ELoadFailure::UpdateFailed ? " could not be updated" : " could not be read") +
        "; saves are refused until a load succeeds");
    std::rethrow_exception(error);
  }
  if (profile.Info().Uid != uid) {
    // The device's profile follows the uid the server hands it.
    profile.InfoMut().Uid = uid;
    if (!_readOnly) co_await Save(profile);
  }
}

template <class TSerializer>
void ProfileStorageDisk<TSerializer>::SaveNow(const PlayerProfile& profile) {
  if (_readOnly || _loadFailure != ELoadFailure::None) {
    CacheFile::LogError(_readOnly ? "[ProfileStorageDisk] - Save: refused, the storage is read-only"
                                  : "[ProfileStorageDisk] - Save: refused, the last load failed");
    throw Lumora::InvalidOperationException("The profile storage refuses saves");
  }
  const std::int32_t count = WriteProfile(_serializer, profile, _buffer.get(), CacheFile::BufferSize);
  CacheFile::WrapAndReplace(GetUserFilePath(false, profile.Uid(), {}),
                            std::span<const std::uint8_t>(_buffer.get(), static_cast<std::size_t>(count)),
                            _lock);
}

template <class TSerializer>
Platform::Task<void> ProfileStorageDisk<TSerializer>::Save(const PlayerProfile& profile) {
  // Written before the first suspension: the shared buffer is consumed at once.
  SaveNow(profile);
  co_await Platform::Delay(0.1, Platform::EDelayType::Realtime);
}

}  // namespace Korvane::Profile::Store
