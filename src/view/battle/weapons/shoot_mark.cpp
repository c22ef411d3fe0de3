#include "view/battle/weapons/shoot_mark.h"

#include "core/common_game.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::Shooting {

void BloodEffectSettings::Describe(Platform::ClassBuilder<BloodEffectSettings>& c) {
  c.Name("Korvane.View.Shooting.BloodEffectSettings").Field("FloorHeight", &BloodEffectSettings::FloorHeight);
}

void ShootMark::Awake() {
  const auto blood = gameObject()->GetComponentsInChildren<BloodEffectSettings>(true);
  if (!blood.empty()) _hqBlood = blood.front();
}

void ShootMark::Init(float floorHeight) {
  if (BloodEffectSettings* blood = _hqBlood.Get()) blood->FloorHeight = floorHeight;
}

void ShootMark::OnGetFromPool() {
  if (gameObject() == nullptr) return;
  gameObject()->SetActive(true);
  _returnInUpdate = false;
  _time = _liveTime;
}

void ShootMark::OnPutToPool() {
  if (gameObject() != nullptr) gameObject()->SetActive(false);
}

void ShootMark::Update() {
  if (_time <= 0.0f) {
    _returnInUpdate = true;
    ReturnToPool();
    return;
  }
  _time -= Platform::Clock::Default().DeltaTime();
}

void ShootMark::OnDisable() {
  // Switched off with a parent: back to the pool at the start of the next frame, not inside the parent's
  // deactivation walk (which must not see the mark leave the hierarchy).
  if (_returnInUpdate || _returning || !Common::Engine::Game::IsAlive()) return;
  Invoke("ReturnToPool", 0.0f);
}

void ShootMark::ReturnToPool() {
  _returning = true;
  _returnInUpdate = true;  // whatever ends it, the next hand-out starts afresh
  if (Assets* assets = Assets::Current()) {
    assets->PutShootMark(this);
  } else if (gameObject() != nullptr) {
    gameObject()->SetActive(false);
  }
  _returning = false;
}

void ShootMark::OnDestroy() {
  if (Assets* assets = Assets::Current()) assets->ForgetPooled(this);
}

void ShootMark::Describe(Platform::ClassBuilder<ShootMark>& c) {
  c.Name("Korvane.View.Shooting.ShootMark")
      .Field("_liveTime", &ShootMark::_liveTime)
      .Method("ReturnToPool", &ShootMark::ReturnToPool);
}

}  // namespace Korvane::View::Shooting
