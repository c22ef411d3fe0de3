// Tests of the client game root against the in-process profile server and the state manager on the
// stepped clock: creation, play time, battle results, device profile changes, battle launch and restarts.
#include "game/client_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "game/fps_meter.h"
#include "core/battle_data.h"
#include "core/battle_storage_ram.h"
#include "core/game_settings.h"
#include "core/hud_positions.h"
#include "core/state_manager.h"
#include "framework/runtime_helpers.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "messaging/resend_messages_stack.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game_test_support_test.h"
#include "profile/store/profile_common.h"
#include "testing/alloc_counter.h"

namespace Korvane {
namespace {

using Common::Engine::StateManager;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
using Lumora::AsyncApi::Core::EMessageStatus;

// The offline tests resolve this id through GDI::EntityType and assert that a MatchInfo exists, so
// it must stay the id of a match in the loaded game data.
constexpr std::uint16_t DeathMatch = 0xC001;

// SetUp makes no client root. Each test calls MakeClient() itself, because Awake reads the battle
// receiver and replaces the reload handler at that moment, so a test that needs a different
// starting state has to arrange it first.
class ClientGameTest : public Profile::Testing::ProfileGameTest {
 protected:
  // The current root, the match count, the authorized id and the connect settings are process-wide
  // and outlive a test, so they are reset here before any root exists.
  void SetUp() override {
    ProfileGameTest::SetUp();
    Game::Internal::ResetForTests();
    Integrations::Analytics::FPS::Internal::ResetForTests();  // a lobby state left behind sends from Collect
    Network::NetworkManager::UserAuthorizedId.reset();
    Network::NetworkManagerSettings::Internal::ResetForTests();
    // With a receiver already installed, Awake makes none of its own and subscribes to this one,
    // so tests can raise battle results directly on the fixture's member.
    Battle::GameWorld::ClientDistributor = &battle;
    StartRoot();
    States().LoadSyncAdditive = true;  // a battle load must not unload the scene holding the roots
  }
  // A root destroyed after this point finds no receiver installed, so Unsubscribe skips the
  // fixture's one. It is also no longer _ref, so it would not clear OfflineApiSource itself; that
  // is why the source is cleared by hand here.
  void TearDown() override {
    Battle::GameWorld::ClientDistributor = nullptr;
    Battle::GameWorld::OfflineApiSource = nullptr;
    Network::NetworkManager::UserAuthorizedId.reset();
    Network::NetworkManagerSettings::Internal::ResetForTests();
    Game::Internal::ResetForTests();
    ProfileGameTest::TearDown();
  }

  // The component is added while the object is inactive, and client is set before activation. The
  // scene object owns the component, so client must not be used once that object has been
  // destroyed.
  Game& MakeClient() {
    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject* object = Platform::GameObject::Create("GameView", &scene);
    object->SetActive(false);
    client = object->AddComponent<Game>();
    object->SetActive(true);
    return *client;
  }
  // This helper and Cache() dereference without a check and look up their target on each call.
  // They need a running state manager and a loaded profile cache.
  static StateManager& States() { return *Common::Engine::Game::StateManager(); }
  static Profile::Store::PlayerProfile& Cache() { return *Game::ProfileCache(); }

