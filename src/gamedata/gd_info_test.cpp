// Tests of the design data tree: the id index, section registration and its faults, category lookup.
#include "gamedata/gd_info.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

// Lines of the design-data code (the logger's own start-up line is left out).
std::vector<std::string> GdLines(const Platform::LogCapture& log) {
  std::vector<std::string> lines;
  // rfind with position 0 matches only at the start of a line, so a message that mentions
  // "[Debug]" further on is kept.
  for (auto& m : log.Messages())
    if (m.rfind("[Debug]", 0) != 0) lines.push_back(m);
  return lines;
}

class CountingItem : public TypeInfo {
 public:
  int Inits = 0;
  bool Throw = false;
  void Init(GDInfo&) override {
    // Counted before the throw, so an Init that fails still shows up as one run.
    ++Inits;
    if (Throw) throw std::runtime_error("init failed");
  }
};

CountingItem* AddItem(GdInfoSection& section, std::uint16_t id, std::string name = {}) {
  auto item = std::make_unique<CountingItem>();
  item->_id = EntityType(id);
  item->_name = std::move(name);
  // Taken before the move empties item. The section owns the object, and growth of _types moves
  // only the unique_ptr, so the returned pointer stays valid as long as the section keeps the
  // item.
  CountingItem* raw = item.get();
  section._types.push_back(std::move(item));
  return raw;
}

// A root with a bots section and a second section placed in the mobs slot.
struct Tree {
  std::unique_ptr<GDInfo> root = std::make_unique<GDInfo>();
  GdInfoSection* bots;
  GdInfoSection* mobs;
  Tree() {
    root->_bots = std::make_unique<GdInfoSection>();
    bots = root->_bots.get();
    // The slot's own section class is only forward-declared here, so a plain GdInfoSection goes in
    // through RawSlot, and the static_cast below returns to exactly the class that was stored.
    root->_mobs.RawSlot() = std::make_unique<GdInfoSection>();
    mobs = static_cast<GdInfoSection*>(root->_mobs.RawSlot().get());
  }
};

TEST(GDInfo, IndexesItemsOfAllSectionsAndInitsEachOnce) {
  Tree t;
  // The two ids must belong to different kinds, because Init rejects two sections of one kind;
  // StructuralFaultsAbortInit provokes that with 0xF102 in the second section.
  CountingItem* bot = AddItem(*t.bots, 0xF101);
  CountingItem* mob = AddItem(*t.mobs, 0x6001);
  Platform::LogCapture log;
  t.root->Init();
  EXPECT_EQ(GDInfo::Internal::InfoRef, t.root.get());
  EXPECT_EQ(t.root->Get(EntityType(0xF101)), bot);
  EXPECT_EQ(t.root->Get(EntityType(0x6001)), mob);
  EXPECT_EQ(bot->Inits, 1);
  EXPECT_EQ(mob->Inits, 1);
  t.bots->InitSection(*t.root);  // already built: nothing
  EXPECT_EQ(bot->Inits, 1);
  EXPECT_EQ(t.bots->Get(EntityType(0xF101)), bot);
  EXPECT_EQ(t.bots->Get<CountingItem>(std::uint16_t{0xF101}), bot);
  EXPECT_EQ(t.bots->Get(EntityType(0xF102)), nullptr);

  TypeInfo* found = nullptr;
  EXPECT_TRUE(t.root->TryGet(EntityType(0x6001), found));
  EXPECT_EQ(found, mob);
  EXPECT_FALSE(t.root->TryGet(EntityType(0x6002), found));
  // None is in the index but has no item: Get returns null without a log line while Exists is
  // true. A null from Get therefore does not prove that the id is absent.
  EXPECT_EQ(t.root->Get(EntityType::None), nullptr);
  EXPECT_TRUE(t.root->Exists(EntityType::None));
  // Checked before the failing lookup, so the single line counted afterwards can come only from
  // the root's Get; the section's Get and TryGet missed above without logging.
  EXPECT_EQ(GdLines(log).size(), 0u);
  EXPECT_EQ(t.root->Get(EntityType(0x6002)), nullptr);
  EXPECT_EQ(GdLines(log).size(), 1u);
}

