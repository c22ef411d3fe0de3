// Tests of the shop and the special-offer popup: sections, buttons and forced scroll, the pairing of
// cards, held special offers and their expiry, the price and time texts, and buying under the blackout
// (one buy at a time, the price check, store packs, refused statuses), on the shipped design data.
#include <gtest/gtest.h>

#include "gamedata/loot_section.h"
#include "platform/clock.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "view/battle/world/item_views.h"

namespace Korvane::Testing {
namespace {

using GDI::Loot::EShopLootView;
using GDI::Loot::ShopLootBoxInfo;
using Lumora::Binding::BindableDataStore;
using Profile::Store::LootStore;
using View::UI::EShopGroup;
using View::UI::ShopWindow;
using View::UI::SpecialOfferPopup;
using OfferCard = View::UI::ViewModels::ShopItemViewModel;

// Recorded calls print an offer's type in lower-case hex, so 46880 is the b720 in BuyBox(b720) and
// 46944 is the b760 expected from the popup.
constexpr GDI::EntityType Soft2000{46880};     // 20 hard, SmallSquare
constexpr GDI::EntityType Hard80{46864};       // a store pack
constexpr GDI::EntityType StarterPack{46944};  // a special offer, 99 hard, Billboard

// Builds a slot that ends secondsLeft from now on the profile clock, the seconds being turned into
// ticks first. A negative value gives a slot that has already ended: Held(StarterPack, -60) ended
// a minute ago.
LootStore::BoxStore Held(GDI::EntityType box, std::int64_t secondsLeft) {
  LootStore::BoxStore slot;
  slot.Type = box;
  slot.SetRewardsCount(1);
  slot.SetTargetTime(Lumora::DateTime(
      Profile::Store::ProfileTime::UtcNow().Ticks + secondsLeft * Lumora::DateTime::TicksPerSecond,
      Lumora::DateTimeKind::Utc));
  return slot;
}

// Fixture with a hand-built shop window on the shipped design data. The scene holds only what the
// window fills or scrolls, so the tests can count sections, containers, buttons and cards as plain
// child objects.
class Shop : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // Each BuyBox stays unanswered until the test calls held.Answer or held.Fail, which leaves
    // time to look at the blackout and the pending state in between.
    held.holdBuyBox = true;
    // The catalogue's card templates, one per view kind, held outside the lobby as prefabs are.
    catalogue = Make("ItemViews", nullptr, false)->AddComponent<View::Entities::ItemViews>();
    // Every view kind gets a template of its own, so an offer can be given any ShopView and still
    // find a card. The test that needs templates to be missing clears this list again.
    for (const EShopLootView kind :
         {EShopLootView::Mini, EShopLootView::SmallSquare, EShopLootView::Square, EShopLootView::Horizontal,
          EShopLootView::Vertical, EShopLootView::Billboard}) {
      Platform::GameObject* card = Make("Card" + std::to_string(int(kind)), nullptr, false);
      card->AddComponent<OfferCard>();
      catalogue->UIInfo()._lootUIInfo._shopLootView.push_back({kind, card});
    }
    // The catalogue and the window are both handed over before StartLobby runs at the end of the
    // set-up, the same order the shipped-catalogue fixture uses.
    view->_itemViews = catalogue;

    Platform::GameObject* object = Make("ShopWindow", lobbyRoot, false);
    Platform::GameObject* scrollObject = Make("Scroll", object);
    scrollObject->AddComponent<Platform::RectTransform>();
    scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* contentObject = Make("Content", scrollObject);
    scroll->SetContent(contentObject->AddComponent<Platform::RectTransform>());
    // The templates sit inside the containers they fill, as the scene authors them.
    Platform::GameObject* sectionObject = Make("Section", contentObject);
    // A section widget puts its offer containers under its exposed object, not directly under
    // itself. Containers() relies on that when it walks from a section to its card counts.
    auto* section = sectionObject->AddComponent<BindableDataStore>();
    section->_exposedObject = Make("Offers", sectionObject);
    auto* container = Make("Container", section->_exposedObject.Get())->AddComponent<BindableDataStore>();
    Platform::GameObject* buttons = Make("Buttons", object);
    auto* button = Make("Button", buttons)->AddComponent<BindableDataStore>();
    window = object->AddComponent<ShopWindow>();
    window->_scroll = scroll;
    window->_sectionPrefab = section;
    window->_containerPrefab = container;
    window->_sectionButtonsContainer = &buttons->transform();
    window->_sectionButtonPrefab = button;
    lobby->_shopWindow = window;
    StartLobby();
  }

