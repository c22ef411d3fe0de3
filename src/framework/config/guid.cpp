// 16-byte identifier: parsing and text form. Any thread.
#include "framework/config/guid.h"

namespace Lumora {

namespace {

// Converts a 16-byte identifier to and from its 36-character text. TryParse and ToChars walk the
// same 16 digit pairs through the same index table, so one undoes the other, and ToString wraps
// ToChars. HexValue gives -1 for a character that is no hex digit, which TryParse turns into
// nullopt.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Guid> Guid::TryParse(std::string_view text) {
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return std::nullopt;
  // Text order of the 16 bytes: first field and both 16-bit fields are shown most significant first.
  static constexpr int byteOfPair[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  Guid g;
  std::size_t pos = 0;
  // Pair 0 lands in Bytes[3] and pair 3 in Bytes[0], so text starting "00112233" stores 33 22 11
  // 00.
  for (int pair = 0; pair < 16; ++pair) {
    if (pair == 4 || pair == 6 || pair == 8 || pair == 10) ++pos;  // the checked '-'
    const int hi = HexValue(text[pos]), lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    g.Bytes[byteOfPair[pair]] = static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  return g;
}

void Guid::ToChars(char* text) const {
  static constexpr char hex[] = "0123456789abcdef";
  static constexpr int byteOfPair[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::size_t pos = 0;
  for (int pair = 0; pair < 16; ++pair) {
    if (pair == 4 || pair == 6 || pair == 8 || pair == 10) text[pos++] = '-';
    const std::uint8_t b = Bytes[byteOfPair[pair]];
    text[pos++] = hex[b >> 4];
    text[pos++] = hex[b & 15];
  }
}

std::string Guid::ToString() const {
  char text[TextLength];
  ToChars(text);
  // The buffer has no terminating zero, so the length must be passed.
  return std::string(text, sizeof(text));
}

}  // namespace Lumora
