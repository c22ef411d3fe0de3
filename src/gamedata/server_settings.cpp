// Design data JSON: the generic importer and exporter over the class catalogue. The importer parses the
// whole text first, then walks the token tree once along the declared field types. Main thread.
#include "gamedata/server_settings.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "framework/errors.h"
#include "framework/logger.h"

namespace Korvane::GDI::ServerSettings {

using Lumora::Utils::Logger::Debug;

using Json = nlohmann::ordered_json;
using Platform::ClassCatalogue;
using Platform::ClassInfo;
using Platform::EPrimitive;
using Platform::EValueKind;
using Platform::FieldInfo;
using Platform::Object;
using Platform::TypeDesc;

// Turns design data JSON into an object tree and back, guided by the catalogue's field
// descriptions. ReadValue picks a branch by the declared kind, and the collection, record and
// class branches call it again for their elements or fields. Writer makes the same descent the
// other way and emits the node shape the Reader expects: an object with the full type name as key.
// The Reader also fills the caller's list of created objects, plain pointers into the tree the
// root owns. A failure on the way leaves Load as one exception type with its cause nested.
std::string GameSettingsParseException::InnerMessage() const {
  try {
    // Needs a cause captured when the exception was built; with none, rethrow_nested ends in
    // std::terminate and the handlers below are not reached. A cause that is not a std::exception
    // gives an empty text.
    rethrow_nested();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return {};
}

ObjectType ServerSettingsImporter::GetTokenType(const TypeDesc& type) {
  // The cast goes by number alone, so ObjectType and EValueKind must keep matching values; a kind
  // added to one needs the same number in the other.
  return static_cast<ObjectType>(type.Kind);
}

std::vector<const ClassInfo*> ServerSettingsImporter::EnumerateTypesUp(const ClassInfo* from) {
  if (!from) throw Lumora::ArgumentNullException("from");
  return ClassCatalogue::EnumerateTypesUp(from);
}

std::vector<const ClassInfo*> ServerSettingsImporter::EnumerateTypesDown(const ClassInfo* from) {
  if (!from) throw Lumora::ArgumentNullException("from");
  return ClassCatalogue::EnumerateTypesDown(from);
}

// [SECTION] Invariant text

namespace InvariantText {

template <class F>
static std::string FormatFloat(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest form of a double takes about 24 characters with sign and exponent, so the buffer
  // suffices and the result code needs no test.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, r.ptr);
}

std::string FormatSingle(float value) {
  return FormatFloat(value);
}
std::string FormatDouble(double value) {
  return FormatFloat(value);
}

}  // namespace InvariantText

namespace {

const char* PrimitiveName(EPrimitive p) {
  switch (p) {
    case EPrimitive::Bool:
      return "Boolean";
    case EPrimitive::SByte:
      return "SByte";
    case EPrimitive::Byte:
      return "Byte";
    case EPrimitive::Int16:
      return "Int16";
    case EPrimitive::UInt16:
      return "UInt16";
    case EPrimitive::Int32:
      return "Int32";
    case EPrimitive::UInt32:
      return "UInt32";
    case EPrimitive::Int64:
      return "Int64";
    case EPrimitive::UInt64:
      return "UInt64";
    case EPrimitive::Single:
      return "Single";
    case EPrimitive::Double:
      return "Double";
    case EPrimitive::String:
      return "String";
  }
  return "?";
}

const char* TokenTypeName(const Json& token) {
  switch (token.type()) {
    case Json::value_t::object:
      return "Object";
    case Json::value_t::array:
      return "Array";
    case Json::value_t::string:
      return "String";
    case Json::value_t::boolean:
      return "Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "Integer";
    case Json::value_t::number_float:
      return "Float";
    case Json::value_t::null:
      return "Null";
    default:
      return "Undefined";
  }
}

// Returns a view into the caller's text, which must outlive it. Text made of blanks alone becomes
// empty, and the number parsers then reject it as badly formed.
std::string_view Trim(std::string_view s) {
  const auto white = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  return s;
}

[[noreturn]] void BadFormat() {
  throw Lumora::FormatException("Input string was not in a correct format.");
}
[[noreturn]] void Overflow(EPrimitive p) {
  throw Lumora::FormatException(std::string("Value was either too large or too small for a ") +
                                PrimitiveName(p) + ".");
}

// Integer range of a primitive kind.
struct Range {
  long double min, max;
};
Range RangeOf(EPrimitive p) {
  switch (p) {
    case EPrimitive::SByte:
      return {-128.0L, 127.0L};
    case EPrimitive::Byte:
      return {0, 255.0L};
    case EPrimitive::Int16:
      return {-32768.0L, 32767.0L};
    case EPrimitive::UInt16:
      return {0, 65535.0L};
    case EPrimitive::Int32:
      return {-2147483648.0L, 2147483647.0L};
    case EPrimitive::UInt32:
      return {0, 4294967295.0L};
    case EPrimitive::Int64:
      return {-9223372036854775808.0L, 9223372036854775807.0L};
    // Stands for UInt64. A non-integer kind would get this range as well, so callers branch off
    // Bool, String and the floating kinds first.
    default:
      return {0, 18446744073709551615.0L};
  }
}

bool IsSignedKind(EPrimitive p) {
  return p == EPrimitive::SByte || p == EPrimitive::Int16 || p == EPrimitive::Int32 || p == EPrimitive::Int64;
}

// Takes the number in both forms and lets the kind choose: signed kinds use s, unsigned kinds use
// u. The caller must fill the form its kind uses and may pass 0 for the other. The range has to be
// checked beforehand, as the cast would cut 300 down to 44 for a Byte.
void StoreInteger(void* slot, EPrimitive p, std::int64_t s, std::uint64_t u) {
  switch (p) {
    case EPrimitive::SByte:
      *static_cast<std::int8_t*>(slot) = static_cast<std::int8_t>(s);
      break;
    case EPrimitive::Byte:
      *static_cast<std::uint8_t*>(slot) = static_cast<std::uint8_t>(u);
      break;
    case EPrimitive::Int16:
      *static_cast<std::int16_t*>(slot) = static_cast<std::int16_t>(s);
      break;
    case EPrimitive::UInt16:
      *static_cast<std::uint16_t*>(slot) = static_cast<std::uint16_t>(u);
      break;
    case EPrimitive::Int32:
      *static_cast<std::int32_t*>(slot) = static_cast<std::int32_t>(s);
      break;
    case EPrimitive::UInt32:
      *static_cast<std::uint32_t*>(slot) = static_cast<std::uint32_t>(u);
      break;
    case EPrimitive::Int64:
      *static_cast<std::int64_t*>(slot) = s;
      break;
    case EPrimitive::UInt64:
      *static_cast<std::uint64_t*>(slot) = u;
      break;
    default:
      break;
  }
}

// Sign, then decimal digits; blanks around allowed; range checked against the kind.
void ParseInteger(std::string_view text, EPrimitive p, void* slot) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) BadFormat();
  // Digits are read unsigned so that one path serves the whole UInt64 range and also
  // 9223372036854775808, the magnitude of the smallest Int64, which an Int64 cannot hold.
  // from_chars takes no sign for an unsigned target, so "+-5" is a format error.
  std::uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
  // Tested before the overflow, because from_chars consumes all the digits even when the value is
  // too large: "99999999999999999999" gets the overflow message, while the same digits followed by
  // "x" are a format error.
  if (ptr != t.data() + t.size()) BadFormat();
  if (ec == std::errc::result_out_of_range) Overflow(p);
  if (ec != std::errc()) BadFormat();
  const Range r = RangeOf(p);
  if (negative) {
    // Lets unsigned kinds accept "-0" as well.
    if (magnitude == 0) return StoreInteger(slot, p, 0, 0);
    // The negative limit lies one above the positive one: for SByte a magnitude of 128 passes and
    // gives -128, while 129 fails.
    if (!IsSignedKind(p) || static_cast<long double>(magnitude) > -r.min) Overflow(p);
    const std::int64_t v = static_cast<std::int64_t>(0 - magnitude);  // two's complement of the magnitude
    return StoreInteger(slot, p, v, static_cast<std::uint64_t>(v));
  }
  if (static_cast<long double>(magnitude) > r.max) Overflow(p);
  StoreInteger(slot, p, static_cast<std::int64_t>(magnitude), magnitude);
}

// The number of a text, rounded once from its digits to the kind: a float read through a double would
// take the largest float's own text ("3.4028235e+38") for a value beyond the float range.
template <class F>
F ParseFloating(std::string_view text, EPrimitive p) {
  std::string_view t = Trim(text);
  // These names are matched with their exact case. A signed NaN is not among them and ends in the
  // format error below.
  if (t == "NaN") return std::numeric_limits<F>::quiet_NaN();
  if (t == "Infinity" || t == "+Infinity") return std::numeric_limits<F>::infinity();
  if (t == "-Infinity") return -std::numeric_limits<F>::infinity();
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // Without this test from_chars would accept its own spellings such as "inf" and "nan", and also
  // a second minus sign, as in "--5".
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.')) BadFormat();
  F v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ptr != t.data() + t.size()) BadFormat();
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched either way; strtod tells an overflow ("1e400", which must fail like
    // any out-of-range value) from an underflow ("1e-400", which reads as the nearest tiny value or 0).
    const std::string digits(t);
    const double d = std::strtod(digits.c_str(), nullptr);
    // The bound 1 only has to lie between the two extremes. For a float, "1e39" gives a finite
    // double far above 1 and is an overflow, while "1e-50" gives one far below 1 and becomes 0 in
    // the cast.
    if (std::isinf(d) || d > 1) Overflow(p);
    v = static_cast<F>(d);
  } else if (ec != std::errc()) {
    BadFormat();
  }
  return negative ? -v : v;
}

