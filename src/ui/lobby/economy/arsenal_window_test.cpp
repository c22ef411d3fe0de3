// The classic arsenal window, its three tabs and the flags dropdown, driven through the scene's widgets.
#include <gtest/gtest.h>

#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "messaging/binary_serializer.h"
#include "platform/preferences.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/dropdown_flags.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/widgets/custom_scroll_rect.h"

namespace Korvane::Testing {
namespace {

using Lumora::Binding::BindableDataStore;
using View::UI::ArsenalWindow;
using View::UI::DropdownFlags;
using W = GDI::WeaponFilters;

// [SECTION] Flags dropdown

class FlagsDropdown : public EconomyTest {
 protected:
  // Objects are created inactive, wired, and activated last, so the dropdown finds its panel,
  // content and row template in place when it wakes. The base SetUp has to run first because it
  // provides lobbyRoot.
  void SetUp() override {
    EconomyTest::SetUp();
    Platform::GameObject* object = Make("Dropdown", lobbyRoot, false);
    dropdown = object->AddComponent<DropdownFlags>();
    Platform::GameObject* panel = Make("Panel", object, false);
    Platform::GameObject* content = Make("Content", panel);
    Platform::GameObject* row = Make("Row", content, false);
    auto* store = row->AddComponent<BindableDataStore>();
    // The keys a row exposes. The tests below read Name, IsOn and IsTopOfColumn back from the
    // store instead of looking at rendered widgets.
    store->_keys = {"Name", "Icon", "Value", "IsOn", "IsTopOfColumn"};
    auto* button = row->AddComponent<Platform::Button>();
    (void)button;
    auto* click = row->AddComponent<Lumora::Binding::ButtonClickBinder>();
    // The binder routes a button press to DoClick on the row's own store, so pressing a copied row
    // takes the same path as a player's click.
    click->_target = store;
    click->_methodName = "DoClick";
    // With both times at zero, the tests can press rows one after another, including the same row
    // twice, without running frames in between.
    click->EnableClickDelay = 0.0f;
    click->ReclickTimeout = 0.0f;
    dropdown->_dropDown = panel;
    dropdown->_content = &content->transform();
    dropdown->_itemPrefab = store;
    object->SetActive(true);
    StartLobby();
  }
  // Opens the dropdown for the weapon filters with the given bit mask. With withNames false, the
  // getter handed over is an empty std::function, which is the case of a caller that supplies no
  // row texts.
  void Show(std::uint8_t value, bool withNames = true) {
    DropdownFlags::WidgetDataFunc names;
    if (withNames) {
      names = [](std::uint8_t flag) {
        return DropdownFlags::WidgetData{Platform::EnumCatalogue::Of<W>()->Format(flag), nullptr};
      };
    }
    // The two callbacks are recorded separately: each value change is appended to changes, while
    // applies counts the closing notification. That lets a test tell a toggle from an apply.
    dropdown->Show(
        Platform::EnumCatalogue::Of<W>(), value, View::UI::ArsenalWindow_WeaponTab::ExcludedFilters,
        [this](std::uint8_t v) { changes.push_back(v); }, [this] { ++applies; }, names);
    // One frame passes before the caller looks at the rows.
    Frame();
  }
  // Collects the visible rows in child order. The row template sits inactive under the same
  // content, so the activeSelf test keeps it out of the count.
  std::vector<BindableDataStore*> Rows() const {
    std::vector<BindableDataStore*> rows;
    for (Platform::Transform* child : dropdown->_content.Get()->Children())
      if (auto* row = child->gameObject()->GetComponent<BindableDataStore>();
          row && child->gameObject()->activeSelf())
        rows.push_back(row);
    return rows;
  }
  DropdownFlags* dropdown = nullptr;
  // Every mask reported by the change callback, oldest first. Each entry is the whole mask after
  // the toggle, not the single flag that was pressed.
  std::vector<std::uint8_t> changes;
  int applies = 0;
};

TEST_F(FlagsDropdown, TheWeaponFiltersShowFourRowsAndATogglePassesOnlyItsOwnFlag) {
  // The start value is 1 | 16 = 17. Actual is one of the excluded filters, so its bit is set
  // without a row to show it.
  Show(static_cast<std::uint8_t>(W::Actual) | static_cast<std::uint8_t>(W::Silver));
  ASSERT_TRUE(dropdown->IsOpen());
  const std::vector<BindableDataStore*> rows = Rows();
  // An assertion rather than an expectation, because the loop and the presses below index the rows
  // directly.
  ASSERT_EQ(rows.size(), 4u);
  struct Row {
    std::string name;
    bool on;
  };
  const std::vector<Row> expected = {
      {"Available", false}, {"Silver", true}, {"Gold", false}, {"Wexel", false}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i]->GetString("Name"), expected[i].name);
    EXPECT_EQ(rows[i]->GetBoolean("IsOn"), expected[i].on);
    EXPECT_FALSE(rows[i]->GetBoolean("IsTopOfColumn"));
  }
  rows[1]
      ->gameObject()
      ->GetComponent<Platform::Button>()
      ->Press();  // Silver off: Actual, which has no row, stays
  rows[2]->gameObject()->GetComponent<Platform::Button>()->Press();  // Gold on
  rows[1]->gameObject()->GetComponent<Platform::Button>()->Press();  // Silver on again
  // Traced from 17: Silver off clears 16 and leaves 1, Gold on adds 32 and gives 33, Silver on
  // again gives 49. Bit 1 survives each step, so toggling a row must not rebuild the mask from the
  // visible rows alone.
  EXPECT_EQ(changes, (std::vector<std::uint8_t>{1, 1 | 32, 1 | 16 | 32}));
  EXPECT_TRUE(rows[1]->GetBoolean("IsOn"));
  // Three toggles have been reported by now, yet nothing is applied until the dropdown closes.
  EXPECT_EQ(applies, 0);
  dropdown->Hide();
  EXPECT_FALSE(dropdown->IsOpen());
  EXPECT_EQ(applies, 1);
}

