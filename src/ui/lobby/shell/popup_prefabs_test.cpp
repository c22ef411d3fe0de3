// Tests of the lobby's popups and windows as shipped: the lobby scene's window manager copies the popup
// and window templates of the lobby bundle under itself and takes its fields from them, and the copies'
// widgets, bound by the templates, drive their view models through the event system.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

#include "core/common_game.h"
#include "gamedata/price.h"
#include "messaging/binary_serializer.h"
#include "platform/input.h"
#include "platform/object_search.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/leaderboards_window.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/offline_sync_store_view_model.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "ui/lobby/shell/user_reporting_popup.h"
#include "uikit/binders/object_binders.h"
#include "view/battle/characters/mob_view.h"

namespace Korvane::Testing {
namespace {

using namespace View::UI;  // NOLINT: the classes under test
using Platform::EventSystem;
using View::UI::Lobby;

std::string ShippedLobbyScene() {
  return ShippedLobbySceneWithoutHudWindows();
}

// The object at a path of child names below a transform; null when there is none.
Platform::Transform* FindPath(Platform::Transform& from, const std::string& path) {
  Platform::Transform* at = &from;
  std::size_t start = 0;
  while (at != nullptr && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    Platform::Transform* next = nullptr;
    for (Platform::Transform* child : at->Children()) {
      if (child->gameObject()->name == name) next = child;
    }
    at = next;
    start = end + 1;
  }
  return at;
}

class PopupPrefabsTest : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    UseShippedAssets();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void TearDown() override {
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    LobbyShellTest::TearDown();
  }

  Lobby* Load() {
    scene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbyScene(), Platform::LoadSceneMode::Additive);
    Frame();
    std::vector<Lobby*> found;
    Platform::FindObjectsOfType(*_scenes, found);
    return found.empty() ? nullptr : found.front();
  }
  // The named object under a popup, by path below it.
  static Platform::GameObject& Child(Platform::Component& popup, const std::string& path) {
    Platform::Transform* t = FindPath(popup.gameObject()->transform(), path);
    EXPECT_NE(t, nullptr) << path;
    if (t == nullptr) throw std::runtime_error("no " + path);
    return *t->gameObject();
  }
  static std::string Text(Platform::Component& popup, const std::string& path) {
    return Child(popup, path).GetComponent<Platform::TextLabel>()->text();
  }
  // The first active object of that name below a component's object, depth first; null when none.
  static Platform::GameObject* Active(Platform::Component& from, const std::string& name) {
    for (Platform::Transform* t : from.gameObject()->GetComponentsInChildren<Platform::Transform>()) {
      if (t->gameObject()->name == name && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  template <class T>
  T* Find() {
    for (Platform::Scene* live : _scenes->LiveScenes()) {
      for (Platform::GameObject* root : live->GetRootGameObjects()) {
        for (T* f : root->GetComponentsInChildren<T>(true)) {
          if (typeid(*f) == typeid(T)) return f;
        }
      }
    }
    return nullptr;
  }

  Platform::Scene* scene = nullptr;
};

TEST_F(PopupPrefabsTest, TheLobbyCopiesEveryPopupTemplateAndTakesItsFieldsOfTheExactClass) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  EXPECT_FALSE(_log.Contains("popup template is missing"));
  // The support forms and the profile choice belong to the settings window, the offline card to the
  // match screens: none of them is a popup of the lobby itself.
  const std::vector<std::string> names = {"NoConnectionPopup", "NotEnoughMoneyPopup", "BanPopup",
                                          "RenamePopup", "RateUsPopup"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Platform::Transform* copy = FindPath(lobby->gameObject()->transform(), name);
    ASSERT_NE(copy, nullptr) << "named as its template, under the lobby";
    EXPECT_FALSE(copy->gameObject()->activeSelf());
  }
  // The no-connection field takes the plain two-button popup, not the not-enough-money one before it.
  ASSERT_NE(lobby->RenamePopup(), nullptr);
  EXPECT_EQ(lobby->RenamePopup()->gameObject()->name, "RenamePopup");
  ASSERT_NE(lobby->RateUsPopup(), nullptr);
  lobby->OpenServerNoConnectionPopup();
  EXPECT_TRUE(FindPath(lobby->gameObject()->transform(), "NoConnectionPopup")->gameObject()->activeSelf());
  EXPECT_FALSE(FindPath(lobby->gameObject()->transform(), "NotEnoughMoneyPopup")->gameObject()->activeSelf());
  for (const char* form : {"SendEmailPopup", "UserReportingPopup", "ChooseProfilePopup", "OfflineSyncCard"})
    EXPECT_EQ(FindPath(lobby->gameObject()->transform(), form), nullptr) << form;
}

TEST_F(PopupPrefabsTest, AMissingTemplateIsLoggedAndTheOthersStillLoad) {
  std::string text = ShippedLobbyScene();
  const std::string ban = R"({"asset": "BanPopup"})";
  text.replace(text.find(ban), ban.size(), "null");
  profile->InfoMut().Name = "Named";
  scene = &_scenes->LoadSceneFromJson("1.MainMenu", text, Platform::LoadSceneMode::Additive);
  Frame();
  EXPECT_TRUE(_log.Contains("[Lobby] - InstantiatePopups: a popup template is missing"));
  EXPECT_NE(Find<RenamePopupView>(), nullptr);
  EXPECT_EQ(Find<BanPopupView>(), nullptr);
}

TEST_F(PopupPrefabsTest, WindowTemplatesFillTheEmptyWindowFieldsOfTheirClassAndOpen) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  EXPECT_FALSE(_log.Contains("window template is missing"));
  EXPECT_FALSE(_log.Contains("no empty window field takes"));
  // Every window field the scene lists a template for holds the copy named as its template.
  const std::vector<std::pair<std::string, std::string>> taken = {
      {"_arsenalV3Window", "ArsenalWindowV3"},         {"_perksWindow", "PerksWindow"},
      {"_profileWindow_v2", "ProfileWindow_v2"},       {"_statisticsWindow", "StatisticsWindow"},
      {"_levelProgressWindow", "LevelProgressWindow"}, {"_leaderboardsWindow", "LeaderboardsWindow"}};
  for (const auto& [field, name] : taken) {
    SCOPED_TRACE(field);
    const auto fields = lobby->WindowFields();
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const Lobby::WindowField& f) { return f.Name == field; });
    ASSERT_NE(it, fields.end());
    ASSERT_NE(it->Window, nullptr);
    EXPECT_EQ(it->Window->gameObject()->name, name);
    EXPECT_EQ(it->Window->gameObject()->transform().parent(), &lobby->gameObject()->transform());
  }
  // One copy of the team desktop's template fills both fields of its class: the desktop of team mode is
  // also the matches map.
  ASSERT_NE(lobby->_teamDesktop.Get(), nullptr);
  EXPECT_EQ(lobby->MatchesMapWindow(), lobby->_teamDesktop.Get());
  lobby->OpenWindow(lobby->StatisticsWindow(), std::string("tab 0"));
  Frame();
  EXPECT_EQ(lobby->CurrentViewWindow(), lobby->StatisticsWindow());
  EXPECT_TRUE(lobby->StatisticsWindow()->gameObject()->activeInHierarchy());
}

