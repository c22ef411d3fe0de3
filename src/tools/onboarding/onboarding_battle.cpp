// Battle access of the onboarding; see onboarding_battle.h.
#include "tools/onboarding/onboarding_battle.h"

#include "battle/host/game_world.h"
#include "platform/ecs_world.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {

// An installed source answers alone: even a null id from it is returned as it is, with no second
// try at the current world.
Battle::Entities::PlayerId OnboardingBattle::LocalPlayerId() {
  if (Internal::LocalPlayerId) return Internal::LocalPlayerId();
  const Battle::GameWorld* world = Battle::GameWorld::Current();
  return world != nullptr ? world->LocalPlayerId() : Battle::Entities::PlayerId::Null();
}

// The client's manager is reached through the view type, so a current world that is not a
// GameWorldView gives null, just as no world does. A view whose client world is absent gives null
// too, so callers must check the result even while a battle is current.
Platform::EntityManager* OnboardingBattle::ClientEntityManager() {
  if (Internal::ClientEntityManager) return Internal::ClientEntityManager();
  const auto* view = dynamic_cast<const GameWorldView*>(Battle::GameWorld::Current());
  Platform::World* world = view != nullptr ? view->ClientWorld() : nullptr;
  return world != nullptr ? &world->GetEntityManager() : nullptr;
}

Platform::EntityManager* OnboardingBattle::ServerEntityManager() {
  if (Internal::ServerEntityManager) return Internal::ServerEntityManager();
  const Battle::GameWorld* world = Battle::GameWorld::Current();
  return world != nullptr ? world->ServerEntityManager() : nullptr;
}

// Installing this source does not redirect the other getters: without sources of their own they
// still ask the current GameWorld.
GameWorldView* OnboardingBattle::WorldView() {
  if (Internal::WorldView) return Internal::WorldView();
  return dynamic_cast<GameWorldView*>(Battle::GameWorld::Current());
}

// Null is answered before the source is asked, so an installed one may use its pointer unchecked.
// OnboardingBattle's ResetForTests does not clear this source; a test that sets it has to clear it
// itself.
bool OnboardingWindows::IsOpened(Lumora::UI::UIWindow* window) {
  if (window == nullptr) return false;
  if (Internal::IsOpened) return Internal::IsOpened(window);
  return window->IsOpened();
}

// With no source installed the request is dropped and the caller is not told.
void OnboardingBattle::SetInputSendEnabled(bool enabled) {
  if (Internal::SetInputSendEnabled) Internal::SetInputSendEnabled(enabled);
}

}  // namespace Korvane::View::Triggers
