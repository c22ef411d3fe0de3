// A weapon's scope: a pooled part view on the weapon's scope joint. From outside it shows its lens;
// while the holder aims it shows the picture (reticle, shadow ring, and for realistic scopes its own
// camera zoomed on the player's line of sight). Follows the reticle and realism settings live. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/event.h"
#include "platform/ecs_entity.h"
#include "platform/game_object.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {

class WeaponPartView : public EntityView {
 public:
  static void Describe(Platform::ClassBuilder<WeaponPartView>& c);
};

class ScopeView : public WeaponPartView {
 public:
  static constexpr int RealisticLayer = 9;
  static constexpr int FlatLayer = 12;
  static constexpr float BaseFieldOfView = 60.0f;  // degrees at zoom 1
  static constexpr float MoveCameraZoom = 1.5f;    // above it the scope camera sits on the line of sight

  Platform::ObjectRef<Platform::GameObject> ScopeScreen;
  Platform::ObjectRef<Platform::GameObject> ScopeShadow;
  Platform::ObjectRef<Platform::GameObject> Linsa;
  float _activateShadowDelay = 0.2f;  // game seconds
  Platform::ObjectRef<Platform::Transform> _objective;
  Platform::ObjectRef<Platform::MeshRenderer> _lens;
  Platform::ObjectRef<Platform::MeshRenderer> _crossOverlayHolder;
  std::vector<std::shared_ptr<Platform::Material>> _crossOverlayVariants;
  bool IsRealisticScope = false;

  ~ScopeView() override;

  bool IsScopeEnabled() const;
  void SetIsScopeEnabled(bool value);
  void ActivateShadow();
  glm::vec3 ObjectivePosition() const;
  void SetZoom(float value);
  Platform::Camera* GetGameCamera();
  bool IsMobInScope(Platform::Entity mob, float scopeCenterDistance);
  // An index outside the list: argument-out-of-range.
  void ApplyCrossOverlay(std::int32_t index);
  void ApplyRealisticScope(bool value);

  Platform::Camera* ScopeCamera() const { return _camera.Get(); }
  Platform::Transform* CameraAnchor() const { return _cameraAnchor.Get(); }

  void OnPutToPool() override;

  static void Describe(Platform::ClassBuilder<ScopeView>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // From the settings: an index outside the list is logged and the reticle kept.
  void ApplyCrossOverlaySetting(std::int32_t index);

  Platform::ObjectRef<Platform::Camera> _camera;
  Platform::ObjectRef<Platform::Camera> _playerCamera;
  Platform::ObjectRef<Platform::Transform> _cameraAnchor;
  bool _pictureRequested = false;  // the last value written, so a repeated true schedules no second shadow
  Lumora::EventToken _crossOverlayToken = 0;
  Lumora::EventToken _realisticToken = 0;
};

}  // namespace Korvane::View::Entities
