// The battle map and the minimap. The map view picks, among its drawn maps (panels made for a list of
// matches or for a whole scene map, by day or night), the one that fits the running match; the panel
// marks each shoot group with its state for the local player, lets the player choose a free group of the
// own side and sends the pawn there. The minimap is a strip of group widgets showing, point by point,
// which points teammates hold and where the local pawn stands. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "battle/world/shoot_point_id.h"
#include "framework/event.h"
#include "gamedata/entity_type.h"
#include "gamedata/match_info.h"
#include "platform/ecs_entity.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Button;
}
namespace Korvane::Battle {
class ShootPointGroup;
}
namespace CustomUI {
class CustomScrollRect;
}

namespace Korvane::View::UI {

class Hud;
class HudInputController;

namespace Minimap {

class MapButton;

class MapPanel : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class MapButtonState : std::int32_t {
    None = 0,
    MyPoint = 1,
    OccupiedPoint = 2,
    AllyPoint = 3,
    EnemyPoint = 4
  };
  using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
  static constexpr std::size_t OccupiedReserve = 16 * 5;  // 16 mobs, each a whole group and a point left
  static constexpr std::int64_t RecomputeEveryFrames = 10;

  // [SECTION] Editor fields
  bool _useForMap = false;
  GDI::EntityType _suitableMapId;
  std::vector<GDI::EntityType> _suitableMatchId;
  EMapAppearance _suitableAppearance = EMapAppearance::Day;
  Platform::ObjectRef<Platform::GameObject> _dmPositions, _tdmRedPositions, _tdmBluePositions;

  ~MapPanel() override;

  bool UseForMap() const { return _useForMap; }
  GDI::EntityType SuitableMapId() const { return _suitableMapId; }
  const std::vector<GDI::EntityType>& SuitableMatchId() const { return _suitableMatchId; }
  EMapAppearance SuitableAppearance() const { return _suitableAppearance; }
  bool IsHaveSelectedGroup() const;
  MapButton* SelectedButton() const { return _selectedMapButton.Get(); }
  const std::vector<MapButton*>& Groups() const { return _groups; }

  void Activate(std::function<void()> onClose);
  void Hide();
  void Close() { Hide(); }
  void GoToSelectedGroup();
  void OnGroupClicked(MapButton& button);
  void UpdateGroups();

  static void Describe(Platform::ClassBuilder<MapPanel>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnMobDied(Platform::Entity victim);

  Platform::ObjectRef<Hud> _hud;
  Platform::ObjectRef<HudInputController> _input;  // the confirm button's move request goes through it
  Lumora::EventToken _deathToken = 0;
  Platform::ObjectRef<Hud> _deathSource;  // the HUD whose death event the panel follows
  Platform::Entity _playerEntity{};
  std::vector<MapButton*> _groups;
  Platform::ObjectRef<MapButton> _selectedMapButton;
  std::function<void()> _onClose;
  std::vector<Battle::Movement::ShootPointId> _occupied;  // reused every recomputation
};

class MapButton : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using MapButtonState = MapPanel::MapButtonState;

  Platform::ObjectRef<Platform::Button> _selectButton;

  MapButtonState State() const { return _state; }
  MapButtonState ButtonState() const { return _state; }
  bool IsSelected() const { return _isSelected; }
  Battle::ShootPointGroup* Group() const { return _group; }
  // The group's id; 0 (undefined) without a scene group.
  std::uint8_t Id() const;

  void Setup(MapButtonState state, const MapButton* mainSelected, std::function<void(MapButton&)> onClick);
  void SelectClick();

  static void Describe(Platform::ClassBuilder<MapButton>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::function<void(MapButton&)> _actionOnClick;
  MapButtonState _state = MapButtonState::None;
  bool _isSelected = false;
  Battle::ShootPointGroup* _group = nullptr;  // the scene map's group, looked up on wake
  std::uint64_t _clickToken = 0;
};

class ShootPointGroupView : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // Point states: 0 a teammate holds it, 1 free, 2 the local pawn is there and moving, 3 it stands there.
  std::int32_t OccupancyPoint1() const { return At(0); }
  std::int32_t OccupancyPoint2() const { return At(1); }
  std::int32_t OccupancyPoint3() const { return At(2); }
  std::int32_t OccupancyPoint4() const { return At(3); }

  void DrawGroup(const std::vector<std::int32_t>& states);
  void Init() {}

  static void Describe(Platform::ClassBuilder<ShootPointGroupView>& c);

 private:
  std::int32_t At(std::size_t i) const {
    return i < _shootPointsStateInfo.size() ? _shootPointsStateInfo[i] : -1;
  }
  std::vector<std::int32_t> _shootPointsStateInfo;
};

class MinimapPanel : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  struct GroupState {
    Battle::ShootPointGroup* Group = nullptr;
    std::int32_t GroupIndex = 0;            // the widget's child index in the strip
    std::vector<std::int32_t> PointStates;  // one per point of the group
    ShootPointGroupView* Widget = nullptr;
  };

  Platform::ObjectRef<ShootPointGroupView> WaypointTemplate;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollPoints;
  Lumora::Event<> Clicked;

  // Group id -> state: the own side's groups of the scene map, refilled (and the strip rebuilt) on each
  // spawn of the local pawn; the point states are recomputed every tenth frame.
  std::map<std::uint8_t, GroupState> _groups;

  void OnMinimapTap() { Clicked.Raise(); }
  void BuildGraph();
  void UpdateGroups();
  void OnMyMobSpawned(Platform::Entity player, Platform::Entity mob);

  static void Describe(Platform::ClassBuilder<MinimapPanel>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Platform::ObjectRef<Hud> _hud;
  Lumora::EventToken _spawnToken = 0;
  Platform::Entity _playerEntity{}, _playerMobEntity{};
  std::uint8_t _playerTeam = 0;
};

}  // namespace Minimap

class BattleMapView : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  bool IsShow() const { return _isShow; }
  bool ShowBlackout() const { return _showBlackout; }
  const std::vector<Minimap::MapPanel*>& MapPanels() const { return _mapPanels; }

  void Show();
  void Hide();

  static void Describe(Platform::ClassBuilder<BattleMapView>& c);

 protected:
  void Awake() override;

 private:
  std::vector<Minimap::MapPanel*> _mapPanels;  // the direct children with a panel
  bool _isShow = false;
  bool _showBlackout = false;
};

}  // namespace Korvane::View::UI