  // Opens the shop through the lobby and lets three frames pass, so the window is current and its
  // forced scroll has been carried out before the caller looks. The ASSERT needs a void function
  // and leaves only this helper when it fails; the calling test goes on.
  void OpenAt(EShopGroup section) {
    lobby->OpenShop(section);
    Frames(3);
    ASSERT_EQ(lobby->CurrentWindow(), window);
  }
  Platform::Transform& Content() const { return scroll->content()->gameObject()->transform(); }
  // Looks up the child index of a section under the scroll content. -1 means the section is not
  // shown, which is the state expected of special offers while no slot is held.
  std::int32_t PositionOf(EShopGroup section) const {
    for (const auto& [shown, index] : window->SectionOnScroll())
      if (shown == section) return index;
    return -1;
  }
  // The cards per offer container of a shown section.
  std::vector<std::size_t> Containers(EShopGroup section) const {
    std::vector<std::size_t> sizes;
    const std::int32_t position = PositionOf(section);
    // A hidden section gives an empty list here instead of a GetChild(-1), so a comparison with
    // the expected sizes fails cleanly.
    if (position < 0) return sizes;
    auto* widget = Content().GetChild(position)->gameObject()->GetComponent<BindableDataStore>();
    // Each child of the exposed object is one container and that container's children are its
    // cards, so a pair followed by a single card reads as {2, 1}.
    for (Platform::Transform* c : widget->ExposedObject()->transform().Children())
      sizes.push_back(c->Children().size());
    return sizes;
  }
  std::vector<OfferCard*> Cards(EShopGroup section) const {
    std::vector<OfferCard*> cards;
    const std::int32_t position = PositionOf(section);
    if (position < 0) return cards;
    for (OfferCard* card :
         Content().GetChild(position)->gameObject()->GetComponentsInChildren<OfferCard>(false))
      cards.push_back(card);
    return cards;
  }
  // Finds a card by its offer's type, or gives null when the section is hidden or lacks the offer.
  // A rebuild replaces the cards, so take the pointer again after one instead of keeping it.
  OfferCard* CardOf(EShopGroup section, GDI::EntityType offer) const {
    for (OfferCard* card : Cards(section))
      if (card->Info() != nullptr && card->Info()->Type() == offer) return card;
    return nullptr;
  }
  // Gives write access to the design data that the window itself reads. A change made through it
  // shows up at the next WindowRebindAll, without opening the shop again.
  GDI::Loot::LootGdInfoSection& Loot() {
    return *const_cast<GDI::Loot::LootGdInfoSection*>(Common::Engine::Game::Info()->Loot());
  }
  // Counts builds by their log line. Opening the shop already logs some, so tests store the count
  // first and compare the difference.
  std::size_t Builds() const { return Logged("SetupShopItems: setup"); }

  View::Entities::ItemViews* catalogue = nullptr;
  ShopWindow* window = nullptr;
  CustomUI::CustomScrollRect* scroll = nullptr;
};

// [SECTION] Building

