/*
 * Draws simulated projectiles with pooled views and carries each one from flight to removal.
 * BulletManagerViewSystem visits the entities that have both ProjectileData and a view tag, and
 * moves the tag through Driven, Finalize, AwaitDieTimeout and End. On the way it finds the view by
 * its tag and calls Refresh in flight, Die on a hit, Finalized while the effects run, and End at
 * the close. The views only read the projectile; the system answers the simulation by writing its
 * State, first Hold and finally Destroy.
 */
#include "view/battle/weapons/projectile_views.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/mob_data.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/log_output.h"
#include "uikit/widgets/timed_activation.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/facing.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::Shooting {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Shooting::ProjectileViewComponent;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using ProjectileState = ProjectileData::ProjectileState;
using ViewState = ProjectileViewComponent::ViewState;

namespace {

double GameNow() {
  return Platform::Clock::Default().Time();
}

}  // namespace

// [SECTION] ProjectileView

glm::vec3 ProjectileView::Position() const {
  return transform()->position();
}

// The tag holds a handle and a hand-out number, not a pointer. A view that is back in its pool, or
// was handed out again for another shot, fails the check, so an old tag cannot move a newer
// projectile's view. Callers must expect null.
ProjectileView* ProjectileView::Find(const ProjectileViewComponent& tag) {
  const Assets* assets = Assets::Current();
  if (assets == nullptr) return nullptr;
  ProjectileView* view = assets->GetView<ProjectileView>(tag.ProjectileView);
  if (view == nullptr || view->IsCached() || view->HandOut() != tag.ViewHandOut) return nullptr;
  return view;
}

// Slides the drawn point from the shoot point's ray onto the simulated path over the first
// lerpDist metres flown. With lerpDist 10 and 4 flown, t is 0.4: the point lies 40% of the way
// from the ray to the simulated position. From 10 on it is the simulated position itself.
glm::vec3 ProjectileView::DrawnPoint(const Ray& ray, float lerpDist, const ProjectileData& p) {
  const float flown = p.LinearDistance;
  // 0/0 at the muzzle when lerpDist is 0: such a view is on the simulated path at once.
  const float t = lerpDist > 0.0f ? std::clamp(flown / lerpDist, 0.0f, 1.0f) : 1.0f;
  const glm::vec3 onRay = ray.Origin + ray.Direction * flown;
  return onRay + (p.Position - onRay) * t;
}

void ProjectileView::OnDestroy() {
  if (Assets* assets = Assets::Current()) assets->ForgetPooled(this);
}

// T is the concrete view class, because PutView is chosen by type. Without Assets there is no pool
// to go back to, so the object is only hidden.
template <class T>
void ProjectileView::ReleaseAs(T* self) {
  if (Assets* assets = Assets::Current()) {
    assets->PutView<T>(self);
  } else {
    gameObject()->SetActive(false);
  }
}

// [SECTION] BulletView

void BulletView::Awake() {
  SetEnabled(false);
  // One recorded point per bone; the minimum of 1 keeps a buffer slot for a view without bones.
  _positionBuffer = Lumora::Utils::CircularBuffer<glm::vec3>(
      std::max<std::int32_t>(1, static_cast<std::int32_t>(_bones.size())));
}

void BulletView::Init(const Ray& shootPointRay, glm::vec3, float lerpDist) {
  _lerpDist = lerpDist;
  _shootPointRay = shootPointRay;
  _lengthMultCounter = _lengthMult;
  _startTime = GameNow();
  _shrinking = false;
  SetEnabled(true);
  transform()->SetPosition(shootPointRay.Origin);
  transform()->SetRotation(Facing(shootPointRay.Direction));
  _positionBuffer.PushFront(shootPointRay.Origin);
}

// The trail is drawn before the new point is recorded, so that point first shows on the next call.
// The counter thins the recording: with _lengthMult 3 it runs 3, 2, 1 and every third call stores
// a point, which makes the trail longer for the same number of bones. At 1 or less every call
// stores one.
void BulletView::Refresh(const ProjectileData& projectile) {
  const glm::vec3 point = DrawnPoint(_shootPointRay, _lerpDist, projectile);
  DrawTrail(point);
  if (_lengthMultCounter < 2) {
    _lengthMultCounter = _lengthMult;
    _positionBuffer.PushFront(point);
  } else {
    --_lengthMultCounter;
  }
}

