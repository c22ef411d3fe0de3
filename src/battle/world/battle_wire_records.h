// The six value records the battle protocol carries between host and client, with their quantised and
// half-precision forms and their field-by-field wire forms. Readers check every id and count before use:
// a bad one is a Lumora::FormatException and the message is dropped whole. Main thread.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "battle/world/shoot_point_id.h"
#include "core/battle_data.h"
#include "framework/small_types.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/perk_settings.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Battle::Entities {
struct MobData;
}
namespace Korvane::Battle::Movement {
struct MoveData;
}
namespace Korvane::Battle::Shooting {
struct ProjectileSpawnEvent;
}

namespace Korvane::Battle::Api {

using Entities::PlayerId;
using Lumora::AsyncApi::ISerializer;

// IEEE 754 binary16 with ties away from zero; beyond ±65504 saturates, NaN gives 0.
std::uint16_t FloatToHalfAwayFromZero(float value);
float HalfToFloat(std::uint16_t half);

// The fixed 62-byte text form of names on the wire: one length byte, then the bytes.
void WriteFixedText(ISerializer& s, std::string_view name, const InlineText62& text);
InlineText62 ReadFixedText(ISerializer& s, std::string_view name);

// A slot byte from the wire: Lumora::FormatException unless below 16.
PlayerId ClientIdFromSlot(std::uint8_t slot, std::uint16_t session = 0);
// A table index from the wire (session × 16 + slot): Lumora::FormatException unless below 65,488.
PlayerId ClientIdFromTableIndex(std::uint16_t index);
// A raw id from the wire: Lumora::FormatException unless 16 … 65503.
PlayerId CheckedRawId(std::uint16_t raw);

// [SECTION] NetMobData

struct NetMobData {
  static constexpr float MoveCooldownTimerPrecision = 30.0f / 255.0f;
  static constexpr float AnglePrecision = 365.0f / 255.0f;
  static constexpr float AnglePrecision16 = 365.0f / 65535.0f;

  PlayerId Id;
  std::uint8_t ShootPointIndex = 0;
  std::uint8_t InputTick = 0;
  glm::vec3 Position{0};
  std::uint8_t _rotationX = 0;
  std::int16_t _rotationY = 0;
  std::uint16_t State = 0;
  std::uint16_t HP = 0;
  std::uint8_t Ammo = 0;
  GDI::Perks::BuffKind ActivePerk{};
  GDI::Perks::BuffKind ActiveDefenceConsumable{};
  std::uint8_t _moveCooldownTimer = 0;
  std::uint16_t DroneTargets = 0;
  Lumora::Utils::ByteFlags _flags;  // 0 Visibility, 2 ServerAim, 3 ServerWantsAim, 4 ServerCover,
                                    // 5 ServerSeekCover, 6 ServerMoving, 7 MarkedByDrone

  NetMobData() = default;
  NetMobData(const Entities::MobData& mob, const Movement::MoveData& move);

  glm::vec2 Rotation() const { return {DeserializeAngle(_rotationX), DeserializeAngle16(_rotationY)}; }
  void SetRotation(glm::vec2 r) {
    _rotationX = SerializeAngle(r.x);
    _rotationY = SerializeAngle16(r.y);
  }
  float MoveCooldownTimer() const { return DeserializeMoveCooldownTimer(_moveCooldownTimer); }
  void SetMoveCooldownTimer(float t) { _moveCooldownTimer = SerializeMoveCooldownTimer(t); }
  bool Visibility() const { return _flags[0]; }
  void SetVisibility(bool v) { _flags[0] = v; }
  bool ServerAim() const { return _flags[2]; }
  bool ServerWantsAim() const { return _flags[3]; }
  bool ServerCover() const { return _flags[4]; }
  bool ServerSeekCover() const { return _flags[5]; }
  bool ServerMoving() const { return _flags[6]; }
  void SetServerMoving(bool v) { _flags[6] = v; }
  bool MarkedByDrone() const { return _flags[7]; }

  // Computed in single precision through a wide signed integer, then wrapped into the field; NaN gives 0.
  static std::uint8_t SerializeAngle(float angle);
  static float DeserializeAngle(std::uint8_t value) { return static_cast<float>(value) * AnglePrecision; }
  static std::int16_t SerializeAngle16(float angle);
  static float DeserializeAngle16(std::int16_t value) { return static_cast<float>(value) * AnglePrecision16; }
  static std::uint8_t SerializeMoveCooldownTimer(float seconds);
  static float DeserializeMoveCooldownTimer(std::uint8_t value) {
    return static_cast<float>(value) * MoveCooldownTimerPrecision;
  }

