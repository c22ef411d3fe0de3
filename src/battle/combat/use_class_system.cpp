// Weapon use classes and their per-frame driver. Main thread only.
#include "battle/combat/use_class_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_factory.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/prefetch.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/perk_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/physics.h"

namespace Korvane::Battle::UseClasses {

using Entities::Mob;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

constexpr float MissDistance = 100500.0f;  // m: where a cast that hits nothing is taken to end

// A mob with an invalid id counts as not on the server, so it takes the client branches for
// durations and reloads.
bool IsServer(const MobData& mob) {
  return mob.Id().IsValid() && mob.Id().IsServerId();
}

// Maps one random draw onto the range: a draw of 0.25 between -2 and 2 gives -1.
float Uniform(float min, float max) {
  return min + (max - min) * Lumora::Utils::RandomManager::NextFloat();
}

GDI::WeaponItem Weapon(const MobData& mob) {
  return GDI::WeaponItem(mob.ItemInHand);
}

// The round count sits inside the held item, so it is changed on a WeaponItem and the inner item
// is then stored back in the mob; without that last step the mob's item is never assigned.
void SetMagazine(MobData& mob, std::uint8_t rounds) {
  GDI::WeaponItem weapon = Weapon(mob);
  weapon.SetMagazine(rounds);
  mob.ItemInHand = weapon._innerItem;
}

// Returns null for an invalid id, a session without an entity manager, or a player that no longer
// exists, so callers must test the result. The pointer allows changes in place, outside the copies
// that the system may be stepping.
PlayerData* PlayerRecord(const MobData& mob) {
  Platform::EntityManager* store =
      mob.Id().IsValid() ? EntitiesWorld::GetEntityManager(mob.Id().SessionId()) : nullptr;
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(mob.Id());
  if (store == nullptr || player.IsNull() || !store->Exists(player)) return nullptr;
  return store->GetComponentPtr<PlayerData>(player);
}

}  // namespace

// [SECTION] UseClass

ActionTime UseClass::Init(MobData&, UseClassData&, InputData&) {
  return ActionTime::NoAction();
}

// Returning to None matters because the system starts a new use only from that state.
ActionTime UseClass::ActionDone(MobData& mob, UseClassData&, InputData&, bool) {
  mob.States.SetUseState(Mob::EUseState::None);
  return ActionTime::NoAction();
}

ActionTime UseClass::Idle(MobData&, UseClassData&, InputData&) {
  return ActionTime::NoAction();
}

// True is the cautious answer: the step then runs on copies, and an exception leaves the stored
// records as they were. An override that returns false promises that the step will not throw,
// since changes made in place before a throw would stay.
bool UseClass::MayFail(const MobData&) {
  return true;
}

// Without a screen ray the shot follows the head. With one, that ray finds the point aimed at, and
// the direction is then taken from the fire origin to that point, so both lines meet there. If the
// point coincides with the origin, the head direction is used to avoid dividing by zero.
Ray UseClass::GetCreatureFireRay(const MobData& mob, const Ray* screenRay, float maxDistance) {
  const glm::vec3 origin = mob.GetFireOrigin();
  if (screenRay == nullptr) return Ray{origin, mob.HeadForward()};
  RaycastHit hit;
  // The result can be ignored because the cast fills in a point on a miss too.
  Raycast(mob, *screenRay, maxDistance, hit, 0, 0);
  const glm::vec3 towards = hit.Point - origin;
  const float length = glm::length(towards);
  return Ray{origin, length > 0 ? towards / length : mob.HeadForward()};
}

// Fills the hit in both cases. On a miss the point lies at MissDistance, however short maxDistance
// was, and the normal faces back along the ray.
bool UseClass::Raycast(const MobData&, const Ray& ray, float maxDistance, RaycastHit& hit, int, int) {
  Platform::RaycastHit scene;
  if (Platform::Physics::Raycast(ray.Origin, ray.Direction, scene, maxDistance)) {
    hit.Point = scene.point;
    hit.Normal = scene.normal;
    return true;
  }
  hit.Point = ray.Origin + ray.Direction * MissDistance;
  hit.Normal = -ray.Direction;
  return false;
}

// [SECTION] ShootUseClass

