/*
 * Runs the client side of one battle, from the waking of its scene object to its destruction.
 * AwakeCore subscribes to the world-ready signal and makes the worlds; the signal starts a
 * coroutine that waits for the welcome, the local pawn and the pawn's two views, then makes the
 * local controllers and raises ReadyForPlay. Session 0 is the client's own copy of the match.
 * Teardown renews or drops the _alive token, so a suspended wait stops before it touches the view.
 * Results of a leaving player are built from session 0 and handed to the client distributor.
 */
#include "view/battle/world/game_world_view.h"

#include <algorithm>
#include <exception>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/client_update_system.h"
#include "battle/world/battle_map.h"
#include "core/async_receive.h"
#include "core/battle_results.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_core.h"
#include "core/lumora_system_registry.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "integrations/analytics_ids.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_game.h"
#include "telemetry/analytics/analytics.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/final_shot_stage.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View {

using Battle::EntitiesWorld;
using Battle::GameModes::GameModeData;
using Lumora::StringFormat;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Spectator::ViewportPart;

// One local controller's failure is logged and the others still run.
using Battle::GameModes::Support::Guarded;

GameWorldView::GameWorldView() {
  _playerControllers.reserve(4);
}

GameWorldView::~GameWorldView() {
  // Cleared only while it still points here, so a newer view that has made itself current keeps
  // its place.
  if (IGameWorldViewEvents::Current() == this) IGameWorldViewEvents::SetCurrent(nullptr);
}

// Without session 0 the caller gets a default record, whatever the failed lookup left in it.
// Callers that must tell the two cases apart check LocalSessionExists first.
GameModeData GameWorldView::LocalGame() {
  GameModeData record;
  if (!EntitiesWorld::TryGetGameSession(0, record)) record = GameModeData();
  return record;
}

// The host's id for the match, as the client's copy of the session records it; 0 stands for no
// local session.
std::uint16_t GameWorldView::RemoteSessionId() {
  return LocalSessionExists() ? LocalGame().ServerSessionId() : 0;
}

// False with no current world, with a current world of another class, and until ReportReady has
// set the flag.
bool GameWorldView::IsCurrentReadyForPlay() {
  const auto* view = dynamic_cast<const GameWorldView*>(Battle::GameWorld::Current());
  return view != nullptr && view->IsReadyForPlay;
}

Platform::Entity GameWorldView::LocalPlayer() const {
  return _localSession != nullptr ? _localSession->Player() : Platform::Entity{};
}

// A copy: changing it does not change the world. No client world, a null or destroyed player, or a
// player without the component gives default PlayerData.
Battle::PlayerData GameWorldView::LocalPlayerData() const {
  Battle::PlayerData data;
  const Platform::Entity player = LocalPlayer();
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  if (manager != nullptr && !player.IsNull() && manager->Exists(player) &&
      manager->HasComponent<Battle::PlayerData>(player))
    data = manager->GetComponentData<Battle::PlayerData>(player);
  return data;
}

Battle::PlayerId GameWorldView::LocalPlayerId() const {
  return _localSession != nullptr ? _localSession->LocalPlayerId() : Battle::PlayerId::Null();
}

std::uint8_t GameWorldView::LocalPlayerTeam() const {
  return _localSession != nullptr ? _localSession->PlayerTeam() : 0;
}

Lumora::UI::UIManager* GameWorldView::MainPlayerUI() const {
  Platform::GameObject* ui = _mainPlayerUI.Get();
  return ui != nullptr ? ui->GetComponent<Lumora::UI::UIManager>() : nullptr;
}

// If the main window manager has been destroyed, the next one made here takes its place; otherwise
// later ones leave it alone. Null means there was no template, so callers have to cope without a
// UI.
Platform::GameObject* GameWorldView::InstantiatePlayerUI() {
  Platform::GameObject* source = _playerUITemplate.Get();
  if (source == nullptr) {
    Debug::Log(Modules::Battle, "[GameWorldView] - InstantiatePlayerUI: no PlayerUI template, skipped");
    return nullptr;
  }
  Platform::GameObject* made = Platform::Instantiate(*source);
  // The first controller asks first: its window manager is the main one.
  if (!_mainPlayerUI.IsAlive()) _mainPlayerUI = made;
  return made;
}

// [SECTION] Events

void GameWorldView::OnMobSpawn(Platform::Entity player, Platform::Entity mob,
                               const Battle::GameModes::MobSpawnEvent& spawn) {
  MobSpawned.Raise(player, mob, spawn);
}

// The local controllers hear of the hit first and the MobHit subscribers after them; OnMobDie
// keeps the same order.
void GameWorldView::OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                             const Battle::Entities::HitComponent& hit) {
  for (Spectator::PlayerController* controller : _playerControllers) {
    Guarded([&] { controller->OnMobHit(victim, attacker, hit); });
  }
  MobHit.Raise(victim, attacker, hit);
}

