// Tests of the windows around the weapon card: the detail window's offered step, its purchases and their
// effects by status; the temporary-weapon window's prices and prolong; the preview window's memory; the
// tier arsenal's groups, padding and forced scroll; and the perk binder.
#include <gtest/gtest.h>

#include "core/common_game.h"
#include "ui/lobby/economy/arsenal_item_window.h"
#include "ui/lobby/economy/arsenal_preview_window.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/arsenal_window_v3.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/perks_window.h"
#include "uikit/widgets/custom_scroll_rect.h"

namespace Korvane::Testing {
namespace {

using View::UI::ArsenalItemWindow;
using View::UI::ArsenalPreviewWindow;
using View::UI::ArsenalTempWeaponWindow;
using View::UI::ArsenalWindowV3;
using W = View::UI::ViewModels::WeaponViewModel;
using GDI::EWeaponModule;
using View::UI::Lobby;
using View::UI::ProlongPriceOf;

// [SECTION] Detail window

class DetailWindow : public EconomyTest {
 protected:
  // Window, card and lobby fields are wired before StartLobby runs, an order each window fixture
  // here keeps. The profile and the design data are adjusted after it, and the tests then open the
  // window, so it reads the adjusted values.
  void SetUp() override {
    EconomyTest::SetUp();
    Platform::GameObject* object = Make("ArsenalItemWindow", lobbyRoot, false);
    window = object->AddComponent<ArsenalItemWindow>();
    card = Make("Card", object)->AddComponent<W>();
    window->_viewModel = card;
    lobby->_arsenalItemWindow = window;
    StartLobby();
    profile->ResourcesMut().SetSoftMoneyMut(5000);
    // Module level 2 needs body level 2: with body 1 and every module at 1 the body is the next step.
    Design(Rifle).ModuleLevels[2].BodyLock = 2;
  }
  // Gives the opening three frames to finish before checking it. A failed ASSERT returns only from
  // this helper, not from the test that called it, so later failures in that test may just follow
  // from a window that never opened.
  void OpenRifle() {
    window->Open(GDI::WeaponItem(Rifle, false));
    Frames(3);
    ASSERT_EQ(lobby->CurrentWindow(), window);
  }
  ArsenalItemWindow* window = nullptr;
  W* card = nullptr;
};

// For a weapon the profile lacks, body level 1 is the purchase itself, hence the price of
// BodyLevels[1]. The request is recorded at the press but stays unanswered until held.Answer,
// which lets the test check the call apart from its effects. The journal is compared as an ordered
// list: sound first, then the purchase report.
TEST_F(DetailWindow, AWeaponNotOwnedOffersItsBuyPriceAndUpgradeBuysIt) {
  OpenRifle();
  EXPECT_EQ(window->OfferedPrice(), Design(Rifle).BodyLevels[1].Price);
  Button(window, "Upgrade")->Press();
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"BuyWeapon(1101,false)"}));
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_weapon"}));
}

// Owned with body 1 and modules at 1, the rifle meets the lock set in SetUp: module level 2 needs
// body 2, so the only step left is the body, priced by BodyLevels[2]. In the recorded call the
// middle argument is 0 for the body; a module purchase sends the module's index there.
TEST_F(DetailWindow, TheBodyUpgradeEffectPlaysOnlyForOk) {
  Own(Rifle, 1, 1);
  OpenRifle();
  ASSERT_TRUE(window->Weapon().IsAllModulesUpgradedToLock());
  EXPECT_EQ(window->OfferedPrice(), Design(Rifle).BodyLevels[2].Price);
  Platform::Button* upgrade = Button(window, "Upgrade");
  upgrade->Press();
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"UpgradeWeaponModule(1101,0,false)"}));
  // This answer carries no profile change, so the body must still be 1 afterwards. The refusal
  // must also leave the button usable, because the second press has to produce the request that is
  // answered with Ok.
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(2);
  EXPECT_TRUE(journal.empty()) << "a refused upgrade shows no effect";
  EXPECT_EQ(window->Weapon().Data().BodyLevel(), 1);
  upgrade->Press();
  // The callback plays the part of the profile sync that comes with a reply: it raises the cached
  // body level to 2, and the window has to show that value without being opened again.
  held.Answer(EMessageStatus::Ok, [](Profile::Store::PlayerProfile& p) {
    p.ArsenalMut().Weapon(Rifle.Element()).SetBodyLevel(2);
  });
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_upgrade_weapon"}));
  EXPECT_EQ(window->Weapon().Data().BodyLevel(), 2) << "the window rebound on the synced cache";
}

