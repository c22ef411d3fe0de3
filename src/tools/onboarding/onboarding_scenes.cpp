// The onboarding scenes and hooks; see onboarding_scenes.h.
#include "tools/onboarding/onboarding_scenes.h"

#include <algorithm>
#include <limits>

#include "battle/host/game_world.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/ecs_world.h"
#include "platform/scene.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "tools/onboarding/onboarding_battle.h"
#include "tools/onboarding/trigger_catalogue.h"
#include "tools/onboarding/ui_hints.h"
#include "ui/hud/hud/hud.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/scope_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {

namespace {

using Common::Engine::StateManager;
using Entities::MobView;
using Lumora::Utils::Logger::Debug;

// The cast gives null both when there is no current world and when it is of another type, so
// callers test one pointer for "no battle on screen".
GameWorldView* CurrentWorldView() {
  return dynamic_cast<GameWorldView*>(Battle::GameWorld::Current());
}

bool SceneLoaded(std::string_view name) {
  return Platform::SceneManager::Main().GetSceneByName(name) != nullptr;
}

}  // namespace

// [SECTION] Scenes

bool OnboardingScenes::IsOnboardingPlayer() {
  // Without a profile or an onboarding group the answer is no, while missing design data or
  // toggles count as no bypass. The comparison is strict: with a group of two matches, a player
  // with one played is still onboarding and a player with two is not.
  const Profile::Store::PlayerProfile* profile = View::UI::LobbyRoot::ProfileCache();
  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::OnBoardingGroup();
  if (profile == nullptr || group == nullptr) return false;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  const bool bypass = toggles != nullptr && toggles->Match_BypassOnboarding;
  return !bypass && profile->Stats().MatchPlayed() < group->Count();
}

bool OnboardingScenes::IsOnboardingBattle() {
  // The session is tested before LocalGame is read, so this can be asked at any time, also outside
  // a battle.
  if (CurrentWorldView() == nullptr || !GameWorldView::LocalSessionExists()) return false;
  const GDI::EntityType match = GameWorldView::LocalGame().MatchId();
  // The category is tested first, because the subcategory is read as a match group and that
  // reading only makes sense for a match id.
  return match.Category() == GDI::EnityKind::Match &&
         match.GetSubCategory<GDI::EMatchGroup>() == GDI::EMatchGroup::Onboarding;
}

void OnboardingScenes::Frame() {
  // One load runs at a time. While it is pending, nothing below runs and neither served mark
  // moves, so a battle or lobby that appears meanwhile is picked up on a later frame.
  if (_loading) {
    if (!_loading->IsCompleted()) return;
    try {
      // GetResult rethrows a failed load, which skips Loaded and ends in the log.
      _loading->GetResult();
      Loaded(_loadingScene);
    } catch (const std::exception& error) {
      Debug::LogError(std::string("[OnboardingScenes] - Load: the onboarding scene did not load: ") +
                      error.what());
    }
    // The task is dropped after a failure too, or polling would stay stuck on it. The served marks
    // stay set, so a failed scene is not retried within the same battle or lobby visit.
    _loading.reset();
  }
  // The battle's scene once its local player is set up, once per battle.
  GameWorldView* world = CurrentWorldView();
  if (world != nullptr && world->IsReadyForPlay && _battleServed != world) {
    // The mark is set before the battle is examined, so a battle outside the onboarding group is
    // also asked about just once. The pointer serves for comparison and is not dereferenced
    // through the mark.
    _battleServed = world;
    if (IsOnboardingBattle() && !SceneLoaded(BattleSceneName)) return Load(BattleSceneName);
  }
  // The lobby's scene once the lobby has finished loading, once per visit.
  const StateManager* state = Common::Engine::Game::StateManager();
  const bool inLobby = state != nullptr && state->CurrentLoadKind() == StateManager::LoadKind::LoadLobby &&
                       state->Stage() == 255 && SceneLoaded(StateManager::MainMenuSceneName);
  if (!inLobby) {
    _lobbyServed = false;
    return;
  }
  if (_lobbyServed) return;
  // Marked whatever the answer below, so a change in the player's match count during this visit
  // has no effect until the lobby is left and entered again.
  _lobbyServed = true;
  if (IsOnboardingPlayer() && !SceneLoaded(MainMenuSceneName)) Load(MainMenuSceneName);
}

void OnboardingScenes::Load(std::string_view scene) {
  Debug::Log(Lumora::Utils::Logger::Modules::Boot, "[OnboardingScenes] - Load: " + std::string(scene));
  // Only a view of the name is kept, and it is read frames later when the load completes. Callers
  // must pass text that outlives the load, as the static scene names do; a temporary string would
  // dangle.
  _loadingScene = scene;
  _loading.emplace(
      Common::Core::ContentLoader::Current().LoadScene(scene, true, Platform::LoadSceneMode::Additive, {}));
}