void GameWorldView::OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                             glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) {
  for (Spectator::PlayerController* controller : _playerControllers) {
    Guarded([&] { controller->OnMobDie(victim, killer, weapon, hitPoint, death); });
  }
  MobDied.Raise(victim, killer, death);
}

// [SECTION] Start-up

namespace {

using Common::Engine::StateManager;
using Stage = StateManager::GameLoadingStageKind;

void SetLoading(Stage stage, float progress) {
  if (StateManager* state = Common::Engine::Game::StateManager()) state->SetProgress(stage, progress);
}

// Missing game data or missing toggles count as off.
bool CameraSpanOn() {
  const GDI::GDInfo* info = Common::Core::GameCore::Info();
  const auto* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  return toggles != nullptr && toggles->Battle_StartCameraSpan;
}

// Each pass of the controller set-up runs inside its own catch-all: the next pass still runs.
template <class F>
void Pass(const char* what, F&& work) {
  try {
    work();
  } catch (const std::exception& error) {
    Debug::LogError(Modules::Battle, std::string("[GameWorldView] - ") + what + ": " + error.what());
  }
}

}  // namespace

Platform::Task<void> GameWorldView::FinalSetup_OnGameWorldReady() {
  // The token copy lives in the coroutine's own frame, so it can be tested after a wait even when
  // the view is gone. No member may be used after a co_await until this test has passed.
  std::weak_ptr<int> alive = _alive;
  try {
    // With the span on, loading reaches Finish after one second, before the player is set up. With
    // it off, the bar stays at 0.99 of LoadingMap until ReportReady sends Finish.
    if (CameraSpanOn()) {
      SetLoading(Stage::LoadingMap, 1.0f);
      Platform::Task<void> span = Platform::Delay(1.0);
      co_await span;
      if (alive.expired()) co_return;
      SetLoading(Stage::Finish, 1.0f);
    } else {
      SetLoading(Stage::LoadingMap, 0.99f);
    }
    if (UI::IWorldUI* ui = UI()) {
      ui->ShowMatchRewards();
    } else {
      Debug::Log(Modules::Battle, "[GameWorldView] - no battle overlay: match rewards panel skipped");
    }
    Debug::Log(Modules::Battle, "[GameWorldView] - GetSession_OnGameWorldReady: ");
    const StateManager* state = Common::Engine::Game::StateManager();
    const Common::Core::BattleConnectData start =
        state != nullptr ? state->WorldData().StartData : Common::Core::BattleConnectData{};
    // With session id 0 the set-up ends here: no start-play is sent, no controllers are made and
    // ReportReady is not reached.
    if (start.SessionId == 0) {
      Debug::Log(
          Modules::Battle,
          "[GameWorldView] - GetSession_OnGameWorldReady: Started without session id so just do nothing");
      co_return;
    }
    SendStartPlay(start.Uid, start.SessionId);
    // Nothing follows this wait but the end of the coroutine, so no token test is needed after it.
    // An exception from the set-up lands in the catch below, which uses no members.
    Platform::Task<void> setup = WaitAndSetupLocalPlayer();
    co_await setup;
  } catch (const std::exception& error) {
    // Nobody awaits this: its failure ends here, logged.
    Debug::LogError(Modules::Battle,
                    std::string("[GameWorldView] - FinalSetup_OnGameWorldReady: ") + error.what());
  }
}

// The caller must co_return right after this, because HardQuit tears down the battle the set-up
// was working on.
void GameWorldView::FailStartUp(const char* errorKey) {
  Debug::LogError(Modules::Battle, std::string("[GameWorldView] - WaitAndSetupLocalPlayer: ") + errorKey);
  Common::Engine::Game::LogError(errorKey);
  HardQuit();
}

