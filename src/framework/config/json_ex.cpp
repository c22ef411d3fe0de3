// Config text codec: writer, line reader and scalar texts of every kind. Main thread only.
#include "framework/config/json_ex.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "framework/config/config_pool.h"

namespace Lumora::Config::Serializers {

namespace {

// Turns a config tree into line-based text and back. Writing recurses through WriteItem, which
// formats each scalar into the codec's one scratch buffer, _data, and then appends it to the
// document as a line. Reading recurses through ReadItem, which takes lines from a LineReader, cuts
// them into name and value at this separator, and hands scalar texts to GetConfigValueFromStrnig.
// The two halves share one grammar: a type word or number suffix chosen by the writer decides
// which value type the reader makes. The writer refuses many texts that would read back
// differently, so a change to one half usually needs the matching change in the other.
constexpr std::string_view Separator = " : ";

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanksAndTabs(std::string_view s) {
  while (!s.empty() && IsBlankOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrTab(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts more than TrimBlanksAndTabs: line breaks, vertical tabs and form feeds go as well. It is
// used on a scalar's text just before its type is worked out, whereas names lose only blanks and
// tabs.
std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Reading errors leave as FormatException and unwritable data as ConfigSerializerException.
// ReadItemOrThrow catches the first type to add a line number, so scalar readers must report bad
// text through this function.
[[noreturn]] void ThrowFormat(std::string message) {
  throw Lumora::FormatException(std::move(message));
}

[[noreturn]] void ThrowUnwritable(std::string_view what, std::string_view text, std::string_view reason) {
  throw ConfigSerializerException(fmt::format("Config {} \"{}\" cannot be written: {}.", what, text, reason));
}

}  // namespace

// [SECTION] LineReader

bool LineReader::Next(std::string_view& line) {
  // "\n", "\r" and "\r\n" each end a line. A break at the very end of the text opens no further
  // empty line: "a\r\nb\n" gives "a", then "b", then false. The view handed out points into the
  // reader's text and is valid only as long as that text is.
  if (_pos >= _text.size()) return false;
  const std::size_t start = _pos;
  while (_pos < _text.size() && _text[_pos] != '\n' && _text[_pos] != '\r') ++_pos;
  line = _text.substr(start, _pos - start);
  if (_pos < _text.size()) {
    if (_text[_pos] == '\r' && _pos + 1 < _text.size() && _text[_pos + 1] == '\n') ++_pos;
    ++_pos;
  }
  ++_lineNumber;
  return true;
}

// [SECTION] Pool

struct JsonExFactory {
  // The unique_ptr passes through Take to Adopt, so the pool owns the codec from its creation on
  // and callers hold a plain pointer that they must not delete.
  static std::unique_ptr<JsonEx> Make() { return std::unique_ptr<JsonEx>(new JsonEx()); }
};

JsonEx* JsonEx::Get() {
  return Internal::PoolOf<JsonEx>().Take([] { return JsonExFactory::Make(); });
}

// The codec must not be used after this call, nor given back twice: the pool does not look for
// duplicates, so a second call would queue the same pointer again and two later Get calls would
// share one _data.
void JsonEx::GoBackToPool() {
  _data.Clear();
  Internal::PoolOf<JsonEx>().Put(this);
}

// Counts the codecs waiting in the free queue, not the ones in use.
std::size_t JsonEx::PoolCount() {
  return Internal::PoolOf<JsonEx>().FreeCount();
}

// [SECTION] Writer

std::string JsonEx::Serialize(Config& config) {
  std::string text;
  Serialize(config, text);
  return text;
}

void JsonEx::Serialize(Config& config, std::string& text) {
  text.clear();
  try {
    WriteConfigItem(config.FirstObject(), text, 0);
  } catch (...) {
    text.clear();  // no partial text escapes a failed save
    throw;
  }
}

void JsonEx::WriteIndent(std::string& document, std::int32_t depth) {
  if (depth > 0) document.append(static_cast<std::size_t>(depth), '\t');
}

// Whether the line gets a name depends on the parent: children of a collection are written without
// one, while an item with no parent, or under any other parent, is named. This lets a caller write
// a single item from the middle of a tree in the form it has there. The item must not be null.
void JsonEx::WriteConfigItem(const ConfigItem* item, std::string& document, std::int32_t depth) {
  const ConfigItem* parent = item->Parent();
  const bool named = !(parent && parent->Value() && parent->Value()->Kind() == EConfigValueKind::Collection);
  WriteItem(item, document, depth, named);
}

namespace {

// A name is written before " : " and read back as the text before the first " : " of its line, with
// tabs and blanks cut from both ends; refuse names that would read back differently.
// Characters that need the careful look below; most names hold none of them.
constexpr std::array<bool, 256> NameSuspects = [] {
  std::array<bool, 256> table{};
  table[static_cast<unsigned char>('\n')] = true;
  table[static_cast<unsigned char>('\r')] = true;
  table[0] = true;
  table[static_cast<unsigned char>(':')] = true;
  return table;
}();

void CheckName(std::string_view name, bool objectChild) {
  // A branch-free scan first: names are short and written often.
  bool suspect = false;
  for (const char c : name) suspect |= NameSuspects[static_cast<unsigned char>(c)];
  // One pass for line breaks, zero characters and the separator.
  for (std::size_t i = 0; suspect && i < name.size(); ++i) {
    // A colon alone is harmless: "a:b" is written as "a:b : 1" and splits at the right place. The
    // name "a :" would give "a : : 1", whose first separator starts right after the "a", so it
    // would read back as "a".
    const char c = name[i];
    if (c == '\n' || c == '\r') ThrowUnwritable("name", name, "it holds a line break");
    if (c == '\0') ThrowUnwritable("name", name, "it holds a zero character");
    // " :" at the end would join the separator written after the name.
    if (c == ':' && i > 0 && name[i - 1] == ' ' && (i + 1 == name.size() || name[i + 1] == ' '))
      ThrowUnwritable("name", name, "it holds \" : \"");
  }
  if (!name.empty() && (IsBlankOrTab(name.front()) || IsBlankOrTab(name.back())))
    ThrowUnwritable("name", name, "it begins or ends with a blank or tab");
  // Read back, a child named "_" would replace its parent's value instead of becoming a child.
  if (objectChild && name == "_")
    ThrowUnwritable("name", name, "\"_\" is reserved for the value of the parent");
}

}  // namespace

// Limits how far WriteItem can recurse, so a tree nested beyond MaxDepth ends in an exception
// instead of using up the stack.
void JsonEx::CheckDepth(std::string_view name, std::int32_t depth) {
  if (depth > MaxDepth) ThrowUnwritable("item", name, "it is nested too deep");
}

// Writes name and separator, without indent or value. A depth above zero counts as being the child
// of an object, because WriteItem calls this for named items only and collection children have no
// name; that is what makes CheckName refuse "_" there but accept it at depth 0.
void JsonEx::AppendName(std::string& document, std::string_view name, std::int32_t depth) {
  CheckName(name, depth > 0);
  document += name;
  document += Separator;
}

// Writes out what is in _data, so the value must have been formatted just before, by
// GetStringFromConfigValue or AppendRecordScalar. The name serves only for error messages. The
// comma that ends the line is cut off again by the reader; a comma inside a string survives
// because the closing double quote stands between the two.
void JsonEx::AppendScalarLine(std::string& document, std::string_view name, EConfigValueKind kind) {
  const std::string_view scalar = _data.View();
  // The reader splits lines at " : " and line breaks; no scalar text may hold either. Only texts
  // that carry outside characters (strings, string lists, enumeration names) can.
  const bool outsideText = kind == EConfigValueKind::String || kind == EConfigValueKind::ListString ||
                           kind == EConfigValueKind::Enum;
  if (outsideText && scalar.find_first_of("\r\n") != std::string_view::npos)
    ThrowUnwritable("value of", name, "it holds a line break");
  if (outsideText && scalar.find(Separator) != std::string_view::npos)
    ThrowUnwritable("value of", name, "it holds \" : \"");
  document += scalar;
  document += ",\n";
}

// _data has a fixed capacity. Callers catch its out-of-range exception and come here to raise it
// again with the name of the item whose value did not fit.
[[noreturn]] void JsonEx::ThrowTooLong(std::string_view name) {
  throw Lumora::ArgumentOutOfRangeException(
      "idx", fmt::format("Config value of \"{}\" is longer than {} characters.", name, DataCapacity - 1));
}

// Writes one item and everything below it. Scalars and null take one line, while objects and
// collections take an opening line, their children one level deeper, and a closing line at the
// item's own indent. An int 5 named Speed at depth 1 becomes a tab followed by "Speed : 5,".
void JsonEx::WriteItem(const ConfigItem* item, std::string& document, std::int32_t depth, bool named) {
  CheckDepth(item->Name(), depth);
  WriteIndent(document, depth);
  if (named) AppendName(document, item->Name(), depth);
  const ConfigValue* value = item->Value();
  // An item without a value is written as null, which GetConfigValueFromStrnig turns back into a
  // null value pointer.
  if (!value) {
    document += "null,\n";
    return;
  }
  switch (value->Kind()) {
    case EConfigValueKind::Object: {
      document += "{\n";
      // Walk the dictionary directly: the pooled walker is for callers, the writer needs no state.
      auto walk = static_cast<const ObjectValue*>(value)->Items().GetEnumerator();
      while (walk.MoveNext()) WriteItem(walk.Current().Value, document, depth + 1, true);
      WriteIndent(document, depth);
      document += "},\n";
      return;
    }
    // Children of a collection are written without names, so the reader finds a single piece on a
    // scalar child's line and takes it as the value.
    case EConfigValueKind::Collection: {
      document += "[\n";
      for (const ConfigItem* child : static_cast<const CollectionValue*>(value)->Items())
        WriteItem(child, document, depth + 1, false);
      WriteIndent(document, depth);
      document += "],\n";
      return;
    }
    default: {
      // Only the formatting is guarded, so an out-of-range error here comes from filling _data.
      // Since scalars have no children, the error always carries this item's own name and is not
      // wrapped again by outer levels.
      try {
        GetStringFromConfigValue(value);
      } catch (const Lumora::ArgumentOutOfRangeException&) {
        ThrowTooLong(item->Name());
      }
      AppendScalarLine(document, item->Name(), value->Kind());
      return;
    }
  }
}

namespace {

// The cast is unchecked: T has to be the type that belongs to the value's Kind().
// GetStringFromConfigValue ensures this by calling it inside the case for that kind.
template <class T>
const T& ValueOf(const ConfigValue* value) {
  return static_cast<const SimpleValue<T>*>(value)->Value;
}

// Double quotes inside the text are not escaped. The reader drops just the first and last
// character, so a text such as say "hi" comes back whole. Line breaks and " : " are checked later,
// in AppendScalarLine.
void AppendString(StringFree& data, const std::string& text) {
  if (text.find('\0') != std::string::npos) ThrowUnwritable("string", text, "it holds a zero character");
  data.Append(std::string_view("\""));
  data.Append(std::string_view(text));
  data.Append(std::string_view("\""));
}

void AppendTwoDigits(StringFree& data, int value) {
  if (value < 10) data.Append(std::string_view("0"));
  data.Append(static_cast<std::int64_t>(value));
}

// Writes month, day, year, then the time, in the field order ReadDateTime expects.
void AppendDateTime(StringFree& data, const Lumora::DateTime& value) {
  const auto p = value.ToParts();
  AppendTwoDigits(data, p.Month);
  data.Append(std::string_view("/"));
  AppendTwoDigits(data, p.Day);
  data.Append(std::string_view("/"));
  // Pads the year to four digits, which ReadDateTime insists on. Year 45 is below 1000 and below
  // 100 but not below 10, so two zeros go in front and the text is 0045.
  for (int scale = 1000; scale > 1; scale /= 10)
    if (p.Year < scale) data.Append(std::string_view("0"));
  data.Append(static_cast<std::int64_t>(p.Year));
  data.Append(std::string_view(" "));
  AppendTwoDigits(data, p.Hour);
  data.Append(std::string_view(":"));
  AppendTwoDigits(data, p.Minute);
  data.Append(std::string_view(":"));
  AppendTwoDigits(data, p.Second);
}

// The value is stored by member name, not by number, in the form Enum(Type.Member; Module). A
// number that matches no single member, such as a combination of flags without a name, is
// therefore refused.
void AppendEnum(StringFree& data, const Platform::EnumValue& value) {
  if (!value.Type)
    throw ConfigSerializerException("Config enumeration value has no type and cannot be written.");
  const Platform::EnumMember* member = value.Type->FindByValue(value.Value);
  if (!member)
    throw ConfigSerializerException(
        fmt::format("Config enumeration value {} of {} has no name of its own and "
                    "cannot be written.",
                    value.Type->FormatNumber(value.Value), value.Type->FullName()));
  // ReadEnum splits type from member at the last '.' and expects exactly one ';'. A dot in the
  // type's full name is fine, but a dot in the member name or a semicolon in any of the three
  // parts would move the split.
  if (member->Name.find_first_of(".;") != std::string::npos ||
      value.Type->ModuleName().find(';') != std::string::npos ||
      value.Type->FullName().find(';') != std::string::npos)
    throw ConfigSerializerException(fmt::format(
        "Config enumeration {} cannot be written: its names hold '.' or ';'.", value.Type->FullName()));
  data.Append(std::string_view("Enum("));
  data.Append(std::string_view(value.Type->FullName()));
  data.Append(std::string_view("."));
  data.Append(std::string_view(member->Name));
  data.Append(std::string_view("; "));
  data.Append(std::string_view(value.Type->ModuleName()));
  data.Append(std::string_view(")"));
}

// The word passed in already includes its opening parenthesis. The blank after each comma is
// harmless, since ParseInteger trims every piece.
template <class T>
void AppendList(StringFree& data, std::string_view word, const std::vector<T>& list) {
  data.Append(word);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) data.Append(std::string_view(", "));
    data.Append(list[i]);
  }
  data.Append(std::string_view(")"));
}

// The texts are written without quotes or escapes, so whatever the reader would cut or strip has
// to be refused here. Two empty texts do work: they give "ListString(, )", which splits into two
// pieces that both strip to nothing. One empty text gives "ListString()", the same as an empty
// list.
void AppendStringList(StringFree& data, const std::vector<std::string>& list) {
  // The reader cuts at every comma and strips blanks and double quotes from both ends of each text.
  if (list.size() == 1 && list[0].empty())
    throw ConfigSerializerException(
        "Config string list holding one empty text cannot be written: it reads back "
        "as an empty list.");
  for (const std::string& text : list) {
    if (text.find_first_of(",\0", 0, 2) != std::string::npos)
      ThrowUnwritable("string list text", text, "it holds a comma or a zero character");
    if (!text.empty() &&
        (text.front() == ' ' || text.front() == '"' || text.back() == ' ' || text.back() == '"'))
      ThrowUnwritable("string list text", text, "it begins or ends with a blank or a double quote");
  }
  data.Append(std::string_view("ListString("));
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) data.Append(std::string_view(", "));
    data.Append(std::string_view(list[i]));
  }
  data.Append(std::string_view(")"));
}

// Each number is preceded by its own digit count, so no separators are needed, and a zero byte is
// the single character 0. The bytes 5, 0, 200 become 13 for the count, then 15, 0 and 3200,
// together ArrayByte(131503200). An empty array leaves the parentheses empty.
void AppendByteArray(StringFree& data, const std::vector<std::uint8_t>& bytes) {
  data.Append(std::string_view("ArrayByte("));
  if (!bytes.empty()) {
    const auto count = static_cast<std::uint64_t>(bytes.size());
    data.Append(static_cast<std::uint64_t>(StringFree::GetIntLength(count)));
    data.Append(count);
    for (std::uint8_t b : bytes) {
      if (b == 0) {
        data.Append(std::string_view("0"));
      } else {
        data.Append(static_cast<std::uint64_t>(StringFree::GetIntLength(b)));
        data.Append(b);
      }
    }
  }
  data.Append(std::string_view(")"));
}

// Used both for tree values and for AppendRecordScalar, so a value gets the same text by either
// route. The type is carried by the suffix that ReadNumber looks at, for example 5s for a 16-bit
// and 5ul for an unsigned 64-bit integer; a 32-bit signed integer has none. A new suffix must not
// clash with the ones ReadNumber already tells apart.
template <class T>
void FormatRecordScalar(StringFree& data, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    data.Append(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(data, v);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    data.Append(v);
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    data.Append(v);
    data.Append(std::string_view("u"));
  } else if constexpr (std::is_same_v<T, float>) {
    data.Append(v, 5);
    data.Append(std::string_view("f"));
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    data.Append(v);
    data.Append(std::string_view("s"));
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    data.Append(v);
    data.Append(std::string_view("us"));
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    data.Append(v);
    data.Append(std::string_view("b"));
  } else if constexpr (std::is_same_v<T, std::int8_t>) {
    data.Append(v);
    data.Append(std::string_view("sb"));
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    data.Append(v);
    data.Append(std::string_view("l"));
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    data.Append(v);
    data.Append(std::string_view("ul"));
  } else if constexpr (std::is_same_v<T, Lumora::DateTime>) {
    data.Append(std::string_view("DateTime("));
    AppendDateTime(data, v);
    data.Append(std::string_view(")"));
  } else {
    static_assert(IsRecordKind<T>, "a record kind");
  }
}

}  // namespace

