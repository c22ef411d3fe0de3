// The profile cache file's helpers: paths, bounded reads, unwrapping and the atomic wrapped write.
// Any thread (the lock guards the write; the caller's storage object is used by one thread).
#include "profile/store/profile_storage_disk.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <zlib.h>

#include "core/game_core.h"
#include "core/stored_data.h"
#include "framework/small_types.h"
#include "messaging/serializer.h"
#include "platform/file_replace.h"

namespace Korvane::Profile::Store::CacheFile {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// The largest file: what Security can make (its work buffer plus the scramble header) and the trailer.
constexpr std::uintmax_t MaxFileSize =
    Common::Core::Security::WorkBufferSize + Common::Core::Security::ScrambleHeaderSize + TrailerSize;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

std::function<void(const std::string&)>& BeforeReplace() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

WriteHook& ReplaceHook() {
  static WriteHook hook;
  return hook;
}

std::function<void(const WriteOutcome&)>& Listener() {
  static std::function<void(const WriteOutcome&)> listener;
  return listener;
}

std::atomic<std::int32_t> g_failedWrites{0};

void Report(bool written, const std::string& path, std::string error) {
  if (!written) ++g_failedWrites;
  if (!Listener()) return;
  try {
    Listener()(WriteOutcome{written, path, std::move(error)});
  } catch (const std::exception& failure) {
    Debug::LogException(Modules::Profile, failure);
  }
}

// Whether every block the config text opens is closed: lines ending in "{" or "[" open one, lines that
// are only "}" or "]" close one (blanks, tabs and commas around them ignored; texts never end in a bracket
// since the writer quotes them).
bool BlocksClosed(std::string_view text) {
  std::int64_t open = 0;
  bool any = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == ',' || line.back() == ' ' || line.back() == '\t' ||
                             line.back() == '\r' || line.back() == '\0'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;
    if (line == "}" || line == "]") {
      if (--open < 0) return false;
    } else if (line.back() == '{' || line.back() == '[') {
      ++open;
      any = true;
    }
  }
  return any && open == 0;
}

}  // namespace

std::optional<bool> TrailerMatches(std::span<const std::uint8_t> fileBytes) {
  if (fileBytes.size() < TrailerSize) return std::nullopt;
  const std::size_t at = fileBytes.size() - TrailerSize;
  if (!std::equal(TrailerMarker.begin(), TrailerMarker.end(),
                  fileBytes.begin() + static_cast<std::ptrdiff_t>(at)))
    return std::nullopt;
  const std::size_t crcAt = at + TrailerMarker.size();
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < 4; ++i) stored |= std::uint32_t{fileBytes[crcAt + i]} << (8 * i);
  return stored == Crc32(fileBytes.first(crcAt));
}

void AppendTrailer(std::vector<std::uint8_t>& secured) {
  secured.insert(secured.end(), TrailerMarker.begin(), TrailerMarker.end());
  const std::uint32_t crc = Crc32(secured);
  for (std::size_t i = 0; i < 4; ++i) secured.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

void SetBeforeReplaceForTests(std::function<void(const std::string& path)> hook) {
  BeforeReplace() = std::move(hook);
}

void SetWriteHookForTests(WriteHook hook) {
  ReplaceHook() = std::move(hook);
}

void SetWriteListener(std::function<void(const WriteOutcome&)> listener) {
  Listener() = std::move(listener);
}

std::int32_t FailedWrites() {
  return g_failedWrites.load();
}

void ResetWritesForTests() {
  g_failedWrites = 0;
}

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
  if (const std::optional<bool> intact = TrailerMatches(fileBytes)) {
    // Damaged bytes that would still decode (a flipped amount, level or id) fail here.
    if (!*intact) throw Lumora::FormatException("The profile file is damaged: its integrity check fails");
    fileBytes.resize(fileBytes.size() - TrailerSize);
  }
  std::vector<std::uint8_t> text = Common::Core::Security::Unsecure(fileBytes);
  if (text.empty()) throw Lumora::FormatException("The profile file holds no data");
  // The config reader closes the blocks a text ends inside, so a cut-short text would read as a smaller
  // profile: a stored text is whole only when every block it opens ("name : {" or "[") is closed.
  if (!BlocksClosed(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())))
    throw Lumora::FormatException("The profile file's text is cut short: a block it opens is not closed");
  return text;
}

void WrapAndReplace(const std::string& path, std::span<const std::uint8_t> text, std::mutex& lock) {
  std::vector<std::uint8_t> wrapped;
  try {
    wrapped = Common::Core::Security::Secure(text);
    AppendTrailer(wrapped);
  } catch (const std::exception& error) {
    // No plain fallback: a plain file could never be read back, and the old one is worth more.
    Debug::LogException(Modules::Profile, error);
    const std::string line = "the profile of " + std::to_string(text.size()) + " bytes cannot be secured";
    LogError("[ProfileStorageDisk] - WriteToFile: " + line + ", nothing written");
    Report(false, path, line);
    throw;
  }
  if (BeforeReplace()) BeforeReplace()(path);
  std::string error;
  bool written = false;
  {
    const std::lock_guard guard(lock);
    const std::string_view contents(reinterpret_cast<const char*>(wrapped.data()), wrapped.size());
    written =
        ReplaceHook() ? ReplaceHook()(path, contents, &error) : Platform::ReplaceFile(path, contents, &error);
  }
  if (!written) {
    LogError("[ProfileStorageDisk] - WriteToFile: " + error);
    Report(false, path, error);
    throw Lumora::InvalidOperationException("The profile file " + path + " was not written: " + error);
  }
  Report(true, path, {});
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
