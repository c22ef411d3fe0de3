// Effect controllers; see effects.h. Main thread only.
#include "tools/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/log_output.h"

namespace Korvane::Tools {
namespace {

using Lumora::Utils::RandomManager;

float FrameDelta() {
  return Platform::Clock::Default().DeltaTime();
}

// Reads material() and not sharedMaterial, so the parameters written later land on an instance of
// this character and leave the shared skin material alone. An unset renderer gives null, which the
// writers test for.
std::shared_ptr<Platform::Material> OwnMaterial(
    const Platform::ObjectRef<Platform::SkinnedMeshRenderer>& renderer) {
  Platform::SkinnedMeshRenderer* found = renderer.Get();
  return found != nullptr ? found->material() : nullptr;
}

// An unset object gives an empty reference, so callers only have to test the image itself.
Platform::ObjectRef<Platform::Image> ImageOf(const ObjectHandle& object) {
  Platform::GameObject* found = object.Get();
  return found != nullptr ? found->GetComponent<Platform::Image>() : nullptr;
}

}  // namespace

// [SECTION] CharRestoreController

void CharRestoreController::Describe(Platform::ClassBuilder<CharRestoreController>& c) {
  // The strings are separate from the members, so renaming a member leaves its registered name as
  // it was. Running state such as isHealActive and the material instances is not listed, while
  // fCurrentFadeTime is.
  c.Name("Korvane.Tools.CharRestoreController")
      .Field("isHealEnable", &CharRestoreController::isHealEnable)
      .Field("isRepairEnable", &CharRestoreController::isRepairEnable)
      .Field("fHealTime", &CharRestoreController::fHealTime)
      .Field("fRepairTime", &CharRestoreController::fRepairTime)
      .Field("HealColor", &CharRestoreController::HealColor)
      .Field("RepairColor", &CharRestoreController::RepairColor)
      .Field("CharBody", &CharRestoreController::CharBody)
      .Field("CharHead", &CharRestoreController::CharHead)
      .Field("gFxHeadHeal", &CharRestoreController::gFxHeadHeal)
      .Field("gFxBodyHeal", &CharRestoreController::gFxBodyHeal)
      .Field("gFxHeadRepair", &CharRestoreController::gFxHeadRepair)
      .Field("gFxBodyRepair", &CharRestoreController::gFxBodyRepair)
      .Field("HealthIcon", &CharRestoreController::HealthIcon)
      .Field("HealthIconTop", &CharRestoreController::HealthIconTop)
      .Field("RepairIcon", &CharRestoreController::RepairIcon)
      .Field("RepairIconTop", &CharRestoreController::RepairIconTop)
      .Field("fCurrentFadeTime", &CharRestoreController::fCurrentFadeTime);
}

// Materials and icon images are fetched once, so a renderer or icon assigned later is not picked
// up. A missing material is reported but does not stop the effect: the other half of the character
// is still driven.
void CharRestoreController::Start() {
  CharBodyMaterial = OwnMaterial(CharBody);
  CharHeadMaterial = OwnMaterial(CharHead);
  HealthIconImage = ImageOf(HealthIcon);
  RepairIconImage = ImageOf(RepairIcon);
  if (!CharBodyMaterial || !CharHeadMaterial)
    _missing.Skip(*this, "CharRestoreController", "missing material");
}

// Body and head get the same value, which keeps them in step; either material may be null.
void CharRestoreController::SetParameter(const char* property, float value) {
  if (CharBodyMaterial) CharBodyMaterial->SetFloat(property, value);
  if (CharHeadMaterial) CharHeadMaterial->SetFloat(property, value);
}

void CharRestoreController::SetRunning(const Effect& effect, bool running) {
  // The Effect is const but its members are references, so this writes isHealActive or
  // isRepairActive of the controller.
  effect.active = running;
  // The colour is written on stopping as well as on starting, because both effects share one
  // colour property and the other one may have changed it in between.
  if (CharBodyMaterial) CharBodyMaterial->SetColor(ColorProperty, effect.color);
  if (CharHeadMaterial) CharHeadMaterial->SetColor(ColorProperty, effect.color);
  SetActive(effect.icon, running);
  SetActive(effect.iconTop, running);
}

// The particle timer is shared by heal and repair, so starting either one reloads it. The elapsed
// time is left alone here: Step returns it to zero when an effect ends, and a request during a
// running effect keeps the progress made so far.
void CharRestoreController::Begin(const ObjectHandle& head, const ObjectHandle& body, const Effect& effect) {
  fCurrentParticleTime = ParticleSeconds;
  SetActive(head, true);
  SetActive(body, true);
  isActiveParticleTimer = true;
  SetRunning(effect, true);
}

void CharRestoreController::Step(const Effect& effect, float dt) {
  // A duration of zero (or less) ends at once instead of dividing by it.
  if (effect.duration > 0.0f && effect.elapsed <= effect.duration) {
    // The limit is tested before the frame is added, so the last position can pass 1 by up to dt /
    // duration. With a duration of 2 and frames of 0.1, the first frame gives 0.05, and an elapsed
    // time of exactly 2.0 still passes and gives 1.05.
    effect.elapsed += dt;
    fCurrentFadePos = effect.elapsed / effect.duration;
    SetParameter(FadeProperty, fCurrentFadePos);
    SetParameter(ProgressProperty, fCurrentFadePos);
    if (Platform::Image* image = effect.image.Get()) image->SetFillAmount(fCurrentFadePos);
    return;
  }
  // Elapsed must return to zero here, or the next run would end in its first frame. The material
  // keeps its last position, and fCurrentFadePos is kept too, because FadeStep carries on from it.
  effect.elapsed = 0.0f;
  isFadeTimerActive = true;
  if (Platform::Image* image = effect.image.Get()) image->SetFillAmount(0.0f);
  SetRunning(effect, false);
}

// The remaining time itself is the fade value, running from 1 down to 0, while the shared progress
// keeps rising from where Step stopped, so from about 1 to about 2. The last counted value can
// fall slightly below zero; the closing frame then writes exact zeros.
void CharRestoreController::FadeStep(float dt) {
  if (fCurrentFadeTime > 0.0f) {
    fCurrentFadeTime -= dt;
    SetParameter(FadeProperty, fCurrentFadeTime);
    fCurrentFadePos += dt;
    SetParameter(ProgressProperty, fCurrentFadePos);
    return;
  }
  SetParameter(FadeProperty, 0.0f);
  SetParameter(ProgressProperty, 0.0f);
  fCurrentFadePos = 0.0f;
  // Refills the countdown for the next fade. The first fade uses the registered starting value of
  // the field, later ones this one second.
  fCurrentFadeTime = 1.0f;
  isFadeTimerActive = false;
}

// Each request is handled before its Step, so a new effect makes its first progress in the same
// frame. When heal and repair run together they write the same material properties, and repair,
// coming second, leaves its values.
void CharRestoreController::Update() {
  const float dt = FrameDelta();
  if (isHealEnable) {
    Begin(gFxHeadHeal, gFxBodyHeal, Heal());
    isHealEnable = false;
  }
  if (isHealActive) Step(Heal(), dt);
  if (isRepairEnable) {
    Begin(gFxHeadRepair, gFxBodyRepair, Repair());
    isRepairEnable = false;
  }
  if (isRepairActive) Step(Repair(), dt);
  if (isActiveParticleTimer) {
    if (fCurrentParticleTime > 0.0f) {
      fCurrentParticleTime -= dt;
    } else {
      // All four objects are switched off, whichever effect started them, since there is a single
      // timer for both.
      for (const ObjectHandle* fx : {&gFxHeadHeal, &gFxBodyHeal, &gFxHeadRepair, &gFxBodyRepair})
        SetActive(*fx, false);
      isActiveParticleTimer = false;
    }
  }
  // Comes last so that a fade started by Step above takes its first step in the same frame.
  if (isFadeTimerActive) FadeStep(dt);
}

// [SECTION] FX_BodyArmorController

void FX_BodyArmorController::Describe(Platform::ClassBuilder<FX_BodyArmorController>& c) {
  c.Name("Korvane.Tools.FX_BodyArmorController")
      .Field("isEnableForTest", &FX_BodyArmorController::isEnableForTest)
      .Field("ListArmorParts", &FX_BodyArmorController::ListArmorParts)
      .Field("fTimeRepair", &FX_BodyArmorController::fTimeRepair)
      .Field("fPartAmount", &FX_BodyArmorController::fPartAmount)
      .Field("FX_Drones_1", &FX_BodyArmorController::FX_Drones_1)
      .Field("PauseForParticleStart", &FX_BodyArmorController::PauseForParticleStart);
}

// The step length is worked out once: 2 s over 14 steps gives about 0.143 s. BuildUpStep reads
// fTimeRepair afresh on each call, so changing that field after the start moves the total but not
// the step.
void FX_BodyArmorController::Start() {
  // No steps: every part row is reached at once.
  fPauseForEnablePartTime = fPartAmount > 0.0f ? fTimeRepair / fPartAmount : 0.0f;
  Platform::LogOutput::Log(Platform::LogType::Log,
                           Lumora::StringFormat("fPauseForEnablePartTime   :{0}", fPauseForEnablePartTime),
                           this);
  fCurrentTime = fTimeRepair;
  CurrentTimeForParticleStart = PauseForParticleStart;
  // The row table in BuildUpStep goes up to index 25, hence 26 parts. A shorter list is only
  // reported; ShowPart checks each index again.
  if (ListArmorParts.size() < PartCount)
    _missing.Skip(*this, "FX_BodyArmorController", "fewer than 26 armour parts");
}

void FX_BodyArmorController::ShowPart(std::size_t index) {
  if (index < ListArmorParts.size() && ListArmorParts[index].Get() != nullptr) {
    ListArmorParts[index].Get()->SetActive(true);
  } else {
    _missing.Skip(*this, "FX_BodyArmorController", "missing armour part " + std::to_string(index));
  }
}

// fCurrentTime counts down from T, and each call shows the parts of one row before taking off the
// frame. Parts stay on once shown, so the body fills up row by row until the countdown is used up;
// the call after that hides everything and readies the next run.
void FX_BodyArmorController::BuildUpStep(float dt) {
  const float T = fTimeRepair;
  const float p = fPauseForEnablePartTime;
  const float t = fCurrentTime;
  if (t <= 0.0f) {
    for (const ObjectHandle& part : ListArmorParts) SetActive(part, false);
    isEnableForTest = false;
    // Without this refill the next run would finish in its first call. The pause before the
    // build-up needs no refill here, as Update reloads it when the pause ends.
    fCurrentTime = T;
    SetActive(FX_Drones_1, false);
    isParticleStarted = false;
    return;
  }
  // Rows from the last step back: {steps of p, first part, last part}.
  struct Row {
    int steps;
    std::size_t first;
    std::size_t last;
  };
  // Latest row first, because the search stops at the first match and a late time also satisfies
  // all the earlier rows.
  static constexpr Row Rows[] = {{13, 25, 25}, {12, 23, 24}, {11, 21, 22}, {10, 19, 20}, {9, 17, 18},
                                 {8, 15, 16},  {7, 13, 14},  {6, 12, 12},  {5, 11, 11},  {4, 8, 10},
                                 {3, 6, 7},    {2, 4, 5},    {1, 2, 3}};
  // Parts 0 and 1 stand for the time before the first step has passed, when no row matches. With T
  // = 2 and p = 0.143, t = 0.9 fails the row of 8 steps (0.857) and matches that of 7 (1.0), so
  // parts 13 and 14 are shown.
  std::size_t first = 0, last = 1;
  for (const Row& row : Rows) {
    if (t < T - static_cast<float>(row.steps) * p) {
      first = row.first;
      last = row.last;
      break;
    }
  }
  for (std::size_t i = first; i <= last; ++i) ShowPart(i);
  fCurrentTime -= dt;
}

// Clearing isEnableForTest halfway freezes the effect as it stands, since the timers and shown
// parts are not touched. The frame that ends the pause only sets isParticleStarted; the build-up
// begins with the next one.
void FX_BodyArmorController::Update() {
  if (!isEnableForTest) return;
  if (isParticleStarted) {
    BuildUpStep(FrameDelta());
    return;
  }
  if (Platform::GameObject* drones = FX_Drones_1.Get(); drones != nullptr && !drones->activeSelf())
    drones->SetActive(true);
  if (CurrentTimeForParticleStart > 0.0f) {
    CurrentTimeForParticleStart -= FrameDelta();
  } else {
    CurrentTimeForParticleStart = PauseForParticleStart;
    isParticleStarted = true;
  }
}

// [SECTION] FlBloodTest

void FlBloodTest::Describe(Platform::ClassBuilder<FlBloodTest>& c) {
  c.Name("Korvane.Tools.FlBloodTest")
      .Field("isNeedEnable", &FlBloodTest::isNeedEnable)
      .Field("AnimBloodFramesInSecondAmount", &FlBloodTest::AnimBloodFramesInSecondAmount)
      .Field("BloodRim", &FlBloodTest::BloodRim)
      .Field("listBloodSprites", &FlBloodTest::listBloodSprites)
      .Field("listBloodImages", &FlBloodTest::listBloodImages)
      .Field("imageAnimBlood_1", &FlBloodTest::imageAnimBlood_1)
      .Field("imageAnimBlood_2", &FlBloodTest::imageAnimBlood_2)
      .Field("listAnimatedBlood_0", &FlBloodTest::listAnimatedBlood_0)
      .Field("listAnimatedBlood_1", &FlBloodTest::listAnimatedBlood_1)
      .Field("listAnimatedBlood_2", &FlBloodTest::listAnimatedBlood_2)
      .Field("fPulseFrequency", &FlBloodTest::fPulseFrequency)
      .Field("fPulseAmplitude", &FlBloodTest::fPulseAmplitude);
}

// Returns a reference to the member list, so nothing is copied per frame. Index 0 and any
// unexpected index share the default.
const FlBloodTest::SpriteList& FlBloodTest::Sequence(std::int32_t index) const {
  switch (index) {
    case 1:
      return listAnimatedBlood_1;
    case 2:
      return listAnimatedBlood_2;
    default:
      return listAnimatedBlood_0;
  }
}

void FlBloodTest::ScatterSparks() {
  // Only the first four sprites take part in the draw, even if the list is longer. The upper bound
  // of the draw is exclusive: with two sprites the index is 0 or 1. With none, the images keep
  // their sprite and are still turned.
  const auto choices = static_cast<std::int32_t>(std::min<std::size_t>(4, listBloodSprites.size()));
  if (choices < 4) _missing.Skip(*this, "FlBloodTest", "fewer than four spark sprites");
  for (const auto& handle : listBloodImages) {
    Platform::Image* image = handle.Get();
    if (image == nullptr) {
      _missing.Skip(*this, "FlBloodTest", "missing spark image");
      continue;
    }
    if (choices > 0)
      image->sprite = listBloodSprites[static_cast<std::size_t>(RandomManager::Next(0, choices))].get();
    const auto turn = static_cast<float>(RandomManager::Next(0, 360));  // radians, as authored
    image->transform()->localRotation = glm::angleAxis(turn, glm::vec3(0, 0, 1));
  }
}

void FlBloodTest::StartAnimations() {
  SetActive(BloodRim, true);
  isAnimatedBloodEnable = true;
  // No frame rate: a frame per rendered frame rather than a division by zero.
  FrameCulldownTime = AnimBloodFramesInSecondAmount > 0.0f ? 1.0f / AnimBloodFramesInSecondAmount : 0.0f;
  CurrentTime = FrameCulldownTime;
  if (Platform::Image* first = imageAnimBlood_1.Get()) {
    first->transform()->SetPosition(glm::vec3(static_cast<float>(RandomManager::Next(160, 500)),
                                              static_cast<float>(RandomManager::Next(480, 830)), 0.0f));
  }
  if (Platform::Image* second = imageAnimBlood_2.Get()) {
    second->transform()->SetPosition(glm::vec3(static_cast<float>(RandomManager::Next(2600, 3000)),
                                               static_cast<float>(RandomManager::Next(480, 830)), 0.0f));
  }
  CurrentSpriteNumberAnim_1 = 0;
  CurrentSpriteNumberAnim_2 = 0;
  // Gives the two images different sequences with one draw: 0 pairs with 1, 1 with 2, and 2 wraps
  // round to 0.
  const std::int32_t r = RandomManager::Next(0, 3);
  rndAnimBlood_1 = r;
  rndAnimBlood_2 = r == 2 ? 0 : r + 1;
  const SpriteList& first = Sequence(rndAnimBlood_1);
  const SpriteList& second = Sequence(rndAnimBlood_2);
  if (first.empty() || second.empty()) _missing.Skip(*this, "FlBloodTest", "empty blood sequence");
  if (Platform::Image* image = imageAnimBlood_1.Get(); image != nullptr && !first.empty())
    image->sprite = first.front().get();
  if (Platform::Image* image = imageAnimBlood_2.Get(); image != nullptr && !second.empty())
    image->sprite = second.front().get();
  // Last index, not length: three sprites give 2. An empty sequence gives -1, so Advance reports
  // it as finished on its first call.
  listAnimatedBlood_Count_1 = static_cast<std::int32_t>(first.size()) - 1;
  listAnimatedBlood_Count_2 = static_cast<std::int32_t>(second.size()) - 1;
  isListImageAnim_1Biggest = first.size() > second.size();
}

bool FlBloodTest::Advance(const Platform::ObjectRef<Platform::Image>& image, std::int32_t sequence,
                          std::int32_t count, std::int32_t& frame) {
  // With count 2 the frame goes 0, 1, 2, and the third call returns true while leaving the last
  // sprite in place.
  if (frame >= count) return true;
  ++frame;
  const SpriteList& frames = Sequence(sequence);
  if (Platform::Image* found = image.Get();
      found != nullptr && static_cast<std::size_t>(frame) < frames.size())
    found->sprite = frames[static_cast<std::size_t>(frame)].get();
  return false;
}

void FlBloodTest::FrameCountdown(float dt) {
  if (CurrentTime > 0.0f) {
    CurrentTime -= dt;
    return;
  }
  // The overshoot is dropped, not carried over. At 15 sprites per second and frames of 0.01 s,
  // seven frames use up 0.067 s and the eighth changes the sprite. A frame time of zero changes it
  // on each call.
  CurrentTime = FrameCulldownTime;
  // Both results are taken before the test below, so both images advance on each tick whichever of
  // them decides the end.
  const bool firstDone =
      Advance(imageAnimBlood_1, rndAnimBlood_1, listAnimatedBlood_Count_1, CurrentSpriteNumberAnim_1);
  const bool secondDone =
      Advance(imageAnimBlood_2, rndAnimBlood_2, listAnimatedBlood_Count_2, CurrentSpriteNumberAnim_2);
  // The longer sequence ends the animation, and the shorter one waits on its last sprite. With
  // equal lengths the second image decides.
  if (isListImageAnim_1Biggest ? firstDone : secondDone) {
    isAnimatedBloodEnable = false;
    SetActive(BloodRim, false);
  }
}

void FlBloodTest::Pulse() {
  // Unscaled time keeps the pulse at its own rate when game time is slowed, although the sprite
  // countdown uses the frame delta. A frequency of 1 is one full swing per second.
  const double phase = static_cast<double>(fPulseFrequency) * 2.0 * std::numbers::pi *
                       Platform::Clock::Default().UnscaledTime();
  // Without an amplitude the overlay holds the middle of its range.
  const float swing = fPulseAmplitude != 0.0f ? static_cast<float>(std::sin(phase)) / fPulseAmplitude : 0.0f;
  // fPulseAmplitude divides, so a larger value means a weaker pulse: 4 gives 0.75 plus or minus
  // 0.25, an alpha from 0.5 to 1.0.
  const float alpha = swing + 0.75f;
  fPulseAlpha = alpha;
  CurrentImagesColor = Platform::Color{1.0f, 1.0f, 1.0f, alpha};
  for (const auto& handle : listBloodImages) {
    if (Platform::Image* image = handle.Get()) image->color = CurrentImagesColor;
  }
  if (Platform::Image* rim = ImageOf(BloodRim).Get()) rim->color = CurrentImagesColor;
  if (Platform::Image* image = imageAnimBlood_1.Get()) image->color = CurrentImagesColor;
  if (Platform::Image* image = imageAnimBlood_2.Get()) image->color = CurrentImagesColor;
}

// The running animation is handled before the request, so a new one has its first countdown in the
// next frame. A request during a run scatters the sparks again but does not restart the sprites.
void FlBloodTest::Update() {
  if (isAnimatedBloodEnable) {
    FrameCountdown(FrameDelta());
    Pulse();
  }
  if (isNeedEnable) {
    ScatterSparks();
    if (!isAnimatedBloodEnable) StartAnimations();
  }
  isNeedEnable = false;
}

// [SECTION] LastShotController

void LastShotController::Describe(Platform::ClassBuilder<LastShotController>& c) {
  c.Name("Korvane.Tools.LastShotController")
      .Field("LastShot", &LastShotController::LastShot)
      .Field("isLastShotStart", &LastShotController::isLastShotStart)
      .Field("isNeedReset_Disable", &LastShotController::isNeedReset_Disable)
      .Field("ShotTrail", &LastShotController::ShotTrail)
      .Method("StartlastShot", &LastShotController::StartlastShot)
      .Method("Disable", &LastShotController::Disable)
      .Method("ShotTrailScale", &LastShotController::ShotTrailScale);
}

void LastShotController::Start() {
  SetActive(LastShot, false);
  // Records the values that the growth is measured from and that Disable restores, so the trail
  // has to be at its resting place and scale at this point.
  if (Platform::GameObject* trail = ShotTrail.Get()) {
    ShotTrailStartScaleZ = trail->transform().localScale.z;
    TrailStartPosZ = trail->transform().position().z;
  }
}

void LastShotController::StartlastShot() {
  SetActive(LastShot, true);
  isLastShotStart = false;
}

void LastShotController::Disable() {
  SetActive(LastShot, false);
  if (Platform::GameObject* trail = ShotTrail.Get()) trail->transform().localScale.z = ShotTrailStartScaleZ;
  isNeedReset_Disable = false;
}

// Adds the whole distance from the start position on each call, not just the distance since the
// last one. A trail moving 10 per frame from scale 1 goes to 11, 31, 61 and so on.
void LastShotController::ShotTrailScale() {
  Platform::GameObject* trail = ShotTrail.Get();
  if (trail == nullptr) return;
  TrailDistanceZ = std::fabs(trail->transform().position().z - TrailStartPosZ);
  trail->transform().localScale.z += TrailDistanceZ;
}

// When both requests arrive in one frame the reset wins, because it runs second. The limit is
// tested before growing, so the final scale can lie above MaxTrailScale, but no further growth
// follows.
void LastShotController::Update() {
  if (isLastShotStart) StartlastShot();
  if (isNeedReset_Disable) Disable();
  Platform::GameObject* trail = ShotTrail.Get();
  if (IsActiveSelf(LastShot) && trail != nullptr && trail->transform().localScale.z < MaxTrailScale)
    ShotTrailScale();
}

// [SECTION] EnergyCylinderController

void EnergyCylinderController::Describe(Platform::ClassBuilder<EnergyCylinderController>& c) {
  c.Name("Korvane.Tools.EnergyCylinderController")
      .Method("DisableEnergyCylinder", &EnergyCylinderController::DisableEnergyCylinder);
}

// A call on an object that is already off does nothing, so repeated calls are fine.
void EnergyCylinderController::DisableEnergyCylinder() {
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

}  // namespace Korvane::Tools
