// Tests of asset references: empty references, the typed load and its conversions, the bounded sprite
// wait, and scene references. Raw-mode bundles made per test; frames stepped by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bundles/asset_ref.h"
#include "bundles/content_test_support_test.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/task_scheduler.h"

namespace Lumora::AssetBundles {
namespace {

namespace fs = std::filesystem;

// Writes small bundles to disk for each test, starts the static bundle manager over them and
// checks what the reference classes return, report or throw. The fixture's catalog maps each asset
// key to a bundle, and the tests reach content by those keys alone. Since the manager's state is
// static, SetUp rebuilds it through Init before each test body. Run yields a task's result, while
// Pump hands back the task so that GetResult can throw inside the test.
class Badge final : public Platform::MonoBehaviour {
 public:
  static void Describe(Platform::ClassBuilder<Badge>& c) { c.Name("Tests.Badge"); }
};

class AssetRefTest : public Testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Platform::ComponentCatalogue().Add<Badge>();
    // Init needs this bundle and the catalog before the others. The empty lists mean that no
    // bundle depends on another.
    Write("Android", "assets/AssetBundleManifest.json",
          R"({"type": "AssetBundleManifest", "bundles": {"catalog": [], "ui": [], "maps": []}})");
    // Each key must equal the file's base name, because the manager uses the same string to find
    // the bundle and then the asset in it.
    Write("catalog", "assets/catalog.txt",
          R"({"Panel": "ui", "Plain": "ui", "Banner": "ui", "Packed": "ui", "Arena": "maps"})");
    Write("ui", "assets/Panel.json",
          R"({"type": "GameObject", "object": {"name": "Panel", "components": [{"type": "Tests.Badge"}]}})");
    Write("ui", "assets/Plain.json", R"({"type": "GameObject", "object": {"name": "Plain"}})");
    Write("ui", "assets/Banner.json", R"({"type": "Texture2D", "width": 200, "height": 50})");
    Write("ui", "assets/Packed.json",
          R"({"type": "SpriteAtlas", "width": 8, "height": 8, "sprites": [{"name": "p"}]})");
    Write("maps", "scenes/Arena.json", R"({"objects": [{"name": "ArenaRoot"}]})");
    // Must follow the writes: Init reads the manifest and catalog and mounts the listed bundles
    // from disk.
    Run(BundleManager::Init(true));
  }
};

TEST_F(AssetRefTest, EmptyReferenceLoadsNothingWithoutErrorAndReportsOne) {
  for (const AssetRef& ref : {AssetRef::None(), AssetRef("")}) {
    EXPECT_TRUE(ref.IsNone());
    std::vector<float> reports;
    EXPECT_EQ(Run(ref.LoadAssetTyped<Platform::GameObject>([&](float v) { reports.push_back(v); })), nullptr);
    Run(ref.DownloadDependencies([&](float v) { reports.push_back(v); }));
    EXPECT_EQ(Run(ref.GetDownloadSize()), 0);
    // One report comes from the load and one from the download; the size query takes no callback.
    EXPECT_EQ(reports, (std::vector<float>{1.0f, 1.0f}));
  }
}

TEST_F(AssetRefTest, TextureLoadedAsSpriteIsCentredOverTheWholeTexture) {
  Platform::Sprite* sprite = Run(AssetRef("Banner").LoadAssetTyped<Platform::Sprite>({}));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect, glm::vec4(0, 0, 200, 50));
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width(), 200);
}

TEST_F(AssetRefTest, TemplateGivesItsComponentOrFailsWithTheCastMessage) {
  EXPECT_NE(Run(AssetRef("Panel").LoadAssetTyped<Badge>({})), nullptr);
  EXPECT_EQ(Run(AssetRef("Plain").LoadAssetTyped<Badge>({})), nullptr) << "no such component: none, no error";
  // Pump keeps the failure in the task, so it surfaces at GetResult inside the try block.
  auto wrong = Pump(AssetRef("Panel").LoadAssetTyped<Platform::Texture2D>({}));
  try {
    wrong.GetResult();
    FAIL() << "expected the cast error";
  } catch (const InvalidCastException& error) {
    EXPECT_STREQ(error.what(), "asset Panel is GameObject, can not cast to Texture2D");
  }
  EXPECT_THROW(Pump(AssetRef("Banner").LoadAssetTyped<Badge>({})).GetResult(), InvalidCastException)
      << "a behaviour from something that is no game object";
}

TEST_F(AssetRefTest, SpriteWhoseAtlasNeverComesFailsAfterTheBound) {
  AssetRef ref("Packed");
  // Picks sprite "p" out of the atlas; with an empty sub-object name the load would return the
  // first asset.
  ref._subObjectName = "p";
  Platform::Sprite* packed = dynamic_cast<Platform::Sprite*>(Run(ref.LoadAsset({})));
  ASSERT_NE(packed, nullptr);
  // The second load has to return this same object for the cleared texture to be seen.
  packed->texture = nullptr;  // packed: its texture comes with the atlas
  AssetRef::SpriteTextureTimeoutSeconds = 1.0;
  auto task = Pump(ref.LoadAssetTyped<Platform::Sprite>({}), 120);
  EXPECT_THROW(task.GetResult(), Lumora::InvalidOperationException);
  // The bound is static and would carry over to later tests. EXPECT_THROW is not fatal, so this
  // line also runs when that check fails.
  AssetRef::SpriteTextureTimeoutSeconds = 5.0;
}

TEST_F(AssetRefTest, AtlasRequestIsAnsweredFromTheBundles) {
  Platform::SpriteAtlas* answered = nullptr;
  bool called = false;
  Platform::SpriteAtlasManager::RequestAtlas("Packed", [&](Platform::SpriteAtlas* atlas) {
    called = true;
    answered = atlas;
  });
  // Steps at most ten frames. The separate flag ends the loop on a null answer too, which the next
  // check then reports.
  for (int i = 0; i < 10 && !called; ++i) Platform::FrameLoop::Main().StepFrame(0.016);
  ASSERT_NE(answered, nullptr);
  EXPECT_NE(answered->GetSprite("p"), nullptr);
}

TEST_F(AssetRefTest, SceneReferenceLoadsItsSceneAndIgnoresUnknownDownloads) {
  AssetRefScene scene;
  scene._sceneName = "Arena";
  Run(AssetRefScenes::DownloadDependencies(scene, {}));
  // With activation allowed the load waits for isDone, so the operation is already finished here.
  auto op = Run(AssetRefScenes::LoadScene(scene.SceneName(), true, Platform::LoadSceneMode::Single, {}));
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(Platform::SceneManager::Main().GetSceneByName("Arena"), nullptr);
  std::vector<float> reports;
  Run(AssetRefScenes::DownloadDependencies("Nowhere", [&](float v) { reports.push_back(v); }));
  EXPECT_EQ(reports, (std::vector<float>{1.0f}));
}

}  // namespace
}  // namespace Lumora::AssetBundles