// Serves JSON numbers and booleans, which arrive as double; quoted numbers go through
// ParseFloating instead. NaN and infinities skip the range test and are stored as they are.
void StoreFloating(void* slot, EPrimitive p, double v) {
  if (p != EPrimitive::Single) {
    *static_cast<double*>(slot) = v;
    return;
  }
  constexpr float max = std::numeric_limits<float>::max();
  // C++ leaves the cast of a finite double beyond the float range undefined, so such values are
  // settled here. The number 3.4028235e+38 is one: as a double it lies slightly above the largest
  // float and is stored as exactly that float.
  if (std::isfinite(v) && std::abs(v) > max) {
    // Up to half a unit in the last place beyond the largest float, the nearest float is the largest.
    static const double roundsToInfinity = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    // The limit is 2^128 - 2^103, the midpoint between the largest float, 2^128 - 2^104, and the
    // next step, 2^128. A tie rounds to the even neighbour, here infinity, hence >= and not >.
    if (std::abs(v) >= roundsToInfinity) Overflow(p);
    *static_cast<float*>(slot) = v < 0 ? -max : max;
    return;
  }
  *static_cast<float*>(slot) = static_cast<float>(v);
}

// Accepts the two words in upper, lower or mixed case with blanks around them. The text "1" fails,
// although the JSON number 1 reads as true.
bool ParseBool(std::string_view text) {
  const std::string_view t = Trim(text);
  // Only the first argument is lowered, so the second must be given in lower case.
  const auto equalsNoCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  };
  if (equalsNoCase(t, "true")) return true;
  if (equalsNoCase(t, "false")) return false;
  throw Lumora::FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