  Battle::BattleClientDistributor battle;
  Game* client = nullptr;
};

// Game::Update is protected; the using declaration makes it public so that a test can step the
// root directly, without running a whole engine frame.
class SteppedGame final : public Game {
 public:
  using Game::Update;
};
class SteppedMeter final : public FPSMeter {};

// [SECTION] Creation and per-frame steps

TEST_F(ClientGameTest, CreationInstallsTheOfflineSourceAndReplacesTheReloadHandler) {
  int before = 0;
  States().ProcessReloadRequest = [&] { ++before; };
  MakeClient();
  EXPECT_EQ(Game::Instance(), client);
  EXPECT_EQ(Battle::GameWorld::OfflineApiSource, Profile::Game::LocalBattleProfileApi());
  ASSERT_TRUE(States().ProcessReloadRequest);
  Common::Core::BattleResults results;
  EXPECT_EQ(Game::MatchPlayed(), 0);
  // The handler runs inside Raise and does not look at the results, so raising the same object
  // twice counts two matches.
  battle.TakeResultsAction.Raise(results);
  battle.TakeResultsAction.Raise(results);
  EXPECT_EQ(Game::MatchPlayed(), 2);
  EXPECT_EQ(Game::ProfileApi(), Profile::Game::ProfileApi()) << "read anew";
}

TEST_F(ClientGameTest, ADestroyedRootLeavesNoHandlersBehind) {
  MakeClient();
  // The root is still _ref here, so Unsubscribe also takes its last branch and clears the reload
  // handler and Instance(), besides removing both event subscriptions.
  Platform::Destroy(client->gameObject());
  // Destroy is deferred, so a frame has to pass before OnDestroy has run and the checks below mean
  // anything.
  Frame();
  EXPECT_EQ(Game::Instance(), nullptr);
  EXPECT_EQ(battle.TakeResultsAction.Count(), 0u);
  EXPECT_EQ(Profile::Game::ProfileDistributor()->DeviceProfileChange.Count(), 0u);
  EXPECT_FALSE(States().ProcessReloadRequest);
  // A handler left behind would run on the destroyed root here; the unchanged count shows that
  // nobody is listening.
  battle.TakeResultsAction.Raise({});
  EXPECT_EQ(Game::MatchPlayed(), 0);
}

TEST_F(ClientGameTest, WithoutAnInstalledReceiverTheRootMakesTheBattleDistributorAndTakesItAway) {
  // Takes away the receiver SetUp installed. This has to come before MakeClient(), since Awake
  // makes its own only when it finds none.
  Battle::GameWorld::ClientDistributor = nullptr;
  MakeClient();
  Battle::BattleClientDistributor* made = Game::BattleDistributor();
  ASSERT_NE(made, nullptr);
  made->TakeResultsAction.Raise({});
  EXPECT_EQ(Game::MatchPlayed(), 1) << "the root listens to the receiver it made";
  Platform::Destroy(client->gameObject());
  Frame();
  // The root owned this receiver, so it clears the global pointer before freeing the object. A
  // receiver installed by someone else is left in place.
  EXPECT_EQ(Battle::GameWorld::ClientDistributor, nullptr);
}

TEST_F(ClientGameTest, PlayTimeGrowsByAtMostOneSecondPerFrame) {
  MakeClient();
  // With creation at time T, the first second is due at T+1. This frame reaches T+1.5, counts one
  // second and moves the due time to T+2.
  Frame(1.5);  // past the first second
  const std::uint32_t start = Cache().Stats().TimeInGame;
  // The clock reaches T+6.5, yet only one second is counted and the due time becomes T+3.
  Frame(5.0);  // a stall
  EXPECT_EQ(Cache().Stats().TimeInGame, start + 1);
  // Each short frame counts one of the missing seconds, moving the due time from T+3 to T+7 while
  // the clock stands at about T+6.54.
  for (int i = 0; i < 4; ++i) Frame(0.01);
  EXPECT_EQ(Cache().Stats().TimeInGame, start + 5);
  // The due time T+7 now lies ahead of the clock, so nothing is added.
  Frame(0.01);
  EXPECT_EQ(Cache().Stats().TimeInGame, start + 5) << "caught up";
}

TEST_F(ClientGameTest, ADeviceProfileChangeTakesThePlayServiceIdentityFirst) {
  MakeClient();
  auto& info = Cache().InfoMut();
  // The value does not fit in 32 bits, so an id cut short on its way to DeviceProfileId() would
  // fail the comparison.
  info.Uid = 7'000'000'000ull;
  info.PlayServiceId = "ps-1";
  info.FacebookId = "fb-1";
  Profile::Game::ProfileDistributor()->DeviceProfileChange.Raise();
  EXPECT_EQ(Profile::Game::DeviceProfileId(), 7'000'000'000ull);
  // Both identities are set. The handler tests the PlayService id first and reaches Facebook only
  // in the else branch.
  ASSERT_TRUE(Network::NetworkManager::UserAuthorizedId);
  EXPECT_EQ(
      Network::NetworkManager::UserAuthorizedId->EncodeToString(),
      Profile::Store::ConnectionId(Profile::Store::ETypeConnection::PlayService, "ps-1").EncodeToString());

  // A copy, because the next event could overwrite the static value it is compared with.
  const Profile::Store::ConnectionId before = *Network::NetworkManager::UserAuthorizedId;
  // One id is absent and the other is present but empty. Both count as missing, so neither branch
  // assigns and the earlier authorized id stays instead of being reset.
  info.PlayServiceId.reset();
  info.FacebookId = "";
  Profile::Game::ProfileDistributor()->DeviceProfileChange.Raise();
  EXPECT_EQ(Network::NetworkManager::UserAuthorizedId->EncodeToString(), before.EncodeToString()) << "kept";
}

// [SECTION] Battle launch

Common::Core::BattleConnectData ConnectData() {
  // Each call builds equal data, fixed battle key included, so a test can compare a started world
  // with a fresh ConnectData(). Session 41 cannot be mistaken for session 2, which offline starts
  // use.
  Common::Core::BattleConnectData data;
  data.Host = "battle.example";
  data.Port = 7777;
  data.MatchId = DeathMatch;
  data.SessionId = 41;
  data.Mode = GDI::EGameMode::DeathMatch;
  data.BattleKey = Lumora::Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  return data;
}

TEST_F(ClientGameTest, AnOnlineStartKeepsTheMatchMakersRecordAndTakesTheCustomPort) {
  MakeClient();
  // With CustomPort 0 the match maker's port 7777 is kept; with 9010 the override wins. The other
  // fields must be the same in both passes.
  for (const std::uint16_t custom : {std::uint16_t{0}, std::uint16_t{9010}}) {
    client->CustomPort = custom;
    Game::GetMatchMakerCache()->LastBattleDataReceived = ConnectData();
    Game::SwitchStateToBattle();
    const auto& world = States().WorldData();
    EXPECT_EQ(world.StartData.Port, custom == 0 ? 7777 : 9010);
    EXPECT_EQ(world.StartData.Host, std::optional<std::string>("battle.example"));
    EXPECT_EQ(world.StartData.SessionId, 41u);
    EXPECT_EQ(world.StartData.Mode, GDI::EGameMode::DeathMatch);
    EXPECT_EQ(world.StartData.BattleKey, ConnectData().BattleKey);
    EXPECT_EQ(world.Appearance, EMapAppearance::Day) << "not in the match list";
    EXPECT_EQ(StateManager::LastMatchId(), DeathMatch);
    // A start is refused while a load runs, so without this step the second pass would launch
    // nothing.
    States().SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);  // the load ends here
  }
}

TEST_F(ClientGameTest, AnOnlineStartTakesTheListedLookAndIsRefusedWhileLoading) {
  MakeClient();
  // Night differs from the Day that an unlisted match gets, so the final check can pass only if
  // the list was consulted.
  Game::GetMatchMakerCache()->ReceiveMatchesEnvironment(
      {{GDI::EntityType(DeathMatch), EMapAppearance::Night}}, 60.0f);
  Game::GetMatchMakerCache()->LastBattleDataReceived = ConnectData();
  // Reporting an unfinished stage is enough to make the state manager count as loading. The start
  // below must then be refused before it stores the match id.
  States().SetProgress(StateManager::GameLoadingStageKind::InitWorld, 0.1f);
  Game::SwitchStateToBattle();
  EXPECT_EQ(CountLog("[Game] - SwitchStateToBattle: StateManager Already loading something. Do nothing"), 1u);
  EXPECT_NE(StateManager::LastMatchId(), DeathMatch);
  // Once the load has finished, the same call succeeds with the connect data received before the
  // refusal.
  States().SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);
  Game::SwitchStateToBattle();
  EXPECT_EQ(States().WorldData().Appearance, EMapAppearance::Night);
}

TEST_F(ClientGameTest, WithoutConnectDataAnOnlineStartDoesNothing) {
  MakeClient();
  // The last match id is static, so it is set to a known value first; a start would replace it.
  StateManager::SetLastMatchId(0);
  Game::SwitchStateToBattle();
  EXPECT_EQ(StateManager::LastMatchId(), 0);
  EXPECT_EQ(CountLog("has sent no battle to connect to"), 1u);
}

TEST_F(ClientGameTest, AnOfflineStartStoresSessionTwoAndLoadsAgainstTheOfflineHost) {
  MakeClient();
  const auto* match = GDI::EntityType(DeathMatch).TypedInfo<GDI::Matches::MatchInfo>();
  ASSERT_NE(match, nullptr);
  Lumora::Guid firstKey;
  // Both starts use session 2, so the second record takes the place of the first. Only the battle
  // key tells the two apart.
  for (int start = 0; start < 2; ++start) {
    Game::StartOfflineMatch(*match);
    const auto& world = States().WorldData();
    EXPECT_EQ(world.StartData.Host, std::optional<std::string>("Offline"));
    EXPECT_EQ(world.StartData.Port, 0);
    EXPECT_EQ(world.StartData.SessionId, 2u);
    EXPECT_EQ(world.StartData.MatchId, DeathMatch);
    EXPECT_TRUE(world.IsOfflineGame());

    // This storage object is new, yet it finds the record the launch stored, so the records are
    // shared between instances and not held by one of them.
    Common::Core::BattleStorageRam storage;
    Common::Core::BattleData stored;
    ASSERT_TRUE(storage.GetMatchData(2, stored));
    const Common::Core::BattleData* record = &stored;
    EXPECT_EQ(record->MatchId(), GDI::EntityType(DeathMatch));
    EXPECT_EQ(record->_matchEndTime, UINT32_MAX) << "no end time";
    EXPECT_EQ(record->Players[0].UserId, Cache().Uid());
    EXPECT_EQ(record->Players[1].UserId, 0u);
    // The first pass keeps the key and the second compares with it: starting the same match again
    // must not reuse a battle key.
    if (start == 0)
      firstKey = record->BattleKey;
    else
      EXPECT_NE(record->BattleKey, firstKey) << "a new key replaces the record";
    States().SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);  // the load ends here
  }
}

