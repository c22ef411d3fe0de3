// Markers with which design-data fields and components are annotated for the editing tools. The game's
// own logic does not read them; they travel as field markers in the type catalogue. Plain values.
#pragma once

#include <any>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Lumora::Utils {

enum class UnitKind : std::int32_t {
  amount = 0,
  hp = 1,
  K = 2,
  KByte = 3,
  Percent = 4,
  PercentX100 = 5,
  degrees = 6,
  Hz = 7,
  sec = 8,
  milisec = 9,
  hour = 10,
  minutes = 11,
  mm = 12,
  m = 13,
  mPers = 14,
  tensmPers = 15,
  percentsPerS = 16,
  mmPer10m = 17,
  degPerSec = 18,
  semver = 19,
};

struct ArrayPropertyAttribute {};
struct TableAttribute : ArrayPropertyAttribute {};
struct TableSupportAttribute {};
struct SingleFlagsEnumValueAttribute {};
struct ReadOnlyAttribute {};
struct ExposeMethodAttribute {};

// Keeps only the arguments that are values of the enumeration TEnum.
template <typename TEnum>
struct EnumFilterAttribute {
  std::vector<TEnum> _allowed;
  EnumFilterAttribute(std::initializer_list<std::any> allowed) {
    for (const auto& a : allowed) {
      if (const auto* v = std::any_cast<TEnum>(&a)) _allowed.push_back(*v);
    }
  }
};

struct MinMaxAttribute {
  float _min = 0.0f;
  float _max = 0.0f;
  MinMaxAttribute(int min, int max) : _min(static_cast<float>(min)), _max(static_cast<float>(max)) {}
};

struct ShowOnAttribute {
  std::string FieldName;
  std::string Value;
  bool ByPassRoot = false;
  bool Indent = false;
};

struct UnitsAttribute {
  UnitKind Kind = UnitKind::amount;
};

struct WillFindAttribute {
  std::string Text;
};

}  // namespace Lumora::Utils