// The shipped home screen's menu and header: every button opens its window through the lobby, and the
// window's own back button returns to the home screen.
TEST_F(PopupPrefabsTest, EveryHomeScreenButtonOpensItsWindowAndItsBackButtonReturnsHome) {
  profile->InfoMut().Name = "Named";
  profile->StatsMut()._level = 60;  // past every level lock
  GDI::WeaponData rifle;            // the equipped weapon the weapon button shows
  rifle.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = rifle;
  profile->CharactersMut().EquippedWeaponIndex = 1;
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  ASSERT_NE(home, nullptr);
  Frames(3);
  ASSERT_TRUE(lobby->IsOnDesktop());
  using Window = Lumora::UI::UIWindow* (Lobby::*)() const;
  const std::vector<std::pair<std::string, Window>> buttons = {
      {"Menu/ShopButton", &Lobby::ShopWindow},
      {"Menu/LootButton", &Lobby::LootWindow},
      {"Menu/ArsenalButton", &Lobby::ArsenalV3Window},
      {"Menu/WeaponButton", &Lobby::ArsenalItemWindow},
      {"Menu/EquipmentButton", &Lobby::EquipmentWindow},
      {"Menu/PerksButton", &Lobby::PerksWindow},
      {"Menu/SkinsButton", &Lobby::SkinsWindow},
      {"Menu/ProfileButton", &Lobby::ProfileWindow_v2},
      {"Menu/RanksButton", &Lobby::RanksWindow},
      {"Menu/LevelProgressButton", &Lobby::LevelProgressWindow},
      {"Menu/MedalsButton", &Lobby::MedalsWindow},
      {"Menu/EasterEggsButton", &Lobby::EasterEggsWindow},
      {"Menu/TasksButton", &Lobby::TasksWindow},
      {"Menu/ContractsButton", &Lobby::ContractsWindow},
      {"Menu/LeaderboardsButton", &Lobby::LeaderboardsWindow},
      {"Menu/GlobalMapButton", &Lobby::GlobalMapWindow},
      {"Menu/MatchGroupButton", &Lobby::ChooseMatchWindow},
      {"Menu/EventsButton", &Lobby::ChooseMatchWindow},
      {"Header/HeaderShopButton", &Lobby::ShopWindow},
      {"Header/HeaderRanksButton", &Lobby::RanksWindow},
      {"Header/HeaderProfileButton", &Lobby::ProfileWindow_v2},
      {"Header/HeaderTasksButton", &Lobby::TasksWindow},
      {"Header/HeaderContractsButton", &Lobby::ContractsWindow},
  };
  for (const auto& [path, window] : buttons) {
    SCOPED_TRACE(path);
    Lumora::UI::UIWindow* expected = (lobby->*window)();
    ASSERT_NE(expected, nullptr);
    EventSystem::Tap(Child(*home, path));
    Frames(3);
    ASSERT_EQ(lobby->CurrentWindow(), expected) << lobby->CurrentWindow()->gameObject()->name;
    EXPECT_TRUE(expected->gameObject()->activeInHierarchy());
    EventSystem::Tap(Child(*expected, "WindowHeader/BackButton"));
    Frames(3);
    ASSERT_TRUE(lobby->IsOnDesktop()) << "the back button returns home";
  }
  // The menu's badges are bound: a badge object under each badge binder, shown only with a new badge.
  for (auto* binder : home->gameObject()->GetComponentsInChildren<UINotificationBinder>(true)) {
    SCOPED_TRACE(binder->gameObject()->name);
    const auto* shows = binder->gameObject()->GetComponent<Lumora::Binding::GameObjectBooleanBinder>();
    ASSERT_NE(shows, nullptr);
    Platform::GameObject* badge = shows->_true.Get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->transform().parent(), &binder->gameObject()->transform())
        << "the badge sits on its button";
    EXPECT_EQ(badge->activeSelf(), binder->CountNewNotifications() > 0);
  }
}

