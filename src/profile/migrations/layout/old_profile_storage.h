// Read-only disk store of a frozen profile layout: reads the profile file the current store chose (it
// never looks elsewhere and never writes the device), unwraps it with Security and reads the layout's
// sections in file order. One store per read, used by the updater chain on the thread of the profile load.
//
// TProfile supplies: LayoutVersion, SectionNames, SaveSection/LoadSection(serializer, name), and
// HasMatchFile (layouts 1 and 2 keep their match data in an "_m" file beside the per-user file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/errors.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

namespace CacheFile = Korvane::Profile::Store::CacheFile;

template <class TProfile, class TSerializer>
class OldProfileStorageDisk {
 public:
  // file: the path the current store read; uid-derived files of the layout are not consulted.
  explicit OldProfileStorageDisk(std::string file, bool cache = true)
      : _file(std::move(file)), _cache(cache) {}
  OldProfileStorageDisk(const OldProfileStorageDisk&) = delete;
  OldProfileStorageDisk& operator=(const OldProfileStorageDisk&) = delete;

  const std::string& File() const { return _file; }

  // The per-user file name of the layout ({SaveDir}/Cache/{dashed uid}{postfix}[.cache].cfg).
  static std::string GetUserFilePath(std::uint64_t userId, bool cache, std::string_view postfix) {
    std::string path = CacheFile::GetUserFilePath(true, userId, postfix);
    if (!cache) path.replace(path.size() - std::string_view(".cache.cfg").size(), std::string::npos, ".cfg");
    return path;
  }
  // The "Version" item of the "Info" object, or −1 without one.
  static std::int32_t GetVersion(TSerializer& serializer) {
    serializer.StartObject("Info");
    const std::int32_t version = serializer.Has("Version") ? serializer.GetUInt16("Version") : -1;
    serializer.EndObject();
    return version;
  }

  // Fills the profile from the file; throws (leaving the profile unchanged) for a missing or damaged file
  // and for a version below the layout, which would need a nested update.
  void Load(TProfile& profile, std::uint64_t uid) {
    const std::vector<std::uint8_t> text = ReadText(_file);
    _serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
    if constexpr (TProfile::TestsVersion) {
      const std::int32_t version = GetVersion(_serializer);
      if (version < 1 || version > TProfile::LayoutVersion) {
        CacheFile::LogError("[ProfileStorageDisk] - Incorrect version readed " + std::to_string(version));
      } else if (version < TProfile::LayoutVersion) {
        // An update inside the chain would start another chain; the chain reads the oldest layout first.
        throw Lumora::FormatException("Profile file " + _file + " holds layout " + std::to_string(version) +
                                      ", older than the layout-" + std::to_string(TProfile::LayoutVersion) +
                                      " reader");
      }
    }
    TProfile scratch = profile;
    ReadSections(_serializer, scratch);
    if constexpr (TProfile::HasMatchFile) LoadMatchData(scratch, uid);
    profile = std::move(scratch);
  }

  // The layout's stored text of a profile (fixtures and copies; no old layout is written to the device).
  static std::vector<std::uint8_t> SaveToText(const TProfile& profile) {
    TSerializer serializer;
    std::vector<std::uint8_t> buffer(CacheFile::BufferSize);
    serializer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    for (const char* name : TProfile::SectionNames) {
      serializer.StartObject(name);
      TProfile::SaveSection(serializer, profile, name);
      serializer.EndObject();
    }
    buffer.resize(static_cast<std::size_t>(serializer.WriteEnd(buffer.data(), false)));
    return buffer;
  }
  // The layout's stored match file text (layouts 1 and 2).
  static std::vector<std::uint8_t> SaveMatchDataToText(const TProfile& profile) requires(
      TProfile::HasMatchFile) {
    TSerializer serializer;
    std::vector<std::uint8_t> buffer(CacheFile::BufferSize);
    serializer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    serializer.StartObject("MatchData");
    TProfile::SaveMatchData(serializer, profile);
    serializer.EndObject();
    buffer.resize(static_cast<std::size_t>(serializer.WriteEnd(buffer.data(), false)));
    return buffer;
  }
  // Reads a stored text (no file); throws for undecodable data.
  static void LoadFromText(std::span<const std::uint8_t> text, TProfile& profile) {
    TSerializer serializer;
    serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
    ReadSections(serializer, profile);
  }

 private:
  static std::vector<std::uint8_t> ReadText(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      throw Lumora::InvalidOperationException("The profile file " + path + " does not exist");
    return CacheFile::Unwrap(CacheFile::ReadFileBounded(path));
  }
  static void ReadSections(TSerializer& serializer, TProfile& profile) {
    for (const char* name : TProfile::SectionNames) {
      serializer.StartObject(name);
      TProfile::LoadSection(serializer, profile, name);
      serializer.EndObject();
    }
  }
  // A missing match file leaves the match data as it was.
  void LoadMatchData(TProfile& profile, std::uint64_t uid) requires(TProfile::HasMatchFile) {
    const std::string path = GetUserFilePath(uid, _cache, "_m");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    const std::vector<std::uint8_t> text = ReadText(path);
    _serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
    _serializer.StartObject("MatchData");
    TProfile::LoadMatchData(_serializer, profile);
    _serializer.EndObject();
  }

  TSerializer _serializer;
  std::string _file;
  bool _cache = true;  // layouts 1 and 2: ".cache" in the per-user names
};

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
