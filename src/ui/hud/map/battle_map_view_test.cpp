// Tests of the battle map and the minimap over a small map scene (two lines, five groups) and a map prefab
// of three panels: which panel opens, the group states in team and free-for-all modes, selection by taps
// and its loss, the confirm button's move request, the close on the player's death, and the minimap's
// point states and centring.
#include "ui/hud/map/battle_map_view.h"

#include <gtest/gtest.h>

#include "battle/world/battle_components.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "framework/string_format.h"
#include "gamedata/game_modes.h"
#include "gamedata/match_info.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/map/hud_battle_fixture_test.h"
#include "uikit/widgets/custom_scroll_rect.h"

namespace Korvane::View::UI::Minimap {
namespace {

using Battle::Movement::MoveData;
using Battle::Movement::ShootGroupId;
using Battle::Movement::ShootPointId;
using State = MapPanel::MapButtonState;

// A map that reports a running game whatever the fixture's state. MapScene refers to it by the
// name registered here, so the type has to be in the component catalogue before the scene is
// loaded.
class LiveMap final : public Battle::Map {
 public:
  static void Describe(Platform::ClassBuilder<LiveMap>& c) { c.Name("Tests.LiveMap").Base<Battle::Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

// Red line: G1 (3 points), G2 (2), G5 (2, one closed to free-for-all modes). Blue line: G3 (2), G4 (1).
std::string Point(const char* name, float x, bool excluded = false) {
  // In the format strings doubled braces stand for literal JSON braces, while {0}, {1} and {2} are
  // filled in. The point itself carries no index; the names P1_0, P1_1 just help the reader.
  return Lumora::StringFormat(
      R"({{"name": "{0}", "position": [{1}, 0, 0], "components": [{{"type": "Korvane.Battle.ShootPoint", "fields": {{"_excludeFromTeamlessMode": {2}}}}}]}})",
      name, x, excluded ? "true" : "false");
}
// Wraps points in a group object. The number goes in twice: group 2 becomes an object named G2
// whose Number field is 2.
std::string Group(int number, const std::vector<std::string>& points) {
  std::string children;
  for (const auto& p : points) children += (children.empty() ? "" : ", ") + p;
  return Lumora::StringFormat(
      R"({{"name": "G{0}", "components": [{{"type": "Korvane.Battle.ShootPointGroup", "fields": {{"Number": {0}}}}}], "children": [{1}]}})",
      number, children);
}
std::string MapScene() {
  const std::string red = Group(1, {Point("P1_0", 0), Point("P1_1", 1), Point("P1_2", 2)}) + ", " +
                          Group(2, {Point("P2_0", 10), Point("P2_1", 11)}) + ", " +
                          Group(5, {Point("P5_0", 20, true), Point("P5_1", 21)});
  const std::string blue =
      Group(3, {Point("P3_0", 30), Point("P3_1", 31)}) + ", " + Group(4, {Point("P4_0", 40)});
  // Plain concatenation, so braces are single here, unlike in the helpers above. The line names
  // R00 and B00 must match the ones Play assigns to the two teams, or the teams would own no
  // groups.
  return R"({"objects": [{"name": "Map", "components": [{"type": "Tests.LiveMap"}], "children": [
    {"name": "Red", "components": [{"type": "Korvane.Battle.ShootingLine", "fields": {"LineEnum": "R00"}}], "children": [)" +
         red + R"(]},
    {"name": "Blue", "components": [{"type": "Korvane.Battle.ShootingLine", "fields": {"LineEnum": "B00"}}], "children": [)" +
         blue + "]}]}]}";
}

// One set of group buttons; group 9 is not on the scene map.
std::string ButtonSet(const char* name) {
  std::string buttons;
  for (int g : {1, 2, 3, 4, 5, 9}) {
    // The argument for placeholder {1} is the text "{1}" itself, so it survives this formatting
    // and Panel can put in its own name later. For the Red set of ByList, button 2 ends with the
    // path MapView/ByList/Red/B2.
    buttons +=
        (buttons.empty() ? "" : ", ") +
        Lumora::StringFormat(
            R"({{"name": "B{0}", "components": [{{"type": "Korvane.Battle.ShootPointGroup", "fields": {{"Number": {0}}}}},
                   {{"type": "Platform.UI.Button"}},
                   {{"type": "Korvane.View.UI.Minimap.MapButton", "fields": {{"_selectButton": {{"path": "MapView/{1}/{2}/B{0}", "type": "Platform.UI.Button"}}}}}}]}})",
            g, "{1}", name);
  }
  return Lumora::StringFormat(R"({{"name": "{0}", "children": [{1}]}})", name, buttons);
}
std::string Panel(const std::string& name, const std::string& fields) {
  std::string sets = ButtonSet("Dm") + ", " + ButtonSet("Red") + ", " + ButtonSet("Blue");
  // Replaces the leftover "{1}" marks, three characters each, with the panel's name. The search
  // starts over each time and ends because the panel names do not contain the mark.
  for (std::size_t at; (at = sets.find("{1}")) != std::string::npos;) sets.replace(at, 3, name);
  // The paths begin with MapView, so the prefab's root object has to carry that name, as it does
  // in Play.
  return Lumora::StringFormat(
      R"({{"name": "{0}", "components": [{{"type": "Korvane.View.UI.Minimap.MapPanel", "fields": {{{1},
        "_dmPositions": "MapView/{0}/Dm", "_tdmRedPositions": "MapView/{0}/Red", "_tdmBluePositions": "MapView/{0}/Blue"}}}}],
        "children": [{2}]}})",
      name, fields, sets);
}

