// Fuzz harness: design data JSON through the generic importer over the design-data class catalogue.
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "gamedata/gd_classes.h"
#include "gamedata/server_settings.h"

// Requests the class catalogue once before the first input, so any first-use set-up is not charged
// to an input, then imports each input against it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  static_cast<void>(Korvane::GDI::DesignDataCatalogue());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return Korvane::Fuzz::RunOne([&] {
    // A new list per input, so no pointers carry over from an earlier import.
    std::vector<Platform::Object*> created;
    auto root = Korvane::GDI::ServerSettings::ServerSettingsImporter::Load(
        std::string_view(reinterpret_cast<const char*>(data), size), Korvane::GDI::DesignDataCatalogue(),
        created);
    static_cast<void>(root);
  });
}