// Gives the text that a string field stores and an enum lookup sees. Booleans are spelled as
// FormatPrimitive spells them; a number keeps its JSON form, so 3 gives "3".
std::string ReadPrimitiveText(const Json& token) {
  switch (token.type()) {
    case Json::value_t::string:
      return token.get_ref<const std::string&>();
    case Json::value_t::boolean:
      return token.get<bool>() ? "True" : "False";
    default:
      return token.dump();
  }
}

void ResetPrimitive(void* slot, EPrimitive p) {
  switch (p) {
    case EPrimitive::Bool:
      *static_cast<bool*>(slot) = false;
      break;
    case EPrimitive::Single:
      *static_cast<float*>(slot) = 0;
      break;
    case EPrimitive::Double:
      *static_cast<double*>(slot) = 0;
      break;
    case EPrimitive::String:
      static_cast<std::string*>(slot)->clear();
      break;
    // The integer kinds remain; StoreInteger picks the width, so just the field's own bytes are
    // cleared.
    default:
      StoreInteger(slot, p, 0, 0);
      break;
  }
}

// Converts by token kind and field kind together. Writer puts primitives in quotes, so exported
// data takes the string case; bare JSON numbers and booleans are accepted beside it.
void ReadPrimitive(const Json& token, EPrimitive p, void* slot) {
  if (p == EPrimitive::String) {
    if (token.is_structured()) BadFormat();
    *static_cast<std::string*>(slot) = ReadPrimitiveText(token);
    return;
  }
  switch (token.type()) {
    case Json::value_t::string: {
      const std::string& text = token.get_ref<const std::string&>();
      // Only a text of length zero counts: a single blank goes on to the parsers and is a format
      // error.
      if (text.empty()) return ResetPrimitive(slot, p);  // an empty token gives zero
      if (p == EPrimitive::Bool)
        *static_cast<bool*>(slot) = ParseBool(text);
      else if (p == EPrimitive::Single)
        *static_cast<float*>(slot) = ParseFloating<float>(text, p);
      else if (p == EPrimitive::Double)
        *static_cast<double*>(slot) = ParseFloating<double>(text, p);
      else
        ParseInteger(text, p, slot);
      return;
    }
    case Json::value_t::boolean:
      if (p == EPrimitive::Bool)
        *static_cast<bool*>(slot) = token.get<bool>();
      else if (p == EPrimitive::Single || p == EPrimitive::Double)
        StoreFloating(slot, p, token.get<bool>() ? 1 : 0);
      else
        StoreInteger(slot, p, token.get<bool>(), token.get<bool>());
      return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      // For an integer field the token is turned back into digits, so that ParseInteger does the
      // range check here too: for a Byte both -1 and 300 overflow.
      if (p == EPrimitive::Bool)
        *static_cast<bool*>(slot) = token.get<double>() != 0;
      else if (p == EPrimitive::Single || p == EPrimitive::Double)
        StoreFloating(slot, p, token.get<double>());
      else
        ParseInteger(token.dump(), p, slot);
      return;
    case Json::value_t::number_float: {
      const double v = token.get<double>();
      if (p == EPrimitive::Bool) {
        *static_cast<bool*>(slot) = v != 0;
      } else if (p == EPrimitive::Single || p == EPrimitive::Double) {
        StoreFloating(slot, p, v);
      } else {
        // Integers from a fractional number round to the nearest, ties to even.
        const long double r = std::nearbyint(static_cast<long double>(v));
        const Range range = RangeOf(p);
        // The rounded value is what counts: for a Byte, 255.4 becomes 255 and passes, while 255.5
        // becomes 256 and fails. The negated form also rejects NaN, for which both comparisons are
        // false.
        if (!(r >= range.min && r <= range.max)) Overflow(p);
        if (IsSignedKind(p))
          StoreInteger(slot, p, static_cast<std::int64_t>(r), 0);
        else
          StoreInteger(slot, p, 0, static_cast<std::uint64_t>(r));
      }
      return;
    }
    // Arrays and objects end here. ReadValue and ReadKeyField deal with null before they call.
    default:
      BadFormat();
  }
}

