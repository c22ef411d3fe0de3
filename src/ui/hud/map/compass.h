// The HUD's compass: a horizontal strip with the four cardinal letters and markers for places and players
// at their bearing relative to the local player's facing (90° to each side; further round a marker stays
// at the nearer edge); player markers grow and fade with distance. The tracked players and the quest
// place: each spawn of the local pawn tracks every other player of the local session (session 0) and
// switches the compass on; nothing sets the quest place. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/event.h"
#include "platform/component.h"
#include "platform/ecs_entity.h"

namespace Platform {
class Image;
class RectTransform;
}  // namespace Platform
namespace Korvane::View::Spectator {
class PlayerController;
}
namespace Korvane::View::UI {
class Hud;
}

namespace Korvane::View::UI::Compass {

class CompassMarker : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::RectTransform> _rectTransform;
  Platform::ObjectRef<Platform::Image> _icon;

  virtual void Show();  // local scale one
  virtual void Hide();  // local scale zero
  void UpdatePosition(float x);
  // The icon's scale on all three axes and its colour's alpha (red, green and blue kept).
  void UpdateAppearance(float scale, float alpha);

  static void Describe(Platform::ClassBuilder<CompassMarker>& c);
};

// A player's marker; it shows no nickname.
class CompassPlayerViewer : public CompassMarker {
 public:
  void Hide() override;
  void UpdateNick(const std::string&) {}
  void DisplayNick(bool) {}

  static void Describe(Platform::ClassBuilder<CompassPlayerViewer>& c);
};

class CompassPanel : public Platform::MonoBehaviour {
 public:
  static constexpr float MIN_SCALE = 0.75f;
  static constexpr float MAX_SCALE = 1.5f;
  static constexpr float MIN_ALPHA = 0.5f;
  static constexpr float MAX_ALPHA = 1.0f;
  static constexpr float MIN_DISTANCE = 100.0f;   // m
  static constexpr float MAX_DISTANCE = 1000.0f;  // m

  // [SECTION] Scene references
  Platform::ObjectRef<Platform::Transform> _parent;  // where new player markers go
  Platform::ObjectRef<Hud> _hud;
  Platform::ObjectRef<Platform::RectTransform> _gameWorld;  // the strip; its width is W
  Platform::ObjectRef<Platform::RectTransform> _north, _east, _south, _west;
  Platform::ObjectRef<CompassMarker> _spawn, _portal, _quest;
  Platform::ObjectRef<CompassPlayerViewer> _playerViewerTemplate;

  // [SECTION] Tracked players and places (index-aligned with the markers)
  // Player entities of session 0; a marker follows its player's synced position (PlayerData.Position).
  std::vector<Platform::Entity> _onlinePlayers;
  glm::vec3 _questPos{0.0f};

  void Init();
  void Activate(bool active);
  void OnNicknameChanged(Platform::Entity player);
  // Tracks every player of session 0 but the local one, then Init and Activate(true).
  void TrackSessionPlayers(Platform::Entity localPlayer);
  void SetCustomMarkers() {}

  // x on the strip of a world position; a place on the player's own spot stands at the centre.
  float CalculateMarkerPosition(glm::vec3 position) const;
  float CalculateDistance(glm::vec3 position) const;  // horizontal metres to the local player
  static float CalculateScale(float distance);
  static float CalculateAlpha(float distance);

  float CurrentRotation() const { return _currentRotation; }
  std::int32_t NickShown() const { return _nickShown; }
  const std::vector<CompassPlayerViewer*>& PlayerViewers() const { return _playerViewers; }

  static void Describe(Platform::ClassBuilder<CompassPanel>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Spectator::PlayerController* LocalController() const;
  void CheckPlayerViewers();
  float StripWidth() const;
  // A letter's scale written only when its visibility changes; a shown one moves to its target angle.
  void PlaceLetter(Platform::RectTransform* letter, bool shown, float target);

  Lumora::EventToken _spawnToken = 0;
  Platform::ObjectRef<Hud> _spawnSource;  // the HUD whose spawn event the panel follows
  float _currentRotation = 0.0f;          // degrees in [0, 360)
  std::int32_t _nickShown = -1;
  std::vector<CompassPlayerViewer*> _playerViewers;  // made under _parent, never destroyed
};

}  // namespace Korvane::View::UI::Compass