// Hard money as the price of body level 1 makes the rifle premium, yet its next module step still
// costs soft money. The affordability check has to follow the currency of the offered price, not
// the kind of weapon. SetUp grants 5000 soft money for this, and module 1, selected by default, is
// the index sent.
TEST_F(DetailWindow, APremiumWeaponsModuleIsCheckedAtThePriceAsComputed) {
  Design(Rifle).BodyLevels[1].Price = GDI::Loot::Price(GDI::ECurrency::MoneyHard, 50);
  Own(Rifle, 1, 0);
  OpenRifle();
  ASSERT_TRUE(window->IsPremium());
  const GDI::Loot::Price offered = window->OfferedPrice();
  ASSERT_EQ(offered.Currency, GDI::ECurrency::MoneySoft);
  Button(window, "BuyModule")->Press();
  EXPECT_FALSE(PopupShown()) << "no hard money is asked for a soft price";
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"UpgradeWeaponModule(1101,1,false)"}));
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"sound", "purchase:arsenal_buy_module"}));
}

// Modules at level 5 leave nothing to buy although the body is only 1. The window then reports an
// empty price, the action Maxed and the lock reason MaxedWeapon. A refused index must not disturb
// the selection, so it stays at module 1.
TEST_F(DetailWindow, ModulesOutsideTheRangeAreIgnoredAndMaxedOnesOfferNothing) {
  Own(Rifle, 1, 5);
  OpenRifle();
  // Cleared after the open, so the expected message can only come from SelectModule.
  _log.Clear();
  window->SelectModule(9);
  EXPECT_TRUE(_log.Contains("module 9 is ignored"));
  EXPECT_EQ(window->SelectedModuleIndex(), 1);
  EXPECT_EQ(window->OfferedPrice(), GDI::Loot::Price{});
  EXPECT_EQ(window->CurrentAction(), W::EProductAction::Maxed);
  EXPECT_EQ(window->UpgradeBodyLockedBy(), W::EProductLockedBy::MaxedWeapon);
}

TEST_F(DetailWindow, BuyModuleAvailableStopsAtLevelThreeAndAtTheTopBody) {
  struct Case {
    std::uint8_t body;
    std::uint8_t modules;
    bool available;
  };
  // Body 1 with modules at 0 can still buy. Body 3 with modules at 3 is stopped by the module
  // level, and body 5 with modules at 0 by the body alone. The window is reopened for each case
  // because the ownership changes underneath it.
  for (const Case c : {Case{1, 0, true}, Case{3, 3, false}, Case{5, 0, false}}) {
    SCOPED_TRACE(int(c.modules));
    Own(Rifle, c.body, c.modules);
    window->Open(GDI::WeaponItem(Rifle, false));
    Frames(3);
    EXPECT_EQ(window->BuyModuleAvailable(1), c.available);
  }
  EXPECT_FALSE(window->BuyModuleAvailable(6));
}

// [SECTION] Temporary-weapon and preview windows

class TempWindow : public EconomyTest {
 protected:
  // The temporary weapon is stored only after the lobby has started, and its slot is kept because
  // the tests read and rewrite the record through it. The card gets the stored weapon directly,
  // without a window being open.
  void SetUp() override {
    EconomyTest::SetUp();
    Platform::GameObject* object = Make("ArsenalTempWeaponWindow", lobbyRoot, false);
    window = object->AddComponent<ArsenalTempWeaponWindow>();
    window->_weaponView = Make("Card", object)->AddComponent<W>();
    lobby->_arsenalTempWeaponWindow = window;
    StartLobby();
    slot = profile->ArsenalMut().AddTempWeapon(TempRifle, 2);
    auto stored = profile->Arsenal().GetTempWeapon(slot);
    // The record is a local copy, so it has to be written back with SetTempWeapon. The count 2 is
    // chosen to differ from the 0 of a fresh record, which lets a test tell which of the two a
    // price was computed from.
    stored.ProlongCount = 2;
    profile->ArsenalMut().SetTempWeapon(slot, stored);
    profile->ResourcesMut().SetHardMoneyMut(1000);
    card = Card("Card");
    card->SetItem(stored.Weapon, false, -1);
  }
  ArsenalTempWeaponWindow* window = nullptr;
  W* card = nullptr;
  std::int32_t slot = 0;
};

