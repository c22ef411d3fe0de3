// Text helpers: checksum, generated-text cache, TSV splitter, Base64.
#include "framework/runtime_helpers.h"

#include "framework/utf16.h"

namespace Lumora::Utils {

// Turns text into other forms: decimal index names, Base64, a 32-bit checksum, cached generated
// texts and rows of tab-separated fields. The index names and the cache are function-local
// statics, built on first use. After that only the cache changes, and as it takes no lock its
// callers must share one thread. The other functions work from their arguments alone and return
// new values.
const std::array<std::string, 512>& StringExtensions::IndexNames() {
  static const std::array<std::string, 512> names = [] {
    std::array<std::string, 512> n;
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = std::to_string(i);
    return n;
  }();
  return names;
}

std::string StringExtensions::ToBase64(std::string_view text) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    // Without the casts a byte above 0x7F could sign-extend where char is signed and overwrite the
    // neighbouring bytes with ones.
    const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                       (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    out += Alphabet[(v >> 18) & 63];
    out += Alphabet[(v >> 12) & 63];
    out += Alphabet[(v >> 6) & 63];
    out += Alphabet[v & 63];
  }
  const std::size_t rest = text.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: "f" (0x66) gives indexes 25 and 32, "Zg", then "==".
    unsigned v = static_cast<unsigned char>(text[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(text[i + 1]) << 8;
    out += Alphabet[(v >> 18) & 63];
    out += Alphabet[(v >> 12) & 63];
    out += rest == 2 ? Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace Lumora::Utils

namespace Lumora::Utils::Runtime {

std::int32_t Checksum::GetChecksum(std::string_view text) {
  if (text.empty()) return 0;
  const std::u16string units = ToUtf16(text);
  std::uint32_t sum = static_cast<std::uint32_t>(units.size()) << 16;
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The shift makes order count: "ab" gives 0x000200A5, "ba" gives 0x000200A0.
    sum ^= static_cast<std::uint32_t>(units[i]) << (i % 16);
  }
  return static_cast<std::int32_t>(sum);
}

namespace {
std::map<std::string, std::unordered_map<std::int32_t, std::string>, std::less<>>& Cache() {
  static std::map<std::string, std::unordered_map<std::int32_t, std::string>, std::less<>> cache;
  return cache;
}
}  // namespace

const std::string& StringManager::Get(std::string_view group, std::int32_t key, const Creator& creator) {
  auto& cache = Cache();
  auto g = cache.find(group);
  if (g == cache.end())
    g = cache.emplace(std::string(group), std::unordered_map<std::int32_t, std::string>{}).first;
  auto it = g->second.find(key);
  // The creator runs before anything is stored under the key, so if it throws, the next call tries
  // again.
  if (it == g->second.end()) it = g->second.emplace(key, creator(group, key)).first;
  return it->second;
}

void StringManager::ResetForTests() {
  Cache().clear();
}

std::vector<std::vector<std::string>> TSV::Parse(std::string_view input, std::string_view lineBreak) {
  std::vector<std::vector<std::string>> rows;
  auto addLine = [&](std::string_view line) {
    if (line.empty()) return;
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      const auto tab = line.find('\t', start);
      fields.emplace_back(
          line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(fields));
  };
  // An empty break would be found at `start` again and again without moving on, so the whole input
  // is one line.
  if (lineBreak.empty()) {
    addLine(input);
    return rows;
  }
  std::size_t start = 0;
  while (true) {
    const auto brk = input.find(lineBreak, start);
    // The tail after the last break is a line too; when the input ends with a break it is empty
    // and dropped.
    addLine(input.substr(start, brk == std::string_view::npos ? std::string_view::npos : brk - start));
    if (brk == std::string_view::npos) break;
    start = brk + lineBreak.size();
  }
  return rows;
}

}  // namespace Lumora::Utils::Runtime