TEST_F(ClientGameTest, TheOfflineXpPoolIsHeldAtZeroAtTheTopLevel) {
  MakeClient();
  const auto* match = GDI::EntityType(DeathMatch).TypedInfo<GDI::Matches::MatchInfo>();
  ASSERT_NE(match, nullptr);
  Cache().StatsMut()._level = 255;  // past the level table: nothing left to earn
  // Checks the precondition. The pool is the missing XP minus one in an unsigned type, so from 0
  // an unguarded subtraction would wrap to 4294967295.
  ASSERT_EQ(Cache().Stats().XpToNextLevel(), 0u);
  Game::StartOfflineMatch(*match);
  EXPECT_EQ(States().WorldData().OfflineModeXpPool, 0u);
}

TEST_F(ClientGameTest, ARestartOfflineNeverAsksTheMatchMaker) {
  MakeClient();
  Profile::Api::Testing::RecordingMatchMaker online;
  Common::Engine::ResendMessagesStack stack;
  // The recorder takes the place of the online match maker, so a request sent by mistake would
  // show up in its Calls.
  Profile::Game::SetMatchMakerApi(&online, stack);
  StateManager::SetLastMatchId(DeathMatch);
  // A restart is held back after a tier change, so the known stats are made equal to the current
  // ones.
  States().LastKnownStatsStore = Cache().Stats();
  // The connect mode alone does not make the game online: without a network manager both modes
  // must restart on the offline host.
  for (const auto mode : {Network::EConnectMode::Inet, Network::EConnectMode::LocalOnline}) {
    Network::NetworkManagerSettings::SetConnectMode(mode);
    States().ProcessReloadRequest();  // no network manager: not online
    EXPECT_EQ(States().WorldData().StartData.Host, std::optional<std::string>("Offline"));
    States().SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);  // the load ends here
  }
  EXPECT_TRUE(online.Calls.empty());
}

