// Tests of the bundle manager and asset references over small bundle folders made per test, over the
// shipped content, over scripted store packs and over a local HTTPS content server. Frames are stepped
// by hand on the default clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/audio_library.h"
#include "audio/audio_manager.h"
#include "bundles/asset_ref.h"
#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "bundles/content_test_support_test.h"
#include "platform/asset_delivery.h"
#include "platform/audio.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/task_scheduler.h"
#include "platform/web_request.h"
#include "platform/web_request_test_server.h"

namespace Lumora::AssetBundles {
namespace {

namespace fs = std::filesystem;
using Platform::AssetDelivery;

// Writes small bundle folders, scripts the store packs or an HTTPS server, drives the manager's
// tasks by stepping frames, and then checks what is mounted, reported and logged. Init reads the
// manifest and catalog, so content has to be in place before it. Init(true) reads the bundle
// folders directly, while Init(false) goes through the selected delivery source, so pack states
// are scripted first. The manager, store, scenes and scheduler are process-wide, and the fixture
// resets them around each test. Marker has no behaviour; the Hero prefab carries it so that a test
// can tell its components were built.
class Marker final : public Platform::MonoBehaviour {
 public:
  // Hero.json names its component by this string, so the two must stay equal for the prefab to get
  // its Marker.
  static void Describe(Platform::ClassBuilder<Marker>& c) { c.Name("Tests.Marker"); }
};

// Adds Marker and a shared content set to the clean state of ContentTest. Tests call WriteContent
// themselves, because some run on the shipped content or on deliberately bad files.
class BundleManagerTest : public Testing::ContentTest {
 protected:
  void SetUp() override {
    // The base goes first: it resets the manager and the pack scripts and gives the test the empty
    // folder that Write fills.
    ContentTest::SetUp();
    Platform::ComponentCatalogue().Add<Marker>();
  }

  // Manifest and catalog of a small content set: a (→ b, c), b (→ d), c (→ d), d, each asset in its bundle.
  void WriteContent(const std::string& catalog = {}) {
    // The dependencies form a diamond: a reaches d through both b and c, so a walk that did not
    // remember visited names would list d twice. The catalog bundle is an entry here too, but
    // Android, which holds this manifest, is not.
    Write(
        "Android", "assets/AssetBundleManifest.json",
        R"({"type": "AssetBundleManifest", "bundles": {"catalog": [], "a": ["b", "c"], "b": ["d"], "c": ["d"], "d": []}})");
    // Ghost points at a bundle that is neither in the manifest nor on disk. A non-empty argument
    // replaces the whole catalog.
    Write("catalog", "assets/catalog.txt",
          catalog.empty() ? R"({"Hero": "a", "Icons": "b", "Level": "c", "Note": "d", "Ghost": "nowhere"})"
                          : catalog);
    Write("a", "assets/Hero.json",
          R"({"type": "GameObject", "object": {"name": "Hero", "components": [{"type": "Tests.Marker"}]}})");
    // The second sprite shares its name with the game object of bundle a, so a sub-object search
    // that strayed from a into b would wrongly find something.
    Write(
        "b", "assets/Icons.json",
        R"({"type": "Texture2D", "width": 64, "height": 32, "sprites": [{"name": "coin", "rect": [0, 0, 16, 16]}, {"name": "Hero"}]})");
    Write("c", "scenes/Level.json", R"({"objects": [{"name": "LevelRoot"}]})");
    Write("d", "assets/Note.txt", "hello");
  }
  // Call it before Init(false), which mounts only the packs already downloaded; a test can then
  // set single packs back.
  void ScriptAllDownloaded() {
    for (const char* pack : {"Android", "catalog", "a", "b", "c", "d"})
      AssetDelivery::Script(pack).Downloaded = true;
  }
};

// [SECTION] Init, dependencies, mounting

TEST_F(BundleManagerTest, DependenciesComeDepthFirstEachOnce) {
  WriteContent();
  Run(BundleManager::Init(true));
  // From a the walk enters b, then b's dependency d, and returns for c; c's own d is already
  // listed, which gives a, b, d, c.
  EXPECT_EQ(BundleManager::GetAllBundleDependencies("a"), (std::vector<std::string>{"a", "b", "d", "c"}));
  // A name the manifest does not know still yields itself, with no dependencies.
  EXPECT_EQ(BundleManager::GetAllBundleDependencies("zz"), (std::vector<std::string>{"zz"}));
  EXPECT_TRUE(BundleManager::IsAllBundlesMounted()) << "raw mode mounts every folder";
  // Mounted names are stored in lower case, so the unchanged "A" cannot match the mounted "a".
  EXPECT_FALSE(BundleManager::IsBundlesMounted({"A"})) << "names are compared as passed";
}

TEST_F(BundleManagerTest, ShippedContentMountsInRawModeAndServesTheStateManagersLoads) {
  // Drops the per-test folder set by the fixture, so that Init reads the shipped bundles from the
  // default location.
  Platform::Folders::ResetForTests();
  Run(BundleManager::Init(true));
  EXPECT_TRUE(BundleManager::IsAllBundlesMounted());
  BundleContentLoader::Install();
  // Taken after Install, so the scene load below goes through the bundle loader and not straight
  // to the manager.
  auto& loader = Korvane::Common::Core::ContentLoader::Current();
  // The battle world prefab holds the battle view's classes, registered above this library: its load
  // through this loader is the battle view's content test.
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("BattleWorld")), 0);
  Run(loader.LoadScene("x.Dummy", true, Platform::LoadSceneMode::Single, {}));
  EXPECT_NE(Platform::SceneManager::Main().GetSceneByName("x.Dummy"), nullptr);
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("Map_Cuba")), 0) << "raw mode downloads nothing";
  Lumora::Audio::RegisterAudioClasses();  // the audio manager asset carries its component and mixers
  Platform::EngineObject* audio = Run(AssetRef("AudioManager").LoadAsset({}));
  ASSERT_NE(dynamic_cast<Platform::GameObject*>(audio), nullptr);
  EXPECT_EQ(dynamic_cast<Platform::GameObject*>(audio)->transform().childCount(),
            4);  // music, sfx, weapons, UI
  const auto* manager =
      dynamic_cast<Platform::GameObject*>(audio)->GetComponent<Lumora::Audio::AudioManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->_music.Get(), nullptr);
  EXPECT_NE(manager->_sound.Get(), nullptr);
  // The installed loader is process-wide and the fixture's TearDown does not remove it, so the
  // test has to.
  BundleContentLoader::Uninstall();
}

