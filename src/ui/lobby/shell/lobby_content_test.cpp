// The shipped lobby scene as the program loads it, walked through its widgets: the level ladder with
// its tiers and unlock rows, the profile's icon picker, the lobby menu and its badge, the cheats window
// of development builds, the home screen's weapon card, camera states, platform carousel and modes
// carousel, the classic arsenal's filter dropdown and its catalogue rows, the level bar's dial, the
// profile window's tab toggles and icon grid, the global map's pins, and the stat bars of the weapon
// detail and the armour cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/localization.h"
#include "gamedata/small_settings.h"
#include "platform/object_search.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/arsenal_item_window.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/economy/dropdown_flags.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/level_progress_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "ui/lobby/shell/profile_windows.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/toggles.h"
#include "view/battle/world/battle_view_classes.h"
#include "view/battle/world/item_views.h"

namespace Korvane::Testing {
namespace {

using View::UI::Lobby;

class LobbyContentTest : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    View::UI::LevelProgressWindow::Internal::ResetForTests();
    UseShippedAssets();
    View::UI::LobbyRoot::Internal::Online = false;
    profile->InfoMut().Name = "Named";  // no rename popup over the home screen
  }
  void TearDown() override {
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    Frame();
    Lobby::Internal::ResetForTests();
    LobbyShellTest::TearDown();
  }
  Lobby* Load() {
    scene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbySceneWithoutHudWindows(),
                                        Platform::LoadSceneMode::Additive);
    Frames(3);
    std::vector<Lobby*> found;
    Platform::FindObjectsOfType(*_scenes, found);
    lobby = found.empty() ? nullptr : found.front();
    return lobby;
  }
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // The object at a path of child names below a transform; null when there is none.
  static Platform::GameObject* Find(Platform::Transform& from, std::initializer_list<const char*> path) {
    Platform::Transform* at = &from;
    for (const char* name : path) {
      Platform::Transform* next = nullptr;
      for (Platform::Transform* child : at->Children())
        if (child->gameObject()->name == name) next = child;
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at->gameObject();
  }
  Platform::GameObject* Home(std::initializer_list<const char*> path) {
    Platform::GameObject* home = Find(lobby->gameObject()->transform(), {"ControlCentreWindow"});
    return home != nullptr ? Find(home->transform(), path) : nullptr;
  }
  // Taps a shown button; fails when it is missing or hidden.
  void Tap(Platform::GameObject* button, int frames = 3) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy()) << button->name;
    Platform::EventSystem::Tap(*button);
    Frames(frames);
  }
  // The shipped game view's icon and view catalogue in place of the fixture's stand-in.
  void InstallShippedCatalogue() {
    View::RegisterBattleViewClasses();
    std::ifstream file(std::string(KORVANE_CONTENT_DIR) +
                       "/streaming_assets/Bundles/gameview/assets/GameView.json");
    const nlohmann::json gameView =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    nlohmann::json catalogue;
    for (const auto& component : gameView["object"]["components"])
      if (component["type"] == "Korvane.View.Entities.ItemViews") catalogue = component;
    const std::string json =
        nlohmann::json{
            {"type", "GameObject"},
            {"object", {{"name", "ItemViews"}, {"components", nlohmann::json::array({catalogue})}}}}
            .dump();
    const Platform::GameObject& prefab = _scenes->LoadPrefabFromJson("ItemViews", json);
    auto* views = const_cast<View::Entities::ItemViews*>(prefab.GetComponent<View::Entities::ItemViews>());
    ASSERT_NE(views, nullptr);
    views->Init();  // as the game view's catalogue wakes
    view->_itemViews = views;
  }
  // Binders that could not resolve their member, logged as they wake.
  std::size_t InitFailures() const {
    const std::vector<std::string> messages = _log.Messages();
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
      return m.find("Init Fail") != std::string::npos;
    }));
  }
  // The children of a container that are shown.
  static std::vector<Platform::GameObject*> Shown(Platform::Transform& container) {
    std::vector<Platform::GameObject*> shown;
    for (Platform::Transform* child : container.Children())
      if (child->gameObject()->activeSelf()) shown.push_back(child->gameObject());
    return shown;
  }

  Platform::Scene* scene = nullptr;
  Lobby* lobby = nullptr;
};

