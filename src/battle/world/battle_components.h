// Small value records that travel with a pawn or a shot inside a battle world: input of one frame, hits
// and hit records, backpack link, use-class state, training targets, bullets and their spawn requests,
// and one pose-history record. Fixed-size, copied whole; main thread.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/player_id.h"
#include "battle/world/shoot_point_id.h"
#include "framework/small_types.h"
#include "framework/struct_array.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/owned_items.h"

namespace Korvane::Battle::Shooting {

enum class BodyParts : std::uint8_t {
  Head = 0,
  Chest = 1,
  Stomach = 2,
  LLeg = 3,
  RLeg = 4,
  LArm = 5,
  RArm = 6,
  Heart = 7,
  Total = 255
};

enum class EBullet : std::uint8_t {
  Bullet = 0,
  GrenadeFrag = 1,
  KillerShotBullet = 2,
  CoverPiercingBullet = 3,
  CoverPiercedBullet = 4
};

struct Ray {
  glm::vec3 Origin{0};
  glm::vec3 Direction{0};
};

}  // namespace Korvane::Battle::Shooting

namespace Korvane::Battle::Entities {

using Platform::Entity;
using Shooting::BodyParts;
using Shooting::EBullet;

// Saturating narrowing for values that land in 16 bits: computed wide, NaN and negatives give 0.
constexpr std::uint16_t ClampToUInt16(double value) {
  if (!(value > 0)) return 0;
  if (value >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(value);
}

// [SECTION] Input

struct InputData {
  glm::vec2 Look{0};
  float ClientTime = 0;  // the client's synced play time when the input was taken
  glm::vec3 FireDirection{0};
  Movement::ShootGroupId GoToGroupPoint;
  Lumora::Utils::ByteFlags _flagSet1, _flagSet2, _flagSet3;
  float ZoomDelta = 0;

  std::uint8_t FlagSet1() const { return _flagSet1.Value; }
  void SetFlagSet1(std::uint8_t v) { _flagSet1.Value = v; }
  std::uint8_t FlagSet2() const { return _flagSet2.Value; }
  void SetFlagSet2(std::uint8_t v) { _flagSet2.Value = v; }
  std::uint8_t FlagSet3() const { return _flagSet3.Value; }
  void SetFlagSet3(std::uint8_t v) { _flagSet3.Value = v; }

#define KORVANE_INPUT_FLAG(name, set, bit) \
  bool name() const {                      \
    return set[bit];                       \
  }                                        \
  void Set##name(bool v) {                 \
    set[bit] = v;                          \
  }
  KORVANE_INPUT_FLAG(Reload, _flagSet1, 0)
  KORVANE_INPUT_FLAG(OpenModeScores, _flagSet1, 1)
  KORVANE_INPUT_FLAG(Pause, _flagSet1, 3)
  KORVANE_INPUT_FLAG(GoLeft, _flagSet1, 6)
  KORVANE_INPUT_FLAG(GoRight, _flagSet1, 7)
  KORVANE_INPUT_FLAG(InAim, _flagSet2, 0)
  KORVANE_INPUT_FLAG(UseState, _flagSet2, 1)
  KORVANE_INPUT_FLAG(ToggleCover, _flagSet2, 3)
  KORVANE_INPUT_FLAG(UseConsumable1, _flagSet2, 4)
  KORVANE_INPUT_FLAG(UseConsumable2, _flagSet2, 5)
  KORVANE_INPUT_FLAG(ServerReloading, _flagSet2, 7)
  KORVANE_INPUT_FLAG(UsePerk1, _flagSet3, 0)
  KORVANE_INPUT_FLAG(UsePerk2, _flagSet3, 1)
  KORVANE_INPUT_FLAG(UsePerk3, _flagSet3, 2)
  KORVANE_INPUT_FLAG(UseDrone, _flagSet3, 3)
  KORVANE_INPUT_FLAG(OutAim, _flagSet3, 4)
  KORVANE_INPUT_FLAG(FakeShot, _flagSet3, 5)
#undef KORVANE_INPUT_FLAG
  // Set only: the host marks a shot its weapon code fired; the third consumable has no reader.
  void SetServerMakeShoot(bool v) {
    _flagSet2[2] = v;
  }
  void SetUseConsumable3(bool v) {
    _flagSet2[6] = v;
  }
};

// [SECTION] Hits

struct HitComponent {
  std::uint16_t Damage = 0;
  Shooting::BodyParts BodyParts = Shooting::BodyParts::Head;
  EBullet Bullet = EBullet::Bullet;
  glm::vec3 Dir{0};
  glm::vec3 Point{0};
  GDI::Item Item;
  float HeadDamageMult = 0;  // 0: the design default
  PlayerId Source;
  Entity TargetEntity;

  HitComponent() = default;
  // Damage truncated toward zero and clamped into 16 bits (negative or NaN: 0).
  HitComponent(PlayerId source, Entity target, float damage);
};

struct BodyPartsExtensions {
  // m × Damage rounded half to even, clamped into 16 bits; m from the design mob section by body part.
  static std::uint16_t GetDamage(BodyParts part, const HitComponent& hit);
};

struct HitRecords {
  static constexpr int Length = 20;
  struct InternalEntry {
    float LastTime = 0;  // real time of the last hit from that slot
    std::uint16_t Damage = 0;
  };
  struct Entry {
    Entity HitterMob;
    std::uint16_t Damage = 0;
  };