// A chain of waits: the welcome, the pawn, the pawn's views and the end of the frame. The first
// three are bounded, and running out of time ends in FailStartUp. After every resume the token is
// tested before anything of the view is used, and a new wait added here needs the same test.
Platform::Task<void> GameWorldView::WaitAndSetupLocalPlayer() {
  std::weak_ptr<int> alive = _alive;
  Debug::Log(Modules::Battle,
             "[GameWorldView] - WaitAndSetupLocalPlayer: Waiting 20 sec for Welcome responce from server...");
  // The welcome makes session 0 (the local session system creates it).
  for (int polls = 0; !LocalSessionExists() && polls < WelcomePolls; ++polls) {
    Platform::Task<void> poll = Platform::Delay(PollSeconds);
    co_await poll;
    if (alive.expired()) co_return;
  }
  if (!LocalSessionExists()) {
    FailStartUp("Common/Dict/CantCreateBattleSession");
    co_return;
  }
  const std::string me = LocalPlayerId().ToString();
  Debug::Log(Modules::Battle,
             StringFormat("[GameWorldView] - WaitAndSetupLocalPlayer: Get Welcome from server, started local "
                          "session with player {0} ...",
                          me));
  Debug::Log(Modules::Battle, StringFormat("[GameWorldView] - Send Ready for spawn {0} ...", me));
  if (Battle::Api::IBattleApi* api = BattleApi()) api->ReadyRespawn(LocalPlayerId());
  for (int i = 0; i < 2; ++i) {
    co_await Platform::NextFrame();
    if (alive.expired()) co_return;
  }
  // Asked a second time two frames later, and again at each failed poll below, so the request is
  // repeated until the pawn arrives or the polls run out.
  if (Battle::Api::IBattleApi* api = BattleApi()) api->ReadyRespawn(LocalPlayerId());
  {
    Platform::Task<void> settle = Platform::Delay(PollSeconds);
    co_await settle;
    if (alive.expired()) co_return;
  }

  Debug::Log(Modules::Battle, "[GameWorldView] - WaitAndSetupLocalPlayer: Waiting for mob sync ...");
  // The pawn is looked up afresh on each call, because its entity may appear at any poll. A known
  // id is not enough: the entity must exist in the client world and carry MobData.
  auto pawnSynced = [this] {
    const Platform::Entity mob = EntitiesWorld::GetMobFromId(LocalPlayerId());
    Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
    return manager != nullptr && !mob.IsNull() && manager->Exists(mob) &&
           manager->HasComponent<Battle::Entities::MobData>(mob);
  };
  bool synced = false;
  for (int polls = 0; polls < MobSyncPolls; ++polls) {
    if (pawnSynced()) {
      synced = true;
      break;
    }
    Debug::Log(Modules::Battle,
               StringFormat("[GameWorldView] - Send Ready for spawn {0} ...", LocalPlayerId().ToString()));
    if (Battle::Api::IBattleApi* api = BattleApi()) api->ReadyRespawn(LocalPlayerId());
    Platform::Task<void> poll = Platform::Delay(PollSeconds);
    co_await poll;
    if (alive.expired()) co_return;
  }
  if (!synced) {
    Debug::LogError(Modules::Battle, "[GameWorldView] Can not find mob of player :( ");
    FailStartUp("Common/Dict/NotFindMobOfPlayer");
    co_return;
  }
  Debug::Log(Modules::Battle, "[GameWorldView] - Mob sync succesfull, get my local mob");

  // Both views of the pawn, made by the spawn system; bounded like the pawn wait, with its failure path.
  const double viewsDue = Platform::Clock::Default().Time() + ViewWaitSeconds;
  // The views are tested before the deadline, so views that turn up on the very frame the time
  // runs out still count. The pawn is looked up again each frame, so no entity is held across a
  // wait.
  for (;;) {
    const Platform::Entity mob = EntitiesWorld::GetMobFromId(LocalPlayerId());
    if (Entities::MobView::FindMobView(mob, Entities::ViewVariant::Default) != nullptr &&
        Entities::MobView::FindMobView(mob, Entities::ViewVariant::View1) != nullptr)
      break;
    if (Platform::Clock::Default().Time() >= viewsDue) {
      Debug::LogError(Modules::Battle, "[GameWorldView] Can not find views of player mob :( ");
      FailStartUp("Common/Dict/NotFindMobOfPlayer");
      co_return;
    }
    co_await Platform::NextFrame();
    if (alive.expired()) co_return;
  }

  // An exception from here, such as no local player found, does not go through FailStartUp. It
  // rises to FinalSetup_OnGameWorldReady, which logs it, and ReportReady is not reached.
  SpawnPlayerControllers();
  co_await Platform::SwitchTo(Platform::EFramePhase::EndOfFrame);
  if (alive.expired()) co_return;

  // The map's camera goes off and the controllers' cameras come on with no wait between them, so
  // the change happens within one frame.
  Pass("DisableMapCamera", [] {
    if (Battle::Map* map = Battle::Map::Current()) map->DisableMapCamera();
  });
  // One Pass for each controller, where SpawnPlayerControllers wraps its whole loops: a camera
  // that throws for one player still lets the next player's camera come on.
  for (Spectator::PlayerController* controller : _playerControllers) {
    Pass("EnableCamera", [controller] {
      if (Spectator::CameraController* camera = controller->GetCameraController())
        camera->gameObject()->SetActive(true);
    });
  }
  ReportReady();
}