const GDI::ShootTypeInfo& ShootUseClass::ShootingInfo(const MobData& mob) {
  // The cast gives null both for an item without info and for info of another kind, so one test
  // covers the two.
  const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(mob.ItemInHand.Info());
  if (info == nullptr)
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("[ShootUseClass] mob {0} holds {1}, which has no shooting info",
                             mob.Id().ToString(), mob.ItemInHand._type.ToString()));
  return *info;
}

// The two conditions mirror the two throws in this class: no installed factory, and a held item
// without shooting info. A new throw on the step's path needs a matching condition here, or it
// would strike while records are changed in place. The factory is checked on each call; the item
// answer is remembered per type for the frame.
bool ShootUseClass::MayFail(const MobData& mob) {
  if (World::Factories::ProjectileFactory::Installed() == nullptr) return true;
  // Known per frame, so design data replaced between frames is asked again.
  const std::int64_t frame = Platform::Clock::Default().FrameCount();
  if (frame != _knownFrame) {
    _knownFrame = frame;
    _knownCount = 0;
  }
  const GDI::EntityType type = mob.ItemInHand._type;
  for (std::size_t i = 0; i < _knownCount; ++i) {
    if (_known[i].Uid == type.RawUid()) return !_known[i].Shoots;
  }
  // Exists first: an unknown type is the step's own error to report, not this question's.
  const bool shoots = type.Exists() && dynamic_cast<const GDI::ShootTypeInfo*>(type.Info()) != nullptr;
  // Once the table is full, further types still get a correct answer; they are just looked up
  // again each time.
  if (_knownCount < _known.size()) _known[_knownCount++] = {type.RawUid(), shoots};
  return !shoots;
}

// The server takes one frame off the time, but never goes below 1 ms. With 16 ms frames, 100 ms
// becomes about 84, so the countdown runs out on the sixth following frame instead of the seventh.
ActionTime ShootUseClass::Duration(const MobData& mob, std::uint16_t milliseconds) {
  if (!IsServer(mob)) return ActionTime{milliseconds};
  const double shortened =
      milliseconds - static_cast<double>(Platform::Clock::Default().DeltaTime()) * 1000.0;
  return ActionTime{Entities::ClampToUInt16(std::max(shortened, 1.0))};
}

// The take-out time is returned as an action, so the system accepts no shot until it has run down.
ActionTime ShootUseClass::Init(MobData& mob, UseClassData&, InputData&) {
  mob.Stats.Ammo = GDI::EntityType::None;
  return ActionTime{ShootingInfo(mob).TakeOutTime};
}

