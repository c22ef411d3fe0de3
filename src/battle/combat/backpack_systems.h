// The dormant backpack: its request components and the five systems that select a backpack slot, put the
// selected item into the mob's hand and use it up. Their rows declare no features, so the bootstrap never
// creates them in a battle world; a world that adds them itself runs them. Structural changes go through
// each system's own command buffer, played back after its pass. Main thread only.
#pragma once

#include <cstdint>

#include "battle/world/base_component_system.h"
#include "battle/world/battle_components.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "gamedata/owned_items.h"
#include "platform/ecs_command_buffer.h"

namespace Korvane::Battle::Entities {

// Asks to put Item into the backpack's selected slot; removed once done.
struct SetBackpackSelectedItemComponent {
  GDI::Item Item;
};

// One use of the item in a mob's hand (an event entity, destroyed once handled).
struct UseHappendComponent {
  Platform::Entity Source;  // the mob
};

}  // namespace Korvane::Battle::Entities

namespace Korvane::Battle::Backpack {

// Slots a backpack cycles through; a selection at or past this is refused.
constexpr std::int32_t BackpackSlotCount = 3;

class Un_SelectBackpackSlotSystem final
    : public BaseComponentSystemOf<Entities::BackpackData, SelectBackpackSlot> {
 protected:
  void OnExecute(Entities::BackpackData& backpack, SelectBackpackSlot& select) override;
};

class Un_SetBackpackSelectedItemSystem final
    : public BaseEntityComponentSystemOf<Entities::BackpackData, Entities::SetBackpackSelectedItemComponent> {
 protected:
  void OnUpdateProfiled() override;
  void OnExecute(Platform::Entity entity, Entities::BackpackData& backpack,
                 Entities::SetBackpackSelectedItemComponent& request) override;

 private:
  Platform::EntityCommandBuffer _commands;
};

class Un_MobResetItemInHandSystem final
    : public BaseEntityComponentSystemOf<Entities::MobData, Entities::BackpackData, SelectBackpackSlot> {
 protected:
  void OnUpdateProfiled() override;
  // Lumora::ArgumentNullException when the item in hand has no shooting type info; nothing is changed then.
  void OnExecute(Platform::Entity entity, Entities::MobData& mob, Entities::BackpackData& backpack,
                 SelectBackpackSlot& select) override;

 private:
  Platform::EntityCommandBuffer _commands;
};

class Un_UseClassResetItemInHandSystem final
    : public BaseComponentSystemOf<Entities::UseClassData, SelectBackpackSlot, Entities::BackpackData> {
 protected:
  void OnExecute(Entities::UseClassData& useClass, SelectBackpackSlot& select,
                 Entities::BackpackData& backpack) override;
};

class Un_BackpackDecreaseInHand final : public BaseEntityComponentSystemOf<Entities::UseHappendComponent> {
 protected:
  void OnUpdateProfiled() override;
  void OnExecute(Platform::Entity entity, Entities::UseHappendComponent& use) override;

 private:
  Platform::EntityCommandBuffer _commands;
};

}  // namespace Korvane::Battle::Backpack