TEST_F(FlagsDropdown, ClosingWithoutAClickStillAppliesAndRowsWithoutAGetterHaveNoName) {
  // A zero mask and no name getter: the rows must cope with the empty function and show an empty
  // name.
  Show(0, false);
  for (BindableDataStore* row : Rows()) EXPECT_EQ(row->GetString("Name"), "");
  dropdown->Hide();
  // Applying is tied to closing, not to a change. The code that receives the callback has to
  // decide for itself whether anything differs.
  EXPECT_EQ(applies, 1);
  EXPECT_TRUE(changes.empty());
}

// [SECTION] Arsenal window

class ClassicArsenal : public EconomyTest {
 protected:
  // What a test needs to reach in one tab: the page object, its scroll and the large detail card.
  // MakeTab fills it, and the card type differs per tab.
  template <class Card>
  struct Page {
    Platform::GameObject* object = nullptr;
    CustomUI::CustomScrollRect* scroll = nullptr;
    Card* detail = nullptr;
  };

  // The order matters: shared state is cleared first, then game data and profile are prepared,
  // then the widgets are built and wired, and StartLobby comes last, so the lobby starts with all
  // of it in place.
  void SetUp() override {
    EconomyTest::SetUp();
    // These resets clear class-wide state that would otherwise carry over from a previous test in
    // the same process. The stored filter is deleted for the same reason.
    View::UI::ArsenalWindow_WeaponTab::Internal::ResetForTests();
    View::UI::ViewModels::Card3DModel::Internal::ResetForTests();
    Platform::Preferences::DeleteKey("WEAPON_TAB_FILTERS");
    // The classic arsenal runs with the tier arsenal switched off.
    GDI::GDInfo* info = Common::Engine::Game::Info();
    // The toggle is written before Init() runs again, and the loop after it clears the matching
    // flag on each equipment piece as well.
    info->_featureToggles->Arsenal_2_0 = false;
    info->Init();
    for (const auto& item : info->Equipment()->Types())
      if (auto* piece = dynamic_cast<GDI::EquipmentInfo*>(item.get())) piece->SetArsenal2(false);
    // The lobby root gets a plain pointer while the fixture keeps ownership, which is why TearDown
    // has to clear it.
    distributor = std::make_unique<Profile::ProfileClientDistributor>(*profile, storage);
    View::UI::LobbyRoot::Internal::Distributor = distributor.get();
    // Two bolt-action weapons, one in soft and one in hard money; the rest semi-automatic.
    for (std::uint16_t id = 0x1101; id <= 0x1109; ++id)
      Design(GDI::EntityType(id)).BodyLevels[1].BoltTime = 0;
    // These two lines must follow the loop, which sets the bolt time of all nine weapons to zero.
    // A time of 500 makes Rifle and Specter the two bolt-action entries that the filter cases
    // count on.
    Design(Rifle).BodyLevels[1].BoltTime = 500;
    Design(Specter).BodyLevels[1].BoltTime = 500;
    Own(Rifle, 1);
    // Rifle is both owned and equipped, so it is the weapon expected wherever a test falls back to
    // the equipped one.
    profile->CharactersMut().EquippedWeaponIndex = Rifle.Element();
    // Level 29 puts the player in reach of tiers 1 and 2, which the filter table relies on. A test
    // that needs another level sets it itself.
    profile->StatsMut()._level = 29;

    // The window stays inactive while its three pages are built beneath it, so the tabs do not
    // wake during SetUp. The stored-filter test depends on that: the first tab wakes in its
    // Open(0).
    Platform::GameObject* object = Make("ArsenalWindow", lobbyRoot, false);
    window = object->AddComponent<ArsenalWindow>();
    // The tabs name their scroll field differently, so each call passes a small function that
    // assigns the scroll and the detail card to the right members.
    weapons = MakeTab<View::UI::ArsenalWindow_WeaponTab, View::UI::ViewModels::WeaponViewModel>(
        "Weapons", weaponPage, [](auto& tab, auto* scroll, auto* detail) {
          tab._weaponsScrollRect = scroll;
          tab._viewModel = detail;
        });
    equipment = MakeTab<View::UI::ArsenalWindow_EquipmentTab, View::UI::ViewModels::EquipmentViewModel>(
        "Equipments", equipmentPage, [](auto& tab, auto* scroll, auto* detail) {
          tab._equipmentScrollRect = scroll;
          tab._viewModel = detail;
        });
    consumables = MakeTab<View::UI::ArsenalWindow_ConsumablesTab, View::UI::ViewModels::ConsumableViewModel>(
        "Consumables", consumablePage, [](auto& tab, auto* scroll, auto* detail) {
          tab._consumablesScrollRect = scroll;
          tab._viewModel = detail;
        });
    window->_windowWeaponContent = weapons;
    window->_equipmentContent = equipment;
    window->_consumableContent = consumables;
    lobby->_arsenalWindow = window;
    StartLobby();
  }
  // Clears the shared pointer while the distributor still exists. The unique_ptr is destroyed
  // later, together with the fixture, and the pointer would otherwise dangle into the next test.
  void TearDown() override {
    View::UI::LobbyRoot::Internal::Distributor = nullptr;
    EconomyTest::TearDown();
  }