// Fires one shot, or turns to reloading when the magazine is empty. The order matters: the shot
// number fades before dispersion reads it, the direction is final before the muzzle cast, and the
// counters and recoil change after the projectile exists, so they affect later shots.
ActionTime ShootUseClass::TryStartAction(Platform::EntityManager& manager, Platform::Entity mobEntity,
                                         MobData& mob, UseClassData& useData, InputData& input) {
  Ray ray = GetCreatureFireRay(mob, nullptr, 1000);
  mob.States.SetUseState(Mob::EUseState::Use);
  if (Weapon(mob).Magazine() == 0) return StartReloadAction(mob, input, false);

  const GDI::ShootTypeInfo& info = ShootingInfo(mob);
  const float now = static_cast<float>(Platform::Clock::Default().UnscaledTime());
  // A fade time of 0 makes the fade instant instead of dividing by zero.
  const double sincePause = (now - useData.UseClassActionDoneTime) * 1000.0;
  const double faded = info.DispersionFadeTime == 0 ? (sincePause > 0 ? 1e9 : 0.0)
                                                    : std::trunc(sincePause / info.DispersionFadeTime);
  if (faded >= 1) {
    // Example: shot number 10, cup 8, fade time 100 ms and a pause of 250 ms. Two whole fade steps
    // have passed, 8 * 0.6 is cut to 4, and 4 - 2 leaves 2. A pause shorter than one fade step
    // changes nothing, and the floor of 0 stops the unsigned count from wrapping.
    const double kept = std::trunc(std::min<double>(mob.Stats.ShootNumber, info.DispersionShootCup) * 0.6);
    mob.Stats.ShootNumber = static_cast<std::uint16_t>(std::max(0.0, kept - std::min(faded, 1e9)));
  }

  // The empty case has already returned, so the subtraction cannot wrap.
  SetMagazine(mob, static_cast<std::uint8_t>(Weapon(mob).Magazine() - 1));
  mob.IncrementTick();

  glm::vec2 deviation = GetDispersionDeviation(mob, info.Dispersion);
  if (mob.States.IsAim()) {
    deviation += mob.Stats.GetCreatureShake(now, true);
    deviation += mob.Stats.GetWeaponShake(now);
  }
  ApplyDeviation(ray, mob.Up(), deviation);

  // The client's own fire ray wins over the host's dispersion; one that is not a direction is ignored.
  const glm::vec3 claimed = input.FireDirection;
  const float claimedLength = glm::length(claimed);
  // One length test covers every bad case: a NaN or infinite component makes the length
  // non-finite, and a zero vector has length 0. Dividing by the length then gives a unit
  // direction.
  if (std::isfinite(claimedLength) && claimedLength > 0) {
    ray.Direction = claimed / claimedLength;
  } else {
    // Stores the direction actually used, dispersion included, so the input holds the shot's
    // direction in either case.
    input.FireDirection = ray.Direction;
  }

  Platform::RaycastHit near;
  // Distance to the first thing the muzzle mask hits along the final direction, or the full cast
  // distance when nothing is hit.
  const float lerpDist =
      Platform::Physics::Raycast(ray.Origin, ray.Direction, near, LerpCastDistance, MuzzleCastMask)
          ? near.distance
          : LerpCastDistance;

  const std::uint16_t sessionId = mob.Id().SessionId();
  GameModeData session;
  EntitiesWorld::TryGetGameSession(sessionId, session);
  Shooting::ProjectileSpawnEvent spawn(mob);
  spawn.SourceRay = ray;
  spawn.LerpDist = lerpDist;
  spawn.Deviation = deviation;
  spawn.SourceEntity = mobEntity;
  // Only the low 8 bits are sent, so shot number 300 arrives as 44. The number is the one before
  // this shot is counted, hence 0 for the first shot after a reload.
  spawn.ShootNumber = static_cast<std::uint8_t>(mob.Stats.ShootNumber & 0xFF);
  spawn.PowerDecreasePerMeter = info.K_DamageDecrease;
  spawn.KWindSail = info.K_WindSail;
  spawn.Wind = session.CurrentWind();
  spawn.IsBot = mob.IsBot();
  spawn.IsFakeShot = input.FakeShot();
  // The receiver has already bounded a client's time to the last second of play.
  spawn.SpawnTime = input.ClientTime > 0 ? input.ClientTime : session.PlayTimeSynced();
  // Per shot: detail for a trace log only.
  Debug::Trace(Modules::Combat, [&] {
    return Lumora::StringFormat("[ShootUseClass] spawn bullet from {0}", mob.Id().ToString());
  });

  World::Factories::ProjectileFactory* factory = World::Factories::ProjectileFactory::Installed();
  if (factory == nullptr)
    throw Lumora::InvalidOperationException("[ShootUseClass] no projectile factory is installed");
  factory->Create(manager, EntitiesWorld::GetGameSessionEntity(sessionId), spawn);

  mob.Stats.ShootNumber = static_cast<std::uint16_t>(mob.Stats.ShootNumber + 1);
  mob.SetIsMakeShot(true);
  // The player record is changed in place, not through the step's copies, so it must wait until
  // the factory has returned: an earlier throw then leaves these totals untouched. A missing
  // player skips the totals but the shot stands.
  if (PlayerData* player = PlayerRecord(mob)) {
    player->TotalShoots = static_cast<std::uint16_t>(player->TotalShoots + 1);
    if (mob.Stats.BulletType() == Shooting::EBullet::Bullet)
      player->Ammo = static_cast<std::uint16_t>(player->Ammo + 1);
  }
  if (!mob.IsBot()) {
    const float d = mob.Stats.RecoilDeviation();
    // Each axis gets its own random offset of up to d either way. The horizontal part turns the
    // body and the vertical part is subtracted from the head angle; bots get no recoil.
    const glm::vec2 r = mob.Stats.Recoil() + glm::vec2(Uniform(-d, d), Uniform(-d, d));
    mob.BodyAngle += r.x * RecoilDegreesPerUnit;
    mob.HeadAngle -= r.y * RecoilDegreesPerUnit;
  }
  return Duration(mob, mob.Stats.UseTime());
}