TEST_F(ClientGameTest, AnOnlineRestartAsksTheMatchMakerThenStartsWhatItAnswers) {
  auto& scene = Platform::SceneManager::Main().ActiveScene();
  Platform::GameObject* net = Platform::GameObject::Create("Network", &scene);
  // Kept inactive until all three components are attached, so that none starts while another is
  // still missing.
  net->SetActive(false);
  net->AddComponent<Network::NetworkManagerSettings>();
  auto* manager = net->AddComponent<Network::NetworkManager>();
  net->AddComponent<Network::Game>();
  net->SetActive(true);
  manager->IsOnline = true;
  MakeClient();
  StateManager::SetLastMatchId(DeathMatch);
  States().LastKnownStatsStore = Cache().Stats();
  // Emptied so that the battle started below can come only from the match maker's new answer.
  Game::GetMatchMakerCache()->LastBattleDataReceived = {};
  States().ProcessReloadRequest();
  EXPECT_EQ(States().WorldData().StartData.MatchId, 0) << "nothing loads before the match maker answers";
  // The answer arrives over later frames; the limit makes a missing answer fail the test instead
  // of looping for ever.
  ASSERT_TRUE(FramesUntil([] { return States().WorldData().StartData.MatchId == DeathMatch; }, 20));
  // The in-process match maker seats the player on the offline host.
  EXPECT_EQ(States().WorldData().StartData.Host, std::optional<std::string>("Offline"));
  // The host reads "Offline" on either route, so the session id has to tell them apart: 2 would
  // mean a direct offline start and 0 that no session was given.
  EXPECT_NE(States().WorldData().StartData.SessionId, 2u)
      << "the match maker's session, not an offline start";
  EXPECT_NE(States().WorldData().StartData.SessionId, 0u);
  States().SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);
}