// A countdown text of an open window follows the time: its binder is rebound every second, not only when
// the window opens.
TEST_F(PopupPrefabsTest, AnOpenWindowsCountdownTextFollowsTheTime) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  ASSERT_NE(home, nullptr);
  Frames(3);
  EventSystem::Tap(Child(*home, "Menu/TasksButton"));
  Frames(3);
  Lumora::UI::UIWindow* tasks = lobby->TasksWindow();
  ASSERT_EQ(lobby->CurrentWindow(), tasks);
  const std::string shown = Text(*tasks, "ResetTimeLeft");
  ASSERT_FALSE(shown.empty());
  for (int i = 0; i < 5; ++i) Frame(0.5);
  EXPECT_NE(Text(*tasks, "ResetTimeLeft"), shown) << "two and a half seconds later";
}

TEST_F(PopupPrefabsTest, AWindowTemplateNoEmptyFieldTakesIsStillCopiedAndSaidSo) {
  std::string text = ShippedLobbyScene();
  // Listed twice: the second copy finds its field taken; a missing template is logged, the rest load.
  const std::string perks = R"({"asset": "PerksWindow"})";
  text.replace(text.find(perks), perks.size(), perks + ", " + perks + R"(, null)");
  profile->InfoMut().Name = "Named";
  scene = &_scenes->LoadSceneFromJson("1.MainMenu", text, Platform::LoadSceneMode::Additive);
  Frame();
  EXPECT_TRUE(_log.Contains("[Lobby] - InstantiateWindows: no empty window field takes PerksWindow"));
  EXPECT_TRUE(_log.Contains("[Lobby] - InstantiateWindows: a window template is missing"));
  std::vector<Lobby*> found;
  Platform::FindObjectsOfType(*_scenes, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found.front()->StatisticsWindow(), nullptr);
}

// The first home screen of a run over the shipped scene: the daily reward comes first, then each running
// offer in its own popup, the next one only once the player has closed the one before.
TEST_F(PopupPrefabsTest, TheFirstHomeScreenOpensTheDailyRewardThenTheRunningOffers) {
  profile->InfoMut().Name = "Named";
  profile->StatsMut().Wins = 40;  // past the onboarding matches
  constexpr GDI::EntityType StarterPack{46944};
  Profile::Store::LootStore::BoxStore offer;
  offer.Type = StarterPack;
  offer.SetRewardsCount(1);
  offer.SetTargetTime(
      Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks + 3600 * Lumora::DateTime::TicksPerSecond,
                       Lumora::DateTimeKind::Utc));
  profile->LootMut().SetSpecialOfferBox(0, offer);
  profile->LootMut().DailyRewardIndex = 3;
  Lobby::SetLaunchGameApplied(true);
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  ASSERT_NE(home, nullptr);
  DailyRewardsPopup* daily = home->_dailyRewardsPopup.Get();
  SpecialOfferPopup* popup = home->_specialOfferPopup.Get();
  ASSERT_NE(daily, nullptr) << "the home screen takes the lobby's copy of the template";
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(daily->gameObject()->transform().parent(), &lobby->gameObject()->transform());
  EXPECT_EQ(daily->gameObject()->name, "DailyRewardsPopup");
  for (int i = 0; i < 60 && !daily->IsActive(); ++i) Frame();
  ASSERT_TRUE(daily->IsActive()) << "the claim time has come";
  Frame();
  // The track's marks: the days before the index obtained, the index's day current.
  for (int day = 1; day <= DailyRewardsPopup::Days; ++day) {
    SCOPED_TRACE(day);
    const std::string row = "Day" + std::to_string(day);
    EXPECT_EQ(Child(*daily, row + "/Obtained").activeSelf(), day <= 3);
    EXPECT_EQ(Child(*daily, row + "/Current").activeSelf(), day == 4);
  }
  EXPECT_FALSE(popup->IsOpen()) << "offers wait behind the daily reward";
  EventSystem::Tap(Child(*daily, "Close"));
  EXPECT_FALSE(daily->IsActive());
  Frame();
  Frame();
  ASSERT_TRUE(popup->IsOpen());
  ASSERT_NE(popup->Offer(), nullptr);
  EXPECT_EQ(popup->Offer()->Type(), StarterPack);
  // The shipped close button: hidden while the delay runs, shown once it has passed, and its tap closes.
  Platform::GameObject& close = Child(*popup, "CloseButton");
  EXPECT_FALSE(close.activeSelf()) << "the delay runs";
  for (int i = 0; i < 60 * 5 && !close.activeSelf(); ++i) Frame();
  ASSERT_TRUE(close.activeSelf()) << "the widget shows once the delay has passed, not only the flag";
  EXPECT_TRUE(popup->ShowButtonClose());
  EventSystem::Tap(close);
  EXPECT_FALSE(popup->IsOpen());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(popup->IsOpen()) << "one running offer, shown once";
  EXPECT_FALSE(_log.Contains("no daily rewards popup"));
}

