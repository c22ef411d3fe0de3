// Fuzz harness of the profile cache file reader: the first byte picks the input's form, the rest is
// either the file's bytes (unwrapped by Security, then read as the cache file is) or plain config text
// (reaching the parser and the nine sections directly). A refused input is fine; a crash, a hang, an
// out-of-bounds access or a leak is a fault. Seeds: fuzz/corpus/profile_cache_file/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/stored_data.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"
#include "messaging/config_serializer.h"
#include "profile/store/profile_storage_disk.h"

namespace {

using Storage = Korvane::Profile::Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>;

// The sections read the design data (level table, skins, loot boxes): the shipped copy, loaded once.
std::filesystem::path ContentDir() {
  if (const char* dir = std::getenv("KORVANE_CONTENT_DIR")) return dir;
#ifdef KORVANE_CONTENT_DIR
  return KORVANE_CONTENT_DIR;
#else
  return "content";
#endif
}

const Korvane::GDI::GDInfo* LoadDesignData() {
  std::ifstream file(ContentDir() / "resources" / "_GDInfo.json");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<Platform::Object*> created;
  auto object = Korvane::GDI::ServerSettings::ServerSettingsImporter::Load(
      text.str(), Korvane::GDI::DesignDataCatalogue(), created);
  auto* info = dynamic_cast<Korvane::GDI::GDInfo*>(object.release());
  if (info == nullptr) std::abort();  // the harness cannot run without design data
  info->Init();
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<const Korvane::GDI::GDInfo> design(LoadDesignData());
  if (size == 0) return 0;
  const bool plainText = (data[0] & 1) != 0;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  // The storage refuses larger files before reading them.
  if (bytes.size() >
      Korvane::Common::Core::Security::WorkBufferSize + Korvane::Common::Core::Security::ScrambleHeaderSize) {
    return 0;
  }
  try {
    const std::vector<std::uint8_t> text =
        plainText ? bytes : Korvane::Profile::Store::CacheFile::Unwrap(bytes);
    Korvane::Profile::Store::PlayerProfile profile;
    Lumora::AsyncApi::ConfigSerializer serializer;
    Storage::ReadCurrentLayout(serializer, text, profile);
  } catch (const std::exception&) {
    // Refused: damaged or foreign data is an expected outcome.
  }
  return 0;
}