TEST_F(BundleManagerTest, SoundItemsAuthoredInScenesFindTheirLibraryInTheMountedBundles) {
  Platform::Folders::ResetForTests();
  Lumora::Audio::RegisterAudioClasses();
  Run(BundleManager::Init(true));
  BundleContentLoader::Install();
  auto& scenes = Platform::SceneManager::Main();
  // Builds a scene with one inactive button whose sound item refers to a library by catalog key.
  // It starts inactive so that nothing plays before the library has an audio source.
  const auto scene = [](const char* library) {
    return std::string(R"({"objects": [{"name": "Button", "active": false, "components": [
      {"type": "Korvane.Client.System.Audio.EventAudioItem",
       "fields": {"_item": {"_library": {"asset": ")") +
           library + R"("}, "_clip": 1, "_volume": 0.5}}}]}]})";
  };
  Platform::Scene& loaded = scenes.LoadSceneFromJson("Sounds", scene("SfxLibrary"));
  auto* sound =
      loaded.GetRootGameObjects()[0]->GetComponent<Korvane::Client::System::Audio::EventAudioItem>();
  ASSERT_NE(sound, nullptr);
  // The library reference was written as a key in the scene text; a non-null result shows that it
  // was resolved from a mounted bundle.
  Lumora::Audio::AudioLibrary* library = sound->_item._library.Get();
  ASSERT_NE(library, nullptr);
  ASSERT_NE((*library)[1], nullptr);
  EXPECT_FLOAT_EQ((*library)[1]->length, 0.2f) << "the UiClick clip of the audio bundle";
  auto* main = Platform::GameObject::Create("Main")->AddComponent<Platform::AudioSource>();
  // Has to come before the activation below: the library plays through the source given here, and
  // the one-shot is counted on it.
  library->Init(main);
  sound->gameObject()->SetActive(true);
  EXPECT_EQ(main->OneShotCount(), 1) << "played as it became active";
  // The volume is the item's own _volume from the scene text.
  EXPECT_FLOAT_EQ(main->LastOneShotVolume(), 0.5f);
  // A key that resolves to no asset fails the whole scene load instead of leaving a null library
  // behind.
  EXPECT_THROW(scenes.LoadSceneFromJson("Bad", scene("NoSuchLibrary"), Platform::LoadSceneMode::Additive),
               Platform::SceneLoadError);
  BundleContentLoader::Uninstall();
}

