// Weapon use classes: what a pawn's item does on a trigger pull, when a timed action (shot, reload, bolt
// cycle, draw) ends and while it idles, driven once per frame per pawn by Un_UseClassSystem with an action
// countdown. The firearm turns one trigger pull into one bullet request for the projectile factory. Runs
// in both battle worlds (ShootingGroup); the host is authoritative for magazines. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "battle/world/mob_data.h"
#include "core/lumora_component_system.h"

namespace Platform {
class AnimationCurve;
}

namespace Korvane::GDI {
class ShootTypeInfo;
}

namespace Korvane::Battle::UseClasses {

using Entities::InputData;
using Entities::MobData;
using Entities::UseClassData;
using Shooting::Ray;

struct ActionTime {
  std::uint16_t ActionTimeMiliseconds = 0;  // duration of the action just started

  static constexpr ActionTime NoAction() { return ActionTime{}; }
  float TotalSeconds() const { return ActionTimeMiliseconds / 1000.0f; }
  bool HasStartedAction() const { return ActionTimeMiliseconds != 0; }
};

class UseClass {
 public:
  struct RaycastHit {
    Platform::Entity Mob;  // never filled
    glm::vec3 Normal{0};
    glm::vec3 Point{0};
  };

  std::uint8_t Logic = 0;

  virtual ~UseClass() = default;
  virtual GDI::UseClassKind Kind() const = 0;
  virtual ActionTime Init(MobData& mob, UseClassData& useData, InputData& input);
  virtual ActionTime TryStartAction(Platform::EntityManager& manager, Platform::Entity mobEntity,
                                    MobData& mob, UseClassData& useData, InputData& input) = 0;
  virtual ActionTime ActionDone(MobData& mob, UseClassData& useData, InputData& input, bool haveUseInput);
  virtual ActionTime Idle(MobData& mob, UseClassData& useData, InputData& input);
  // Whether a step of the mob can fail (throw). Such a mob is stepped on copies of its records, which a
  // failed step leaves unstored; the others are stepped in place.
  virtual bool MayFail(const MobData& mob);

  // With a screen ray: from the fire origin towards what the screen ray hits (or its point 100,500 m out);
  // without: from the fire origin along the head's forward direction.
  static Ray GetCreatureFireRay(const MobData& mob, const Ray* screenRay, float maxDistance);
  // A scene cast on the default layers; on a miss the point 100,500 m along the ray and the reverse normal.
  static bool Raycast(const MobData& mob, const Ray& ray, float maxDistance, RaycastHit& hit, int minId,
                      int maxId);
};

class ShootUseClass final : public UseClass {
 public:
  // Scene layers the bullets know: 11 holds the hit-test actors and is left out of the muzzle cast.
  static constexpr std::int32_t MuzzleCastMask = ~(1 << 11);  // -2049
  static constexpr float LerpCastDistance = 10.0f;            // m
  static constexpr float RecoilDegreesPerUnit = 0.005728813f;

  GDI::UseClassKind Kind() const override { return GDI::UseClassKind::ShootHit; }
  ActionTime Init(MobData& mob, UseClassData& useData, InputData& input) override;
  ActionTime TryStartAction(Platform::EntityManager& manager, Platform::Entity mobEntity, MobData& mob,
                            UseClassData& useData, InputData& input) override;
  ActionTime ActionDone(MobData& mob, UseClassData& useData, InputData& input, bool haveUseInput) override;
  ActionTime Idle(MobData& mob, UseClassData& useData, InputData& input) override;
  // Only an item in hand without shooting info, or no projectile factory to shoot through, fails a step.
  bool MayFail(const MobData& mob) override;

  ActionTime StartReloadAction(MobData& mob, InputData& input, bool firstCall);
  ActionTime StartBoltAction(MobData& mob);
  glm::vec2 GetDispersionDeviation(const MobData& mob, const Platform::AnimationCurve& dispersion) const;
  static void ApplyDeviation(Ray& ray, glm::vec3 up, glm::vec2 deviation);

  // Lumora::InvalidOperationException when the item in hand has no shooting info.
  static const GDI::ShootTypeInfo& ShootingInfo(const MobData& mob);
  // Host pawns lose this frame's time from every duration (at least 1 ms); client pawns keep it.
  static ActionTime Duration(const MobData& mob, std::uint16_t milliseconds);

 private:
  // The item types met this frame and whether they have shooting info: pawns mostly hold a few types,
  // and asking the design data is a map search and a cast for every pawn.
  struct KnownType {
    std::uint16_t Uid = 0;
    bool Shoots = false;
  };
  std::array<KnownType, 8> _known{};
  std::size_t _knownCount = 0;
  std::int64_t _knownFrame = -1;
};

}  // namespace Korvane::Battle::UseClasses

namespace Korvane::UnModule {

class Un_UseClassSystem final : public ECS::LumoraComponentSystem {
 public:
  Un_UseClassSystem();
  ~Un_UseClassSystem() override;

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  // The step, its failure logged: false when it failed.
  bool TryStep(Battle::UseClasses::UseClass& useClass, Platform::EntityManager& manager,
               Platform::Entity entity, Battle::Entities::UseClassData& useData,
               Battle::Entities::MobData& mob, Battle::Entities::InputData& input);
  void Step(Battle::UseClasses::UseClass& useClass, Platform::EntityManager& manager, Platform::Entity entity,
            Battle::Entities::UseClassData& useData, Battle::Entities::MobData& mob,
            Battle::Entities::InputData& input);

  std::vector<std::unique_ptr<Battle::UseClasses::UseClass>> _useClasses;
  std::vector<Platform::Entity> _mobs;  // this frame's pawns, reused
  Platform::EntityQuery* _query = nullptr;
};

}  // namespace Korvane::UnModule
