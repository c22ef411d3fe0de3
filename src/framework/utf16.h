// UTF-8 ↔ UTF-16 code units, for the places that count or hash 16-bit code units (checksums, inline
// one-byte texts). Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace Lumora::Utils {

// Malformed UTF-8 bytes each become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);  // lone surrogates become U+FFFD
// Code point 0 … 255 per byte (Latin-1) to UTF-8.
void AppendLatin1AsUtf8(std::string& out, unsigned char byte);

}  // namespace Lumora::Utils