TEST_F(Shop, OnlySectionsWithOffersShowInOrderAndEachButtonCentresItsSection) {
  OpenAt(EShopGroup::Soft);
  const auto& shown = window->SectionOnScroll();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(PositionOf(EShopGroup::SpecialOffers), -1) << "no held offer, no section";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].second, static_cast<std::int32_t>(i));
    if (i > 0) {
      // The strict comparison checks the order and also rules out a section that is listed twice.
      EXPECT_LT(shown[i - 1].first, shown[i].first);
    }
  }
  // The section template was itself authored under the content, so this equality also demands that
  // the window does not leave it there among the shown sections. The same holds for the button
  // template below.
  EXPECT_EQ(Content().childCount(), static_cast<int>(shown.size()));
  Platform::Transform& buttons = *window->_sectionButtonsContainer.Get();
  ASSERT_EQ(buttons.childCount(), static_cast<int>(shown.size()));
  EXPECT_EQ(scroll->CurrentItem(), PositionOf(EShopGroup::Soft)) << "a fresh open scrolls to its section";

  auto* first = buttons.GetChild(0)->gameObject()->GetComponent<BindableDataStore>();
  EXPECT_EQ(first->GetString("Name"), "Lobby/Main/BaseState/WeaponArsenal");
  first->DoClick();
  EXPECT_TRUE(first->GetBoolean("IsSelected"));
  EXPECT_TRUE(window->IsSelectedGroup(0));
}

TEST_F(Shop, ARebuildWithinTheFrameCountsOnlyTheNewSections) {
  OpenAt(EShopGroup::Soft);
  // The count comes from the first build and is the reference for both rebuilds, which follow each
  // other without a frame between them.
  const std::size_t sections = window->SectionOnScroll().size();
  // The old widgets' destroy waits for the frame's end; they must not shift the new positions.
  window->WindowRebindAll();
  window->WindowRebindAll();
  EXPECT_EQ(Content().childCount(), static_cast<int>(sections));
  // With four sections the last index must stay 3. If the four old widgets still waiting for their
  // destroy were counted, the new ones would start at 4 and the last would land on 7 or later.
  EXPECT_EQ(window->SectionOnScroll().back().second, static_cast<std::int32_t>(sections - 1));
  EXPECT_EQ(window->_sectionButtonsContainer->childCount(), static_cast<int>(sections));
}

TEST_F(Shop, AForcedSectionScrollsToItsPositionOrToTheFirstWithoutOffers) {
  struct Case {
    const char* name;
    EShopGroup open;
    bool toFirst;
  };
  for (const Case c :
       {Case{"hard money", EShopGroup::Hard, false}, Case{"soft money", EShopGroup::Soft, false},
        Case{"no held special offer", EShopGroup::SpecialOffers, true}}) {
    SCOPED_TRACE(c.name);
    // Closing first makes each case a fresh open. With the shop still shown, a request for a
    // visible section would take the recentring path and no open would be tested.
    lobby->CloseAll();
    Frames(3);
    OpenAt(c.open);
    // Special offers have no position here, PositionOf being -1, so the fallback is expected at
    // index 0 and cannot be read from the window.
    EXPECT_EQ(scroll->CurrentItem(), c.toFirst ? 0 : PositionOf(c.open));
    EXPECT_EQ(window->ForcedScroll(), ShopWindow::NoForcedScroll) << "one forced scroll per open";
  }
}

TEST_F(Shop, OpeningTheShownShopAtAShownSectionOnlyRecentres) {
  OpenAt(EShopGroup::Soft);
  // The open count and the build count are stored together: recentring must change neither, while
  // a section that is not shown must raise the open count by one.
  const int opened = lobby->CountOpened();
  const std::size_t builds = Builds();
  lobby->OpenShop(EShopGroup::Hard);
  Frames(3);
  EXPECT_EQ(lobby->CountOpened(), opened);
  EXPECT_EQ(Builds(), builds);
  EXPECT_EQ(scroll->CurrentItem(), PositionOf(EShopGroup::Hard));

  lobby->OpenShop(EShopGroup::SpecialOffers);  // not shown: opened again through the manager
  Frames(3);
  EXPECT_EQ(lobby->CountOpened(), opened + 1);
  // The requested section travels as the window's history data and is kept as asked for, even
  // though the scroll itself can only fall back to another section.
  EXPECT_EQ(std::any_cast<EShopGroup>(lobby->CurrentWindowHistoryData()), EShopGroup::SpecialOffers);
}

