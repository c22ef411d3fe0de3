// What an onboarding trigger asks of the card or view it sits in: the design-data thing it shows. The
// weapon card's view model implements it, so a trigger in a card template fires only on that weapon's card.
#pragma once

#include "gamedata/entity_type.h"

namespace Korvane::View::Triggers {

class IEntityTypeTriggerable {
 public:
  virtual ~IEntityTypeTriggerable() = default;
  virtual GDI::EntityType GetEntityType() const = 0;
};

}  // namespace Korvane::View::Triggers
