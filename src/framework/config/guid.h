// 16-byte identifier value type (32-bit, 16-bit, 16-bit fields little-endian, then 8 bytes), as stored in
// config text and records. Plain value; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumora {

struct Guid {
  std::array<std::uint8_t, 16> Bytes{};  // memory order: field 1 (LE), field 2 (LE), field 3 (LE), 8 bytes

  constexpr Guid() = default;
  constexpr explicit Guid(const std::array<std::uint8_t, 16>& bytes) : Bytes(bytes) {}
  // From the three fields and the last eight bytes, as the text shows them.
  static constexpr Guid FromFields(std::uint32_t a, std::uint16_t b, std::uint16_t c,
                                   const std::array<std::uint8_t, 8>& d) {
    Guid g;
    for (int i = 0; i < 4; ++i) g.Bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
    for (int i = 0; i < 2; ++i) g.Bytes[4 + i] = static_cast<std::uint8_t>(b >> (8 * i));
    for (int i = 0; i < 2; ++i) g.Bytes[6 + i] = static_cast<std::uint8_t>(c >> (8 * i));
    for (int i = 0; i < 8; ++i) g.Bytes[8 + i] = d[i];
    return g;
  }

  // The 8-4-4-4-12 hexadecimal form, either letter case, nothing around it; nullopt otherwise.
  static std::optional<Guid> TryParse(std::string_view text);
  // Lowercase 36-character 8-4-4-4-12 form.
  std::string ToString() const;
  static constexpr std::size_t TextLength = 36;
  // The same form into out[0 .. 35], without allocating.
  void ToChars(char* out) const;

  bool IsEmpty() const { return *this == Guid(); }
  friend constexpr bool operator==(const Guid& a, const Guid& b) { return a.Bytes == b.Bytes; }
};

}  // namespace Lumora
