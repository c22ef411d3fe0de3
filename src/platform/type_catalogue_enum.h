// Enumeration part of the type catalogue: enumeration types registered by full name and module, with
// name/value conversion (flags combinations shown as "A, B"). Registration at start-up; lookups
// from any thread (the registry is guarded by a lock).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Platform {

// Underlying integer type of an enumeration; fixes its width and signedness.
enum class EEnumUnderlying : std::uint8_t { SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64 };

template <class T>
constexpr EEnumUnderlying EnumUnderlyingOf() {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? EEnumUnderlying::SByte : EEnumUnderlying::Byte;
  if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? EEnumUnderlying::Int16 : EEnumUnderlying::UInt16;
  if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? EEnumUnderlying::Int32 : EEnumUnderlying::UInt32;
  if constexpr (sizeof(T) == 8) return std::is_signed_v<T> ? EEnumUnderlying::Int64 : EEnumUnderlying::UInt64;
}

// One named value. Value is held as a signed 64-bit number: signed kinds keep their value, unsigned kinds
// their bit pattern (a UInt64 value above the signed range reads as negative here; see EnumType::Format).
struct EnumMember {
  std::string Name;
  std::int64_t Value = 0;
};

// Description of one enumeration type. Immutable once registered; the catalogue keeps it for the process.
class EnumType {
 public:
  // fullName: dotted namespace path and type name, e.g. "Korvane.GDI.EGameMode" (nested types keep
  // whatever separator their owner registers). Member values are brought into the underlying width.
  // Throws std::invalid_argument for an empty full name or member name, or a member name given twice.
  EnumType(std::string fullName, std::string moduleName, EEnumUnderlying underlying, bool isFlags,
           std::vector<EnumMember> members);

  const std::string& FullName() const { return _fullName; }
  std::string_view Name() const;       // text after the last '.'
  std::string_view Namespace() const;  // text before the last '.', empty when there is none
  const std::string& ModuleName() const { return _moduleName; }
  EEnumUnderlying Underlying() const { return _underlying; }
  int UnderlyingSize() const;  // bytes: 1, 2, 4 or 8
  bool IsSigned() const;
  bool IsFlags() const { return _isFlags; }
  std::span<const EnumMember> Members() const { return _members; }  // in declaration order

  // Truncates to the underlying width: sign-extends signed kinds, zero-extends unsigned ones.
  std::int64_t Normalize(std::int64_t value) const;

  const EnumMember* FindByName(std::string_view name, bool ignoreCase = false) const;  // first match
  const EnumMember* FindByValue(std::int64_t value) const;  // first declared member with that value
  bool IsDefined(std::int64_t value) const { return FindByValue(value) != nullptr; }

  // Display text: the member's name; for flags types a combination "A, B" (ascending member values)
  // when the members cover every set bit; otherwise the number in the underlying type ("-1", "300").
  std::string Format(std::int64_t value) const;
  // Decimal text of the value in the underlying type (signed or unsigned).
  std::string FormatNumber(std::int64_t value) const;

  // Reverse of Format: a member name, names joined by commas (blanks around them allowed; the values are
  // or-ed, for any enumeration), or a decimal number within the underlying range. nullopt when not valid.
  std::optional<std::int64_t> Parse(std::string_view text, bool ignoreCase = false) const;

  // Set by EnumCatalogue::Register<E>; identifies the C++ enumeration behind the description, if any.
  const std::type_index* NativeType() const { return _nativeType ? &*_nativeType : nullptr; }

 private:
  friend class EnumCatalogue;

  std::string _fullName;
  std::string _moduleName;
  EEnumUnderlying _underlying;
  bool _isFlags;
  std::vector<EnumMember> _members;
  std::optional<std::type_index> _nativeType;
};

// A value together with its enumeration type: what a boxed enumeration is elsewhere.
struct EnumValue {
  const EnumType* Type = nullptr;  // never null for a valid value; borrowed from the catalogue
  std::int64_t Value = 0;          // normalized to Type's width

  std::string ToString() const { return Type ? Type->Format(Value) : std::string(); }
  friend bool operator==(const EnumValue& a, const EnumValue& b) {
    return a.Type == b.Type && a.Value == b.Value;
  }
};

// Process-wide registry of enumeration types. Types are never removed; references stay valid.
class EnumCatalogue {
 public:
  // Adds a type. Registering the same full name and module again with an equal description returns the
  // first one; a different description under a registered full name and module throws std::logic_error.
  // Two modules may each register a type of the same full name.
  static const EnumType& Register(EnumType type);

  // Registers a C++ enumeration: members in declaration order, e.g.
  //   EnumCatalogue::Register<EGameMode>("Korvane.GDI.EGameMode", "Korvane.GDI", false,
  //                                      {{"DeathMatch", EGameMode::DeathMatch}, ...});
  template <class E>
  static const EnumType& Register(std::string fullName, std::string moduleName, bool isFlags,
                                  std::initializer_list<std::pair<std::string_view, E>> members) {
    static_assert(std::is_enum_v<E>);
    using U = std::underlying_type_t<E>;
    std::vector<EnumMember> list;
    list.reserve(members.size());
    for (const auto& [name, value] : members)
      list.push_back(EnumMember{std::string(name), static_cast<std::int64_t>(static_cast<U>(value))});
    EnumType type(std::move(fullName), std::move(moduleName), EnumUnderlyingOf<U>(), isFlags,
                  std::move(list));
    type._nativeType = std::type_index(typeid(E));
    return Register(std::move(type));
  }

  // When two modules registered the full name, the one registered first.
  static const EnumType* Find(std::string_view fullName);
  // Both names must match; the module tells apart types of the same name from different modules.
  static const EnumType* Find(std::string_view fullName, std::string_view moduleName);
  static const EnumType* Find(std::type_index nativeType);

  template <class E>
  static const EnumType* Of() {
    return Find(std::type_index(typeid(E)));
  }
  // Boxes a C++ enumeration value; nullopt when E was not registered.
  template <class E>
  static std::optional<EnumValue> Box(E value) {
    const EnumType* type = Of<E>();
    if (!type) return std::nullopt;
    return EnumValue{
        type, type->Normalize(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)))};
  }

  static std::vector<const EnumType*> All();  // in registration order
};

}  // namespace Platform
