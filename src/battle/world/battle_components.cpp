// Input, hit, backpack, use-class and target components. Main thread (reads the design data and the
// real-time clock).
#include "battle/world/battle_components.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_map_access.h"
#include "battle/world/entities_world.h"
#include "gamedata/mob_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Entities {

namespace {
// Hit stamps and the use-class done time are both read here, so the difference Forget takes is
// between values of one clock.
float RealNow() {
  return static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
}
}  // namespace

HitComponent::HitComponent(PlayerId source, Entity target, float damage)
    : Damage(ClampToUInt16(std::trunc(damage))), Source(source), TargetEntity(target) {}

std::uint16_t BodyPartsExtensions::GetDamage(BodyParts part, const HitComponent& hit) {
  // With no design data loaded, the default-constructed settings supply the multipliers.
  GDI::MobsGdInfoSection::CommonSettings common;
  if (const auto* gd = GDI::GDInfo::Internal::InfoRef; gd != nullptr && gd->Mobs() != nullptr)
    common = gd->Mobs()->Common();
  float m = 1;
  switch (part) {
    case BodyParts::Head:
      // A hit's own multiplier wins over the design value. Because 0 means "not set", a hit cannot
      // ask for zero head damage this way.
      m = hit.HeadDamageMult != 0 ? hit.HeadDamageMult : common.K_HeadDamage;
      break;
    case BodyParts::Chest:
      m = common.K_ChestDamage;
      break;
    case BodyParts::Stomach:
      m = common.K_StomachDamage;
      break;
    case BodyParts::LLeg:
    case BodyParts::RLeg:
    case BodyParts::LArm:
    case BodyParts::RArm:
      m = common.K_LegsDamage;
      break;
    // Heart, Total and any number outside the enum leave the damage unscaled.
    default:
      m = 1;
  }
  return ClampToUInt16(std::nearbyint(static_cast<double>(m * static_cast<float>(hit.Damage))));
}

void HitRecords::Add(std::uint16_t damage, PlayerId hitter) {
  if (!hitter.IsValid()) return;
  // Only the slot of the hitter is kept, not its session. Item rebuilds the full id from
  // _sessionId, so Init has to run with the owner's session first.
  auto& entry = _storage[hitter.Player()];
  // The sum is clamped before it is narrowed: 20 + 65530 gives 65535, where a plain cast would
  // wrap to 14.
  entry.Damage = ClampToUInt16(static_cast<double>(entry.Damage) + damage);
  const float now = RealNow();
  entry.LastTime = now;
  LastHitTime = now;
  HasHits = true;
}

HitRecords::Entry HitRecords::Item(std::uint8_t slot) const {
  // The bound is tested before the slot is used as an index. A slot without damage reads as an
  // empty entry, even if it was hit earlier.
  if (slot >= Length || _storage[slot].Damage == 0) return {};
  // When slot and session cannot form a player id, the damage is still reported, with a null
  // hitter.
  if (slot > PlayerId::PlayerMaxIndex || _sessionId >= PlayerId::SessionsCapacity)
    return {Entity::Null(), _storage[slot].Damage};
  return {EntitiesWorld::GetMobFromId(PlayerId(_sessionId, slot)), _storage[slot].Damage};
}

void HitRecords::Forget(std::uint16_t hp, float timeToStartForget) {
  // Returns before LastForgetHpTime is stamped, so a zero amount leaves the record exactly as it
  // was.
  if (hp == 0) return;
  const float now = RealNow();
  bool any = false;
  for (auto& entry : _storage) {
    if (entry.Damage == 0) continue;
    any = true;
    // Age counts from the slot's last hit, so a new hit delays forgetting of its whole total. With
    // hp 5, a total of 25 becomes 20 and a total of 3 becomes 0 instead of wrapping.
    if (now - entry.LastTime >= timeToStartForget)
      entry.Damage = entry.Damage < hp ? 0 : static_cast<std::uint16_t>(entry.Damage - hp);
  }
  // Reflects the damage found before this pass: the call that clears the last entry still leaves
  // HasHits true, and the next one with a nonzero hp turns it false.
  HasHits = any;
  LastForgetHpTime = now;
}

std::uint16_t HitRecords::GetDamageForMobEntity(Entity mob) const {
  const PlayerId id = EntitiesWorld::GetIdFromMob(mob);
  if (!id.IsValid()) return 0;
  return _storage[id.Player()].Damage;
}

GDI::Item BackpackData::ItemInHand() const {
  if (SelectedSlotIndex < 0 || _storage == nullptr) return GDI::Item::None;
  return _storage->GetItem(SelectedSlotIndex);
}

void BackpackData::SetSelectedItem(GDI::Item item) {
  if (SelectedSlotIndex >= 0 && _storage != nullptr) _storage->SetItem(SelectedSlotIndex, item);
}

void BackpackData::DecreaseItemInHandValue(std::uint16_t count) {
  if (SelectedSlotIndex >= 0 && _storage != nullptr) _storage->Decrease(SelectedSlotIndex, count);
}

void UseClassData::DoneCurrentAction() {
  // Stamps the end and drops only the active flag. Kind, Init and HaveUseInput stay, unlike in
  // Clear, which resets the stamp and all flags.
  UseClassActionDoneTime = RealNow();
  ActionCountdown = 0;
  SetHasActiveAction(false);
}

TargetData::TargetData(std::uint8_t id, Entity session, std::uint16_t health, float lifeTime,
                       Movement::ShootPointId point, const GDI::Entities::TargetInfo& info)
    : Id(id), Session(session), Point(point), Score(info.Score), Health(health), LifeTime(lifeTime) {
  SetIsMovable(info.Speed > 0);
}

TransformData::TransformData(Movement::ShootPointId point) {
  if (const auto pose = BattleMapAccess::GetShootPointPose(point)) {
    Position = pose->Position;
    BodyRotation = pose->YRotation;
  }
}

glm::quat TransformData::Rotation() const {
  // The factor turns degrees into radians. A yaw of 90 turns +z onto +x, the same sense
  // ShootPoint::YRotation measures in.
  return glm::angleAxis(BodyRotation * 0.017453292f, glm::vec3(0, 1, 0));
}

}  // namespace Korvane::Battle::Entities