// Completes a line for a value that is not held in a config tree. It writes only the value, the
// comma and the line break, so indent and name must already be in the document. _data is cleared
// first, because the codec may still hold the previous value.
template <class T>
void JsonEx::AppendRecordScalar(std::string& document, std::string_view name, const T& value) {
  _data.Clear();
  try {
    FormatRecordScalar(_data, value);
  } catch (const Lumora::ArgumentOutOfRangeException&) {
    ThrowTooLong(name);
  }
  AppendScalarLine(document, name, ConfigKindOf<T>::Kind);
}

// The template's body is in this source file, so other files can link only against the types
// listed here. A further record type needs a branch in FormatRecordScalar, a ConfigKindOf entry
// and a line in this list.
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const bool&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::uint8_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::int8_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::int16_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::uint16_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::int32_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::uint32_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::int64_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::uint64_t&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const float&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const std::string&);
template void JsonEx::AppendRecordScalar(std::string&, std::string_view, const Lumora::DateTime&);

// The result is the codec's own _data, not a copy: the next value formatted by the same codec
// overwrites it. Objects and collections have no scalar text and end in the exception of the
// default case.
StringFree& JsonEx::GetStringFromConfigValue(const ConfigValue* value) {
  _data.Clear();
  switch (value->Kind()) {
    case EConfigValueKind::Guid:
      _data.Append(std::string_view("Guid("));
      _data.Append(GuidConverter::Convert(ValueOf<Lumora::Guid>(value)));
      _data.Append(std::string_view(")"));
      break;
    // The three parts are separated by commas and each carries an "f", as in
    // Vector3(1.5f,2.5f,3.5f). ReadVectorComponent removes that letter again.
    case EConfigValueKind::Vector3: {
      const Vector3& v = ValueOf<Vector3>(value);
      _data.Append(std::string_view("Vector3("));
      _data.Append(v.x, 5);
      _data.Append(std::string_view("f,"));
      _data.Append(v.y, 5);
      _data.Append(std::string_view("f,"));
      _data.Append(v.z, 5);
      _data.Append(std::string_view("f)"));
      break;
    }
    case EConfigValueKind::Int3: {
      const Int3& v = ValueOf<Int3>(value);
      _data.Append(std::string_view("Int3("));
      _data.Append(v.X());
      _data.Append(std::string_view(","));
      _data.Append(v.Y());
      _data.Append(std::string_view(","));
      _data.Append(v.Z());
      _data.Append(std::string_view(")"));
      break;
    }
    case EConfigValueKind::Bool:
      FormatRecordScalar(_data, ValueOf<bool>(value));
      break;
    case EConfigValueKind::String:
      FormatRecordScalar(_data, ValueOf<std::string>(value));
      break;
    case EConfigValueKind::Int32:
      FormatRecordScalar(_data, ValueOf<std::int32_t>(value));
      break;
    case EConfigValueKind::UInt32:
      FormatRecordScalar(_data, ValueOf<std::uint32_t>(value));
      break;
    case EConfigValueKind::Single:
      FormatRecordScalar(_data, ValueOf<float>(value));
      break;
    case EConfigValueKind::Int16:
      FormatRecordScalar(_data, ValueOf<std::int16_t>(value));
      break;
    case EConfigValueKind::UInt16:
      FormatRecordScalar(_data, ValueOf<std::uint16_t>(value));
      break;
    case EConfigValueKind::Byte:
      FormatRecordScalar(_data, ValueOf<std::uint8_t>(value));
      break;
    case EConfigValueKind::SByte:
      FormatRecordScalar(_data, ValueOf<std::int8_t>(value));
      break;
    case EConfigValueKind::Int64:
      FormatRecordScalar(_data, ValueOf<std::int64_t>(value));
      break;
    case EConfigValueKind::UInt64:
      FormatRecordScalar(_data, ValueOf<std::uint64_t>(value));
      break;
    case EConfigValueKind::Double: {
      const double v = ValueOf<double>(value);
      // NaN and the infinities get no ".0", because the reader recognizes them by comparing the
      // whole text.
      _data.Append(v, 5);
      // Without a point the text would read back as an int.
      if (std::isfinite(v) && _data.View().find('.') == std::string_view::npos)
        _data.Append(std::string_view(".0"));
      break;
    }
    case EConfigValueKind::DateTime:
      FormatRecordScalar(_data, ValueOf<Lumora::DateTime>(value));
      break;
    case EConfigValueKind::Enum:
      AppendEnum(_data, ValueOf<Platform::EnumValue>(value));
      break;
    case EConfigValueKind::ListInt:
      AppendList(_data, "ListInt(", ValueOf<std::vector<std::int32_t>>(value));
      break;
    case EConfigValueKind::ListInt64:
      AppendList(_data, "ListInt64(", ValueOf<std::vector<std::int64_t>>(value));
      break;
    case EConfigValueKind::ArrayByte:
      AppendByteArray(_data, ValueOf<std::vector<std::uint8_t>>(value));
      break;
    case EConfigValueKind::ListString:
      AppendStringList(_data, ValueOf<std::vector<std::string>>(value));
      break;
    default:
      throw ConfigSerializerException("ConfigValue of Type \"" + value->TypeName() + " is not supported.");
  }
  return _data;
}