  void Save(ISerializer& s) const;
  // A standing record takes its position from the shoot point on the current map; PositionKnown is false
  // when the map has no such point (the reader then leaves the pawn where it is). A moving record with a
  // non-finite coordinate is a Lumora::FormatException.
  struct LoadResult;
  static LoadResult Load(ISerializer& s, std::uint16_t session);
};

struct NetMobData::LoadResult {
  NetMobData Record;
  bool PositionKnown = true;
};

// [SECTION] NetShotData

struct NetShotData {
  PlayerId Source;
  glm::vec3 Position{0};
  glm::vec3 Direction{0};
  Lumora::Utils::ByteFlags _flags;  // 0 IsFakeShot, 1 IsPiercingBullet

  NetShotData() = default;
  explicit NetShotData(const Shooting::ProjectileSpawnEvent& shot);
  bool IsFakeShot() const { return _flags[0]; }
  void SetIsFakeShot(bool v) { _flags[0] = v; }
  bool IsPiercingBullet() const { return _flags[1]; }
  void SetIsPiercingBullet(bool v) { _flags[1] = v; }
  void Save(ISerializer& s) const;
  static NetShotData Load(ISerializer& s, std::uint16_t session);
};

// [SECTION] NetTargetData

struct NetTargetData {
  std::uint8_t Id = 0;
  glm::vec3 Position{0};
  float Rotation = 0;
  Movement::ShootPointId Point;
  std::uint16_t Health = 0;
  float Lifetime = 0;
  GDI::EntityType Type;
  Lumora::Utils::ByteFlags Flags;  // 0 IsMovable

  bool IsMovable() const { return Flags[0]; }
  void Save(ISerializer& s) const;
  static NetTargetData Load(ISerializer& s);
};

// [SECTION] NetInputData

struct NetInputData {
  glm::vec3 FireDirection{0};
  float ClientTime = 0;
  float RealTimeOfInput = 0;
  PlayerId PlayerRoomId;
  std::uint8_t InputTick = 0;
  std::uint8_t FlagSet1 = 0;
  Lumora::Utils::ByteFlags FlagSet2;
  std::uint8_t FlagSet3 = 0;
  float RotYaw = 0;
  float RotPitch = 0;
  std::uint8_t GoToGroup = 0;

  bool UseState() const { return FlagSet2[1]; }
};

// [SECTION] NetGameModeData

struct NetGameModeData {
  float PlayTime = 0;
  Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState> PlayerStates;
  GameModes::GameScore Score;
  std::uint8_t _playersCount = 0;

  NetGameModeData() = default;
  explicit NetGameModeData(const GameModes::GameModeData& mode);
  NetGameModeData(float playTime,
                  const Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState>& states,
                  const GameModes::GameScore& score)
      : PlayTime(playTime), PlayerStates(states), Score(score) {}

  // A count above 16 is written as 16; Load refuses one above 16 (Lumora::FormatException).
  void Save(ISerializer& s) const;
  // Score ids are rebuilt in the given session's space (the client passes 0).
  static NetGameModeData Load(ISerializer& s, std::int32_t scoreSession = 0);
};

// [SECTION] NetPlayerData

struct NetPlayerData {
  PlayerId Id;
  std::uint8_t TeamId = 0, Level = 0, Rank = 0;
  std::uint16_t Health = 0, Armor = 0;
  std::uint32_t HardMoney = 0, SoftMoney = 0;
  std::uint64_t Uid = 0;
  Common::Core::BattleCharacterData CharacterData;
  Common::Core::Consumables Consumables;
  Common::Core::Consumables ConsumablesPlayer;
  GDI::Entities::MobViewSkinData Skin;
  InlineText62 Name;

  NetPlayerData() = default;
  // From the player entity's PlayerData and ConsumablesData in that store.
  NetPlayerData(Platform::EntityManager& manager, Platform::Entity player);

  void Save(ISerializer& s) const;
  // The read id is checked (16 … 65503), not yet converted.
  void Load(ISerializer& s);
  static NetPlayerData CreateAndLoad(ISerializer& s);
};

}  // namespace Korvane::Battle::Api