// Gives the text that the string case of ReadPrimitive reads back. std::to_string promotes the
// one-byte kinds to int, so 65 comes out as "65" and not as a letter.
std::string FormatPrimitive(const void* slot, EPrimitive p) {
  switch (p) {
    case EPrimitive::Bool:
      return *static_cast<const bool*>(slot) ? "True" : "False";
    case EPrimitive::SByte:
      return std::to_string(*static_cast<const std::int8_t*>(slot));
    case EPrimitive::Byte:
      return std::to_string(*static_cast<const std::uint8_t*>(slot));
    case EPrimitive::Int16:
      return std::to_string(*static_cast<const std::int16_t*>(slot));
    case EPrimitive::UInt16:
      return std::to_string(*static_cast<const std::uint16_t*>(slot));
    case EPrimitive::Int32:
      return std::to_string(*static_cast<const std::int32_t*>(slot));
    case EPrimitive::UInt32:
      return std::to_string(*static_cast<const std::uint32_t*>(slot));
    case EPrimitive::Int64:
      return std::to_string(*static_cast<const std::int64_t*>(slot));
    case EPrimitive::UInt64:
      return std::to_string(*static_cast<const std::uint64_t*>(slot));
    case EPrimitive::Single:
      return InvariantText::FormatSingle(*static_cast<const float*>(slot));
    case EPrimitive::Double:
      return InvariantText::FormatDouble(*static_cast<const double*>(slot));
    case EPrimitive::String:
      return *static_cast<const std::string*>(slot);
  }
  return {};
}

// [SECTION] Enumerations and curves

std::int64_t LoadEnum(const void* slot, const TypeDesc& type) {
  switch (type.EnumSize) {
    case 1:
      // Signedness decides how the top bit counts: the byte 0xFF is -1 for a signed enum and 255
      // for an unsigned one.
      return type.EnumSigned ? *static_cast<const std::int8_t*>(slot)
                             : *static_cast<const std::uint8_t*>(slot);
    case 2:
      return type.EnumSigned ? *static_cast<const std::int16_t*>(slot)
                             : *static_cast<const std::uint16_t*>(slot);
    case 4:
      return type.EnumSigned ? *static_cast<const std::int32_t*>(slot)
                             : *static_cast<const std::uint32_t*>(slot);
    // Eight-byte enums are copied bit for bit, so unsigned values from 2^63 on appear as negative
    // numbers here and get their old bits back in StoreEnum.
    default: {
      std::int64_t v;
      std::memcpy(&v, slot, 8);
      return v;
    }
  }
}

// One set of casts serves signed and unsigned enums because their low bytes agree: -1 is 0xFF in
// one byte either way. The value has to fit the enum's size beforehand, as higher bytes are cut
// off.
void StoreEnum(void* slot, const TypeDesc& type, std::int64_t value) {
  switch (type.EnumSize) {
    case 1:
      *static_cast<std::uint8_t*>(slot) = static_cast<std::uint8_t>(value);
      break;
    case 2:
      *static_cast<std::uint16_t*>(slot) = static_cast<std::uint16_t>(value);
      break;
    case 4:
      *static_cast<std::uint32_t*>(slot) = static_cast<std::uint32_t>(value);
      break;
    default:
      std::memcpy(slot, &value, 8);
      break;
  }
}

// "A::B::C" as "A.B.C", from a compiler type name.
std::string DottedName(const char* mangled) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, which is why the deleter is std::free. If it fails,
  // the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
    name.replace(at, 2, ".");
  return name;
}

// The full type name of a declared type for "Unsupported type" errors: the catalogue's name when it knows
// the type, else the C++ name in dotted form (never the compiler's mangled spelling).
std::string FullTypeName(const ClassCatalogue& catalogue, const TypeDesc& type) {
  std::string name = catalogue.DeclaredTypeName(type);
  if (!type.NativeName.empty() && name == type.NativeName) name = DottedName(name.c_str());
  return name;
}

// Throws instead of returning null, so ReadEnum and WriteValue can use the result directly. A
// field description without native type info fails the same way as an enum the catalogue does not
// know.
const Platform::EnumType& EnumTypeOf(const ClassCatalogue& catalogue, const TypeDesc& type) {
  const Platform::EnumType* e = type.Native ? Platform::EnumCatalogue::Find(*type.Native) : nullptr;
  if (!e) throw Lumora::NotSupportedException("Unsupported type " + FullTypeName(catalogue, type));
  return *e;
}