  // Builds one page: a scroll with content, an inactive card template, a detail card, the tab
  // component and a binder that fills the content with cards from the tab's list.
  template <class Tab, class Card, class Wire>
  Tab* MakeTab(const std::string& list, Page<Card>& page, Wire wire) {
    page.object = Make(list + "Page", window->gameObject());
    Platform::GameObject* scrollObject = Make("Scroll", page.object);
    scrollObject->AddComponent<Platform::RectTransform>();
    page.scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* content = Make("Content", scrollObject);
    page.scroll->SetContent(content->AddComponent<Platform::RectTransform>());
    Platform::GameObject* cardTemplate = Make("Card", page.object, false);
    SetOnly2D(*cardTemplate->template AddComponent<Card>());
    page.detail = Make("Detail", page.object)->template AddComponent<Card>();
    SetOnly2D(*page.detail);
    Tab* tab = page.object->template AddComponent<Tab>();
    wire(*tab, page.scroll, page.detail);
    // The binder lives on an inactive object until source, container and template are all set.
    // Activating it earlier would start it half configured.
    Platform::GameObject* binderObject = Make(list + "Binder", page.object, false);
    auto* binder = binderObject->AddComponent<Lumora::Binding::CollectionBinder>();
    binder->_source.Component = tab;
    // The list name doubles as the member the binder looks up on the tab, so "Weapons",
    // "Equipments" and "Consumables" must match the names the tabs expose.
    binder->_source.MemberName = list;
    binder->_container = &content->transform();
    binder->_prefab = cardTemplate;
    binderObject->SetActive(true);
    return tab;
  }
  template <class Card>
  static void SetOnly2D(Card& card) {
    card._useOnly2D = true;
  }
  // Opens the window on a tab index: 0 for weapons, 1 for equipment, 2 for consumables. The frames
  // give list and cards time to settle before a test reads them.
  void Open(std::int32_t tab) {
    window->Open(tab);
    Frames(3);
  }
  // Sets the whole mask and rebinds explicitly, because this route skips the dropdown whose
  // closing would otherwise apply the change.
  void Filters(std::uint8_t value) {
    weapons->SetFilters(value);
    weapons->MakeBindReadyAndRebindAll();
    Frames(2);
  }
  // Returns raw ids in display order, so comparing against a literal list checks the order as well
  // as the contents.
  std::vector<std::uint16_t> ShownWeapons() const {
    std::vector<std::uint16_t> types;
    for (const GDI::WeaponItem& w : weapons->ShownWeapons()) types.push_back(w.Type().RawUid());
    return types;
  }
  // Sends a status through the distributor, as a server reply would arrive. It does not alter the
  // profile; tests that need changed data do that through held.Answer first.
  void Status(Profile::Api::EProfileApiMessage message, EMessageStatus status) {
    distributor->StatusMessage(message, status);
    Frames(2);
  }