// [SECTION] Reader

void JsonEx::DeserializeFromText(Config& config, std::string_view content) {
  LineReader reader(content);
  if (!reader.HasMore()) return;  // no line at all: the tree stays
  _endedByClosingLine = false;
  ConfigItem* root = ReadConfigObject(reader);
  // A null root has two causes that only the flag tells apart: the text ran out with nothing but
  // empty lines, which is accepted, or a closing bracket came before any item, which is an error.
  if (!root) {
    if (_endedByClosingLine)
      ThrowFormat(fmt::format("Config text line {}: a closing line comes before the first item.",
                              reader.LineNumber()));
    return;  // only empty lines: nothing to read, the tree stays
  }
  config.SetFirstObject(root);
}

ConfigItem* JsonEx::ReadConfigObject(LineReader& reader) {
  return ReadItem(nullptr, ConfigItem::Get(), reader, 0);
}

// Hands the item over to the reader. When this returns null or throws, the item is already back in
// its pool and the caller must not touch it or give it back again. Depth is counted from this
// item, not from the root of the tree it belongs to.
ConfigItem* JsonEx::ReadConfigItem(ConfigItem* parent, ConfigItem* item, LineReader& reader) {
  return ReadItem(parent, item, reader, 0);
}

ConfigItem* JsonEx::ReadItem(ConfigItem* parent, ConfigItem* item, LineReader& reader, std::int32_t depth) {
  // `item` and whatever is read into it belong to this call until it returns; on bad text they go back
  // to the pools before the error passes on, so a failed load leaves nothing behind.
  try {
    return ReadItemOrThrow(parent, item, reader, depth);
  } catch (...) {
    item->GoBackToPool();
    throw;
  }
}