void OnboardingScenes::Loaded(std::string_view scene) {
  // Only the menu scene needs fitting to what lies beneath it; the battle scene is left as
  // authored.
  if (scene != MainMenuSceneName) return;
  Platform::Scene* overlay = Platform::SceneManager::Main().GetSceneByName(MainMenuSceneName);
  Platform::Scene* lobby = Platform::SceneManager::Main().GetSceneByName(StateManager::MainMenuSceneName);
  // Both scenes are looked up anew, since either may have gone while the load was running.
  if (overlay == nullptr || lobby == nullptr) return;
  for (Platform::GameObject* root : lobby->GetRootGameObjects()) {
    for (auto* view : root->GetComponentsInChildren<View::UI::Lobby>(true))
      if (view->ControlCentre() != nullptr) return LayOverLobby(*overlay, *view->ControlCentre());
  }
  Debug::LogError(
      "[OnboardingScenes] - Loaded: the lobby has no home window; the onboarding menu stays idle");
}

void OnboardingScenes::LayOverLobby(Platform::Scene& overlay, Lumora::UI::UIWindow& home) {
  // Inactive buttons are gathered too, so a home button that is hidden now can still be paired and
  // will take clicks once it is shown.
  std::vector<Platform::Button*> homeButtons =
      home.gameObject()->GetComponentsInChildren<Platform::Button>(true);
  for (Platform::GameObject* root : overlay.GetRootGameObjects()) {
    auto* own = root->GetComponent<Lumora::UI::UIWindow>();
    const auto watchHome = [own, &home](Platform::ObjectRef<Lumora::UI::UIWindow>& window) {
      // The null test matters: on a root without a window, `own` would equal every unset
      // reference, and all of those would be pointed at the home window. References to other
      // windows are kept.
      if (own != nullptr && window.Get() == own) window = &home;
    };
    for (auto* trigger : root->GetComponentsInChildren<OpenWindowTrigger>(true)) watchHome(trigger->Window);
    for (auto* trigger : root->GetComponentsInChildren<DoNotOpenWindowTrigger>(true))
      watchHome(trigger->Window);
    for (auto* trigger : root->GetComponentsInChildren<ChangeWindowTrigger>(true)) {
      watchHome(trigger->From);
      watchHome(trigger->To);
    }
    for (Platform::Button* standIn : root->GetComponentsInChildren<Platform::Button>(true)) {
      // Pairing is by exact object name, and the first match wins if the home window repeats a
      // name.
      const auto real = std::find_if(homeButtons.begin(), homeButtons.end(), [standIn](Platform::Button* b) {
        return b->gameObject()->name == standIn->gameObject()->name;
      });
      if (real == homeButtons.end()) continue;
      auto* rect = standIn->gameObject()->GetComponent<Platform::RectTransform>();
      auto* parent = standIn->gameObject()->transform().parent() != nullptr
                         ? standIn->gameObject()
                               ->transform()
                               .parent()
                               ->gameObject()
                               ->GetComponent<Platform::RectTransform>()
                         : nullptr;
      const auto* target = (*real)->gameObject()->GetComponent<Platform::RectTransform>();
      if (rect != nullptr && target != nullptr) {
        // Keep the home button's screen rectangle under the stand-in's own parent.
        const Platform::Rect world = target->WorldRect();
        const glm::vec2 origin = parent != nullptr ? parent->WorldRect().min : glm::vec2(0.0f);
        // With both anchors on the parent's lower left corner, sizeDelta is the plain size and
        // anchoredPosition is the pivot's offset from that corner. For a home button at min (780,
        // 70) with size (360, 120), a pivot of (0.5, 0.5) and a parent whose min is (100, 50), the
        // position is (780 + 180 - 100, 70 + 60 - 50) = (860, 80).
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->sizeDelta = world.size;
        rect->anchoredPosition = world.min + rect->pivot * world.size - origin;
        Debug::Log(Lumora::Utils::Logger::Modules::Boot,
                   "[OnboardingScenes] - LayOverLobby: " + standIn->gameObject()->name +
                       " over the lobby's at (" + std::to_string(static_cast<int>(world.min.x)) + ", " +
                       std::to_string(static_cast<int>(world.min.y)) + ") size (" +
                       std::to_string(static_cast<int>(world.size.x)) + ", " +
                       std::to_string(static_cast<int>(world.size.y)) + ")");
      }
      standIn->onClick.AddListener([button = Platform::ObjectRef<Platform::Button>(*real)] {
        if (Platform::Button* b = button.Get(); b != nullptr && b->gameObject()->activeInHierarchy()) {
          Platform::PointerEventData data;
          Platform::ExecuteEvents::PointerClick(*b->gameObject(), data);
        }
      });
    }
  }
}

// [SECTION] The HUD as the battle triggers see it

void OnboardingHudLink::Describe(Platform::ClassBuilder<OnboardingHudLink>& c) {
  c.Name("Korvane.View.Triggers.OnboardingHudLink");
}