struct WrapName {
  const char* Name;
  Platform::WrapMode Mode;
};
// The order matters if two modes share a number: WrapModeName writes the first entry that matches,
// while ParseWrapMode accepts either name.
constexpr WrapName WrapNames[] = {
    {"Default", Platform::WrapMode::Default},   {"Once", Platform::WrapMode::Once},
    {"Clamp", Platform::WrapMode::Clamp},       {"Loop", Platform::WrapMode::Loop},
    {"PingPong", Platform::WrapMode::PingPong}, {"ClampForever", Platform::WrapMode::ClampForever}};

// Stricter than ordinary fields, where an absent value reads as zero: a missing or non-text mode
// throws. Names must match in case.
Platform::WrapMode ParseWrapMode(const Json* token) {
  if (!token || !token->is_string()) throw Lumora::ArgumentNullException("value");
  const std::string& name = token->get_ref<const std::string&>();
  for (const WrapName& w : WrapNames)
    if (name == w.Name) return w.Mode;
  throw Lumora::ArgumentException("Requested value '" + name + "' was not found.");
}

std::string WrapModeName(Platform::WrapMode mode) {
  for (const WrapName& w : WrapNames)
    if (w.Mode == mode) return w.Name;
  return std::to_string(static_cast<std::int32_t>(mode));
}

// Fields are usually in declaration order: search from the last match on, then from the start.
const Json* FindKey(const Json& object, std::string_view key, std::size_t& cursor) {
  // Needs a JSON object, which ReadFields has checked; for another token get_ptr would give null.
  const auto& items = *object.get_ptr<const Json::object_t*>();
  const std::size_t n = items.size();
  // With keys A, B, C, D and fields A, C, D, A leaves the cursor at 1, C is found on the second
  // probe and leaves it at 3, and D is found at once. A miss keeps the cursor, so the next field
  // still starts after the last match. An empty object does not enter the loop, which keeps the
  // modulo from dividing by zero.
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (cursor + k) % n;
    const auto& entry = *(items.begin() + static_cast<std::ptrdiff_t>(i));
    if (entry.first == key) {
      // May equal n after the last entry; the modulo then starts over at 0.
      cursor = i + 1;
      return &entry.second;
    }
  }
  return nullptr;
}

// [SECTION] Reader

class Reader {
 public:
  // Both arguments are kept by reference and must outlive the Reader.
  Reader(const ClassCatalogue& catalogue, std::vector<Object*>& created)
      : _catalogue(catalogue), _created(created) {}

  // The slot must be live storage of exactly the declared type, since the branches cast it without
  // a check. The field name serves error messages only.
  void ReadValue(const Json* token, const TypeDesc& type, void* slot, std::string_view fieldName) {
    // An absent token, null or the empty text gives nothing or zero, whatever the kind (a class, record,
    // collection or curve field as well as a primitive).
    if (!token || token->is_null() || (token->is_string() && token->get_ref<const std::string&>().empty()))
      return Reset(type, slot);
    switch (type.Kind) {
      case EValueKind::Primitive:
        return ReadPrimitive(*token, type.Primitive, slot);
      case EValueKind::Enum:
        return ReadEnum(*token, type, slot);
      case EValueKind::AnimationCurve:
        return ReadCurve(*token, *static_cast<Platform::AnimationCurve*>(slot));
      case EValueKind::Collection:
        return ReadCollection(*token, type, slot, fieldName);
      case EValueKind::Record:
        return ReadRecord(*token, type, slot);
      case EValueKind::Class:
        return ReadClass(*token, type, slot, fieldName);
    }
  }

 private:
  // Counts one level for an open collection, record or class node and gives it back on scope exit,
  // also when an exception passes. The bound makes deeply nested text end in an exception before
  // the recursion exhausts the stack. A class holding a list of classes uses two levels per
  // generation.
  struct DepthGuard {
    explicit DepthGuard(int& depth) : _depth(depth) {
      // If this throws, the destructor does not run and the count stays raised, so a Reader must
      // not be used again after a failure. Load makes a new one for each call.
      if (++_depth > ServerSettingsImporter::MaxDepth)
        throw Lumora::FormatException("Design data nested deeper than " +
                                      std::to_string(ServerSettingsImporter::MaxDepth) + " levels");
    }
    ~DepthGuard() { --_depth; }
    int& _depth;
  };

  // Puts the slot into the state that an absent token means: zero, empty or null. It runs for
  // missing fields too and so replaces defaults set by a constructor.
  void Reset(const TypeDesc& type, void* slot) {
    switch (type.Kind) {
      case EValueKind::Primitive:
        return ResetPrimitive(slot, type.Primitive);
      case EValueKind::Enum:
        return StoreEnum(slot, type, 0);
      case EValueKind::AnimationCurve:
        *static_cast<Platform::AnimationCurve*>(slot) = {};
        return;
      case EValueKind::Collection:
        return type.CollectionOps->Resize(slot, 0);
      case EValueKind::Record:
        return type.ResetRecord(slot);
      case EValueKind::Class:
        type.ClassOps->Set(slot, nullptr);
        return;
    }
  }