// Takes the first multiplayer match of the wanted kind from the design data, so the tests depend
// on no particular match id. Null means there is none; SetUp asserts against that.
const GDI::Matches::MatchInfo* FirstMatch(bool teamLess) {
  for (const GDI::Matches::MatchInfo* m : GDI::MatchesGdInfoSection::MultiplayerGroup()->GetMatches())
    if (GDI::EGameModeExtensions::IsTeamLess(m->Mode()) == teamLess) return m;
  return nullptr;
}

class BattleMap : public Testing::HudBattleTest {
 protected:
  // Component types must be registered before any JSON names them, and once for the suite is
  // enough.
  static void SetUpTestSuite() {
    HudBattleTest::SetUpTestSuite();
    Battle::RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<LiveMap>();
  }
  void SetUp() override {
    HudBattleTest::SetUp();
    // The map's confirm button moves the pawn through the HUD's input controller.
    hudObject->AddComponent<HudInputController>()->_playerUI = ui;
    teamMatch = FirstMatch(false);
    ffaMatch = FirstMatch(true);
    ASSERT_NE(teamMatch, nullptr);
    ASSERT_NE(ffaMatch, nullptr);
    // Loaded additively, so the scene with the HUD that the base fixture has set up stays in
    // place.
    _scenes->LoadSceneFromJson("BattleMap", MapScene(), Platform::LoadSceneMode::Additive);
    Frame();  // the map starts and indexes its groups
    ASSERT_NE(Battle::Map::Current(), nullptr);
  }
  void TearDown() override {
    // The current map is global state. Clearing it keeps the next test from finding this test's
    // map before its own scene has started.
    Battle::BattleMapAccess::SetCurrent(nullptr);
    HudBattleTest::TearDown();
  }
  // Plays the match; the map prefab has a panel listing the team match, one for the team match's map by
  // day, and one for every map at night (its map id is the match's map too).
  void Play(const GDI::Matches::MatchInfo& match, GDI::Matches::MatchInfo::EMapAppearance appearance,
            std::uint8_t team) {
    // The settings go both into the fixture's game object and, once complete, into the session
    // entity, so code reading either one sees the same match.
    battle.game._matchSetting._matchId = match.Type();
    battle.game._matchSetting._mode = match.Mode();
    battle.game._matchSetting._appearance = appearance;
    battle.game._matchSetting._linesTeamR = GDI::EShootingLine::R00;
    battle.game._matchSetting._linesTeamB = GDI::EShootingLine::B00;
    Store().SetComponentData(Battle::EntitiesWorld::GetGameSessionEntity(0), battle.game);
    const std::string mapId = std::to_string(match.MapId().RawUid());
    const std::string prefab =
        R"({"object": {"name": "MapView", "components": [{"type": "Korvane.View.UI.BattleMapView"}], "children": [)" +
        Panel("ByList",
              R"("_suitableMatchId": [{"_uid": )" + std::to_string(teamMatch->Type().RawUid()) + "}]") +
        ", " + Panel("ByMap", R"("_useForMap": true, "_suitableMapId": {"_uid": )" + mapId + "}") + ", " +
        Panel("Night", R"("_useForMap": true, "_suitableAppearance": "Night", "_suitableMapId": {"_uid": )" +
                           mapId + "}") +
        "]}}";
    // The counter gives each loaded prefab its own name, so a second Play in one test would not
    // clash with the first.
    const auto& loaded = _scenes->LoadPrefabFromJson("MapView" + std::to_string(++prefabs), prefab);
    view = Platform::Instantiate(loaded, &hudObject->transform())->GetComponent<BattleMapView>();
    hud->_battleMapView = view;
    MakePawn(team, glm::vec3(0.0f), {}, {});
    // Team 0 starts on group 1 of the red line, any other team on group 3 of the blue line, at
    // point 0. The expected MyPoint entries in the tests follow from this.
    Stand(pawn, ShootPointId(ShootGroupId(team == 0 ? 1 : 3), 0));
    // Copied after MakePawn has set up the player with its team; MapPanel::Activate chooses
    // between the red and blue sets from this copy.
    battle.localPlayer = Store().GetComponentData<Battle::PlayerData>(player);
    StartHud();
    Frame();
  }
  // Replaces the mob's whole movement data, which moves it at once without walking. Input data is
  // added just when missing, so a request already written there is not wiped.
  Platform::Entity Stand(Platform::Entity mob, ShootPointId at, bool moving = false) {
    MoveData move(at, 5.0f);
    move.SetIsMoving(moving);
    Store().SetComponentData(mob, move);
    if (!Store().HasComponent<Battle::Entities::InputData>(mob))
      Store().SetComponentData(mob, Battle::Entities::InputData());
    return mob;
  }
  // Makes a further mob of the given team; the pair's second element is the mob, the first is not
  // needed here.
  Platform::Entity Mate(std::uint8_t team, ShootPointId at) {
    return Stand(MakeMob(team, glm::vec3(0.0f)).second, at);
  }
  // Looks at activeSelf, so null means that the view has no open panel.
  MapPanel* Open() const {
    for (MapPanel* p : view->MapPanels())
      if (p->gameObject()->activeSelf()) return p;
    return nullptr;
  }
  // Searches the buttons the panel collected on opening, so the panel must have been activated.
  // Going by object name also finds a button that has switched itself off, such as B9.
  MapButton* Button(MapPanel& panel, int group) const {
    for (MapButton* b : panel.Groups())
      if (b->gameObject()->name == "B" + std::to_string(group)) return b;
    return nullptr;
  }
  // Gives the states in the order of groups 1, 2, 3, 4, 5, and the expected lists below are read
  // that way. Group 9 is left out because it is not on the map.
  std::vector<State> States(MapPanel& panel) const {
    std::vector<State> out;
    for (int g : {1, 2, 3, 4, 5}) out.push_back(Button(panel, g)->State());
    return out;
  }