  static constexpr GDI::EntityType Specter{0x1108};
  // Declared before the distributor that is constructed from it, so it is destroyed after it. Keep
  // this order.
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  std::unique_ptr<Profile::ProfileClientDistributor> distributor;
  ArsenalWindow* window = nullptr;
  View::UI::ArsenalWindow_WeaponTab* weapons = nullptr;
  View::UI::ArsenalWindow_EquipmentTab* equipment = nullptr;
  View::UI::ArsenalWindow_ConsumablesTab* consumables = nullptr;
  Page<View::UI::ViewModels::WeaponViewModel> weaponPage;
  Page<View::UI::ViewModels::EquipmentViewModel> equipmentPage;
  Page<View::UI::ViewModels::ConsumableViewModel> consumablePage;
};

// The bits as the cases use them: 1 for the player's tiers, 2 bought, 4 semi-automatic, 8
// bolt-action, 16 soft money, 32 hard money, 64 the third currency.
TEST_F(ClassicArsenal, TheFiltersCombineInsideAGroupByOrAndAcrossGroupsByAnd) {
  struct Case {
    const char* name;
    std::uint8_t filters;
    std::vector<std::uint16_t> shown;
  };
  // For 32 | 8, bolt-action leaves 0x1101 and 0x1108, and hard money then keeps 0x1108. For 1 | 4
  // | 32, the tiers leave 0x1104 to 0x1109, semi-automatic drops 0x1108, and hard money leaves
  // 0x1107 and 0x1109. A filter that matches nothing falls back to the equipped weapon, as the
  // case for 64 shows.
  const std::vector<Case> cases = {
      {"none", 0, {0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1106, 0x1107, 0x1108, 0x1109}},
      {"level 29 sees tiers 1 and 2", 1, {0x1104, 0x1105, 0x1106, 0x1107, 0x1108, 0x1109}},
      {"bought", 2, {0x1101}},
      {"no weapon in the third currency: the equipped one alone", 64, {0x1101}},
      {"soft or hard money",
       16 | 32,
       {0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1106, 0x1107, 0x1108, 0x1109}},
      {"bolt-action in hard money", 32 | 8, {0x1108}},
      {"semi-automatic of the player's tiers in hard money", 1 | 4 | 32, {0x1107, 0x1109}},
  };
  Open(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the mask of the one before, so the cases do not build on each other and
    // can be reordered.
    Filters(c.filters);
    EXPECT_EQ(ShownWeapons(), c.shown);
    EXPECT_EQ(weapons->WeaponsButtons().size(), c.shown.size()) << "one card per shown weapon";
  }
}

TEST_F(ClassicArsenal, ATemporaryCopyComesDirectlyBeforeItsWeapon) {
  // Second is owned and also gets a temporary copy, so the list holds two entries of the same type
  // that differ in IsTemp.
  Own(Second, 1);
  profile->ArsenalMut().AddTempWeapon(Second, 3);
  Open(0);
  Filters(0);
  const auto& shown = weapons->ShownWeapons();
  // Stops the test before the indexed reads below if the list is too short.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[1].Type(), Second);
  EXPECT_TRUE(shown[1].IsTemp());
  EXPECT_EQ(shown[2].Type(), Second);
  EXPECT_FALSE(shown[2].IsTemp());
}

