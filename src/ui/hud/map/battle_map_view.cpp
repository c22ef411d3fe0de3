// The battle map and the minimap; see battle_map_view.h. Main thread only.
#include "ui/hud/map/battle_map_view.h"

#include <algorithm>

#include "battle/combat/movement_path_system.h"
#include "battle/world/battle_components.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/ui_selectable.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/hud_lookup.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Movement::ShootGroupId;
using Battle::Movement::ShootPointId;
namespace Logger = Lumora::Utils::Logger;

// A mode the design data does not know counts as a team mode.
bool IsTeamLess(GDI::EGameMode mode) {
  // Both callers need a plain answer: Activate to pick a button set, UpdateGroups to choose the
  // state rules on a recomputation. An exception let through here would leave the panel half set
  // up.
  try {
    return GDI::EGameModeExtensions::IsTeamLess(mode);
  } catch (const std::exception&) {
    return false;
  }
}

// A linear search by group number. Entries are dereferenced without a null check, so the list must
// hold none. An empty list gives false, which is how UpdateGroups expresses "no enemy side".
bool Lists(const std::vector<Battle::ShootPointGroup*>& groups, std::uint8_t id) {
  return std::any_of(groups.begin(), groups.end(),
                     [id](const Battle::ShootPointGroup* g) { return g->Number == id; });
}

}  // namespace