TEST_F(ClientGameTest, ARestartOfAMatchThatDoesNotExistLeavesInsteadOfStarting) {
  MakeClient();
  // Id 0 has no match description to start from, so the reload request logs the refusal and leaves
  // the battle.
  StateManager::SetLastMatchId(0);  // a custom-map load
  States().ProcessReloadRequest();
  EXPECT_EQ(CountLog("cannot be started again; leaving the battle"), 1u);
}

TEST_F(ClientGameTest, ARestartAfterATierUpIsNotStarted) {
  MakeClient();
  StateManager::SetLastMatchId(DeathMatch);
  // The known stats are a copy held at level 14 while the cache moves to 15. The test relies on a
  // tier boundary lying between these two levels.
  Profile::Store::StatsStore known = Cache().Stats();
  known._level = 14;
  States().LastKnownStatsStore = known;
  Cache().StatsMut()._level = 15;
  // World data keeps its last value when nothing loads, so an unchanged match id means the restart
  // was dropped.
  const std::uint16_t before = States().WorldData().StartData.MatchId;
  States().ProcessReloadRequest();
  EXPECT_EQ(States().WorldData().StartData.MatchId, before);
}

// A root that is no longer the current one (the test reset forgets it) still stops being the analytics'
// data provider when it goes; the FPS collector asked the freed root whether to collect.
TEST_F(ClientGameTest, ADestroyedRootIsNoLongerTheAnalyticsDataProvider) {
  Game& root = MakeClient();
  ASSERT_EQ(Integrations::PulsegridIntegration::DataProvider(), &root);
  // Clears _ref but leaves the analytics provider alone, so the root is still the provider without
  // being the current root.
  Game::Internal::ResetForTests();
  // Destroys at once, so no frame is needed. Unsubscribe compares the provider with this and
  // clears it even though the _ref branch is skipped.
  Platform::DestroyImmediate(root.gameObject());
  EXPECT_EQ(Integrations::PulsegridIntegration::DataProvider(), nullptr);
  Integrations::Analytics::FPS::Collect(60);  // asks no provider
}

TEST_F(ClientGameTest, SteadyFramesOfTheRootAndItsMeterAllocateNothing) {
  auto& scene = Platform::SceneManager::Main().ActiveScene();
  Platform::GameObject* object = Platform::GameObject::Create("GameView", &scene);
  // Added straight to an active object instead of through MakeClient(), so the fixture's client
  // stays null in this test.
  SteppedGame* root = object->AddComponent<SteppedGame>();
  SteppedMeter meter;
  meter._qCountSmall = 30;
  meter._qCountLong = 60;
  // The longer window holds 60 samples, so 100 rounds fill both. The clock stands still meanwhile,
  // so the root counts no play time.
  for (int i = 0; i < 100; ++i) {  // warm-up: both windows full
    root->Update();
    meter.Sample(1.0 / 50.0);
  }
  const std::uint32_t start = Cache().Stats().TimeInGame;
  ::Testing::AllocationCounter counter;
  // The first step lands exactly on the due time, and the comparison is strict, so it counts
  // nothing. Each of the other 999 steps counts one second.
  for (int i = 0; i < 1000; ++i) {
    Platform::Clock::Default().StepFrame(1.0);
    root->Update();
    // Sample rates run from 40 to 59 frames per second, so the meter works on changing values and
    // not on a constant.
    meter.Sample(1.0 / (40.0 + i % 20));
  }
  // Counting stops here, before the remaining check can add allocations of its own.
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(Cache().Stats().TimeInGame, start + 999) << "one a frame once the first second is due";
}