// The shipped scene's hero stands at its anchor: the lobby's field holds it, and the home screen dresses
// it in the skins the profile records.
TEST_F(PopupPrefabsTest, TheLobbysHeroStandsAtItsAnchorInTheEquippedSkins) {
  profile->InfoMut().Name = "Named";
  auto& characters = profile->CharactersMut();
  characters._equippedBodySkin = 2;
  characters._equippedHatSkin = 3;
  const Hero3DModel::Skin equipped = characters.GetMobViewSkinData();
  std::vector<Hero3DModel::Skin> loads;
  Hero3DModel::Internal::Views.Load = [&](GDI::EntityType, GDI::WeaponItem, Hero3DModel::Skin skin) {
    loads.push_back(skin);
    Platform::GameObject* view = Make("HeroView", nullptr, false);
    return Platform::Task<View::Entities::MobView*>::FromResult(
        view->AddComponent<View::Entities::MobView>());
  };
  Hero3DModel::Internal::Views.Dress = [](Platform::GameObject&, Hero3DModel::Skin) {
    return Platform::Task<void>::CompletedTask();
  };
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  auto* hero = dynamic_cast<Hero3DModel*>(lobby->MainHero3DModel());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->gameObject()->name, "Hero");
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], equipped);
  EXPECT_EQ(hero->CurrentViewSkin, equipped);
  ASSERT_NE(hero->ShownModel(), nullptr);
  EXPECT_EQ(hero->ShownModel()->transform().parent(), &hero->gameObject()->transform());
  Hero3DModel::Internal::ResetForTests();
}

TEST_F(PopupPrefabsTest, TheShippedLobbyPlaysItsAmbientFromTheSoundAndItsMusicFromTheMusicLibrary) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  for (const Lumora::Audio::AudioItem* item : {&lobby->_lobbyAmbient, &lobby->_globalMapAmbient,
                                               &lobby->_rewardWindowAmbient, &lobby->_lobbyMusic}) {
    ASSERT_TRUE(item->HasValue()) << "every lobby sound names a clip of its library";
    EXPECT_NE((*item->_library)[item->_clip], nullptr);
  }
  EXPECT_EQ(lobby->_lobbyMusic._library->name, "MusicLibrary") << "the music plays through the music mixer";
  lobby->_lobbyMusic._library->Init(Make("Listener")->AddComponent<Platform::AudioSource>());
  for (int i = 0; i < 12; ++i) Frame();  // past the start's first tenth of a second
  EXPECT_TRUE(lobby->_lobbyAmbient.IsPlaying());
  EXPECT_TRUE(lobby->_lobbyMusic.IsPlaying());
  EXPECT_FALSE(_log.Contains("_library prop dont set"));
}

