// Compact 16-bit identity of a battle participant: (session + 1) × 16 + slot, raw 0 the null id. Lookups
// treat every raw value outside 16 … 65503 as the null id, so no wire value indexes past the tables. Plain
// value; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ecs_entity.h"

namespace Korvane::Battle::Entities {

struct PlayerId {
  static constexpr int PlayerMaxIndex = 15;
  static constexpr int PlayersCapacity = 16;
  static constexpr int SessionsCapacity = 4093;
  static constexpr std::uint16_t ClientSessionId = 0;
  static constexpr std::uint16_t MinRaw = 16;
  static constexpr std::uint16_t MaxRaw = SessionsCapacity * PlayersCapacity + PlayerMaxIndex;  // 65503
  static constexpr int TableSize = SessionsCapacity * PlayersCapacity;                          // 65488

  std::uint16_t _data = 0;

  constexpr PlayerId() = default;
  // Raw construction is unchecked; IsValidRaw tells whether it names a slot.
  constexpr explicit PlayerId(std::uint16_t raw) : _data(raw) {}
  // Lumora::ArgumentOutOfRangeException naming "session" (above 4092) or "player" (16 or more), compared
  // as unsigned numbers.
  PlayerId(std::int32_t session, std::int32_t player) {
    if (static_cast<std::uint32_t>(session) > SessionsCapacity - 1u) [[unlikely]]
      ThrowOutOfRange("session");
    if (static_cast<std::uint32_t>(player) > static_cast<std::uint32_t>(PlayerMaxIndex)) [[unlikely]]
      ThrowOutOfRange("player");
    _data = static_cast<std::uint16_t>((session * 16 + 16) | (player & 15));
  }

  static constexpr PlayerId Null() { return PlayerId(); }
  static constexpr bool IsValidRaw(std::uint16_t raw) { return raw >= MinRaw && raw <= MaxRaw; }

  // Lumora::InvalidOperationException "id is null" for the null id (and for a raw value below 16).
  // Inline: the wire records read them for every pawn of every frame.
  std::uint16_t SessionId() const {
    if (_data < MinRaw) [[unlikely]]
      ThrowNull();
    return static_cast<std::uint16_t>(_data / 16 - 1);
  }
  std::uint8_t Player() const {
    if (_data < MinRaw) [[unlikely]]
      ThrowNull();
    return static_cast<std::uint8_t>(_data & 15);
  }
  std::uint16_t RawIndex() const {
    if (_data < MinRaw) [[unlikely]]
      ThrowNull();
    return static_cast<std::uint16_t>(_data - 16);
  }

  constexpr bool IsNull() const { return _data == 0; }
  // Names a slot of the tables: raw 16 … 65503.
  constexpr bool IsValid() const { return IsValidRaw(_data); }
  bool IsClientId() const { return SessionId() == ClientSessionId; }
  bool IsServerId() const { return SessionId() != ClientSessionId; }
  constexpr std::uint16_t Raw() const { return _data; }
  constexpr explicit operator std::uint16_t() const { return _data; }

  // The host's id of a client-space id: the client session record's server session id, the same slot.
  static PlayerId GetHostId(PlayerId id);
  static PlayerId GetClientId(PlayerId id);

  constexpr bool Equals(PlayerId other) const { return _data == other._data; }
  constexpr std::int32_t GetHashCode() const { return _data; }
  // "Null", else "(session:slot)"; a raw value outside the id space prints "Invalid(raw)".
  std::string ToString() const;
  friend constexpr bool operator==(PlayerId a, PlayerId b) { return a._data == b._data; }

 private:
  [[noreturn]] static void ThrowOutOfRange(const char* parameter);
  [[noreturn]] static void ThrowNull();
};
static_assert(sizeof(PlayerId) == 2);

// An entity handle as wire records carry it: the same 8 bytes read as handle or as index and version.
struct SerializedEntity {
  std::int32_t Index = 0;
  std::int32_t Version = 0;

  constexpr SerializedEntity() = default;
  constexpr SerializedEntity(Platform::Entity entity) : Index(entity.Index), Version(entity.Version) {}
  constexpr operator Platform::Entity() const { return Platform::Entity{Index, Version}; }
  constexpr Platform::Entity Entity() const { return Platform::Entity{Index, Version}; }
  friend constexpr bool operator==(SerializedEntity, SerializedEntity) = default;
};
static_assert(sizeof(SerializedEntity) == 8);

}  // namespace Korvane::Battle::Entities

template <>
struct std::hash<Korvane::Battle::Entities::PlayerId> {
  std::size_t operator()(Korvane::Battle::Entities::PlayerId id) const noexcept { return id.Raw(); }
};