// Reads the next item, including all lines of its block if it opens one. The result is the filled
// item, or null when a closing line or the end of the text came instead; in that case the item has
// already gone back to the pool. When it throws, it leaves the item alone, because ReadItem gives
// it back.
ConfigItem* JsonEx::ReadItemOrThrow(ConfigItem* parent, ConfigItem* item, LineReader& reader,
                                    std::int32_t depth) {
  if (depth > MaxDepth)
    ThrowFormat(
        fmt::format("Config text line {}: blocks nested deeper than {}.", reader.LineNumber(), MaxDepth));
  std::string_view line;
  // Skips lines that are empty once commas, tabs and blanks are cut from their end. Leading tabs
  // stay for now and are trimmed from the pieces later.
  while (true) {
    if (!reader.Next(line)) {
      item->GoBackToPool();
      _endedByClosingLine = false;
      return nullptr;
    }
    while (!line.empty() && (line.back() == ',' || line.back() == '\t' || line.back() == ' '))
      line.remove_suffix(1);
    if (!line.empty()) break;
  }

  // Pieces between occurrences of " : ", empty ones dropped; only the first two and the count matter.
  std::string_view pieces[2];
  // The line "\tSpeed : 5s" gives the pieces "\tSpeed" and "5s", so the count is 2. Dropping empty
  // pieces matters for an unnamed root, written as " : {": its only piece is "{", which is then
  // read as a block without a name.
  int count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t at = line.find(Separator, start);
    const std::string_view piece =
        line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!piece.empty()) {
      if (count < 2) pieces[count] = piece;
      ++count;
    }
    if (at == std::string_view::npos) break;
    start = at + Separator.size();
  }
  // A line holding just " : " has lost its last blank in the loop above and no longer contains a
  // full separator. It therefore counts as one piece, and the comparison with ":" is what catches
  // it.
  if (count == 0 || TrimBlanksAndTabs(line) == ":")
    ThrowFormat(fmt::format("Config text line {}: a separator without name or value.", reader.LineNumber()));

  std::string_view name;
  std::string_view valueText;
  if (count == 2) {
    name = TrimBlanksAndTabs(pieces[0]);
    valueText = pieces[1];
  } else {
    // A closing bracket is recognized only on a line of one piece. A string value "}" in a
    // collection is no problem, because it is written with its quotes.
    const std::string_view first = TrimBlanksAndTabs(pieces[0]);
    if (first == "}" || first == "]") {  // ends the innermost open block, whichever bracket it is
      item->GoBackToPool();
      _endedByClosingLine = true;
      return nullptr;
    }
    valueText = first;
  }

  if (valueText == "{" || valueText == "[") {
    const bool isObject = valueText == "{";
    // Kept now because the reader has moved on by the time an error inside the block is reported.
    const std::int32_t lineNumber = reader.LineNumber();
    item->Init(name, parent);
    // Each child starts as a fresh pooled item. The loop ends when ReadItem returns null, and by
    // then that last unused item is back in the pool.
    while (ConfigItem* child = ReadItem(item, ConfigItem::Get(), reader, depth + 1)) {
      if (isObject) {
        // After the line "_ : 5" the item's own value is an int and can take no children, so a
        // following "x : 1" ends here. That child is not yet linked to the item, so it must be
        // given back separately; ReadItem's handler gives back just the item itself.
        if (item->Value() && item->Value()->Kind() != EConfigValueKind::Object) {
          child->GoBackToPool();
          ThrowFormat(
              fmt::format("Config text line {}: object \"{}\" opened on line {} holds a \"_\" value and "
                          "a further child.",
                          reader.LineNumber(), item->Name(), lineNumber));
        }
        item->SetItem(child->Name(), child);  // "_" takes the child's value and gives the child back
      } else {
        item->AddNext(child);
      }
    }
    // The closing line seen last belonged to this block. Clearing the flag keeps it from being
    // taken for one that ended the caller's own read.
    _endedByClosingLine = false;
    return item;
  }

  ConfigValue* value = nullptr;
  // The scalar readers know nothing of lines, so their message is raised again here with the line
  // number in front.
  try {
    value = GetConfigValueFromStrnig(TrimWhite(valueText));
  } catch (const Lumora::FormatException& e) {
    ThrowFormat(fmt::format("Config text line {}: {}", reader.LineNumber(), e.Message()));
  }
  item->Init(name, parent, value);
  return item;
}