TEST_F(ClassicArsenal, TheStoredFilterIsReadWithinAByteAndEachRunStartsFromTheDefault) {
  const auto fallback =
      static_cast<std::uint8_t>(Common::Engine::Game::Info()->ProfileFreshData()->DefaultWeaponFilters);
  // All three values lie outside 0..255. A plain cast to a byte would turn them into 255, 0 and
  // 112, which look like valid masks, so the range has to be checked before narrowing.
  for (const std::int32_t stored : {-1, 256, 70000}) {
    Platform::Preferences::SetInt("WEAPON_TAB_FILTERS", stored);
    EXPECT_EQ(weapons->ActiveFilters(), fallback) << stored;
  }
  Open(0);  // the first tab of the run wakes and drops the stored value
  // 48 is 16 | 32, a value that fits a byte. Now that the first tab has woken, it is read back as
  // stored.
  Platform::Preferences::SetInt("WEAPON_TAB_FILTERS", 48);
  EXPECT_EQ(weapons->ActiveFilters(), 48);
  // A second tab of the same run keeps the value; a new run (the class-wide flag reset) drops it.
  Make("Another", lobbyRoot)->AddComponent<View::UI::ArsenalWindow_WeaponTab>();
  EXPECT_EQ(Platform::Preferences::GetInt("WEAPON_TAB_FILTERS"), 48);
  // Resetting the class-wide flag stands in for restarting the game, so the next tab to wake
  // counts as the first of its run.
  View::UI::ArsenalWindow_WeaponTab::Internal::ResetForTests();
  Make("NextRun", lobbyRoot)->AddComponent<View::UI::ArsenalWindow_WeaponTab>();
  EXPECT_FALSE(Platform::Preferences::HasKey("WEAPON_TAB_FILTERS"));
}

TEST_F(ClassicArsenal, ClosingTheDropdownAfterAChangeSelectsTheEquippedWeapon) {
  // SetUp builds no filter dropdown, so this test adds one under the weapon page and hands it to
  // the tab before the window opens.
  Platform::GameObject* object = Make("Dropdown", weaponPage.object, false);
  auto* dropdown = object->AddComponent<DropdownFlags>();
  dropdown->_dropDown = Make("Panel", object, false);
  Platform::GameObject* content = Make("Content", dropdown->_dropDown.Get());
  dropdown->_content = &content->transform();
  dropdown->_itemPrefab = Make("Row", content, false)->AddComponent<BindableDataStore>();
  object->SetActive(true);
  weapons->_dropdownFilters = dropdown;
  Open(0);
  // Selects a weapon that is not the equipped one. Otherwise a selection that was kept and one
  // that was reset would look the same.
  weapons->OnSelectWeapon(GDI::WeaponItem(Specter, false));
  Frames(2);
  weapons->ShowFiltersDropdown();
  dropdown->Hide();
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Specter) << "no change keeps the selection";
  weapons->ShowFiltersDropdown();
  // Changes the mask while the dropdown is open, in place of a row click. Filter 2 keeps bought
  // weapons, which here means Rifle alone, so Specter drops out of the list.
  weapons->SetFilters(2);
  dropdown->Hide();
  Frames(2);
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Rifle);
  EXPECT_EQ(ShownWeapons(), (std::vector<std::uint16_t>{0x1101}));
}

// An id decides two things: which tab opens, and which selection it replaces. The selection of the
// other tab has to remain valid too, so each case checks both.
TEST_F(ClassicArsenal, OpeningPicksTabAndSelectionByTheKindOfId) {
  Own(Second, 1);
  struct Case {
    const char* name;
    GDI::EntityType id;
    std::int32_t tab;
    GDI::EntityType weapon;
    GDI::EntityType armor;
  };
  const GDI::EntityType firstChest = ArsenalWindow::FirstChestArmor;
  // An armour id with no design item still opens the equipment tab but selects the first chest
  // piece. A weapon id with no arsenal slot, and an id of another kind, both end on the weapon tab
  // with the equipped Rifle.
  const std::vector<Case> cases = {
      {"armour piece", firstChest, 1, Rifle, firstChest},
      {"armour id without a design item", GDI::EntityType(0x30FE), 1, Rifle, firstChest},
      {"weapon id: the arsenal slot of its element", GDI::EntityType(0x1102), 0, Second, firstChest},
      {"weapon id outside the arsenal slots", GDI::EntityType(0x11C8), 0, Rifle, firstChest},
      {"any other kind", GDI::EntityType(0x5100), 0, Rifle, firstChest},
  };
  // Equips the first chest piece, so the armour column has a known value in the rows that open the
  // weapon tab.
  profile->CharactersMut().SetEquippedWear(GDI::EWear::ArmorChest, firstChest.Element());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window is not closed between cases, so each call also covers opening over a window that
    // is already showing another tab.
    window->Open(c.id, ArsenalWindow::EOpenType::Open);
    Frames(2);
    EXPECT_EQ(window->Tab, c.tab);
    EXPECT_EQ(weapons->SelectedWeapon.Type(), c.weapon);
    EXPECT_EQ(equipment->SelectedEquipment, c.armor);
    EXPECT_TRUE(window->IsSelectedTab(c.tab));
  }
}

