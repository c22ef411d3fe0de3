// The concentration effect; see concentration_effect.h.
#include "ui/hud/hud/concentration_effect.h"

#include <algorithm>
#include <cmath>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "framework/logger.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/ecs_entity_manager.h"
#include "platform/game_object.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/small_displays.h"

namespace Korvane::View::UI {

namespace {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

// Looked up once per run, as the engine hands out property ids.
std::int32_t RefractionScaleId() {
  static const std::int32_t id = Platform::Shader::PropertyToID(UIFX::RefractionScaleName);
  return id;
}
std::int32_t RefractionStrengthId() {
  static const std::int32_t id = Platform::Shader::PropertyToID(UIFX::RefractionStrengthName);
  return id;
}

}  // namespace

// Without a HUD among the parents there is no subscription, so the player stays null and Update
// never gets as far as the perk. The plane starts hidden and is shown only by the Active state.
void UIFX::Awake() {
  MonoBehaviour::Awake();
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get())
    _spawnSub = {hud->MyMobSpawned,
                 [this](Platform::Entity player, Platform::Entity pawn) { OnSpawn(player, pawn); }};
  _concentrationRollbackProperties.Clear();
  if (Platform::Renderer* plane = FXPlane.Get()) plane->SetEnabled(false);
}

// Only the first spawn counts; the subscription is dropped on the next frame, outside the event's raise.
void UIFX::OnSpawn(Platform::Entity player, Platform::Entity) {
  // Covers further raises that arrive before Update has dropped the subscription.
  if (!_playerEntity.IsNull()) return;
  _playerEntity = player;
  Platform::Renderer* plane = FXPlane.Get();
  const Hud* hud = _hud.Get();
  const auto* viewport =
      hud != nullptr ? hud->gameObject()->GetComponentInParent<CanvasScalerViewport>() : nullptr;
  const auto* rect =
      viewport != nullptr ? viewport->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  if (plane != nullptr && rect != nullptr) {
    const glm::vec2 size = rect->RectSize();
    // The viewport's size becomes the scale directly, so a 1600 by 900 viewport gives (1600, 900,
    // 1). It is taken once, at the first spawn.
    plane->transform()->localScale = glm::vec3(size.x, size.y, 1.0f);
  }
}

// Polls the perk and acts only when its state differs from the last one seen, so sounds, time
// scale and fade start once per change. The fade is stepped before the entity checks, which lets
// it finish even if the player's entity or its perk data is gone.
void UIFX::Update() {
  if (!_playerEntity.IsNull()) _spawnSub.Reset();
  StepRollback();
  Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
  if (_playerEntity.IsNull() || manager == nullptr || !manager->Exists(_playerEntity) ||
      !manager->HasComponent<Battle::Buffs::ActivePerksData>(_playerEntity))
    return;
  const Battle::Buffs::ActivePerkData perk =
      manager->GetComponentData<Battle::Buffs::ActivePerksData>(_playerEntity).Perk2;
  if (perk.Buff.State != _concentrationBuffState)
    ChangeState(perk.Buff.State, perk.GetSlowTimeMult(), perk.Buff.RollbackTime);
}

// The time scale set by Active is kept through RollBack and given back on Cooldown or Ready. Those
// two undo everything, so a perk that skips the roll-back still ends cleanly.
void UIFX::ChangeState(BuffState state, float slowTimeMult, float rollbackTime) {
  Platform::Renderer* plane = FXPlane.Get();
  switch (state) {
    case BuffState::Active: {
      if (plane != nullptr) {
        plane->sharedMaterial = Concentration;
        plane->SetEnabled(true);
      }
      Platform::AudioSource* source = ConcentrationSFX != nullptr ? Source() : nullptr;
      if (source != nullptr) source->PlayOneShot(*ConcentrationSFX);
      // A multiplier of 0 (or a damaged one) has no time scale: the game keeps its pace.
      if (std::isfinite(slowTimeMult) && slowTimeMult > 0.0f) {
        // The multiplier is how many times slower the game runs: 2 gives a scale of 0.5, 4 gives
        // 0.25.
        Platform::Clock::Default().SetTimeScale(1.0f / slowTimeMult);
        // Remembered so that RestoreTimeScale touches the global clock only after this effect has
        // changed it.
        _slowed = true;
      } else {
        Debug::Log(Modules::Battle, LogType::Warning,
                   "[UIFX] - Concentration: slow-time multiplier " + std::to_string(slowTimeMult) +
                       " gives no time scale, keeping 1");
      }
      break;
    }
    case BuffState::RollBack: {
      // The plane is not enabled here; it is visible only if Active came before.
      if (plane != nullptr) plane->sharedMaterial = ConcentrationRollback;
      StartRollback(rollbackTime);
      if (ConcentrationSFX != nullptr)
        if (Platform::AudioSource* source = Source()) source->Stop();
      break;
    }
    case BuffState::Cooldown:
    case BuffState::Ready:
      TurnOff();
      RestoreTimeScale();
      break;
    default:
      break;
  }
  // Stored for unhandled states too, otherwise Update would see a change on every frame.
  _concentrationBuffState = state;
}