void BulletView::DrawTrail(glm::vec3 head) {
  // The root moves first; bones below it would otherwise be dragged away from the world positions
  // set next.
  transform()->SetPosition(head);
  const auto n = static_cast<std::int32_t>(_bones.size());
  const std::int32_t k = std::min(n, _positionBuffer.Size());
  // While there are fewer points than bones, the leading bones collapse onto their parent. With 5
  // bones and 2 points, bones 0 to 2 go to local zero and bones 3 and 4 take points 0 and 1.
  for (std::int32_t i = 0; i < n - k; ++i) {
    if (Platform::Transform* bone = _bones[static_cast<std::size_t>(i)].Get())
      bone->localPosition = glm::vec3(0.0f);
  }
  for (std::int32_t i = 0; i < k; ++i) {
    if (Platform::Transform* bone = _bones[static_cast<std::size_t>(n - k + i)].Get())
      bone->SetPosition(_positionBuffer[i]);
  }
}

void BulletView::Die(const ProjectileData& projectile) {
  _shrinking = true;
  // The shrink aims at the simulated position, not the blended one, so a shot that hits before
  // lerpDist still ends at its hit point.
  _shrinkHead = projectile.Position;
}

void BulletView::Update() {
  if (_shrinking) {
    // One point a frame: the trail shrinks into the hit point.
    if (_positionBuffer.IsEmpty()) {
      _shrinking = false;
    } else {
      _positionBuffer.PopBack();
      DrawTrail(_shrinkHead);
    }
  }
  // A time limit counted from Init, independent of the system: the view is erased even if no
  // further Refresh or Die arrives.
  if (GameNow() - _startTime > SafetySeconds) Erase();
}

void BulletView::OnReturnedToPool() {
  SetEnabled(false);
  // Init only adds a point, so any left here would tie the next trail to the last shot's path.
  _positionBuffer.Clear();
  _shrinking = false;  // the shrink of the last shot must not eat the next trail
}

void BulletView::Describe(Platform::ClassBuilder<BulletView>& c) {
  c.Name("Korvane.View.Shooting.BulletView")
      .Field("_dieTimeout", &BulletView::_dieTimeout)
      .Field("_bones", &BulletView::_bones)
      .Field("_lengthMult", &BulletView::_lengthMult)
      .Field("_pauseOnFire", &BulletView::_pauseOnFire);
}

// [SECTION] FinalShotBulletView

void FinalShotBulletView::Init(const Ray& shootPointRay, glm::vec3, float lerpDist) {
  _lerpDist = lerpDist;
  _shootPointRay = shootPointRay;
  _startTime = GameNow();
  SetEnabled(true);
  transform()->SetPosition(shootPointRay.Origin);
  transform()->SetRotation(Facing(shootPointRay.Direction));
}

void FinalShotBulletView::Refresh(const ProjectileData& projectile) {
  // No blend from the muzzle here, unlike the other views: the model sits on the simulated path
  // from the first call.
  transform()->SetPosition(projectile.Position);
}

