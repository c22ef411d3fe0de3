// One login identity (login type and key) as it travels between the client, the profile server and the
// stored settings, with its "Type:Key" text form. Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Store {

// Login types; there is no member 0 (a decoded number without a member is still carried).
enum class ETypeConnection : std::uint8_t {
  Facebook = 1,
  Vkontakte = 2,
  Apple = 3,
  GameCenter = 4,
  PlayService = 5,
  AdvertisingId = 6,
  DeviceId = 7,
  PublicId = 8,
};

// The member name, or the decimal value for a number without a member.
std::string ToString(ETypeConnection type);

class ConnectionId {
 public:
  // Throws Lumora::ArgumentException ("Value cannot be null or whitespace.", parameter "key") when the
  // key is absent, empty or white space only.
  ConnectionId(ETypeConnection type, std::optional<std::string_view> key);

  ETypeConnection Type() const { return _type; }
  const std::string& Key() const { return _key; }

  // "{0}:{1}" of the type's member name (or number) and the key.
  std::string EncodeToString() const;
  std::string ToString() const { return EncodeToString(); }

  // Splits at every colon, dropping empty parts; exactly two parts must remain: a type member name (any
  // letter case) or a decimal number, then the key. A key of white space only reaches the constructor and
  // throws its argument error. Text from outside: every other bad input answers none.
  static std::optional<ConnectionId> TryDecodeFromString(std::optional<std::string_view> input);

  // "Type" (byte) then "Key" (text; the empty text when there is none).
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  // Reads both and builds the id with the constructor (a missing or blank key throws its argument error).
  static ConnectionId Load(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const ConnectionId&, const ConnectionId&) = default;

 private:
  ETypeConnection _type;
  std::string _key;
};

}  // namespace Korvane::Profile::Store