TEST_F(PopupPrefabsTest, TheFirstNamingPopupFiltersTypingAndConfirmsThroughItsButton) {
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  RenamePopupView* popup = lobby->RenamePopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->gameObject()->activeSelf()) << "a nameless player is asked for a name";
  Frame();
  // First naming: no way out but a name.
  EXPECT_FALSE(Child(*popup, "CloseButton").activeSelf());
  auto* input = Child(*popup, "NickNameInput").GetComponent<Platform::TextInput>();
  auto* confirm = Child(*popup, "ConfirmButton").GetComponent<Platform::Button>();
  input->TypeText("ab ");
  EXPECT_EQ(input->text(), "ab") << "the space is refused by the nickname filter";
  EXPECT_FALSE(confirm->interactable());
  EventSystem::Tap(*confirm->gameObject());
  EXPECT_TRUE(api.Calls.empty());
  input->TypeText("c");
  EXPECT_EQ(popup->NickName(), "abc");
  EXPECT_TRUE(confirm->interactable());
  EventSystem::Tap(*confirm->gameObject());
  EXPECT_EQ(api.Calls, (std::vector<std::string>{"ChangeName('abc')"}));
  profile->InfoMut().Name = "abc";
  api.Answer(EMessageStatus::Ok);
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(PopupPrefabsTest, TwoButtonPopupsShowTheirTemplatesAndRunTheirChoices) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  auto* noConnection = Find<ChoosePopupView>();
  ASSERT_NE(noConnection, nullptr);
  int right = 0;
  ChoosePopupView::Data data;
  data.OnRightСhoiceClick = PopupAction([&] { ++right; });
  noConnection->Open(data);
  EXPECT_EQ(Text(*noConnection, "Title"), "NO CONNECTION");
  EXPECT_EQ(Text(*noConnection, "RightButton/Text"), "Retry");
  EventSystem::Tap(Child(*noConnection, "RightButton"));
  EXPECT_EQ(right, 1);
  EXPECT_FALSE(noConnection->gameObject()->activeSelf());

  // The not-enough-money popup switches its state objects by the missing resource.
  lobby->OpenNotEnoughMoneyPopup(GDI::Loot::Price(GDI::EResource::MoneyHard, 50));
  auto* money = Find<NotEnoughMoneyPopup>();
  ASSERT_NE(money, nullptr);
  ASSERT_TRUE(money->gameObject()->activeSelf());
  EXPECT_TRUE(Child(*money, "States/NotEnoughHardMoney").activeSelf());
  EXPECT_FALSE(Child(*money, "States/NotEnoughSoftMoney").activeSelf());
  EventSystem::Tap(Child(*money, "CloseButton"));
  EXPECT_FALSE(money->gameObject()->activeSelf());
}

TEST_F(PopupPrefabsTest, RateUsStarsLightUpToTheChosenOne) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  RateUsPopupView* popup = lobby->RateUsPopup();
  ASSERT_NE(popup, nullptr);
  popup->gameObject()->SetActive(true);
  Frame();
  EventSystem::Tap(Child(*popup, "Star3"));
  for (int star = 1; star <= 5; ++star) {
    SCOPED_TRACE(star);
    EXPECT_EQ(Child(*popup, "Star" + std::to_string(star) + "/Lit").activeSelf(), star <= 3);
  }
  EventSystem::Tap(Child(*popup, "CloseButton"));
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// The header of the home screen follows the profile syncs: the name the first naming popup sent shows the
// moment the reply has put it in the cache, not only after another window was shown.
TEST_F(PopupPrefabsTest, TheHomeHeaderShowsTheNameTheNamingPopupJustSent) {
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  Profile::ProfileClientDistributor distributor(*profile, storage);
  View::UI::LobbyRoot::Internal::Distributor = &distributor;
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  RenamePopupView* popup = lobby->RenamePopup();
  Frames(3);
  ASSERT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(Text(*home, "Header/PlayerName"), "");
  Child(*popup, "NickNameInput").GetComponent<Platform::TextInput>()->TypeText("Scout77");
  EventSystem::Tap(Child(*popup, "ConfirmButton"));
  profile->InfoMut().Name = "Scout77";  // the reply's info section, copied into the cache
  distributor.OnSyncProfile.Raise(Profile::Api::EProfileClientApiMessage::SyncInfo);
  api.Answer(EMessageStatus::Ok);
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(Text(*home, "Header/PlayerName"), "Scout77");
  View::UI::LobbyRoot::Internal::Distributor = nullptr;  // before the distributor goes
}