void OnboardingHudLink::Awake() {
  GameWorldView* world = CurrentWorldView();
  if (world == nullptr) return;
  // The world view is the subscription's owner, so the later Reset leaves the event alone if the
  // world has already gone.
  _spawned = {
      world, world->MobSpawned,
      [this, world](Platform::Entity player, Platform::Entity mob, const Battle::GameModes::MobSpawnEvent&) {
        // The world raises this for other players' pawns as well; the triggers hear only of the
        // local one.
        if (player != world->LocalPlayer()) return;
        // Recorded before raising, so Update finds this pawn already announced and does not raise
        // it a second time.
        _announced = mob;
        _myMobSpawned.Raise(player, mob);
      }};
}

// The scene comes after the local pawn's first spawn: that pawn is announced on the first frame.
void OnboardingHudLink::Update() {
  const Platform::Entity mob = MyMob();
  // A null pawn leaves the last announced one in place, so the gap between death and respawn
  // raises nothing.
  if (mob.IsNull() || mob == _announced) return;
  _announced = mob;
  if (GameWorldView* world = CurrentWorldView()) _myMobSpawned.Raise(world->LocalPlayer(), mob);
}

void OnboardingHudLink::OnDestroy() {
  // The handler captures this link, so it must be off the world's event before the link is gone.
  _spawned.Reset();
}

Platform::Entity OnboardingHudLink::MyMob() const {
  GameWorldView* world = CurrentWorldView();
  if (world == nullptr || world->LocalPlayer().IsNull()) return {};
  return Battle::EntitiesWorld::GetMobFromPlayer(world->LocalPlayer());
}

float OnboardingHudLink::GetMobViewportSize(Platform::Entity mob) const {
  constexpr float None = std::numeric_limits<float>::infinity();
  MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled);
  GameWorldView* world = CurrentWorldView();
  Spectator::PlayerController* controller = world != nullptr ? world->MainPlayerController() : nullptr;
  Platform::Camera* camera = controller != nullptr ? controller->MainCamera() : nullptr;
  // The height test also guards the division below. Infinity exceeds any finite size, so an
  // unmeasurable pawn never passes for a small one.
  if (view == nullptr || camera == nullptr || camera->pixelHeight <= 0) return None;
  const Platform::Bounds bounds = view->Bounds();
  const glm::vec3 top(bounds.center.x, bounds.max().y, bounds.center.z);
  const glm::vec3 bottom(bounds.center.x, bounds.min().y, bounds.center.z);
  // The size is the projected length of a vertical line through the centre of the bounds; width
  // plays no part. With the top at 700 and the bottom at 430 on a camera 1080 pixels high, it is
  // 270 / 1080 = 0.25.
  const float height = camera->WorldToScreenPoint(top).y - camera->WorldToScreenPoint(bottom).y;
  return height / static_cast<float>(camera->pixelHeight);
}

IOnboardingScope* OnboardingHudLink::Scope() const {
  MobView* hands = MobView::FindMobView(MyMob(), Entities::ViewVariant::View1);
  Entities::ShootEntityView* weapon = hands != nullptr ? hands->ItemView() : nullptr;
  Entities::ScopeView* scope = weapon != nullptr ? weapon->Scope() : nullptr;
  if (scope == nullptr) return nullptr;
  // One link object is reused and retargeted by each call, so the returned pointer belongs to this
  // component and must not outlive it.
  _scope.View = scope;
  return &_scope;
}

bool OnboardingHudLink::ScopeLink::IsMobInScope(Platform::Entity mob, float centerDistance) const {
  // The reference is resolved at each question, so a caller still holding the link after the scope
  // view is destroyed gets false.
  Entities::ScopeView* scope = View.Get();
  return scope != nullptr && scope->IsMobInScope(mob, centerDistance);
}

// [SECTION] Hooks

void InstallOnboardingHooks() {
  // A pawn's shot notice is that of its enabled character view.
  OnboardingViews::Internal::ShotSource = [](Platform::Entity mob) {
    MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled);
    // The view is handed out as owner because the event is its member: a subscription can then
    // check that the view lives before touching the event.
    return view != nullptr ? PawnShotSource{view, &view->Shooted} : PawnShotSource{};
  };
  // The client world's input-sending system; without a battle there is nothing to switch.
  OnboardingBattle::Internal::SetInputSendEnabled = [](bool enabled) {
    // The world is looked up at each call and not captured, so one installation serves successive
    // battles.
    GameWorldView* world = CurrentWorldView();
    Platform::World* client = world != nullptr ? world->ClientWorld() : nullptr;
    auto* system = client != nullptr ? client->GetExistingSystem<Spectator::Input_Send>() : nullptr;
    if (system != nullptr) system->SetEnabled(enabled);
  };
  // The HUD's drag panel reaches every hint manager of the loaded scenes.
  View::UI::HudHooks::SetHintDragRedirectors = [](Platform::Component* dragPanel) {
    // The scan covers the scenes live at the time of the call, inactive managers included; a scene
    // loaded afterwards needs another call.
    for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes()) {
      for (Platform::GameObject* root : scene->GetRootGameObjects())
        for (auto* manager : root->GetComponentsInChildren<UI::Hints::UIHintManager>(true))
          manager->SetDragRedirector(dragPanel);
    }
  };
}

}  // namespace Korvane::View::Triggers
