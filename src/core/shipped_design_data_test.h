// Test helper: the shipped design data (content/resources/_GDInfo.json), imported once per test process
// and made the current root, for records that resolve design-data ids while they load (match settings).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"

namespace Korvane::Common::Core::Testing {

// Imported once per test process; tests that need other values adjust this one root.
inline GDI::GDInfo* ShippedDesignDataRoot() {
  static const std::unique_ptr<GDI::GDInfo> root = [] {
    std::ifstream file(std::filesystem::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Platform::Object*> created;
    auto object =
        GDI::ServerSettings::ServerSettingsImporter::Load(text.str(), GDI::DesignDataCatalogue(), created);
    return std::unique_ptr<GDI::GDInfo>(dynamic_cast<GDI::GDInfo*>(object.release()));
  }();
  return root.get();
}

inline const GDI::GDInfo& UseShippedDesignData() {
  GDI::GDInfo* root = ShippedDesignDataRoot();
  EXPECT_NE(root, nullptr) << "the shipped design data did not load";
  root->Init();  // current again: other tests may have made their own root current
  return *root;
}

}  // namespace Korvane::Common::Core::Testing