// The card opens the window with a new record whose count is 0, while the profile holds 2 for the
// same weapon. The price must be the one for 2, and it must equal the price on the card, or the
// player would see two prices for one prolong.
TEST_F(TempWindow, APreviewFromACardIsPricedByTheStoredProlongCount) {
  card->UpgradeWeapon();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(window->State(), ArsenalTempWeaponWindow::WindowState::Preview);
  EXPECT_EQ(window->Record().ProlongCount, 0) << "the opener's fresh record";
  const auto& entry = *Weapons().TempWeaponsPerTier[0];
  EXPECT_EQ(window->ProlongPriceValue(), ProlongPriceOf(entry, 2));
  EXPECT_EQ(window->ProlongPriceValue(), card->ProlongPriceValue());
}

TEST_F(TempWindow, NoProlongPastTheMaximumWhateverTheMoney) {
  auto stored = profile->Arsenal().GetTempWeapon(slot);
  // Exactly the maximum, not one above it, so the limit itself already refuses. With nine million
  // in hard money the price cannot be the reason. The cast is there because the stored count is a
  // single byte.
  stored.ProlongCount = static_cast<std::uint8_t>(Weapons().TempWeaponsPerTier[0]->MaxProlongCount);
  profile->ArsenalMut().SetTempWeapon(slot, stored);
  profile->ResourcesMut().SetHardMoneyMut(9'000'000);
  window->Open(ArsenalTempWeaponWindow::WindowState::Preview, stored, Lobby::EOpenType::Open);
  Frames(3);
  EXPECT_FALSE(window->IsCanProlong());
}

// The window is opened once and carries its state from case to case, so the one case that ends in
// Received must come last. Locked with slot 250 shows that the status matters even when the slot
// fits; Ok with 253 shows that this index does not count as a temporary slot; only Ok with 250
// satisfies both.
TEST_F(TempWindow, ProlongAndEquipTurnsReceivedOnlyForOkWithATemporarySlotEquipped) {
  window->Open(ArsenalTempWeaponWindow::WindowState::Discard, profile->Arsenal().GetTempWeapon(slot),
               Lobby::EOpenType::Open);
  Frames(3);
  struct Case {
    EMessageStatus status;
    std::uint8_t equipped;
    ArsenalTempWeaponWindow::WindowState state;
  };
  for (const Case c : {Case{EMessageStatus::Locked, 250, ArsenalTempWeaponWindow::WindowState::Discard},
                       Case{EMessageStatus::Ok, 253, ArsenalTempWeaponWindow::WindowState::Discard},
                       Case{EMessageStatus::Ok, 250, ArsenalTempWeaponWindow::WindowState::Received}}) {
    SCOPED_TRACE(int(c.equipped));
    window->ProlongAndEquipTempWeapon();
    held.Answer(c.status, [&](Profile::Store::PlayerProfile& p) {
      p.CharactersMut().EquippedWeaponIndex = c.equipped;
    });
    Frames(2);
    EXPECT_EQ(window->State(), c.state);
  }
  // The answers change only the equipped index, so the stored count is still the 2 from SetUp when
  // the third request is sent.
  EXPECT_EQ(held.Calls.back(), "ProlongTempWeapon(1164,2,true)") << "the stored count is sent";
}

