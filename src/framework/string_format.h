// Composite formatting with managed-runtime semantics (invariant culture): "{0}", "{1:00}", "{0:N1}",
// "{0:F2}", "{0:X}", "{0,-4:N1}", "{{" and "}}". Prints numbers exactly as that runtime does (shortest
// round-trip floats, half-away-from-zero rounding of fixed formats, custom "0/#/,/." patterns).
// Stateless; any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Lumora {

namespace Detail {

// One type-erased argument of a format call; refers to the caller's value, valid for the call only.
struct FormatArg {
  enum class EKind : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Char, String, Custom };
  using CustomFn = void (*)(std::string& out, std::string_view format, const void* value);

  EKind Kind = EKind::Signed;
  std::uint8_t Bytes = 0;  // width of integer kinds (for "X" of negative values)
  union {
    std::int64_t I;
    std::uint64_t U;
    float F;
    double D;
    bool B;
    char C;
  };
  std::string_view S;
  CustomFn Custom = nullptr;
  const void* Object = nullptr;

  FormatArg() : I(0) {}
};

template <typename T>
concept HasFormatToString = requires(const T& t, std::string_view f) {
  { t.ToString(f) } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasFreeToString = requires(const T& t) {
  { ToString(t) } -> std::convertible_to<std::string>;
};

template <typename T>
FormatArg MakeArg(const T& value) {
  using V = std::remove_cvref_t<T>;
  FormatArg a;
  if constexpr (std::is_same_v<V, bool>) {
    a.Kind = FormatArg::EKind::Bool;
    a.B = value;
  } else if constexpr (std::is_same_v<V, char>) {
    a.Kind = FormatArg::EKind::Char;
    a.C = value;
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    a.Kind = FormatArg::EKind::Signed;
    a.Bytes = sizeof(V);
    a.I = value;
  } else if constexpr (std::is_integral_v<V>) {
    a.Kind = FormatArg::EKind::Unsigned;
    a.Bytes = sizeof(V);
    a.U = value;
  } else if constexpr (std::is_same_v<V, float>) {
    a.Kind = FormatArg::EKind::Float;
    a.F = value;
  } else if constexpr (std::is_floating_point_v<V>) {
    a.Kind = FormatArg::EKind::Double;
    a.D = static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    a.Kind = FormatArg::EKind::String;
    a.S = std::string_view(value);
  } else if constexpr (HasFormatToString<V>) {
    a.Kind = FormatArg::EKind::Custom;
    a.Object = &value;
    a.Custom = [](std::string& out, std::string_view f, const void* p) {
      out += static_cast<const V*>(p)->ToString(f);
    };
  } else if constexpr (HasToString<V>) {
    a.Kind = FormatArg::EKind::Custom;
    a.Object = &value;
    a.Custom = [](std::string& out, std::string_view, const void* p) {
      out += static_cast<const V*>(p)->ToString();
    };
  } else if constexpr (HasFreeToString<V>) {
    a.Kind = FormatArg::EKind::Custom;
    a.Object = &value;
    a.Custom = [](std::string& out, std::string_view, const void* p) {
      out += ToString(*static_cast<const V*>(p));
    };
  } else if constexpr (std::is_enum_v<V>) {
    // An enumeration without a ToString prints as its number.
    return MakeArg(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_pointer_v<V>) {
    static_assert(!std::is_pointer_v<V>, "pointers are not formattable; pass a text or a value");
  } else {
    static_assert(sizeof(V) == 0,
                  "type is not formattable: give it ToString() or ToString(std::string_view)");
  }
  return a;
}

void FormatTo(std::string& out, std::string_view pattern, std::span<const FormatArg> args);
// Appends one value in the given format specifier ("" = the value's default text form).
void FormatValue(std::string& out, const FormatArg& arg, std::string_view format);

}  // namespace Detail

// Appends the formatted text to `out` (reuses its capacity). Throws Lumora::FormatException for a bad
// pattern, a bad format specifier or an index past the arguments.
template <typename... Args>
void StringFormatTo(std::string& out, std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    Detail::FormatTo(out, pattern, {});
  } else {
    const Detail::FormatArg list[] = {Detail::MakeArg(args)...};
    Detail::FormatTo(out, pattern, list);
  }
}

template <typename... Args>
std::string StringFormat(std::string_view pattern, const Args&... args) {
  std::string out;
  StringFormatTo(out, pattern, args...);
  return out;
}

// One value with one format specifier, as value.ToString(format) would give ("" = default form).
template <typename T>
std::string ToStringFormat(const T& value, std::string_view format = {}) {
  std::string out;
  Detail::FormatValue(out, Detail::MakeArg(value), format);
  return out;
}

}  // namespace Lumora
