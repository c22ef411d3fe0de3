// What the player equips and the character skins (CharacterController; the perk requests are closed) and
// the consumable shop (ResourcesController, with the server's metrics agent, absent in the in-process
// server). Built per request; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/entity_type.h"
#include "profile/server/request_context.h"

namespace Korvane::Integrations {
class Agent;
}

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class CharacterController : public ControllerBase {
 public:
  explicit CharacterController(RequestContext context) : ControllerBase(std::move(context)) {}

  ApiTask ResetAllPerks();
  ApiTask UpgradePerk(std::uint8_t kind);
  // Only an own weapon (1..59) that is bought and has a design item, or a temporary slot (250..252)
  // holding a weapon with uses; else IncorrectArguments.
  ApiTask EquipWeapon(std::uint8_t index);
  // Only an armour piece the arsenal owns; else IncorrectArguments.
  ApiTask EquipWear(GDI::EntityType wear);
  ApiTask BuySkin(GDI::EntityType skin, bool useCards);
  ApiTask EquipSkin(GDI::EntityType skin);
};

class ResourcesController : public ControllerBase {
 public:
  ResourcesController(RequestContext context, Integrations::Agent* agent)
      : ControllerBase(std::move(context)), _agent(agent) {}

  // Med kit and piercing ammo packs; any other kind fails the request.
  ApiTask BuyConsumable(GDI::EntityType pack);

 private:
  Integrations::Agent* _agent;  // borrowed; may be absent
};

}  // namespace Korvane::Profile::Controllers