void GameWorldView::ReportReady() {
  SetLoading(Stage::Finish, 1.0f);
  Debug::Log(Modules::Battle, "[GameWorldView] - Init finished successfully");
  if (UI::IWorldUI* ui = UI()) ui->HideMatchRewards();
  // Set before the event is raised, so a subscriber that asks IsReadyForPlay already reads true.
  IsReadyForPlay = true;
  ReadyForPlay.Raise(LocalPlayer());

  using Integrations::Analytics;
  // Stays empty unless the network is online and there is a match-maker cache to read the battle
  // key from, as in an offline battle.
  std::string place;
  const Network::NetworkManager* network = Network::Game::Network();
  const Profile::MatchMakerCache* cache = Profile::Game::GetMatchMakerCache();
  if (network != nullptr && network->IsOnline && cache != nullptr)
    place = cache->LastBattleDataReceived.BattleKey.ToString();
  const StateManager* state = Common::Engine::Game::StateManager();
  Analytics::FPS::SetCollectState(Analytics::FPS::FPSState::Battle, place,
                                  state != nullptr ? state->WorldData().MapName : std::string());
  Analytics::UserProgressSlice();
  Analytics::SetSendStartTutorialOnInit(false);
}

void GameWorldView::SpawnPlayerControllers() {
  Debug::Log(Modules::Battle, "[GameWorldView] - Spawn Player Controllers");
  // Existing controllers end the call at once, so a second call cannot make a second set for the
  // same players.
  if (!_playerControllers.empty()) return;
  // Taken out of the enumeration first, so a failure below leaves it released.
  std::vector<Platform::Entity> players;
  for (const Platform::Entity player : EntitiesWorld::EnumeratePlayers(0)) players.push_back(player);
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  Spectator::PlayerController* source = _playerControllerTemplate.Get();
  for (const Platform::Entity player : players) {
    if (manager == nullptr || !manager->HasComponent<Battle::PlayerData>(player)) continue;
    // This is a copy. The connected flag is set on it before Init sees it, but reaches the world
    // only with SetComponentData below.
    Battle::PlayerData data = manager->GetComponentData<Battle::PlayerData>(player);
    if (!data.IsLocal()) continue;
    data.SetIsConnected(true);
    if (source == nullptr) throw Lumora::InvalidOperationException("no player controller template");
    // Copied while the template is inactive, so the copy starts inactive.
    source->gameObject()->SetActive(false);
    Platform::GameObject* copy = Platform::Instantiate(*source->gameObject());
    auto* controller = copy->GetComponent<Spectator::PlayerController>();
    // Listed before Init, so whatever Init calls back on this view already finds the controller in
    // the list.
    _playerControllers.push_back(controller);
    controller->Init(this, player, data);
    manager->SetComponentData(player, data);
  }
  // The screen is shared out here and again after the activation pass, so the final viewports are
  // set after all the passes have run. With no controllers this call does nothing and the throw
  // below follows.
  DistributeScreenSpaceBetweenPlayerControllers();
  if (_playerControllers.empty())
    throw Lumora::InvalidOperationException("There are no local players found in game!");
  Debug::Log(Modules::Battle,
             StringFormat("[GameWorldView] - Init Local Players {0}", _playerControllers.size()));
  // Removed only once a local player is certain; after the throw above the view keeps its
  // listener.
  if (auto* listener = gameObject()->GetComponent<Platform::AudioListener>()) Platform::Destroy(listener);
  // The cameras go off before ActivateControllers, so activating a controller does not bring its
  // camera up yet. WaitAndSetupLocalPlayer turns them on after the map's camera has been disabled.
  Pass("DisableCameras", [this] {
    for (Spectator::PlayerController* c : _playerControllers)
      if (Spectator::CameraController* camera = c->GetCameraController())
        camera->gameObject()->SetActive(false);
  });
  Pass("InitUI", [this] {
    for (Spectator::PlayerController* c : _playerControllers) c->InitUI();
  });
  Pass("ActivateControllers", [this] {
    for (Spectator::PlayerController* c : _playerControllers) c->gameObject()->SetActive(true);
  });
  DistributeScreenSpaceBetweenPlayerControllers();
  Platform::Memory::CollectGarbage();
}

// [SECTION] Results of a player who leaves

namespace {

using Common::Core::BattleResults;

// The part both result builders share: match, session, application and player ids and the
// consumables held. Reward, place and win state are left to the caller.
void FillPlayerIds(BattleResults& r, const Battle::GameModes::GameModeData& game,
                   const Battle::PlayerData& p) {
  r.Version = 0;
  r.MatchId = game.MatchId().RawUid();
  r.BattleKey = game.BattleKey;
  r.AdvertisingId = p.AdvertisingId;
  r.SessionId = p.SessionKey;
  r.AppKey = p.AppKey;
  r.InstallId = p.InstallId;
  r.AppVersion = {p.AppVersionMajor, p.AppVersionMinor, p.AppVersionBuild};
  r.AppsflyerId = p.AppsflyerId.ToString();
  r.PlayerId = p.Id.Raw();
  r.PlayingSessionId = 0;
  r.MedKits = p.Consumables.MediKitCount;
  r.CoverPiercing = p.Consumables.CoverPiercingCount;
}

bool IsBattleHostProcess() {
  return Korvane::Network::NetworkManagerSettings::StartAsBattleHost();
}

}  // namespace