TEST_F(Shop, SmallAndHorizontalCardsPairTwoByTwoAndOthersBreakThePairing) {
  using V = EShopLootView;
  struct Case {
    const char* name;
    std::vector<V> views;
    std::vector<std::size_t> containers;
  };
  // Mini, SmallSquare and Horizontal cards share a container two at a time, in any mix; the other
  // kinds take one alone and close a half-filled pair. In the case with a square between, the
  // first small card opens a container, the square gets its own, and the third card may not go
  // back to the first: {1, 1, 1}.
  const std::vector<Case> cases = {
      {"three small", {V::SmallSquare, V::SmallSquare, V::Mini}, {2, 1}},
      {"small beside horizontal", {V::Mini, V::Horizontal, V::Horizontal}, {2, 1}},
      {"a square between", {V::SmallSquare, V::Square, V::SmallSquare}, {1, 1, 1}},
      {"a square first", {V::Square, V::SmallSquare, V::Mini}, {1, 2}},
      {"verticals stand alone", {V::Vertical, V::Vertical, V::Mini}, {1, 1, 1}},
  };
  auto& soft = Loot().ShopSoftGroup.ShopLootInfos;
  // The cases write exactly three views by index, so the section must hold three offers for the
  // expected sizes to mean anything.
  ASSERT_EQ(soft.size(), 3u);
  OpenAt(EShopGroup::Soft);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < 3; ++i) soft[i]->ShopView = c.views[i];
    window->WindowRebindAll();
    // Read straight after the rebind, with no frame in between: the containers have to be built
    // within the call.
    EXPECT_EQ(Containers(EShopGroup::Soft), c.containers);
  }
}

TEST_F(Shop, AHeldBoxWithoutShopInfoOrACardKindWithoutTemplateIsSkippedAndLogged) {
  // A plain loot box is no shop offer.
  const auto* loot = Common::Engine::Game::Info()->Loot();
  GDI::EntityType plainBox;
  // The loop runs to its end, so the last type that is no ShopLootBoxInfo is taken. The ASSERT
  // below guards against design data that has none.
  for (const auto& item : loot->Types())
    if (dynamic_cast<const ShopLootBoxInfo*>(item.get()) == nullptr) plainBox = item->Type();
  ASSERT_NE(plainBox, GDI::EntityType::None);
  profile->LootMut().SetSpecialOfferBox(0, Held(plainBox, 60));
  // Emptied before the shop opens, so every kind of card lacks its template during the build and
  // not only one of them.
  catalogue->UIInfo()._lootUIInfo._shopLootView.clear();
  OpenAt(EShopGroup::Soft);
  EXPECT_EQ(Logged("which is no shop offer; skipped"), 1u);
  EXPECT_GT(Logged("no card template for view"), 0u);
  // Cards() is empty both for a section without cards and for a section that is not shown, so this
  // holds whichever way the window treats offers it had to skip.
  EXPECT_TRUE(Cards(EShopGroup::Soft).empty());
}

// [SECTION] Special offers

