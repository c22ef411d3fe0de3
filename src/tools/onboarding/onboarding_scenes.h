// The onboarding's place in a client session: its authored scenes go in beside the battle and the lobby
// that need them ("Onboarding.Battle" over a battle of the onboarding match group once the local player is
// set up, "Onboarding.MainMenu" over the lobby while the player is still in the onboarding), the battle
// HUD link its battle triggers find above them, and the hooks of onboarding_hooks.h and
// onboarding_battle.h answered by the battle view, the client's input system and the HUD. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "battle/world/entities_world.h"
#include "framework/event.h"
#include "platform/component.h"
#include "platform/ecs_entity.h"
#include "platform/task.h"
#include "tools/onboarding/onboarding_hooks.h"

namespace Lumora::UI {
class UIWindow;
}
namespace Platform {
class Scene;
}

namespace Korvane::View::Entities {
class ScopeView;
}

namespace Korvane::View::Triggers {

// Polled once per frame by the client's loop: loads each onboarding scene once per battle or lobby visit
// that needs it. A failed load is logged; the session goes on without its guidance.
class OnboardingScenes {
 public:
  // The lobby's home window lies under the onboarding menu scene, whose root window no window manager
  // shows: the scene's window triggers watching that root window watch `home` instead, and each button of
  // the scene named as a button of `home` stands in for it (placed over it, its click passed on), so the
  // hints the scene puts on its buttons highlight and press the lobby's own controls.
  static void LayOverLobby(Platform::Scene& overlay, Lumora::UI::UIWindow& home);

  static constexpr std::string_view BattleSceneName = "Onboarding.Battle";
  static constexpr std::string_view MainMenuSceneName = "Onboarding.MainMenu";

  void Frame();
  // Whether the lobby's player still plays the onboarding matches (played fewer than the onboarding group
  // holds, and the design data does not bypass them).
  static bool IsOnboardingPlayer();
  // Whether the battle being shown plays a match of the onboarding group.
  static bool IsOnboardingBattle();

 private:
  void Load(std::string_view scene);
  void Loaded(std::string_view scene);

  const void* _battleServed = nullptr;  // the world view whose battle got its scene
  bool _lobbyServed = false;            // reset when the lobby goes
  std::optional<Platform::Task<void>> _loading;
  std::string_view _loadingScene;
};

// On the root of the onboarding battle scene: the battle HUD as its triggers see it, read from the battle
// view and the local pawn's views.
class OnboardingHudLink final : public Platform::MonoBehaviour, public IOnboardingHud {
 public:
  Lumora::Event<Platform::Entity, Platform::Entity>& MyMobSpawned() override { return _myMobSpawned; }
  Platform::Entity MyMob() const override;
  // +infinity without an enabled view of the mob or a camera.
  float GetMobViewportSize(Platform::Entity mob) const override;
  IOnboardingScope* Scope() const override;

  static void Describe(Platform::ClassBuilder<OnboardingHudLink>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  class ScopeLink final : public IOnboardingScope {
   public:
    bool IsMobInScope(Platform::Entity mob, float centerDistance) const override;
    Platform::ObjectRef<Entities::ScopeView> View;
  };

  Lumora::Event<Platform::Entity, Platform::Entity> _myMobSpawned;
  OwnedSubscription<Platform::Entity, Platform::Entity, Battle::GameModes::MobSpawnEvent> _spawned;
  Platform::Entity _announced{};  // the pawn last raised, so a pawn spawned before the scene is raised once
  mutable ScopeLink _scope;
};

// Answers the onboarding's hooks from the battle view, the client's input-sending system and the HUD's
// drag panel. Idempotent.
void InstallOnboardingHooks();

}  // namespace Korvane::View::Triggers
