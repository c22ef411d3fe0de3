// Member resolution helpers: invariant parsing of parameter texts, handle lookups and the failure lines;
// see member_resolution.h. Main thread only.
#include "uikit/binding/binder.h"

#include <cctype>
#include <charconv>

#include "platform/log_output.h"
#include "uikit/binding/bindable_data_store.h"

namespace Lumora::Binding::Resolution {

using Platform::LogType;
using Platform::LogOutput::Log;

namespace {

// The set is fixed here, so the C locale cannot change what counts as white space, as it could
// with std::isspace.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's buffer, not a copy; text made only of white space comes
// back empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Sign and digits only, after trimming; nullopt on anything else or out of the 64-bit range.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  // The sign is taken off by hand because from_chars refuses a leading plus, and the digits are
  // then read as an unsigned magnitude.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // A second sign or a space between digits stops here: "+-5" and "1 2" both give nullopt.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // The negative side reaches one further than the positive. The magnitude 9223372036854775808
    // is returned as the minimum directly, since it has no positive 64-bit counterpart to negate.
    if (magnitude > limit + 1) return std::nullopt;
    return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > limit) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace

// "2147483648" parses as 64 bits but gives nullopt here. With nullopt the binding helpers return
// an empty getter or setter, so the lookup can go on to another overload; a throw would end it.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const auto v = ParseInteger(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<float> ParseSingle(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Digits, one decimal point, an exponent: what the invariant rules allow (no separators, no names).
  for (char c : text) {
    // This filter also keeps out "inf" and "nan", which from_chars would accept.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
          c == 'E'))
      return std::nullopt;
  }
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks matter: "1.2.3" passes the filter but parsing stops after "1.2", and "1e99" is out
  // of range for a float.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
  text = Trim(text);
  auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only the first text is lowered, so the second must be given in lower case.
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  };
  if (equalsIgnoreCase(text, "true")) return true;
  if (equalsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

// Unlike the other parsers this one throws, which ends the walk over the classes and gets logged.
// Callers cast the result to the parameter's width without another check, so the ranges here must
// match those casts.
std::int64_t ParseEnumNumber(std::string_view text, const Platform::CallableType& type) {
  const auto v = ParseInteger(text);
  std::int64_t low = std::numeric_limits<std::int32_t>::min();
  std::int64_t high = std::numeric_limits<std::int32_t>::max();
  // The calling type sets the range: "300" is refused for an 8-bit enumeration but accepted for a
  // 16-bit one.
  if (type.Calling == typeid(std::uint8_t)) {
    low = 0;
    high = 255;
  } else if (type.Calling == typeid(std::int16_t)) {
    low = std::numeric_limits<std::int16_t>::min();
    high = std::numeric_limits<std::int16_t>::max();
  }
  if (!v) throw FormatException("Input string was not in a correct format: \"" + std::string(text) + "\"");
  if (*v < low || *v > high)
    throw FormatException("Value was either too large or too small: " + std::string(text));
  return *v;
}

// Bound callables hold an instance id and look the target up on each call, so this can be raised
// long after a successful bind.
void ThrowTargetDestroyed() {
  throw InvalidOperationException("The bound source has been destroyed");
}

// The id is taken once, at bind time; a store added to the object later is not picked up by a
// getter already bound with 0.
int OwnDataStoreId(const Platform::GameObject* object) {
  if (object == nullptr) return 0;
  const BindableDataStore* store = object->GetComponent<BindableDataStore>();
  return store != nullptr ? store->GetInstanceID() : 0;
}

// Runs on each read or write. A null result goes on to the bound method as its argument, so that
// method must cope with null.
BindableDataStore* DataStoreOf(int instanceId) {
  return Platform::ObjectRef<BindableDataStore>::FromInstanceId(instanceId).Get();
}

Platform::GameObject* GameObjectOf(int instanceId) {
  return Platform::ObjectRef<Platform::GameObject>::FromInstanceId(instanceId).Get();
}

bool IsDataStorePointer(const Platform::CallableType& type) {
  return type.Native == typeid(BindableDataStore*);
}

bool IsGameObjectPointer(const Platform::CallableType& type) {
  return type.Native == typeid(Platform::GameObject*);
}

// Thrown during lookup, this stops the search instead of trying the next overload or base class.
void ThrowDoesNotFit(const std::string& what) {
  throw InvalidOperationException("Specified cast is not valid: the member's type does not fit the " + what);
}

// The check runs on each read, so one getter can work for small values and throw once the member
// holds a larger one.
std::int32_t NarrowEnum(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw InvalidOperationException("Value was either too large or too small for an Int32.");
  return static_cast<std::int32_t>(value);
}

namespace {
// Gives, for example, "Shop->ViewModel.Count"; the tests compare this form literally.
std::string MemberText(const Platform::Component& source, const std::string& member) {
  return source.name() + "->" + ShortTypeName(source) + "." + member;
}
}  // namespace

void LogGetterFailure(const ABinder& binder, const Platform::Component& source, const std::string& member,
                      bool required) {
  if (required)
    Log(LogType::Error, "[ABinder] - Init Fail: " + MemberText(source, member) + " has no getter", &binder);
  else
    Log(LogType::Log,
        "[ABinder] - Property " + MemberText(source, member) +
            " has no getter. Binder get logic will not work.",
        &binder);
}

// There is no softer line for an optional setter: the caller skips this call when the setter is
// not required.
void LogSetterFailure(const ABinder& binder, const Platform::Component& source, const std::string& member) {
  Log(LogType::Error, "[ABinder] - Init Fail: " + MemberText(source, member) + " has no setter", &binder);
}

// The holder stays empty after this, so a getter lookup logs its "has no getter" line as well.
void LogUnregistered(const ABinder& binder, const Platform::Component& source) {
  Log(LogType::Error,
      "[ABinder] - Init Fail: the class of " + source.name() + " (" + typeid(source).name() +
          ") is not in the component catalogue",
      &binder);
}

void LogLookupException(const ABinder& binder, std::exception_ptr error) {
  Platform::LogOutput::LogException(error, &binder);
}

}  // namespace Lumora::Binding::Resolution
