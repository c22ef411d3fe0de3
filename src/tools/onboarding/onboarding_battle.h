// What the onboarding reads of the battle being shown: the local player's id, the client and host entity
// managers, and the switch of the client's input sending. By default the current battle world root
// answers; tests and later layers install their own through Internal. Main thread only.
#pragma once

#include <functional>

#include "battle/world/player_id.h"

namespace Platform {
class EntityManager;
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
  // Switches the client's input-sending system off (a turn owns the pawn's angles) or back on.
  static void SetInputSendEnabled(bool enabled);

  struct Internal {
    static inline std::function<Battle::Entities::PlayerId()> LocalPlayerId;
    static inline std::function<Platform::EntityManager*()> ClientEntityManager;
    static inline std::function<Platform::EntityManager*()> ServerEntityManager;
    // The client input system's switch; until one is installed the switch is not reachable from here.
    static inline std::function<void(bool)> SetInputSendEnabled;
    static void ResetForTests() {
      LocalPlayerId = nullptr;
      ClientEntityManager = nullptr;
      ServerEntityManager = nullptr;
      SetInputSendEnabled = nullptr;
    }
  };
};

}  // namespace Korvane::View::Triggers