namespace Minimap {

// [SECTION] Map panel

void MapPanel::Awake() {
  APropertyBindableBehaviour::Awake();
  // UpdateGroups clears and refills this vector, and clearing keeps the capacity, so up to 16 * 5
  // = 80 occupied points fit without a new allocation.
  _occupied.reserve(OccupiedReserve);
  Subscribe();
}

void MapPanel::Subscribe() {
  // Token 0 means "not subscribed". Awake and Activate both call this method: the second call does
  // nothing after a success, but it tries again if the panel had no HUD above it when it woke.
  if (_deathToken != 0) return;
  Hud* hud = gameObject()->GetComponentInParent<Hud>();
  if (hud == nullptr) return;
  // Kept apart from _hud, which Activate looks up afresh. The token belongs to the HUD that issued
  // it, so Unsubscribe must go back to that same one.
  _deathSource = hud;
  _deathToken = hud->MobDied.Subscribe([this](Platform::Entity victim, Platform::Entity,
                                              Battle::Entities::MobDeathEvent) { OnMobDied(victim); });
}

// The subscription ends with the panel, woken or not: a later death must not reach a destroyed one.
void MapPanel::Unsubscribe() {
  if (Hud* hud = _deathSource.Get(); hud != nullptr && _deathToken != 0)
    hud->MobDied.Unsubscribe(_deathToken);
  // Resetting the token makes a repeated call harmless, which matters because OnDestroy and the
  // destructor both end up here. It also lets Subscribe work again.
  _deathToken = 0;
}

MapPanel::~MapPanel() {
  Unsubscribe();
}

void MapPanel::OnDestroy() {
  Unsubscribe();
  APropertyBindableBehaviour::OnDestroy();
}

void MapPanel::OnMobDied(Platform::Entity victim) {
  // Before the first Activate _playerEntity is null, and a death reported with a null victim would
  // otherwise compare equal to it. The activeSelf test keeps a closed panel from running its close
  // callback a second time.
  if (!_playerEntity.IsNull() && victim == _playerEntity && gameObject()->activeSelf()) Hide();
}

// A button without a scene group has id 0, which is no valid target, so it does not count as a
// selection even if it is stored as one.
bool MapPanel::IsHaveSelectedGroup() const {
  const MapButton* selected = _selectedMapButton.Get();
  return selected != nullptr && selected->Id() != 0;
}

// Prepares the panel for one opening: refreshes the HUD, input and player references, replaces the
// close callback, shows one of the three button sets and collects its buttons. The references are
// looked up on each opening, so a changed player entity is picked up here and not later.
void MapPanel::Activate(std::function<void()> onClose) {
  _hud = gameObject()->GetComponentInParent<Hud>();
  _input = gameObject()->GetComponentInParent<HudInputController>();
  Subscribe();
  _onClose = std::move(onClose);
  const Hud* hud = _hud.Get();
  const Spectator::PlayerController* controller = hud != nullptr ? hud->Controller() : nullptr;
  _playerEntity = controller != nullptr ? controller->PlayerEntity() : Platform::Entity{};
  // The panel may have been opened before for another side or mode. Turning the three sets off
  // first leaves just the one chosen below visible.
  for (auto* set : {&_dmPositions, &_tdmRedPositions, &_tdmBluePositions})
    if (Platform::GameObject* o = set->Get()) o->SetActive(false);

  IBattleUIContext& context = BattleUI::Context();
  const GDI::Matches::MatchInfo* match = FindMatchInfo(context.LocalGame().MatchId());
  Platform::GameObject* chosen = nullptr;
  if (match != nullptr && IsTeamLess(match->Mode())) {
    chosen = _dmPositions.Get();
  } else {
    // Only team 0 is red; any other id from the host shows the blue set.
    chosen = context.LocalPlayerData().TeamId != 0 ? _tdmBluePositions.Get() : _tdmRedPositions.Get();
  }
  _groups.clear();
  if (chosen != nullptr) {
    chosen->SetActive(true);
    // The panel itself is still inactive at this point, so its buttons are inactive too; passing
    // true includes them. Without it the list would come back empty on opening.
    _groups = chosen->GetComponentsInChildren<MapButton>(true);
  }
  // A selection does not survive closing and reopening; the player has to tap a group again before
  // the confirm does anything.
  _selectedMapButton = nullptr;
  // Must come before UpdateGroups, which skips buttons that are not active in the hierarchy.
  // Activation also wakes the buttons the first time, and that is when they look up their scene
  // groups.
  gameObject()->SetActive(true);
  UpdateGroups();
}

void MapPanel::Hide() {
  // The object goes off before the callback runs, so the callback already sees a closed panel.
  // BattleMapView relies on this callback to clear its flags, so code that deactivates the panel
  // directly would leave the view marked as shown.
  gameObject()->SetActive(false);
  if (_onClose) _onClose();
}

void MapPanel::GoToSelectedGroup() {
  // Without a selection the panel stays open. Past this check the selected button is known to
  // exist, which is why it is dereferenced below without another test. The panel then closes
  // whether or not the input controller acts on the request.
  if (!IsHaveSelectedGroup()) return;
  // The input controller ignores it without a pawn or while the pawn's move cooldown runs.
  if (HudInputController* input = _input.Get())
    input->GoToPoint(ShootGroupId::FromRawData(_selectedMapButton.Get()->Id()));
  Hide();
}

void MapPanel::OnGroupClicked(MapButton& button) {
  _selectedMapButton = &button;
  // Recomputing at once shows the new selection with the tap instead of up to ten frames later. It
  // also checks the choice against current occupancy, so a group that has just filled up is
  // dropped again right away.
  UpdateGroups();
}

// Recomputes the state of the shown buttons from the local pawn's team, session and position. If
// the world, the map or the pawn is missing it returns early, and the buttons and the selection
// keep what the last pass gave them.
void MapPanel::UpdateGroups() {
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  Battle::Map* map = Battle::Map::Current();
  const Platform::Entity pawn = EntitiesWorld::GetMobFromPlayer(_playerEntity);
  if (manager == nullptr || map == nullptr || pawn.IsNull() ||
      !manager->HasComponent<Battle::Entities::MobData>(pawn))
    return;
  const auto mob = manager->GetComponentData<Battle::Entities::MobData>(pawn);
  const auto* move = manager->GetComponentPtr<Battle::Movement::MoveData>(pawn);
  const std::uint8_t team = mob.TeamId;
  const std::uint16_t session = mob._id.IsValid() ? mob._id.SessionId() : 0;
  // Without movement data this is 0. Buttons with id 0 are sorted out before the comparison with
  // ownGroup below, so then no button is marked as the pawn's own.
  const std::uint8_t ownGroup = move != nullptr ? move->ShootPointId.Group().RawData() : 0;
  const bool teamLess = IsTeamLess(BattleUI::Context().LocalGame().Mode());

  const std::vector<Battle::ShootPointGroup*>& own = map->GetTeamPoints(team, session);
  // Used as the enemy list when there is no other side. Without the team check below, team 7 would
  // give 1 - 7 = -6, which as an unsigned byte is team 250.
  static const std::vector<Battle::ShootPointGroup*> none;
  // Only teams 0 and 1 have an other side; any other id from the host has no enemy groups.
  const std::vector<Battle::ShootPointGroup*>& enemy =
      !teamLess && team <= 1 ? map->GetTeamPoints(static_cast<std::uint8_t>(1 - team), session) : none;

  _occupied.clear();
  Battle::Movement::Movement_PathSystem::GetOccupiedPoints(team, session, true, _occupied);

  // Buttons store a copy of this callback and run it from SelectClick, which leads back to
  // OnGroupClicked. It captures the panel, so the panel must outlive any click on them.
  const auto callback = [this](MapButton& b) { OnGroupClicked(b); };
  for (MapButton* button : _groups) {
    // A button that found no group on the scene map has switched itself off in its Awake; it is
    // left out here and keeps its initial state.
    if (!button->gameObject()->activeInHierarchy()) continue;
    const std::uint8_t id = button->Id();
    const Battle::ShootPointGroup* group = nullptr;
    // The search does not stop at the first hit, so if two groups of the side shared a number the
    // last one would count.
    for (const Battle::ShootPointGroup* g : own)
      if (g->Number == id) group = g;
    if (group != nullptr && teamLess) {
      // In a mode without teams a group counts only with a point open to such modes.
      const bool open =
          std::any_of(group->_points.begin(), group->_points.end(),
                      [](const Battle::ShootPoint* p) { return !p->ExcludeFromTeamlessMode(); });
      // From here on the group is handled as if it were not on the own side. The enemy list is
      // empty in such modes, so the button ends up as None.
      if (!open) group = nullptr;
    }
    MapButtonState state;
    if (id == 0 || group == nullptr) {
      // Not an own group: an enemy group if the other side lists it, otherwise None. For team 7,
      // which has no enemy side, the groups outside its own list all become None.
      state = id != 0 && Lists(enemy, id) ? MapButtonState::EnemyPoint : MapButtonState::None;
    } else if (id == ownGroup) {
      // Tested before occupancy, so the pawn's own group shows as MyPoint even when it is full.
      state = MapButtonState::MyPoint;
    } else {
      // Counts list entries of this group, not distinct points. With teams, a group of 2 points
      // stays AllyPoint at one entry and becomes OccupiedPoint at two; without teams a single
      // entry already makes it None.
      const auto count = std::count_if(_occupied.begin(), _occupied.end(),
                                       [id](ShootPointId p) { return p.Group().RawData() == id; });
      if (teamLess)
        state = count == 0 ? MapButtonState::AllyPoint : MapButtonState::None;
      else  // "at least": a mover's previous point can list a point twice
        state = count >= group->PositionsCount() ? MapButtonState::OccupiedPoint : MapButtonState::AllyPoint;
    }
    button->Setup(state, _selectedMapButton.Get(), callback);
  }
  // Has to follow the loop, because State() must be this pass's result. If a selected group fills
  // up or becomes the pawn's own, the selection is dropped and GoToSelectedGroup does nothing
  // until the next tap.
  if (const MapButton* selected = _selectedMapButton.Get();
      selected != nullptr && selected->State() != MapButtonState::AllyPoint)
    _selectedMapButton = nullptr;
}

void MapPanel::Update() {
  APropertyBindableBehaviour::Update();
  // Tied to the global frame count, not to the opening: a panel opened at frame 13 is computed at
  // once by Activate and next at frame 20. The selection property below is rebound each frame, as
  // a tap can change it in between.
  if (Platform::Clock::Default().FrameCount() % RecomputeEveryFrames == 0) UpdateGroups();
  RebindProperty("IsHaveSelectedGroup");
}

// [SECTION] Map button

std::uint8_t MapButton::Id() const {
  return _group != nullptr ? _group->Number : 0;
}

// The component on the button's own object just supplies a group number; the group used afterwards
// is the scene map's one with that number. The map must therefore be current before the button
// wakes, or the button switches itself off.
void MapButton::Awake() {
  APropertyBindableBehaviour::Awake();
  if (Platform::Button* button = _selectButton.Get())
    _clickToken = button->onClick.AddListener([this] { SelectClick(); });
  const auto* own = gameObject()->GetComponent<Battle::ShootPointGroup>();
  const std::uint8_t number = own != nullptr ? own->Number : 0;
  const Battle::Map* map = Battle::Map::Current();
  try {
    // Number 0 is not looked up at all, and a lookup that throws counts as "not found", so a
    // button for a group this map lacks ends in the branch below instead of breaking the panel.
    _group = map != nullptr && number != 0 ? map->GetShootGroup(ShootGroupId::FromRawData(number)) : nullptr;
  } catch (const std::exception&) {
    _group = nullptr;
  }
  if (_group == nullptr) {
    Logger::Debug::LogError(Lumora::StringFormat(
        "[MapButton] - Awake: Shoot group id {0} is not found on game map, disable map button", number));
    gameObject()->SetActive(false);
  }
}

void MapButton::OnDestroy() {
  // The listener captures this button, so it must be removed before the button goes; otherwise a
  // later click would call into a destroyed object.
  if (Platform::Button* button = _selectButton.Get(); button != nullptr && _clickToken != 0)
    button->onClick.RemoveListener(_clickToken);
  APropertyBindableBehaviour::OnDestroy();
}

void MapButton::Setup(MapButtonState state, const MapButton* mainSelected,
                      std::function<void(MapButton&)> onClick) {
  _actionOnClick = std::move(onClick);
  _state = state;
  // Compared by group id and not by address, so two buttons for the same group would both show as
  // selected.
  _isSelected = mainSelected != nullptr && mainSelected->Id() == Id();
  RebindAll();
}

void MapButton::SelectClick() {
  // AllyPoint is the one state that can be chosen. Taps on the pawn's own, full, enemy or None
  // groups are ignored, as is a tap before the first Setup, when no callback is stored yet.
  if (_state == MapButtonState::AllyPoint && _actionOnClick) _actionOnClick(*this);
}

void MapButton::Update() {
  APropertyBindableBehaviour::Update();
  static constexpr std::string_view names[] = {"State", "IsSelected"};
  RebindProperty(names);
}

// [SECTION] Minimap

void ShootPointGroupView::DrawGroup(const std::vector<std::int32_t>& states) {
  // Keeps its own copy, so the caller may reuse its vector. Positions past the end read as -1: a
  // group of two points with states {2, 0} shows 2, 0, -1, -1.
  _shootPointsStateInfo.assign(states.begin(), states.end());
  RebindAll();
}

void MinimapPanel::Awake() {
  APropertyBindableBehaviour::Awake();
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get())
    _spawnToken = hud->MyMobSpawned.Subscribe(
        [this](Platform::Entity player, Platform::Entity mob) { OnMyMobSpawned(player, mob); });
}

