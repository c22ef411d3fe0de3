// The shipped design data (content/resources/_GDInfo.json), imported once and made current, for the
// benchmarks that need real items. Benchmarks only.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"

namespace Korvane::Bench {

inline const GDI::GDInfo& ShippedDesignData() {
  static const std::unique_ptr<GDI::GDInfo> root = [] {
    std::ifstream file(std::filesystem::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Platform::Object*> created;
    auto object =
        GDI::ServerSettings::ServerSettingsImporter::Load(text.str(), GDI::DesignDataCatalogue(), created);
    auto* info = dynamic_cast<GDI::GDInfo*>(object.release());
    info->Init();
    return std::unique_ptr<GDI::GDInfo>(info);
  }();
  return *root;
}

}  // namespace Korvane::Bench