// The two opens differ in both weapon and flag, so a window that remembered its first open would
// come back with Rifle and false. Opening another window and going back makes it show again from
// its own memory, without new arguments.
TEST_F(EconomyTest, ThePreviewWindowShowsTheWeaponOfItsLastOpen) {
  Platform::GameObject* object = Make("ArsenalPreviewWindow", lobbyRoot, false);
  auto* window = object->AddComponent<ArsenalPreviewWindow>();
  auto* card = Make("Card", object)->AddComponent<W>();
  window->_viewModel = card;
  Lumora::UI::UIWindow* other =
      Make("Other", lobbyRoot, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  StartLobby();
  window->Open(GDI::WeaponItem(Rifle, false), false);
  Frames(3);
  window->Open(GDI::WeaponItem(Second, false), true);
  Frames(3);
  lobby->Open(*other);
  Frames(3);
  lobby->Back();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(card->Type(), Second);
  EXPECT_TRUE(window->IsBuffInfo());
}

// [SECTION] Tier arsenal

class TierArsenal : public EconomyTest {
 protected:
  // The group template sits inside the scroll content and the card template inside the group's
  // card holder. GroupNames lists every child of the content, so the expected names only match if
  // the template does not remain there as an extra entry.
  void SetUp() override {
    EconomyTest::SetUp();
    Platform::GameObject* object = Make("ArsenalWindowV3", lobbyRoot, false);
    Platform::GameObject* scrollObject = Make("Scroll", object);
    scrollObject->AddComponent<Platform::RectTransform>();
    scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* contentObject = Make("Content", scrollObject);
    scroll->SetContent(contentObject->AddComponent<Platform::RectTransform>());
    Platform::GameObject* groupObject = Make("Group", contentObject);
    auto* group = groupObject->AddComponent<Lumora::Binding::BindableDataStore>();
    Platform::GameObject* cards = Make("Cards", groupObject);
    // The card holder is reached through the group's exposed object, and CardsOf counts its
    // children by the same path.
    group->_exposedObject = cards;
    auto* cardTemplate = Make("Card", cards)->AddComponent<W>();
    Platform::GameObject* buttons = Make("Buttons", object);
    auto* button = Make("Button", buttons)->AddComponent<Lumora::Binding::BindableDataStore>();
    window = object->AddComponent<ArsenalWindowV3>();
    window->_weaponsScrollRect = scroll;
    window->_groupPrefab = group;
    window->_weaponViewModelPrefab = cardTemplate;
    window->_tiersButtonsContainer = &buttons->transform();
    window->_tierButtonPrefab = button;
    lobby->_arsenalV3Window = window;
    StartLobby();
  }
  std::vector<std::string> GroupNames() const {
    std::vector<std::string> names;
    for (Platform::Transform* child : scroll->content()->gameObject()->transform().Children())
      names.push_back(
          child->gameObject()->GetComponent<Lumora::Binding::BindableDataStore>()->GetString("Name"));
    return names;
  }
  // Takes the position in the list, not the group key: with temporary weapons present, position 0
  // is "T" and tier 1 moves to position 1. Padding cards are counted too.
  std::size_t CardsOf(int position) const {
    auto* group = scroll->content()
                      ->gameObject()
                      ->transform()
                      .GetChild(position)
                      ->gameObject()
                      ->GetComponent<Lumora::Binding::BindableDataStore>();
    return group->ExposedObject()->transform().Children().size();
  }
  ArsenalWindowV3* window = nullptr;
  CustomUI::CustomScrollRect* scroll = nullptr;
};

// Design tier 3 gives key 2, named "C". The temporary group has the highest key but is listed
// first, so the order is T, E, D, C and the scroll must go to position 3, not to 2 as the key
// alone would suggest.
TEST_F(TierArsenal, TheTemporaryGroupComesFirstAndTheListScrollsToTheAskedGroup) {
  profile->ArsenalMut().AddTempWeapon(TempRifle, 3);
  // The log is emptied before the open because the last check counts messages exactly.
  _log.Clear();
  window->Open(GDI::WeaponItem(GDI::EntityType(0x1109), false), Lobby::EOpenType::Open);  // design tier 3
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"T", "E", "D", "C"}));
  EXPECT_EQ(window->LastScrolledPosition(), 3) << "the widget of group C";
  EXPECT_EQ(CardsOf(0), 1u) << "the temporary group is never padded";
  EXPECT_EQ(CardsOf(2), 2u) << "one weapon of tier 2 and the empty card";
  EXPECT_EQ(window->WeaponsPerTier().at(ArsenalWindowV3::TempGroupKey).size(), 1u);
  // A second rebind groups every weapon again, so the count stays at 7 only if each clamped weapon
  // type is remembered. Tier 0 is clamped to 1, which puts these weapons into "E".
  window->WindowRebindAll();
  EXPECT_EQ(Logged("is outside 1..7"), 7u) << "the content's tier-0 weapons, logged once each";
}