void MinimapPanel::OnDestroy() {
  if (Hud* hud = _hud.Get(); hud != nullptr && _spawnToken != 0) hud->MyMobSpawned.Unsubscribe(_spawnToken);
  _spawnToken = 0;
  APropertyBindableBehaviour::OnDestroy();
}

// Rebuilds the minimap for a new pawn. The order matters: the team picks the groups, the finished
// table gives the indexes, BuildGraph makes the widgets and UpdateGroups then fills and draws
// them.
void MinimapPanel::OnMyMobSpawned(Platform::Entity player, Platform::Entity mob) {
  _playerEntity = player;
  _playerMobEntity = mob;
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  _playerTeam = manager != nullptr && manager->HasComponent<Battle::PlayerData>(player)
                    ? manager->GetComponentData<Battle::PlayerData>(player).TeamId
                    : 0;
  // Emptied before the checks below, so if one of them fails the table holds no groups and
  // UpdateGroups returns at once.
  _groups.clear();
  // The strip shows the own side's groups of the scene map, each with one state per point, in group order.
  Battle::Map* map = Battle::Map::Current();
  if (map == nullptr || manager == nullptr || !manager->HasComponent<Battle::Entities::MobData>(mob)) return;
  const Battle::Entities::MobData data = manager->GetComponentData<Battle::Entities::MobData>(mob);
  const std::uint16_t session = data._id.IsValid() ? data._id.SessionId() : 0;
  for (Battle::ShootPointGroup* group : map->GetTeamPoints(_playerTeam, session)) {
    if (group == nullptr) continue;
    GroupState& state = _groups[group->Number];
    state.Group = group;
    state.PointStates.assign(static_cast<std::size_t>(group->PositionsCount()), 1);
  }
  // Indexes are given once the table is complete. The map iterates by ascending id, so groups 1, 2
  // and 5 get 0, 1 and 2 in whatever order the scene lists them.
  std::int32_t index = 0;
  for (auto& [id, state] : _groups) state.GroupIndex = index++;
  BuildGraph();
  UpdateGroups();
}