// An offer row of a lobby list (home screen, global map): its card takes the box's shop info and its
// buy runs the list's action; a row without a card, or a box that is no shop offer, is logged and left.
TEST_F(Shop, AnOfferRowSetsUpItsCardOrLogsWhatIsMissing) {
  Platform::GameObject* row = Make("OfferRow", lobbyRoot);
  auto* card = row->AddComponent<OfferCard>();
  int clicks = 0;
  int timeOvers = 0;
  View::UI::SetupOfferRow(
      *row, StarterPack, [&] { ++clicks; }, [&] { ++timeOvers; });
  ASSERT_NE(card->Info(), nullptr);
  EXPECT_EQ(card->Info()->Type(), StarterPack);
  // The card sends nothing by itself. It runs the action it was given at set-up, which is why the
  // click counter moves and no purchase is made.
  card->OnClickBuy();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(timeOvers, 0);

  Platform::GameObject* bare = Make("BareRow", lobbyRoot);
  View::UI::SetupOfferRow(
      *bare, StarterPack, [&] { ++clicks; }, [] {});
  EXPECT_EQ(Logged("the row has no shop card"), 1u);
  auto* other = Make("PlainBoxRow", lobbyRoot)->AddComponent<OfferCard>();
  View::UI::SetupOfferRow(
      *other->gameObject(), GDI::EntityType::FromUid(0xB103), [&] { ++clicks; }, [] {});
  EXPECT_EQ(Logged("the box has no shop info"), 1u);
  EXPECT_EQ(other->Info(), nullptr);
  // Still 1 from the first row: setting up a row that lacks its card or its shop info must not run
  // the action.
  EXPECT_EQ(clicks, 1);
}

TEST_F(Shop, AHeldOfferCopiesOnlyItsRunningSlotAndDisappearsWithinASecondOfItsEnd) {
  profile->ResourcesMut().SetHardMoneyMut(200);
  // An ended slot of the same box comes first: copying it would report the offer over every second.
  profile->LootMut().SetSpecialOfferBox(0, Held(StarterPack, -60));
  // Both slots hold the same box, so the box type alone cannot tell them apart; only the time left
  // can.
  profile->LootMut().SetSpecialOfferBox(1, Held(StarterPack, 30));
  OpenAt(EShopGroup::SpecialOffers);
  OfferCard* card = CardOf(EShopGroup::SpecialOffers, StarterPack);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->SpecialOfferBoxStore(), profile->Loot().GetSpecialOfferBox(1));
  EXPECT_TRUE(card->IsSpecialOfferBoxStore());
  EXPECT_EQ(PositionOf(EShopGroup::SpecialOffers), 0);

  const std::size_t builds = Builds();
  // The card checks its time once per engine second, so these frames cover about 25 checks on a
  // slot of 30 s, none of which may report the end.
  for (int i = 0; i < 50; ++i) Frame(0.5);  // 25 s: the offer still runs
  EXPECT_EQ(Builds(), builds) << "a running offer never rebuilds the shop";
  // Up to the slot's end, then at most a second of frames.
  for (int i = 0; i < 100 && profile->Loot().GetSpecialOfferBox(1).LeftTime().Ticks > 0; ++i) Frame(0.1);
  ASSERT_LE(profile->Loot().GetSpecialOfferBox(1).LeftTime().Ticks, 0);
  EXPECT_EQ(Builds(), builds);
  // Ten frames of 0.1 s make up one TimeCheckSeconds interval, the longest a card may take to
  // notice that its slot has ended.
  for (int i = 0; i < 10 && PositionOf(EShopGroup::SpecialOffers) != -1; ++i) Frame(0.1);
  EXPECT_EQ(Builds(), builds + 1);
  EXPECT_EQ(PositionOf(EShopGroup::SpecialOffers), -1) << "gone within a second of its end";
  // Five more seconds would hold several further checks, so a card that kept reporting its end
  // would show up here as extra builds.
  for (int i = 0; i < 10; ++i) Frame(0.5);
  EXPECT_EQ(Builds(), builds + 1) << "once per card";
}