// Picks a random angle and a random radius up to the curve's value at the current shot number.
// Because the radius itself is drawn evenly, shots bunch towards the centre: about half fall
// within half the radius, which is a quarter of the area.
glm::vec2 ShootUseClass::GetDispersionDeviation(const MobData& mob,
                                                const Platform::AnimationCurve& dispersion) const {
  const float radius = Uniform(0, dispersion.Evaluate(static_cast<float>(mob.Stats.ShootNumber)));
  const float angle = Uniform(0, 6.2831855f);
  glm::vec2 deviation(radius * std::sin(angle), radius * std::cos(angle));
  if (!mob.States.IsAim() && !mob.IsBot()) deviation *= ShootingInfo(mob).K_NotInAimDispersion;
  return deviation;
}

void ShootUseClass::ApplyDeviation(Ray& ray, glm::vec3 up, glm::vec2 deviation) {
  const glm::vec3 direction = ray.Direction;
  glm::vec3 side = glm::cross(-direction, up);
  // Aiming straight along up leaves no plane to deviate in: take the forward axis as the helper instead.
  if (glm::length(side) < 1e-6f) side = glm::cross(-direction, glm::vec3(0, 0, 1));
  // Needed when up itself lies along the forward axis, so that both earlier helpers are parallel
  // to the aim; the x axis then cannot be.
  if (glm::length(side) < 1e-6f) side = glm::cross(-direction, glm::vec3(1, 0, 0));
  const glm::vec3 right = glm::normalize(side);
  const glm::vec3 upPrime = glm::normalize(glm::cross(direction, right));
  const glm::vec3 aim =
      ray.Origin + direction * 10.0f + right * (deviation.x * 0.001f) + upPrime * (deviation.y * 0.001f);
  const glm::vec3 delta = aim - ray.Origin;
  const float length = glm::length(delta);
  if (length > 0 && std::isfinite(length)) ray.Direction = delta / length;
}

// The server starts a reload on its own decision, while a client follows only when the input says
// the server is reloading. A full magazine or a mob that is not idle refuses it. Loading round by
// round comes through here again for each round.
ActionTime ShootUseClass::StartReloadAction(MobData& mob, InputData& input, bool) {
  if (IsServer(mob) || input.ServerReloading()) {
    if (Weapon(mob).Magazine() != mob.Stats.MagazineCap() && mob.States.MobState() == Mob::EState::Idle) {
      mob.States.SetUseState(Mob::EUseState::Reload);
      mob.Stats.ShootNumber = 0;
      mob.SetIsReloading(true);
      mob.States.SetIsWantsAim(false);
      if (PlayerData* player = PlayerRecord(mob)) player->KillsWithoutReloading = 0;
      return Duration(mob, mob.Stats.ReloadTime());
    }
  }
  // A refusal in the middle of a reload has to release the state, otherwise the system would not
  // accept the next shot.
  if (mob.States.UseState() == Mob::EUseState::Reload) mob.States.SetUseState(Mob::EUseState::None);
  return ActionTime::NoAction();
}

ActionTime ShootUseClass::StartBoltAction(MobData& mob) {
  mob.States.SetUseState(Mob::EUseState::BoltAction);
  return Duration(mob, mob.Stats.BoltTime());
}

// An empty magazine asks for a reload on both sides, but StartReloadAction applies its own checks,
// so a client still waits for the server's word.
ActionTime ShootUseClass::Idle(MobData& mob, UseClassData&, InputData& input) {
  const bool reload = Weapon(mob).Magazine() == 0 || (IsServer(mob) && input.Reload()) ||
                      (!IsServer(mob) && input.ServerReloading());
  return reload ? StartReloadAction(mob, input, false) : ActionTime::NoAction();
}