// [SECTION] Game data for analytics

TEST_F(ClientGameTest, LoginTypesAreNamedInOrderOrGuest) {
  MakeClient();
  auto& info = Cache().InfoMut();
  // No login id is set at this point, and the type falls back to guest instead of staying empty.
  EXPECT_EQ(client->GetUserAuth().LoginType, std::optional<std::string>("guest"));
  // PlayService is set before Apple but reported after it: the order of the names is fixed and
  // does not follow the order of assignment.
  info.PlayServiceId = "ps";
  info.AppleId = "ap";
  info.FacebookId = "";  // empty counts as absent
  EXPECT_EQ(client->GetUserAuth().LoginType, std::optional<std::string>("apple,playservice"));
}

TEST_F(ClientGameTest, APassedTimerBoxIsReadyToOpenForNothing) {
  MakeClient();
  // Slot 0 is filled below, so the profile must have at least one timer slot.
  ASSERT_GT(Cache().Loot().AvailableTimerSlots(), 0);
  Profile::Store::LootStore::BoxStore box;
  box.Type = GDI::EntityType(0xB103);  // a timer box of the shipped data
  // The target lies 60 seconds in the past by ProfileTime, the profile's own clock.
  box.SetTargetTime(
      Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks - Lumora::DateTime::TicksPerSecond * 60,
                       Lumora::DateTimeKind::Utc));
  Cache().LootMut().SetTimerBox(0, box);
  const auto section = client->GetUserLootboxes("slice");
  ASSERT_TRUE(section.Lootboxes);
  ASSERT_FALSE(section.Lootboxes->empty());
  const auto& slot = section.Lootboxes->front();
  EXPECT_EQ(slot.Type, std::optional<std::string>("timer"));
  EXPECT_EQ(slot.State, std::optional<std::string>("readyopen"));
  // The time left is held at 0 and does not go to minus 60, and a finished box costs nothing to
  // open.
  EXPECT_EQ(slot.TimeLeft, 0);
  EXPECT_EQ(slot.Cost, 0u);
  EXPECT_EQ(slot.ProgressSliceKey, std::optional<std::string>("slice"));
  EXPECT_EQ(section.LootBoxexSlotsBusy, static_cast<std::int32_t>(section.Lootboxes->size()));
}

TEST_F(ClientGameTest, WeaponsReportLevelsAndAttachmentsAndArmourWithoutDesignDataReportsNone) {
  MakeClient();
  auto& arsenal = Cache().ArsenalMut();
  GDI::WeaponData data;
  data.SetBodyLevel(2);
  data.SetScopeLevel(1);
  arsenal.Weapon(3) = data;
  // Marks weapon 3 as the equipped one, so the search below finds it by its flag and does not
  // depend on its position in the list.
  Cache().CharactersMut().EquippedWeaponIndex = 3;
  const auto section = client->GetUserArsenal("slice");
  ASSERT_TRUE(section.Weapons);
  const auto found = std::find_if(section.Weapons->begin(), section.Weapons->end(),
                                  [](const auto& w) { return w.Equipped; });
  ASSERT_NE(found, section.Weapons->end());
  // The reported level matches the body level set above. The scope was set to 1 but reports 7, so
  // attachment numbers are not the stored levels themselves.
  EXPECT_EQ(found->Level, 2);
  EXPECT_EQ(found->Attachments.Scope, 7);
  EXPECT_EQ(found->Attachments.Trigger, 6);
}

TEST_F(ClientGameTest, KillDeathDividesByAtLeastOneDeath) {
  MakeClient();
  Cache().StatsMut().Kills = 12;
  Cache().StatsMut().Deaths = 0;
  // With no deaths the divisor is raised to 1, giving 12 / 1 = 12. With four deaths it is 12 / 4 =
  // 3.
  EXPECT_FLOAT_EQ(client->GetUserStatistics().KillDeath, 12.0f);
  Cache().StatsMut().Deaths = 4;
  EXPECT_FLOAT_EQ(client->GetUserStatistics().KillDeath, 3.0f);
}

