// Effect controllers of the effect scenes: the heal and armour-repair effect on a character, the step-wise
// build-up of body armour parts, the pulsing blood overlay with two sprite animations, the stretching shot
// trail and the object that switches itself off. Timers are per-frame countdowns on the scaled frame
// delta: decreased while above zero, their action on the first frame on which they are not. Created by
// the engine with their scene; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "tools/scene_script_support.h"

namespace Korvane::Tools {

// [SECTION] CharRestoreController

class CharRestoreController : public Platform::MonoBehaviour {
 public:
  static constexpr const char* ColorProperty = "Color_37F137";
  static constexpr const char* FadeProperty = "Vector1_C9231836";      // fade countdown
  static constexpr const char* ProgressProperty = "Vector1_67D87D50";  // shared progress
  static constexpr float ParticleSeconds = 4.0f;

  bool isHealEnable = false;  // one-shot start requests
  bool isRepairEnable = false;
  bool isHealActive = false;
  bool isRepairActive = false;
  float fHealTime = 2.0f;  // seconds
  float fRepairTime = 2.0f;
  float fHealCurrentTime = 0.0f;
  float fRepairCurrentTime = 0.0f;
  Platform::Color HealColor = Platform::Color::White();
  Platform::Color RepairColor = Platform::Color::White();
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> CharBody;
  Platform::ObjectRef<Platform::SkinnedMeshRenderer> CharHead;
  std::shared_ptr<Platform::Material> CharBodyMaterial;  // own instances, taken at start
  std::shared_ptr<Platform::Material> CharHeadMaterial;
  ObjectHandle gFxHeadHeal;
  ObjectHandle gFxBodyHeal;
  ObjectHandle gFxHeadRepair;
  ObjectHandle gFxBodyRepair;
  ObjectHandle HealthIcon;
  ObjectHandle HealthIconTop;
  ObjectHandle RepairIcon;
  ObjectHandle RepairIconTop;
  Platform::ObjectRef<Platform::Image> HealthIconImage;  // taken at start
  Platform::ObjectRef<Platform::Image> RepairIconImage;
  float fCurrentParticleTime = 0.0f;
  bool isActiveParticleTimer = false;
  float fCurrentFadeTime = 1.0f;
  bool isFadeTimerActive = false;
  float fCurrentFadePos = 0.0f;

  static void Describe(Platform::ClassBuilder<CharRestoreController>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Effect {
    bool& active;
    float& duration;
    float& elapsed;
    Platform::Color& color;
    ObjectHandle& icon;
    ObjectHandle& iconTop;
    Platform::ObjectRef<Platform::Image>& image;
  };
  Effect Heal() {
    return {isHealActive, fHealTime, fHealCurrentTime, HealColor, HealthIcon, HealthIconTop, HealthIconImage};
  }
  Effect Repair() {
    return {isRepairActive, fRepairTime,   fRepairCurrentTime, RepairColor,
            RepairIcon,     RepairIconTop, RepairIconImage};
  }
  void Begin(const ObjectHandle& head, const ObjectHandle& body, const Effect& effect);
  void SetRunning(const Effect& effect, bool running);
  void Step(const Effect& effect, float dt);
  void FadeStep(float dt);
  void SetParameter(const char* property, float value);

  MissingEntryReport _missing;
};

// [SECTION] FX_BodyArmorController

class FX_BodyArmorController : public Platform::MonoBehaviour {
 public:
  static constexpr std::size_t PartCount = 26;

  bool isEnableForTest = false;  // start request
  std::vector<ObjectHandle> ListArmorParts;
  float fTimeRepair = 2.0f;              // seconds of the build-up
  float fPartAmount = 14.0f;             // steps
  float fPauseForEnablePartTime = 0.0f;  // step length, from the two above at start
  float fCurrentTime = 0.0f;
  ObjectHandle FX_Drones_1;
  float PauseForParticleStart = 0.5f;  // seconds before the build-up
  float CurrentTimeForParticleStart = 0.0f;
  bool isParticleStarted = false;

  static void Describe(Platform::ClassBuilder<FX_BodyArmorController>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  void BuildUpStep(float dt);
  void ShowPart(std::size_t index);

  MissingEntryReport _missing;
};

// [SECTION] FlBloodTest

class FlBloodTest : public Platform::MonoBehaviour {
 public:
  using SpriteList = std::vector<std::shared_ptr<Platform::Sprite>>;

  bool isNeedEnable = false;  // one-shot start request
  float AnimBloodFramesInSecondAmount = 15.0f;
  float CurrentTime = 0.0f;
  float FrameCulldownTime = 0.0f;  // seconds per sprite frame
  ObjectHandle BloodRim;
  SpriteList listBloodSprites;
  std::vector<Platform::ObjectRef<Platform::Image>> listBloodImages;
  Platform::ObjectRef<Platform::Image> imageAnimBlood_1;
  Platform::ObjectRef<Platform::Image> imageAnimBlood_2;
  SpriteList listAnimatedBlood_0;
  SpriteList listAnimatedBlood_1;
  SpriteList listAnimatedBlood_2;
  bool isAnimatedBloodEnable = false;
  std::int32_t rndAnimBlood_1 = 0;  // sequence of each image, 0..2
  std::int32_t rndAnimBlood_2 = 0;
  std::int32_t listAnimatedBlood_Count_1 = 0;  // last frame index of each image's sequence
  std::int32_t listAnimatedBlood_Count_2 = 0;
  std::int32_t CurrentSpriteNumberAnim_1 = 0;
  std::int32_t CurrentSpriteNumberAnim_2 = 0;
  bool isListImageAnim_1Biggest = false;
  float fPulseAlpha = 1.0f;
  float fPulseFrequency = 1.0f;
  float fPulseAmplitude = 4.0f;
  Platform::Color CurrentImagesColor = Platform::Color::White();

  static void Describe(Platform::ClassBuilder<FlBloodTest>& c);

 protected:
  void Update() override;

 private:
  const SpriteList& Sequence(std::int32_t index) const;
  void ScatterSparks();
  void StartAnimations();
  void FrameCountdown(float dt);
  // Moves one image to its next frame; true when it was already on its last one.
  bool Advance(const Platform::ObjectRef<Platform::Image>& image, std::int32_t sequence, std::int32_t count,
               std::int32_t& frame);
  void Pulse();

  MissingEntryReport _missing;
};

// [SECTION] LastShotController

class LastShotController : public Platform::MonoBehaviour {
 public:
  static constexpr float MaxTrailScale = 500.0f;

  ObjectHandle LastShot;
  bool isLastShotStart = false;  // one-shot requests
  bool isNeedReset_Disable = false;
  ObjectHandle ShotTrail;
  float ShotTrailStartScaleZ = 0.0f;
  float TrailStartPosZ = 0.0f;
  float TrailDistanceZ = 0.0f;

  void StartlastShot();
  void Disable();
  void ShotTrailScale();

  static void Describe(Platform::ClassBuilder<LastShotController>& c);

 protected:
  void Start() override;
  void Update() override;
};

// [SECTION] EnergyCylinderController

class EnergyCylinderController : public Platform::MonoBehaviour {
 public:
  void DisableEnergyCylinder();
  static void Describe(Platform::ClassBuilder<EnergyCylinderController>& c);
};

}  // namespace Korvane::Tools