// The use state tells which action has just ended. Returning another duration chains the next
// action without a gap in which a shot could start: a bolt weapon goes from Use to BoltAction,
// then to None or, if empty, to Reload.
ActionTime ShootUseClass::ActionDone(MobData& mob, UseClassData&, InputData& input, bool) {
  const auto afterBolt = [&]() {
    if (Weapon(mob).Magazine() == 0) return StartReloadAction(mob, input, false);
    mob.States.SetUseState(Mob::EUseState::None);
    return ActionTime::NoAction();
  };
  switch (mob.States.UseState()) {
    case Mob::EUseState::Use:
      return ShootingInfo(mob).IsBolt() ? StartBoltAction(mob) : afterBolt();
    case Mob::EUseState::BoltAction:
      return afterBolt();
    case Mob::EUseState::Reload: {
      // A mob that stopped being idle loses the reload here, before any round is added.
      if (mob.States.MobState() != Mob::EState::Idle) {
        mob.States.SetUseState(Mob::EUseState::None);
        return ActionTime::NoAction();
      }
      const GDI::ShootTypeInfo& info = ShootingInfo(mob);
      const std::uint8_t cap = mob.Stats.MagazineCap();
      // Loose rounds go in one per reload action. With a cap of 5 and 3 rounds loaded, the first
      // pass makes 4 and starts another reload; the second makes 5 and falls through. A client
      // adds nothing itself and compares the count it holds.
      if (!info.IsSwappableMagazin) {
        if (IsServer(mob) && Weapon(mob).Magazine() < cap)
          SetMagazine(mob, static_cast<std::uint8_t>(Weapon(mob).Magazine() + 1));
        if (Weapon(mob).Magazine() < cap) {
          mob.IncrementTick();
          return StartReloadAction(mob, input, false);
        }
      }
      if (IsServer(mob)) SetMagazine(mob, cap);
      mob.IncrementTick();
      // A bolt weapon loaded round by round works its bolt once, after the last round; one with a
      // swappable magazine is ready at once.
      if (info.IsBolt() && !info.IsSwappableMagazin) return StartBoltAction(mob);
      mob.States.SetUseState(Mob::EUseState::None);
      return ActionTime::NoAction();
    }
    default:
      mob.States.SetUseState(Mob::EUseState::None);
      return ActionTime::NoAction();
  }
}

}  // namespace Korvane::Battle::UseClasses

namespace Korvane::UnModule {

using namespace Korvane::Battle;
using Lumora::Utils::Logger::Debug;

Un_UseClassSystem::Un_UseClassSystem() {
  _useClasses.push_back(std::make_unique<UseClasses::ShootUseClass>());
}

Un_UseClassSystem::~Un_UseClassSystem() = default;

void Un_UseClassSystem::OnCreate() {
  _query = &GetEntityQuery<Entities::UseClassData, Entities::MobData, Entities::InputData>();
  _mobs.reserve(64);
}

namespace {

// Works at two distances: while pawn 0 is stepped, the entity record of pawn 4 and the components
// of pawn 2 are requested. Finding the components needs the entity record, so that has to be
// requested first.
constexpr std::size_t PrefetchAhead = 2;

void Prefetch(const Platform::EntityManager& manager, Platform::Entity entity) {
  const auto [use, mob, input] =
      manager.GetComponentPtrs<Entities::UseClassData, Entities::MobData, Entities::InputData>(entity);
  if (use == nullptr || mob == nullptr || input == nullptr) return;
  __builtin_prefetch(use);
  __builtin_prefetch(input);
  Lumora::Utils::PrefetchRecord(mob);
}

}  // namespace

// The list is fixed before the first step, so a pawn that gains its records during this pass waits
// for the next frame.
void Un_UseClassSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  // The pawns are gathered first: a shot creates entities, which a walk over the query may not.
  _mobs.clear();
  _query->ForEachWithEntity<Entities::UseClassData>(
      [this](Platform::Entity e, Entities::UseClassData&) { _mobs.push_back(e); });
  for (std::size_t k = 0; k < _mobs.size(); ++k) {
    const Platform::Entity entity = _mobs[k];
    // The pawns ahead are known: start loading their entity records, and a step later their component
    // lines (a pawn record spans several cache lines, and at a thousand sessions they come from memory).
    if (k + 2 * PrefetchAhead < _mobs.size()) manager.PrefetchRecord(_mobs[k + 2 * PrefetchAhead]);
    if (k + PrefetchAhead < _mobs.size()) Prefetch(manager, _mobs[k + PrefetchAhead]);
    // One lookup for the three records; an earlier pawn's step may have destroyed this one (skipped) or
    // taken a record away (the copy throws, as a plain read would).
    const auto [storedUse, storedMob, storedInput] =
        manager.GetComponentPtrs<Entities::UseClassData, Entities::MobData, Entities::InputData>(entity);
    if (storedUse == nullptr || storedMob == nullptr || storedInput == nullptr) {
      if (!manager.Exists(entity)) continue;
      (void)manager.GetComponentData<Entities::UseClassData>(entity);
      (void)manager.GetComponentData<Entities::MobData>(entity);
      (void)manager.GetComponentData<Entities::InputData>(entity);
      continue;
    }
    // A pawn whose kind has no registered use class is skipped. The search does not stop at a
    // match, so the last one registered for a kind wins.
    UseClasses::UseClass* useClass = nullptr;
    for (const auto& c : _useClasses) {
      if (c->Kind() == storedUse->Kind) useClass = c.get();
    }
    if (useClass == nullptr) continue;
    // In place when the step cannot fail: a copy out and back would read and dirty all the lines of the
    // pawn's record for every pawn every frame, and on a big host they come from memory. A step creates
    // entities of other archetypes only, so the pawn's row stays where it is.
    if (!useClass->MayFail(*storedMob)) {
      TryStep(*useClass, manager, entity, *storedUse, *storedMob, *storedInput);
      continue;
    }
    auto useData = *storedUse;
    auto mob = *storedMob;
    auto input = *storedInput;
    if (!TryStep(*useClass, manager, entity, useData, mob, input)) continue;  // nothing of it is written back
    manager.SetComponentData(entity, useData);
    manager.SetComponentData(entity, mob);
    manager.SetComponentData(entity, input);
  }
}

