// JSON serializer over nlohmann's ordered document, the ISO 8601 date-time form, and conversions that
// check kinds and ranges (outside text never truncates silently). One owner, one thread.
#include "messaging/json_serializer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/small_types.h"
#include "framework/store_ptr.h"
#include "messaging/bounded_json.h"
#include "messaging/log_redaction.h"

namespace Lumora::AsyncApi {

using Utils::Logger::Debug;

// [SECTION] ISO 8601

namespace {

void AppendDigits(std::string& out, std::int64_t value, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof(buf), value);
  for (int pad = width - static_cast<int>(r.ptr - buf); pad > 0; --pad) out.push_back('0');
  out.append(buf, r.ptr);
}

bool ParseFixed(std::string_view text, std::size_t& pos, int digits, int& out) {
  if (pos + digits > text.size()) return false;
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  out = value;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string ToIso8601(const DateTime& value) {
  const DateTime::Parts p = value.ToParts();
  std::string out;
  out.reserve(33);
  AppendDigits(out, p.Year, 4);
  out.push_back('-');
  AppendDigits(out, p.Month, 2);
  out.push_back('-');
  AppendDigits(out, p.Day, 2);
  out.push_back('T');
  AppendDigits(out, p.Hour, 2);
  out.push_back(':');
  AppendDigits(out, p.Minute, 2);
  out.push_back(':');
  AppendDigits(out, p.Second, 2);
  if (p.FractionTicks != 0) {
    std::string fraction;
    AppendDigits(fraction, p.FractionTicks, 7);
    while (fraction.back() == '0') fraction.pop_back();
    out.push_back('.');
    out += fraction;
  }
  if (value.Kind == DateTimeKind::Utc) {
    out.push_back('Z');
  } else if (value.Kind == DateTimeKind::Local) {
    const std::int64_t offsetMinutes =
        DateTime::LocalUtcOffsetTicks(value.ToUniversalTime().Ticks) / (60 * DateTime::TicksPerSecond);
    const std::int64_t magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    out.push_back(offsetMinutes < 0 ? '-' : '+');
    AppendDigits(out, magnitude / 60, 2);
    out.push_back(':');
    AppendDigits(out, magnitude % 60, 2);
  }
  return out;
}

std::optional<DateTime> ParseIso8601(std::string_view text) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ParseFixed(text, pos, 4, year) || !Expect(text, pos, '-') || !ParseFixed(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !ParseFixed(text, pos, 2, day) || !Expect(text, pos, 'T') ||
      !ParseFixed(text, pos, 2, hour) || !Expect(text, pos, ':') || !ParseFixed(text, pos, 2, minute) ||
      !Expect(text, pos, ':') || !ParseFixed(text, pos, 2, second)) {
    return std::nullopt;
  }
  std::int64_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits beyond 100 ns precision are dropped.
      if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  std::int64_t offsetTicks = 0;
  if (pos < text.size()) {
    if (text[pos] == 'Z') {
      ++pos;
      kind = DateTimeKind::Utc;
    } else if (text[pos] == '+' || text[pos] == '-') {
      const bool negative = text[pos] == '-';
      ++pos;
      int oh = 0, om = 0;
      if (!ParseFixed(text, pos, 2, oh) || !Expect(text, pos, ':') || !ParseFixed(text, pos, 2, om) ||
          oh > 14 || om > 59) {
        return std::nullopt;
      }
      offsetTicks = (oh * 60 + om) * 60 * DateTime::TicksPerSecond * (negative ? -1 : 1);
      kind = DateTimeKind::Local;
    }
  }
  if (pos != text.size()) return std::nullopt;
  auto result = DateTime::FromParts(year, month, day, hour, minute, second, fraction, kind);
  if (!result) return std::nullopt;
  if (kind == DateTimeKind::Local) {
    // The text's own offset fixes the instant; it is then shown in this machine's local time.
    const std::int64_t utc = result->Ticks - offsetTicks;
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTime{utc, DateTimeKind::Utc}.ToLocalTime();
  }
  return result;
}

// [SECTION] Document walk

JsonSerializer::JsonSerializer() {
  Reset();
}

JsonSerializer::JsonSerializer(Json data) {
  Reset();
  if (!data.is_object())
    throw FormatException("[JsonSerializer] - JsonSerializer: the document is not an object");
  _data = std::move(data);
}

void JsonSerializer::Reset() {
  _data = Json::object();
  _entry = &_data;
  _parents.clear();
  _arrays.clear();
}

void JsonSerializer::Read(std::string_view text) {
  Json parsed;
  const BoundedJson::ParseResult result = BoundedJson::Parse(text, parsed);
  if (!result.Ok) throw FormatException("[JsonSerializer] - Read: text is not valid JSON: " + result.Error);
  if (!parsed.is_object()) throw FormatException("[JsonSerializer] - Read: text is not a JSON object");
  Reset();
  _data = std::move(parsed);
}

void JsonSerializer::Read(const std::uint8_t* bodyStart, std::int32_t bodySize) {
  if (bodySize < 0 || (bodyStart == nullptr && bodySize != 0)) {
    throw FormatException("[JsonSerializer] - Read: invalid body of " + std::to_string(bodySize) + " bytes");
  }
  if (bodySize == 0) {
    // A fresh empty object rather than one shared: reading creates missing objects, which must not leak
    // into later bodies.
    Reset();
    return;
  }
  std::string_view text(reinterpret_cast<const char*>(bodyStart), static_cast<std::size_t>(bodySize));
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);  // WriteEnd's padding
  if (!Debug::EnableTraceLog()) return Read(text);
  // At trace level the body is shown once parsed, with credentials redacted, and capped.
  try {
    Read(text);
  } catch (...) {
    Debug::Log("[Json] " + std::to_string(bodySize) + ":\n" + LogRedaction::RedactText(text));
    throw;
  }
  Debug::Log(BoundedJson::CapLogLine(
      "[Json] " + std::to_string(bodySize) + ":\n" +
      LogRedaction::Redact(_data).dump(2, ' ', false, Json::error_handler_t::replace)));
}