// Battle counters stay at their defaults, because FillPlayerCounters is not called here. A player
// with 3 kills who leaves is reported with 0 kills, no experience and LeavePlace as the place.
BattleResults GameWorldView::BuildLeaveResults(const Battle::GameModes::GameModeData& game,
                                               const Battle::PlayerData& player, bool offline) {
  BattleResults r;
  FillPlayerIds(r, game, player);
  r.Appearance = game.Appearance();
  // The last member is IsOfflineMatch, so even an empty reward tells whether the match was an
  // offline one.
  r.Reward = {0, 0, false, offline};
  r.HardMoneySpend = player.HardMoneySpend;
  r.SoftMoneySpend = player.SoftMoneySpend;
  r.WinState = BattleResults::EWinState::Leave;
  r.Place = LeavePlace;
  return r;
}

// Completed gives 3000 experience, 100 glory points and Training; abandoned gives a default reward
// and TrainingLeave. Both report place 1 and the real counters, so 3 kills stay 3 even after
// leaving.
BattleResults GameWorldView::BuildTutorialResults(const Battle::GameModes::GameModeData& game,
                                                  Battle::PlayerData& player, bool completed) {
  using GDI::Quests::EBattleCondition;
  const GDI::EGameMode mode = game.Mode();
  const std::uint16_t score = game.Score.Table
                                  .GetScore(player, GDI::EGameModeExtensions::IsTeamLess(mode),
                                            GDI::EGameModeExtensions::GetScoresSorting(mode))
                                  .first;
  // Quest progress is written into the caller's own record, and before FillPlayerCounters reads
  // that record. Winning counts only for a completed tutorial, while the score counts either way.
  if (completed) player.CollectQuest(EBattleCondition::Winning, 1);
  player.CollectQuest(EBattleCondition::EarnBattleScore, score);
  BattleResults r;
  FillPlayerIds(r, game, player);
  r.Appearance = GDI::Matches::MatchInfo::EMapAppearance::Day;  // 0
  r.Reward = completed ? Common::Core::BattleReward{3000, 100, false, true} : Common::Core::BattleReward{};
  r.BattleScore = r.BattleScorePrivate = score;
  r.WinState = completed ? BattleResults::EWinState::Training : BattleResults::EWinState::TrainingLeave;
  r.Place = 1;
  Battle::FillPlayerCounters(r, player);
  return r;
}

void GameWorldView::RequestQuitOnLostConnect() {
  if (IsBattleHostProcess() || !LocalSessionExists()) return;
  const GameModeData game = LocalGame();
  // A match that is already Done is left alone, so a connection that drops after the end does not
  // turn the outcome into a leave.
  if (game.State() == Battle::GameModes::GameMode::EState::Done) return;
  Battle::PlayerData player = LocalPlayerData();
  const BattleResults results = BuildLeaveResults(game, player, IsOfflineGame());
  // Nobody awaits this task; the member keeps it after this call returns, and the coroutine
  // catches and logs its own failures.
  _applyResults = ApplyLostConnectResults(player.Uid, results);
  MatchResults().AnalyticsBattleFinish(player.Uid, game, player, results, BattleResults::EWinState::Leave,
                                       "left");
  // This method does not call HardQuit itself. The distributor can end the battle through the
  // QuitBattle callback that InitWorld gave it, so handing over the results comes last.
  if (ClientDistributor != nullptr)
    ClientDistributor->TakeResults(results, game.ServerSessionId(), game.BattleKey.ToString());
}

// Unlike a lost connection, this sends nothing to the profile API and no battle-finish analytics:
// the results go to the distributor alone. The quest progress collected on the player copy is not
// written back to the world.
void GameWorldView::RequestTutorialQuit(bool isCompletedTutorial) {
  if (IsBattleHostProcess() || !LocalSessionExists()) return;
  const GameModeData game = LocalGame();
  Battle::PlayerData player = LocalPlayerData();
  const BattleResults results = BuildTutorialResults(game, player, isCompletedTutorial);
  if (ClientDistributor != nullptr)
    ClientDistributor->TakeResults(results, game.ServerSessionId(), game.BattleKey.ToString());
}