void FinalShotBulletView::Update() {
  Platform::Transform* model = _bulletModel.Get();
  if (model == nullptr) return;
  const float degrees = _angularSpeed * Platform::Clock::Default().DeltaTime();
  // Multiplying on the right turns the model about its own Z axis. The step scales with frame
  // time: 360 degrees per second over 0.05 s is 18 degrees.
  model->localRotation = model->localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

void FinalShotBulletView::Describe(Platform::ClassBuilder<FinalShotBulletView>& c) {
  c.Name("Korvane.View.Shooting.FinalShotBulletView")
      .Field("_dieTimeout", &FinalShotBulletView::_dieTimeout)
      .Field("_pauseOnFire", &FinalShotBulletView::_pauseOnFire)
      .Field("_angularSpeed", &FinalShotBulletView::_angularSpeed)
      .Field("_bulletModel", &FinalShotBulletView::_bulletModel);
}

// [SECTION] Explosible

void Explosible::Init(const Ray& shootPointRay, glm::vec3, float lerpDist) {
  _ray = shootPointRay;
  _lerpDist = lerpDist;
  transform()->SetPosition(shootPointRay.Origin);
}

void Explosible::Refresh(const ProjectileData& projectile) {
  const glm::vec3 point = DrawnPoint(_ray, _lerpDist, projectile);
  // Read before the move below, so the debug line spans the step just made.
  const glm::vec3 from = transform()->position();
  Platform::LogOutput::DrawLine({from.x, from.y, from.z}, {point.x, point.y, point.z},
                                {1.0f, 0.0f, 0.0f, 1.0f}, 5.0f);
  transform()->SetPosition(point);
}

// Swaps the body for the explosion effect. Finalized then waits for the effect object to be
// inactive, so something has to switch it off again; where it has no DisableTimeout, this class
// does not do so itself.
void Explosible::Die(const ProjectileData&) {
  if (Platform::GameObject* body = _body.Get()) body->SetActive(false);
  if (Platform::GameObject* gfx = _gfx.Get()) {
    if (auto* timeout = gfx->GetComponent<DisableTimeout>()) {
      timeout->Activate();
    } else {
      gfx->SetActive(true);
    }
  }
  if (Platform::AudioSource* source = _audoiSource.Get(); source != nullptr && _ausioItem.HasValue())
    _ausioItem.PlaySimple(this, source);
}

bool Explosible::Finalized() const {
  const Platform::GameObject* gfx = _gfx.Get();
  // Without an effect object there is nothing to wait for, and the view counts as finished at
  // once.
  return gfx == nullptr || !gfx->activeSelf();
}

void Explosible::OnTakenFromPool() {
  // Undoes the hiding done in Die; a reused view would otherwise fly without its body.
  if (Platform::GameObject* body = _body.Get()) body->SetActive(true);
}

void Explosible::Describe(Platform::ClassBuilder<Explosible>& c) {
  c.Name("Korvane.View.Shooting.Explosible")
      .Field("_gfx", &Explosible::_gfx)
      .Field("_body", &Explosible::_body)
      .Field("_audoiSource", &Explosible::_audoiSource)
      .Field("_ausioItem", &Explosible::_ausioItem);
}

// [SECTION] BulletManagerViewSystem

float BulletManagerViewSystem::DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  // The segment is a single point when the projectile did not move, and dividing by its length
  // would fail.
  if (!(lengthSquared > 0.0f)) return glm::length(p - a);
  // Clamping keeps the nearest point on the segment. From (0,0,0) to (10,0,0), p = (4,3,0) gives t
  // = 0.4 and distance 3; p = (14,3,0) gives t = 1 and distance 5, measured to the end.
  const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

void BulletManagerViewSystem::OnUpdateProfiled() {
  if (Assets::Current() == nullptr) return;  // no battle view: the views have no pools to live in
  auto& manager = GetEntityManager();
  const float dt = GetWorld().Time().DeltaTime;
  GetEntityQuery<ProjectileData, ProjectileViewComponent>()
      .ForEachWithEntity<ProjectileData, ProjectileViewComponent>(
          [&](Platform::Entity e, ProjectileData& p, ProjectileViewComponent& tag) {
            // These are separate ifs in state order, not else branches, so one projectile can pass
            // several states in a frame. A hit whose view is already finished and whose DieTimeout
            // is no more than dt goes from Driven to End in this single visit.
            if (tag.State == ViewState::Driven) ProcessDriven(e, p, tag);
            if (tag.State == ViewState::Finalize) ProcessFinalize(e, p, tag, dt);
            if (tag.State == ViewState::AwaitDieTimeout) {
              tag.DieTimeout -= dt;
              if (tag.DieTimeout <= 0.0f) tag.State = ViewState::End;
            }
            if (tag.State == ViewState::End) {
              if (ProjectileView* view = ProjectileView::Find(tag)) view->End();
              p.State = ProjectileState::Destroy;
            }
          });
  // Entities that left Finalize or went away stop counting.
  std::erase_if(_finalizing, [&](const Held& held) {
    return !manager.Exists(held.entity) || !manager.HasComponent<ProjectileViewComponent>(held.entity) ||
           manager.GetComponentData<ProjectileViewComponent>(held.entity).State != ViewState::Finalize;
  });
}

void BulletManagerViewSystem::ProcessDriven(Platform::Entity, ProjectileData& p,
                                            ProjectileViewComponent& tag) {
  ProjectileView* view = ProjectileView::Find(tag);
  if (view != nullptr) {
    // The view is refreshed even on the frame the projectile ends, so Erase and Die below start
    // from its last position.
    TestFlyBy(p, *view);
    view->Refresh(p);
  }
  // Without its view the projectile still ends: the view's effects are skipped, not the states.
  if (p.State == ProjectileState::Erase) {
    // Erase skips both the effects and the die timeout; Die goes through them.
    tag.State = ViewState::End;
    if (view != nullptr) view->Erase();
  } else if (p.State == ProjectileState::Die) {
    tag.State = ViewState::Finalize;
    if (view != nullptr) view->Die(p);
  }
}

void BulletManagerViewSystem::TestFlyBy(const ProjectileData& p, ProjectileView& view) {
  const Battle::Entities::PlayerId local = CharacterViewSeam::Local();
  if (!local.IsValid() || p.Source == local) return;
  const Platform::Entity mob = EntitiesWorld::GetMobFromId(local);
  auto& manager = GetEntityManager();
  // The id lookup does not go through this system's manager, so the entity is checked here before
  // its data is read.
  if (mob.IsNull() || !manager.Exists(mob) || !manager.HasComponent<MobData>(mob)) return;
  const bool inCover = manager.GetComponentData<MobData>(mob).States.IsInCover();
  Entities::MobView* character = Entities::MobView::FindMobView(
      mob, inCover ? Entities::ViewVariant::Default : Entities::ViewVariant::View1);
  if (character == nullptr) return;
  Platform::Transform* head = CharacterViewSeam::HeadOf(*character);
  if (head == nullptr) {
    Debug::LogError(
        Modules::Battle,
        Lumora::StringFormat("[BulletManagerViewSystem] - ProcessDriven: head is not set for \"{0}\"",
                             character->ToString()));
    return;
  }
  // The whole step since the last position is tested, not just its end, so a fast bullet that
  // passes the head between two frames still counts.
  if (DistanceToSegment(head->position(), p.Position, p.OldPosition) < WhistleDistance &&
      CharacterViewSeam::BulletWhistle) {
    CharacterViewSeam::BulletWhistle(*character, view);
  }
}

void BulletManagerViewSystem::ProcessFinalize(Platform::Entity e, ProjectileData& p,
                                              ProjectileViewComponent& tag, float dt) {
  p.State = ProjectileState::Hold;
  ProjectileView* view = ProjectileView::Find(tag);
  if (view == nullptr || view->Finalized()) {
    tag.State = ViewState::AwaitDieTimeout;
    return;
  }
  auto held =
      std::find_if(_finalizing.begin(), _finalizing.end(), [&](const Held& h) { return h.entity == e; });
  if (held == _finalizing.end()) {
    _finalizing.push_back({e, 0.0f});
    // push_back may move the vector's storage, so the iterator is taken anew.
    held = _finalizing.end() - 1;
  }
  held->seconds += dt;
  // A view whose effects never finish is logged and let go after this limit; otherwise its
  // projectile would stay in Finalize for good. The time adds up per entity over the frames spent
  // in that state.
  if (held->seconds >= MaxFinalizeSeconds) {
    Debug::LogError(Modules::Battle,
                    Lumora::StringFormat(
                        "[BulletManagerViewSystem] - ProcessFinalize: {0} did not finish in {1} s, released",
                        view->name(), MaxFinalizeSeconds));
    tag.State = ViewState::AwaitDieTimeout;
  }
}

}  // namespace Korvane::View::Shooting