TEST(GDInfo, DuplicateIdsKeepTheFirstAndLogOnce) {
  Tree t;
  CountingItem* first = AddItem(*t.bots, 0xF101, "first");
  AddItem(*t.bots, 0xF101, "second");
  // The null goes last on purpose: as the first element it would make Init throw instead of being
  // logged and skipped.
  t.bots->_types.push_back(nullptr);
  Platform::LogCapture log;
  t.root->Init();
  EXPECT_EQ(t.root->Get(EntityType(0xF101)), first);
  EXPECT_EQ(t.bots->Get(EntityType(0xF101)), first);
  EXPECT_EQ(first->Inits, 1);
  const auto messages = GdLines(log);
  // One line for the duplicate and one for the null element, although both the root and the
  // section can look the id up afterwards.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind(
                "Exception while adding item Misc:1:1(second) to info box GdInfoSection (). Exception ", 0),
            0u);
  EXPECT_EQ(messages[1].rfind("There is a null element in box GdInfoSection (). Exception ", 0), 0u);
}

TEST(GDInfo, ItemInitErrorsAreLoggedAndTheOthersStillRun) {
  Tree t;
  // The failing item stands first, so the count on the next one shows that the loop went on after
  // the exception.
  AddItem(*t.bots, 0xF101)->Throw = true;
  CountingItem* next = AddItem(*t.bots, 0xF102);
  Platform::LogCapture log;
  t.root->Init();
  EXPECT_EQ(next->Inits, 1);
  EXPECT_TRUE(log.Contains("init failed"));
}

TEST(GDInfo, StructuralFaultsAbortInit) {
  {
    Tree t;
    AddItem(*t.bots, 0xF101);
    // The ids differ, so the exception comes from the clash of kinds and not from a duplicate id.
    AddItem(*t.mobs, 0xF102);  // a second section of kind Misc
    EXPECT_THROW(t.root->Init(), Lumora::ArgumentException);
  }
  {
    Tree t;
    t.bots->_types.push_back(nullptr);
    EXPECT_THROW(t.root->Init(), Lumora::InvalidOperationException);
  }
}

TEST(GDInfo, CategoryInfoBoxes) {
  Tree t;
  t.root->Init();  // the empty bots section is not entered in the kind index but is still returned
  EXPECT_EQ(t.root->GetCategoryInfoBox(EnityKind::Misc), t.bots);
  EXPECT_EQ(t.root->GetCategoryInfoBox(EnityKind::Mob), t.mobs);
  for (EnityKind none : {EnityKind::Block, EnityKind::Ammo, EnityKind::WorldObject, EnityKind::WeaponPart})
    EXPECT_EQ(t.root->GetCategoryInfoBox(none), nullptr);
  EXPECT_EQ(t.root->GetCategoryInfoBox(EnityKind::Weapon), nullptr);  // no weapons section in this tree
  for (int bad : {10, 14, 16}) {
    // ADD_FAILURE is reached only if the call returns; it does not stop the loop, so the remaining
    // values are still tried.
    try {
      t.root->GetCategoryInfoBox(static_cast<EnityKind>(bad));
      ADD_FAILURE() << bad;
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "kind");
    }
  }
}

TEST(GDInfo, ASecondRootTakesOverResolution) {
  Tree a;
  AddItem(*a.bots, 0xF101, "a");
  a.root->Init();
  Tree b;
  // Same id as in the first tree but another object, so the result of Info() reveals which root
  // was asked.
  CountingItem* second = AddItem(*b.bots, 0xF101, "b");
  b.root->Init();
  EXPECT_EQ(EntityType(0xF101).Info(), second);
  // The first root is still alive here, yet InfoRef becomes null: there is no fallback to an
  // earlier root.
  b.root.reset();  // destroying the current root leaves no dangling reference
  EXPECT_EQ(GDInfo::Internal::InfoRef, nullptr);
}

}  // namespace
}  // namespace Korvane::GDI
