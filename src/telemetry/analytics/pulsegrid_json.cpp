// Text and number forms of the analytics records' JSON. Main thread only.
#include "telemetry/analytics/pulsegrid_json.h"

#include <algorithm>
#include <cmath>

#include "framework/logger.h"

namespace Korvane::Integrations::Pulsegrid {

// Appends escaped text and shortest-form floats to a TextBuffer and enlarges its storage when a
// write does not fit. The Append functions write through Put, which reaches Grow through Reserve,
// so a view or pointer taken earlier may dangle after a further write. Grow copies the bytes in
// use before it releases the old block.
void TextBuffer::Grow(std::size_t more) {
  const std::size_t capacity = std::max({_capacity * 2, _size + more, std::size_t{256}});
  auto data = std::make_unique<char[]>(capacity);
  if (_size > 0) std::memcpy(data.get(), _data.get(), _size);
  _data = std::move(data);
  _capacity = capacity;
}

void AppendJsonEscaped(TextBuffer& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test
    // below; as unsigned they pass through, which keeps UTF-8 intact.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out.Put("\\\"");
        break;
      case '\\':
        out.Put("\\\\");
        break;
      case '\b':
        out.Put("\\b");
        break;
      case '\f':
        out.Put("\\f");
        break;
      case '\n':
        out.Put("\\n");
        break;
      case '\r':
        out.Put("\\r");
        break;
      case '\t':
        out.Put("\\t");
        break;
      default:
        if (c < 0x20) {
          out.Put("\\u00");
          out.Put(Hex[c >> 4]);
          out.Put(Hex[c & 0x0F]);
        } else {
          out.Put(ch);
        }
    }
  }
}

void AppendJsonFloat(TextBuffer& out, float value, std::string_view field) {
  if (!std::isfinite(value)) {
    Lumora::Utils::Logger::Debug::LogError(Lumora::Utils::Logger::Modules::Analytics,
                                           "[PulsegridIntegration] - Json: field " + std::string(field) +
                                               " is not a finite number, written as 0");
    out.Put('0');
    return;
  }
  char buffer[32];
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace Korvane::Integrations::Pulsegrid
