// Projectile views: the tag a projectile entity gets when a weapon view made a view for it, the contract
// of a pooled projectile view, the tracer, the final-shot bullet and the grenade, and the client system
// that drives them along the simulated path, holds the entity while a view plays its ending and returns
// the view to its pool. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_library.h"
#include "battle/world/projectile_data.h"
#include "core/lumora_component_system.h"
#include "framework/circular_buffer.h"
#include "framework/pool_base.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace Korvane::Battle::Shooting {

// On a projectile entity that has a view (client only).
struct ProjectileViewComponent {
  enum class ViewState : std::int32_t { Driven = 0, Finalize = 1, AwaitDieTimeout = 2, End = 3 };
  ViewState State = ViewState::Driven;
  float DieTimeout = 0;              // seconds the entity is held after the projectile died
  std::int32_t ProjectileView = -1;  // the view's registry id in the battle assets
  // Which hand-out of that pooled view this entity drives: a view released early (the tracer's 5 s
  // safety) and handed to a newer shot must not be driven or ended by this one any more.
  std::uint32_t ViewHandOut = 0;
};

}  // namespace Korvane::Battle::Shooting

namespace Korvane::View::Shooting {

using Battle::Shooting::ProjectileData;
using Battle::Shooting::Ray;

class IProjectileView : public Lumora::Utils::Pooling::IPoolable {
 public:
  virtual glm::vec3 Position() const = 0;
  virtual void Init(const Ray& shootPointRay, glm::vec3 eyePosition, float lerpDist) = 0;
  virtual void Die(const ProjectileData& projectile) = 0;
  virtual void Erase() = 0;
  virtual void Refresh(const ProjectileData& projectile) = 0;
  virtual void End() = 0;  // the view returns itself to its pool
  virtual float DieTimeout() const = 0;
  virtual bool Finalized() const = 0;
};

// The pooling state shared by the projectile views, with the count of hand-outs.
class ProjectileView : public Platform::MonoBehaviour, public IProjectileView {
 public:
  std::int32_t PoolId() const override { return _poolId; }
  void SetPoolId(std::int32_t id) override { _poolId = id; }
  bool IsCached() const override { return _isCached; }
  void SetIsCached(bool cached) override { _isCached = cached; }
  void OnGetFromPool() override {
    ++_handOut;
    OnTakenFromPool();
  }
  void OnPutToPool() override { OnReturnedToPool(); }
  std::uint32_t HandOut() const { return _handOut; }
  glm::vec3 Position() const override;

  // The view the tag names; none when it is gone, rests in its pool or serves another shot now.
  static ProjectileView* Find(const Battle::Shooting::ProjectileViewComponent& tag);
  // The point drawn for this frame: from the muzzle ray at the distance flown onto the simulated position,
  // fully on it after lerpDist metres (a lerpDist of 0 or less: on it at once).
  static glm::vec3 DrawnPoint(const Ray& shootPointRay, float lerpDist, const ProjectileData& projectile);

 protected:
  virtual void OnTakenFromPool() {}
  virtual void OnReturnedToPool() {}
  void OnDestroy() override;
  // Back into the battle assets' pool of T; without assets only switched off.
  template <class T>
  void ReleaseAs(T* self);

 private:
  std::int32_t _poolId = 0;
  bool _isCached = false;
  std::uint32_t _handOut = 0;
};

// The tracer: a trail of bones following the drawn path.
class BulletView final : public ProjectileView {
 public:
  static constexpr float SafetySeconds = 5.0f;  // game seconds after which a still-flying tracer goes

  float _dieTimeout = 0;
  std::vector<Platform::ObjectRef<Platform::Transform>> _bones;  // the first at the bullet's head
  std::int32_t _lengthMult = 1;                                  // frames per trail point
  bool _pauseOnFire = false;                                     // a development switch; unused here