void JsonSerializer::StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) {
  Reset();
  _bodyStart = bodyStart;
  _bodyCapacity = bodyStart == nullptr ? 0 : std::max(bodyCapacity, 0);
}

std::int32_t JsonSerializer::WriteEnd(std::uint8_t* bodyStart, bool align) {
  const std::string text = ToString(true);
  const std::int64_t size = static_cast<std::int64_t>(text.size());
  const std::int64_t padded = align ? (size + 3) / 4 * 4 : size;
  const std::int64_t capacity = bodyStart == _bodyStart ? _bodyCapacity : 0;
  if (bodyStart == nullptr || padded > capacity) {
    throw InvalidOperationException("[JsonSerializer] - WriteEnd: body of " + std::to_string(padded) +
                                    " bytes does not fit " + std::to_string(capacity));
  }
  if (Debug::EnableTraceLog()) {
    Debug::Log(BoundedJson::CapLogLine(
        "[Send Json]\n" + LogRedaction::Redact(_data).dump(2, ' ', false, Json::error_handler_t::replace)));
  }
  std::memcpy(bodyStart, text.data(), text.size());
  return align ? Align4(bodyStart, static_cast<std::int32_t>(size)) : static_cast<std::int32_t>(size);
}

std::string JsonSerializer::ToString(bool prettyPrint) const {
  // Invalid UTF-8 in a text is replaced rather than failing the whole body.
  return prettyPrint ? _data.dump(2, ' ', false, Json::error_handler_t::replace)
                     : _data.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::int32_t JsonSerializer::Align4(std::uint8_t* root, std::int32_t size) {
  const std::int32_t padded = (size + 3) / 4 * 4;
  std::memset(root + size, 0, static_cast<std::size_t>(padded - size));
  return padded;
}

JsonSerializer::Json& JsonSerializer::Member(std::string_view name) {
  const auto it = _entry->find(name);
  if (it != _entry->end()) return *it;
  return (*_entry)[std::string(name)];
}

const JsonSerializer::Json* JsonSerializer::Find(std::string_view name) {
  const auto it = _entry->find(name);
  if (it != _entry->end()) return &*it;
  Debug::LogWarning("[JsonSerializer] - GetValue. Field: " + std::string(name) + " not found");
  return nullptr;
}

void JsonSerializer::StartObject(std::string_view name) {
  Json& child = Member(name);
  if (child.is_null()) child = Json::object();
  if (!child.is_object()) {
    throw FormatException("[JsonSerializer] - StartObject: field " + std::string(name) + " is not an object");
  }
  _parents.push_back(_entry);
  _entry = &child;
}

void JsonSerializer::EndObject() {
  // Only objects entered since the innermost array; at the top the current object stays.
  const std::size_t floor = _arrays.empty() ? 0 : _arrays.back().ParentDepth;
  if (_parents.size() <= floor) return;
  _entry = _parents.back();
  _parents.pop_back();
}

void JsonSerializer::StartArray(std::string_view name) {
  Json& array = Member(name);
  if (array.is_null()) array = Json::array();
  if (!array.is_array()) {
    throw FormatException("[JsonSerializer] - StartArray: field " + std::string(name) + " is not an array");
  }
  _arrays.push_back(ArrayFrame{std::string(name), _entry, _parents.size(), 0});
}

void JsonSerializer::StartArrayEntry() {
  if (_arrays.empty())
    throw InvalidOperationException("[JsonSerializer] - StartArrayEntry: no array entered");
  ArrayFrame& frame = _arrays.back();
  // Elements are not closed by EndObject: objects entered inside the previous element are left here.
  _parents.resize(frame.ParentDepth);
  // The holder may have gained members since StartArray (which moves them): find the array again.
  const auto found = frame.BeforeArrayEntry->find(frame.Name);
  if (found == frame.BeforeArrayEntry->end() || !found->is_array()) {
    throw InvalidOperationException("[JsonSerializer] - StartArrayEntry: array " + frame.Name + " is gone");
  }
  Json& array = *found;
  if (frame.NextArrayIndex < array.size()) {
    Json& element = array[frame.NextArrayIndex];
    if (element.is_null()) element = Json::object();
    if (!element.is_object()) {
      throw FormatException("[JsonSerializer] - StartArrayEntry: element " +
                            std::to_string(frame.NextArrayIndex) + " is not an object");
    }
    _entry = &element;
  } else {
    array.push_back(Json::object());
    _entry = &array.back();
  }
  ++frame.NextArrayIndex;
}

void JsonSerializer::EndArray() {
  if (_arrays.empty()) return;
  const ArrayFrame frame = _arrays.back();
  _arrays.pop_back();
  _parents.resize(frame.ParentDepth);
  _entry = frame.BeforeArrayEntry;
}

bool JsonSerializer::Has(std::string_view name) {
  return _entry->contains(name);
}

// [SECTION] Set operations

void JsonSerializer::SetBoolean(std::string_view name, bool value) {
  Member(name) = value ? 1 : 0;
}
void JsonSerializer::SetByte(std::string_view name, std::uint8_t value) {
  Member(name) = value;
}
void JsonSerializer::SetSByte(std::string_view name, std::int8_t value) {
  Member(name) = value;
}
void JsonSerializer::SetInt16(std::string_view name, std::int16_t value) {
  Member(name) = value;
}
void JsonSerializer::SetUInt16(std::string_view name, std::uint16_t value) {
  Member(name) = value;
}
void JsonSerializer::SetInt32(std::string_view name, std::int32_t value) {
  Member(name) = value;
}
void JsonSerializer::SetUInt32(std::string_view name, std::uint32_t value) {
  Member(name) = value;
}
void JsonSerializer::SetInt64(std::string_view name, std::int64_t value) {
  Member(name) = value;
}
void JsonSerializer::SetUInt64(std::string_view name, std::uint64_t value) {
  Member(name) = static_cast<std::int64_t>(value);
}
void JsonSerializer::SetSingle(std::string_view name, float value) {
  if (std::isnan(value)) {
    Member(name) = "NaN";
  } else if (std::isinf(value)) {
    Member(name) = value > 0 ? "Infinity" : "-Infinity";
  } else {
    // The shortest text of the float, so 0.1f is written as 0.1 rather than its double widening.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value);
    double widened = 0;
    std::from_chars(buf, r.ptr, widened);
    Member(name) = widened;
  }
}
void JsonSerializer::SetString(std::string_view name, std::optional<std::string_view> value) {
  if (value) {
    Member(name) = std::string(*value);
  } else {
    Member(name) = nullptr;
  }
}
void JsonSerializer::SetNString(std::string_view name, const Utils::NString30& value) {
  Member(name) = value.ToString();
}
void JsonSerializer::SetDateTime(std::string_view name, const DateTime& value) {
  Member(name) = ToIso8601(value);
}
void JsonSerializer::SetGuid(std::string_view name, const Guid& value) {
  Member(name) = value.ToString();
}

// [SECTION] Get operations

namespace {

// Names the value's kind and a bounded prefix: the value is outside data and may be as large as a body.
[[noreturn]] void WrongKind(std::string_view name, const char* kind, const JsonSerializer::Json& value) {
  throw FormatException("[JsonSerializer] - GetValue. Field: " + BoundedJson::Quote(name) + " value " +
                        BoundedJson::Describe(value) + " is not a " + kind);
}

}  // namespace

template <typename T>
T JsonSerializer::GetIntegral(std::string_view name) {
  const Json* value = Find(name);
  if (value == nullptr) return T{};
  constexpr auto min = static_cast<std::int64_t>(std::numeric_limits<T>::min());
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  bool ok = false;
  std::int64_t signedValue = 0;
  std::uint64_t unsignedValue = 0;
  bool isUnsigned = false;
  if (value->is_number_unsigned()) {
    unsignedValue = value->get<std::uint64_t>();
    isUnsigned = ok = true;
  } else if (value->is_number_integer()) {
    signedValue = value->get<std::int64_t>();
    ok = true;
  } else if (value->is_boolean()) {
    signedValue = value->get<bool>() ? 1 : 0;
    ok = true;
  } else if (value->is_number_float()) {
    const double d = value->get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) {
      signedValue = static_cast<std::int64_t>(d);
      ok = true;
    }
  } else if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    const char* end = text.data() + text.size();
    if (!text.empty() && text[0] != '-') {
      ok = std::from_chars(text.data(), end, unsignedValue).ptr == end;
      isUnsigned = true;
    } else {
      ok = std::from_chars(text.data(), end, signedValue).ptr == end;
    }
  }
  if (ok) {
    if (isUnsigned && unsignedValue <= max) return static_cast<T>(unsignedValue);
    if (!isUnsigned && signedValue >= min &&
        (signedValue < 0 || static_cast<std::uint64_t>(signedValue) <= max)) {
      return static_cast<T>(signedValue);
    }
  }
  WrongKind(name, "number in range", *value);
}

