// Loading state manager. Main thread only; the loads continue on the frame loop.
#include "core/state_manager.h"

#include <algorithm>
#include <exception>

#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "platform/game_object.h"
#include "platform/preferences.h"

namespace Korvane::Common::Engine {

using Lumora::Utils::Logger::Debug;

// Starts lobby and battle loads and keeps the stage byte that says whether one is running.
// LoadWorld and LoadLobby are plain functions: they check for idle, record the launch and set the
// first stage during the call, then return the task of a coroutine that does the scene work.
// _stage doubles as the lock, since SetProgress writes it and RequireIdle tests it. The lobby load
// releases it itself with Finish, while a successful battle load leaves it at InitWorld until a
// later SetProgress call. A failure in either coroutine puts it back to 255.
bool StateManager::WorldStateEnterData::IsOfflineGame() const {
  if (StartData.Host != OfflineHostName) return false;
  if (!IsLocalOnlineMode) return true;
  // The cast gives null when the id resolves to something other than a match, and the battle then
  // counts as online.
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(GDI::EntityType(StartData.MatchId).Info());
  return match != nullptr && match->LaunchOffline();
}

// 0 stands for "none stored". Ids above 32767 survive the trip through the signed 32-bit
// preference: 0xC123 is stored as 49443 and cast back to the same id.
std::uint16_t StateManager::LastMatchId() {
  return static_cast<std::uint16_t>(Platform::Preferences::GetInt(LastMatchIdKey, 0));
}

void StateManager::SetLastMatchId(std::uint16_t matchId) {
  Platform::Preferences::SetInt(LastMatchIdKey, matchId);
}

void StateManager::StoreProgress(std::uint8_t stage, float progress) {
  _stage = stage;
  // NaN needs its own test because its comparisons are false and clamp would let it through. Both
  // fields are set before the event, so subscribers read the new values.
  _overallProgress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  try {
    // A subscriber's exception is logged and goes no further, so a broken loading screen does not
    // fail the load that reports progress.
    ProgressChanged.Raise();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

// Both overloads write the same byte, and 1 means InitWorld here but StopTheWorld in the other.
// CurrentLoadKind tells a reader which set applies.
void StateManager::SetProgress(GameLoadingStageKind stage, float overallProgress) {
  StoreProgress(static_cast<std::uint8_t>(stage), overallProgress);
}

void StateManager::SetProgress(MenuLoadingStageKind stage, float overallProgress) {
  StoreProgress(static_cast<std::uint8_t>(stage), overallProgress);
}

// Callers run this before they change a field, so a refused call leaves the running load's data as
// it was.
void StateManager::RequireIdle(const char* operation) const {
  // Refused: a second load would run its scene steps interleaved with the first.
  if (IsLoading())
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("[StateManager] - {0}: a load is running", operation));
}

// The coroutines hold this reference across their waits, so the loader has to outlive the load.
Core::IContentLoader& StateManager::ContentLoader() const {
  return Loader != nullptr ? *Loader : Core::ContentLoader::Current();
}

void StateManager::ReloadBattle() {
  if (!ProcessReloadRequest)
    throw Lumora::InvalidOperationException("[StateManager] - ReloadBattle: no reload action is set");
  ProcessReloadRequest();
}

Platform::Task<void> StateManager::LoadWorld(std::uint16_t matchId,
                                             GDI::Matches::MatchInfo::EMapAppearance appearance,
                                             std::uint64_t localProfileUid, std::string mapName,
                                             GDI::EGameMode mode, Core::BattleConnectData data,
                                             std::uint32_t offlineModeXpPool, bool isLocalOnlineMode,
                                             std::any statsStore) {
  // Not a coroutine, so a refusal is thrown at the caller and not stored in the returned task.
  RequireIdle("LoadWorld");
  _loadKind = LoadKind::LoadBattle;
  SetLastMatchId(matchId);
  _localProfileUid = localProfileUid;
  LastKnownStatsStore = std::move(statsStore);
  // Replaces the uid the caller put into data, and has to come before data is moved into
  // _worldData. The braces below fill the struct by position, in the order its fields are
  // declared.
  data.Uid = localProfileUid;
  _worldData = {std::move(mapName), mode, std::move(data), offlineModeXpPool, isLocalOnlineMode, appearance};
  Debug::Log(Lumora::StringFormat("[StateManager] - LoadWorld: match:{0} player:{1} map:{2} isOffline:{3}",
                                  matchId, localProfileUid, _worldData.MapName,
                                  _worldData.IsOfflineGame() ? "True" : "False"));
  // From here on other loads are refused, so the launch data above is already complete when
  // subscribers hear of the stage.
  SetProgress(GameLoadingStageKind::InitWorld, 0.1f);
  return RunWorldLoad();
}

Platform::Task<void> StateManager::RunWorldLoad() {
  try {
    auto& loader = ContentLoader();
    co_await loader.LoadScene(
        DummySceneName, true,
        LoadSyncAdditive ? Platform::LoadSceneMode::Additive : Platform::LoadSceneMode::Single, {});
    const Platform::GameObject* world = co_await loader.LoadAsset(_world, {});
    if (world == nullptr)
      throw Lumora::InvalidOperationException("[StateManager] - LoadWorld: no battle world asset");
    _worldInstance = Platform::Instantiate(*world);
    GameSettings* settings = Settings != nullptr ? Settings : Game::Settings();
    // The lobby load applies the Lobby options, so a battle has to put the value held in
    // RenderQuality back in force.
    if (settings != nullptr) settings->SetRenderQualityOptions(settings->RenderQuality.Get());
  } catch (...) {
    // Back to idle: a stage left at InitWorld would keep the play buttons locked for good.
    _stage = 255;
    // Passes the error on to whoever awaits the task. The direct write above raises no
    // ProgressChanged and leaves the last progress value standing.
    throw;
  }
}

Platform::Task<void> StateManager::LoadLobby() {
  RequireIdle("LoadLobby");
  _loadKind = LoadKind::LoadLobby;
  SetProgress(MenuLoadingStageKind::StopTheWorld, 0.1f);
  return RunLobbyLoad();
}

Platform::Task<void> StateManager::RunLobbyLoad() {
  try {
    auto& loader = ContentLoader();
    co_await Platform::Delay(1.0);
    SetProgress(MenuLoadingStageKind::LoadMainMenu, 0.1f);
    co_await loader.LoadScene(DummySceneName, true, Platform::LoadSceneMode::Single, {});
    co_await loader.UnloadUnusedAssets();
    // Maps the scene's own progress onto the rest of the bar: 0 gives 0.1, 0.5 gives 0.55 and 1
    // gives 1.0. The callback captures this, so the manager must outlive the load.
    co_await loader.LoadScene(MainMenuSceneName, true, Platform::LoadSceneMode::Single, [this](float p) {
      SetProgress(MenuLoadingStageKind::LoadMainMenu, 0.1f + 0.9f * p);
    });
    GameSettings* settings = Settings != nullptr ? Settings : Game::Settings();
    if (settings != nullptr) settings->SetRenderQualityOptions(ERenderQuality::Lobby);
    co_await Platform::Delay(0.2);
    // Finish is 255, which ends IsLoading and lets the next load in, so it comes after the last
    // step.
    SetProgress(MenuLoadingStageKind::Finish, 1.0f);
  } catch (...) {
    _stage = 255;
    throw;
  }
}

}  // namespace Korvane::Common::Engine