// A shared template is built from its description once and then handed out from the prefab store (the
// battle HUD's is asked for at every battle start).
TEST_F(BundleManagerTest, SharedTemplatesComeFromThePrefabStoreOnceBuilt) {
  WriteContent();
  Run(BundleManager::Init(true));
  // Keeping the shared pointer holds the template alive while the raw pointers below are compared
  // with it.
  const auto first = BundleManager::LoadMountedAsset("Hero");
  auto* hero = dynamic_cast<Platform::GameObject*>(first.get());
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero->GetComponent<Marker>(), nullptr);
  // Comparing addresses shows that the second request returns the same object and not an equal
  // copy.
  EXPECT_EQ(BundleManager::LoadMountedAsset("Hero").get(), hero);
  EXPECT_EQ(Platform::SceneManager::Main().CachedPrefab("Hero"), hero);
  // Asking the store for a prefab that was not built gives null; it does not start a load.
  EXPECT_EQ(Platform::SceneManager::Main().CachedPrefab("Ghost"), nullptr);
}

TEST_F(BundleManagerTest, StorePacksThatAreNotDownloadedWarnAndDownloadLaterWithProgress) {
  WriteContent();
  // Only the two packs needed to read the manifest and catalog are present, so Init succeeds while
  // a, b, c and d stay unmounted.
  AssetDelivery::Script("Android").Downloaded = true;
  AssetDelivery::Script("catalog").Downloaded = true;
  Platform::LogCapture log;
  Run(BundleManager::Init(false));
  EXPECT_TRUE(log.Contains("[BundleManager] - MountBundleCore: bundle a not loaded yet"));
  EXPECT_TRUE(log.Contains("[BundleManager] - MountBundles: success mount android"));
  EXPECT_FALSE(BundleManager::IsAllBundlesMounted());

  std::vector<float> reports;
  // With autoMount on, the task must both fetch the packs and mount them; no separate
  // MountAllBundles call follows.
  Run(BundleManager::DownloadAllBundles(true, [&](float v) { reports.push_back(v); }));
  EXPECT_TRUE(BundleManager::IsAllBundlesMounted());
  ASSERT_FALSE(reports.empty());
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  // Progress covers all bundles together, so it may repeat a value but must not drop back when the
  // next bundle starts.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  // The five are the manifest's entries catalog, a, b, c and d. The catalog bundle counts although
  // it is already mounted.
  EXPECT_TRUE(log.Contains("[BundleManager] - DownloadBundles: Download Count : 5"));
}

TEST_F(BundleManagerTest, MountingAMountedBundleLogsOnlyTheCount) {
  WriteContent();
  Run(BundleManager::Init(true));
  // Capturing starts after Init, so the exact comparison below sees only the lines of the second
  // mount.
  Platform::LogCapture log;
  const std::size_t mounted = BundleManager::MountedCount();
  Run(BundleManager::MountBundles({"a"}));
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"[BundleManager] - MountBundles: count:1"}));
  EXPECT_EQ(BundleManager::MountedCount(), mounted);
}

TEST_F(BundleManagerTest, TwoTasksMountingOneBundleKeepTheFirstCopy) {
  WriteContent();
  AssetDelivery::Script("Android").Downloaded = true;
  AssetDelivery::Script("catalog").Downloaded = true;
  Run(BundleManager::Init(false));
  // Marked as downloaded only after Init, which leaves d available but not yet mounted for the two
  // tasks.
  AssetDelivery::Script("d").Downloaded = true;
  const std::size_t before = BundleManager::MountedCount();
  // The loaded count is process-wide and includes bundles opened by Init, so the test compares the
  // difference and not a fixed number.
  const std::size_t loadedBefore = Platform::AssetBundle::LoadedCount();
  // Both tasks are started before any frame is stepped, so neither finds d mounted and each loads
  // its own copy. The one that finishes second meets the name already taken.
  auto first = BundleManager::MountBundles({"d"});
  auto second = BundleManager::MountBundles({"d"});
  Run(Platform::WhenAll(std::vector<Platform::Task<void>>{first, second}));
  EXPECT_EQ(BundleManager::MountedCount(), before + 1);
  EXPECT_EQ(Platform::AssetBundle::LoadedCount(), loadedBefore + 1) << "the second copy is released";
}