TEST_F(Shop, TheSpecialOfferPopupShowsItsCardClosesLateAndClosesOnOkOrExpiry) {
  profile->LootMut().SetSpecialOfferBox(0, Held(StarterPack, 30));
  Platform::GameObject* object = Make("SpecialOfferPopup", lobbyRoot, false);
  auto* popup = object->AddComponent<SpecialOfferPopup>();
  popup->_itemContainer = &Make("Item", object)->transform();
  // With a delay of 2 s the close button must still be hidden after the first 1.0 s frame and be
  // shown after the later 1.5 s frame, since 1.0 + 1.5 is already past the delay.
  popup->_delayButtonClose = 2.0f;
  const auto* offer = dynamic_cast<const ShopLootBoxInfo*>(StarterPack.Info());
  ASSERT_NE(offer, nullptr);

  popup->Open(*offer);
  Frame(1.0);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_FALSE(popup->ShowButtonClose());
  Frames(3);
  Frame(1.5);
  EXPECT_TRUE(popup->ShowButtonClose());
  ASSERT_EQ(popup->_itemContainer->childCount(), 1);
  OfferCard* card = popup->_itemContainer->GetChild(0)->gameObject()->GetComponent<OfferCard>();
  ASSERT_NE(card, nullptr);

  card->OnClickBuy();  // no local price check: the server decides
  ASSERT_FALSE(held.Calls.empty());
  EXPECT_EQ(held.Calls.back(), "BuyBox(b760)");
  EXPECT_EQ(held.Held(), 1u);
  Frame();
  EXPECT_TRUE(Blackout());
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(3);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_FALSE(Blackout());
  // The card is fetched again, so the second buy does not depend on the first card outliving the
  // refused one.
  card = popup->_itemContainer->GetChild(0)->gameObject()->GetComponent<OfferCard>();
  card->OnClickBuy();
  held.Answer(EMessageStatus::Ok);
  Frames(3);
  EXPECT_FALSE(popup->IsOpen());

  popup->Open(*offer);
  // 70 frames of 0.5 s are 35 s, longer than the 30 s the slot was given at the start, so the
  // popup is certain to meet the end of the offer while open.
  for (int i = 0; i < 70; ++i) Frame(0.5);
  EXPECT_FALSE(popup->IsOpen()) << "the offer's end closes it";
}

// A reply that fails with an exception lifts the blackout and the one-buy lock like a refused status:
// the next tap buys again at once, not after the blackout's 20 s.
TEST_F(Shop, AFailedReplyReleasesTheBlackoutAndTheNextTapSendsAgain) {
  // An hour left keeps the expiry out of this test: if the popup closes, it is because of a reply.
  profile->LootMut().SetSpecialOfferBox(0, Held(StarterPack, 3600));
  Platform::GameObject* object = Make("SpecialOfferPopup", lobbyRoot, false);
  auto* popup = object->AddComponent<SpecialOfferPopup>();
  popup->_itemContainer = &Make("Item", object)->transform();
  const auto* offer = dynamic_cast<const ShopLootBoxInfo*>(StarterPack.Info());
  ASSERT_NE(offer, nullptr);
  popup->Open(*offer);
  Frame();
  popup->BuyProduct(*offer);
  ASSERT_EQ(held.Held(), 1u);
  Frame();
  EXPECT_TRUE(Blackout());
  EXPECT_TRUE(popup->BuyPending());
  held.Fail();
  Frames(5);
  EXPECT_FALSE(Blackout());
  EXPECT_FALSE(popup->BuyPending());
  // The count of running requests must fall on a failure as well. A request that ended with an
  // exception but stayed counted would look like one still waiting for its status.
  EXPECT_EQ(View::UI::PurchaseRequest::InFlight(), 0);
  EXPECT_TRUE(popup->IsOpen()) << "a failure closes nothing";
  popup->BuyProduct(*offer);
  // The failed request is no longer held, so 1 means a new one went out. Had the one-buy lock
  // stayed on, the count would be 0.
  EXPECT_EQ(held.Held(), 1u) << "the second tap is sent";
  held.Answer(EMessageStatus::Ok);
  Frames(3);
  EXPECT_FALSE(popup->IsOpen());
}

// [SECTION] Texts

