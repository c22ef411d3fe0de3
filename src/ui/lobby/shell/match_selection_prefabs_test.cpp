// The shipped prefabs of the match selection windows: each is registered in the bundle catalogue and
// builds its own class with every scene field set, and the global map and the goals window are driven
// through their bound buttons after being placed under a lobby.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "gamedata/localization.h"
#include "platform/type_catalogue.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "profile/server/match_maker_cache.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"

namespace Korvane::Testing {
namespace {

// A path that can't be opened gives an empty string instead of an error here; the JSON parse in
// the callers then throws, and the test fails there.
std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Ends with a slash, so callers append a path relative to the bundle folder directly.
const std::string Bundles = std::string(KORVANE_CONTENT_DIR) + "/streaming_assets/Bundles/";

// Tests follow one order: place the prefabs, point the lobby's window fields at them, then call
// Start, and only then open a window. The lobby wakes with its fields already set, and its waking
// hides the windows placed under it.
class MatchSelectionPrefabs : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    // Lobby state held in statics and the map index kept in preferences outlive a single test, so
    // both are cleared before the new lobby is built; otherwise the result would depend on the
    // order in which the tests run.
    ResetLobbyStatics();
    View::UI::GlobalMapWindow::Internal::ResetForTests();
    Platform::Preferences::DeleteKey(View::UI::MapLocations::SelectedMapIndexKey);
    // Built inactive, so that windows can be placed and fields assigned before anything below it
    // wakes; Start switches it on.
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  }
  // Loads the shipped asset file, wraps just its "object" part in a new document for the scene
  // loader, and puts an instance under the lobby. The asset must have that key, because indexing a
  // const JSON value requires it to exist. The instance belongs to the lobby's hierarchy, so it
  // doesn't wake before Start.
  Platform::GameObject* Place(const std::string& name) {
    const nlohmann::json asset = nlohmann::json::parse(Read(Bundles + "lobby/assets/" + name + ".json"));
    const Platform::GameObject& prefab =
        _scenes->LoadPrefabFromJson(name, nlohmann::json{{"object", asset["object"]}}.dump());
    return Platform::Instantiate(prefab, &lobby->gameObject()->transform());
  }
  // Call it after the window fields are set. Objects that a test needs awake regardless of window
  // state must be activated after this, since the lobby hides its windows as it wakes.
  void Start() {
    lobby->gameObject()->SetActive(true);
    Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // The object at a path of child names below an object; null when there is none.
  static Platform::GameObject* At(Platform::GameObject* from, const std::string& path) {
    // For "Levels/Content" the first round takes characters 0 to 6, "Levels", and sets start to 7;
    // the second finds no further slash, so end is the length 14 and the name is "Content"; start
    // becomes 15 and the loop stops. A missing step makes from null, which also ends it.
    std::size_t start = 0;
    while (from != nullptr && start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      const std::string name = path.substr(start, end - start);
      Platform::GameObject* next = nullptr;
      // There is no break, so among siblings of the same name the last one is taken, whereas
      // ButtonAt takes the first. Inactive children are found too, which lets tests look at hidden
      // marks and tabs.
      for (int i = 0; i < from->transform().childCount(); ++i)
        if (from->transform().GetChild(i)->gameObject()->name == name)
          next = from->transform().GetChild(i)->gameObject();
      from = next;
      start = end + 1;
    }
    return from;
  }
  // Insists that the button is visible, as a player could press no other. The assertions return
  // from this helper only: after a failure the calling test is marked failed but carries on with
  // its next line.
  static void Press(Platform::GameObject* from, const std::string& path) {
    Platform::GameObject* object = At(from, path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->activeInHierarchy()) << path;
    object->GetComponent<Platform::Button>()->Press();
  }
  // A missing object gives a text naming the path, so an equality check fails with a readable
  // message instead of dereferencing null.
  static std::string TextAt(Platform::GameObject* from, const std::string& path) {
    Platform::GameObject* object = At(from, path);
    return object != nullptr ? object->GetComponent<Platform::TextLabel>()->text() : "<none at " + path + ">";
  }
  // A plain window in a lobby field, for the screens a button opens.
  Lumora::UI::UIWindow* PlainWindow(const std::string& name) {
    return Make(name, lobby->gameObject(), false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  }
  // Launches go to a recording match maker.
  void RecordLaunches() {
    // The statics point at members of this fixture, so they are valid only as long as the running
    // test's fixture. Call this before pressing anything that launches a match.
    View::UI::LobbyRoot::Internal::MatchMaker = &matchMaker;
    View::UI::LobbyRoot::Internal::MatchMakerCache = &matchMakerCache;
    // The handler is dropped without being called, so no result of an earlier match reaches the
    // lobby.
    View::UI::LobbyRoot::Internal::LastMatchMakerResult = [](View::UI::LobbyRoot::StatusHandler) {};
  }
  // Counts recorded calls that begin with "StartMatch"; rfind with position 0 can match only at
  // the start, so whatever follows the name in the record doesn't matter.
  int Starts() const {
    return static_cast<int>(
        std::count_if(matchMaker.Calls.begin(), matchMaker.Calls.end(),
                      [](const std::string& c) { return c.rfind("StartMatch", 0) == 0; }));
  }

  Profile::Api::Testing::RecordingMatchMaker matchMaker;
  Profile::MatchMakerCache matchMakerCache;

  // Looks at direct children only and doesn't ask whether the button is active, unlike Press. Null
  // means either no such child or a child without a button.
  static Platform::Button* ButtonAt(Platform::GameObject* parent, const std::string& child) {
    for (int i = 0; i < parent->transform().childCount(); ++i) {
      Platform::GameObject* object = parent->transform().GetChild(i)->gameObject();
      if (object->name == child) return object->GetComponent<Platform::Button>();
    }
    return nullptr;
  }

  View::UI::Lobby* lobby = nullptr;
};

// Checks the wiring rather than behaviour: the catalogue entry, the window class on the prefab's
// root, its scene references, and finally that the bindings resolve once the objects wake.
TEST_F(MatchSelectionPrefabs, EachIsRegisteredAndBuildsItsWindowWithItsSceneFieldsAndMembers) {
  const nlohmann::json catalog = nlohmann::json::parse(Read(Bundles + "catalog/assets/catalog.txt"));
  // A name missing from the catalogue reads as an empty string, so the assertion fails and names
  // the prefab instead of throwing.
  for (const char* name :
       {"MatchGroupWindow", "GlobalMapTeamWindow", "MatchConditionWindow", "GlobalMapWindow"})
    ASSERT_EQ(catalog.value(name, ""), "lobby") << name;
  auto* group = Place("MatchGroupWindow")->GetComponent<View::UI::MatchGroupWindow>();
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->_scrollVariants.Get(), nullptr);
  EXPECT_NE(group->_gameModeButtonPrefab.Get(), nullptr);
  EXPECT_NE(group->_notAvaliableLootboxSlots.Get(), nullptr);
  auto& loot = profile->LootMut();
  for (int i = 0; i < loot.AvailableTimerSlots(); ++i) {
    Profile::Store::LootStore::BoxStore box;
    box.Type = GDI::EntityType::FromUid(0xB001);
    loot.SetTimerBox(i, box);
  }
  RecordLaunches();
  auto* desktop = Place("GlobalMapTeamWindow")->GetComponent<View::UI::GlobalMapTeamWindow>();
  ASSERT_NE(desktop, nullptr);
  EXPECT_NE(desktop->_scrollVariants.Get(), nullptr);
  auto* goals = Place("MatchConditionWindow")->GetComponent<View::UI::MatchConditionWindow>();
  ASSERT_NE(goals, nullptr);
  EXPECT_NE(goals->_conditionsIndicatorPrefab.Get(), nullptr);
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  ASSERT_NE(map, nullptr);
  // Asserted rather than expected, because the next two checks go through this pointer.
  ASSERT_NE(map->_matchTab.Get(), nullptr);
  EXPECT_NE(map->_matchTab.Get()->_battleVariantViewModel.Get(), nullptr);
  EXPECT_NE(map->_matchTab.Get()->_upgradeArmor.Get(), nullptr);
  EXPECT_NE(map->_nightMapMap.Get(), nullptr);

  // Every object awake, as a shown window's are (after the lobby woke, which hides its windows): each
  // binder finds its member on waking.
  Start();
  // Passing true includes inactive children; without them, bindings in closed tabs and popups
  // would never wake and their failures would go unseen.
  for (auto* window : {group->gameObject(), desktop->gameObject(), goals->gameObject(), map->gameObject()})
    for (Platform::Transform* t : window->GetComponentsInChildren<Platform::Transform>(true))
      t->gameObject()->SetActive(true);
  // A binding that can't find its member shows up as a log line, not as an error the test would
  // otherwise notice, so the log is searched.
  EXPECT_FALSE(_log.Contains("Init Fail"));
  EXPECT_FALSE(_log.Contains("has no getter"));
}

TEST_F(MatchSelectionPrefabs, TheMapPinsOpenTheirLocationAndTheArrowsStepThroughItsMatches) {
  profile->StatsMut()._level = 99;
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  lobby->_globalMapWindow = map;
  Start();
  map->Open();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), map);
  Platform::Button* pin = ButtonAt(map->gameObject(), "Pin3");
  ASSERT_NE(pin, nullptr);
  pin->Press();
  // The tab numbers used in these tests are 1 for the match tab, 2 for the level tab and 3 for the
  // rank tab.
  EXPECT_EQ(map->SelectedTab(), 1);
  View::UI::GlobalMapWindow_MatchTab* tab = map->_matchTab.Get();
  // The arrow step below needs a second match to move to, so the count is asserted before going
  // on.
  ASSERT_EQ(tab->MatchesCount(), 2) << "the Airport matches";
  EXPECT_EQ(tab->SelectedMatch()->Mode(), GDI::EGameMode::DeathMatchLastStand) << "last stand first";
  ButtonAt(tab->gameObject(), "NextMatch")->Press();
  EXPECT_EQ(tab->SelectedMatchIndex(), 1);
  // The card has to follow the arrows: after the step from index 0 to 1 its match id must equal
  // that of the newly selected match.
  EXPECT_EQ(tab->_battleVariantViewModel.Get()->MatchId(), tab->SelectedMatch()->Type());
  Frames(2);
  EXPECT_TRUE(map->AppliedAppearance().has_value());
}

