// The battle HUD as the player controller's window manager; see battle_hud_player_ui.h.
#include "ui/hud/input/battle_hud_player_ui.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "framework/logger.h"
#include "platform/scene.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/windows/death_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/world_ui.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {

namespace {
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
}  // namespace

PlayerUI* BattleHudPlayerUI::Manager() const {
  return gameObject()->GetComponent<PlayerUI>();
}

Hud* BattleHudPlayerUI::GetHud() const {
  const PlayerUI* ui = Manager();
  return ui != nullptr ? ui->GetHud() : nullptr;
}

void BattleHudPlayerUI::Init(Spectator::PlayerController& controller, Platform::Camera* camera) {
  PlayerUI* ui = Manager();
  if (ui == nullptr) {
    Debug::LogError(Modules::Battle, "[BattleHudPlayerUI] - Init: no PlayerUI on " + gameObject()->name);
    return;
  }
  ui->Init(controller, camera);
  const std::vector<HudDragPanel*> panels = gameObject()->GetComponentsInChildren<HudDragPanel>(true);
  const std::vector<HudInputController*> inputs =
      gameObject()->GetComponentsInChildren<HudInputController>(true);
  if (panels.empty()) return;
  HudDragPanel* panel = panels.front();
  HudInputController* input = inputs.empty() ? nullptr : inputs.front();
  if (panel->Input() == nullptr) panel->SetInput(input);
  controller._hudDragPanel = panel;
  if (Hud* hud = ui->GetHud()) hud->SetHudDragPanel(panel);
}

void BattleHudPlayerUI::ShootHappened() {
  if (Hud* hud = GetHud()) hud->ShootHappened();
}

void BattleHudPlayerUI::OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                                 const Battle::Entities::HitComponent& hit) {
  if (Hud* hud = GetHud()) hud->OnMobHit(victim, attacker, hit);
}

void BattleHudPlayerUI::OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                                 glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) {
  if (Hud* hud = GetHud()) hud->OnMobDie(victim, killer, weapon, hitPoint, death);
}

void BattleHudPlayerUI::OpenDeathWindow(Platform::Entity killer) {
  PlayerUI* ui = Manager();
  if (ui == nullptr) return;
  Lumora::UI::UIWindow* window = ui->DeathWindow();
  if (window == nullptr) return;
  // The death window's own opening keeps the killer and the time of death; a plain open would show
  // an unknown killer and a countdown from the match start.
  if (auto* death = dynamic_cast<Lumora::UI::DeathWindow*>(window))
    death->Open(killer);
  else
    ui->Open(*window);
}

void BattleHudPlayerUI::CloseAll() {
  if (PlayerUI* ui = Manager()) ui->CloseAll();
}

bool BattleHudPlayerUI::IsStatsWindowOpen() const {
  const PlayerUI* ui = Manager();
  Lumora::UI::UIWindow* window = ui != nullptr ? ui->GameModeStatsUI() : nullptr;
  return window != nullptr && window->IsOpened();
}

void BattleHudPlayerUI::OpenStatsWindow() {
  PlayerUI* ui = Manager();
  Lumora::UI::UIWindow* window = ui != nullptr ? ui->GameModeStatsUI() : nullptr;
  if (window != nullptr) ui->Open(*window);
}

void BattleHudPlayerUI::CloseStatsWindow() {
  PlayerUI* ui = Manager();
  Lumora::UI::UIWindow* window = ui != nullptr ? ui->GameModeStatsUI() : nullptr;
  if (window != nullptr && window->IsOpened()) window->Close();
}

void BattleHudPlayerUI::Describe(Platform::ClassBuilder<BattleHudPlayerUI>& c) {
  c.Name("Korvane.View.UI.BattleHudPlayerUI");
}

void InstallBattleHud() {
  // The battle overlay (pause menu, in-battle settings, match-rewards panel, connection popups) comes from
  // the battle's content when the world view's prefab carries none.
  GameWorldView::OverlayFactory = [](GameWorldView&) -> Platform::Component* {
    try {
      const std::shared_ptr<Platform::EngineObject> asset = Platform::SceneAssets::Load(BattleOverlayAsset);
      if (const auto* prefab = dynamic_cast<const Platform::GameObject*>(asset.get())) {
        Platform::GameObject* made = Platform::Instantiate(*prefab);
        return made != nullptr ? made->GetComponent<WorldUI>() : nullptr;
      }
      Debug::LogError(Modules::Battle, std::string("[BattleHudPlayerUI] - no ") + BattleOverlayAsset +
                                           " prefab to make the overlay from");
    } catch (const std::exception& e) {
      // A damaged overlay costs the pause menu and the popups, not the battle.
      Debug::LogError(Modules::Battle,
                      std::string("[BattleHudPlayerUI] - the battle overlay could not be made: ") + e.what());
    }
    return nullptr;
  };
  Spectator::PlayerControllerUI::Factory = [](GameWorldView& world,
                                              Spectator::PlayerController&) -> Spectator::IPlayerUI* {
    // A world view authored without a template gets the shipped HUD from the battle's content (its
    // bundle is mounted by now: the world view came from it).
    if (!world._playerUITemplate.IsAlive()) {
      const std::shared_ptr<Platform::EngineObject> asset = Platform::SceneAssets::Load(BattleHudAsset);
      if (auto* prefab = dynamic_cast<Platform::GameObject*>(asset.get()))
        world._playerUITemplate = prefab;
      else
        Debug::LogError(Modules::Battle, std::string("[BattleHudPlayerUI] - no ") + BattleHudAsset +
                                             " prefab to make the HUD from");
    }
    Platform::GameObject* made = world.InstantiatePlayerUI();
    if (made == nullptr) return nullptr;
    auto* bridge = made->GetComponent<BattleHudPlayerUI>();
    if (bridge == nullptr) bridge = made->AddComponent<BattleHudPlayerUI>();
    return bridge;
  };
}

}  // namespace Korvane::View::UI
