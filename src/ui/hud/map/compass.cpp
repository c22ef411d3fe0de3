// The HUD's compass; see compass.h. Main thread only.
#include "ui/hud/map/compass.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "platform/game_object.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/hud.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI::Compass {
namespace {

// Degrees brought into [0, 360); a non-finite facing counts as north.
float NormalizeDegrees(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  // fmod keeps the sign of its input, so -10 stays -10 here and the next step lifts it to 350,
  // while 720 gives 0.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360 in float; returning 0 then keeps
  // the result below 360.
  return r >= 360.0f ? 0.0f : r;
}

void SetScale(Platform::Transform& t, float s) {
  t.localScale = glm::vec3(s);
}

// The player's synced record in session 0; nullopt once it is gone.
std::optional<Korvane::Battle::PlayerData> TrackedPlayer(Platform::Entity player) {
  Korvane::Battle::PlayerData data;
  // The null test comes first, so the world is not asked about a null entity.
  if (player.IsNull() || !Korvane::Battle::EntitiesWorld::TryGetPlayerData(player, data, 0))
    return std::nullopt;
  return data;
}

}  // namespace

// [SECTION] Markers

void CompassMarker::Show() {
  if (Platform::RectTransform* rect = _rectTransform.Get()) SetScale(*rect->transform(), 1.0f);
}

// Hiding touches only the scale: the game object stays active, and a hidden marker can still be
// moved.
void CompassMarker::Hide() {
  if (Platform::RectTransform* rect = _rectTransform.Get()) SetScale(*rect->transform(), 0.0f);
}

void CompassMarker::UpdatePosition(float x) {
  if (Platform::RectTransform* rect = _rectTransform.Get()) rect->anchoredPosition = {x, 0.0f};
}

// Works on the icon's own transform, not the one Show and Hide scale, so with the icon on a child
// object distance scaling cannot bring a hidden marker back. Without an icon nothing changes.
void CompassMarker::UpdateAppearance(float scale, float alpha) {
  Platform::Image* icon = _icon.Get();
  if (icon == nullptr) return;
  SetScale(*icon->transform(), scale);
  icon->color.a = alpha;
}

void CompassPlayerViewer::Hide() {
  CompassMarker::Hide();
}

// [SECTION] Panel

Spectator::PlayerController* CompassPanel::LocalController() const {
  const Hud* hud = _hud.Get();
  return hud != nullptr ? hud->Controller() : nullptr;
}

// A missing strip counts as width zero, which puts letters and markers at x = 0.
float CompassPanel::StripWidth() const {
  const Platform::RectTransform* strip = _gameWorld.Get();
  return strip != nullptr ? strip->rect().size.x : 0.0f;
}

// Hiding the quest marker does not stop Update from moving it.
void CompassPanel::Init() {
  if (CompassMarker* spawn = _spawn.Get()) spawn->Show();
  if (CompassMarker* portal = _portal.Get()) portal->Hide();
  if (CompassMarker* quest = _quest.Get()) quest->Hide();
}

// Switching off keeps _onlinePlayers, so a later Activate(true) shows the same players again with
// the markers already made.
void CompassPanel::Activate(bool active) {
  if (active) {
    CheckPlayerViewers();
  } else {
    for (CompassPlayerViewer* viewer : _playerViewers) viewer->Hide();
    // Forgetting the index makes the next Update choose the nearest player afresh and call
    // DisplayNick for it.
    _nickShown = -1;
  }
  gameObject()->SetActive(active);
}

// Matches markers to players by index. The list of markers only grows: if three players become
// two, the third marker is hidden and kept for later use.
void CompassPanel::CheckPlayerViewers() {
  const CompassPlayerViewer* prototype = _playerViewerTemplate.Get();
  Platform::Transform* parent = _parent.Get();
  // Without a template no marker is made, and the loop below handles just those that exist.
  while (prototype != nullptr && _playerViewers.size() < _onlinePlayers.size()) {
    Platform::GameObject* copy = Platform::Instantiate(*prototype->gameObject(), parent);
    copy->transform().localScale = glm::vec3(1.0f);
    _playerViewers.push_back(copy->GetComponent<CompassPlayerViewer>());
  }
  for (std::size_t i = 0; i < _playerViewers.size(); ++i) {
    CompassPlayerViewer* viewer = _playerViewers[i];
    // Both a surplus marker and a player whose record is gone end up as nullopt, so one branch
    // hides either.
    const auto player = i < _onlinePlayers.size() ? TrackedPlayer(_onlinePlayers[i]) : std::nullopt;
    if (!player) {
      viewer->Hide();
      continue;
    }
    viewer->Show();
    viewer->UpdateNick(player->Nickname());
  }
}