// [SECTION] Roll-back fade, on real time: hold for half the work time, then fade both values to 0.

void UIFX::StartRollback(float workTime) {
  // The start values come from the material, which the fade never writes to, so each roll-back
  // begins from the same look. Without a material both are 0.
  const Platform::Material* material = ConcentrationRollback.get();
  _rollback.StartScale = material != nullptr ? material->GetFloat(RefractionScaleId()) : 0.0f;
  _rollback.StartStrength = material != nullptr ? material->GetFloat(RefractionStrengthId()) : 0.0f;
  // Unscaled time, because the game is normally still slowed during the roll-back and scaled time
  // would stretch the fade.
  const double now = Platform::Clock::Default().UnscaledTime();
  // A work time of 0 or less (or a damaged one) ends the fade at once.
  const double t = std::isfinite(workTime) && workTime > 0.0f ? workTime : 0.0;
  // With a work time of 2 s started at 10 s, the values hold until 11 s and reach 0 at 12 s.
  _rollback.Hold = now + t / 2.0;
  _rollback.End = now + t;
  _rollback.Running = true;
  // Factor 0 writes the full start values straight away, so the hold does not show overrides left
  // from before; factor 1 writes zeros when there is no time to fade.
  ApplyRollback(t > 0.0 ? 0.0f : 1.0f);
  if (t <= 0.0) _rollback.Running = false;
}

void UIFX::StepRollback() {
  if (!_rollback.Running) return;
  const double now = Platform::Clock::Default().UnscaledTime();
  if (now < _rollback.Hold) return;
  const double span = _rollback.End - _rollback.Hold;
  // In the example above, 11.5 s gives 0.5, so a start scale of 0.8 is down to 0.4. The clamp
  // keeps a late frame from pushing the values below 0.
  const float f = span > 0.0 ? static_cast<float>(std::clamp((now - _rollback.Hold) / span, 0.0, 1.0)) : 1.0f;
  ApplyRollback(f);
  // Checked after the values are written, so the last step always leaves them at exactly 0.
  if (now >= _rollback.End) _rollback.Running = false;
}

// Writes to a property block on this one renderer, leaving the shared material as it is. The block
// is set again after each change.
void UIFX::ApplyRollback(float factor) {
  _concentrationRollbackProperties.SetFloat(RefractionScaleId(), _rollback.StartScale * (1.0f - factor));
  _concentrationRollbackProperties.SetFloat(RefractionStrengthId(),
                                            _rollback.StartStrength * (1.0f - factor));
  if (Platform::Renderer* plane = FXPlane.Get()) plane->SetPropertyBlock(_concentrationRollbackProperties);
}

void UIFX::TurnOff() {
  // Stopped first, or the next StepRollback would put the overrides back on the plane.
  _rollback.Running = false;
  _concentrationRollbackProperties.Clear();
  if (Platform::Renderer* plane = FXPlane.Get()) {
    plane->SetEnabled(false);
    plane->SetPropertyBlock(_concentrationRollbackProperties);  // an empty block clears the overrides
  }
}

// May be called repeatedly: only the first call after a slow-down does anything. It sets the scale
// to 1, not to whatever was in force before the effect.
void UIFX::RestoreTimeScale() {
  if (!_slowed) return;
  _slowed = false;
  Platform::Clock::Default().SetTimeScale(1.0f);
}

// A disabled component gets no Update, so it could not notice the perk ending and has to undo its
// changes here.
void UIFX::OnDisable() {
  TurnOff();
  RestoreTimeScale();
}

void UIFX::OnDestroy() {
  _spawnSub.Reset();  // while the HUD still lives
  // The clock is shared by the whole game and outlives this object.
  RestoreTimeScale();
}

// Null when the object has no audio source; the callers check for it and go without sound.
Platform::AudioSource* UIFX::Source() {
  return gameObject()->GetComponent<Platform::AudioSource>();
}

void UIFX::Describe(Platform::ClassBuilder<UIFX>& c) {
  c.Name("Korvane.View.UI.UIFX")
      .Field("FXPlane", &UIFX::FXPlane)
      .Field("Concentration", &UIFX::Concentration)
      .Field("ConcentrationRollback", &UIFX::ConcentrationRollback)
      .Field("ConcentrationSFX", &UIFX::ConcentrationSFX);
}

}  // namespace Korvane::View::UI
