// Short log forms of outside text. Any thread.
#include "messaging/bounded_json.h"

namespace Lumora::AsyncApi::BoundedJson {

namespace {

// Longest prefix of at most max bytes that does not end inside a UTF-8 sequence.
std::size_t CutAt(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text.size();
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

namespace Detail {

std::string Bounded(std::string_view text, std::size_t max) {
  const std::size_t cut = CutAt(text, max);
  std::string out(text.substr(0, cut));
  if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace Detail

std::string Quote(std::string_view text, std::size_t max) {
  std::string out = Detail::Bounded(text, max);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7F) c = '?';
  }
  return out;
}

std::string CapLogLine(std::string message, std::size_t max) {
  if (message.size() <= max) return message;
  return Detail::Bounded(message, max);
}

}  // namespace Lumora::AsyncApi::BoundedJson
