// Perks section and perk tree: level lookups, the fixed cell layout and the duplicate check. Main thread.
#include "gamedata/perks_section.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/perk_settings.h"

namespace Korvane::GDI::Perks {

using Lumora::Utils::Logger::Debug;

namespace {

// Works for a struct with these six level fields. The return type is deduced from all the
// branches, so the fields must share one type: std::uint8_t for the requirements, std::int32_t for
// the prices.
template <class S>
auto Pick(const S& s, BuffLevel level) {
  switch (level) {
    case BuffLevel::BaseLevel:
      return s.BaseLevel;
    case BuffLevel::Level1:
      return s.Level1;
    case BuffLevel::Level2:
      return s.Level2;
    case BuffLevel::Level3:
      return s.Level3;
    case BuffLevel::Level4:
      return s.Level4;
    case BuffLevel::Level5:
      return s.Level5;
    default:
      // Off lands here as well as numbers above Level5: a table has no entry for a perk that is
      // off, so callers must rule that out first.
      throw Lumora::ArgumentOutOfRangeException("level");
  }
}

// Registers the same six fields that Pick reads, for both tables. Each string has to be kept in
// step with the member pointer beside it by hand.
template <class T>
void DescribeLevels(Platform::ClassBuilder<T>& c) {
  c.Field("BaseLevel", &T::BaseLevel)
      .Field("Level1", &T::Level1)
      .Field("Level2", &T::Level2)
      .Field("Level3", &T::Level3)
      .Field("Level4", &T::Level4)
      .Field("Level5", &T::Level5);
}

}  // namespace

std::uint8_t UpgradeRequirements::GetUpgradeRequirements(BuffLevel level) const {
  return Pick(*this, level);
}

void UpgradeRequirements::Describe(Platform::ClassBuilder<UpgradeRequirements>& c) {
  c.Name("Korvane.GDI.Perks.UpgradeRequirements");
  DescribeLevels(c);
}

std::int32_t BuffPrice::GetPrice(BuffLevel level) const {
  return Pick(*this, level);
}

void BuffPrice::Describe(Platform::ClassBuilder<BuffPrice>& c) {
  c.Name("Korvane.GDI.Perks.BuffPrice");
  DescribeLevels(c);
}

// [SECTION] Perk tree

void PerkTree::TreeCell::Describe(Platform::ClassBuilder<TreeCell>& c) {
  c.Name("Korvane.GDI.Perks.PerkTree+TreeCell")
      .Field("Perk", &TreeCell::Perk)
      .Field("MaxLevel", &TreeCell::MaxLevel)
      .Field("LevelRequirements", &TreeCell::LevelRequirements)
      .Field("RankRequirements", &TreeCell::RankRequirements)
      .Field("Price", &TreeCell::Price);
}

// Maps a zero-based index to the one-based field names: index 0 is _treeCell1 and index 10 is
// _treeCell11. The order must agree with the table in GetOpenRequirementIndex. The pointer leads
// into this tree, so it stays private and Item hands out copies.
const PerkTree::TreeCell* PerkTree::Cell(std::int32_t index) const {
  const TreeCell* cells[CellCount] = {&_treeCell1, &_treeCell2,  &_treeCell3, &_treeCell4,
                                      &_treeCell5, &_treeCell6,  &_treeCell7, &_treeCell8,
                                      &_treeCell9, &_treeCell10, &_treeCell11};
  // The index is signed, so both ends need the check before the array is read.
  return index >= 0 && index < CellCount ? cells[index] : nullptr;
}

PerkTree::TreeCell PerkTree::Item(std::int32_t index) const {
  const TreeCell* cell = Cell(index);
  // The fallback cell has MaxLevel 0, unlike one built with the flag constructor, which starts at
  // 6.
  return cell ? *cell : TreeCell{};
}

std::int32_t PerkTree::GetOpenRequirementIndex(std::uint8_t index) {
  // Root 0; cell 1 under it; chains 2-3-4, 5-6-7 and 8-9-10 from the root.
  static constexpr std::int32_t OpensAfter[CellCount] = {-1, 0, 0, 2, 3, 0, 5, 6, 0, 8, 9};
  // The index is unsigned, so one bound is enough. Every entry is smaller than its own index, so
  // following the requirements always ends: 7 needs 6, 6 needs 5, 5 needs the root, and the root
  // gives -1. An index out of range gives the same -1, so the result alone cannot tell it from the
  // root.
  return index < CellCount ? OpensAfter[index] : -1;
}

void PerkTree::Enumerator::Reset() {
  // A walk goes one way; starting again takes a new enumerator.
  throw Lumora::NotSupportedException();
}

void PerkTree::Describe(Platform::ClassBuilder<PerkTree>& c) {
  using T = PerkTree;
  c.Name("Korvane.GDI.Perks.PerkTree").DataAsset();
  // Cells are registered one by one, so a change to their number has to be made here, in Cell, in
  // CellCount and in the requirement table together.
  c.Field("_treeCell1", &T::_treeCell1)
      .Field("_treeCell2", &T::_treeCell2)
      .Field("_treeCell3", &T::_treeCell3)
      .Field("_treeCell4", &T::_treeCell4)
      .Field("_treeCell5", &T::_treeCell5)
      .Field("_treeCell6", &T::_treeCell6)
      .Field("_treeCell7", &T::_treeCell7)
      .Field("_treeCell8", &T::_treeCell8)
      .Field("_treeCell9", &T::_treeCell9)
      .Field("_treeCell10", &T::_treeCell10)
      .Field("_treeCell11", &T::_treeCell11)
      .Field("Length", &T::Length);
}

// [SECTION] Perks section

PerksGdInfoSection::Enumerator::Enumerator(const std::vector<std::unique_ptr<TypeInfo>>& types) {
  _items.reserve(types.size());
  // Copies plain pointers, so items added later are not visited. Ownership stays with the section,
  // and the items must outlive the walk. Null entries are copied too, so Current can return null.
  for (const auto& item : types) _items.push_back(item.get());
}

TypeInfo* PerksGdInfoSection::Enumerator::Current() const {
  // The index is -1 before the first MoveNext and equals the size after the last, so both
  // positions throw. The check also makes the cast to an unsigned index below valid.
  if (_index < 0 || _index >= static_cast<std::int32_t>(_items.size()))
    throw Lumora::InvalidOperationException();
  return _items[static_cast<std::size_t>(_index)];
}

void PerksGdInfoSection::Enumerator::Reset() {
  throw Lumora::NotSupportedException();
}

void PerksGdInfoSection::OnEnable() {
  CheckDuplicates("OnEnable");
}

void PerksGdInfoSection::CheckDuplicates(const char* stepName) const {
  const std::size_t n = _types.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TypeInfo* a = _types[i].get();
    if (!a) continue;
    // Starting after i visits each pair once and never compares an entry with itself. Three
    // entries with one id give three messages: first and second, first and third, second and
    // third.
    for (std::size_t j = i + 1; j < n; ++j) {
      const TypeInfo* b = _types[j].get();
      // Two entries count as duplicates when they are the same object or share an id. The kind is
      // not compared, so two perks of one kind with different ids pass.
      if (!b || (a != b && a->Type() != b->Type())) continue;
      // Only BuffSettings carries a kind. For another sort of item the cast gives null and the
      // message shows the name of None, so the pair is still reported.
      const auto* settings = dynamic_cast<const BuffSettings*>(a);
      Debug::LogError(Lumora::StringFormat("[{0}] - {1}: Duplicate perks found: {2} and {3}, id: {4}",
                                           "PerksGdInfoSection", stepName, a->Name(), b->Name(),
                                           BuffKindName(settings ? settings->Kind : BuffKind::None)),
                      this);
    }
  }
}

void PerksGdInfoSection::Describe(Platform::ClassBuilder<PerksGdInfoSection>& c) {
  using T = PerksGdInfoSection;
  c.Name("Korvane.GDI.Perks.PerksGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("ActiveBuffsCommonCooldown", &T::ActiveBuffsCommonCooldown)
      .Field("ConsumablesCommonCooldown", &T::ConsumablesCommonCooldown)
      .Field("Passive1CommonCooldown", &T::Passive1CommonCooldown)
      .Field("Passive2CommonCooldown", &T::Passive2CommonCooldown)
      .Field("Passive3CommonCooldown", &T::Passive3CommonCooldown)
      .Field("AgentPerkTree", &T::AgentPerkTree)
      .Field("DefaultPerk", &T::DefaultPerk);
}

}  // namespace Korvane::GDI::Perks