void MinimapPanel::Update() {
  APropertyBindableBehaviour::Update();
  if (Platform::Clock::Default().FrameCount() % MapPanel::RecomputeEveryFrames == 0) UpdateGroups();
}

void MinimapPanel::BuildGraph() {
  CustomUI::CustomScrollRect* scroll = _scrollPoints.Get();
  Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  // Without a scroll area no widgets are made. The table stays usable, since UpdateGroups skips
  // entries without a widget.
  if (content == nullptr) return;
  // A copy: destroying and detaching changes the child list being walked.
  const std::vector<Platform::Transform*> children = content->transform()->Children();
  for (Platform::Transform* child : children) Platform::Destroy(child->gameObject());
  // Detaching at once makes the new widgets start at child 0 even if destroyed objects linger for
  // the rest of the frame. GroupIndex must equal the child position, as it is the centring target.
  content->transform()->DetachChildren();
  const ShootPointGroupView* prototype = WaypointTemplate.Get();
  for (auto& [id, state] : _groups) {
    state.Widget = nullptr;
    if (prototype == nullptr) continue;
    Platform::GameObject* widget = Platform::Instantiate(*prototype->gameObject(), content->transform());
    // The template may be kept inactive in the scene, so the copy is switched on explicitly.
    widget->SetActive(true);
    state.Widget = widget->GetComponent<ShootPointGroupView>();
  }
}

