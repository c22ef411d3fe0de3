// Text helpers of the framework: the 32-bit text checksum, the generated-text cache, the tab-separated
// splitter, array size limits for design-data validation and small string extensions. Stateless except
// StringManager (main thread only).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lumora::Utils {

struct StringExtensions {
  // "0" … "511", made once: field names of fixed array elements in stored records.
  static const std::array<std::string, 512>& IndexNames();
  static constexpr bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  // Standard Base64 of the text's UTF-8 bytes; "" for an empty text.
  static std::string ToBase64(std::string_view text);
};

struct ValidationUtils {
  // Keeps editor-made lists within fixed sizes. A missing array (nullptr) gives maxSize (alwaysMaxSize)
  // or minSize default elements; alwaysMaxSize or a length above maxSize resizes to maxSize; a length
  // below minSize resizes to minSize; otherwise the array comes back unchanged.
  template <typename T>
  static std::vector<T> LimitArray(const std::vector<T>* array, int minSize, int maxSize,
                                   bool alwaysMaxSize) {
    if (array == nullptr) return std::vector<T>(static_cast<std::size_t>(alwaysMaxSize ? maxSize : minSize));
    std::vector<T> result = *array;
    if (alwaysMaxSize || static_cast<int>(result.size()) > maxSize) {
      result.resize(static_cast<std::size_t>(maxSize));
    } else if (static_cast<int>(result.size()) < minSize) {
      result.resize(static_cast<std::size_t>(minSize));
    }
    return result;
  }
};

}  // namespace Lumora::Utils

namespace Lumora::Utils::Runtime {

struct Checksum {
  // 0 for an empty text; else (UTF-16 length << 16) XOR each code unit << (index mod 16), 32-bit.
  static std::int32_t GetChecksum(std::string_view text);
};

// Process-wide cache of generated texts: group → (key → text). Main thread only; no lock.
class StringManager {
 public:
  using Creator = std::function<std::string(std::string_view group, std::int32_t key)>;
  // The cached text, or creator's once-made result stored under (group, key). The reference stays
  // valid until ResetForTests.
  static const std::string& Get(std::string_view group, std::int32_t key, const Creator& creator);
  static void ResetForTests();
};

struct TSV {
  // Lines split at every `lineBreak` (empty lines dropped), fields at every tab (empty fields kept).
  static std::vector<std::vector<std::string>> Parse(std::string_view input, std::string_view lineBreak);
};

}  // namespace Lumora::Utils::Runtime