  // Works on text, so a bare number and the same number in quotes look alike to the enum's Parse.
  void ReadEnum(const Json& token, const TypeDesc& type, void* slot) {
    const Platform::EnumType& e = EnumTypeOf(_catalogue, type);
    if (token.is_structured()) BadFormat();
    const std::string text = ReadPrimitiveText(token);
    if (text.empty()) return StoreEnum(slot, type, 0);
    const std::optional<std::int64_t> value = e.Parse(text);
    if (!value) throw Lumora::ArgumentException("Requested value '" + text + "' was not found.");
    StoreEnum(slot, type, *value);
  }

  // Builds the curve in locals and moves it over at the end, so a failure half way leaves the old
  // curve in the field. The key list must be present but may be empty.
  void ReadCurve(const Json& token, Platform::AnimationCurve& curve) {
    if (!token.is_object()) BadFormat();
    const auto keys = token.find("keys");
    if (keys == token.end() || !keys->is_array()) throw Lumora::ArgumentNullException("keys");
    std::vector<Platform::Keyframe> frames;
    frames.reserve(keys->size());
    for (const Json& k : *keys) {
      if (!k.is_object()) BadFormat();
      Platform::Keyframe f;
      ReadKeyField(k, "m_Time", EPrimitive::Single, &f.time);
      ReadKeyField(k, "m_Value", EPrimitive::Single, &f.value);
      ReadKeyField(k, "m_InTangent", EPrimitive::Single, &f.inTangent);
      ReadKeyField(k, "m_OutTangent", EPrimitive::Single, &f.outTangent);
      // Goes through a plain Int32 because ReadPrimitive writes by primitive kind and does not
      // know the storage size of the enum. The cast takes the number as it is.
      std::int32_t weighted = 0;
      ReadKeyField(k, "m_WeightedMode", EPrimitive::Int32, &weighted);
      f.weightedMode = static_cast<Platform::WeightedMode>(weighted);
      ReadKeyField(k, "m_InWeight", EPrimitive::Single, &f.inWeight);
      ReadKeyField(k, "m_OutWeight", EPrimitive::Single, &f.outWeight);
      frames.push_back(f);
    }
    Platform::AnimationCurve result(std::move(frames));
    result.postWrapMode = ParseWrapMode(token.contains("postWrapMode") ? &token["postWrapMode"] : nullptr);
    result.preWrapMode = ParseWrapMode(token.contains("preWrapMode") ? &token["preWrapMode"] : nullptr);
    curve = std::move(result);
  }

  // An absent or null member throws with its name, where ReadValue would give zero. An empty text
  // still reads as zero, through ReadPrimitive.
  static void ReadKeyField(const Json& key, const char* name, EPrimitive p, void* slot) {
    const auto it = key.find(name);
    if (it == key.end() || it->is_null()) throw Lumora::ArgumentNullException(name);
    ReadPrimitive(*it, p, slot);
  }

  void ReadCollection(const Json& token, const TypeDesc& type, void* slot, std::string_view fieldName) {
    if (!token.is_array())
      throw Lumora::FormatException("Cannot read collection " + std::string(fieldName) + " from " +
                                    TokenTypeName(token));
    DepthGuard guard(_depth);
    const auto& ops = *type.CollectionOps;
    // Emptying first keeps earlier elements from carrying over into the new size.
    ops.Resize(slot, 0);
    ops.Resize(slot, token.size());
    std::size_t i = 0;
    // Null elements keep their place: in a list of numbers, ["1", null, "3"] gives 1, 0, 3.
    // Elements have no names of their own, so errors use the name of the collection field.
    for (const Json& element : token) ReadValue(&element, *type.Element, ops.At(slot, i++), fieldName);
  }

  void ReadRecord(const Json& token, const TypeDesc& type, void* slot) {
    // The declaration alone fixes a record's type; its name in the node is just looked up, whereas
    // in ReadClass the key selects the type.
    const ClassInfo* record = _catalogue.Resolve(type);
    if (!record) throw Lumora::NotSupportedException("Unsupported type " + FullTypeName(_catalogue, type));
    if (!token.is_object())
      throw Lumora::FormatException("Cannot load record " + record->FullName() + " from " +
                                    TokenTypeName(token));
    DepthGuard guard(_depth);
    type.ResetRecord(slot);
    const auto inner = token.find(record->FullName());
    // Without the record's own name as key, ReadFields gets null and resets the stored fields,
    // whatever else the node holds.
    ReadFields(*record, slot, inner == token.end() ? nullptr : &*inner);
  }