TEST(ShopTexts, PricesBeforeDiscountRoundHalfEvenAndAWholeDiscountShowsThePrice) {
  struct Case {
    std::uint32_t amount;
    std::uint16_t discount;
    std::uint32_t before;
  };
  // 150 at 25% is 100 / 75 × 150 = 200. 1 at 60% is 100 / 40 = 2.5, a tie that goes to the even 2.
  // 4000000000 at 99% would be a hundred times the amount, far above 32 bits, and is held at
  // 4294967295. Discounts of 100 and 250 have no price before them, so 150 stays 150.
  for (const Case c : {Case{150, 25, 200}, Case{150, 0, 150}, Case{99, 50, 198}, Case{5, 50, 10},
                       Case{1, 60, 2},  // 2.5 rounds to the even 2
                       Case{150, 100, 150}, Case{150, 250, 150}, Case{4000000000u, 99, 4294967295u}}) {
    SCOPED_TRACE(std::to_string(c.amount) + " at " + std::to_string(c.discount) + "%");
    EXPECT_EQ(OfferCard::PriceBeforeDiscount(c.amount, c.discount), c.before);
  }
  EXPECT_EQ(OfferCard::FormattedPriceOf({GDI::ECurrency::MoneyHard, 150}),
            "150<sprite=\"currency\" name=\"hard\">");
  EXPECT_EQ(OfferCard::FormattedPriceOf({GDI::ECurrency::MoneySoft, 7}),
            "7<sprite=\"currency\" name=\"soft\">");
}

TEST(ShopTexts, TimeLeftShowsTheHoursOfTheDayPartOnly) {
  using Lumora::TimeSpan;
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // 26 h 3 min 4 s is one day and 02:03:04, and the day is dropped from the text. Five seconds
  // past the end gives zeros, not a negative time.
  for (const Case c : {Case{26 * 3600 + 3 * 60 + 4, "02:03:04"}, Case{59, "00:00:59"},
                       Case{23 * 3600 + 59 * 60 + 59, "23:59:59"}, Case{-5, "00:00:00"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OfferCard::TimeLeftText(TimeSpan(c.seconds * TimeSpan::TicksPerSecond)), c.text);
  }
}

TEST_F(Shop, ACardBindsItsOfferAndLeavesSkinRewardsOut) {
  OpenAt(EShopGroup::Soft);
  OfferCard* card = CardOf(EShopGroup::Soft, Soft2000);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->FormattedPrice(), "20<sprite=\"currency\" name=\"hard\">");
  // Name() gives the localization key of the box and not a translated text, so this check does not
  // depend on a language.
  EXPECT_EQ(card->Name(), Soft2000.LocalizeNameKey());
  EXPECT_FALSE(card->IsSpecialOfferBoxStore());
  EXPECT_EQ(card->RewardsListCount(), 1);
  // The reward rows are counted from this same list, so a skin reward left in it would also raise
  // RewardsListCount above the 1 expected before.
  for (const auto& item : card->LootItems()) {
    EXPECT_NE(item.Reward, GDI::Loot::RewardType::Skin);
    EXPECT_NE(item.Reward, GDI::Loot::RewardType::SkinCard);
  }
}

// [SECTION] Buying

TEST_F(Shop, ABuyHoldsTheBlackoutUntilItsStatusAndASecondTapSendsNothing) {
  // 200 covers the price of 20, so the shop's own price check lets the buy through to the server
  // call.
  profile->ResourcesMut().SetHardMoneyMut(200);
  OpenAt(EShopGroup::Soft);
  OfferCard* card = CardOf(EShopGroup::Soft, Soft2000);
  ASSERT_NE(card, nullptr);
  card->OnClickBuy();
  // The second tap comes while the first still waits for its status. It must be refused before any
  // call and before a new blackout ticket is taken, which would leave the first overlay up.
  card->OnClickBuy();
  EXPECT_EQ(held.Calls, (std::vector<std::string>{"BuyBox(b720)"}));
  Frame();
  EXPECT_TRUE(Blackout());
  // The ticket is read while the buy is pending, because the window goes back to NoTicket once the
  // status has arrived.
  const std::int32_t ticket = window->BlackOutTicket();
  ASSERT_NE(ticket, Korvane::GameView::NoTicket);
  EXPECT_EQ(view->Blackout(ticket).AlphaChanel, Korvane::GameView::EAlphaChanel::Translucent);
  const std::size_t builds = Builds();
  held.Answer(EMessageStatus::Ok);
  Frames(3);
  EXPECT_FALSE(Blackout());
  EXPECT_EQ(window->BlackOutTicket(), Korvane::GameView::NoTicket);
  EXPECT_EQ(Builds(), builds) << "Ok: the syncs and the gained loot do the rest";
  EXPECT_TRUE(journal.empty()) << "no sound and no purchase report from the shop";
}

