// Movement component of every pawn and moving target: where it stands or goes and how far along its path
// it is. The path movement systems fill it from above. Plain value copied whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/world/shoot_point_id.h"
#include "platform/ecs_entity.h"

namespace Platform {
class EntityManager;
}

namespace Korvane::Battle::Movement {

struct MoveData {
  static constexpr std::uint16_t ErrorPath = 65535;

  // The host's sync reads the first six bytes of every pawn's record every frame: one line, wherever the
  // 24-byte record lies.
  float MoveCooldownTimer = 0;  // seconds
  Movement::ShootPointId ShootPointId;
  // 0 IsVisible, 1 IsMoving, 2 IsStartMoveFromCover, 3 IsServerMoving, 5-7 TargetType
  std::uint8_t _flags = 0;
  Movement::ShootPointId PrevShootPointId;
  std::uint8_t SegmentIndex = 0;
  std::uint16_t PathIndex = 0;
  float SegmentLerp = 0;
  float MoveTime = 0;  // seconds since the move started; 0: not started
  float Speed = 0;     // moving targets only

  constexpr MoveData() = default;
  constexpr MoveData(Movement::ShootPointId point, float speed)
      : ShootPointId(point), PrevShootPointId(point), Speed(speed) {}
  // Speed from the design data's battle settings (DesignSpeed).
  explicit MoveData(Movement::ShootPointId point) : MoveData(point, DesignSpeed()) {}

  // The mobs' speed of the current design data, metres per second; 5 without design data.
  static float DesignSpeed();

  // Starts a move of the mob entity to the destination over the world's path cache and the current map.
  // The same point changes nothing; no path (unknown point, no route) leaves the mob standing with
  // PathIndex = ErrorPath. Sets the LastShootPoint of the mob's player.
  void MoveTo(Platform::EntityManager& manager, Platform::Entity entity, Movement::ShootPointId destination,
              float moveCooldown, bool isMoveFromCover);

  constexpr bool IsVisible() const { return Bit(0); }
  constexpr void SetIsVisible(bool v) { SetBit(0, v); }
  constexpr bool IsMoving() const { return Bit(1); }
  constexpr void SetIsMoving(bool v) { SetBit(1, v); }
  constexpr bool IsStartMoveFromCover() const { return Bit(2); }
  constexpr void SetIsStartMoveFromCover(bool v) { SetBit(2, v); }
  constexpr bool IsServerMoving() const { return Bit(3); }
  constexpr void SetIsServerMoving(bool v) { SetBit(3, v); }
  constexpr ShootPoint::EType TargetType() const { return static_cast<ShootPoint::EType>(_flags >> 5); }
  constexpr void SetTargetType(ShootPoint::EType type) {
    _flags = static_cast<std::uint8_t>((_flags & 0x1F) | ((static_cast<unsigned>(type) & 7u) << 5));
  }

 private:
  constexpr bool Bit(int b) const { return ((_flags >> b) & 1u) != 0; }
  constexpr void SetBit(int b, bool v) {
    _flags =
        v ? static_cast<std::uint8_t>(_flags | (1u << b)) : static_cast<std::uint8_t>(_flags & ~(1u << b));
  }
};

static_assert(offsetof(MoveData, _flags) < 8 && offsetof(MoveData, ShootPointId) < 8,
              "the host sync's fields of the movement record no longer lead it");

}  // namespace Korvane::Battle::Movement
