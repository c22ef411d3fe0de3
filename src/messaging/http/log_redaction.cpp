// Log forms of sessions and login ids. Any thread.
#include "messaging/http/log_redaction.h"

#include <array>
#include <cstdio>

namespace Korvane::Network::Stack::LogRedaction {

namespace {

// Member names whose values identify the player or the server session.
constexpr std::array<std::string_view, 4> SecretMembers{"session", "Session", "connectionId", "ConnectionId"};

bool IsSecretMember(std::string_view name) {
  for (const auto secret : SecretMembers) {
    if (secret == name) return true;
  }
  return false;
}

void RedactInPlace(nlohmann::ordered_json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (IsSecretMember(it.key())) {
        const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        *it = Describe(it.key(), text);
      } else {
        RedactInPlace(*it);
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) RedactInPlace(element);
  }
}

}  // namespace

std::string ShortHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08x", hash);
  return digits;
}

std::string Describe(std::string_view kind, std::string_view secret) {
  if (secret.empty()) return "<" + std::string(kind) + " empty>";
  return "<" + std::string(kind) + " #" + ShortHash(secret) + ">";
}

std::string DescribeLoginId(std::string_view loginIdText) {
  if (loginIdText.empty()) return "<none>";
  const std::size_t colon = loginIdText.find(':');
  if (colon == std::string_view::npos) return Describe("login id", loginIdText);
  return std::string(loginIdText.substr(0, colon)) + ":#" + ShortHash(loginIdText.substr(colon + 1));
}

nlohmann::ordered_json Redact(const nlohmann::ordered_json& value) {
  nlohmann::ordered_json copy = value;
  RedactInPlace(copy);
  return copy;
}

std::string RedactText(std::string_view jsonText, int indent) {
  auto parsed = nlohmann::ordered_json::parse(jsonText, nullptr, false);
  if (parsed.is_discarded()) {
    return "<" + std::to_string(jsonText.size()) + " bytes, #" + ShortHash(jsonText) + ">";
  }
  RedactInPlace(parsed);
  return parsed.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Korvane::Network::Stack::LogRedaction