  // The first key names the concrete class, which may be a subclass of the declared one. The
  // object is created, filled and only then handed to the slot: { "Ns.Sub": { "Level": "2" } }
  // creates an Ns.Sub and reads Level from the inner object.
  void ReadClass(const Json& token, const TypeDesc& type, void* slot, std::string_view fieldName) {
    const ClassInfo* declared = _catalogue.Resolve(type);
    if (!token.is_object())
      throw Lumora::FormatException(std::string("Cannot load type from class node ") + TokenTypeName(token) +
                                    ", assembly " + ModuleOf(type, declared, {}));
    // An empty node stands for a null reference. This has to precede the access to the first key,
    // which an empty object does not have.
    if (token.empty()) return Reset(type, slot);
    DepthGuard guard(_depth);
    // Relies on ordered_json keeping the order of the text; the plain json type sorts its keys, so
    // another one could come first.
    const std::string& tag = token.begin().key();
    if (tag.empty()) throw Lumora::FormatException("Invalid property binding " + std::string(fieldName));
    const ClassInfo* cls = _catalogue.Find(tag);
    if (!cls)
      throw Lumora::FormatException("Cannot load type " + tag + " from assembly " +
                                    ModuleOf(type, declared, tag));
    // If the declared class cannot be resolved, the check goes by its name, and an empty name
    // accepts whatever class the tag gives.
    const bool fits = declared ? cls->IsSubclassOf(*declared)
                               : (type.DeclaredName.empty() || cls->IsSubclassOf(type.DeclaredName));
    if (!fits)
      throw Lumora::ArgumentException("Object of type '" + cls->FullName() +
                                      "' cannot be converted to type '" + _catalogue.DeclaredTypeName(type) +
                                      "'.");
    std::unique_ptr<Object> obj;
    // A std::exception thrown during creation is logged with its text and then treated like a null
    // result, so both cases end in the same error below.
    try {
      obj = cls->Create();
    } catch (const std::exception& e) {
      Debug::LogError("Error while instantiating object of type " + cls->FullName() + ", exception:\n" +
                      e.what());
    }
    if (!obj) throw Lumora::InvalidOperationException("Cannot create instance of " + cls->FullName());
    // Entered before the fields are read, so a parent precedes the objects inside it. The entry
    // does not own the object; moving the unique_ptr later leaves the address unchanged. If
    // reading the fields fails, the object is destroyed and Load clears the list.
    _created.push_back(obj.get());
    const auto fields = token.find(cls->FullName());
    ReadFields(*cls, static_cast<Object*>(obj.get()), fields == token.end() ? nullptr : &*fields);
    // Ownership passes to the slot here. Set can still refuse the object, which gives the same
    // conversion error as the check above.
    if (!type.ClassOps->Set(slot, std::move(obj)))
      throw Lumora::ArgumentException("Object of type '" + cls->FullName() +
                                      "' cannot be converted to type '" + _catalogue.DeclaredTypeName(type) +
                                      "'.");
  }

  // obj: the object (classes, as Object*) or the record.
  void ReadFields(const ClassInfo& cls, void* obj, const Json* fields) {
    // Null is let through and means the same as no fields or an empty object: the loop then resets
    // the stored fields.
    if (fields && !fields->is_null() && !fields->is_object())
      throw Lumora::FormatException("Cannot load fields of " + cls.FullName() + " from " +
                                    TokenTypeName(*fields));
    const bool present = fields && fields->is_object() && !fields->empty();
    std::size_t cursor = 0;
    // Follows the declared fields, not the JSON keys, so unknown keys are ignored and a missing
    // one reaches ReadValue as null. A constructor default of 5 therefore ends as 0 unless the
    // text supplies the 5.
    for (const FieldInfo* f : cls.StoredFields()) {
      const Json* token = present ? FindKey(*fields, f->Name(), cursor) : nullptr;
      ReadValue(token, f->Type(), f->Address(obj), f->Name());
    }
  }

  // Serves error messages. Without a resolved class it takes the part before the last dot of the
  // declared name, or of the tag if that name is empty: "A.B.C" gives "A.B", and a name without a
  // dot gives an empty text.
  std::string ModuleOf(const TypeDesc& type, const ClassInfo* declared, std::string_view tag) const {
    if (declared) return declared->ModuleName();
    std::string_view name = !type.DeclaredName.empty() ? type.DeclaredName : tag;
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? std::string_view() : name.substr(0, dot));
  }

  const ClassCatalogue& _catalogue;
  std::vector<Object*>& _created;
  int _depth = 0;
};

// [SECTION] Writer

class Writer {
 public:
  explicit Writer(const ClassCatalogue& catalogue) : _catalogue(catalogue) {}

  // Null becomes JSON null, which ReadValue turns back into an empty pointer. The class is looked
  // up from the object, not from the field, so a subclass is written under its own name and
  // ReadClass can create it again.
  Json WriteClass(const Object* obj) {
    if (!obj) return nullptr;
    const ClassInfo* cls = _catalogue.ClassOf(*obj);
    if (!cls) throw Lumora::NotSupportedException("Unsupported type " + DottedName(typeid(*obj).name()));
    Json node = Json::object();
    // The void pointer is made from an Object pointer, the same form ReadClass passes to
    // ReadFields. A pointer to a derived class may hold a different address under multiple
    // inheritance, and field addresses would then be off.
    node[cls->FullName()] = WriteFields(*cls, static_cast<const void*>(obj));
    return node;
  }