// The ladder lists one entry per level that unlocks something, a tier header before each new tier of 15
// levels with a tier button, each entry's health and tier box, and its unlocks in their slot pattern; a
// weapon row's details button opens the classic arsenal on that weapon.
TEST_F(LobbyContentTest, TheLevelLadderShowsEntriesTiersAndUnlockRowsThatOpenTheArsenal) {
  ASSERT_NE(Load(), nullptr);
  Tap(Home({"Menu", "LevelProgressButton"}), 6);
  auto* window = dynamic_cast<View::UI::LevelProgressWindow*>(lobby->LevelProgressWindow());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(InitFailures(), 0u);

  const auto ladder = View::UI::PlayerProgressionWindow::CollectUnlockedItemsPerLevels();
  ASSERT_GT(ladder.size(), 1u);
  std::set<int> tiers;
  for (const auto& [level, items] : ladder) tiers.insert(level / 15);
  Platform::Transform* content = window->_scrollVariants.Get()->content()->transform();
  const std::vector<Platform::GameObject*> rows = Shown(*content);
  ASSERT_EQ(rows.size(), ladder.size() + tiers.size());
  EXPECT_EQ(window->_gameModesButtonsContainer.Get()->childCount(), static_cast<int>(tiers.size()));

  const GDI::LevelsInfo* levels = Common::Engine::Game::Info()->Levels();
  auto it = ladder.begin();
  View::UI::UnlockItemViewModel* weaponRow = nullptr;
  GDI::EntityType weapon;
  for (Platform::GameObject* row : rows) {
    auto* entry = row->GetComponent<View::UI::LevelProgressViewModel>();
    if (entry == nullptr) {
      EXPECT_EQ(row->GetComponent<Lumora::Binding::BindableDataStore>()->GetString("Name"), "Tier");
      continue;
    }
    ASSERT_NE(it, ladder.end());
    SCOPED_TRACE(int(it->first));
    EXPECT_EQ(entry->Level(), it->first);
    auto* health = entry->_health.Get()->GetComponent<View::UI::ViewModels::RewardViewModel>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->Value(), std::to_string(levels->GetHealth(it->first) & 0xFFFF));
    EXPECT_NE(entry->_box.Get()->GetComponent<View::UI::ViewModels::RewardViewModel>(), nullptr);
    std::size_t shownSlots = 0;
    for (const auto& slot : entry->_unlockItemViewModels) {
      if (!slot.Get()->gameObject()->activeSelf()) continue;
      ++shownSlots;
      if (weaponRow == nullptr && slot.Get()->ItemType() == 0) {  // a weapon
        weaponRow = slot.Get();
        weapon = slot.Get()->Item().EntityType;
      }
    }
    EXPECT_EQ(shownSlots, std::min<std::size_t>(it->second.size(), 5));
    ++it;
  }

  // A tier button centres the ladder on its tier's first entry.
  Platform::Transform* buttons = window->_gameModesButtonsContainer.Get();
  Platform::GameObject* lastTier = buttons->GetChild(buttons->childCount() - 1)->gameObject();
  Tap(lastTier);
  EXPECT_EQ(window->_scrollVariants.Get()->CurrentItem(), window->GroupsItemIndex().back());

  ASSERT_NE(weaponRow, nullptr) << "the ladder unlocks a weapon";
  Platform::Transform& row = weaponRow->gameObject()->transform();
  EXPECT_TRUE(Find(row, {"Weapon"})->activeSelf());
  EXPECT_FALSE(Find(row, {"Equipment"})->activeSelf());
  EXPECT_FALSE(Find(row, {"Match"})->activeSelf());
  EXPECT_FALSE(Find(row, {"Weapon", "WeaponName"})->GetComponent<Platform::TextLabel>()->text().empty());
  Tap(Find(row, {"Weapon", "DetailsButton"}), 4);
  auto* arsenal = dynamic_cast<View::UI::ArsenalWindow*>(lobby->ArsenalWindow());
  ASSERT_NE(arsenal, nullptr);
  EXPECT_EQ(lobby->CurrentWindow(), arsenal) << "the classic arsenal, reached with the tier arsenal on";
  EXPECT_EQ(arsenal->Tab, 0);  // a weapon's tab
  EXPECT_EQ(arsenal->_windowWeaponContent.Get()->SelectedWeapon,
            profile->Arsenal().GetWeaponItem(weapon.Element()))
      << "the arsenal's record at the weapon's index";
}

