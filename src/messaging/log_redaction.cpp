// Log forms of sessions, login ids and other credentials. Any thread.
#include "messaging/log_redaction.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

#include "messaging/bounded_json.h"

namespace Lumora::AsyncApi::LogRedaction {

namespace {

// Parts of member names that mark a credential or an identity (compared without case, '_' and '-'):
// the server session, login ids and keys, tokens, passwords and secrets, and the login identities a
// record may carry under their own names (a guest logs in with its advertising id).
constexpr std::array<std::string_view, 17> SecretParts{
    "session",    "connectionid", "loginid",      "key",           "token",         "password",
    "passwd",     "secret",       "credential",   "authorization", "advertisingid", "deviceid",
    "facebookid", "appleid",      "gamecenterid", "playserviceid", "vkontakteid"};

std::string Folded(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (const char c : name) {
    if (c == '_' || c == '-') continue;
    folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return folded;
}

// Walks with an explicit stack: the value may come from outside and nest deeply.
void RedactInPlace(nlohmann::ordered_json& root) {
  std::vector<nlohmann::ordered_json*> pending{&root};
  while (!pending.empty()) {
    nlohmann::ordered_json* value = pending.back();
    pending.pop_back();
    if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) {
        if (IsSecretMember(it.key())) {
          const std::string text =
              it->is_string() ? it->get<std::string>()
                              : it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
          *it = Describe(it.key(), text);
        } else if (it->is_structured()) {
          pending.push_back(&*it);
        }
      }
    } else if (value->is_array()) {
      for (auto& element : *value) {
        if (element.is_structured()) pending.push_back(&element);
      }
    }
  }
}

}  // namespace

bool IsSecretMember(std::string_view name) {
  const std::string folded = Folded(name);
  for (const auto part : SecretParts) {
    if (folded.find(part) != std::string::npos) return true;
  }
  return false;
}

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
  nlohmann::ordered_json parsed;
  if (!BoundedJson::Parse(jsonText, parsed).Ok) {
    return "<" + std::to_string(jsonText.size()) + " bytes, #" + ShortHash(jsonText) + ">";
  }
  RedactInPlace(parsed);
  return parsed.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Lumora::AsyncApi::LogRedaction