void CompassPanel::OnNicknameChanged(Platform::Entity player) {
  // Both sizes are checked because players can be listed before activation has made their markers.
  for (std::size_t i = 0; i < _onlinePlayers.size() && i < _playerViewers.size(); ++i)
    if (_onlinePlayers[i] == player)
      if (const auto data = TrackedPlayer(player)) _playerViewers[i]->UpdateNick(data->Nickname());
}

void CompassPanel::TrackSessionPlayers(Platform::Entity localPlayer) {
  _onlinePlayers.clear();
  for (const Platform::Entity player : Battle::EntitiesWorld::EnumeratePlayers(0))
    if (player != localPlayer) _onlinePlayers.push_back(player);
  Init();
  // The list must be filled before this call, since activation makes and shows markers from it.
  Activate(true);
}

void CompassPanel::Awake() {
  MonoBehaviour::Awake();
  if (Hud* hud = _hud.Get()) {
    // Remembers the HUD actually subscribed to, so OnDestroy unsubscribes from that one even if
    // _hud is later pointed elsewhere.
    _spawnSource = hud;
    _spawnToken = hud->MyMobSpawned.Subscribe(
        [this](Platform::Entity player, Platform::Entity) { TrackSessionPlayers(player); });
  }
}

// The spawn handler captures this, so it has to be removed before the panel goes away. Token 0
// means there is no subscription to remove.
void CompassPanel::OnDestroy() {
  if (Hud* hud = _spawnSource.Get(); hud != nullptr && _spawnToken != 0)
    hud->MyMobSpawned.Unsubscribe(_spawnToken);
  _spawnToken = 0;
  MonoBehaviour::OnDestroy();
}

// Turns the world offset into a bearing, subtracts the facing and scales the rest to the strip.
// With W = 900 and facing 0, an offset of (10, 10) in x and z has bearing 45 and lands at 45 / 180
// * 900 = 225.
float CompassPanel::CalculateMarkerPosition(glm::vec3 position) const {
  const Spectator::PlayerController* local = LocalController();
  // With no local controller, positions are measured from the world origin.
  const glm::vec3 origin = local != nullptr ? local->Position() : glm::vec3(0.0f);
  const glm::vec3 d(position.x - origin.x, 0.0f, position.z - origin.z);
  const float width = StripWidth();
  const float length = glm::length(d);
  // The negated comparison also catches a NaN length, which a plain "length <= 0" would let
  // through.
  if (!(length > 0.0f) || !std::isfinite(length)) return 0.0f;  // on the player's spot: no bearing
  // Bearing clockwise from north (+z): the angle to the forward axis, mirrored on the west side.
  float bearing = glm::degrees(std::acos(std::clamp(d.z / length, -1.0f, 1.0f)));
  if (d.x < 0.0f) bearing = 360.0f - bearing;  // the cross product's y with the forward axis is d.x
  // Wraps the difference into [-180, 180). The added 360 keeps fmod's input positive: bearing 10
  // at facing 350 gives 200, then 20, not -340.
  const float relative = std::fmod(bearing - _currentRotation + 180.0f + 360.0f, 360.0f) - 180.0f;
  if (std::abs(relative) < 90.0f) return relative / 180.0f * width;
  // Straight behind wraps to -180 and so goes to the left edge. At exactly 90 this gives the same
  // x as the formula above, so markers reach the edge without a jump.
  return relative < 0.0f ? -width / 2.0f : width / 2.0f;
}

float CompassPanel::CalculateDistance(glm::vec3 position) const {
  const Spectator::PlayerController* local = LocalController();
  const glm::vec3 origin = local != nullptr ? local->Position() : glm::vec3(0.0f);
  return glm::length(glm::vec2(position.x - origin.x, position.z - origin.z));
}

// The fall is measured from zero, not from MIN_DISTANCE, so the scale steps from 1.5 to about
// 1.425 just past 100 m. At 550 m it is 1.5 - 0.75 * 0.55 = 1.0875.
float CompassPanel::CalculateScale(float distance) {
  if (distance <= MIN_DISTANCE) return MAX_SCALE;
  if (distance >= MAX_DISTANCE) return MIN_SCALE;
  return MAX_SCALE - (MAX_SCALE - MIN_SCALE) * distance / MAX_DISTANCE;
}

// Same shape as CalculateScale: 550 m gives 1 - 0.5 * 0.55 = 0.725, and from 1000 m on it stays at
// 0.5.
float CompassPanel::CalculateAlpha(float distance) {
  if (distance <= MIN_DISTANCE) return MAX_ALPHA;
  if (distance >= MAX_DISTANCE) return MIN_ALPHA;
  return MAX_ALPHA - (MAX_ALPHA - MIN_ALPHA) * distance / MAX_DISTANCE;
}