// The level bar follows the progress within the level and its dial follows the bar.
TEST_F(LobbyContentTest, TheLevelBarsDialTurnsWithTheProgress) {
  const GDI::LevelsInfo* levels = Common::Engine::Game::Info()->Levels();
  auto& stats = profile->StatsMut();
  stats._level = 3;
  const std::int32_t from = levels->GetExperience(3);
  const std::int32_t to = levels->GetExperience(4);
  stats.SetXp(static_cast<std::uint32_t>(from + (to - from) / 2));
  stats._level = 3;
  ASSERT_NE(Load(), nullptr);
  Tap(Home({"Menu", "LevelProgressButton"}), 6);
  Platform::GameObject* bar = Find(lobby->LevelProgressWindow()->gameObject()->transform(), {"ProgressBar"});
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->GetComponent<Platform::Slider>()->value(), 0.5f, 0.02f);
  auto* dial = Find(bar->transform(), {"Dial"})->GetComponent<View::UI::RadialSliderHandle>();
  ASSERT_NE(dial, nullptr);
  const glm::vec3 angles = glm::degrees(glm::eulerAngles(dial->gameObject()->transform().localRotation));
  // Half of the dial's 270 degrees from its default angle (180, 0, 0).
  const glm::quat expected = glm::quat(glm::radians(glm::vec3(180.0f, 0.0f, 135.0f)));
  EXPECT_GT(std::abs(glm::dot(dial->gameObject()->transform().localRotation, expected)), 0.999f)
      << angles.x << " " << angles.y << " " << angles.z;
}

// The profile window's icon tab lists every player icon, marks the worn one, selects a tapped one and
// its equip button sends the selected icon.
TEST_F(LobbyContentTest, TheProfileIconPickerListsTheIconsAndEquipsTheTappedOne) {
  InstallShippedCatalogue();
  profile->InfoMut().ProfileIconIndex = 0;
  ASSERT_NE(Load(), nullptr);
  Tap(Home({"Menu", "ProfileButton"}), 4);
  auto* window = dynamic_cast<View::UI::ProfileWindow_v2*>(lobby->ProfileWindow_v2());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  Platform::Transform& root = window->gameObject()->transform();
  Platform::GameObject* page = Find(root, {"IconsPage"});
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->activeSelf()) << "tab 0 shows the statistics";
  Tap(Find(root, {"TabIcons"}));
  ASSERT_TRUE(page->activeSelf());
  const std::vector<Platform::GameObject*> icons = Shown(Find(page->transform(), {"Icons"})->transform());
  const View::UI::UIInfo* catalogue = View::UI::Progression::Icons();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_NE(catalogue->PlayerIcons(), nullptr);
  ASSERT_EQ(icons.size(), catalogue->PlayerIcons()->Sprites.size());
  ASSERT_GE(icons.size(), 2u);
  EXPECT_TRUE(Find(icons[0]->transform(), {"Current"})->activeSelf());
  EXPECT_TRUE(Find(icons[0]->transform(), {"Selected"})->activeSelf()) << "the worn icon starts selected";
  EXPECT_FALSE(Find(icons[1]->transform(), {"Current"})->activeSelf());
  EXPECT_NE(Find(icons[1]->transform(), {"Icon"})->GetComponent<Platform::Image>()->sprite, nullptr);

  Tap(Find(icons[1]->transform(), {"Icon"}));
  EXPECT_TRUE(Find(icons[1]->transform(), {"Selected"})->activeSelf());
  api.Calls.clear();
  Tap(Find(root, {"EquipButton"}));
  EXPECT_EQ(std::count(api.Calls.begin(), api.Calls.end(), "ChangeProfileIcon(1)"), 1);
  EXPECT_EQ(InitFailures(), 0u);
}

