// What the onboarding reads of the battle being shown: the local player's id, the client and host entity
// managers, and the switch of the client's input sending. By default the current battle world root
// answers; tests and later layers install their own through Internal. Main thread only.
#pragma once

#include <functional>

#include "battle/world/player_id.h"

namespace Platform {
class EntityManager;
}

namespace Lumora::UI {
class UIWindow;
}
namespace Korvane::View {
class GameWorldView;
}

namespace Korvane::View::Triggers {

struct OnboardingBattle {
  OnboardingBattle() = delete;

  // The local player's client-space id; null outside a battle.
  static Battle::Entities::PlayerId LocalPlayerId();
  // The client battle world's manager; null without one.
  static Platform::EntityManager* ClientEntityManager();
  // The host world's manager in this process; null in an online battle.
  static Platform::EntityManager* ServerEntityManager();
  // The battle world view being shown; null outside a battle.
  static GameWorldView* WorldView();
  // Switches the client's input-sending system off (a turn owns the pawn's angles) or back on.
  static void SetInputSendEnabled(bool enabled);

  struct Internal {
    static inline std::function<Battle::Entities::PlayerId()> LocalPlayerId;
    static inline std::function<Platform::EntityManager*()> ClientEntityManager;
    static inline std::function<Platform::EntityManager*()> ServerEntityManager;
    // The client input system's switch; until one is installed the switch is not reachable from here.
    static inline std::function<void(bool)> SetInputSendEnabled;
    static inline std::function<GameWorldView*()> WorldView;
    static void ResetForTests() {
      WorldView = nullptr;
      LocalPlayerId = nullptr;
      ClientEntityManager = nullptr;
      ServerEntityManager = nullptr;
      SetInputSendEnabled = nullptr;
    }
  };
};

// Whether a lobby window is its manager's current window; tests install their own answer.
struct OnboardingWindows {
  OnboardingWindows() = delete;
  static bool IsOpened(Lumora::UI::UIWindow* window);
  struct Internal {
    static inline std::function<bool(const Lumora::UI::UIWindow*)> IsOpened;
  };
};

}  // namespace Korvane::View::Triggers
