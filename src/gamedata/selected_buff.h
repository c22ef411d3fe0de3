// A chosen perk at a level (SelectedBuff, its design-data form SelectedBuffMutable), a perk bound to its
// trigger condition with a running state (ConditionalBuff) and a fixed list of five of them. Plain
// values; Kind resolves through the current design data (main thread).
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/buff_level.h"
#include "gamedata/entity_type.h"
#include "gamedata/perk_settings.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::Perks {

// A perk (kind Buff) and its level; copied by value.
struct SelectedBuff {
  EntityType Type;
  BuffLevel Level = BuffLevel::Off;

  SelectedBuff() = default;
  // A None type: Lumora::ArgumentNullException ("type", "Type is None").
  SelectedBuff(EntityType type, BuffLevel level);

  // Kind of the perk's settings item; None when the item is absent.
  BuffKind Kind() const;
  std::string ToString() const;  // "{type}:{level number}"
  friend bool operator==(const SelectedBuff&, const SelectedBuff&) = default;
};

// The design-data form of the same pair (matches list their predefined perks this way).
struct SelectedBuffMutable {
  EntityType Type;
  BuffLevel Level = BuffLevel::Off;

  // Through the SelectedBuff constructor, so a None type fails the same way.
  operator SelectedBuff() const { return SelectedBuff(Type, Level); }  // NOLINT: implicit by design

  static void Describe(Platform::ClassBuilder<SelectedBuffMutable>& c);
};

namespace Conditional {

// Phases of a timed buff.
enum class BuffState : std::uint8_t {
  Ready = 0,
  Start = 1,
  Active = 2,
  Finish = 3,
  RollBack = 4,
  Cooldowning = 5,
  Cooldown = 6
};

struct ConditionalBuff {
  SelectedBuff Buff;
  Conditional::Condition Condition = Conditional::Condition::Permanent;
  BuffState State = BuffState::Ready;
  float StateEndTime = 0;  // game time at which the current state ends

  ConditionalBuff() = default;
  // Buff = (perk id, level), the perk's Condition, Ready, end time 0.
  ConditionalBuff(const BuffSettings& perk, BuffLevel level);

  static const ConditionalBuff None;  // all zero
  bool IsNone() const { return Buff.Kind() == BuffKind::None; }
};

}  // namespace Conditional

// Up to five ConditionalBuff inline: elements, then a wrapping change counter, then the count.
// Callers keep indexes below Count (the check hooks do nothing); Add on a full list throws
// InvalidOperationException and never writes past the fifth element.
struct StructList5ConditionalPerk {
  static constexpr std::int32_t Length = 5;

  Conditional::ConditionalBuff m_Elements[Length];  // m_Element0 … m_Element4
  std::uint8_t m_Version = 0;
  std::uint8_t m_Length = 0;

  // Points into the list and must not outlive it.
  struct Enumerator {
    const Conditional::ConditionalBuff* m_Elements = nullptr;
    std::int32_t m_Index = -1;
    std::uint8_t m_OriginalVersion = 0;
    const std::uint8_t* m_Version = nullptr;
    std::uint8_t m_Length = 0;

    bool MoveNext() {
      RequireVersionMatch();
      return ++m_Index < m_Length;
    }
    const Conditional::ConditionalBuff& Current() const;
    void RequireVersionMatch() const {}
    void RequireIndexInBounds() const {}
  };

  std::int32_t Capacity() const { return Length; }
  std::int32_t Count() const { return m_Length; }
  // Index outside the five slots: IndexOutOfRangeException (memory safety; the hook itself is empty).
  Conditional::ConditionalBuff& operator[](std::int32_t index);
  const Conditional::ConditionalBuff& operator[](std::int32_t index) const;
  Conditional::ConditionalBuff& GetElement(std::int32_t index) { return (*this)[index]; }
  void SetElement(std::int32_t index, const Conditional::ConditionalBuff& value) { (*this)[index] = value; }
  void Add(const Conditional::ConditionalBuff& item);
  Enumerator GetEnumerator() const { return Enumerator{m_Elements, -1, m_Version, &m_Version, m_Length}; }

  void RequireNotFull() const {}
  void RequireIndexInBounds(std::int32_t index) const { (void)index; }
};

}  // namespace Korvane::GDI::Perks