// The home screen's menu button opens the lobby menu, whose statistics button opens the statistics
// window (the profile button opens the profile window while the newer lobby is on); the menu button's
// badge shows while any home badge shows.
TEST_F(LobbyContentTest, TheLobbyMenuReachesTheStatisticsAndItsButtonShowsAnyHomeBadge) {
  ASSERT_NE(Load(), nullptr);
  Platform::GameObject* menuButton = Home({"MenuButton"});
  ASSERT_NE(menuButton, nullptr);
  Platform::GameObject* lootBadge = Home({"Menu", "LootButton", "Badge"});
  ASSERT_NE(lootBadge, nullptr);
  lootBadge->SetActive(false);
  Frames(1);
  EXPECT_FALSE(Find(menuButton->transform(), {"Badge"})->activeSelf());
  lootBadge->SetActive(true);
  Frames(1);
  EXPECT_TRUE(Find(menuButton->transform(), {"Badge"})->activeSelf());

  Tap(menuButton);
  Platform::GameObject* menu = Find(lobby->gameObject()->transform(), {"LobbyMenuWindow"});
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(lobby->CurrentWindow(), menu->GetComponent<View::UI::LobbyMenuWindow>());
  Tap(Find(menu->transform(), {"StatisticsButton"}));
  ASSERT_NE(lobby->StatisticsWindow(), nullptr);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->StatisticsWindow());
  lobby->Back();
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), menu->GetComponent<View::UI::LobbyMenuWindow>());
  Tap(Find(menu->transform(), {"WindowHeader", "BackButton"}));
  EXPECT_TRUE(lobby->IsOnDesktop());
}

// The cheats window is copied and its header button shown in development builds only.
TEST_F(LobbyContentTest, CheatsExistInDevelopmentBuildsOnly) {
  for (const bool development : {true, false}) {
    SCOPED_TRACE(development);
    Lobby::Internal::SetDevelopmentBuildForTests(development);
    ASSERT_NE(Load(), nullptr);
    Platform::GameObject* button = Home({"Header", "Cheats", "CheatsButton"});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->activeSelf(), development);
    if (development) {
      ASSERT_NE(lobby->CheatsWindow(), nullptr);
      Tap(button);
      EXPECT_EQ(lobby->CurrentWindow(), lobby->CheatsWindow());
      Tap(Find(lobby->CheatsWindow()->gameObject()->transform(), {"WindowHeader", "BackButton"}));
      EXPECT_TRUE(lobby->IsOnDesktop());
    } else {
      EXPECT_EQ(lobby->CheatsWindow(), nullptr);
      EXPECT_EQ(Find(lobby->gameObject()->transform(), {"CheatsWindow"}), nullptr);
    }
    _scenes->UnloadScene(*scene);
    scene = nullptr;
    Frame();
  }
}

// The home weapon card shows the equipped weapon and opens its detail window; a drag on it swings the
// camera as the look-around does.
TEST_F(LobbyContentTest, TheHomeWeaponCardShowsTheEquippedWeaponAndOpensItsDetail) {
  GDI::WeaponData bought;
  bought.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = bought;
  profile->CharactersMut().EquippedWeaponIndex = 1;
  ASSERT_NE(Load(), nullptr);
  Platform::GameObject* card = Home({"WeaponCard"});
  ASSERT_NE(card, nullptr);
  auto* model = card->GetComponent<View::UI::ViewModels::WeaponViewModel>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(lobby->ControlCentre()->_weaponViewModel.Get(), model);
  const auto equipped = profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex);
  EXPECT_EQ(model->Type(), equipped.Type());
  EXPECT_FALSE(Find(card->transform(), {"Name"})->GetComponent<Platform::TextLabel>()->text().empty());
  EXPECT_EQ(InitFailures(), 0u);

  auto* look = Home({"LookAround"})->GetComponent<View::UI::LobbyLookAround>();
  ASSERT_NE(look, nullptr);
  look->Interactable = true;
  Platform::EventSystem::BeginDrag(*card);
  EXPECT_TRUE(look->Dragging());
  Platform::EventSystem::EndDrag(*card);
  EXPECT_FALSE(look->Dragging());

  Tap(Find(card->transform(), {"DetailsButton"}));
  ASSERT_NE(lobby->ArsenalItemWindow(), nullptr);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->ArsenalItemWindow());
}

// The rating-room and base buttons move the lobby camera between its two home positions.
TEST_F(LobbyContentTest, TheRatingRoomButtonsMoveTheCameraBetweenItsHomePositions) {
  ASSERT_NE(Load(), nullptr);
  std::vector<Battle::TransformLink*> links;
  Platform::FindObjectsOfType(*_scenes, links);
  ASSERT_EQ(links.size(), 1u);
  Battle::TransformLink* link = links.front();
  Platform::GameObject* positions = nullptr;
  for (Platform::GameObject* root : scene->GetRootGameObjects())
    if (root->name == "CameraPositions") positions = root;
  ASSERT_NE(positions, nullptr);
  Tap(Home({"RatingRoomButton"}));
  EXPECT_EQ(link->_origin.Get(), &Find(positions->transform(), {"RatingRoom"})->transform());
  Tap(Home({"BaseButton"}));
  EXPECT_EQ(link->_origin.Get(), &Find(positions->transform(), {"Default"})->transform());
}