TEST_F(ClassicArsenal, ArrowsWalkTheListAndStopAtItsEnds) {
  Open(0);
  Filters(0);
  // Rifle, 0x1101, is the first entry of the unfiltered list, so the left arrow is off and moving
  // left must leave the selection alone.
  weapons->OnSelectWeapon(GDI::WeaponItem(Rifle, false));
  Frames(2);
  EXPECT_FALSE(weapons->WeaponsLeftArrowActive());
  EXPECT_TRUE(weapons->WeaponsRightArrowActive());
  weapons->MoveLeftButton();
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Rifle);
  weapons->MoveRightButton();
  Frames(2);
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Second);
  EXPECT_TRUE(weaponPage.detail->WeaponItem().Type() == Second) << "the detail card follows";
  // A selection the list does not hold shows both arrows, and either jumps to the first entry.
  weapons->OnSelectWeapon(GDI::WeaponItem(TempRifle, true));
  // The temporary Rifle was not added to the profile, so the list has no position for it. Not
  // found must not be treated as an index to step from.
  EXPECT_TRUE(weapons->WeaponsLeftArrowActive());
  EXPECT_TRUE(weapons->WeaponsRightArrowActive());
  weapons->MoveRightButton();
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Rifle);
}

TEST_F(ClassicArsenal, AnEmptyListEndsTheWaitsAndTheArrowsDoNothing) {
  // Hides all nine weapons through their design data, so the list is empty for a reason other than
  // the filters.
  for (std::uint16_t id = 0x1101; id <= 0x1109; ++id) Design(GDI::EntityType(id)).DontShowInArsenal = true;
  Open(0);
  Filters(0);  // no filter: no fallback to the equipped weapon
  EXPECT_TRUE(weapons->ShownWeapons().empty());
  EXPECT_FALSE(weapons->ListUpdating()) << "nothing will report completion";
  // With no entries both arrows are off, unlike a selection missing from a filled list, which
  // turns both on. The selection itself stays on Rifle although no card shows it.
  EXPECT_FALSE(weapons->WeaponsLeftArrowActive());
  EXPECT_FALSE(weapons->WeaponsRightArrowActive());
  weapons->MoveLeftButton();
  weapons->MoveRightButton();
  EXPECT_EQ(weapons->SelectedWeapon.Type(), Rifle);
}

TEST_F(ClassicArsenal, ATabThatGoesEndsItsWaitingRoutines) {
  Open(1);
  auto* tab = equipment;
  // The reference tells whether the tab still exists without keeping it alive. The raw pointer
  // must not be used after the Destroy below.
  const Platform::ObjectRef<View::UI::ArsenalWindow_EquipmentTab> ref(tab);
  // A centring started while the list is being filled, then the page goes away.
  tab->MakeBindReadyAndRebindAll();
  // The task is kept, not awaited, so the test can check that it finishes once its page is
  // switched off. No frame runs in between, so the centring is still waiting at that moment.
  Platform::Task<void> centring = tab->SetCentringTarget(false);
  equipmentPage.object->SetActive(false);
  Frames(2);
  EXPECT_TRUE(centring.IsCompleted());
  Platform::Destroy(equipmentPage.object);
  Frames(2);
  EXPECT_FALSE(ref.IsAlive());
}