  void Init(const Ray& shootPointRay, glm::vec3 eyePosition, float lerpDist) override;
  void Die(const ProjectileData& projectile) override;
  void Erase() override { ReleaseAs(this); }
  void Refresh(const ProjectileData& projectile) override;
  void End() override { ReleaseAs(this); }
  float DieTimeout() const override { return _dieTimeout; }
  bool Finalized() const override { return true; }

  const Lumora::Utils::CircularBuffer<glm::vec3>& PositionBuffer() const { return _positionBuffer; }
  bool IsShrinking() const { return _shrinking; }

  static void Describe(Platform::ClassBuilder<BulletView>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnReturnedToPool() override;

 private:
  void DrawTrail(glm::vec3 head);

  float _lerpDist = 0;
  Ray _shootPointRay;
  Lumora::Utils::CircularBuffer<glm::vec3> _positionBuffer{1};
  std::int32_t _lengthMultCounter = 1;
  double _startTime = 0;
  bool _shrinking = false;  // the routine Die starts; cancelled on return to the pool
  glm::vec3 _shrinkHead{0};
};

// The slowly spinning bullet of a final shot.
class FinalShotBulletView final : public ProjectileView {
 public:
  float _dieTimeout = 0;
  bool _pauseOnFire = false;
  float _angularSpeed = 25000.0f;  // degrees per second
  Platform::ObjectRef<Platform::Transform> _bulletModel;

  void Init(const Ray& shootPointRay, glm::vec3 eyePosition, float lerpDist) override;
  void Die(const ProjectileData&) override {}
  void Erase() override { ReleaseAs(this); }
  void Refresh(const ProjectileData& projectile) override;
  void End() override { ReleaseAs(this); }
  float DieTimeout() const override { return _dieTimeout; }
  bool Finalized() const override { return true; }

  static void Describe(Platform::ClassBuilder<FinalShotBulletView>& c);

 protected:
  void Awake() override { SetEnabled(false); }
  void Update() override;
  void OnReturnedToPool() override { SetEnabled(false); }

 private:
  float _lerpDist = 0;
  Ray _shootPointRay;
  double _startTime = 0;
};

// The grenade: flies the drawn path, then explodes.
class Explosible final : public ProjectileView {
 public:
  Platform::ObjectRef<Platform::GameObject> _gfx;  // carries a DisableTimeout
  Platform::ObjectRef<Platform::GameObject> _body;
  Platform::ObjectRef<Platform::AudioSource> _audoiSource;
  Lumora::Audio::AudioItem _ausioItem;

  void Init(const Ray& shootPointRay, glm::vec3 eyePosition, float lerpDist) override;
  void Die(const ProjectileData& projectile) override;
  void Erase() override { ReleaseAs(this); }
  void Refresh(const ProjectileData& projectile) override;
  void End() override { ReleaseAs(this); }
  float DieTimeout() const override { return 0.0f; }
  bool Finalized() const override;

  static void Describe(Platform::ClassBuilder<Explosible>& c);

 protected:
  void OnTakenFromPool() override;

 private:
  Ray _ray;
  float _lerpDist = 0;
};

// Drives every projectile entity with a view tag, in four stages per entity and frame.
class BulletManagerViewSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float WhistleDistance = 2.0f;  // m from the local character's head
  // A view that never finishes its ending would hold its projectile for good: released after this long.
  static constexpr float MaxFinalizeSeconds = 10.0f;

  // Distance from p to the segment a-b; a zero-length segment is the distance to its point.
  static float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b);

 protected:
  void OnUpdateProfiled() override;

 private:
  struct Held {
    Platform::Entity entity;
    float seconds = 0;  // game seconds in Finalize
  };
  void ProcessDriven(Platform::Entity e, ProjectileData& p, Battle::Shooting::ProjectileViewComponent& tag);
  void TestFlyBy(const ProjectileData& p, ProjectileView& view);
  void ProcessFinalize(Platform::Entity e, ProjectileData& p, Battle::Shooting::ProjectileViewComponent& tag,
                       float dt);
  std::vector<Held> _finalizing;  // reserved; bounded by the projectiles in Finalize
};

}  // namespace Korvane::View::Shooting
