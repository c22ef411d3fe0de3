// Movers, lighting and teleport platforms; see movers.h. Main thread only.
#include "tools/movers.h"

#include <algorithm>
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "framework/logger.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/log_output.h"

namespace Korvane::Tools {
namespace {

// Moves an object along waypoints, publishes a light direction to shaders and fades teleport
// platforms in and out, with each script advancing frame by frame from its own fields. The mover
// derives its place from the time since the leg began, so a leg's start time, start position and
// length must change together. A platform keeps one progress value; each fade step hands it to
// materials and rings through virtual hooks, which the ring platform overrides. Start must run
// before Update because it looks the parts up by name. A missing ring or material stays null and
// is skipped later.
float GameTime() {
  return static_cast<float>(Platform::Clock::Default().Time());
}
float FrameTime() {
  return Platform::Clock::Default().DeltaTime();
}

// Depth-first search: a child is compared before its descendants, and its whole subtree before the
// next sibling, so among duplicate names the first in that order wins. The root itself is not
// compared.
Platform::Transform* FindBelow(Platform::Transform& root, const std::string& name) {
  for (Platform::Transform* child : root.Children()) {
    if (child->gameObject()->name == name) return child;
    if (Platform::Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

// [SECTION] MoverByPoints

void MoverByPoints::Describe(Platform::ClassBuilder<MoverByPoints>& c) {
  // Values worked out while running, such as startTime, the leg lengths and SavedPosition, are not
  // registered; Start and SwitchWaypoints fill them.
  c.Name("Korvane.Tools.MoverByPoints")
      .Field("gMoverObject", &MoverByPoints::gMoverObject)
      .Field("listWaypoints", &MoverByPoints::listWaypoints)
      .Field("currentMarkerIndex", &MoverByPoints::currentMarkerIndex)
      .Field("nextMarkerIndex", &MoverByPoints::nextMarkerIndex)
      .Field("fixMarkerIndex", &MoverByPoints::fixMarkerIndex)
      .Field("speed", &MoverByPoints::speed)
      .Field("ClosedDistance", &MoverByPoints::ClosedDistance)
      .Field("isCurvePath", &MoverByPoints::isCurvePath);
}

bool MoverByPoints::Waypoint(std::int32_t index, glm::vec3& position) {
  // The negative test comes first because the cast would turn -1 into a huge unsigned index. On
  // failure the caller's position is left untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= listWaypoints.size())
    return _missing.Skip(*this, "MoverByPoints", "waypoint index outside the list");
  Platform::Transform* waypoint = listWaypoints[static_cast<std::size_t>(index)].Get();
  if (waypoint == nullptr) return _missing.Skip(*this, "MoverByPoints", "missing waypoint");
  position = waypoint->position();
  return true;
}

void MoverByPoints::Start() {
  startTime = GameTime();
  glm::vec3 current{0.0f}, next{0.0f}, first{0.0f};
  // The second lookup is skipped when the first fails, and the length then keeps its old value, 0
  // by default, which Update treats as a leg already covered.
  if (Waypoint(currentMarkerIndex, current) && Waypoint(nextMarkerIndex, next))
    journeyLengthMainPath = glm::distance(current, next);
  if (Waypoint(0, first)) SavedPosition = first;
}

// Starts the next leg from where the mover is now, not from the waypoint, since the switch happens
// up to ClosedDistance short of it. With the mover at 80 and waypoints at 100 and 200, the fix leg
// is 20 long and the main leg 120.
void MoverByPoints::SwitchWaypoints(Platform::Transform& mover) {
  // The size is cast to signed before the subtraction, so an empty list gives -1 instead of
  // wrapping around.
  if (nextMarkerIndex < static_cast<std::int32_t>(listWaypoints.size()) - 1) {
    glm::vec3 reached{0.0f}, following{0.0f};
    // Both positions are read before any field changes, so a missing waypoint cannot leave a
    // half-switched leg.
    if (!Waypoint(nextMarkerIndex, reached) || !Waypoint(nextMarkerIndex + 1, following)) return;
    journeyLengthFixPath = glm::distance(mover.position(), reached);
    // Must precede the increment: it remembers the waypoint just approached, which Update steers
    // to while isCurvePath is set.
    fixMarkerIndex = nextMarkerIndex;
    nextMarkerIndex += 1;
    journeyLengthMainPath = glm::distance(mover.position(), following);
    // SavedPosition and startTime restart together, as Update interpolates from the one by the
    // time passed since the other.
    SavedPosition = mover.position();
    startTime = GameTime();
    isCurvePath = true;
  } else {
    isCurvePath = false;  // the straight step keeps the object at the last waypoint
  }
}

void MoverByPoints::Update() {
  Platform::GameObject* moverObject = gMoverObject.Get();
  glm::vec3 next{0.0f};
  // With no mover or no next waypoint the frame is dropped before any progress field is written.
  if (moverObject == nullptr || !Waypoint(nextMarkerIndex, next)) return;
  Platform::Transform& mover = moverObject->transform();
  // Covered distance is recomputed from the leg's start time rather than summed per frame, so
  // uneven frame times do not build up an error.
  distCovered = (GameTime() - startTime) * speed;
  DistanceToWaypoint = glm::distance(mover.position(), next);
  // Measured before this frame's move, so arrival is noticed one frame later. Being exactly at
  // ClosedDistance counts as reached, and the negated form lets a NaN distance count as reached
  // too.
  if (!(DistanceToWaypoint > ClosedDistance)) {
    SwitchWaypoints(mover);
    return;
  }
  if (isCurvePath) {
    glm::vec3 turn{0.0f};
    if (!Waypoint(fixMarkerIndex, turn)) return;
    // A leg of no length counts as reached.
    fractionOfJourney = journeyLengthFixPath > 0.0f ? distCovered / journeyLengthFixPath : 1.0f;
    // The position is written only up to the end of the fix leg; beyond it the mover keeps its
    // last place and the log line stops as well.
    if (fractionOfJourney <= 1.0f) {
      mover.SetPosition(glm::mix(SavedPosition, turn, fractionOfJourney));
      Platform::LogOutput::Log(Platform::LogType::Log,
                               Lumora::StringFormat("fractionOfJourney   :{0}", fractionOfJourney), this);
    }
    return;
  }
  fractionOfJourney = journeyLengthMainPath > 0.0f ? distCovered / journeyLengthMainPath : 1.0f;
  // The clamp stops a late frame from overshooting, because glm::mix extrapolates beyond 1. A
  // 100-unit leg at 20 units per second after 6 seconds gives 1.2, which becomes 1.
  mover.SetPosition(glm::mix(SavedPosition, next, std::clamp(fractionOfJourney, 0.0f, 1.0f)));
}

// [SECTION] SunOrientation

void SunOrientation::Describe(Platform::ClassBuilder<SunOrientation>& c) {
  // MainLightDirection is left out because Publish computes it anew on each call.
  c.Name("Korvane.Tools.SunOrientation")
      .Field("TransformMainLight", &SunOrientation::TransformMainLight)
      .Field("isNeedUpdate", &SunOrientation::isNeedUpdate)
      .Field("isNeed_PC_Direction", &SunOrientation::isNeed_PC_Direction);
}

// The light supplies only the position; the direction comes from this object's own rotation, so
// turning the light object alone changes nothing here. Each call also logs a line, which means one
// per frame while isNeedUpdate is set.
void SunOrientation::Publish() {
  Platform::Transform& own = *transform();
  if (Platform::Transform* light = TransformMainLight.Get()) own.SetPosition(light->position());
  const glm::vec3 forward = own.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // Turned 90 degrees about y, forward is (1, 0, 0); with the flag clear the shaders get (-1, 0,
  // 0), and with it set (1, 0, 0).
  MainLightDirection = isNeed_PC_Direction ? forward : -forward;
  Platform::Shader::SetGlobalVector(DirectionProperty, glm::vec4(MainLightDirection, 0.0f));
  Lumora::Utils::Logger::Debug::Log(
      Lumora::StringFormat("MainLightDirection({0:F2}, {1:F2}, {2:F2})", MainLightDirection.x,
                           MainLightDirection.y, MainLightDirection.z),
      this);
}

// [SECTION] TeleportSwitchPosController

void TeleportSwitchPosController::Describe(Platform::ClassBuilder<TeleportSwitchPosController>& c) {
  // The cylinder, flash, animator and centre material are not registered, as Start finds them by
  // name.
  c.Name("Korvane.Tools.TeleportSwitchPosController")
      .Field("CharacterForTest", &TeleportSwitchPosController::CharacterForTest)
      .Field("isTeleportActive", &TeleportSwitchPosController::isTeleportActive)
      .Field("isNeedCharacterEnable", &TeleportSwitchPosController::isNeedCharacterEnable)
      .Field("CurrentPosCircleOnLerp", &TeleportSwitchPosController::CurrentPosCircleOnLerp)
      .Field("TeleportTime", &TeleportSwitchPosController::TeleportTime);
}

Platform::Transform* TeleportSwitchPosController::FindChild(const std::string& name) {
  Platform::Transform* found = FindBelow(*transform(), name);
  // Owner() is virtual, so a miss on the ring platform is logged under that class's name.
  if (found == nullptr) _missing.Skip(*this, Owner(), "no child " + name);
  return found;
}

std::shared_ptr<Platform::Material> TeleportSwitchPosController::SecondMaterial(Platform::Transform* under,
                                                                                const std::string& name) {
  // A null parent is accepted and ends in the same logged null as a missing child, so callers can
  // pass on a failed lookup unchecked.
  Platform::Transform* child = under != nullptr ? FindBelow(*under, name) : nullptr;
  auto* renderer = child != nullptr ? child->gameObject()->GetComponent<Platform::MeshRenderer>() : nullptr;
  if (renderer == nullptr) {
    _missing.Skip(*this, Owner(), "no mesh renderer on " + name);
    return nullptr;
  }
  const auto own = renderer->materials();
  // The size is tested before the element is read; a null second entry is treated like a missing
  // one.
  if (own.size() < 2 || !own[1]) {
    _missing.Skip(*this, Owner(), "no second material on " + name);
    return nullptr;
  }
  return own[1];
}

void TeleportSwitchPosController::SetMaterials(float progress) {
  if (matPlatformCenter) matPlatformCenter->SetFloat(ProgressProperty, progress);
}

void TeleportSwitchPosController::Start() {
  TeleportEnergyCylinder = FindChild("TeleportEnergyCylinder");
  Platform::Transform* flash = FindChild("TeleportFlash");
  FlashFX = flash != nullptr ? flash->gameObject() : nullptr;
  SetActive(FlashFX, false);
  // Rings have to be found before SetMaterials below, or their materials would miss the initial
  // progress. Their positions are not touched until the first fade step.
  FindRings();
  matPlatformCenter = SecondMaterial(transform(), "circle_platform_center");
  SetMaterials(CurrentPosCircleOnLerp);
  if (Platform::Transform* cylinder = TeleportEnergyCylinder.Get()) {
    _EnergyAnimator = cylinder->gameObject()->GetComponent<Platform::AnimatorRecord>();
    cylinder->gameObject()->SetActive(false);
  }
}

// Direction is 1 for fading in and -1 for fading out. With TeleportTime 2 and a 0.1 second frame,
// progress changes by 0.05.
void TeleportSwitchPosController::StepProgress(float direction, float dt) {
  // A fade of no length ends at once.
  CurrentPosCircleOnLerp = TeleportTime > 0.0f ? CurrentPosCircleOnLerp + direction * dt / TeleportTime
                                               : (direction > 0.0f ? 1.0f : 0.0f);
  SetMaterials(CurrentPosCircleOnLerp);
  // Only the rings get the clamped value. A step from 0.95 by 0.1 stores 1.05 and sends that to
  // the materials, while the rings stop at their end positions.
  MoveRings(std::clamp(CurrentPosCircleOnLerp, 0.0f, 1.0f));
}

void TeleportSwitchPosController::Update() {
  const float dt = FrameTime();
  // A one-shot request, cleared once served. It runs before the fade, so a character enabled while
  // progress is still above 0 during a fade-out is hidden again in the same frame.
  if (isNeedCharacterEnable) {
    SetActive(CharacterForTest, true);
    isNeedCharacterEnable = false;
  }
  Platform::AnimatorRecord* animator = _EnergyAnimator.Get();
  if (isTeleportActive) {
    if (IsActiveSelf(FlashFX)) SetActive(FlashFX, false);
    if (Platform::Transform* cylinder = TeleportEnergyCylinder.Get();
        cylinder != nullptr && !cylinder->gameObject()->activeSelf())
      cylinder->gameObject()->SetActive(true);
    // Testing the flag first means the parameters are written on the change only, not on each
    // frame of the active state.
    if (animator != nullptr && !animator->GetBool("isActive")) {
      animator->SetBool("isDisable", false);
      animator->SetBool("isActive", true);
    }
    // The fade stops once progress reaches 1, but the spin below goes on for as long as the
    // teleport is active.
    if (CurrentPosCircleOnLerp < 1.0f) StepProgress(1.0f, dt);
    SpinRings(CurrentPosCircleOnLerp, dt);
    return;
  }
  // A platform at rest has progress 0 and skips this block, so an idle platform does not hide the
  // character.
  if (CurrentPosCircleOnLerp > 0.0f) {
    StepProgress(-1.0f, dt);
    SpinRings(CurrentPosCircleOnLerp, dt);
    // Swaps on the first fade-out frame; afterwards the character is inactive and the test fails.
    // Since progress was checked before the step, a fade of no length still swaps.
    if (IsActiveSelf(CharacterForTest)) {
      SetActive(CharacterForTest, false);
      SetActive(FlashFX, true);
    }
  }
  // Outside the progress test, so a platform that was never activated is put into the disabled
  // state too.
  if (animator != nullptr && !animator->GetBool("isDisable")) {
    animator->SetBool("isActive", false);
    animator->SetBool("isDisable", true);
  }
}

// [SECTION] TeleportChangeClothes

void TeleportChangeClothes::Describe(Platform::ClassBuilder<TeleportChangeClothes>& c) {
  // Base links the registration to the plain platform's. Ring parts and materials are left out
  // because FindRings fills them.
  c.Name("Korvane.Tools.TeleportChangeClothes")
      .Base<TeleportSwitchPosController>()
      .Field("circle_1_speed", &TeleportChangeClothes::circle_1_speed)
      .Field("circle_3_speed", &TeleportChangeClothes::circle_3_speed)
      .Field("circle_4_speed", &TeleportChangeClothes::circle_4_speed)
      .Field("circle_5_speed", &TeleportChangeClothes::circle_5_speed)
      .Field("circle_6_speed", &TeleportChangeClothes::circle_6_speed)
      .Field("circle_7_speed", &TeleportChangeClothes::circle_7_speed)
      .Field("circle_1_StartPos", &TeleportChangeClothes::circle_1_StartPos)
      .Field("circle_3_StartPos", &TeleportChangeClothes::circle_3_StartPos)
      .Field("circle_4_StartPos", &TeleportChangeClothes::circle_4_StartPos)
      .Field("circle_5_StartPos", &TeleportChangeClothes::circle_5_StartPos)
      .Field("circle_6_StartPos", &TeleportChangeClothes::circle_6_StartPos)
      .Field("circle_7_StartPos", &TeleportChangeClothes::circle_7_StartPos)
      .Field("circle_1_EndPos", &TeleportChangeClothes::circle_1_EndPos)
      .Field("circle_3_EndPos", &TeleportChangeClothes::circle_3_EndPos)
      .Field("circle_4_EndPos", &TeleportChangeClothes::circle_4_EndPos)
      .Field("circle_5_EndPos", &TeleportChangeClothes::circle_5_EndPos)
      .Field("circle_6_EndPos", &TeleportChangeClothes::circle_6_EndPos)
      .Field("circle_7_EndPos", &TeleportChangeClothes::circle_7_EndPos);
}

// Slots run from 0 to 5 while ring numbers skip 2, so slot 1 is ring 3. The result holds
// references to this component's fields: writing through it changes the component, and it must not
// outlive it.
TeleportChangeClothes::Ring TeleportChangeClothes::RingAt(int slot) {
  switch (slot) {
    case 0:
      return {Part_circle_platform_1, matTelCyrcle_1, circle_1_speed, circle_1_StartPos, circle_1_EndPos};
    case 1:
      return {Part_circle_platform_3, matTelCyrcle_3, circle_3_speed, circle_3_StartPos, circle_3_EndPos};
    case 2:
      return {Part_circle_platform_4, matTelCyrcle_4, circle_4_speed, circle_4_StartPos, circle_4_EndPos};
    case 3:
      return {Part_circle_platform_5, matTelCyrcle_5, circle_5_speed, circle_5_StartPos, circle_5_EndPos};
    case 4:
      return {Part_circle_platform_6, matTelCyrcle_6, circle_6_speed, circle_6_StartPos, circle_6_EndPos};
    default:
      return {Part_circle_platform_7, matTelCyrcle_7, circle_7_speed, circle_7_StartPos, circle_7_EndPos};
  }
}

void TeleportChangeClothes::FindRings() {
  for (int slot = 0; slot < RingCount; ++slot) {
    const std::string number = std::to_string(RingNumbers[static_cast<std::size_t>(slot)]);
    // The local is only a view; the two assignments below store into the component's own handle
    // and material.
    Ring ring = RingAt(slot);
    ring.part = FindChild("Part_circle_platform_" + number);
    ring.material = SecondMaterial(ring.part.Get(), "Teleport_circle_platform_" + number);
  }
}

void TeleportChangeClothes::SetMaterials(float progress) {
  TeleportSwitchPosController::SetMaterials(progress);
  for (int slot = 0; slot < RingCount; ++slot) {
    // The bound reference stays valid after the temporary Ring is gone, because its member refers
    // to a field of the component.
    if (const auto& material = RingAt(slot).material) material->SetFloat(ProgressProperty, progress);
  }
}

// Relies on the caller to keep progress within 0 to 1. Ring 3 at 0.5 stands at height 0.85, midway
// between 0.1 and 1.6.
void TeleportChangeClothes::MoveRings(float progress) {
  for (int slot = 0; slot < RingCount; ++slot) {
    Ring ring = RingAt(slot);
    if (Platform::Transform* part = ring.part.Get())
      part->SetPosition(glm::mix(ring.start, ring.end, progress));
  }
}

void TeleportChangeClothes::SpinRings(float progress, float dt) {
  for (int slot = 0; slot < RingCount; ++slot) {
    Ring ring = RingAt(slot);
    if (Platform::Transform* part = ring.part.Get()) {
      // Ring 3 at full progress turns 450 * 1 * 0.1 = 45 degrees in a 0.1 second frame, and half
      // that at progress 0.5.
      const float degrees = ring.speed * progress * dt;
      // Multiplying on the right turns the ring about its own y axis, so a tilted ring keeps its
      // tilt.
      part->localRotation = part->localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    }
  }
}

// [SECTION] ShaderMigrationPreset

void ShaderMigrationPreset::Describe(Platform::ClassBuilder<ShaderMigrationPreset>& c) {
  // All of the asset's fields are registered, as it is plain data with nothing derived.
  c.Name("Korvane.Tools.ShaderMigrationPreset")
      .Field("shaderA", &ShaderMigrationPreset::shaderA)
      .Field("shaderB", &ShaderMigrationPreset::shaderB)
      .Field("propertiesA", &ShaderMigrationPreset::propertiesA)
      .Field("propertiesB", &ShaderMigrationPreset::propertiesB);
}

}  // namespace Korvane::Tools