void MinimapPanel::UpdateGroups() {
  if (_groups.empty()) return;
  // Each pass starts from "free" and then marks the points that are held, so a point somebody has
  // left needs no separate handling.
  for (auto& [id, state] : _groups) std::fill(state.PointStates.begin(), state.PointStates.end(), 1);
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  const auto* pawnMove = manager != nullptr && !_playerMobEntity.IsNull()
                             ? manager->GetComponentPtr<Battle::Movement::MoveData>(_playerMobEntity)
                             : nullptr;
  const std::int32_t* centre = nullptr;
  if (manager != nullptr) {
    for (Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
      const auto* data = manager->GetComponentPtr<Battle::Entities::MobData>(mob);
      const auto* move = manager->GetComponentPtr<Battle::Movement::MoveData>(mob);
      if (data == nullptr || move == nullptr || data->TeamId != _playerTeam) continue;
      const ShootPointId point = move->ShootPointId;
      if (point.Group().IsUndefined()) continue;
      const auto it = _groups.find(point.Group().RawData());
      if (it == _groups.end()) continue;
      GroupState& state = it->second;
      // A point index beyond the group's states (host data) names nothing here.
      if (point.Index() >= state.PointStates.size()) continue;
      // The pawn's mark goes by point, not by entity. A teammate listed on the same point gets the
      // same mark, so the order of enumeration cannot overwrite it with 0.
      if (pawnMove != nullptr && pawnMove->ShootPointId == point) {
        // Points into a map entry, which stays valid because the table is not changed during this
        // pass. It remains null if the pawn is on none of the listed groups, and the strip then
        // centres on entry 0.
        centre = &state.GroupIndex;
        state.PointStates[point.Index()] = pawnMove->IsMoving() ? 2 : 3;
      } else {
        state.PointStates[point.Index()] = 0;
      }
    }
  }
  // Drawing waits until the mobs have been walked, so a widget gets its finished states once per
  // pass.
  for (auto& [id, state] : _groups)
    if (state.Widget != nullptr) state.Widget->DrawGroup(state.PointStates);
  if (CustomUI::CustomScrollRect* scroll = _scrollPoints.Get())
    scroll->SetCenteringTarget(centre != nullptr ? *centre : 0);
}

}  // namespace Minimap