void CompassPanel::PlaceLetter(Platform::RectTransform* letter, bool shown, float target) {
  if (letter == nullptr) return;
  Platform::Transform& t = *letter->transform();
  const float scale = shown ? 1.0f : 0.0f;
  if (t.localScale != glm::vec3(scale)) SetScale(t, scale);
  // The difference is not wrapped, so the caller must pass a target on the same turn as the
  // facing. A hidden letter keeps its last x.
  if (shown) letter->anchoredPosition = {(target - _currentRotation) / 180.0f * StripWidth(), 0.0f};
}

void CompassPanel::Update() {
  const Spectator::PlayerController* local = LocalController();
  if (local == nullptr) return;
  // Stored first because PlaceLetter and CalculateMarkerPosition both read it during this frame.
  _currentRotation = NormalizeDegrees(local->Rotation());
  const float r = _currentRotation;
  // Past 270 north is aimed at 360 instead of 0: facing 350 then gives +10 degrees, not -350. The
  // limits are strict, so at exactly 90 only east is shown.
  PlaceLetter(_north.Get(), r > 270.0f || r<90.0f, r> 270.0f ? 360.0f : 0.0f);
  PlaceLetter(_east.Get(), r < 180.0f, 90.0f);
  PlaceLetter(_south.Get(), r > 90.0f && r < 270.0f, 180.0f);
  PlaceLetter(_west.Get(), r > 180.0f, 270.0f);

  // The lists may differ in length, as markers are made only on activation.
  const std::size_t tracked = std::min(_onlinePlayers.size(), _playerViewers.size());
  std::int32_t nearest = -1;
  float nearestDistance = 0.0f;
  for (std::size_t i = 0; i < tracked; ++i) {
    const auto player = TrackedPlayer(_onlinePlayers[i]);
    if (!player) continue;
    const glm::vec3 position = player->Position;
    CompassPlayerViewer* viewer = _playerViewers[i];
    viewer->UpdatePosition(CalculateMarkerPosition(position));
    const float distance = CalculateDistance(position);
    viewer->UpdateAppearance(CalculateScale(distance), CalculateAlpha(distance));
    // The strict comparison leaves the lower index in place when two players are equally far.
    if (nearest < 0 || distance < nearestDistance) {
      nearest = static_cast<std::int32_t>(i);
      nearestDistance = distance;
    }
  }
  // DisplayNick is called only when the nearest player changes. If no player has a record this
  // frame, the previous choice stands.
  if (nearest >= 0 && nearest != _nickShown) {
    if (_nickShown >= 0 && static_cast<std::size_t>(_nickShown) < _playerViewers.size())
      _playerViewers[static_cast<std::size_t>(_nickShown)]->DisplayNick(false);
    _nickShown = nearest;
    _playerViewers[static_cast<std::size_t>(nearest)]->DisplayNick(true);
  }
  if (CompassMarker* quest = _quest.Get()) quest->UpdatePosition(CalculateMarkerPosition(_questPos));
}

// [SECTION] Catalogue

void CompassMarker::Describe(Platform::ClassBuilder<CompassMarker>& c) {
  c.Name("Korvane.View.UI.Compass.CompassMarker")
      .Field("_rectTransform", &CompassMarker::_rectTransform)
      .Field("_icon", &CompassMarker::_icon);
}

void CompassPlayerViewer::Describe(Platform::ClassBuilder<CompassPlayerViewer>& c) {
  // Registers no fields of its own; _rectTransform and _icon are registered by the base class.
  c.Name("Korvane.View.UI.Compass.CompassPlayerViewer").Base<CompassMarker>();
}

void CompassPanel::Describe(Platform::ClassBuilder<CompassPanel>& c) {
  // Only the scene references are registered, not the tracked players, the quest place or the
  // running state.
  c.Name("Korvane.View.UI.Compass.CompassPanel")
      .Field("_parent", &CompassPanel::_parent)
      .Field("_hud", &CompassPanel::_hud)
      .Field("_gameWorld", &CompassPanel::_gameWorld)
      .Field("_north", &CompassPanel::_north)
      .Field("_east", &CompassPanel::_east)
      .Field("_south", &CompassPanel::_south)
      .Field("_west", &CompassPanel::_west)
      .Field("_spawn", &CompassPanel::_spawn)
      .Field("_portal", &CompassPanel::_portal)
      .Field("_quest", &CompassPanel::_quest)
      .Field("_playerViewerTemplate", &CompassPanel::_playerViewerTemplate);
}

}  // namespace Korvane::View::UI::Compass