TEST_F(MatchSelectionPrefabs, TheGoalsPrefabListsAPageAndAnIndicatorPerGroup) {
  auto* goals = Place("MatchConditionWindow")->GetComponent<View::UI::MatchConditionWindow>();
  lobby->_matchConditionWindow = goals;
  Start();
  const auto* match =
      Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(GDI::EntityType{49153});
  goals->Open(match, false);
  Frames(4);
  ASSERT_EQ(lobby->CurrentWindow(), goals);
  const int pages = goals->PageCount();
  // Without this, a match with no goals would pass the two child counts below as 0 equal to 0.
  ASSERT_GT(pages, 0);
  EXPECT_EQ(goals->_scrollConditions.Get()->content()->transform()->childCount(), pages);
  EXPECT_EQ(goals->_conditionsIndicatorPanel.Get()->childCount(), pages);
  // The window is still on page 0, so the left arrow must leave it there, neither going to -1 nor
  // wrapping round to the last page.
  ButtonAt(goals->gameObject(), "LeftArrow")->Press();
  EXPECT_EQ(goals->SelectedVariant(), 0);
}

// The global map's play asks its questions inside the map, weak armour first: each answered both ways,
// the card's own play button asking as the tab's does. A question left with the map ends the press, so a
// later press asks again instead of doing nothing.
TEST_F(MatchSelectionPrefabs, TheMapsWarningsAskInsideItAndEndHoweverTheyClose) {
  // The popup titles are compared with literal texts further down, so the shipped localization has
  // to be loaded.
  UseShippedTexts();
  profile->StatsMut()._level = 99;
  GDI::WeaponData weapon;  // a weapon in the arsenal but none equipped: short on armour and weapon
  weapon.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = weapon;
  // The weapon was put in slot 1 while the equipped index is 2, so nothing is equipped although
  // the arsenal isn't empty.
  profile->CharactersMut().EquippedWeaponIndex = 2;
  RecordLaunches();
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  lobby->_globalMapWindow = map;
  lobby->_arsenalWindow = PlainWindow("ArsenalWindow");
  lobby->_arsenalItemWindow = PlainWindow("ArsenalItemWindow");
  Start();
  map->Open();
  Frames(3);
  Press(map->gameObject(), "Pin1");
  View::UI::GlobalMapWindow_MatchTab* tab = map->_matchTab.Get();
  Platform::GameObject* armour = tab->_upgradeArmor.Get()->gameObject();
  Platform::GameObject* modules = tab->_upgradeModules.Get()->gameObject();
  // Precondition for the whole test: with suitable armour the first question would not be asked.
  ASSERT_FALSE(tab->_battleVariantViewModel.Get()->IsArmorSuitable());

  Press(tab->gameObject(), "PlayButton");
  ASSERT_TRUE(armour->activeInHierarchy()) << "asked where the player looks";
  EXPECT_EQ(TextAt(armour, "Title"), "Your armour is too weak");
  Press(map->gameObject(), "WindowHeader/BackButton");
  Frames(3);
  EXPECT_FALSE(tab->IsPlaying()) << "the question left with the map ends the press";
  map->Open();
  Frames(3);
  // Reads the popup's own flag, since activeInHierarchy would also be false if merely a parent
  // were hidden.
  EXPECT_FALSE(armour->activeSelf()) << "no stale question on the map's return";

  // Armour: Yes opens the equipment tab of the arsenal.
  Press(tab->gameObject(), "Card/PlayButton");
  ASSERT_TRUE(armour->activeInHierarchy());
  Press(armour, "Yes");
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->ArsenalWindow());
  // The arsenal receives its tab as history data, here 1 for equipment. The cast needs exactly
  // this integer type and throws for another.
  EXPECT_EQ(std::any_cast<std::int32_t>(lobby->CurrentWindowHistoryData()), 1);
  EXPECT_FALSE(tab->IsPlaying());
  lobby->Back();
  Frames(3);
  // Armour No, then the weapon: Yes opens the weapon's detail.
  Press(tab->gameObject(), "PlayButton");
  Press(armour, "No");
  // The weapon question follows a frame after the armour answer, so it can't be checked straight
  // after the press.
  Frame();
  ASSERT_TRUE(modules->activeInHierarchy()) << "the modules are not maxed";
  EXPECT_EQ(TextAt(modules, "Title"), "Your weapon needs upgrades");
  Press(modules, "Yes");
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->ArsenalItemWindow());
  // Neither leaving the map nor answering Yes to either question may launch anything.
  EXPECT_EQ(Starts(), 0);
  lobby->Back();
  Frames(3);
  // Both No: the match starts, once.
  Press(tab->gameObject(), "PlayButton");
  Press(armour, "No");
  Frame();
  Press(modules, "No");
  Frames(2);
  // The count covers the whole test, so exactly 1 also proves that the earlier, abandoned presses
  // didn't launch later.
  EXPECT_EQ(Starts(), 1);
}

