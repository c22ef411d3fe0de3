// A fixed number of item slots with stacking, swapping and merging, and an event per changed slot
// carrying the slot's previous item. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "framework/event.h"
#include "gamedata/owned_items.h"

namespace Korvane {

class ItemStorage {
 public:
  // The most items of one type a slot stacks.
  using StackLimit = std::function<int(const GDI::Item&)>;

  // Slots start empty. Without a limit, the item type's design info answers (a type without info is an
  // ArgumentNullException when stacking is asked of it).
  explicit ItemStorage(std::size_t slotCount, StackLimit limit = {});

  std::span<const GDI::Item> Items() const { return _slots; }

  // Stacks into slots of the same type in index order, the rest into the first empty slot; on return the
  // item's value is what did not fit.
  void AddItem(GDI::Item& item);
  bool TryAdd(GDI::Item item);
  // An index outside the storage: ArgumentOutOfRangeException, nothing changed.
  void SetItem(std::size_t index, const GDI::Item& item);
  // Count or more empties the slot; an index outside the storage logs and changes nothing.
  void RemoveItem(std::size_t index, std::uint16_t count);
  // Either index outside its storage: ArgumentOutOfRangeException, nothing changed.
  void SwapItems(ItemStorage& source, std::size_t sourceIndex, std::size_t destinationIndex);
  void MergeOrSwapItems(std::size_t sourceIndex, std::size_t destinationIndex);
  void RaiseSlotChanged(std::uint16_t index, const GDI::Item& previous) {
    SlotChanged.Raise(index, previous);
  }

  Lumora::Event<std::uint16_t, GDI::Item> SlotChanged;

 private:
  int MaxStack(const GDI::Item& item) const;
  void Require(std::size_t index) const;

  std::vector<GDI::Item> _slots;
  StackLimit _limit;
};

}  // namespace Korvane