// Both parameters are taken by value, because the caller's locals are gone while the answer is
// still awaited. After the wait only the coroutine's own values are used, so no token test is
// needed.
Platform::Task<void> GameWorldView::ApplyLostConnectResults(std::uint64_t uid, BattleResults results) {
  try {
    Battle::IBattleProfileApi* api = BattleProfileApi();
    if (api == nullptr) throw Lumora::InvalidOperationException("no battle profile API");
    Platform::Task<std::vector<std::uint8_t>> apply = api->ApplyResultsAsync(uid, results);
    const std::vector<std::uint8_t> answer = co_await apply;
    Debug::Log(Modules::Battle,
               StringFormat("[GameWorldView] - ApplyLostConnectResults: for user {0} status: {1}", uid,
                            std::to_string(answer.size()) + " bytes"));
  } catch (const std::exception& error) {
    Debug::LogError(Modules::Battle,
                    std::string("[GameWorldView] - ApplyLostConnectResults: ") + error.what());
  }
}

// [SECTION] Split screen

void GameWorldView::DistributeScreenSpaceBetweenPlayerControllers() {
  const std::size_t count = _playerControllers.size();
  // A single player keeps the viewport the controller came with.
  if (count <= 1) return;
  if (count == 2) {
    _playerControllers[0]->SetViewport(ViewportPart::Left);
    _playerControllers[1]->SetViewport(ViewportPart::Right);
    return;
  }
  const ViewportPart quarters[] = {ViewportPart::TopLeft, ViewportPart::TopRight, ViewportPart::BottomLeft,
                                   ViewportPart::BottomRight};
  // Three players fill the first three quarters and leave the bottom right one empty. With more
  // than four, only the first four are given a viewport.
  const std::size_t laidOut = count == 3 ? 3 : 4;
  for (std::size_t i = 0; i < laidOut; ++i) _playerControllers[i]->SetViewport(quarters[i]);
}

// [SECTION] Pause rule

bool GameWorldView::IsOfflineGame() const {
  // A source, when set, decides alone and the state manager is not asked. With neither, the game
  // counts as online, so the pause rule applies.
  if (IsOfflineGameSource) return IsOfflineGameSource();
  const Common::Engine::StateManager* state = Common::Engine::Game::StateManager();
  return state != nullptr && state->WorldData().IsOfflineGame();
}

// Two separate limits. A player who pauses with 40 seconds of match left and returns after 41 is
// past the stored end time, and so is out even if MaxPauseSeconds would have allowed the absence.
bool GameWorldView::ResumeEndsBattle() const {
  const Platform::Clock& clock = Platform::Clock::Default();
  const double away = clock.RealtimeSinceStartup() - static_cast<double>(_lastPausedTime);
  return away > MaxPauseSeconds || clock.UtcNowUnixMilliseconds() > _battleEndTimeUtcMs;
}

void GameWorldView::OnApplicationPause(bool paused) {
  if (IsOfflineGame()) return;
  const auto now = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  if (paused) {
    _lastPausedTime = now;
    return;
  }
  // 0 means no pause has been recorded yet, so a resume that comes first only stores the time and
  // cannot end the battle.
  if (_lastPausedTime == 0.0f) {
    _lastPausedTime = now;
    return;
  }
  if (!ResumeEndsBattle()) return;
  Debug::Log(Modules::Battle, "[GameWorldView] - OnApplicationPause: away too long, the battle ends");
  GameModeData session;
  if (EntitiesWorld::TryGetGameSession(0, session)) {
    // Marked Done and written back before quitting, so a lost-connection request that arrives
    // meanwhile stops at the Done check in RequestQuitOnLostConnect and hands in no leave results.
    session.SetState(Battle::GameModes::GameMode::EState::Done);
    EntitiesWorld::SetGameSession(session);
  }
  HardQuit();
}

// [SECTION] Life

void GameWorldView::AwakeCore() {
  // UpdateCore leaves the end time alone until the match is in its game loop, and a resume may be
  // judged before that, so it needs a value from the start.
  ResetBattleEndTime();
  if (!_worldUI.IsAlive() && OverlayFactory) _worldUI = OverlayFactory(*this);
  if (Platform::GameObject* ui = _worldUI.IsAlive() ? _worldUI.Get()->gameObject() : nullptr) {
    // Kept across scene loads, so unloading a scene does not remove it. _worldUIObject remembers
    // it for DestroyKeptObjects.
    Platform::DontDestroyOnLoad(*ui);
    _worldUIObject = ui;
  }
  IGameWorldViewEvents::SetCurrent(this);
  _finalShotStage = std::make_unique<Spectator::FinalShotStage>(*this);
  Spectator::IFinalShotStage::SetCurrent(_finalShotStage.get());
  InstallBattleCatalog();
  _pauseListener =
      Platform::Application::AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
  // The task is stored because nothing awaits it. Subscribing comes before InitWorld, so a ready
  // signal raised while the world is being made is not missed.
  _readyToken = GameWorldReadyAction.Subscribe([this] { _finalSetup = FinalSetup_OnGameWorldReady(); });
  // The client world's own classes (its local session system and the presentation systems), before the
  // world is made from the registry.
  Battle::RegisterBattleClientSystems();
  RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
  InitWorld(ChooseInitType());
}

