// Text and number forms of the analytics records' JSON. Main thread only.
#include "integrations/analytics/pulsegrid_json.h"

#include <cmath>

#include "framework/logger.h"

namespace Korvane::Integrations::Pulsegrid {

void AppendJsonEscaped(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and fall under the
    // control-character test; unsigned, UTF-8 sequences pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += Hex[c >> 4];
          out += Hex[c & 0x0F];
        } else {
          out += ch;
        }
    }
  }
}

void AppendJsonFloat(std::string& out, float value, std::string_view field) {
  if (!std::isfinite(value)) {
    Lumora::Utils::Logger::Debug::LogError(Lumora::Utils::Logger::Modules::Analytics,
                                           "[PulsegridIntegration] - Json: field " + std::string(field) +
                                               " is not a finite number, written as 0");
    // JsonWriter has already written the key and colon, so some value must follow or the record
    // would be malformed.
    out += '0';
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars writes no terminating zero, so the end pointer it returns sets the length.
  out.append(buffer, result.ptr);
}

}  // namespace Korvane::Integrations::Pulsegrid