TEST_F(BundleManagerTest, SecondInitUnloadsEverythingAndReadsItAgain) {
  WriteContent();
  Run(BundleManager::Init(true));
  Platform::LogCapture log;
  Run(BundleManager::Init(true));
  EXPECT_TRUE(log.Contains("[BundleManager] - Init: Calling init when It is actually loaded bundles"));
  EXPECT_TRUE(log.Contains("[BundleManager] - UnLoadAllBundles: unloadAssets: True"));
  EXPECT_TRUE(log.Contains("[BundleManager] - UnLoadAllBundles: unload a"));
  EXPECT_TRUE(BundleManager::IsAllBundlesMounted());
  // The count starts from zero because the fixture resets the atlas manager; unloading in the
  // second Init does not take the first handler away.
  EXPECT_EQ(Platform::SpriteAtlasManager::HandlerCount(), 2u) << "each Init registers the handler";
}

TEST_F(BundleManagerTest, BadManifestOrCatalogFailsInit) {
  struct Case {
    const char* what;
    std::string manifest;
    std::string catalog;
  };
  // Each catalog case uses this valid manifest, so the failure can come only from the catalog.
  const std::string goodManifest = R"({"type": "AssetBundleManifest", "bundles": {"a": []}})";
  const Case cases[] = {
      {"member not text", goodManifest, R"({"Hero": 5})"},
      {"catalog not JSON", goodManifest, "{oops"},
      {"catalog too deep", goodManifest, std::string(200, '[') + std::string(200, ']')},
      {"catalog leaves folder", goodManifest, R"({"Hero": "../etc"})"},
      {"manifest not JSON", "{", R"({})"},
      {"manifest leaves folder", R"({"type": "AssetBundleManifest", "bundles": {"a/../../x": []}})", R"({})"},
  };
  for (const Case& c : cases) {
    // Forgets the bundles and removes the files of the previous case, so that Init can neither
    // reuse its state nor read a leftover file.
    BundleManager::ResetForTests();
    fs::remove_all(_root);
    Write("Android", "assets/AssetBundleManifest.json", c.manifest);
    Write("catalog", "assets/catalog.txt", c.catalog);
    auto task = BundleManager::Init(true);
    // Run would rethrow the task's error through GetResult, so the frames are stepped here and the
    // faulted state is read directly. The bound of 50 turns a hang into a test failure.
    for (int i = 0; i < 50 && !task.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.016);
    ASSERT_TRUE(task.IsCompleted()) << c.what;
    EXPECT_TRUE(task.IsFaulted()) << c.what;
    (void)task.Exception();
  }
  BundleManager::ResetForTests();
  fs::remove_all(_root);
  auto missing = BundleManager::Init(true);
  for (int i = 0; i < 50 && !missing.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.016);
  EXPECT_THROW(missing.GetResult(), Lumora::KeyNotFoundException) << "no manifest bundle";
}

// [SECTION] Store delivery

TEST_F(BundleManagerTest, DeclinedMobileDataDialogComesBackAfterFiveSeconds) {
  WriteContent();
  AssetDelivery::Script("Android").Downloaded = true;
  AssetDelivery::Script("catalog").Downloaded = true;
  Run(BundleManager::Init(false));
  AssetDelivery::Script("d").WaitingForWifi = true;
  AssetDelivery::DialogResult = Platform::ConfirmationDialogResult::Denied;
  // An empty progress callback is allowed and simply gets no reports.
  auto task = BundleManager::DownloadBundles({"d"}, {}, true);
  // Two frames let the download reach the waiting state and show the first dialog.
  Platform::FrameLoop::Main().StepFrame(0.1);
  Platform::FrameLoop::Main().StepFrame(0.1);
  EXPECT_EQ(AssetDelivery::DialogShownCount(), 1);
  // These 45 frames add 4.5 s, so at most 4.7 s have passed since the start, which is still short
  // of the 5000 ms wait.
  for (int i = 0; i < 45; ++i) Platform::FrameLoop::Main().StepFrame(0.1);
  EXPECT_EQ(AssetDelivery::DialogShownCount(), 1) << "not before 5000 ms";
  // Ten more frames bring the total to 5.7 s, past the wait but too short for a third dialog.
  for (int i = 0; i < 10; ++i) Platform::FrameLoop::Main().StepFrame(0.1);
  EXPECT_EQ(AssetDelivery::DialogShownCount(), 2);
  AssetDelivery::Script("d").WaitingForWifi = false;  // Wi-Fi came: the download goes on without the dialog
  // Continues the same task; declining the dialog delays the download but does not end it.
  Run(task);
  EXPECT_EQ(AssetDelivery::DialogShownCount(), 2);
  EXPECT_TRUE(BundleManager::IsBundlesMounted({"d"}));
}