// Every two-button question of the shell's windows shows translated texts and answers through its shipped
// buttons: the right-hand choice on Yes, the left-hand one on No, and the loot-slot questions' other button
// opens the loot screen. Each answer closes the question.
TEST_F(PopupPrefabsTest, EveryQuestionOfTheShellShowsItsTextsAndAnswersThroughItsButtons) {
  profile->InfoMut().Name = "Named";
  UseShippedTexts();
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  Frames(3);
  using Window = Lumora::UI::UIWindow* (Lobby::*)() const;
  struct Question {
    Window window;
    const char* path;
    const char* left;  // the button of the left-hand choice; null where the window's own button stands
  };
  const Question questions[] = {
      {&Lobby::ContractsWindow, "ResetPopup", "No"},
      {&Lobby::GlobalMapWindow, "MatchTab/UpgradeWeaponPopup", "No"},
      {&Lobby::GlobalMapWindow, "MatchTab/UpgradeModulesPopup", "No"},
      {&Lobby::GlobalMapWindow, "MatchTab/UpgradeArmorPopup", "No"},
      {&Lobby::LeaderboardsWindow, "ClaimPopup", "No"},
      {&Lobby::LevelProgressWindow, "LootSlotsPopup", nullptr},
      {&Lobby::ChooseMatchWindow, "LootSlotsPopup", nullptr},
  };
  for (const Question& q : questions) {
    Lumora::UI::UIWindow* window = (lobby->*q.window)();
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->gameObject()->name + "/" + q.path);
    auto* popup = Child(*window, q.path).GetComponent<ChoosePopupView>();
    ASSERT_NE(popup, nullptr);
    // Shown in its window, as its screen shows it: the map's questions in its match tab, which a picked
    // location shows.
    lobby->OpenWindow(window);
    if (auto* map = dynamic_cast<GlobalMapWindow*>(window)) map->SelectMap(0);
    Frames(3);
    int left = 0;
    int right = 0;
    ChoosePopupView::Data data;
    data.TitleParams = TemplateArgs{std::string("League 2")};
    data.MessageParams = TemplateArgs{std::int64_t{50}, std::string("MoneyHard")};
    data.OnLeftСhoiceClick = PopupAction([&] { ++left; });
    data.OnRightСhoiceClick = PopupAction([&] { ++right; });
    popup->Open(data);
    ASSERT_TRUE(popup->gameObject()->activeInHierarchy()) << "the player sees the question";
    for (const char* text : {"Title", "Message", "Yes/Text"}) {
      const std::string shown = Text(*popup, text);
      EXPECT_FALSE(shown.empty()) << text;
      EXPECT_EQ(shown.find("Lobby/"), std::string::npos) << text << " shows a key: " << shown;
    }
    EventSystem::Tap(Child(*popup, "Yes"));
    EXPECT_EQ(right, 1);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    popup->Open(data);
    if (q.left != nullptr) {
      EventSystem::Tap(Child(*popup, q.left));
      EXPECT_EQ(left, 1);
    } else {
      EventSystem::Tap(Child(*popup, "ToLootboxes"));
      Frames(3);
      EXPECT_EQ(lobby->CurrentWindow(), lobby->LootWindow());
    }
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    lobby->CloseAll();
    Frames(3);
  }
}

// The paid contract reset as the player meets it: online, its button asks with the price, and only the
// question's Yes sends the reset; offline the same button says that the server cannot be reached.
TEST_F(PopupPrefabsTest, TheContractResetAsksWithThePriceAndOnlyItsYesPays) {
  profile->InfoMut().Name = "Named";
  profile->ResourcesMut().SetSoftMoneyMut(100000);
  profile->ResourcesMut().SetHardMoneyMut(100000);
  UseShippedTexts();
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  auto* contracts = dynamic_cast<ContractsWindow*>(lobby->ContractsWindow());
  ASSERT_NE(contracts, nullptr);
  contracts->Open(0, Lumora::UI::UIManager::EOpenType::Open);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), contracts);
  auto* question = Child(*contracts, "ResetPopup").GetComponent<ChoosePopupView>();
  api.Calls.clear();
  EventSystem::Tap(Child(*contracts, "ResetButton"));
  ASSERT_TRUE(question->gameObject()->activeInHierarchy());
  const GDI::Loot::Price price = Common::Engine::Game::Info()->Quests()->ContractsResetPrice();
  EXPECT_NE(Text(*question, "Message").find(std::to_string(price.Amount)), std::string::npos)
      << Text(*question, "Message");
  EventSystem::Tap(Child(*question, "No"));
  EXPECT_TRUE(api.Calls.empty());
  EventSystem::Tap(Child(*contracts, "ResetButton"));
  EventSystem::Tap(Child(*question, "Yes"));
  EXPECT_EQ(api.Calls, (std::vector<std::string>{"ContractsReset(0,true)"}));
  Frames(2);

  View::UI::LobbyRoot::Internal::Online = false;
  api.Calls.clear();
  EventSystem::Tap(Child(*contracts, "ResetButton"));
  EXPECT_FALSE(question->gameObject()->activeSelf());
  EXPECT_TRUE(FindPath(lobby->gameObject()->transform(), "NoConnectionPopup")->gameObject()->activeSelf());
  EXPECT_TRUE(api.Calls.empty());
}