  const GDI::Matches::MatchInfo* teamMatch = nullptr;
  const GDI::Matches::MatchInfo* ffaMatch = nullptr;
  BattleMapView* view = nullptr;
  int prefabs = 0;
};

using Appearance = GDI::Matches::MatchInfo::EMapAppearance;

// By day both ByList and ByMap fit the team match, and the list pass comes first. At night ByList
// drops out, since its appearance is left at the default Day, and so does ByMap.
TEST_F(BattleMap, AListedMatchWinsOverTheMapPanelAndNightOpensOnlyTheNightPanel) {
  Play(*teamMatch, Appearance::Day, 0);
  hud->OpenMap();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->gameObject()->name, "ByList");
  EXPECT_TRUE(view->IsShow());
  EXPECT_TRUE(view->ShowBlackout());
  // Closing through the view has to reach the panel's callback, since that is where both flags are
  // cleared.
  view->Hide();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_FALSE(view->IsShow()) << "the close callback ran";
  EXPECT_FALSE(view->ShowBlackout());

  battle.game._matchSetting._appearance = Appearance::Night;
  view->Show();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->gameObject()->name, "Night");
}

// The match id is replaced after Play, so the panels are loaded and working and the missing design
// data is the reason nothing opens.
TEST_F(BattleMap, AMatchWithoutAFittingPanelOrDesignDataOpensNothing) {
  Play(*ffaMatch, Appearance::Day, 0);
  // Earlier messages are dropped so that the count below can be exact.
  log.Clear();
  battle.game._matchSetting._matchId = GDI::EntityType(0x7FFF);  // no such match
  view->Show();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_FALSE(view->IsShow());
  EXPECT_EQ(CountLog("[BattleMapView] - Open: NOT CONTAINS MAP SUITABLE FOR THIS MATCH AND MAP"), 1u);
}

