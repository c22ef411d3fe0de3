// Views of the training targets: a board that flips up when its target appears, follows a moving target
// and flips down and goes when the target is destroyed. Found by entity through the class-wide list of
// views. Main thread only.
#pragma once

#include <vector>

#include "battle/world/battle_components.h"
#include "platform/ecs_entity.h"
#include "platform/game_object.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {

class TargetView : public EntityView {
 public:
  static constexpr float FlipSeconds = 1.0f;    // game seconds of each flip
  static constexpr float LyingAngle = -90.0f;   // degrees about x
  static constexpr float SmoothSeconds = 0.1f;  // position smoothing time

  Platform::ObjectRef<Platform::Transform> Model;  // the board that flips

  Platform::Entity TargetEntity() const { return _targetEntity; }
  void SetTargetEntity(Platform::Entity e) { _targetEntity = e; }
  Battle::Entities::TargetData Target() const;

  // Places the view at its target and starts the show flip. A fixed target whose shoot point the map does
  // not know is logged and stays hidden.
  void Init(Platform::Entity target);
  // Starts the hide flip, after which the view's object is destroyed.
  void Death();
  float ModelAngle() const;

  static TargetView* FindView(Platform::Entity target);
  static const std::vector<TargetView*>& AllTargetViews() { return List(); }

  static void Describe(Platform::ClassBuilder<TargetView>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class EFlip : std::uint8_t { None, Show, Hide };
  static std::vector<TargetView*>& List();
  void SetAngle(float degrees);

  Platform::Entity _targetEntity{};
  glm::vec3 _positionVelocity{0.0f};
  EFlip _flip = EFlip::None;
  float _flipTime = 0;  // game seconds into the flip
};

}  // namespace Korvane::View::Entities