 private:
  Json WriteFields(const ClassInfo& cls, const void* obj) {
    Json fields = Json::object();
    // ordered_json keeps this order, so when the output is read back FindKey meets each field on
    // its first probe.
    for (const FieldInfo* f : cls.StoredFields()) fields[f->Name()] = WriteValue(f->Type(), f->Address(obj));
    return fields;
  }

  // Mirrors ReadValue case by case, so a new kind needs a branch in both. Primitives, numbers and
  // booleans included, come out as quoted text.
  Json WriteValue(const TypeDesc& type, const void* slot) {
    switch (type.Kind) {
      case EValueKind::Primitive:
        return FormatPrimitive(slot, type.Primitive);
      case EValueKind::Enum:
        return EnumTypeOf(_catalogue, type).Format(LoadEnum(slot, type));
      case EValueKind::AnimationCurve:
        return WriteCurve(*static_cast<const Platform::AnimationCurve*>(slot));
      case EValueKind::Collection: {
        Json array = Json::array();
        const auto& ops = *type.CollectionOps;
        const std::size_t n = ops.Size(slot);
        for (std::size_t i = 0; i < n; ++i) array.push_back(WriteValue(*type.Element, ops.AtConst(slot, i)));
        return array;
      }
      case EValueKind::Record: {
        const ClassInfo* record = _catalogue.Resolve(type);
        if (!record)
          throw Lumora::NotSupportedException("Unsupported type " + FullTypeName(_catalogue, type));
        Json node = Json::object();
        node[record->FullName()] = WriteFields(*record, slot);
        return node;
      }
      case EValueKind::Class:
        return WriteClass(type.ClassOps->Get(slot));
    }
    return nullptr;
  }

  // Writes the members that ReadCurve demands under the same names; with one left out, reading the
  // curve back would throw.
  static Json WriteCurve(const Platform::AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Platform::Keyframe& k : curve.keys()) {
      Json key = Json::object();
      key["m_Time"] = InvariantText::FormatSingle(k.time);
      key["m_Value"] = InvariantText::FormatSingle(k.value);
      key["m_InTangent"] = InvariantText::FormatSingle(k.inTangent);
      key["m_OutTangent"] = InvariantText::FormatSingle(k.outTangent);
      key["m_WeightedMode"] = std::to_string(static_cast<std::int32_t>(k.weightedMode));
      key["m_InWeight"] = InvariantText::FormatSingle(k.inWeight);
      key["m_OutWeight"] = InvariantText::FormatSingle(k.outWeight);
      keys.push_back(std::move(key));
    }
    Json node = Json::object();
    node["keys"] = std::move(keys);
    node["postWrapMode"] = WrapModeName(curve.postWrapMode);
    node["preWrapMode"] = WrapModeName(curve.preWrapMode);
    return node;
  }

  const ClassCatalogue& _catalogue;
};

}  // namespace

// [SECTION] Entry points

std::unique_ptr<Object> ServerSettingsImporter::Load(std::string_view text, const ClassCatalogue& catalogue,
                                                     std::vector<Object*>& created) {
  // Done before parsing, so that a syntax error does not leave pointers from an earlier load in
  // the list.
  created.clear();
  Json document;
  // Syntax errors, empty text included, leave as a plain FormatException and are not wrapped,
  // unlike failures in the descent below.
  try {
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    throw Lumora::FormatException(e.what());
  }

  std::unique_ptr<Object> root;
  try {
    // The root's declared type is whatever its tag names.
    Reader reader(catalogue, created);
    reader.ReadValue(&document, Platform::TypeOf<std::unique_ptr<Object>>::Get(), &root, "root");
    // Reached when the document is null, {} or an empty string, which read as no object. The throw
    // sits inside the try block so that it is wrapped too.
    if (!root)
      throw Lumora::InvalidOperationException(
          "Cannot create instance of the root: the document has no class node");
  } catch (...) {
    // The list must not outlast the objects it points to, so it is emptied before the tree goes.
    created.clear();
    root.reset();
    // Has to run inside the handler, where the current exception is captured as the cause;
    // InnerMessage later reads its text.
    std::throw_with_nested(GameSettingsParseException());
  }
  return root;
}

Json ServerSettingsExporter::SerializeClass(const Object* obj, const ClassCatalogue& catalogue) {
  return Writer(catalogue).WriteClass(obj);
}

std::string ServerSettingsExporter::Export(const Object& root, const ClassCatalogue& catalogue) {
  // Indents by two spaces. dump throws on strings that are not valid UTF-8, so the text of a
  // single field can make the export fail.
  return SerializeClass(&root, catalogue).dump(2);
}

// With the macro set, the folder is fixed at build time; otherwise the path is relative and
// depends on the working directory.
std::string ServerSettingsExporter::ResourceFolderPath() {
#ifdef KORVANE_CONTENT_DIR
  return std::string(KORVANE_CONTENT_DIR) + "/resources";
#else
  return "content/resources";
#endif
}

}  // namespace Korvane::GDI::ServerSettings