TEST_F(BundleManagerTest, DownloadSizeCountsOnlyAPackStillToDownload) {
  WriteContent();
  ScriptAllDownloaded();
  // Overrides the blanket setting before Init, so a is the only pack left to fetch.
  AssetDelivery::Script("a").Downloaded = false;
  AssetDelivery::Script("a").Size = 4096;
  Run(BundleManager::Init(false));
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("Hero")), 4096);
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("Note")), 0) << "downloaded";
  // A key outside the catalog counts as nothing to download and is not an error.
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("Unknown")), 0);
  AssetDelivery::Script("a").SizeError = Platform::AssetDeliveryErrorCode::NetworkError;
  Platform::LogCapture log;
  // A failed size query also returns 0, so the result alone does not tell it from a pack already
  // present; only the log does.
  EXPECT_EQ(Run(BundleManager::GetDownloadSize("Hero")), 0);
  EXPECT_TRUE(log.Contains("[BundleManager] - GetDownloadSize: NetworkError"));
}

// [SECTION] Asset and scene loads

TEST_F(BundleManagerTest, AssetLoadProgressIsLoadOnlyWhenMountedAndSplitAfterADownload) {
  WriteContent();
  AssetDelivery::Script("Android").Downloaded = true;
  AssetDelivery::Script("catalog").Downloaded = true;
  AssetDelivery::Script("d").Downloaded = true;
  Run(BundleManager::Init(false));

  std::vector<float> mounted;
  auto* note = dynamic_cast<Platform::TextAsset*>(
      Run(BundleManager::LoadAssetAsync("Note", {}, [&](float v) { mounted.push_back(v); })));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "hello");
  // The list starts at 0.5 and not above 0.9, because a mounted bundle takes no download share and
  // the load uses the whole range.
  EXPECT_EQ(mounted, (std::vector<float>{0.5f, 1.0f, 1.0f})) << "two load frames, then the final report";

  std::vector<float> downloaded;
  auto* hero = Run(BundleManager::LoadAssetAsync("Hero", {}, [&](float v) { downloaded.push_back(v); }));
  ASSERT_NE(dynamic_cast<Platform::GameObject*>(hero), nullptr);
  // The exact float search works because a finished download reports 0.9 × 1. Reports before that
  // point belong to the download, and those after it to the load in the last tenth.
  const auto split = std::find(downloaded.begin(), downloaded.end(), 0.9f);
  ASSERT_NE(split, downloaded.end());
  for (auto it = downloaded.begin(); it != split; ++it) EXPECT_LE(*it, 0.9f);
  for (auto it = split; it != downloaded.end(); ++it) EXPECT_GE(*it, 0.9f);
  EXPECT_FLOAT_EQ(downloaded.back(), 1.0f);

  std::vector<float> missing;
  EXPECT_EQ(Run(BundleManager::LoadAssetAsync("", {}, [&](float v) { missing.push_back(v); })), nullptr);
  // Even a load that finds nothing sends one closing 1.0, so a progress bar waiting for the end is
  // not left hanging.
  EXPECT_EQ(missing, (std::vector<float>{1.0f}));
}

TEST_F(BundleManagerTest, SubObjectNamesSelectOnlyObjectsThatAreNotGameObjects) {
  WriteContent();
  Run(BundleManager::Init(true));
  auto* coin = dynamic_cast<Platform::Sprite*>(Run(BundleManager::LoadAssetAsync("Icons", "coin", {})));
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->rect, glm::vec4(0, 0, 16, 16));
  EXPECT_NE(dynamic_cast<Platform::Texture2D*>(Run(BundleManager::LoadAssetAsync("Icons", {}, {}))), nullptr)
      << "the main asset without a name";
  // Bundle a holds an object of that name, but it is a game object, and a sub-object request skips
  // those instead of falling back to the main asset.
  EXPECT_EQ(Run(BundleManager::LoadAssetAsync("Hero", "Hero", {})), nullptr)
      << "only a game object is named so";
}