bool JsonSerializer::GetBoolean(std::string_view name) {
  return GetIntegral<std::uint8_t>(name) == 1;
}
std::uint8_t JsonSerializer::GetByte(std::string_view name) {
  return GetIntegral<std::uint8_t>(name);
}
std::int8_t JsonSerializer::GetSByte(std::string_view name) {
  return GetIntegral<std::int8_t>(name);
}
std::int16_t JsonSerializer::GetInt16(std::string_view name) {
  return GetIntegral<std::int16_t>(name);
}
std::uint16_t JsonSerializer::GetUInt16(std::string_view name) {
  return GetIntegral<std::uint16_t>(name);
}
std::int32_t JsonSerializer::GetInt32(std::string_view name) {
  return GetIntegral<std::int32_t>(name);
}
std::uint32_t JsonSerializer::GetUInt32(std::string_view name) {
  return GetIntegral<std::uint32_t>(name);
}
std::int64_t JsonSerializer::GetInt64(std::string_view name) {
  return GetIntegral<std::int64_t>(name);
}
std::uint64_t JsonSerializer::GetUInt64(std::string_view name) {
  const auto it = _entry->find(name);
  // Written as the signed number of the same bits; an unsigned number from another writer is taken as is.
  if (it != _entry->end() && it->is_number_unsigned()) return it->get<std::uint64_t>();
  return static_cast<std::uint64_t>(GetIntegral<std::int64_t>(name));
}

