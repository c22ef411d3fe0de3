// Tests of the login at start-up against the profile layer's cache: which stored identity is taken, and
// the dialog of the boot screen only when none is stored.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio/audio_library.h"
#include "boot/startup/boot_client_view.h"
#include "boot/startup/game_loader.h"
#include "platform/audio.h"
#include "profile/server/profile_game_test_support_test.h"
#include "profile/store/player_profile.h"

namespace Korvane::Boot {
namespace {

using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;

// A boot screen whose login dialog answers a Facebook identity, counting how often it is shown and
// whether the boot music played meanwhile.
class AnsweringBootView final : public IBootClientView {
 public:
  // A fresh fixture is built for each test, so the count starts at zero and can be compared
  // exactly.
  int dialogs = 0;
  // Borrowed and allowed to stay null: a test that sets no music gets musicWhileShown false,
  // whatever is playing.
  const Lumora::Audio::AudioItem* music = nullptr;
  bool musicWhileShown = false;
  void SetGameLoadState(EGameLoadState) override {}
  void SetBundleState(EBundleState) override {}
  void SetLoadProgress(float) override {}
  Platform::Task<ConnectionId> ShowAuthDialog() override {
    // The body has no co_await, so the count and the music sample are taken together, while the
    // loader is still waiting for its answer.
    ++dialogs;
    musicWhileShown = music != nullptr && music->IsPlaying();
    co_return ConnectionId(ETypeConnection::Facebook, "from-dialog");
  }
  Platform::Task<std::string> ShowSetupBattleAddress() override { co_return std::string(); }
};

class AuthorizationTest : public Profile::Testing::ProfileGameTest {
 protected:
  void SetUp() override {
    ProfileGameTest::SetUp();
    StartRoot();
    // Not activated: a boot component wakes only while no game root exists; the login needs neither.
    Platform::GameObject* object =
        Platform::GameObject::Create("GameLoader", &Platform::SceneManager::Main().ActiveScene());
    // Switched off before AddComponent, so the loader is never attached to an active object, not
    // even for a moment.
    object->SetActive(false);
    loader = object->AddComponent<GameLoader>();
    // The loader is given the address of a fixture member, which outlives the test body and
    // TearDown.
    loader->SetBootClientView(&view);
  }

  ConnectionId Login() {
    // The login is a coroutine that may need several frames, so frames are stepped until the task
    // completes and only then is its result read.
    Platform::Task<ConnectionId> task = loader->Authorization();
    EXPECT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    return task.GetResult();
  }

  AnsweringBootView view;
  GameLoader* loader = nullptr;
};

TEST_F(AuthorizationTest, AStoredIdentityIsTakenInOrderWithoutTheDialog) {
  struct Case {
    std::optional<std::string> playService, facebook, advertising;
    ETypeConnection type;
    const char* key;
  };
  // An empty id counts as not stored, just like an unset one: in the second row the play id "" is
  // passed over and "fb" wins over "adv".
  const Case cases[] = {
      {"play", "fb", "adv", ETypeConnection::PlayService, "play"},
      {"", "fb", "adv", ETypeConnection::Facebook, "fb"},
      {std::nullopt, std::nullopt, "adv", ETypeConnection::AdvertisingId, "adv"},
  };
  for (const Case& c : cases) {
    // All three ids are written for each row, because the rows share one cache and an id left from
    // the row before could be taken instead.
    auto& info = Profile::Game::Internal::GetProfileCacheRef()->InfoMut();
    info.PlayServiceId = c.playService;
    info.FacebookId = c.facebook;
    info.AdvertisingId = c.advertising;
    const ConnectionId id = Login();
    EXPECT_EQ(id.Type(), c.type) << c.key;
    EXPECT_EQ(id.Key(), c.key);
  }
  EXPECT_EQ(view.dialogs, 0);
  EXPECT_EQ(CountLog("auth window show dialog"), 0u);
}

TEST_F(AuthorizationTest, WithNoStoredIdentityTheDialogDecidesToTheBootMusicAndTheLogHidesTheKey) {
  Platform::AudioSource* source =
      Platform::GameObject::Create("Music", &Platform::SceneManager::Main().ActiveScene())
          ->AddComponent<Platform::AudioSource>();
  Lumora::Audio::AudioLibrary library("Boot");
  library._clips.push_back({"theme", 1, std::make_shared<Platform::AudioClip>("theme", 60.0f)});
  library.OnAfterLoad();
  library.Init(source);
  loader->_loaderTheme = Lumora::Audio::AudioItem(&library, 1, 1.0f);
  // Points at the loader's own item, not at a copy. The test never plays it, so musicWhileShown
  // can become true only through the login.
  view.music = &loader->_loaderTheme;
  auto& info = Profile::Game::Internal::GetProfileCacheRef()->InfoMut();
  // One id is empty and two are unset, so both forms of a missing identity have to lead to the
  // dialog.
  info.PlayServiceId = "";
  info.FacebookId.reset();
  info.AdvertisingId.reset();
  const ConnectionId id = Login();
  EXPECT_EQ(view.dialogs, 1);
  EXPECT_TRUE(view.musicWhileShown);
  EXPECT_FALSE(loader->_loaderTheme.IsPlaying()) << "stopped once the dialog answered";
  EXPECT_EQ(id.Type(), ETypeConnection::Facebook);
  EXPECT_EQ(CountLog("[GameLoader] - Authorization: auth window show dialog"), 1u);
  // The type is logged in clear, while the key's place is taken by text starting with "#"; the
  // next check proves that the key itself appears nowhere.
  EXPECT_EQ(CountLog("[GameLoader] - Authorization: dialog closed, connection id is Facebook:#"), 1u);
  EXPECT_EQ(CountLog("from-dialog"), 0u);
}

}  // namespace
}  // namespace Korvane::Boot
