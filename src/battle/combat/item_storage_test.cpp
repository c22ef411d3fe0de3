/*
 * Checks the slot contents and the change events of ItemStorage under a fixed stack limit of five.
 * Each test builds its own Fixture, whose subscriber appends the index and previous item of every
 * event to a list; the tests fill slots through SetItem, clear the list, then act and compare. The
 * last test also covers failing calls, and drops the limit to reach the lookup in the design info,
 * for which it swaps a process-wide pointer and puts it back.
 */
#include "battle/combat/item_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "platform/log_output.h"

namespace Korvane {
namespace {

using GDI::EntityType;
using GDI::Item;

struct Change {
  std::uint16_t index;
  Item previous;
  bool operator==(const Change&) const = default;
};

// Three slots, stacks of five, every change recorded.
struct Fixture {
  ItemStorage storage{3, [](const Item&) { return 5; }};
  std::vector<Change> changes;
  Fixture() {
    storage.SlotChanged.Subscribe([this](std::uint16_t i, Item previous) {
      changes.push_back({i, previous});
    });
  }
};

const EntityType A(0x1101), B(0x1102);

TEST(ItemStorage, AddingFillsTheStackThenTheFirstEmptySlot) {
  Fixture f;
  f.storage.SetItem(1, Item(A, 3));
  f.storage.SetItem(2, Item(B, 1));
  f.changes.clear();
  // 2 of the 7 fill slot 1 from 3 to 5, and the other 5 go to slot 0, the first empty one, so the
  // events come in the order 1, 0.
  EXPECT_TRUE(f.storage.TryAdd(Item(A, 7)));
  EXPECT_EQ(f.storage.Items()[1], Item(A, 5));
  EXPECT_EQ(f.storage.Items()[0], Item(A, 5));
  EXPECT_EQ(f.changes, (std::vector<Change>{{1, Item(A, 3)}, {0, Item::None}}));

  Item rest(B, 4);  // stack of B full after 4 more, no empty slot left
  f.storage.SetItem(2, Item(B, 5));
  f.storage.AddItem(rest);
  EXPECT_EQ(rest.Value(), 4);
}

TEST(ItemStorage, RemoveMergeAndSwap) {
  Fixture f;
  f.storage.SetItem(0, Item(A, 3));
  f.storage.SetItem(1, Item(A, 4));
  f.storage.SetItem(2, Item(B, 2));
  f.changes.clear();

  f.storage.MergeOrSwapItems(0, 1);  // 1 moves, 2 stay behind
  EXPECT_EQ(f.storage.Items()[0], Item(A, 2));
  EXPECT_EQ(f.storage.Items()[1], Item(A, 5));
  EXPECT_EQ(f.changes, (std::vector<Change>{{0, Item(A, 3)}, {1, Item(A, 4)}}));

  f.storage.MergeOrSwapItems(0, 2);  // different types swap
  EXPECT_EQ(f.storage.Items()[0], Item(B, 2));
  EXPECT_EQ(f.storage.Items()[2], Item(A, 2));

  f.storage.RemoveItem(2, 9);
  EXPECT_EQ(f.storage.Items()[2], Item::None);
  EXPECT_EQ(f.changes.back(), (Change{2, Item(A, 2)}));
}

TEST(ItemStorage, IndicesOutsideTheSlotsAndItemsWithoutInfoChangeNothing) {
  Fixture f;
  f.storage.SetItem(0, Item(A, 1));
  f.changes.clear();
  EXPECT_THROW(f.storage.SetItem(3, Item(A, 1)), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(f.storage.SwapItems(f.storage, 0, 7), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(f.storage.MergeOrSwapItems(9, 0), Lumora::ArgumentOutOfRangeException);
  Platform::LogCapture log;
  f.storage.RemoveItem(5, 1);
  EXPECT_EQ(f.storage.Items()[0], Item(A, 1));
  EXPECT_TRUE(f.changes.empty());
  const auto messages = log.Messages();
  EXPECT_EQ(
      std::count(messages.begin(), messages.end(), "[ItemStorage] - RemoveItem index 5 is out of range"), 1);

  // Stack sizes from the design info, none current here: earlier tests of the process may have left one.
  GDI::GDInfo* const current = GDI::GDInfo::Internal::InfoRef;
  GDI::GDInfo::Internal::InfoRef = nullptr;
  ItemStorage designed(2);
  // SetItem does not ask for a stack size, so this works without design info; AddItem asks once it
  // meets a slot of the same type.
  designed.SetItem(0, Item(A, 1));
  Item more(A, 1);
  EXPECT_THROW(designed.AddItem(more), Lumora::ArgumentNullException);
  // Reached even if the expectation above fails, because EXPECT_THROW does not leave the test.
  GDI::GDInfo::Internal::InfoRef = current;
}

}  // namespace
}  // namespace Korvane
