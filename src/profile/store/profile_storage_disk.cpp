// The profile cache file's helpers: paths, bounded reads, unwrapping and the atomic wrapped write.
// Any thread (the lock guards the write; the caller's storage object is used by one thread).
#include "profile/store/profile_storage_disk.h"

#include <filesystem>
#include <fstream>

#include "core/game_core.h"
#include "core/stored_data.h"
#include "framework/small_types.h"
#include "messaging/serializer.h"
#include "platform/file_replace.h"

namespace Korvane::Profile::Store::CacheFile {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// The largest file Security can make: its work buffer plus the scramble header.
constexpr std::uintmax_t MaxFileSize =
    Common::Core::Security::WorkBufferSize + Common::Core::Security::ScrambleHeaderSize;

}  // namespace

std::string GetUserFilePath(bool hash, std::uint64_t userId, std::string_view postfix) {
  const std::string& saveDir = Common::Core::GameCore::SaveDir();
  if (!hash) return saveDir + std::string(CurrentFileName);
  Lumora::Utils::MutString id(18);
  id.AppendHexDashed(userId);
  return saveDir + "/Cache/" + id.Value() + std::string(postfix) + ".cache.cfg";
}

std::vector<std::uint8_t> ReadFileBounded(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec)
    throw Lumora::InvalidOperationException("The profile file " + path + " cannot be read: " + ec.message());
  if (size > MaxFileSize) {
    throw Lumora::FormatException("The profile file " + path + " is too large: " + std::to_string(size) +
                                  " bytes");
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file ||
      !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw Lumora::InvalidOperationException("The profile file " + path + " cannot be read");
  }
  return bytes;
}

std::vector<std::uint8_t> Unwrap(std::vector<std::uint8_t> fileBytes) {
  std::vector<std::uint8_t> text = Common::Core::Security::Unsecure(fileBytes);
  if (text.empty()) throw Lumora::FormatException("The profile file holds no data");
  return text;
}

void WrapAndReplace(const std::string& path, std::span<const std::uint8_t> text, std::mutex& lock) {
  std::vector<std::uint8_t> wrapped;
  try {
    wrapped = Common::Core::Security::Secure(text);
  } catch (const std::exception& error) {
    // No plain fallback: a plain file could never be read back, and the old one is worth more.
    Debug::LogException(Modules::Profile, error);
    LogError("[ProfileStorageDisk] - WriteToFile: the profile of " + std::to_string(text.size()) +
             " bytes cannot be secured, nothing written");
    throw;
  }
  std::string error;
  bool written = false;
  {
    const std::lock_guard guard(lock);
    written = Platform::ReplaceFile(
        path, std::string_view(reinterpret_cast<const char*>(wrapped.data()), wrapped.size()), &error);
  }
  if (!written) {
    LogError("[ProfileStorageDisk] - WriteToFile: " + error);
    throw Lumora::InvalidOperationException("The profile file " + path + " was not written: " + error);
  }
}

void SaveSection(Lumora::AsyncApi::ISerializer& s, const PlayerProfile& p, std::string_view name) {
  if (name == "Info") p.Info().Save(s);
  if (name == "Stats") p.Stats().Save(s);
  if (name == "Resources") p.Resources().Save(s);
  if (name == "Loot") p.Loot().Save(s);
  if (name == "Characters") p.Characters().Save(s);
  if (name == "Arsenal") p.Arsenal().Save(s);
  if (name == "Quests") p.Quests().Save(s);
  if (name == "Matches") p.Matches().Save(s);
  if (name == "Sync") p.Sync().Save(s);
}

void LoadSection(Lumora::AsyncApi::ISerializer& s, PlayerProfile& p, std::string_view name) {
  if (name == "Info") p.InfoMut().Load(s);
  if (name == "Stats") p.StatsMut().Load(s);
  if (name == "Resources") p.ResourcesMut().Load(s);
  if (name == "Loot") p.LootMut().Load(s);
  if (name == "Characters") p.CharactersMut().Load(s);
  if (name == "Arsenal") p.ArsenalMut().Load(s);
  if (name == "Quests") p.QuestsMut().Load(s);
  if (name == "Matches") p.MatchesMut().Load(s);
  if (name == "Sync") p.SyncMut().Load(s);
}

void Log(std::string_view line) {
  Debug::Log(Modules::Profile, line);
}

void LogError(std::string_view line) {
  Debug::LogError(Modules::Profile, line);
}

}  // namespace Korvane::Profile::Store::CacheFile
