// The dormant backpack systems. Main thread only.
#include "battle/combat/backpack_systems.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::Backpack {

using Entities::BackpackData;
using Entities::MobData;
using Entities::UseClassData;
using Lumora::Utils::Logger::Debug;

// [SECTION] Slot selection

void Un_SelectBackpackSlotSystem::OnExecute(BackpackData& backpack, SelectBackpackSlot& select) {
  if (select.Slot == SelectBackpackSlot::NextSlot) {
    const std::int32_t next = backpack.SelectedSlotIndex + 1;
    // With three slots, a selection of 2 gives 3 and wraps to 0, and a selection of -1 moves to 0
    // by the same sum.
    backpack.SelectedSlotIndex = next < BackpackSlotCount ? next : 0;
    return;
  }
  // Refused rather than stored: a later read of the storage would index past its slots.
  if (select.Slot >= BackpackSlotCount) {
    Debug::LogError(
        Lumora::StringFormat("[Un_SelectBackpackSlotSystem] - slot {0} is outside the backpack's {1} slots",
                             select.Slot, BackpackSlotCount));
    return;
  }
  backpack.SelectSlot(select.Slot);
}

void Un_SetBackpackSelectedItemSystem::OnUpdateProfiled() {
  BaseComponentSystem::OnUpdateProfiled();
  // The base call runs OnExecute over the matching entities, which only records the removals.
  // Applying them there would change the entity layout while it is being walked.
  _commands.Playback(GetEntityManager());
}

void Un_SetBackpackSelectedItemSystem::OnExecute(Platform::Entity entity, BackpackData& backpack,
                                                 Entities::SetBackpackSelectedItemComponent& request) {
  backpack.SetSelectedItem(request.Item);
  // Removing the request makes it act once; left in place it would put the same item back on the
  // next update.
  _commands.RemoveComponent<Entities::SetBackpackSelectedItemComponent>(entity);
}

// [SECTION] Item in hand

void Un_MobResetItemInHandSystem::OnUpdateProfiled() {
  BaseComponentSystem::OnUpdateProfiled();
  _commands.Playback(GetEntityManager());
}

void Un_MobResetItemInHandSystem::OnExecute(Platform::Entity entity, MobData& mob, BackpackData& backpack,
                                            SelectBackpackSlot&) {
  const GDI::Item item = backpack.ItemInHand();
  // The cast gives null both for an item without type info and for one whose info is not a
  // shooting type, so the check below covers both. It comes before the first write, which is what
  // leaves the mob unchanged on a throw.
  const auto* shooting = dynamic_cast<const GDI::ShootTypeInfo*>(item.Info());
  if (shooting == nullptr)
    throw Lumora::ArgumentNullException("ItemInHand", "The item in hand has no type info.");
  mob.States.SetUseState(Entities::Mob::EUseState::None);
  mob.ItemInHand = item;
  UseClassData useClass;
  useClass.SetInit(true);
  useClass.Kind = shooting->UseClass;
  // Remove and add are played back in this order, so the entity ends with a fresh record holding
  // just the init flag and the kind; nothing of a running action carries over.
  _commands.RemoveComponent<UseClassData>(entity);
  _commands.AddComponent(entity, useClass);
}

void Un_UseClassResetItemInHandSystem::OnExecute(UseClassData& useClass, SelectBackpackSlot&, BackpackData&) {
  useClass.SetHasActiveAction(false);
  // The slot change counts as the end of the last action, so time measured from it starts here.
  useClass.UseClassActionDoneTime = ElapsedTime();
  useClass.ActionCountdown = 0;
}

// [SECTION] Use

void Un_BackpackDecreaseInHand::OnUpdateProfiled() {
  BaseComponentSystem::OnUpdateProfiled();
  _commands.Playback(GetEntityManager());
}

void Un_BackpackDecreaseInHand::OnExecute(Platform::Entity entity, Entities::UseHappendComponent& use) {
  auto& manager = GetEntityManager();
  // A source that is gone or carries no backpack has nothing to use up; the event still goes.
  if (const auto* stored = manager.GetComponentPtr<BackpackData>(use.Source)) {
    BackpackData backpack = *stored;
    backpack.DecreaseItemInHandValue(1);
    if (const auto* mob = manager.GetComponentPtr<MobData>(use.Source)) {
      MobData changed = *mob;
      // Read after the decrease, so using up the last item leaves the hand empty as well instead
      // of showing the old stack.
      changed.ItemInHand = backpack.ItemInHand();
      _commands.SetComponent(use.Source, changed);
    }
    _commands.SetComponent(use.Source, backpack);
  }
  _commands.DestroyEntity(entity);
}

}  // namespace Korvane::Battle::Backpack