// A hold on the platform strip hands the drag to the carousel, which turns the platforms and lights
// the one in front; a quick swipe stays with the look-around.
TEST_F(LobbyContentTest, AHeldDragTurnsThePlatformCarouselAndAQuickOneSwingsTheCamera) {
  ASSERT_NE(Load(), nullptr);
  Frames(200);  // the launch blackout has gone
  Platform::GameObject* strip = Home({"PlatformsDrag"});
  ASSERT_NE(strip, nullptr);
  auto* carousel = Find(strip->transform(), {"Carousel"})->GetComponent<View::UI::CircleDragPanel>();
  auto* look = Home({"LookAround"})->GetComponent<View::UI::LobbyLookAround>();
  ASSERT_NE(carousel, nullptr);
  ASSERT_NE(look, nullptr);
  const glm::vec2 at(600.0f, 120.0f);  // the strip's centre on the screen
  ASSERT_EQ(Platform::EventSystem::Raycast(*_scenes, at)->gameObject(), strip);

  Platform::PointerInput finger(*_scenes);
  finger.Down(at);
  finger.Move(at + glm::vec2(-40.0f, 0.0f));
  EXPECT_TRUE(look->Dragging()) << "within the hold delay the look-around takes the drag";
  finger.Up(at + glm::vec2(-40.0f, 0.0f));
  EXPECT_FALSE(look->Dragging()) << "and its end";

  finger.Down(at);
  Frames(10);  // past the 0.08 s hold
  for (int i = 1; i <= 9; ++i) {
    finger.Move(at + glm::vec2(-100.0f * i, 0.0f));
    Frame();
  }
  EXPECT_FALSE(look->Dragging());
  EXPECT_GT(std::abs(carousel->Offset()), 45.0f);
  finger.Up(at + glm::vec2(-900.0f, 0.0f));
  Frames(120);
  const std::int32_t index = carousel->CurrentIndex();
  EXPECT_NE(index, 0);
  auto* platform = carousel->_platforms[static_cast<std::size_t>(index)].Get();
  ASSERT_NE(platform, nullptr);
  EXPECT_GT(platform->ShinePower(), 0.0f);
  EXPECT_FLOAT_EQ(platform->SpotLight(), View::UI::CharacterPlatform::ActiveSpotLight);
}

// The modes carousel's items open the match group windows; the play button stays tappable beside it.
TEST_F(LobbyContentTest, TheModesCarouselOpensTheMatchGroupsAndLeavesThePlayButtonFree) {
  ASSERT_NE(Load(), nullptr);
  Frames(200);
  Platform::GameObject* play = Home({"PlayButton"});
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(Platform::EventSystem::Raycast(*_scenes, {850.0f, 70.0f})->gameObject(), play);
  Tap(Home({"ModesCarousel", "Events"}));
  EXPECT_EQ(lobby->CurrentWindow(), lobby->ChooseMatchWindow());
}

// The classic arsenal's weapon tab carries the filter dropdown: its button shows one row per shown
// flag, a row toggles its flag, and closing applies.
TEST_F(LobbyContentTest, TheClassicArsenalsFilterButtonShowsTheFlagsDropdown) {
  ASSERT_NE(Load(), nullptr);
  auto* arsenal = dynamic_cast<View::UI::ArsenalWindow*>(lobby->ArsenalWindow());
  ASSERT_NE(arsenal, nullptr);
  arsenal->Open(0);
  Frames(4);
  ASSERT_EQ(lobby->CurrentWindow(), arsenal);
  View::UI::ArsenalWindow_WeaponTab* tab = arsenal->_windowWeaponContent.Get();
  ASSERT_NE(tab->_dropdownFilters.Get(), nullptr);
  Platform::Transform& weapons = tab->gameObject()->transform();
  Platform::GameObject* panel = Find(weapons, {"Filters", "Panel"});
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  Tap(Find(weapons, {"FilterButton"}));
  ASSERT_TRUE(panel->activeSelf());
  const std::vector<Platform::GameObject*> rows = Shown(Find(panel->transform(), {"Rows"})->transform());
  ASSERT_EQ(rows.size(), 4u) << "Available, Silver, Gold, Wexel";
  const std::uint8_t before = tab->ActiveFilters();
  Tap(rows[1]);  // Silver
  EXPECT_EQ(tab->ActiveFilters(), static_cast<std::uint8_t>(before ^ 16));
  EXPECT_EQ(Find(rows[1]->transform(), {"Check"})->activeSelf(), (tab->ActiveFilters() & 16) != 0);
  Tap(Find(panel->transform(), {"CloseArea"}));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(InitFailures(), 0u);
}