TEST_F(Shop, ARefusedBuyReleasesTheBlackoutLogsAndRebuilds) {
  profile->ResourcesMut().SetHardMoneyMut(200);
  OpenAt(EShopGroup::Soft);
  CardOf(EShopGroup::Soft, Soft2000)->OnClickBuy();
  // Taken after the tap and before the answer, so the one build counted below can only come from
  // the refused status.
  const std::size_t builds = Builds();
  held.Answer(EMessageStatus::NotEnoughResources);
  Frames(3);
  EXPECT_FALSE(Blackout());
  EXPECT_EQ(Logged("[LootWindow] - BuyProduct: BuyBox: NotEnoughResources"), 1u);
  EXPECT_EQ(Builds(), builds + 1);
  EXPECT_FALSE(window->BuyPending());
}

TEST_F(Shop, AnUnpayableOfferOpensTheNotEnoughMoneyPopupAndItsShopButtonOpensHard) {
  // 5 is below the price of 20, so the shop stops the buy itself: no call, no blackout, only the
  // popup.
  profile->ResourcesMut().SetHardMoneyMut(5);
  OpenAt(EShopGroup::Soft);
  CardOf(EShopGroup::Soft, Soft2000)->OnClickBuy();
  EXPECT_TRUE(held.Calls.empty());
  EXPECT_FALSE(Blackout());
  ASSERT_TRUE(PopupShown());
  Button(popup, "RightСhoice")->Press();
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(scroll->CurrentItem(), PositionOf(EShopGroup::Hard));
}

TEST_F(Shop, AStorePackSendsNothing) {
  OpenAt(EShopGroup::Hard);
  OfferCard* card = CardOf(EShopGroup::Hard, Hard80);
  ASSERT_NE(card, nullptr);
  // This flag is what sets the pack apart. Without the check, a change in the design data could
  // turn this into a test of an ordinary buy.
  ASSERT_TRUE(card->Info()->IsInApp());
  card->OnClickBuy();
  EXPECT_TRUE(held.Calls.empty());
  EXPECT_FALSE(Blackout());
  EXPECT_EQ(Logged("is sold through the platform store; nothing sent"), 1u);
}

TEST_F(Shop, TheBlackoutEndsByItselfAndWithTheWindow) {
  profile->ResourcesMut().SetHardMoneyMut(200);
  OpenAt(EShopGroup::Soft);
  CardOf(EShopGroup::Soft, Soft2000)->OnClickBuy();
  Frame();
  ASSERT_TRUE(Blackout());
  // The answer is withheld on purpose. 21 frames of 1 s pass the 20 s of BlackoutSeconds, after
  // which the overlay and the pending state must both be gone without any status.
  for (int i = 0; i < 21; ++i) Frame(1.0);
  EXPECT_FALSE(Blackout()) << "no status within 20 s";
  EXPECT_FALSE(window->BuyPending());
  CardOf(EShopGroup::Soft, Soft2000)->OnClickBuy();
  // Two are held because the end of the wait does not withdraw the first request: it is still
  // unanswered when the second is sent.
  EXPECT_EQ(held.Held(), 2u) << "the wait is over: a new tap buys";
  Frame();
  ASSERT_TRUE(Blackout());
  lobby->CloseAll();
  Frames(3);
  EXPECT_FALSE(Blackout()) << "hiding the shop releases it";
}

}  // namespace
}  // namespace Korvane::Testing