// [SECTION] Scalar texts

namespace {

[[noreturn]] void ThrowBadScalar(std::string_view text, std::string_view kind) {
  ThrowFormat(fmt::format("\"{}\" is not a valid {}.", text, kind));
}

// The digits must be used up completely and fit T, so 256b and 12x are both refused. digits is the
// part without suffix or type word, and whole is the full text shown in the error message.
template <class T>
T ParseInteger(std::string_view digits, std::string_view whole, std::string_view kind) {
  digits = TrimBlanksAndTabs(digits);
  T value{};
  if constexpr (std::is_unsigned_v<T>) {
    if (!digits.empty() && digits.front() == '-') {  // "-0" is zero; any other negative is out of range
      std::int64_t negative = 0;
      const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), negative);
      if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || negative != 0)
        ThrowBadScalar(whole, kind);
      return 0;
    }
  }
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
    ThrowBadScalar(whole, kind);
  return value;
}

// Takes the three special names spelled exactly as shown, and otherwise plain decimal or exponent
// notation that uses up the whole text.
template <class T>
T ParseFloating(std::string_view digits, std::string_view whole, std::string_view kind) {
  digits = TrimBlanksAndTabs(digits);
  if (digits == "NaN") return std::numeric_limits<T>::quiet_NaN();
  if (digits == "Infinity") return std::numeric_limits<T>::infinity();
  if (digits == "-Infinity") return -std::numeric_limits<T>::infinity();
  // Only plain decimal numbers: the library would also take "inf", "nan" and hex forms.
  for (char c : digits)
    if (!(IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      ThrowBadScalar(whole, kind);
  // from_chars does not accept a leading plus sign, so it is removed first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  T value{};
  const auto r =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
    ThrowBadScalar(whole, kind);
  return value;
}

template <class T>
ConfigValue* Make(T value) {
  return SimpleValue<T>::Get(std::move(value));
}

// The last one or two letters choose the type: 7b is a byte, 7sb an sbyte, 7s a short, 7us a
// ushort. Without a suffix, a point makes it a double and anything else an int. The text must not
// be empty. Since any text that starts with a digit comes here, an unquoted "12 apples" is an
// error, not a string.
ConfigValue* ReadNumber(std::string_view text) {
  const char last = text.back();
  const char before = text.size() >= 2 ? text[text.size() - 2] : '\0';
  switch (last) {
    case 'b':
      if (before == 's')
        return Make(ParseInteger<std::int8_t>(text.substr(0, text.size() - 2), text, "sbyte"));
      return Make(ParseInteger<std::uint8_t>(text.substr(0, text.size() - 1), text, "byte"));
    case 'f':
      return Make(ParseFloating<float>(text.substr(0, text.size() - 1), text, "float"));
    case 'l':
      if (before == 'u')
        return Make(ParseInteger<std::uint64_t>(text.substr(0, text.size() - 2), text, "ulong"));
      return Make(ParseInteger<std::int64_t>(text.substr(0, text.size() - 1), text, "long"));
    case 's':
      if (before == 'u')
        return Make(ParseInteger<std::uint16_t>(text.substr(0, text.size() - 2), text, "ushort"));
      return Make(ParseInteger<std::int16_t>(text.substr(0, text.size() - 1), text, "short"));
    case 'u':
      return Make(ParseInteger<std::uint32_t>(text.substr(0, text.size() - 1), text, "uint"));
    default:
      if (text.find('.') != std::string_view::npos) return Make(ParseFloating<double>(text, text, "double"));
      return Make(ParseInteger<std::int32_t>(text, text, "int"));
  }
}

// Splits at every `separator`; calls part(piece) for each.
template <class F>
void ForEachPart(std::string_view text, char separator, F&& part) {
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(separator, start);
    part(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return;
    start = at + 1;
  }
}

float ReadVectorComponent(std::string_view piece, std::string_view whole) {
  piece = TrimBlanksAndTabs(piece);
  if (!piece.empty() && piece.back() == 'f') piece.remove_suffix(1);
  // Must come before the loop below, which would drop the "f" inside "Infinity" and leave a word
  // that no longer parses.
  if (piece == "Infinity" || piece == "-Infinity" || piece == "NaN")
    return ParseFloating<float>(piece, whole, "Vector3");
  char buffer[64];
  std::size_t n = 0;
  for (char c : piece) {
    if (c == 'f') continue;  // every "f" goes, as the format has it
    // Keeps a very long part from running past the buffer: the 65th character kept is refused.
    if (n == sizeof(buffer)) ThrowBadScalar(whole, "Vector3");
    buffer[n++] = c;
  }
  return ParseFloating<float>(std::string_view(buffer, n), whole, "Vector3");
}

ConfigValue* ReadVector3(std::string_view rest, std::string_view whole) {
  float parts[3] = {};
  int count = 0;
  ForEachPart(rest, ',', [&](std::string_view piece) {
    // Parts beyond the third are counted but not stored, which keeps the array in bounds while the
    // count still shows that there were too many.
    if (count < 3) parts[count] = ReadVectorComponent(piece, whole);
    ++count;
  });
  if (count != 3) ThrowBadScalar(whole, "Vector3 (three parts)");
  return Make(Vector3(parts[0], parts[1], parts[2]));
}

ConfigValue* ReadInt3(std::string_view rest, std::string_view whole) {
  std::int32_t parts[3] = {};
  int count = 0;
  ForEachPart(rest, ',', [&](std::string_view piece) {
    if (count < 3) parts[count] = ParseInteger<std::int32_t>(piece, whole, "Int3");
    ++count;
  });
  if (count != 3) ThrowBadScalar(whole, "Int3 (three parts)");
  return Make(Int3(parts[0], parts[1], parts[2]));
}

// Reads six runs of digits with a fixed separator after each of the first five. The year must have
// exactly four digits, the other fields one or two, and nothing may follow the seconds.
ConfigValue* ReadDateTime(std::string_view rest, std::string_view whole) {
  // MM/dd/yyyy HH:mm:ss; one-digit month, day and hour are taken as well.
  int fields[6] = {};
  const char separators[5] = {'/', '/', ' ', ':', ':'};
  std::size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    const std::size_t start = pos;
    while (pos < rest.size() && IsDigit(rest[pos])) ++pos;
    const std::size_t length = pos - start;
    const bool yearField = i == 2;
    if (length == 0 || length > (yearField ? 4u : 2u) || (yearField && length != 4))
      ThrowBadScalar(whole, "DateTime");
    std::from_chars(rest.data() + start, rest.data() + pos, fields[i]);
    if (i < 5) {
      if (pos >= rest.size() || rest[pos] != separators[i]) ThrowBadScalar(whole, "DateTime");
      ++pos;
    }
  }
  if (pos != rest.size()) ThrowBadScalar(whole, "DateTime");
  // The text starts with the month while FromParts takes the year first, hence the order 2, 0, 1.
  // Whether the parts form a real date is decided there, so the result must be tested before it is
  // used.
  const auto value = Lumora::DateTime::FromParts(fields[2], fields[0], fields[1], fields[3], fields[4],
                                                 fields[5], 0, Lumora::DateTimeKind::Unspecified);
  if (!value) ThrowBadScalar(whole, "DateTime");
  return Make(*value);
}

// Takes "Game.Mode.Fast; Core" apart into type Game.Mode, member Fast and module Core. The split
// is at the last dot, because type names may hold dots themselves. Type and member must both be
// known to the running program, or the text is refused.
ConfigValue* ReadEnum(std::string_view rest, std::string_view whole) {
  const std::size_t semicolon = rest.find(';');
  if (semicolon == std::string_view::npos || rest.find(';', semicolon + 1) != std::string_view::npos)
    ThrowBadScalar(whole, "enumeration value");
  const std::string_view qualified = rest.substr(0, semicolon);
  std::string_view moduleName = rest.substr(semicolon + 1);
  while (!moduleName.empty() && moduleName.front() == ' ') moduleName.remove_prefix(1);
  const std::size_t dot = qualified.rfind('.');
  if (dot == std::string_view::npos) ThrowBadScalar(whole, "enumeration value");
  const std::string_view typeName = qualified.substr(0, dot);
  const std::string_view valueName = qualified.substr(dot + 1);
  const Platform::EnumType* type = Platform::EnumCatalogue::Find(typeName, moduleName);
  if (!type) ThrowFormat(fmt::format("Enumeration type {} of module {} is not known.", typeName, moduleName));
  const Platform::EnumMember* member = type->FindByName(valueName);
  if (!member) ThrowFormat(fmt::format("Enumeration {} has no value named {}.", typeName, valueName));
  return Make(Platform::EnumValue{type, member->Value});
}

// Fills a pooled value with fill(value); on bad text the value goes back to its pool first.
template <class T, class Fill>
ConfigValue* FillPooled(Fill&& fill) {
  auto* value = SimpleValue<T>::Get();
  value->Value.clear();  // a pooled list keeps its capacity
  try {
    fill(value->Value);
  } catch (...) {
    value->GoBackToPool();
    throw;
  }
  return value;
}

// Empty parentheses mean an empty list and must not reach ForEachPart, whose single empty piece
// ParseInteger would refuse.
template <class T>
ConfigValue* ReadIntegerList(std::string_view rest, std::string_view whole, std::string_view kind) {
  return FillPooled<std::vector<T>>([&](std::vector<T>& list) {
    if (!rest.empty())
      ForEachPart(rest, ',',
                  [&](std::string_view piece) { list.push_back(ParseInteger<T>(piece, whole, kind)); });
  });
}

// Reads what AppendByteArray writes. In 131503200 the first 1 says that the count has one digit,
// the count is 3, then 15 gives 5, 0 gives 0 and 3200 gives 200. A first character below '1', such
// as 0, means an empty array. A digit count is at most 9, so the numbers always fit 32 bits.
void ReadByteArrayInto(std::vector<std::uint8_t>& bytes, std::string_view rest, std::string_view whole) {
  if (rest.empty() || rest[0] < '1') return;
  if (!IsDigit(rest[0])) ThrowBadScalar(whole, "byte array");
  const std::size_t countDigits = static_cast<std::size_t>(rest[0] - '0');
  if (rest.size() < 1 + countDigits) ThrowBadScalar(whole, "byte array");
  const std::size_t count = ParseInteger<std::uint32_t>(rest.substr(1, countDigits), whole, "byte array");
  std::size_t pos = 1 + countDigits;
  // Comes before reserve, so a huge count in a short text is refused instead of asking for a huge
  // block of memory.
  if (count > rest.size() - pos) ThrowBadScalar(whole, "byte array");  // each element takes a character
  bytes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (pos >= rest.size()) ThrowBadScalar(whole, "byte array");
    const char d = rest[pos];
    if (d < '1') {
      bytes.push_back(0);
      ++pos;
      continue;
    }
    if (!IsDigit(d)) ThrowBadScalar(whole, "byte array");
    const std::size_t digits = static_cast<std::size_t>(d - '0');
    if (rest.size() - pos - 1 < digits) ThrowBadScalar(whole, "byte array");
    const auto element = ParseInteger<std::uint32_t>(rest.substr(pos + 1, digits), whole, "byte array");
    // Elements above 255 are reduced, not refused: 3300 stands for 300 and is stored as 44.
    bytes.push_back(static_cast<std::uint8_t>(element % 256));
    pos += 1 + digits;
  }
}

