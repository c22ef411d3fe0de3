// Test fixture of the battle presentation: content bundles written per test (view templates), the shipped
// design data as the current root, every log module on, a clean alive list and class table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bundles/bundle_content_loader.h"
#include "bundles/content_test_support_test.h"
#include "core/game_core.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/battle_view_classes.h"

namespace Korvane::View::Testing {

// Builds a fresh game core for each test and tears it down afterwards, so the design data reached
// through Info() belongs to the running test. A test then mounts bundles, either small ones
// written from JSON strings or the shipped ones, and checks the outcome partly by counting
// captured log messages. The core, logger and mob view state are static, so they are reset on both
// sides of a test.
class ViewTest : public Lumora::AssetBundles::Testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    RegisterBattleViewClasses();
    // -1 has all bits set; the value is stored before LoadSettings runs.
    Platform::Preferences::SetInt("LogModules", -1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Lumora::Utils::Logger::Debug::LoadSettings();
    Platform::Folders::SetResourcesPath((std::filesystem::path(KORVANE_CONTENT_DIR) / "resources").string());
    Common::Core::GameCore::Internal::ResetForTests();
    _core = std::make_unique<Common::Core::GameCore>();
    _core->Init();
    // On failure this leaves SetUp early and gtest skips the test body, but TearDown still runs.
    ASSERT_NE(Info(), nullptr);
    Entities::MobView::Internal::ResetForTests();
    // Drops messages logged during setup, so CountLog sees only what the test causes.
    log.Clear();
  }
  void TearDown() override {
    Entities::MobView::Internal::ResetForTests();
    _core.reset();
    Common::Core::GameCore::Internal::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    ContentTest::TearDown();
  }
  static GDI::GDInfo* Info() { return Common::Core::GameCore::Info(); }
  static void SetArsenal20(bool on) {
    // Writes through const into the live design data, so the change lasts as long as that data.
    const_cast<GDI::FeatureTogglesGdInfoSection*>(Info()->FeatureToggles())->Arsenal_2_0 = on;
  }
  std::size_t CountLog(const std::string& text) const {
    std::size_t n = 0;
    // Adds 0 or 1 per message, so repeats within one message count once; an empty text matches
    // every message.
    for (const auto& m : log.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }
  // Bundle "views" with the given asset descriptions ({key: description}), mounted.
  void WriteViews(const std::vector<std::pair<std::string, std::string>>& assets) {
    Write("Android", "assets/AssetBundleManifest.json",
          R"({"type": "AssetBundleManifest", "bundles": {"catalog": [], "views": []}})");
    std::string catalog = "{";
    for (const auto& [key, description] : assets) {
      Write("views", "assets/" + key + ".json", description);
      // The size is 1 only while the string is just the opening brace, so keys a and b give {"a":
      // "views", "b": "views"}. Keys are not escaped.
      catalog += (catalog.size() > 1 ? ", \"" : "\"") + key + "\": \"views\"";
    }
    Write("catalog", "assets/catalog.txt", catalog + "}");
    Run(Lumora::AssetBundles::BundleManager::Init(true));
  }

  // The shipped content's bundles, mounted raw and read through the real content loader.
  void MountShippedContent() {
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Run(Lumora::AssetBundles::BundleManager::Init(true));
    // TearDown does not undo this; a test pairs it with UnmountShippedContent.
    Lumora::AssetBundles::BundleContentLoader::Install();
  }
  static void UnmountShippedContent() { Lumora::AssetBundles::BundleContentLoader::Uninstall(); }

  Platform::LogCapture log;
  std::unique_ptr<Common::Core::GameCore> _core;
};

}  // namespace Korvane::View::Testing