// Here the order of the checks shows: the pawn's own G1 is MyPoint, G2 is full, G3 and G4 belong
// to the other side and G5 is free. The point of G5 closed to free-for-all modes plays no part
// with teams.
TEST_F(BattleMap, TeamGroupStatesCountOccupiedPointsAtLeastTheGroupsSize) {
  Play(*teamMatch, Appearance::Day, 0);
  // The view switched its panels off when it woke, so their buttons have not woken yet and nothing
  // is logged before the map opens.
  EXPECT_EQ(CountLog("[MapButton] - Awake: Shoot group id 9 is not found on game map, disable map button"),
            0u);
  Mate(0, ShootPointId(ShootGroupId(2), 0));
  const Platform::Entity mover = Mate(0, ShootPointId(ShootGroupId(2), 0));
  Stand(mover, ShootPointId(ShootGroupId(2), 0), true);  // a mover lists its previous point again
  view->Show();
  MapPanel& panel = *Open();
  EXPECT_EQ(panel.gameObject()->name, "ByList");
  // At least one message, because the test does not fix how many of the button sets wake.
  EXPECT_GE(CountLog("[MapButton] - Awake: Shoot group id 9 is not found on game map, disable map button"),
            1u);
  EXPECT_FALSE(Button(panel, 9)->gameObject()->activeSelf());
  // G2 lists three entries for two points, all on one point: full by "at least", though a point is free.
  EXPECT_EQ(States(panel), (std::vector<State>{State::MyPoint, State::OccupiedPoint, State::EnemyPoint,
                                               State::EnemyPoint, State::AllyPoint}));
}

// Team 7 stands for an id outside 0 and 1. It gets the blue set and blue groups, so G3 with the
// pawn is MyPoint and the empty G4 is AllyPoint, while the red groups come out as None and not as
// enemies.
TEST_F(BattleMap, BlueTeamAndAnyOtherTeamIdShowTheBlueSet) {
  Play(*teamMatch, Appearance::Day, 7);
  view->Show();
  MapPanel& panel = *Open();
  ASSERT_NE(panel._tdmBluePositions.Get(), nullptr);
  EXPECT_TRUE(panel._tdmBluePositions.Get()->activeSelf());
  EXPECT_FALSE(panel._tdmRedPositions.Get()->activeSelf());
  // Team 7 owns the blue line's groups but has no enemy side.
  EXPECT_EQ(States(panel),
            (std::vector<State>{State::None, State::None, State::MyPoint, State::AllyPoint, State::None}));
}

// ByList names the team match alone, so the map panel opens. G5 still counts as free because its
// second point is open to modes without teams.
TEST_F(BattleMap, FreeForAllGroupsAreFreeOnlyWhenNobodyStandsThere) {
  Play(*ffaMatch, Appearance::Day, 0);
  // One mob on one of the two points of G3: with teams this would leave the group free, without
  // teams it is enough to close it.
  Mate(1, ShootPointId(ShootGroupId(3), 1));
  view->Show();
  MapPanel& panel = *Open();
  EXPECT_EQ(panel.gameObject()->name, "ByMap");
  EXPECT_TRUE(panel._dmPositions.Get()->activeSelf());
  // Every group is the pawn's side; one occupied point makes a group None; no enemy groups.
  EXPECT_EQ(States(panel), (std::vector<State>{State::MyPoint, State::AllyPoint, State::None,
                                               State::AllyPoint, State::AllyPoint}));
}