TEST_F(BundleManagerTest, HeldSceneActivationReturnsAtNineTenthsAfterOneMoreFrame) {
  WriteContent();
  Run(BundleManager::Init(true));
  std::vector<float> reports;
  auto op = Run(BundleManager::LoadSceneAsync("Level", false, Platform::LoadSceneMode::Additive,
                                              [&](float v) { reports.push_back(v); }));
  // The operation stands at 0.9 while activation is held, although the caller's callback has
  // already received 1.0: the callback measures loading, not activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(Platform::SceneManager::Main().GetSceneByName("Level"), nullptr);
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  // The caller owns this last step; the scene becomes visible to GetSceneByName only in a frame
  // after the flag is set.
  op->allowSceneActivation = true;
  Platform::FrameLoop::Main().StepFrame(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(Platform::SceneManager::Main().GetSceneByName("Level"), nullptr);
  auto missing = BundleManager::LoadSceneAsync("Nowhere", true, Platform::LoadSceneMode::Single, {});
  // No frame is stepped first: the catalog lookup has to fail within the call itself.
  EXPECT_THROW(missing.GetResult(), Lumora::KeyNotFoundException);
}

TEST_F(BundleManagerTest, SceneWhoseBundleStaysUnmountedFailsNamingSceneAndBundle) {
  WriteContent();
  AssetDelivery::Script("Android").Downloaded = true;
  AssetDelivery::Script("catalog").Downloaded = true;
  // Level lives in c, whose pack fails, while its dependency d is available; the error must
  // therefore name c.
  AssetDelivery::Script("c").Fails = true;
  AssetDelivery::Script("d").Downloaded = true;
  Run(BundleManager::Init(false));
  auto task = BundleManager::LoadSceneAsync("Level", true, Platform::LoadSceneMode::Single, {});
  for (int i = 0; i < 100 && !task.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.016);
  // The message is checked as well as the type, which EXPECT_THROW alone could not do.
  try {
    task.GetResult();
    FAIL() << "expected a failure";
  } catch (const Lumora::InvalidOperationException& error) {
    EXPECT_NE(std::string(error.what()).find("scene Level of bundle c"), std::string::npos) << error.what();
  }
}

// [SECTION] Network source

TEST_F(BundleManagerTest, NetworkSourceDownloadsPackedBundlesOverHttps) {
  WriteContent();
  Platform::Testing::TestHttpsServer server;
  const fs::path bundles = _root / "Bundles";
  // Packs the requested folder into one body per request. The path is captured by value, so the
  // handler does not reach into the fixture.
  server.Server().Get(R"(/(\w+))", [bundles](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // This one bundle is refused to show that a failed download does not stop the others.
    if (name == "b") {
      res.status = 404;
      return;
    }
    res.set_content(Platform::AssetBundle::Pack((bundles / name).string()), "application/json");
  });
  server.Start();
  // The test server's certificate is unknown to the client, so without this the HTTPS requests
  // would be rejected.
  Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
  // The network source takes its base address from this path. The bundle files stay under _root,
  // where the handler above reads them.
  Platform::Folders::SetStreamingAssetsPath(server.Url(""));
  // The default is the store source, so this must be set before Init fetches the manifest.
  BundleManager::SetSourceForTests(EDeliverySource::NetworkDelivery);
  // Web answers come in real time: wait on the sockets between frames.
  const auto run = [](Platform::Task<void> task) {
    for (int i = 0; i < 400 && !task.IsCompleted(); ++i) {
      Platform::WebRequestManager::Default().WaitAndPoll(25);
      Platform::FrameLoop::Main().StepFrame(1.0 / 60.0);
    }
    // A fatal assertion returns from this lambda only, and GetResult is then not reached on an
    // unfinished task.
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
  };
  Platform::LogCapture log;
  run(BundleManager::Init(false));
  EXPECT_TRUE(BundleManager::IsBundlesMounted({"android", "catalog"}))
      << "this source mounts as it downloads";
  std::vector<float> reports;
  run(BundleManager::DownloadBundles(
      {"c", "b"}, [&](float v) { reports.push_back(v); }, false));
  // Bundle d was not requested but came as a dependency, and both were mounted although autoMount
  // was false.
  EXPECT_TRUE(BundleManager::IsBundlesMounted({"c", "d"}));
  EXPECT_FALSE(BundleManager::IsBundlesMounted({"b"}));
  EXPECT_TRUE(log.Contains("[BundleManager] - Loading bundle b fail: "));
  // The failed b still counts as finished, so progress reaches the end.
  EXPECT_FLOAT_EQ(reports.back(), 1.0f);
  Platform::WebRequestManager::ResetDefaultForTests();
}

}  // namespace
}  // namespace Lumora::AssetBundles
