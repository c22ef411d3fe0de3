// The arsenal purchases of the profile server: buying a weapon, buying or upgrading armour, upgrading a
// weapon module and prolonging a temporary weapon. Built per request with the server's metrics agent
// (absent in the in-process server); main thread only.
#pragma once

#include <cstdint>

#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "profile/server/request_context.h"

namespace Korvane::Integrations {
class Agent;
}

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class ArsenalController : public ControllerBase {
 public:
  ArsenalController(RequestContext context, Integrations::Agent* agent)
      : ControllerBase(std::move(context)), _agent(agent) {}

  // An owned weapon (or an index outside 1..59) answers IncorrectArguments and costs nothing.
  ApiTask BuyWeapon(GDI::EntityType weapon, bool useCards);
  ApiTask BuyWear(GDI::EntityType wear);
  // A module above Stock or a level at the maximum answers IncorrectArguments; an unowned weapon Locked.
  ApiTask UpgradeWeaponModule(GDI::EntityType weapon, GDI::EWeaponModule module, bool useCards);
  // A weapon not held must be on the tier's temporary list, with a started count below the maximum.
  ApiTask ProlongTempWeapon(GDI::EntityType weapon, std::uint8_t startedProlongCount, bool isEquip);

 private:
  void Count(const std::string& metric) const;

  Integrations::Agent* _agent;  // borrowed; may be absent
};

}  // namespace Korvane::Profile::Controllers