// [SECTION] Map view

void BattleMapView::Awake() {
  APropertyBindableBehaviour::Awake();
  for (Platform::Transform* child : transform()->Children()) {
    auto* panel = child->gameObject()->GetComponent<Minimap::MapPanel>();
    if (panel == nullptr) continue;
    // Panels are kept in child order, and Show takes the first that fits, so the order of children
    // in the prefab decides between equals. They are switched off here until Activate opens one.
    _mapPanels.push_back(panel);
    child->gameObject()->SetActive(false);
  }
}

void BattleMapView::Show() {
  const auto game = BattleUI::Context().LocalGame();
  const GDI::Matches::MatchInfo* match = FindMatchInfo(game.MatchId());
  const auto appearance = game.Appearance();
  Minimap::MapPanel* chosen = nullptr;
  if (match != nullptr) {
    // First pass: panels that name this very match. The loop after it, for panels made for a whole
    // scene map, has an effect only if nothing was found here. Both passes require the same
    // appearance, so a day panel is not used at night.
    for (Minimap::MapPanel* panel : _mapPanels) {
      const auto& ids = panel->SuitableMatchId();
      if (!panel->UseForMap() && panel->SuitableAppearance() == appearance &&
          std::find(ids.begin(), ids.end(), game.MatchId()) != ids.end()) {
        chosen = panel;
        break;
      }
    }
    for (Minimap::MapPanel* panel : _mapPanels) {
      if (chosen != nullptr) break;
      if (panel->UseForMap() && panel->SuitableMapId() == match->MapId() &&
          panel->SuitableAppearance() == appearance)
        chosen = panel;
    }
  }
  // Reached when the match is unknown to the design data or no panel fits. Returning here leaves
  // the flags and any open panel as they are.
  if (chosen == nullptr) {
    Logger::Debug::LogError("[BattleMapView] - Open: NOT CONTAINS MAP SUITABLE FOR THIS MATCH AND MAP");
    return;
  }
  _isShow = true;
  // The panel can close by itself, on the player's death or after the confirm, so the flags are
  // cleared in this callback and not in Hide.
  chosen->Activate([this] {
    _isShow = false;
    _showBlackout = false;
    RebindAll();
  });
  // Asks for activeInHierarchy, not activeSelf: if the view itself sits under an inactive object,
  // the panel cannot be seen and the blackout stays off.
  _showBlackout = std::any_of(_mapPanels.begin(), _mapPanels.end(), [](const Minimap::MapPanel* p) {
    return p->gameObject()->activeInHierarchy();
  });
  RebindAll();
}

void BattleMapView::Hide() {
  // Closes the first open panel; its close callback resets the view's flags. With no panel open
  // nothing happens.
  for (Minimap::MapPanel* panel : _mapPanels) {
    if (!panel->gameObject()->activeSelf()) continue;
    panel->Hide();
    return;
  }
}