// Both roads of the home screen's play button: with the goals-before-launch switch off it starts the
// battle; with it on it shows the match's goals, whose own play button starts it.
TEST_F(LobbyContentTest, ThePlayButtonStartsAtOnceOrAfterTheGoalsAsTheSwitchSays) {
  auto* toggles =
      const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles());
  const bool saved = toggles->Match_ShowGoalsBeforeLaunch;
  for (const bool goals : {false, true}) {
    SCOPED_TRACE(goals);
    toggles->Match_ShowGoalsBeforeLaunch = goals;
    ASSERT_NE(Load(), nullptr);
    _log.Clear();
    Tap(Home({"PlayButton"}));
    const auto started = [&] {
      return _log.Contains("StartOfflineMatch") || _log.Contains("StartMatchCore");
    };
    if (goals) {
      EXPECT_FALSE(started());
      ASSERT_NE(lobby->MatchConditionWindow(), nullptr);
      ASSERT_EQ(lobby->CurrentWindow(), lobby->MatchConditionWindow());
      Tap(Find(lobby->MatchConditionWindow()->gameObject()->transform(), {"PlayButton"}));
    }
    EXPECT_TRUE(started());
    _scenes->UnloadScene(*scene);
    scene = nullptr;
    Frame();
  }
  toggles->Match_ShowGoalsBeforeLaunch = saved;
}

// The classic arsenal's filter rows read their names and pictures from the shipped icon catalogue, the
// names through the shipped localization tables.
TEST_F(LobbyContentTest, TheFilterRowsShowTheCataloguesNamesAndPictures) {
  InstallShippedCatalogue();
  const std::unique_ptr<GDI::LocalizationInfo> tables = GDI::LocalizationInfo::CreateBuiltIn();
  Common::Engine::Game::LocalizerFunc = [&tables](const std::string& key) { return tables->GetString(key); };
  ASSERT_NE(Load(), nullptr);
  auto* arsenal = dynamic_cast<View::UI::ArsenalWindow*>(lobby->ArsenalWindow());
  ASSERT_NE(arsenal, nullptr);
  arsenal->Open(0);
  Frames(4);
  Platform::Transform& weapons = arsenal->_windowWeaponContent.Get()->gameObject()->transform();
  Tap(Find(weapons, {"FilterButton"}));
  Platform::GameObject* panel = Find(weapons, {"Filters", "Panel"});
  const std::vector<Platform::GameObject*> rows = Shown(Find(panel->transform(), {"Rows"})->transform());
  Common::Engine::Game::LocalizerFunc = nullptr;
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Available", "UI/WeaponFilter/Available"},
      {"Silver", "UI/WeaponFilter/Silver"},
      {"Gold", "UI/WeaponFilter/Gold"},
      {"Bonds", "UI/WeaponFilter/Wexel"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Find(rows[i]->transform(), {"Name"})->GetComponent<Platform::TextLabel>()->text(),
              expected[i].first);
    const Platform::Sprite* icon =
        Find(rows[i]->transform(), {"Icon"})->GetComponent<Platform::Image>()->sprite;
    ASSERT_NE(icon, nullptr) << expected[i].first;
    EXPECT_EQ(icon->name, expected[i].second);
  }
  EXPECT_EQ(InitFailures(), 0u);
}