// A finished period's reward waits: the leaderboards window asks the moment it shows, naming the league,
// and the question's Yes claims it.
TEST_F(PopupPrefabsTest, AWaitingLeaderboardRewardIsClaimedThroughTheQuestionItsWindowAsks) {
  profile->InfoMut().Name = "Named";
  profile->StatsMut()._level = 60;
  UseShippedTexts();
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  auto* boards = dynamic_cast<LeaderboardsWindow*>(lobby->LeaderboardsWindow());
  ASSERT_NE(boards, nullptr);
  // The first board the home screen's button shows, with the reward of its second league waiting.
  const auto& group = *GDI::MatchesGdInfoSection::MultiplayerGroup();
  ASSERT_FALSE(group.Leaderboards().empty());
  boards->Open(std::vector<const GDI::Matches::LeaderboardInfo*>(group.Leaderboards().begin(),
                                                                 group.Leaderboards().end()));
  Frames(3);
  const GDI::Matches::LeaderboardRewards* setting = boards->CurrentSetting();
  ASSERT_NE(setting, nullptr);
  ASSERT_GE(setting->Rewards.size(), 2u);
  lobby->CloseAll();
  Frames(3);
  const int slot = setting->Id.Element() & 15;
  profile->MatchesMut()._multiplayerLeaderboardsReadyRewards = std::uint64_t{2} << (4 * slot);
  ASSERT_TRUE(profile->Matches().IsLeaderboardRewardReady(setting->Id));
  api.Calls.clear();
  EventSystem::Tap(Child(*lobby->ControlCentre(), "Menu/LeaderboardsButton"));
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), boards);
  auto* question = Child(*boards, "ClaimPopup").GetComponent<ChoosePopupView>();
  ASSERT_TRUE(question->gameObject()->activeInHierarchy());
  const std::string league = Common::Engine::Game::LocalizerFunc(setting->Rewards[1].NameLocalizationKey);
  EXPECT_NE(Text(*question, "Message").find(league), std::string::npos) << Text(*question, "Message");
  EventSystem::Tap(Child(*question, "Yes"));
  EXPECT_NE(std::find(api.Calls.begin(), api.Calls.end(),
                      "ClaimLeaderboard(" + Profile::Api::Testing::Hex(setting->Id) + ")"),
            api.Calls.end())
      << testing::PrintToString(api.Calls);
  EXPECT_FALSE(question->gameObject()->activeSelf());
}

// Play with every timer slot taken: the match group window's card asks first; the question's other button
// opens the loot screen, its Yes starts the match.
TEST_F(PopupPrefabsTest, PlayWithEveryTimerSlotTakenAsksAndStartsOnlyOnYes) {
  profile->InfoMut().Name = "Named";
  profile->StatsMut()._level = 60;
  auto& loot = profile->LootMut();
  for (int i = 0; i < loot.AvailableTimerSlots(); ++i) {
    Profile::Store::LootStore::BoxStore box;
    box.Type = GDI::EntityType::FromUid(0xB001);
    loot.SetTimerBox(i, box);
  }
  ASSERT_FALSE(loot.HaveAvailableTimerLootboxSlot());
  Profile::Api::Testing::RecordingMatchMaker matchMaker;
  Profile::MatchMakerCache cache;
  std::vector<View::UI::LobbyRoot::StatusHandler> handlers;
  View::UI::LobbyRoot::Internal::MatchMaker = &matchMaker;
  View::UI::LobbyRoot::Internal::MatchMakerCache = &cache;
  View::UI::LobbyRoot::Internal::LastMatchMakerResult = [&](View::UI::LobbyRoot::StatusHandler handler) {
    handlers.push_back(std::move(handler));
  };
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  Frames(3);
  EventSystem::Tap(Child(*home, "Menu/MatchGroupButton"));
  Frames(6);
  Lumora::UI::UIWindow* group = lobby->ChooseMatchWindow();
  ASSERT_EQ(lobby->CurrentWindow(), group);
  auto* question = Child(*group, "LootSlotsPopup").GetComponent<ChoosePopupView>();
  Platform::GameObject* play = Active(*group, "PlayButton");
  ASSERT_NE(play, nullptr) << "a card of the group";
  EventSystem::Tap(*play);
  ASSERT_TRUE(question->gameObject()->activeInHierarchy());
  EventSystem::Tap(Child(*question, "ToLootboxes"));
  Frames(3);
  const auto starts = [&] {
    return std::count_if(matchMaker.Calls.begin(), matchMaker.Calls.end(),
                         [](const std::string& c) { return c.rfind("StartMatch", 0) == 0; });
  };
  EXPECT_EQ(lobby->CurrentWindow(), lobby->LootWindow());
  EXPECT_EQ(starts(), 0);
  lobby->Back();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), group);
  EventSystem::Tap(*Active(*group, "PlayButton"));
  EventSystem::Tap(Child(*question, "Yes"));
  Frames(2);
  EXPECT_EQ(starts(), 1);
}