// This view's own catalogue is the last resort: one already installed, or an ItemViews held by the
// game view, wins. _installedCatalog records that the installing was done here, so OnDestroy takes
// out no one else's.
void GameWorldView::InstallBattleCatalog() {
  Entities::ItemViews* own = _itemViews.Get();
  if (own == nullptr || BattleViewCatalog::Current != nullptr) return;
  if (dynamic_cast<Entities::ItemViews*>(Korvane::GameView::ItemViews()) != nullptr) return;
  BattleViewCatalog::Current = own;
  _installedCatalog = own;
}

GameWorldView::InitType GameWorldView::ChooseInitType() const {
  using Korvane::Network::NetworkManagerSettings;
  // Any one of the three is enough for the host to run in this process; otherwise only the client
  // side is made.
  const bool local = IsOfflineGame() || NetworkManagerSettings::StartAsBattleHost() ||
                     NetworkManagerSettings::ConnectMode() == Korvane::Network::EConnectMode::LocalOnline;
  return local ? InitType::ServerAndClient : InitType::ClientOnly;
}

void GameWorldView::InitWorld(InitType type) {
  GameWorld::InitWorld(type);
  if (type == InitType::ServerOnly) return;
  _clientWorld = EntitiesWorld::CreateBattleWorld(true);
  // Borrowed from the client world, which owns the system, so it must be cleared before that world
  // is destroyed, as DestroyClientSide does.
  _localSession = _clientWorld ? _clientWorld->GetExistingSystem<Battle::ClientUpdateSystem>() : nullptr;
  if (_localSession != nullptr) SetLocalPlayerIdSource([this] { return LocalPlayerId(); });
  if (ClientDistributor != nullptr) {
    ClientDistributor->ClearResults();
    // The host's messages about the local session reach this world's session system while it lives.
    std::weak_ptr<int> alive = _alive;
    ClientDistributor->LocalSessionSystem = [this, alive]() -> Battle::ILocalSessionSystem* {
      return alive.expired() ? nullptr : _localSession;
    };
    // Neither callback is taken back at teardown here. Once the token they watch has been let go,
    // this one does nothing and the one above answers null.
    ClientDistributor->QuitBattle = [this, alive] {
      if (!alive.expired()) HardQuit();
    };
  }
}

Platform::Task<void> GameWorldView::LoadMap() {
  // A replaced loader (the open scene is the map) or a bare world without a map loads no map scenes.
  const auto* state = Common::Engine::Game::StateManager();
  const std::string mapName = state != nullptr ? state->WorldData().MapName : std::string();
  const bool ownMap = !ReplacedMapLoader && !mapName.empty();
  co_await GameWorld::LoadMap();
  if (!ownMap) co_return;
  auto* progress = Common::Engine::Game::StateManager();
  // The client scene is added to the map already loaded and fills the bar from 0.8 to 0.9: half
  // loaded gives 0.85. The cap leaves the rest of the bar to FinalSetup_OnGameWorldReady.
  co_await Common::Core::ContentLoader::Current().LoadScene(
      mapName + ClientSceneSuffix, true, Platform::LoadSceneMode::Additive, [progress](float p) {
        if (progress != nullptr)
          progress->SetProgress(Common::Engine::StateManager::GameLoadingStageKind::LoadingMap,
                                std::min(0.9f, 0.8f + 0.1f * p));
      });
}

Battle::Api::IBattleClientApi* GameWorldView::InitBattleClientApi() {
  if (ClientDistributor == nullptr) {
    Debug::LogError(Modules::Battle, "[GameWorldView] - InitBattleClientApi: no client distributor");
    return nullptr;
  }
  _clientTranscoder = std::make_unique<ClientApiTranscoder>(ClientDistributor);
  _clientCompression = std::make_unique<Lumora::AsyncApi::Lz4MessageCompressionTransceiver>();
  _clientLoopBack = std::make_unique<Lumora::AsyncApi::BinaryLoopBack>(1);
  // Outgoing calls run from the transcoder through the compression into the loopback; incoming
  // messages come back through the same compression to the transcoder, which was given the
  // distributor. All three stay owned by this view, and so does the returned pointer.
  _clientTranscoder->SetSender(_clientCompression.get());
  _clientCompression->SetSender(_clientLoopBack.get());
  _clientLoopBack->SetReceiver(_clientCompression.get());
  _clientCompression->SetReceiver(_clientTranscoder.get());
  if (_clientWorld) {
    // Sending does not deliver at once: messages wait in the loopback until the client world's
    // AsyncReceive runs this reader.
    if (auto* pump = _clientWorld->GetExistingSystem<ECS::AsyncReceive>())
      pump->Receivers().Add([this] { _clientLoopBack->ReadMessages(); }, this);
  }
  return _clientTranscoder.get();
}