// The profile window's tab buttons form one toggle group that shows the window's tab, whether a tap or
// the window itself changed it; its icon picker lays the icons out in rows of seven, the last row
// centred.
TEST_F(LobbyContentTest, TheProfileTabsToggleAsOneGroupAndTheIconsLieInAGrid) {
  InstallShippedCatalogue();
  ASSERT_NE(Load(), nullptr);
  Tap(Home({"Menu", "ProfileButton"}), 4);
  auto* window = dynamic_cast<View::UI::ProfileWindow_v2*>(lobby->ProfileWindow_v2());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  Platform::Transform& root = window->gameObject()->transform();
  const auto on = [&](const char* tab) {
    return Find(root, {tab, "Selected"})->GetComponent<Platform::Toggle>()->isOn();
  };
  ASSERT_NE(window->gameObject()->GetComponent<Lumora::UI::GoToggleGroup>(), nullptr);
  EXPECT_EQ(window->gameObject()->GetComponent<Lumora::UI::GoToggleGroup>()->ToggleCount(), 2u);
  EXPECT_TRUE(on("TabStats"));
  EXPECT_FALSE(on("TabIcons"));

  Tap(Find(root, {"TabIcons"}));
  EXPECT_EQ(window->Tab(), 1);
  EXPECT_FALSE(on("TabStats"));
  EXPECT_TRUE(on("TabIcons"));
  Frames(4);  // the icon list fills over frames
  const std::vector<Platform::GameObject*> icons = Shown(Find(root, {"IconsPage", "Icons"})->transform());
  ASSERT_GT(icons.size(), 7u);
  ASSERT_NE(icons.size() % 7, 0u) << "the last row is to be incomplete";
  const auto at = [&](std::size_t i) {
    return icons[i]->GetComponent<Platform::RectTransform>()->anchoredPosition;
  };
  EXPECT_FLOAT_EQ(at(1).x - at(0).x, 90.0f) << "cell 80 and spacing 10";
  EXPECT_FLOAT_EQ(at(6).y, at(0).y);
  EXPECT_FLOAT_EQ(at(0).y - at(7).y, 90.0f) << "the eighth icon starts the second row";
  const std::size_t lastRow = icons.size() / 7 * 7;
  EXPECT_FLOAT_EQ((at(lastRow).x + at(icons.size() - 1).x) / 2, (at(0).x + at(6).x) / 2)
      << "the last row is centred under the full ones";
  // The window's own tab change (a reopen on the statistics) moves the group back.
  window->ActivateTab(0);
  EXPECT_TRUE(on("TabStats"));
  EXPECT_FALSE(on("TabIcons"));
  EXPECT_EQ(InitFailures(), 0u);
}

// The global map's pins take touches only where their pictures are drawn.
TEST_F(LobbyContentTest, TheMapPinsIgnoreTouchesOnTheirSeeThroughParts) {
  ASSERT_NE(Load(), nullptr);
  Lumora::UI::UIWindow* map = lobby->GlobalMapWindow();
  ASSERT_NE(map, nullptr);
  lobby->Open(*map);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), map);
  for (const char* pin : {"Pin1", "Pin2", "Pin3"}) {
    Platform::GameObject* object = Find(map->gameObject()->transform(), {pin});
    ASSERT_NE(object, nullptr) << pin;
    EXPECT_FLOAT_EQ(object->GetComponent<Platform::Image>()->alphaHitTestMinimumThreshold, 0.5f) << pin;
  }
}