ConfigValue* ReadByteArray(std::string_view rest, std::string_view whole) {
  return FillPooled<std::vector<std::uint8_t>>(
      [&](std::vector<std::uint8_t>& bytes) { ReadByteArrayInto(bytes, rest, whole); });
}

// Needs no FillPooled, because no piece is ever refused as bad text. Blanks and double quotes are
// stripped from both ends of each piece, which also removes the blank the writer puts after a
// comma.
ConfigValue* ReadStringList(std::string_view rest) {
  auto* value = SimpleValue<std::vector<std::string>>::Get();
  value->Value.clear();
  if (rest.empty()) return value;
  ForEachPart(rest, ',', [&](std::string_view piece) {
    while (!piece.empty() && (piece.front() == '"' || piece.front() == ' ')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == '"' || piece.back() == ' ')) piece.remove_suffix(1);
    value->Value.emplace_back(piece);
  });
  return value;
}

// The text without its word, its opening parenthesis and its last character (the closing one).
std::string_view Inner(std::string_view text, std::string_view word) {
  if (text.size() < word.size() + 2 || text[word.size()] != '(' || text.back() != ')')
    ThrowBadScalar(text, word);
  return text.substr(word.size() + 1, text.size() - word.size() - 2);
}

bool StartsWith(std::string_view text, std::string_view word) {
  return text.substr(0, word.size()) == word;
}

}  // namespace

