// Tests of the perk tree (cells, fixed layout, walk) and the perks section (walk, duplicate check).
#include "gamedata/perks_section.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/perk_settings.h"
#include "platform/log_output.h"

namespace Korvane::GDI::Perks {
namespace {

TEST(PerkTree, OpenRequirementLayout) {
  // Twelve entries for eleven cells: the last is the first index past the tree, which must give -1
  // like the root.
  const std::int32_t expected[] = {-1, 0, 0, 2, 3, 0, 5, 6, 0, 8, 9, -1};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(PerkTree::GetOpenRequirementIndex(static_cast<std::uint8_t>(i)), expected[i]) << i;
  EXPECT_EQ(PerkTree::GetOpenRequirementIndex(255), -1);
}

TEST(PerkTree, IndexerGivesCopiesOrTheZeroCell) {
  PerkTree tree;
  tree._treeCell1 = PerkTree::TreeCell(true);
  tree._treeCell1.Perk = EntityType(0x7001);
  // The last cell gets values of its own, so an index shifted by one, or a getter that reads the
  // wrong table, would not match. Index 10 has to reach _treeCell11.
  tree._treeCell11.MaxLevel = 4;
  tree._treeCell11.Price.Level3 = 400;
  tree._treeCell11.LevelRequirements.Level1 = 9;
  tree._treeCell11.RankRequirements.Level2 = 3;
  EXPECT_EQ(tree.Item(0).Perk, EntityType(0x7001));
  EXPECT_EQ(tree.GetMaxLevelByIndex(10), 4);
  EXPECT_EQ(tree.GetPriceByIndex(10).Level3, 400);
  EXPECT_EQ(tree.GetLevelRequirementsByIndex(10).Level1, 9);
  EXPECT_EQ(tree.GetRankRequirementsByIndex(10).Level2, 3);
  EXPECT_EQ(tree.Item(11), PerkTree::TreeCell{});
  EXPECT_EQ(tree.Item(-1), PerkTree::TreeCell{});
  // The getters go through Item, so an index outside the tree reads the all-zero cell and gives 0
  // without an error.
  EXPECT_EQ(tree.GetMaxLevelByIndex(20), 0);
  PerkTree::TreeCell copy = tree.Item(0);
  // Changing the copy must leave the tree alone: the copy now has 1 while the stored cell keeps 6.
  copy.MaxLevel = 1;
  EXPECT_NE(copy, tree.Item(0));
  EXPECT_EQ(tree._treeCell1.MaxLevel, 6);
}

TEST(PerkTree, NewCellHasMaxLevel6WithEitherFlag) {
  for (bool flag : {false, true}) {
    // Passing false is not the same as default construction, which leaves MaxLevel at 0.
    const PerkTree::TreeCell cell(flag);
    EXPECT_EQ(cell.MaxLevel, 6);
    EXPECT_EQ(cell.Perk, EntityType::None);
    EXPECT_EQ(cell.Price, BuffPrice{});
  }
}

TEST(PerkTree, WalkYieldsElevenCellsWhateverLengthSays) {
  PerkTree tree;
  // A stored length of 3 must not shorten the walk, which is bounded by CellCount.
  tree.Length = 3;
  tree._treeCell7.MaxLevel = 5;
  auto e = tree.GetEnumerator();
  int n = 0;
  while (e.MoveNext()) {
    // The counter is zero-based, so n == 6 is _treeCell7, the one cell given a level; this checks
    // the order as well as the count.
    EXPECT_EQ(e.Current().MaxLevel, n == 6 ? 5 : 0);
    ++n;
  }
  EXPECT_EQ(n, 11);
  EXPECT_THROW(e.Reset(), Lumora::NotSupportedException);
}

TEST(PerkLevelTables, LookupsAndErrors) {
  // The numbers fill the fields from BaseLevel on, so Level3 is the fourth, 400.
  const BuffPrice price{100, 200, 300, 400, 500, 600};
  EXPECT_EQ(price.GetPrice(BuffLevel::Level3), 400);
  EXPECT_EQ(price.GetPrice(BuffLevel::BaseLevel), 100);
  const UpgradeRequirements req{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(req.GetUpgradeRequirements(BuffLevel::Level5), 6);
  // The two values lie just outside the valid range, one on each side.
  for (BuffLevel bad : {BuffLevel::Off, static_cast<BuffLevel>(7)}) {
    // Caught by hand because EXPECT_THROW alone would not let the test look at the parameter name.
    try {
      price.GetPrice(bad);
      ADD_FAILURE();
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "level");
    }
    EXPECT_THROW(req.GetUpgradeRequirements(bad), Lumora::ArgumentOutOfRangeException);
  }
}

// The section takes ownership and the caller gets a plain pointer, which stays valid when _types
// grows because only the owning pointers move.
Passive::PercentPerkSettings* AddPerk(PerksGdInfoSection& s, std::uint16_t id, std::string name,
                                      BuffKind kind) {
  auto perk = std::make_unique<Passive::PercentPerkSettings>();
  perk->_id = EntityType(id);
  perk->_name = std::move(name);
  perk->Kind = kind;
  // Has to be read before the move below, which leaves perk empty.
  auto* raw = perk.get();
  s._types.push_back(std::move(perk));
  return raw;
}

std::vector<std::string> Errors(const Platform::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries())
    if (e.Type == Platform::LogType::Error) out.push_back(e.Message);
  return out;
}

TEST(PerksGdInfoSection, DuplicateCheckLogsEachPairAndKeepsTheData) {
  PerksGdInfoSection s;
  {
    // The inner block ends this capture before the second one starts, so the empty run and the
    // filled run are judged apart.
    Platform::LogCapture log;
    s.OnEnable();  // empty
    EXPECT_TRUE(Errors(log).empty());
  }
  AddPerk(s, 0x7010, "Evade", BuffKind::Pass_Evade);
  AddPerk(s, 0x7011, "Regen", BuffKind::Pass_HPRegen);
  AddPerk(s, 0x7010, "Evade copy", BuffKind::Pass_Evade);
  AddPerk(s, 0x7012, "Other evade", BuffKind::Pass_Evade);  // same kind, other id: not a duplicate
  // A null entry must be skipped by the check, yet still be there in the final count of 5.
  s._types.push_back(nullptr);
  Platform::LogCapture log;
  s.OnEnable();
  // Of the four perks only the first and third share an id, so exactly one message is expected.
  // The match is made by id, but the text after "id:" is the name of the kind.
  EXPECT_EQ(Errors(log), (std::vector<std::string>{"[PerksGdInfoSection] - OnEnable: Duplicate perks found: "
                                                   "Evade and Evade copy, id: Pass_Evade"}));
  EXPECT_EQ(s._types.size(), 5u);
}

TEST(PerksGdInfoSection, WalkTakesTheItemsPresentAtTheStart) {
  PerksGdInfoSection s;
  auto* a = AddPerk(s, 0x7010, "a", BuffKind::Pass_Evade);
  auto e = s.GetEnumerator();
  // Added after the enumerator was made, so the walk must end after "a".
  AddPerk(s, 0x7011, "b", BuffKind::Pass_Evade);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), a);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Reset(), Lumora::NotSupportedException);
  EXPECT_EQ(s.GetCharacterTree(), nullptr);
  EXPECT_FLOAT_EQ(s.ActiveBuffsCommonCooldown, 5);
}

}  // namespace
}  // namespace Korvane::GDI::Perks
