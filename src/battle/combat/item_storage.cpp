// Item slots: stacking by the type's stack size, swaps and merges, one change event per slot.
#include "battle/combat/item_storage.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"

namespace Korvane {

using GDI::Item;
using Lumora::Utils::Logger::Debug;

namespace {
// The one test for a free slot, so draining a slot stores Item::None instead of lowering its value
// to 0.
bool IsEmpty(const Item& item) {
  return item == Item::None;
}
// Callers compute in int; the clamp pins a result outside 0 to 65535 at the nearer bound, where a
// bare cast would wrap around and turn -1 into 65535.
std::uint16_t ToValue(int v) {
  return static_cast<std::uint16_t>(std::clamp(v, 0, 65535));
}
}  // namespace

ItemStorage::ItemStorage(std::size_t slotCount, StackLimit limit)
    : _slots(slotCount, Item::None), _limit(std::move(limit)) {}

int ItemStorage::MaxStack(const Item& item) const {
  // A limit passed to the constructor wins, and the item's design info is then not consulted at
  // all.
  if (_limit) return _limit(item);
  if (item.Info() == nullptr) throw Lumora::ArgumentNullException("item", "The item has no type info.");
  return GDI::TypeInfo::MaxStackCount();
}

void ItemStorage::Require(std::size_t index) const {
  if (index >= _slots.size()) {
    throw Lumora::ArgumentOutOfRangeException(
        "index",
        Lumora::StringFormat("Slot {0} is outside the {1} slots of the storage.", index, _slots.size()));
  }
}

void ItemStorage::AddItem(Item& item) {
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    Item& slot = _slots[i];
    if (IsEmpty(slot) || slot.Type() != item.Type()) continue;
    // SetItem does not check the stack limit, so room can be negative: a slot of 8 under a limit
    // of 5 gives -3 and is skipped like a full one.
    const int room = MaxStack(item) - slot.Value();
    if (room < 1) continue;
    const int moved = std::min<int>(room, item.Value());
    const Item previous = slot;
    slot.SetValue(ToValue(slot.Value() + moved));
    item.SetValue(ToValue(item.Value() - moved));
    RaiseSlotChanged(static_cast<std::uint16_t>(i), previous);
    if (item.Value() == 0) return;
  }
  for (std::size_t i = 0; i < _slots.size(); ++i) {
    if (!IsEmpty(_slots[i])) continue;
    _slots[i] = item;
    // Zero tells the caller that nothing is left over; TryAdd relies on it.
    item.SetValue(0);
    RaiseSlotChanged(static_cast<std::uint16_t>(i), Item::None);
    return;
  }
}

// The parameter is a copy, so the caller's item keeps its value. A false result does not undo the
// first pass: the part that fitted stays in its slots.
bool ItemStorage::TryAdd(Item item) {
  AddItem(item);
  return item.Value() == 0;
}

void ItemStorage::SetItem(std::size_t index, const Item& item) {
  Require(index);
  const Item previous = _slots[index];
  _slots[index] = item;
  RaiseSlotChanged(static_cast<std::uint16_t>(index), previous);
}

void ItemStorage::RemoveItem(std::size_t index, std::uint16_t count) {
  if (index >= _slots.size()) {
    Debug::LogError(Lumora::StringFormat("[ItemStorage] - RemoveItem index {0} is out of range", index));
    return;
  }
  const Item previous = _slots[index];
  // With 2 in the slot, a count of 9 empties it and a count of 1 leaves 1. Taking this branch on
  // equality too keeps the subtraction below above zero.
  if (previous.Value() <= count) {
    _slots[index] = Item::None;
  } else {
    _slots[index].SetValue(static_cast<std::uint16_t>(previous.Value() - count));
  }
  RaiseSlotChanged(static_cast<std::uint16_t>(index), previous);
}

void ItemStorage::SwapItems(ItemStorage& source, std::size_t sourceIndex, std::size_t destinationIndex) {
  source.Require(sourceIndex);
  Require(destinationIndex);
  // Tested after both Require calls, so a bad index throws even when both are the same; a slot
  // swapped with itself raises no event.
  if (&source == this && sourceIndex == destinationIndex) return;
  const Item fromSource = source._slots[sourceIndex];
  const Item fromHere = _slots[destinationIndex];
  source._slots[sourceIndex] = fromHere;
  _slots[destinationIndex] = fromSource;
  // Both slots are written before either event, so a listener of the first one already sees the
  // finished swap.
  source.RaiseSlotChanged(static_cast<std::uint16_t>(sourceIndex), fromSource);
  RaiseSlotChanged(static_cast<std::uint16_t>(destinationIndex), fromHere);
}

void ItemStorage::MergeOrSwapItems(std::size_t sourceIndex, std::size_t destinationIndex) {
  Require(sourceIndex);
  Require(destinationIndex);
  Item& source = _slots[sourceIndex];
  Item& destination = _slots[destinationIndex];
  if (sourceIndex != destinationIndex && !IsEmpty(source) && !IsEmpty(destination) &&
      source.Type() == destination.Type()) {
    const int max = MaxStack(destination);
    // A full destination falls through to the swap, as do different types and empty slots.
    if (destination.Value() < max) {
      const int moved = std::min<int>(max - destination.Value(), source.Value());
      const Item previousSource = source;
      const Item previousDestination = destination;
      destination.SetValue(ToValue(destination.Value() + moved));
      if (source.Value() - moved <= 0) {
        source = Item::None;
      } else {
        source.SetValue(ToValue(source.Value() - moved));
      }
      RaiseSlotChanged(static_cast<std::uint16_t>(sourceIndex), previousSource);
      RaiseSlotChanged(static_cast<std::uint16_t>(destinationIndex), previousDestination);
      return;
    }
  }
  SwapItems(*this, sourceIndex, destinationIndex);
}

}  // namespace Korvane