// Works out the type of a scalar from its first characters and reads it into a pooled value that
// the caller then owns. Null is a valid result and means an item without a value, while bad text
// throws. The order of the tests matters, because several type words and forms overlap.
ConfigValue* JsonEx::GetConfigValueFromStrnig(std::string_view text) {
  if (text.empty()) ThrowFormat("An empty config value text.");
  if (text == "null") return nullptr;
  if (text[0] == '"') {
    if (text.size() < 2) ThrowBadScalar(text, "string (a lone double quote)");
    auto* value = SimpleValue<std::string>::Get();
    value->Value.assign(text.data() + 1, text.size() - 2);
    return value;
  }
  // This guarantees that text[1] exists when the next line looks behind a minus sign.
  if (text[0] == '-' && text.size() == 1) ThrowBadScalar(text, "number (a lone \"-\")");
  if (IsDigit(text[0]) || (text[0] == '-' && IsDigit(text[1]))) return ReadNumber(text);
  if (text == "True" || text == "true") return Make(true);
  if (text == "False" || text == "false") return Make(false);
  // From here on, a text that begins with a type word must be complete and well formed. An
  // unquoted string such as Guidance fails in Inner instead of being read as a string.
  if (StartsWith(text, "Guid")) {
    const auto guid = Lumora::Guid::TryParse(Inner(text, "Guid"));
    if (!guid) ThrowBadScalar(text, "Guid");
    return Make(*guid);
  }
  if (StartsWith(text, "Vector3")) return ReadVector3(Inner(text, "Vector3"), text);
  if (StartsWith(text, "Int3")) return ReadInt3(Inner(text, "Int3"), text);
  if (StartsWith(text, "DateTime")) return ReadDateTime(Inner(text, "DateTime"), text);
  if (StartsWith(text, "Enum")) return ReadEnum(Inner(text, "Enum"), text);
  // Has to be tested before ListInt, which is a prefix of it: with the word ListInt, Inner would
  // find a 6 where it expects the parenthesis and throw.
  if (StartsWith(text, "ListInt64"))
    return ReadIntegerList<std::int64_t>(Inner(text, "ListInt64"), text, "ListInt64");
  if (StartsWith(text, "ListInt"))
    return ReadIntegerList<std::int32_t>(Inner(text, "ListInt"), text, "ListInt");
  if (StartsWith(text, "ArrayByte")) return ReadByteArray(Inner(text, "ArrayByte"), text);
  if (StartsWith(text, "ListString")) return ReadStringList(Inner(text, "ListString"));
  // Non-finite numbers as the writer prints them (strings are always quoted, so these are numbers).
  if (text == "NaNf" || text == "Infinityf" || text == "-Infinityf")
    return Make(ParseFloating<float>(text.substr(0, text.size() - 1), text, "float"));
  if (text == "NaN" || text == "Infinity" || text == "-Infinity")
    return Make(ParseFloating<double>(text, text, "double"));
  // Anything not recognized above is taken as a string without quotes, just as it stands. Saving
  // it again writes it with quotes.
  auto* value = SimpleValue<std::string>::Get();
  value->Value.assign(text.data(), text.size());
  return value;
}

}  // namespace Lumora::Config::Serializers