// The level and rank rows under the map open their tabs in place of the match tab, each listing what its
// step unlocks; the offers running now are listed as shop cards.
TEST_F(MatchSelectionPrefabs, TheMapsLevelAndRankRowsOpenTheirTabsAndItsOffersShow) {
  profile->StatsMut()._level = 7;
  constexpr GDI::EntityType StarterPack{46944};
  Profile::Store::LootStore::BoxStore offer;
  offer.Type = StarterPack;
  offer.SetRewardsCount(1);
  // One hour ahead, 3600 seconds turned into ticks, and counted from the profile's own clock, so
  // the offer is still running while the map lists it.
  offer.SetTargetTime(
      Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks + 3600 * Lumora::DateTime::TicksPerSecond,
                       Lumora::DateTimeKind::Utc));
  profile->LootMut().SetSpecialOfferBox(0, offer);
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  lobby->_globalMapWindow = map;
  Start();
  map->Open();
  Frames(6);
  Platform::GameObject* levels = At(map->gameObject(), "Levels/Content");
  Platform::GameObject* ranks = At(map->gameObject(), "Ranks/Content");
  ASSERT_NE(levels, nullptr);
  ASSERT_NE(ranks, nullptr);
  // The expected number comes from the same collection the progression window offers, so the test
  // keeps up with changes to the level data.
  EXPECT_EQ(levels->transform().childCount(),
            static_cast<int>(View::UI::PlayerProgressionWindow::CollectUnlockedItemsPerLevels().size()));
  ASSERT_GT(ranks->transform().childCount(), 0);
  // One offer box was stored, so exactly one card is expected.
  EXPECT_EQ(At(map->gameObject(), "Offers/Content")->transform().childCount(), 1);
  Platform::GameObject* card = At(map->gameObject(), "Offers/Content")->transform().GetChild(0)->gameObject();
  EXPECT_NE(card->GetComponent<View::UI::ViewModels::ShopItemViewModel>(), nullptr);
  EXPECT_FALSE(map->_matchTab.Get()->gameObject()->activeSelf()) << "no tab before a choice";

  levels->transform().GetChild(0)->gameObject()->GetComponent<Platform::Button>()->Press();
  Frames(3);
  EXPECT_EQ(map->SelectedTab(), 2);
  EXPECT_TRUE(map->_levelTab.Get()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(map->_rankTab.Get()->gameObject()->activeSelf());
  EXPECT_GT(At(map->gameObject(), "LevelTab/Unlocks/Content")->transform().childCount(), 0);

  ranks->transform().GetChild(0)->gameObject()->GetComponent<Platform::Button>()->Press();
  Frames(3);
  EXPECT_EQ(map->SelectedTab(), 3);
  EXPECT_TRUE(map->_rankTab.Get()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(map->_levelTab.Get()->gameObject()->activeSelf());
  EXPECT_GT(At(map->gameObject(), "RankTab/Unlocks/Content")->transform().childCount(), 0);

  // Choosing a location must bring the match tab back from the rank tab, and the selection mark
  // must sit on the chosen pin alone.
  Press(map->gameObject(), "Pin2");
  Frames(2);
  EXPECT_TRUE(map->_matchTab.Get()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(At(map->gameObject(), "Pin2/Selection/Mark")->activeSelf());
  EXPECT_FALSE(At(map->gameObject(), "Pin1/Selection/Mark")->activeSelf());
}

// The team desktop shows its locations, the equipped weapon and its buttons; the match list opens and
// closes in place.
TEST_F(MatchSelectionPrefabs, TheTeamDesktopShowsItsWeaponAndLocationsAndOpensItsMatchesInPlace) {
  profile->StatsMut()._level = 1;
  GDI::WeaponData weapon;
  weapon.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = weapon;
  // Matches the slot filled above, so the desktop's card has a weapon to show.
  profile->CharactersMut().EquippedWeaponIndex = 1;
  auto& loot = profile->LootMut();
  // Occupies the available timer slots, the state in which the match group window would ask before
  // playing; the launch below shows that the desktop doesn't.
  for (int i = 0; i < loot.AvailableTimerSlots(); ++i) {
    Profile::Store::LootStore::BoxStore box;
    box.Type = GDI::EntityType::FromUid(0xB001);
    loot.SetTimerBox(i, box);
  }
  RecordLaunches();
  auto* desktop = Place("GlobalMapTeamWindow")->GetComponent<View::UI::GlobalMapTeamWindow>();
  lobby->_matchesMapWindow = desktop;
  lobby->_arsenalV3Window = PlainWindow("ArsenalWindowV3");
  lobby->_arsenalWindow = PlainWindow("ArsenalWindow");
  auto* contracts = PlainWindow("ContractsWindow");
  lobby->_contractsWindow = contracts;
  Start();
  desktop->Open();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), desktop);
  EXPECT_NE(desktop->_weaponViewModel.Get(), nullptr);
  EXPECT_FALSE(TextAt(desktop->gameObject(), "WeaponCard/Name").empty()) << "the equipped weapon";
  EXPECT_FALSE(At(desktop->gameObject(), "Variants")->activeSelf()) << "no group open";
  for (int location = 1; location <= 3; ++location) {
    SCOPED_TRACE(location);
    const std::string path = "Locations/Location" + std::to_string(location);
    // Lock and online figures are compared with what MapLocations reports for the same 1-based
    // location, not with fixed values, so the test checks the binding and its index.
    EXPECT_EQ(At(desktop->gameObject(), path + "/Lock/Mark")->activeSelf(),
              View::UI::MapLocations::IsMapLocked(location));
    EXPECT_EQ(TextAt(desktop->gameObject(), path + "/Online"),
              View::UI::MapLocations::MapOnlineCount(location));
  }
  Press(desktop->gameObject(), "MultiplayerButton");
  Frames(4);
  EXPECT_TRUE(At(desktop->gameObject(), "Variants")->activeSelf());
  Platform::GameObject* cards = At(desktop->gameObject(), "Variants/Content");
  ASSERT_GT(cards->transform().childCount(), 0);
  // A card plays through the desktop, which starts at once: there is no match group window here, and
  // the full timer slots ask nothing.
  Platform::GameObject* play = nullptr;
  // The cards are built at run time, so the button is searched for by name through the whole
  // subtree, and the first one found is kept.
  for (Platform::Transform* t : cards->GetComponentsInChildren<Platform::Transform>())
    if (play == nullptr && t->gameObject()->name == "PlayButton") play = t->gameObject();
  ASSERT_NE(play, nullptr);
  play->GetComponent<Platform::Button>()->Press();
  Frames(2);
  EXPECT_EQ(Starts(), 1);
  Press(desktop->gameObject(), "CloseMatchesButton");
  Frames(2);
  EXPECT_FALSE(At(desktop->gameObject(), "Variants")->activeSelf());
  Press(desktop->gameObject(), "ContractsHotelButton");
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), contracts);
  // The hotel button passes 1 as a single byte, unlike the arsenal's 32-bit tab number; the cast
  // must name that exact type.
  EXPECT_EQ(std::any_cast<std::uint8_t>(lobby->CurrentWindowHistoryData()), 1);
}

}  // namespace
}  // namespace Korvane::Testing
