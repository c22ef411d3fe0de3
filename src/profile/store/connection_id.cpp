// Login identity: construction checks, text form and its decoder, stored layout. Any thread.
#include "profile/store/connection_id.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "framework/errors.h"
#include "messaging/serializer.h"

namespace Korvane::Profile::Store {

namespace {

// Holds a login identity as a type and a non-blank key, and converts it to and from the text
// "Type:Key" and the stored form. One name table serves both directions, and types without a name
// travel as plain numbers. Decoding and loading both end in the constructor, which checks the key.
struct TypeName {
  ETypeConnection Type;
  std::string_view Name;
};

// The size must match the rows: a spare row would be value-initialised with an empty name, and
// empty text would then parse as a type.
constexpr std::array<TypeName, 8> TypeNames{{
    {ETypeConnection::Facebook, "Facebook"},
    {ETypeConnection::Vkontakte, "Vkontakte"},
    {ETypeConnection::Apple, "Apple"},
    {ETypeConnection::GameCenter, "GameCenter"},
    {ETypeConnection::PlayService, "PlayService"},
    {ETypeConnection::AdvertisingId, "AdvertisingId"},
    {ETypeConnection::DeviceId, "DeviceId"},
    {ETypeConnection::PublicId, "PublicId"},
}};

bool IsBlank(std::string_view text) {
  // Empty text is blank too, since all_of is true for an empty range. The cast matters because
  // isspace is undefined for negative char values.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<ETypeConnection> ParseType(std::string_view text) {
  for (const auto& entry : TypeNames) {
    if (EqualsIgnoreCase(entry.Name, text)) return entry.Type;
  }
  // A decimal number of the byte's range, also one without a member (optional sign, as enum parsing takes).
  std::string_view digits = text;
  // from_chars does not accept a leading plus, so it is removed here.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses trailing text such as "12x"; 256 parses but is too large for the byte.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 255) {
    return std::nullopt;
  }
  return static_cast<ETypeConnection>(value);
}

}  // namespace

std::string ToString(ETypeConnection type) {
  for (const auto& entry : TypeNames) {
    if (entry.Type == type) return std::string(entry.Name);
  }
  return std::to_string(static_cast<unsigned>(type));
}

ConnectionId::ConnectionId(ETypeConnection type, std::optional<std::string_view> key) : _type(type) {
  if (!key.has_value() || IsBlank(*key)) {
    throw Lumora::ArgumentException("Value cannot be null or whitespace.", "key");
  }
  // Copies the text, so the caller's view need not outlive the object. The key is not trimmed.
  _key = std::string(*key);
}

std::string ConnectionId::EncodeToString() const {
  return Store::ToString(_type) + ":" + _key;
}

std::optional<ConnectionId> ConnectionId::TryDecodeFromString(std::optional<std::string_view> input) {
  if (!input.has_value() || input->empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = *input;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view part = rest.substr(0, colon);
    // Empty parts are dropped: "Apple::k" still gives two parts and decodes, while "Apple:a:b"
    // gives three and is refused below.
    if (!part.empty()) parts.push_back(part);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (parts.size() != 2) return std::nullopt;
  const std::optional<ETypeConnection> type = ParseType(parts[0]);
  if (!type.has_value()) return std::nullopt;
  return ConnectionId(*type, parts[1]);
}

void ConnectionId::Save(Lumora::AsyncApi::ISerializer& serializer) const {
  serializer.SetByte("Type", static_cast<std::uint8_t>(_type));
  serializer.SetString("Key", _key);
}

ConnectionId ConnectionId::Load(Lumora::AsyncApi::ISerializer& serializer) {
  const auto type = static_cast<ETypeConnection>(serializer.GetByte("Type"));
  const std::optional<std::string> key = serializer.GetString("Key");
  // A missing key is passed on as null, so the constructor throws ArgumentException instead of an
  // identity without a key being returned.
  if (!key.has_value()) return ConnectionId(type, std::nullopt);
  return ConnectionId(type, std::string_view(*key));
}

}  // namespace Korvane::Profile::Store