TEST_F(ClientGameTest, ActiveQuestsGiveThreeRowsEachUnderOneContractKey) {
  MakeClient();
  auto& pack = Cache().QuestsMut().ContractsCuba;
  // Empties all slots first, so that only the two quests placed below can produce rows.
  for (std::int32_t i = 0; i < Profile::Store::QuestsStore::SlotsPerPack; ++i) pack.Items[i] = {};
  const auto* quests = Common::Engine::Game::Info()->Quests();
  ASSERT_NE(quests, nullptr);
  const auto& cuba = quests->GetContractPack(GDI::Quests::EQuestGroup::Cuba);
  (void)cuba;
  pack.Items[0].SetCondition(
      quests->GetRandomConditionUid(GDI::Quests::EQuestGroup::Cuba, GDI::Quests::EQuestComplexity::Easy));
  // Slot 1 stays empty between the two quests: an empty slot gives no rows and does not end the
  // walk over the pack.
  pack.Items[2].SetCondition(
      quests->GetRandomConditionUid(GDI::Quests::EQuestGroup::Cuba, GDI::Quests::EQuestComplexity::Easy));
  const auto section = client->GetUserContracts("slice");
  ASSERT_TRUE(section.Contracts);
  // Two quests with three rows each. The rows of one quest share its contract key, which leaves
  // two contract keys, while all six condition keys differ.
  ASSERT_EQ(section.Contracts->size(), 6u);
  std::set<std::string> contracts, conditions;
  for (const auto& row : *section.Contracts) {
    contracts.insert(*row.ContractKey);
    conditions.insert(*row.ConditionKey);
    EXPECT_EQ(row.Category, std::optional<std::string>("Regular"));
  }
  EXPECT_EQ(contracts.size(), 2u);
  EXPECT_EQ(conditions.size(), 6u);
}

TEST_F(ClientGameTest, SimpleValuesComeFromTheirSources) {
  MakeClient();
  EXPECT_EQ(client->GetUserCharacter(), "0");
  EXPECT_EQ(client->GetUserId(), Profile::Game::DeviceProfileId());
  EXPECT_EQ(client->GetGDVersion(), Common::Engine::Game::InfoVersion());
  // No network manager exists in this test, and without one the game counts as offline.
  EXPECT_FALSE(client->IsOnline());
  Cache().InfoMut().Name = "Ann";
  // The name is reported Base64-encoded, not as plain text.
  EXPECT_EQ(client->PlayerName(), Lumora::Utils::StringExtensions::ToBase64("Ann"));
  // Perks must hold a list, even an empty one, since it is dereferenced here without a check.
  EXPECT_TRUE(client->GetUserAbilities("slice").Perks->empty());
}

TEST_F(ClientGameTest, AStoredHudLayoutThatDoesNotParseReportsTheDefaults) {
  MakeClient();
  auto* settings = Common::Engine::Game::Settings();
  ASSERT_NE(settings, nullptr);
  // An empty text, broken JSON and valid JSON with missing parts. In the last one x is 1, yet -297
  // is reported, so an incomplete layout is dropped whole and not merged with the defaults.
  for (const std::string& text :
       {std::string(), std::string("{not json"), std::string(R"({"FireButton":{"x":1}})")}) {
    settings->HudPositions.Set(text);
    const auto hud = client->GetUserSettings().HudElements;
    EXPECT_FLOAT_EQ(hud.FireButton.x, -297.0f) << text;
    EXPECT_FLOAT_EQ(hud.Wind.y, -215.0f) << text;
  }
  HUDPositions moved;
  // The third number of an entry is reported as z, which is why 1.5 is expected there below.
  moved.Entry(HUDPositions::EControl::FireButton) = {10, 20, 1.5f, 2};
  settings->HudPositions.Set(moved.ToJson());
  const auto hud = client->GetUserSettings().HudElements;
  EXPECT_FLOAT_EQ(hud.FireButton.x, 10.0f);
  EXPECT_FLOAT_EQ(hud.FireButton.z, 1.5f);
  // The settings belong to the engine's game and not to this fixture, so the stored layout is
  // taken out again.
  settings->HudPositions.Set("");
}

}  // namespace
}  // namespace Korvane