// Walks through the life of a selection: a refused tap, an accepted one, its loss when the group
// fills up, a confirm without selection, and finally a confirm that sends the request and closes
// the map.
TEST_F(BattleMap, TapsSelectAFreeGroupTheConfirmMovesThePawnAndAFullGroupDropsTheSelection) {
  Play(*teamMatch, Appearance::Day, 0);
  view->Show();
  MapPanel& panel = *Open();
  Platform::EventSystem::Tap(*Button(panel, 3)->gameObject());  // an enemy group: ignored
  EXPECT_FALSE(panel.IsHaveSelectedGroup());
  Platform::EventSystem::Tap(*Button(panel, 2)->gameObject());
  ASSERT_TRUE(panel.IsHaveSelectedGroup());
  EXPECT_TRUE(Button(panel, 2)->IsSelected());
  EXPECT_FALSE(Button(panel, 5)->IsSelected());

  // Two teammates on different points give two entries for the two points of G2, which reaches the
  // limit for OccupiedPoint.
  Mate(0, ShootPointId(ShootGroupId(2), 0));
  Mate(0, ShootPointId(ShootGroupId(2), 1));
  while (Platform::Clock::Default().FrameCount() % MapPanel::RecomputeEveryFrames != 0) Frame();
  // The loop stops on a multiple of ten; the further frame makes sure that an Update has seen such
  // a count and has recomputed the states.
  Frame();
  EXPECT_FALSE(panel.IsHaveSelectedGroup()) << "the group filled up";
  // Must return before Hide, so the panel is still open afterwards.
  panel.GoToSelectedGroup();
  EXPECT_TRUE(panel.gameObject()->activeSelf()) << "no selection: nothing";

  Platform::EventSystem::Tap(*Button(panel, 5)->gameObject());
  panel.GoToSelectedGroup();
  // The confirm leaves a request in the pawn's input data; the test checks that and not a changed
  // position.
  EXPECT_EQ(Store().GetComponentData<Battle::Entities::InputData>(pawn).GoToGroupPoint, ShootGroupId(5));
  EXPECT_EQ(Open(), nullptr);
  EXPECT_FALSE(view->IsShow());
}

// A death with a null victim comes first, to show that the panel compares with its own player
// entity and does not close on any death.
TEST_F(BattleMap, ThePlayersDeathClosesTheMap) {
  Play(*teamMatch, Appearance::Day, 0);
  view->Show();
  ASSERT_NE(Open(), nullptr);
  hud->OnMobDie(Platform::Entity{}, Platform::Entity{}, GDI::Item(), glm::vec3(0), {});
  EXPECT_NE(Open(), nullptr) << "another player's death";
  hud->OnMobDie(player, Platform::Entity{}, GDI::Item(), glm::vec3(0), {});
  EXPECT_EQ(Open(), nullptr);
  EXPECT_FALSE(view->IsShow());
  // The last death is sent after the view and its panels are gone. It would call into a destroyed
  // panel if the subscription had not ended with it.
  Platform::DestroyImmediate(view->gameObject());
  hud->OnMobDie(player, Platform::Entity{}, GDI::Item(), glm::vec3(0), {});  // reaches no destroyed panel
}