// [SECTION] Catalogue

void BattleMapView::Describe(Platform::ClassBuilder<BattleMapView>& c) {
  // The names registered here are what bindings and prefabs refer to, so a renamed entry needs the
  // same change there. Show is not registered, as it is called from code.
  const std::initializer_list<std::string> b = {"Bindable"};
  c.Name("Korvane.View.UI.BattleMapView")
      .Base<APropertyBindableBehaviour>()
      .Property("IsShow", &BattleMapView::IsShow, b)
      .Property("ShowBlackout", &BattleMapView::ShowBlackout, b)
      .Method("Hide", &BattleMapView::Hide, {"Callable"});
}

namespace Minimap {

void MapPanel::Describe(Platform::ClassBuilder<MapPanel>& c) {
  // The field names are also the keys that prefab data uses to fill a panel, such as
  // _suitableMatchId or _tdmRedPositions.
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  c.Name("Korvane.View.UI.Minimap.MapPanel")
      .Base<APropertyBindableBehaviour>()
      .Field("_useForMap", &MapPanel::_useForMap)
      .Field("_suitableMapId", &MapPanel::_suitableMapId)
      .Field("_suitableMatchId", &MapPanel::_suitableMatchId)
      .Field("_suitableAppearance", &MapPanel::_suitableAppearance)
      .Field("_dmPositions", &MapPanel::_dmPositions)
      .Field("_tdmRedPositions", &MapPanel::_tdmRedPositions)
      .Field("_tdmBluePositions", &MapPanel::_tdmBluePositions)
      .Property("UseForMap", &MapPanel::UseForMap, b)
      .Property("SuitableMapId", &MapPanel::SuitableMapId, b)
      .Property("SuitableAppearance", &MapPanel::SuitableAppearance, b)
      .Property("IsHaveSelectedGroup", &MapPanel::IsHaveSelectedGroup, b)
      .Method("Hide", &MapPanel::Hide, call)
      .Method("Close", &MapPanel::Close, call)
      .Method("GoToSelectedGroup", &MapPanel::GoToSelectedGroup, call);
}

void MapButton::Describe(Platform::ClassBuilder<MapButton>& c) {
  // State and ButtonState return the same value under two names; bindings can use either.
  const std::initializer_list<std::string> b = {"Bindable"};
  c.Name("Korvane.View.UI.Minimap.MapButton")
      .Base<APropertyBindableBehaviour>()
      .Field("_selectButton", &MapButton::_selectButton)
      .Property("State", &MapButton::State, b)
      .Property("ButtonState", &MapButton::ButtonState, b)
      .Property("IsSelected", &MapButton::IsSelected, b)
      .Property("Group", &MapButton::Group, b)
      .Property("Id", &MapButton::Id, b)
      .Method("SelectClick", &MapButton::SelectClick, {"Callable"});
}

void ShootPointGroupView::Describe(Platform::ClassBuilder<ShootPointGroupView>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  c.Name("Korvane.View.UI.Minimap.ShootPointGroupView")
      .Base<APropertyBindableBehaviour>()
      .Property("OccupancyPoint1", &ShootPointGroupView::OccupancyPoint1, b)
      .Property("OccupancyPoint2", &ShootPointGroupView::OccupancyPoint2, b)
      .Property("OccupancyPoint3", &ShootPointGroupView::OccupancyPoint3, b)
      .Property("OccupancyPoint4", &ShootPointGroupView::OccupancyPoint4, b);
}

void MinimapPanel::Describe(Platform::ClassBuilder<MinimapPanel>& c) {
  c.Name("Korvane.View.UI.Minimap.MinimapPanel")
      .Base<APropertyBindableBehaviour>()
      .Field("WaypointTemplate", &MinimapPanel::WaypointTemplate)
      .Field("_scrollPoints", &MinimapPanel::_scrollPoints)
      .Method("OnMinimapTap", &MinimapPanel::OnMinimapTap, {"Callable"});
}

}  // namespace Minimap
}  // namespace Korvane::View::UI
