// Scene scripts of the mover, lighting and teleport scenes: a mover along waypoints, the main light's
// direction published to every shader, the two teleport-platform effects, and the data asset describing a
// shader swap. Created by the engine with their scene; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "tools/scene_script_support.h"

namespace Korvane::Tools {

// [SECTION] MoverByPoints

class MoverByPoints : public Platform::MonoBehaviour {
 public:
  ObjectHandle gMoverObject;
  std::vector<TransformHandle> listWaypoints;  // at least two
  std::int32_t currentMarkerIndex = 0;
  std::int32_t nextMarkerIndex = 1;
  std::int32_t fixMarkerIndex = 0;
  float speed = 20.0f;  // units per second
  float ClosedDistance = 20.0f;
  float startTime = 0.0f;  // game seconds
  float journeyLengthMainPath = 0.0f;
  float journeyLengthFixPath = 0.0f;
  float distCovered = 0.0f;
  float fractionOfJourney = 0.0f;
  float DistanceToWaypoint = 0.0f;
  bool isCurvePath = false;
  glm::vec3 SavedPosition{0.0f};

  static void Describe(Platform::ClassBuilder<MoverByPoints>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  // The waypoint's position; false (one log line per component) when the index or the entry is missing.
  bool Waypoint(std::int32_t index, glm::vec3& position);
  void SwitchWaypoints(Platform::Transform& mover);

  MissingEntryReport _missing;
};

// [SECTION] SunOrientation

class SunOrientation : public Platform::MonoBehaviour {
 public:
  static constexpr const char* DirectionProperty = "Vector3_C3E1C8E1";

  TransformHandle TransformMainLight;  // may be empty
  bool isNeedUpdate = false;
  bool isNeed_PC_Direction = false;
  glm::vec3 MainLightDirection{0.0f};

  static void Describe(Platform::ClassBuilder<SunOrientation>& c);

 protected:
  void Start() override { Publish(); }
  void Update() override {
    if (isNeedUpdate) Publish();
  }

 private:
  void Publish();
};

// [SECTION] Teleport platforms

// The plain platform: the energy cylinder, the flash and the platform centre's material fade in while
// isTeleportActive is set and out while it is clear; fading out swaps the character for the flash.
class TeleportSwitchPosController : public Platform::MonoBehaviour {
 public:
  static constexpr const char* ProgressProperty = "Vector1_73DD0E83";

  TransformHandle TeleportEnergyCylinder;  // found at start
  ObjectHandle FlashFX;                    // found at start
  ObjectHandle CharacterForTest;
  Platform::ObjectRef<Platform::AnimatorRecord> _EnergyAnimator;
  std::shared_ptr<Platform::Material> matPlatformCenter;
  bool isTeleportActive = false;
  bool isNeedCharacterEnable = false;
  float CurrentPosCircleOnLerp = 0.0f;  // progress: 0 hidden, 1 fully shown
  float TeleportTime = 1.0f;            // seconds for a full fade

  static void Describe(Platform::ClassBuilder<TeleportSwitchPosController>& c);

 protected:
  void Start() override;
  void Update() override;
  // The rings of the ring platform; the plain one has none.
  virtual void FindRings() {}
  virtual void SetMaterials(float progress);
  virtual void MoveRings(float) {}
  virtual void SpinRings(float, float) {}

  Platform::Transform* FindChild(const std::string& name);
  // The second material of the named child's mesh renderer (its own instance), or null (logged once).
  std::shared_ptr<Platform::Material> SecondMaterial(Platform::Transform* under, const std::string& name);
  virtual const char* Owner() const { return "TeleportSwitchPosController"; }

  MissingEntryReport _missing;

 private:
  void StepProgress(float direction, float dt);
};

// The ring platform: six rings rise and spin with the fade (there is no ring 2).
class TeleportChangeClothes : public TeleportSwitchPosController {
 public:
  static constexpr int RingCount = 6;
  static constexpr std::array<int, RingCount> RingNumbers{1, 3, 4, 5, 6, 7};

  TransformHandle Part_circle_platform_1;
  TransformHandle Part_circle_platform_3;
  TransformHandle Part_circle_platform_4;
  TransformHandle Part_circle_platform_5;
  TransformHandle Part_circle_platform_6;
  TransformHandle Part_circle_platform_7;
  std::shared_ptr<Platform::Material> matTelCyrcle_1;
  std::shared_ptr<Platform::Material> matTelCyrcle_3;
  std::shared_ptr<Platform::Material> matTelCyrcle_4;
  std::shared_ptr<Platform::Material> matTelCyrcle_5;
  std::shared_ptr<Platform::Material> matTelCyrcle_6;
  std::shared_ptr<Platform::Material> matTelCyrcle_7;
  float circle_1_speed = 150.0f;  // degrees per second at full progress
  float circle_3_speed = 450.0f;
  float circle_4_speed = 250.0f;
  float circle_5_speed = 550.0f;
  float circle_6_speed = 550.0f;
  float circle_7_speed = 350.0f;
  glm::vec3 circle_1_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_3_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_4_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_5_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_6_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_7_StartPos{0.0f, 0.1f, 0.0f};
  glm::vec3 circle_1_EndPos{0.0f, 0.4f, 0.0f};
  glm::vec3 circle_3_EndPos{0.0f, 1.6f, 0.0f};
  glm::vec3 circle_4_EndPos{0.0f, 0.8f, 0.0f};
  glm::vec3 circle_5_EndPos{0.0f, 2.0f, 0.0f};
  glm::vec3 circle_6_EndPos{0.0f, 2.0f, 0.0f};
  glm::vec3 circle_7_EndPos{0.0f, 1.2f, 0.0f};

  static void Describe(Platform::ClassBuilder<TeleportChangeClothes>& c);

 protected:
  void FindRings() override;
  void SetMaterials(float progress) override;
  void MoveRings(float progress) override;
  void SpinRings(float progress, float dt) override;
  const char* Owner() const override { return "TeleportChangeClothes"; }

 private:
  struct Ring {
    TransformHandle& part;
    std::shared_ptr<Platform::Material>& material;
    float& speed;
    glm::vec3& start;
    glm::vec3& end;
  };
  Ring RingAt(int slot);
};

// [SECTION] ShaderMigrationPreset

// A shader swap described for the content tools; the running program reads none of it.
class ShaderMigrationPreset : public Platform::ScriptableObject {
 public:
  std::string shaderA;  // shader names
  std::string shaderB;
  std::vector<std::string> propertiesA;
  std::vector<std::string> propertiesB;

  static void Describe(Platform::ClassBuilder<ShaderMigrationPreset>& c);
};

}  // namespace Korvane::Tools