// Logs a standard exception and reports failure, so one pawn's error does not stop the pawns after
// it.
bool Un_UseClassSystem::TryStep(UseClasses::UseClass& useClass, Platform::EntityManager& manager,
                                Platform::Entity entity, Entities::UseClassData& useData,
                                Entities::MobData& mob, Entities::InputData& input) {
  try {
    Step(useClass, manager, entity, useData, mob, input);
    return true;
  } catch (const std::exception& error) {
    Debug::LogException(Lumora::Utils::Logger::Modules::Combat, error);
    return false;
  }
}

// Runs the first-time set-up alone, or else counts down the active action and then tries to start
// a new one. The second check is separate on purpose: an action that ends without a successor lets
// the next one start in the same frame.
void Un_UseClassSystem::Step(UseClasses::UseClass& useClass, Platform::EntityManager& manager,
                             Platform::Entity entity, Entities::UseClassData& useData, Entities::MobData& mob,
                             Entities::InputData& input) {
  useData.SetHaveUseInput(input.UseState());
  const auto start = [&useData](UseClasses::ActionTime t) {
    if (!t.HasStartedAction()) return;
    useData.ActionCountdown = t.TotalSeconds();
    useData.SetHasActiveAction(true);
  };
  if (useData.Init()) {
    start(useClass.Init(mob, useData, input));
    // Cleared after Init returns, so when a throw discards the copies the set-up is tried again
    // next frame.
    useData.SetInit(false);
    return;
  }
  const Platform::Clock& clock = Platform::Clock::Default();
  if (useData.HasActiveAction()) {
    const bool concentrated = mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_Concentration;
    // With the concentration perk the action ignores time scaling: at half speed, a 16 ms real
    // frame takes off 16 ms instead of 8.
    useData.ActionCountdown -= concentrated ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    if (useData.ActionCountdown <= 0) {
      const UseClasses::ActionTime t = useClass.ActionDone(mob, useData, input, useData.HaveUseInput());
      if (t.HasStartedAction()) {
        // The new time replaces the countdown, so any overshoot is dropped: -0.01 s followed by a
        // 0.5 s action gives 0.5 s.
        useData.ActionCountdown = t.TotalSeconds();
      } else {
        // Dispersion fade is measured from this moment. It is set only when a whole chain ends, so
        // a bolt action after a shot does not count as a pause.
        useData.UseClassActionDoneTime = static_cast<float>(clock.UnscaledTime());
        useData.ActionCountdown = 0;
        useData.SetHasActiveAction(false);
      }
    }
  }
  if (!useData.HasActiveAction()) {
    if (useData.HaveUseInput() && !mob.States.IsInCover() && std::fabs(mob.CoverCooldownTimer) < 0.01f &&
        mob.States.MobState() == Entities::Mob::EState::Idle &&
        mob.States.UseState() == Entities::Mob::EUseState::None) {
      start(useClass.TryStartAction(manager, entity, mob, useData, input));
      if (mob.Id().IsValid() && mob.Id().IsServerId()) input.SetServerMakeShoot(true);
    } else {
      // Idle also runs while use is held but blocked, for example in cover, so an empty weapon can
      // still begin its reload.
      start(useClass.Idle(mob, useData, input));
    }
  }
  useData.SetHaveUseInput(false);
}

}  // namespace Korvane::UnModule