// The weapon detail's stat bars draw each stat of the card and the gain of the upgrade on offer: the
// smaller value on the top bar, the larger one on the bottom bar in the gain colour, the reachable top
// on the thin bar, the value with the scale's top and the signed gain as texts.
TEST_F(LobbyContentTest, TheWeaponDetailBarsShowEachStatAndTheUpgradesGain) {
  GDI::WeaponData bought;
  bought.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = bought;
  profile->CharactersMut().EquippedWeaponIndex = 1;
  ASSERT_NE(Load(), nullptr);
  Tap(Find(Home({"WeaponCard"})->transform(), {"DetailsButton"}));
  auto* window = dynamic_cast<View::UI::ArsenalItemWindow*>(lobby->ArsenalItemWindow());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  Frames(30);  // the bars tween to their values in 0.3 s
  View::UI::ViewModels::WeaponViewModel* card = window->_viewModel.Get();
  ASSERT_NE(card, nullptr);
  Platform::Transform& stats = Find(window->gameObject()->transform(), {"Card", "Stats"})->transform();
  using Prop = Lumora::Binding::DeltaProp;
  const std::vector<std::pair<const char*, Prop>> bars = {{"Damage", card->DamageProp()},
                                                          {"RateOfFire", card->RateOfFireProp()},
                                                          {"Power", card->PowerProp()},
                                                          {"MaxZoom", card->MaxZoomProp()}};
  int gaining = 0;
  for (const auto& [name, prop] : bars) {
    SCOPED_TRACE(name);
    Platform::Transform& bar = Find(stats, {name})->transform();
    const auto slider = [&](std::initializer_list<const char*> path) {
      Platform::GameObject* object = path.size() == 0 ? bar.gameObject() : Find(bar, path);
      return object->GetComponent<Platform::Slider>();
    };
    const auto text = [&](const char* label) {
      return Find(bar, {label})->GetComponent<Platform::TextLabel>()->text();
    };
    ASSERT_GT(prop.GlobalMaximum, 0.0f);
    EXPECT_FLOAT_EQ(slider({})->maxValue(), prop.GlobalMaximum);
    EXPECT_NEAR(slider({})->value(), std::min(prop.CurValue, prop.NewValue()), 1e-3f);
    EXPECT_NEAR(slider({"Bottom"})->value(), std::max(prop.CurValue, prop.NewValue()), 1e-3f);
    EXPECT_FLOAT_EQ(slider({"Max"})->value(), std::min(prop.MaxValue, prop.GlobalMaximum));
    EXPECT_EQ(text("MinMax").find('/') != std::string::npos, true) << text("MinMax");
    EXPECT_FALSE(text("Value").empty());
    if (prop.Delta > 0.0f) {
      ++gaining;
      EXPECT_EQ(text("Delta").rfind("+<color=#5CBD4F>", 0), 0u) << text("Delta");
      EXPECT_EQ(Find(bar, {"Bottom", "Fill"})->GetComponent<Platform::Image>()->color.r, 0.36f);
    } else if (prop.Delta == 0.0f) {
      EXPECT_TRUE(text("Delta").empty()) << text("Delta");
    }
  }
  EXPECT_GT(gaining, 0) << "a bought weapon short of its top offers an upgrade that gains something";
  EXPECT_EQ(InitFailures(), 0u);
}

// Each armour card of the equipment window draws two bars: the gain of its next upgrade, and the piece
// against the one worn, in the loss colour when it is weaker.
TEST_F(LobbyContentTest, TheArmourCardsBarsShowTheUpgradeAndTheWornPiece) {
  ASSERT_NE(Load(), nullptr);
  Lumora::UI::UIWindow* window = lobby->EquipmentWindow();
  ASSERT_NE(window, nullptr);
  lobby->Open(*window);
  Frames(6);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  const std::vector<Platform::GameObject*> cards =
      Shown(Find(window->gameObject()->transform(), {"Scroll", "Content"})->transform());
  ASSERT_FALSE(cards.empty());
  int scaled = 0;
  for (Platform::GameObject* row : cards) {
    auto* card = row->GetComponent<View::UI::ViewModels::EquipmentViewModel>();
    ASSERT_NE(card, nullptr);
    for (const auto& [name, prop] :
         {std::pair{"Upgrade", card->UpgradeProp()}, std::pair{"Armor", card->ArmorProp()}}) {
      SCOPED_TRACE(row->name + "/" + name);
      Platform::Transform& bar = Find(row->transform(), {"Stats", name})->transform();
      const auto* top = bar.gameObject()->GetComponent<Platform::Slider>();
      const auto* bottom = Find(bar, {"Bottom"})->GetComponent<Platform::Slider>();
      if (prop.GlobalMaximum > 0.0f) {
        ++scaled;
        EXPECT_FLOAT_EQ(top->maxValue(), prop.GlobalMaximum);
        EXPECT_FLOAT_EQ(Find(bar, {"Max"})->GetComponent<Platform::Slider>()->value(),
                        std::min(prop.MaxValue, prop.GlobalMaximum));
      }
      EXPECT_FLOAT_EQ(top->value(),
                      std::clamp(std::min(prop.CurValue, prop.NewValue()), 0.0f, top->maxValue()));
      EXPECT_FLOAT_EQ(bottom->value(),
                      std::clamp(std::max(prop.CurValue, prop.NewValue()), 0.0f, bottom->maxValue()));
      const float red = Find(bar, {"Bottom", "Fill"})->GetComponent<Platform::Image>()->color.r;
      EXPECT_EQ(red, prop.Delta > 0.0f ? 0.36f : 0.86f);
      const std::string delta = Find(bar, {"Delta"})->GetComponent<Platform::TextLabel>()->text();
      EXPECT_EQ(delta.empty(), prop.Delta == 0.0f) << delta;
    }
  }
  EXPECT_GT(scaled, 0) << "body armour and helmets have a top armour in the design data";
  EXPECT_EQ(InitFailures(), 0u);
}

}  // namespace
}  // namespace Korvane::Testing
