// HUD marks over the characters the local player's drone has spotted (or, in the last-stand mode's late
// phase, over every other character), and the warning shown once the own character has stayed marked by
// an enemy drone for a while. Marks are pooled per character and never destroyed. One per local player's
// HUD; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/player_id.h"
#include "framework/event.h"
#include "platform/ecs_entity.h"
#include "platform/ui_widgets.h"

namespace Korvane::View::UI {

class Hud;
class PlayerUI;

class DroneMarksManager : public Platform::MonoBehaviour {
 public:
  using PlayerId = Battle::Entities::PlayerId;
  // One mark per session-0 slot: a drone can spot no more characters than a session holds.
  static constexpr std::size_t MaxMarks = PlayerId::PlayersCapacity;
  static constexpr float EdgeInset = 10.0f;  // canvas units a side-pinned mark stays inside the edge

  // [SECTION] Editor fields
  Platform::ObjectRef<Platform::Transform> DroneMarkTemplate;  // its first child carries the sprite
  Platform::ObjectRef<Platform::TextLabel> DroneWarning;
  float DroneWarningDelay = 3.0f;  // game seconds marked before the warning shows

  // [SECTION] State
  Platform::ObjectRef<Hud> _hud;
  Platform::Entity _myPlayer{};
  Platform::ObjectRef<Platform::Camera> _camera;
  std::vector<std::pair<PlayerId, Platform::ObjectRef<Platform::Transform>>> _marksPool;
  std::vector<std::pair<PlayerId, glm::vec2>> _currentMarks;
  float _markStartTime = 0.0f;
  bool _markAllEnemies = false;
  PlayerId _myId;

  void MarkAllEnemies() { _markAllEnemies = true; }
  void OnMyMobSpawned(Platform::Entity player, Platform::Entity mob);
  // The point of a world position in the PlayerUI rectangle's space (sides pinned inside the edge), or
  // none behind the camera.
  std::optional<glm::vec2> ScreenPoint(glm::vec3 world) const;
  bool IsWarningShown() const;

  static void Describe(Platform::ClassBuilder<DroneMarksManager>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void HideAll();
  void AddMark(PlayerId id, Platform::Entity mob);
  void DrawMarks();
  void ShowWarning(bool on);
  const Platform::RectTransform* Screen() const;

  Lumora::EventToken _spawnedToken = 0;
};

}  // namespace Korvane::View::UI