float JsonSerializer::GetSingle(std::string_view name) {
  const Json* value = Find(name);
  if (value == nullptr) return 0.0f;
  if (value->is_number()) {
    // Out of float range is a conversion error, not an infinity the caller never wrote. The range is the
    // float's after rounding: the shortest text of the largest float ("3.4028235e+38") reads as a double
    // a little above it, and rounds back to it.
    const double d = value->get<double>();
    if (std::isfinite(d)) {
      if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
      // Below max + half a unit in the last place, the nearest float is the largest one.
      static const double roundsToMax = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
      constexpr float max = std::numeric_limits<float>::max();
      if (std::fabs(d) < roundsToMax) return d < 0 ? -max : max;
    }
    WrongKind(name, "number in range", *value);
  }
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    float parsed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (!text.empty() && stop == end && error == std::errc()) return parsed;
  }
  WrongKind(name, "number", *value);
}

std::optional<std::string> JsonSerializer::GetString(std::string_view name) {
  const Json* value = Find(name);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_primitive()) return value->dump();  // a number or boolean as its text
  WrongKind(name, "text", *value);
}

Utils::NString30 JsonSerializer::GetNString(std::string_view name) {
  const std::optional<std::string> text = GetString(name);
  return text ? Utils::NString30(*text) : Utils::NString30();
}

DateTime JsonSerializer::GetDateTime(std::string_view name) {
  const Json* value = Find(name);
  if (value == nullptr) return DateTime::MinValue();
  if (value->is_string()) {
    if (auto parsed = ParseIso8601(value->get_ref<const std::string&>())) return *parsed;
  }
  WrongKind(name, "date-time", *value);
}

Guid JsonSerializer::GetGuid(std::string_view name) {
  const Json* value = Find(name);
  if (value == nullptr) return Guid();
  if (value->is_string()) {
    if (auto parsed = Guid::TryParse(value->get_ref<const std::string&>())) return *parsed;
  }
  WrongKind(name, "id", *value);
}

}  // namespace Lumora::AsyncApi
