// The live battle UI context; see battle_ui_context.h. Main thread only.
#include "ui/hud/windows/battle_ui_context.h"

#include <vector>

#include "battle/host/battle_client_distributor.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "network/network_manager.h"
#include "ui/lobby/shell/lobby_root.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

// Answers the battle windows' questions and passes on their commands by looking up the running
// game's objects, such as the world, the network manager and the battle distributor, at the time
// of each call. The live context keeps no state of its own, so it stays usable before, during and
// after a battle; where a looked-up pointer is null, the method falls back to a default or does
// nothing. Windows reach it through BattleUI::Context, which hands out an installed replacement
// instead while there is one.
GameWorldView* WorldView() {
  return dynamic_cast<GameWorldView*>(Battle::GameWorld::Current());
}

class LiveBattleUIContext final : public IBattleUIContext {
 public:
  bool IsLocalSessionStarted() override { return GameWorldView::IsLocalSessionStarted(); }
  Battle::GameModes::GameModeData LocalGame() override { return GameWorldView::LocalGame(); }
  bool LeavingGame() override {
    const GameWorldView* view = WorldView();
    // The cast in WorldView gives null for no world and for a world of another class; neither
    // counts as leaving.
    return view != nullptr && view->LeavingGame;
  }
  Battle::PlayerData LocalPlayerData() override {
    const GameWorldView* view = WorldView();
    const Spectator::PlayerController* controller = view != nullptr ? view->MainPlayerController() : nullptr;
    Battle::PlayerData data;
    // Without a world view or a controller the caller gets default-constructed data, not an error.
    if (controller == nullptr) return data;
    const Platform::Entity player = Battle::EntitiesWorld::GetPlayerFromMob(controller->Pawn());
    // The entity world is asked first, through the player who owns the pawn; the controller's own
    // record serves when the pawn has no player or the player has no data.
    if (player.IsNull() || !Battle::EntitiesWorld::TryGetPlayerData(player, data, 0))
      data = controller->PlayerData();
    return data;
  }
  bool IsOfflineGame() override {
    const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
    // No state manager reads as not offline.
    return states != nullptr && states->WorldData().IsOfflineGame();
  }
  void SetMapAmbientAudio(bool on) override {
    if (Battle::Map* map = Battle::Map::Current()) map->SetMapAmbientAudio(on);
  }
  void DestroyLocalMobs() override {
    Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
    // Without an entity manager there are no mobs to destroy, and the manager is dereferenced
    // below.
    if (manager == nullptr) return;
    std::vector<Platform::Entity> mobs;  // destroying while walking would change the walk
    for (const Platform::Entity mob : Battle::EntitiesWorld::EnumerateMobs(0)) mobs.push_back(mob);
    for (const Platform::Entity mob : mobs) {
      using Entities::MobView;
      // Views are found by their mob, so they are disposed of before the entity goes. The second
      // lookup asks for the View1 variant, which the search for enabled views may not have
      // returned.
      if (MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled)) view->Dispose();
      if (MobView* view = MobView::FindMobView(mob, Entities::ViewVariant::View1)) view->Dispose();
      Battle::EntitiesWorld::DestroyMob(*manager, mob);
    }
  }
  void HardQuit() override {
    if (Battle::GameWorld* world = Battle::GameWorld::Current()) world->HardQuit();
  }
  void Restart() override {
    if (Battle::GameWorld* world = Battle::GameWorld::Current()) world->Restart();
  }
  void RequestOnlineQuit() override {
    if (Battle::GameWorld* world = Battle::GameWorld::Current()) {
      Platform::Task<void> quit = world->RequestOnlineQuit();  // runs on by itself
      (void)quit;
    }
  }
  void RequestQuitOnLostConnect() override {
    // The world view's leave results are not built on this client yet: quit without them.
    Lumora::Utils::Logger::Debug::Log("[WorldUI] - quit on lost connection");
    HardQuit();
  }
  bool IsBattleConnectionLost() override {
    const Network::NetworkManager* network = Korvane::Game::Network();
    // No network manager means no connection to lose, so the answer is false.
    return network != nullptr && network->IsBattleConnectionLost();
  }
  std::vector<Battle::GameModes::ScoreRecord> SortedScores(GDI::ScoresSortingOrder order,
                                                           std::int32_t teamId) override {
    // Returns a new vector on each call; SortedScoresInto fills the caller's vector instead, which
    // suits repeated reads.
    return GameWorldView::LocalGame().Score.Table.GetSortedScores(order, teamId);
  }
  void SortedScoresInto(GDI::ScoresSortingOrder order, std::int32_t teamId,
                        std::vector<Battle::GameModes::ScoreRecord>& out) override {
    GameWorldView::LocalGame().Score.Table.SortScoresInto(order, teamId, out);
  }
  std::optional<Battle::PlayerData> FindPlayer(Battle::Entities::PlayerId id) override {
    Battle::PlayerData data;
    const Platform::Entity player = Battle::EntitiesWorld::GetPlayerFromId(id);
    // The session comes from the id itself, while PlayerOf and LocalPlayerData look in session 0.
    if (player.IsNull() || !Battle::EntitiesWorld::TryGetPlayerData(player, data, id.SessionId()))
      return std::nullopt;
    return data;
  }
  std::optional<Battle::PlayerData> PlayerOf(Platform::Entity player) override {
    Battle::PlayerData data;
    if (player.IsNull() || !Battle::EntitiesWorld::TryGetPlayerData(player, data, 0)) return std::nullopt;
    return data;
  }
  std::pair<std::uint16_t, std::uint8_t> ScoreOf(const Battle::PlayerData& player) override {
    const Battle::GameModes::GameModeData game = GameWorldView::LocalGame();
    try {
      // The mode decides both whether teams count and how scores are sorted, so the two are
      // derived from the same copy of the game data.
      return game.Score.Table.GetScore(player, GDI::EGameModeExtensions::IsTeamLess(game.Mode()),
                                       GDI::EGameModeExtensions::GetScoresSorting(game.Mode()));
    } catch (const std::exception&) {
      return {0, 0};  // a mode the table does not know
    }
  }
  bool SendBattleRequest(Battle::Api::EBattleApiMessage kind, Battle::Entities::PlayerId player,
                         StatusCallback reply) override {
    using Battle::Api::EBattleApiMessage;
    Battle::Api::IBattleApi* api = Battle::GameWorld::BattleApi();
    Battle::BattleClientDistributor* distributor = Korvane::Game::BattleDistributor();
    // Returns before subscribing, so a request that cannot be sent leaves no callback waiting.
    if (api == nullptr) return false;
    // Subscribed before the request goes out, so even an immediate reply finds its callback.
    // Without a distributor the request is still sent, but the reply is not called.
    if (distributor != nullptr) distributor->SubscribeOnce(kind, std::move(reply), false);
    switch (kind) {
      case EBattleApiMessage::ForceRespawn:
        api->ForceRespawn(player);
        return true;
      case EBattleApiMessage::ReadyRespawn:
        api->ReadyRespawn(player);
        return true;
      case EBattleApiMessage::BuyMedkit:
        api->BuyMedKit(player);
        return true;
      case EBattleApiMessage::BuyAmmo:
        api->BuyAmmo(player);
        return true;
      default:
        return false;
    }
  }
  std::optional<Common::Core::BattleResults> BattleResults() override {
    const Battle::BattleClientDistributor* d = Korvane::Game::BattleDistributor();
    // Empty both without a distributor and while it holds no results; BattleSummaryWindow polls
    // this until a value appears or its time runs out.
    return d != nullptr ? d->BattleResults() : std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> BattleRewards() override {
    const Battle::BattleClientDistributor* d = Korvane::Game::BattleDistributor();
    return d != nullptr ? d->BattleRewards() : std::nullopt;
  }
  const GDI::GDInfo* Info() override { return Common::Engine::Game::Info(); }
  Profile::Store::PlayerProfile* ProfileCache() override { return LobbyRoot::ProfileCache(); }
  std::string Localize(std::string_view key) override {
    const std::string k(key);
    // With no localizer set, the key itself is shown as the text.
    return Common::Engine::Game::LocalizerFunc ? Common::Engine::Game::LocalizerFunc(k) : k;
  }
  void ShowBlackoutWithMessage(float timeout, std::string_view message, std::int32_t& ticket) override {
    // The ticket is passed by reference, and DisableBlackout takes it the same way, so the caller
    // keeps one variable for the pair.
    GameView::ShowBlackoutWithMessage(timeout, message, ticket, GameView::EAlphaChanel::Opaque);
  }
  void DisableBlackout(std::int32_t& ticket, float delaySeconds) override {
    GameView::DisableBlackout(ticket, delaySeconds);
  }
  // The player control's pawn members come with the player controller; until then these keep the pawn as
  // the host left it.
  // The controller's own switch-off: its per-frame steps stop (they would take the camera back to the
  // pawn), and the pawn shows its third-person view.
  void DisableController(Spectator::PlayerController& controller) override { controller.Disable(); }
  void SetCameraState(Spectator::PlayerController& controller, EBattleCameraState state) override {
    Spectator::CameraController* camera = controller.GetCameraController();
    if (camera == nullptr) return;
    // Free is the only state tested; any other value selects the battle-finish camera.
    if (state == EBattleCameraState::Free) {
      camera->SetFreeState();
    } else {
      camera->SetBattleFinishState();
    }
  }
  float PawnZoom(const Spectator::PlayerController& controller) override {
    Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
    const Platform::Entity pawn = controller.Pawn();
    // The component is checked for before it is read below, and a pawn without it reports a zoom
    // of 1.
    if (manager == nullptr || pawn.IsNull() || !manager->HasComponent<Battle::Entities::MobData>(pawn))
      return 1;
    return manager->GetComponentData<Battle::Entities::MobData>(pawn).Zoom;
  }
  void SetPawnZoom(Spectator::PlayerController&, float) override {}
  std::int32_t GetPawnCoverType(const Spectator::PlayerController&) override { return -1; }
  bool IsDesktopInputEnabled(const Spectator::PlayerController&) override { return false; }
};

// Not owned: whoever installs a context keeps it alive until it is replaced or cleared.
IBattleUIContext* g_installed = nullptr;

}  // namespace

IBattleUIContext& BattleUI::Context() {
  // Built on the first call and kept for the rest of the process, so references to it stay valid.
  static LiveBattleUIContext live;
  return g_installed != nullptr ? *g_installed : live;
}

void BattleUI::SetContext(IBattleUIContext* context) {
  // Null brings the live context back. A reference obtained earlier still points to the former
  // context; the battle summary, for one, holds its reference across waits.
  g_installed = context;
}

}  // namespace Korvane::View::UI