  Lumora::Utils::StructBuffer::StructArray20<InternalEntry> _storage;
  float LastHitTime = 0;
  float LastForgetHpTime = 0;
  std::uint16_t _sessionId = 0;
  bool HasHits = false;  // last: the pawn record puts its per-frame fields right after it

  void Init(std::uint16_t ownerSessionId) { _sessionId = ownerSessionId; }
  // Saturates at 65535. A hitter outside the id space is ignored.
  void Add(std::uint16_t damage, PlayerId hitter);
  Entry Item(std::uint8_t slot) const;
  void Forget(std::uint16_t hp, float timeToStartForget);
  std::uint16_t GetDamageForMobEntity(Entity mob) const;
  const InternalEntry* begin() const { return _storage.begin(); }
  const InternalEntry* end() const { return _storage.end(); }
};

// [SECTION] Pose record

struct Bounds {
  glm::vec3 Min{0};
  glm::vec3 Max{0};
};

struct ActorHistory {
  float Time = 0;  // the session's play time
  glm::vec3 Position{0};
  float Rotation = 0;  // body yaw, degrees
  Entities::Bounds Bounds;
  Movement::ShootPoint::EType Pose = Movement::ShootPoint::EType::Stand;
  std::uint16_t Armor = 0;
  std::uint16_t Health = 0;

  ActorHistory() = default;
  ActorHistory(float time, glm::vec3 position, float rotation, Entities::Bounds bounds,
               Movement::ShootPoint::EType pose, std::uint16_t armor, std::uint16_t health)
      : Time(time),
        Position(position),
        Rotation(rotation),
        Bounds(bounds),
        Pose(pose),
        Armor(armor),
        Health(health) {}
  bool IsAlive() const { return Health != 0; }
};

// [SECTION] Backpack and use class

// The item container behind a backpack; dormant in this program (nothing creates one).
class ItemStorage {
 public:
  virtual ~ItemStorage() = default;
  virtual GDI::Item GetItem(std::int32_t index) const = 0;
  virtual void SetItem(std::int32_t index, GDI::Item item) = 0;
  virtual void Decrease(std::int32_t index, std::uint16_t count) = 0;
};

struct BackpackData {
  std::int32_t SelectedSlotIndex = -1;  // negative: nothing selected
  ItemStorage* _storage = nullptr;      // borrowed; never set in this program

  ItemStorage* Storage() const { return _storage; }
  GDI::Item ItemInHand() const;
  void SelectSlot(std::uint16_t index) { SelectedSlotIndex = index; }
  void SetSelectedItem(GDI::Item item);
  void DecreaseItemInHandValue(std::uint16_t count);
};

struct UseClassData {
  float UseClassActionDoneTime = 0;
  float ActionCountdown = 0;
  GDI::UseClassKind Kind = GDI::UseClassKind::None;
  std::uint8_t _flags = 0;  // 0 Init, 1 HasActiveAction, 2 HaveUseInput

  bool Init() const { return (_flags & 1) != 0; }
  void SetInit(bool v) { SetBit(0, v); }
  bool HasActiveAction() const { return (_flags & 2) != 0; }
  void SetHasActiveAction(bool v) { SetBit(1, v); }
  bool HaveUseInput() const { return (_flags & 4) != 0; }
  void SetHaveUseInput(bool v) { SetBit(2, v); }
  void DoneCurrentAction();
  void Clear() {
    UseClassActionDoneTime = 0;
    ActionCountdown = 0;
    _flags = 0;
  }

 private:
  void SetBit(int b, bool v) {
    _flags =
        v ? static_cast<std::uint8_t>(_flags | (1u << b)) : static_cast<std::uint8_t>(_flags & ~(1u << b));
  }
};

// [SECTION] Training targets

struct TargetData {
  std::uint8_t Id = 0;
  Entity Session;
  Movement::ShootPointId Point;
  std::int16_t Score = 0;
  std::uint16_t Health = 0;
  float LifeTime = 0;
  std::uint8_t Flags = 0;  // bit 0 IsMovable

  TargetData() = default;
  TargetData(std::uint8_t id, Entity session, std::uint16_t health, float lifeTime,
             Movement::ShootPointId point, const GDI::Entities::TargetInfo& info);
  bool IsMovable() const { return (Flags & 1) != 0; }
  void SetIsMovable(bool v) {
    Flags = v ? static_cast<std::uint8_t>(Flags | 1) : static_cast<std::uint8_t>(Flags & ~1);
  }
};

struct TransformData {
  glm::vec3 Position{0};
  float BodyRotation = 0;  // yaw, degrees

  TransformData() = default;
  // The shoot point's position and yaw on the current battle map; zero when no map knows the point.
  explicit TransformData(Movement::ShootPointId point);
  glm::quat Rotation() const;
};

}  // namespace Korvane::Battle::Entities