TEST_F(BattleMap, MinimapMarksTeammatesAndThePawnAndCentresOnItsGroup) {
  Play(*teamMatch, Appearance::Day, 0);
  // Created inactive so that the scroll area and the template can be set before the component
  // wakes; it is switched on once they are in place.
  Platform::GameObject* strip = Make("Minimap", hudObject, false);
  auto* minimap = strip->AddComponent<MinimapPanel>();
  auto* scroll = Make("Scroll", strip)->AddComponent<CustomUI::CustomScrollRect>();
  scroll->SetContent(Make("Content", scroll->gameObject())->AddComponent<Platform::RectTransform>());
  // A leftover child in the strip. BuildGraph has to clear it, or the widget positions would no
  // longer match the group indexes.
  Make("Stale", scroll->content()->gameObject());
  minimap->_scrollPoints = scroll;
  Platform::GameObject* prototype = Make("Widget", nullptr, false);
  minimap->WaypointTemplate = prototype->AddComponent<ShootPointGroupView>();
  strip->SetActive(true);
  // Called directly instead of through the HUD's event, so the test controls when the table is
  // filled.
  minimap->OnMyMobSpawned(player, pawn);
  int taps = 0;
  minimap->Clicked.Subscribe([&] { ++taps; });
  minimap->OnMinimapTap();
  EXPECT_EQ(taps, 1);

  // The spawn fills the table with the own side's groups of the map (red: 1, 2 and 5), in group order,
  // and builds the strip.
  Battle::Map* map = Battle::Map::Current();
  ASSERT_EQ(minimap->_groups.size(), 3u);
  const struct {
    std::uint8_t id;
    std::int32_t index;
    std::size_t points;
  } filled[] = {{1, 0, 3}, {2, 1, 2}, {5, 2, 2}};
  for (const auto& f : filled) {
    ASSERT_TRUE(minimap->_groups.contains(f.id)) << int(f.id);
    const MinimapPanel::GroupState& state = minimap->_groups[f.id];
    EXPECT_EQ(state.Group, map->GetShootGroup(ShootGroupId(f.id)));
    EXPECT_EQ(state.GroupIndex, f.index);
    EXPECT_EQ(state.PointStates.size(), f.points) << "one state per point";
    EXPECT_NE(state.Widget, nullptr);
  }
  // A frame lets pending destruction finish before the children are counted.
  Frame();
  ASSERT_EQ(scroll->content()->transform()->childCount(), 3) << "the stale child went";
  Mate(0, ShootPointId(ShootGroupId(2), 1));
  Mate(1, ShootPointId(ShootGroupId(2), 0));       // an enemy: not shown
  // The raw value is 2 << 2 | 3 = 11, which is group 2 with index 3 in the low two bits. G2 has
  // two states, so 3 is out of range and must not be written.
  Mate(0, ShootPointId::FromRawData(2 << 2 | 3));  // a point beyond the group's states: skipped
  // The pawn leaves G1 for the point of G2 where the enemy also stands. The enemy is filtered out
  // by team, so the point shows the pawn's mark alone.
  Stand(pawn, ShootPointId(ShootGroupId(2), 0), true);
  minimap->UpdateGroups();
  const ShootPointGroupView* g1 = minimap->_groups[1].Widget;
  const ShootPointGroupView* g2 = minimap->_groups[2].Widget;
  // The pawn has left, so the three points of G1 are back to 1, and the fourth property has no
  // point behind it and reads -1.
  EXPECT_EQ((std::vector<int>{g1->OccupancyPoint1(), g1->OccupancyPoint2(), g1->OccupancyPoint3(),
                              g1->OccupancyPoint4()}),
            (std::vector<int>{1, 1, 1, -1}));
  // Point 0 is 2 for the moving pawn, point 1 is 0 for the teammate, and the last two are -1 since
  // G2 has two points.
  EXPECT_EQ((std::vector<int>{g2->OccupancyPoint1(), g2->OccupancyPoint2(), g2->OccupancyPoint3(),
                              g2->OccupancyPoint4()}),
            (std::vector<int>{2, 0, -1, -1}));
  EXPECT_TRUE(scroll->HasCentringTarget());
  EXPECT_EQ(scroll->CurrentItem(), 1) << "the pawn's entry, by its strip index";
  // Same point, no longer moving: the state changes from 2 to 3 with the next recomputation,
  // without rebuilding the strip, so the widget pointer taken above is still good.
  Stand(pawn, ShootPointId(ShootGroupId(2), 0));
  minimap->UpdateGroups();
  EXPECT_EQ(g2->OccupancyPoint1(), 3) << "standing";
}

}  // namespace
}  // namespace Korvane::View::UI::Minimap
