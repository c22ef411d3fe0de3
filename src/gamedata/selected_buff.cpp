// Selected and conditional buffs and their five-element inline list. Plain values.
#include "gamedata/selected_buff.h"

#include "framework/errors.h"

namespace Korvane::GDI::Perks {

// Builds perk-and-level pairs, binds a perk to the condition from its settings and keeps up to
// five such bindings in an inline list. A ConditionalBuff made from settings passes through the
// SelectedBuff constructor, so a None type throws there too. In the list the explicit comparisons
// do the range checking, because the Require hooks called beside them are empty.
SelectedBuff::SelectedBuff(EntityType type, BuffLevel level) : Type(type), Level(level) {
  if (type == EntityType::None) throw Lumora::ArgumentNullException("type", "Type is None");
}

BuffKind SelectedBuff::Kind() const {
  const BuffSettings* settings = Type.TypedInfo<BuffSettings>();
  return settings ? settings->Kind : BuffKind::None;
}

std::string SelectedBuff::ToString() const {
  return Type.ToString() + ":" + std::to_string(static_cast<unsigned>(Level));
}

void SelectedBuffMutable::Describe(Platform::ClassBuilder<SelectedBuffMutable>& c) {
  c.Name("Korvane.GDI.Perks.SelectedBuffMutable")
      .Field("Type", &SelectedBuffMutable::Type)
      .Field("Level", &SelectedBuffMutable::Level);
}

namespace Conditional {

const ConditionalBuff ConditionalBuff::None{};

ConditionalBuff::ConditionalBuff(const BuffSettings& perk, BuffLevel level)
    : Buff(perk.Type(), level), Condition(perk.Condition) {}

}  // namespace Conditional

const Conditional::ConditionalBuff& StructList5ConditionalPerk::Enumerator::Current() const {
  RequireVersionMatch();
  RequireIndexInBounds();
  // The index starts at -1, so Current throws before the first MoveNext, and again once MoveNext
  // has returned false.
  if (m_Index < 0 || m_Index >= m_Length) throw Lumora::IndexOutOfRangeException();
  return m_Elements[m_Index];
}

Conditional::ConditionalBuff& StructList5ConditionalPerk::operator[](std::int32_t index) {
  RequireIndexInBounds(index);
  // The limit is the five slots, not Count: with two elements added, index 3 still gives an unused
  // slot.
  if (index < 0 || index >= Length) throw Lumora::IndexOutOfRangeException();
  return m_Elements[index];
}

const Conditional::ConditionalBuff& StructList5ConditionalPerk::operator[](std::int32_t index) const {
  if (index < 0 || index >= Length) throw Lumora::IndexOutOfRangeException();
  return m_Elements[index];
}

void StructList5ConditionalPerk::Add(const Conditional::ConditionalBuff& item) {
  RequireNotFull();
  if (m_Length >= Length) throw Lumora::InvalidOperationException("The list is full.");
  m_Elements[m_Length] = item;
  ++m_Version;  // wraps at 256
  ++m_Length;
}

}  // namespace Korvane::GDI::Perks
