// The scope overlay's view model: the optical zoom slider and its text, the zoom buttons (stepwise and
// smooth), the distance to what the crosshair points at and the rounds in the magazine, all rebound every
// frame; it also gives the overlay's canvas the scope event camera and passes drags over the overlay on
// to the HUD's look surface. Main thread only.
//
// [SECTION] Lifecycle
// Enable: one camera-matrix render scheduled 0.6 s of real time ahead on the player UI's timeline (any
// earlier one removed first, so enables never stack). Disable and destroy: the scheduled render is
// removed, so it never runs on a dead or hidden overlay.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_settings.h"
#include "platform/ui_selectable.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Canvas;
class Camera;
}  // namespace Platform
namespace Korvane::View::Spectator {
class PlayerController;
}
namespace Korvane::View::UI {
class PlayerUI;
class Hud;
}  // namespace Korvane::View::UI

namespace Korvane::View::Entities {

class ScopeUI : public Lumora::Binding::APropertyBindableBehaviour,
                public Platform::IBeginDragHandler,
                public Platform::IDragHandler {
 public:
  static constexpr float CameraMatrixDelay = 0.6f;  // real seconds after an enable
  static constexpr float TraceOffset = 0.5f;        // m ahead of the camera, past the pawn's own colliders
  static constexpr float TraceLength = 1000.0f;     // m
  static constexpr float ZoomStep = 2.0f;           // displayed zoom factor per press

  // [SECTION] Editor fields
  float _smoothZoomSpeed = 10.0f;  // zoom units per real second
  Platform::ObjectRef<Platform::Canvas> _canvas;

  // [SECTION] Bound properties
  UI::PlayerUI* PlayerUI() const;
  bool HasPawn() const;
  // (PawnZoom − ZoomMin) / (ZoomMax − ZoomMin) clamped to 0..1; an empty range reads 0.
  float OpticalZoom() const;
  // Only with a pawn; the value is clamped to 0..1 and NaN is ignored.
  void SetOpticalZoom(float value);
  const std::string& OpticalZoomText() const;
  Common::Engine::ZoomControl ZoomControl() const;
  const std::string& TargetDistance() const;
  std::int32_t Ammo() const;

  // [SECTION] Operations
  void ZoomIn();
  void ZoomOut();
  void ZoomInSmooth();
  void ZoomOutSmooth();
  void UpdateUICameraMatrix();
  void UpdateUICameraMatrixEnd();
  // Metres to the first hit × the distance multiplier; +infinity when nothing is hit.
  float TraceDistance() const;
  // The multiplier every shown distance and zoom uses: ≤ 0 or non-finite counts as 1.
  float DistanceMultiplier() const;

  void OnBeginDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<ScopeUI>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  Spectator::PlayerController* Controller() const;
  UI::Hud* FindHud() const;
  Platform::Camera* ScopeEventCamera() const;
  void Unschedule();
  // Adds delta to the pawn's zoom, kept within the weapon's range.
  void StepZoom(float delta);

  float _distanceMultiplier = 1.0f;
  // Reused text buffers: the per-frame rebind allocates nothing once warm.
  mutable std::string _opticalZoomText, _targetDistanceText;
};

}  // namespace Korvane::View::Entities