// The home screen shows the offers running now, the time left on the nearest timer box and a lock with its
// level on each menu button the player's level has not opened.
TEST_F(PopupPrefabsTest, TheHomeScreenShowsItsOffersItsBoxTimerAndTheLocksOfItsLevel) {
  profile->InfoMut().Name = "Named";
  profile->StatsMut()._level = 1;
  constexpr GDI::EntityType StarterPack{46944};
  Profile::Store::LootStore::BoxStore offer;
  offer.Type = StarterPack;
  offer.SetRewardsCount(1);
  const auto inAnHour = [] {
    return Lumora::DateTime(
        Profile::Store::ProfileTime::UtcNow().Ticks + 3600 * Lumora::DateTime::TicksPerSecond,
        Lumora::DateTimeKind::Utc);
  };
  offer.SetTargetTime(inAnHour());
  profile->LootMut().SetSpecialOfferBox(0, offer);
  Profile::Store::LootStore::BoxStore timer;
  timer.Type = GDI::EntityType::FromUid(0xB001);
  timer.SetTargetTime(inAnHour());
  profile->LootMut().SetTimerBox(0, timer);
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  ControlCentreWindow* home = lobby->ControlCentre();
  Frames(3);
  ASSERT_TRUE(lobby->IsOnDesktop());
  Platform::Transform* offers = FindPath(home->gameObject()->transform(), "Offers/Content");
  ASSERT_NE(offers, nullptr);
  for (int i = 0; i < 10 && offers->childCount() == 0; ++i) Frame();
  ASSERT_EQ(offers->childCount(), 1) << "one running offer";
  EXPECT_NE(offers->GetChild(0)->gameObject()->GetComponent<ViewModels::ShopItemViewModel>(), nullptr);
  ASSERT_TRUE(Child(*home, "LootTimer/Time").activeSelf());
  EXPECT_EQ(Text(*home, "LootTimer/Time").substr(0, 3), "00:") << Text(*home, "LootTimer/Time");

  const auto locks = GDI::UILevelLocks(*Common::Engine::Game::Info()->UILevelLocks());
  struct Lock {
    const char* button;
    std::int32_t level;
  };
  for (const Lock& lock : {Lock{"Menu/SkinsButton", locks.MainWindow_Customization},
                           Lock{"Menu/PerksButton", locks.MainWindow_Perks},
                           Lock{"Menu/ContractsButton", locks.MainWindow_Contracts},
                           Lock{"Menu/ArsenalButton", locks.MainWindow_Arsenal}}) {
    SCOPED_TRACE(lock.button);
    ASSERT_GT(lock.level, 1) << "the shipped locks lie above level 1";
    EXPECT_TRUE(Child(*home, std::string(lock.button) + "/Lock").activeSelf());
    EXPECT_EQ(Text(*home, std::string(lock.button) + "/Lock/LockLevel"), std::to_string(lock.level));
  }
  profile->StatsMut()._level = 60;
  Frames(2);
  EXPECT_FALSE(Child(*home, "Menu/SkinsButton/Lock").activeSelf()) << "the flags follow the level each frame";
  EXPECT_FALSE(Child(*home, "Menu/ArsenalButton/Lock").activeSelf());
}

// The phone's back key leaves any window as its back button does; on the home screen it does nothing.
TEST_F(PopupPrefabsTest, TheBackKeyLeavesTheShownWindowForTheHomeScreen) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  Frames(12);  // past the start sequence's first tenth of a second
  const auto back = [&] {
    Platform::Input::SetKey(Platform::KeyCode::Escape, true);
    Frame();
    Platform::Input::SetKey(Platform::KeyCode::Escape, false);
    Frames(3);
  };
  EventSystem::Tap(Child(*lobby->ControlCentre(), "Menu/ShopButton"));
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), lobby->ShopWindow());
  EventSystem::Tap(Child(*lobby->ShopWindow(), "WindowHeader/BackButton"));  // nothing stands open above
  Frames(3);
  EventSystem::Tap(Child(*lobby->ControlCentre(), "Menu/TasksButton"));
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), lobby->TasksWindow());
  back();
  EXPECT_TRUE(lobby->IsOnDesktop());
  EXPECT_TRUE(lobby->ControlCentre()->gameObject()->activeInHierarchy());
  back();
  EXPECT_TRUE(lobby->IsOnDesktop());
  Platform::Input::ResetForTests();
}

// The offline card of the match screens shows while the game plays offline, with the reward limits.
TEST_F(PopupPrefabsTest, TheMatchScreensShowTheOfflineCardOnlyOffline) {
  profile->InfoMut().Name = "Named";
  Lobby* lobby = Load();
  ASSERT_NE(lobby, nullptr);
  Frames(3);
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    View::UI::LobbyRoot::Internal::Online = online;
    for (Lumora::UI::UIWindow* window : {lobby->ChooseMatchWindow(), lobby->LevelProgressWindow()}) {
      SCOPED_TRACE(window->gameObject()->name);
      lobby->OpenWindow(window, GDI::MatchesGdInfoSection::MultiplayerGroup());
      Frames(3);
      ASSERT_EQ(lobby->CurrentWindow(), window);
      Platform::GameObject& card = Child(*window, "OfflineSyncCard");
      EXPECT_EQ(card.activeSelf(), !online);
      if (!online) {
        EXPECT_FALSE(Text(*window, "OfflineSyncCard/XPLimit").empty());
      }
      lobby->CloseAll();
      Frames(3);
    }
  }
}

}  // namespace
}  // namespace Korvane::Testing