void GameWorldView::ResetBattleEndTime() {
  _battleEndTimeUtcMs = Platform::Clock::Default().UtcNowUnixMilliseconds() + FreshBattleTimeMs;
}

void GameWorldView::UpdateCore() {
  const GameModeData game = LocalGame();
  if (game.State() != Battle::GameModes::GameMode::EState::GameLoop) return;
  // Moved along on each update of the game loop: with 90 seconds left it is now plus 90000 ms. The
  // last value written before a pause is the one ResumeEndsBattle compares with.
  _battleEndTimeUtcMs = Platform::Clock::Default().UtcNowUnixMilliseconds() +
                        static_cast<std::int64_t>(game.MatchTimeLeft().TotalMilliseconds());
}

void GameWorldView::DestroyClientSide() {
  // A new token rather than none: every weak copy taken so far expires, while one taken later is
  // live until OnDestroy.
  _alive = std::make_shared<int>(0);  // the waits end with the client world
  EntitiesWorld::DestroySession(0);
  // Cleared before its owner, the client world, is destroyed. From here LocalPlayer, LocalPlayerId
  // and LocalPlayerTeam answer with their empty values instead of reading a dead system.
  _localSession = nullptr;
  if (_clientWorld) {
    EntitiesWorld::DestroyBattleWorld(_clientWorld);
    _clientWorld.reset();
  }
}

void GameWorldView::DestroyKeptObjects() {
  // Failures are ignored: the objects may be gone already.
  try {
    if (Platform::GameObject* ui = _worldUIObject.Get()) Platform::Destroy(ui);
  } catch (const std::exception&) {
  }
  // A try block of its own, so a failure with the overlay does not keep the view's own object
  // alive.
  try {
    Platform::Destroy(gameObject());
  } catch (const std::exception&) {
  }
}

void GameWorldView::OnRequestQuit() {
  LeavingGame = true;
  // The handle stays in a member because OnQuit needs the same one to lift this blackout.
  Korvane::GameView::ShowBlackout(QuitBlackoutSeconds, _onQuitBlackoutHandle,
                                  Korvane::GameView::EAlphaChanel::Translucent);
  GameWorld::OnRequestQuit();
}

void GameWorldView::OnQuit() {
  // The client world goes before the scene objects, and the base class's own quit comes after
  // both.
  DestroyClientSide();
  DestroyKeptObjects();
  Korvane::GameView::DisableBlackout(_onQuitBlackoutHandle, 0.0f);
  GameWorld::OnQuit();
}

// The same teardown as OnQuit, without lifting a blackout, since that is raised in OnRequestQuit.
void GameWorldView::OnRestart() {
  DestroyClientSide();
  DestroyKeptObjects();
  GameWorld::OnRestart();
}

void GameWorldView::OnDestroy() {
  // The object may be destroyed without a quit or restart, so the waits and the distributor's
  // callbacks are cut off here as well.
  _alive.reset();
  // The listener and the ready subscription below both hold a bare pointer to this view, so they
  // must be gone before the view is.
  if (_pauseListener != 0) Platform::Application::RemoveListener(_pauseListener);
  _pauseListener = 0;
  GameWorldReadyAction.Unsubscribe(_readyToken);
  // Another catalogue may have been installed since; only the one this view put in is taken out.
  if (_installedCatalog != nullptr && BattleViewCatalog::Current == _installedCatalog)
    BattleViewCatalog::Current = nullptr;
  _installedCatalog = nullptr;
  if (IGameWorldViewEvents::Current() == this) IGameWorldViewEvents::SetCurrent(nullptr);
  _finalShotStage.reset();  // leaves the current stage
  GameWorld::OnDestroy();
}

void GameWorldView::Describe(Platform::ClassBuilder<GameWorldView>& c) {
  c.Name("Korvane.View.GameWorldView")
      .Field("_worldUI", &GameWorldView::_worldUI)
      .Field("_assets", &GameWorldView::_assets)
      .Field("_playerControllerTemplate", &GameWorldView::_playerControllerTemplate)
      .Field("_playerUITemplate", &GameWorldView::_playerUITemplate)
      .Field("_itemViews", &GameWorldView::_itemViews);
}

}  // namespace Korvane::View