// A server action takes two steps here: held.Answer completes the call and may alter the profile,
// then Status notifies the listeners. The card is checked after both.
TEST_F(ClassicArsenal, AnEquipThroughTheTabRebuildsFromTheCacheAndARefusedBuyChangesNothing) {
  const GDI::EntityType chest = ArsenalWindow::FirstChestArmor;
  profile->StatsMut()._level = 60;
  window->Open(chest, ArsenalWindow::EOpenType::Open);
  Frames(3);
  ASSERT_EQ(equipment->SelectedEquipment, chest);
  EXPECT_TRUE(std::find(equipment->ShownEquipment().begin(), equipment->ShownEquipment().end(), chest) !=
              equipment->ShownEquipment().end());
  for (const GDI::EntityType piece : equipment->ShownEquipment())
    EXPECT_NE(piece.SubCategory(), static_cast<std::uint8_t>(GDI::EWear::ArmorBots));
  auto* detail = equipmentPage.detail;
  // Gives the player the chest piece at level 1 before the equip button is pressed.
  profile->ArsenalMut().Wear(chest) = 1;
  Button(detail, "EquipWear")->Press();
  ASSERT_EQ(held.Calls.back(), "EquipWear(3001)");
  // The profile is changed inside the answer, so it already holds the new wear when the status
  // message makes the tab read it again.
  held.Answer(EMessageStatus::Ok, [&](Profile::Store::PlayerProfile& p) {
    p.CharactersMut().SetEquippedWear(GDI::EWear::ArmorChest, chest.Element());
  });
  Status(Profile::Api::EProfileApiMessage::EquipWear, EMessageStatus::Ok);
  EXPECT_TRUE(detail->IsEquipped());
  EXPECT_EQ(journal, (std::vector<std::string>{"sound"}));

  // Ample funds in both currencies, so the press gets as far as the BuyWear call and the refusal
  // comes from the reply.
  profile->ResourcesMut().SetSoftMoneyMut(1000000);
  profile->ResourcesMut().SetHardMoneyMut(100000);
  const std::int32_t level = detail->CurrentLevel();
  Button(detail, "BuyUpgrade")->Press();
  ASSERT_EQ(held.Calls.back(), "BuyWear(3001)");
  // No profile change goes with this answer, so a level that moved would have to come from the
  // card itself.
  held.Answer(EMessageStatus::NotEnoughLevel);
  Status(Profile::Api::EProfileApiMessage::BuyWear, EMessageStatus::NotEnoughLevel);
  EXPECT_EQ(detail->CurrentLevel(), level);
  // The single entry is the sound of the earlier equip; the refused purchase must not add a second
  // one.
  EXPECT_EQ(journal, (std::vector<std::string>{"sound"})) << "a refused buy plays and reports nothing";
}

TEST_F(ClassicArsenal, TheConsumablesTabOrdersPacksByConsumableThenCountAndJumpsToItsSelection) {
  Open(0);
  window->SelectTab(2);
  Frames(2);
  const auto& packs = consumables->ShownConsumables();
  // Must stop the test on an empty list, since front() below would be undefined.
  ASSERT_FALSE(packs.empty());
  EXPECT_EQ(consumables->SelectedConsumable, packs.front());
  // Compares neighbours, starting at the second pack. Packs of one consumable may have equal
  // counts, hence the less-or-equal.
  for (std::size_t i = 1; i < packs.size(); ++i) {
    const auto* a = packs[i - 1].TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
    const auto* b = packs[i].TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
    EXPECT_TRUE(a->Consumable.Element() < b->Consumable.Element() ||
                (a->Consumable.Element() == b->Consumable.Element() && a->Count <= b->Count));
  }
  // The selected pack is the first in the list, so the scroll has to stand at index 0.
  EXPECT_EQ(consumablePage.scroll->CurrentSelectedItem(), 0);
  EXPECT_EQ(consumables->ConsumablesButtons().size(), packs.size());
}

TEST_F(ClassicArsenal, AValidationReplyWritesOneLineAndRebindsTheWindow) {
  Open(0);
  // Counts the lines beforehand and compares the difference, so matching lines logged earlier do
  // not disturb the result.
  const std::size_t before = Logged("[ArsenalWindow] - OnValidated: validation status Ok");
  Status(Profile::Api::EProfileApiMessage::Validate, EMessageStatus::Ok);
  EXPECT_EQ(Logged("[ArsenalWindow] - OnValidated: validation status Ok"), before + 1);
  // After closing, the same reply must leave the count where it was, which shows that the window
  // gave up its subscription.
  window->Close();
  Frames(2);
  Status(Profile::Api::EProfileApiMessage::Validate, EMessageStatus::Ok);
  EXPECT_EQ(Logged("[ArsenalWindow] - OnValidated: validation status Ok"), before + 1)
      << "hidden: not listening";
}

}  // namespace
}  // namespace Korvane::Testing