// With no "T" in front, "E" takes position 0. Tiers 4 to 7 have no weapons here and so get no
// group at all. The even card count holds because a tier with an odd number of weapons receives
// one empty card.
TEST_F(TierArsenal, WithoutTemporaryWeaponsTheTiersPresentKeepTheirNames) {
  window->Open(GDI::WeaponItem(Rifle, false), Lobby::EOpenType::Open);
  Frames(3);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"E", "D", "C"}));
  EXPECT_EQ(CardsOf(0) % 2, 0u);
}

// [SECTION] Perks

TEST_F(EconomyTest, ThePerkBinderSetsUpPerksAndRefusesWhatIsNoPerk) {
  StartLobby();
  Platform::GameObject* object = Make("Perk", lobbyRoot, false);
  auto* source = object->AddComponent<Lumora::Binding::BindableDataStore>();
  auto* model = object->AddComponent<View::UI::ViewModels::PerkViewModel>();
  auto* binder = object->AddComponent<View::UI::ViewModels::PerkViewModelBinder>();
  binder->_source.Component = source;
  binder->_source.MemberName = "GetInt";
  binder->_source.Params = "perk";
  binder->AllowNull = true;
  // The value is stored before the object is activated, so the first bind already finds a perk and
  // the model starts out non-null.
  source->SetValue("perk", std::int32_t{0x7021});
  object->SetActive(true);
  ASSERT_FALSE(model->IsNull());
  const auto* perk = model->Perk();
  struct Case {
    std::int32_t type;
    bool allowNull;
    const char* log;
  };
  // Three ways to be refused: 0 while null is not allowed, an id of another type, and an id that
  // does not exist. The last two run with AllowNull set, which shows that it excuses only 0. Each
  // case must leave the perk from the first bind in place, compared by pointer.
  for (const Case c : {Case{0, false, "is none"}, Case{0x1101, true, "is not BuffSettings type"},
                       Case{0x7FFF, true, "not exist"}}) {
    SCOPED_TRACE(c.log);
    _log.Clear();
    binder->AllowNull = c.allowNull;
    source->SetValue("perk", c.type);
    binder->Rebind();
    EXPECT_TRUE(_log.Contains(c.log));
    EXPECT_EQ(model->Perk(), perk) << "the view model keeps its perk";
  }
  // The same 0 that was refused above now clears the model, so AllowNull alone makes the
  // difference.
  binder->AllowNull = true;
  source->SetValue("perk", std::int32_t{0});
  binder->Rebind();
  EXPECT_TRUE(model->IsNull());
}

// The localizer is removed after the lobby has started, and the log is cleared after the
// activation, so the message must come from the bind that Setup triggers. The label has to stay
// empty rather than show a raw key.
TEST_F(EconomyTest, APerkNameWithoutALocalizerFailsTheBindLogged) {
  StartLobby();
  Common::Engine::Game::LocalizerFunc = nullptr;
  Platform::GameObject* object = Make("Perk", lobbyRoot, false);
  auto* model = object->AddComponent<View::UI::ViewModels::PerkViewModel>();
  Platform::TextLabel* name = Label(model, "Name");
  object->SetActive(true);
  _log.Clear();
  model->Setup(GDI::EntityType(0x7021).TypedInfo<GDI::Perks::BuffSettings>());
  EXPECT_TRUE(_log.Contains("no localizer"));
  EXPECT_TRUE(name->text().empty());
}

}  // namespace
}  // namespace Korvane::Testing

namespace Korvane::Testing {
namespace {

// The profile is filled before StartLobby, since nothing here asks for a rebind afterwards. For an
// ordinary weapon the equipped index is its element number. Owned at body 2, the weapon shows
// level 3, so the displayed level is not simply the body level.
TEST_F(EconomyTest, TheHomeScreenShowsTheEquippedWeaponOnItsCard) {
  auto* home = Make("ControlCentreWindow", lobbyRoot, false)->AddComponent<View::UI::ControlCentreWindow>();
  auto* card = Make("Card", home->gameObject())->AddComponent<View::UI::ViewModels::WeaponViewModel>();
  home->_weaponViewModel = card;
  lobby->_desktopWindow = home;
  lobby->_controlCentre = home;
  Own(Second, 2);
  profile->CharactersMut().EquippedWeaponIndex = Second.Element();
  StartLobby();
  EXPECT_EQ(card->Type(), Second);
  EXPECT_EQ(card->WeaponLevel(), 3);
  EXPECT_TRUE(card->IsCurrentItemEquipped());
}

}  // namespace
}  // namespace Korvane::Testing
