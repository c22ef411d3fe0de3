// The mark that floats over enemy characters while the local player's deadly-shot perk is active: it
// faces the camera and keeps a readable size at any distance and zoom. On a teammate's view it destroys
// itself the first time it would show. A scene component on character views; main thread only.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui_widgets.h"

namespace Korvane::View::Spectator {
class PlayerController;
}

namespace Korvane::View::Perks {

class KillerShotMark : public Platform::MonoBehaviour {
 public:
  float MinDistance = 10.0f;  // m
  float MinDistanceScale = 0.5f;
  float MaxDistance = 100.0f;  // m
  float MaxDistanceScale = 25.0f;

  void SetState(bool state);
  bool State() const { return _state; }
  // The scale at a distance (m) and zoom; a zoom of 0 or less, or not finite, counts as 1.
  float ScaleAt(float distance, float zoom) const;

  static void Describe(Platform::ClassBuilder<KillerShotMark>& c);

 protected:
  void LateUpdate() override;

 private:
  bool Init();

  bool _state = false;
  bool _isInited = false;
  Platform::ObjectRef<Spectator::PlayerController> _myController;
  Platform::ObjectRef<Platform::Camera> _mainCamera;
};

}  // namespace Korvane::View::Perks
