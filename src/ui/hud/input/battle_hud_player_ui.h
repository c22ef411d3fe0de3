// The battle HUD as the player controller's window manager: a component beside PlayerUI on the HUD
// prefab's root that answers the controller's IPlayerUI calls through PlayerUI and its Hud, and on Init
// hands the HUD's drag panel its input controller (and the controller its drag panel). InstallBattleHud
// makes it the controller's UI factory: each local player gets a copy of the battle world view's PlayerUI
// template, else of the shipped "BattleHud" prefab. Main thread only.
#pragma once

#include "platform/component.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {

class PlayerUI;
class Hud;

class BattleHudPlayerUI final : public Platform::MonoBehaviour, public Spectator::IPlayerUI {
 public:
  void Init(Spectator::PlayerController& controller, Platform::Camera* camera) override;
  Platform::GameObject* Object() override { return gameObject(); }
  void ShootHappened() override;
  void OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                const Battle::Entities::HitComponent& hit) override;
  void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon, glm::vec3 hitPoint,
                const Battle::Entities::MobDeathEvent& death) override;
  void OpenDeathWindow(Platform::Entity killer) override;
  void CloseAll() override;
  bool IsStatsWindowOpen() const override;
  void OpenStatsWindow() override;
  void CloseStatsWindow() override;

  PlayerUI* Manager() const;
  Hud* GetHud() const;

  static void Describe(Platform::ClassBuilder<BattleHudPlayerUI>& c);
};

// The shipped HUD prefab, used when the battle world view names no PlayerUI template.
inline constexpr const char* BattleHudAsset = "BattleHud";
inline constexpr const char* BattleOverlayAsset = "BattleOverlay";  // the WorldUI of the battle

// Installs the factory (idempotent). Called by RegisterHudClasses.
void InstallBattleHud();

}  // namespace Korvane::View::UI
