// The shipped economy prefabs: each loads from the lobby bundle through the real content loader, its
// window or card holds the pieces its scene fields name, and no binder fails to resolve its member.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/content_loader.h"
#include "game/game_view.h"
#include "game/localized_text.h"
#include "gamedata/localization_tables_test.h"
#include "gamedata/weapon_info.h"
#include "platform/clip_animation.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/arsenal_item_window.h"
#include "ui/lobby/economy/arsenal_preview_window.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/economy/arsenal_window_v3.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/economy_classes.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/loot_window.h"
#include "ui/lobby/economy/lootbox_rewards_window.h"
#include "ui/lobby/economy/perks_window.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/economy/skins_window.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/economy/weapon_3d_model.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/localized_text_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/binding/command_binders.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/widget_classes.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

// The fixture every test here stands on: it fills the class catalogues, mounts the shipped content
// and gives the tests one way to load a prefab by its key. Content is mounted and unmounted around
// each single test, so no test depends on what another one loaded.
class EconomyContentTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The catalogues are filled before any prefab is loaded, because prefab data names its
    // components and they are created by that name. A class missing from the catalogues would
    // leave its prefab without that component, and the lookups in the tests would give null.
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    UI::RegisterLobbyShellClasses();
    RegisterGameRootViewClasses();  // the static texts of the prefabs
    MountShippedContent();
  }
  void TearDown() override {
    // Tears down in the reverse order of SetUp: the content goes while the base fixture it was
    // mounted on still stands.
    UnmountShippedContent();
    ViewTest::TearDown();
  }
  // Hands back the loaded prefab itself, as const. Tests that only look at fields read it
  // directly; those that open, wake or tap something work on an instantiated copy, so that the
  // prefab keeps its shipped state.
  const Platform::GameObject* Load(const std::string& key) {
    return Run(Common::Core::ContentLoader::Current().LoadAsset(key, {}));
  }
};

// Loads the prefabs one after another and follows their scene references. A pointer that is used
// further is mostly held by an ASSERT, which ends the test, while a leaf reference gets an EXPECT,
// so one run can report several unset fields together.
TEST_F(EconomyContentTest, EveryPrefabLoadsWithItsSceneFieldsSet) {
  const Platform::GameObject* card = Load("WeaponCard");
  ASSERT_NE(card, nullptr);
  const auto* model = card->GetComponent<UI::ViewModels::WeaponViewModel>();
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->_weapon3DModel.Get(), nullptr);

  const Platform::GameObject* detail = Load("ArsenalItemWindow");
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->GetComponent<UI::ArsenalItemWindow>(), nullptr);
  EXPECT_NE(detail->GetComponent<UI::ArsenalItemWindow>()->_viewModel.Get(), nullptr);
  EXPECT_NE(detail->GetComponent<UI::ArsenalItemWindow>()->_upgradeParticle.Get(), nullptr);

  const Platform::GameObject* temp = Load("ArsenalTempWeaponWindow");
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp->GetComponent<UI::ArsenalTempWeaponWindow>()->_weaponView.Get(), nullptr);

  const Platform::GameObject* preview = Load("ArsenalPreviewWindow");
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(preview->GetComponent<UI::ArsenalPreviewWindow>()->_viewModel.Get(), nullptr);

  const Platform::GameObject* tiers = Load("ArsenalWindowV3");
  ASSERT_NE(tiers, nullptr);
  const auto* arsenal = tiers->GetComponent<UI::ArsenalWindowV3>();
  ASSERT_NE(arsenal, nullptr);
  // The scroll reference must hold before the next line goes through it to the content, the object
  // under which the groups are placed.
  ASSERT_NE(arsenal->_weaponsScrollRect.Get(), nullptr);
  EXPECT_NE(arsenal->_weaponsScrollRect->content(), nullptr);
  EXPECT_NE(arsenal->_groupPrefab.Get(), nullptr);
  EXPECT_NE(arsenal->_weaponViewModelPrefab.Get(), nullptr);
  EXPECT_NE(arsenal->_tierButtonPrefab.Get(), nullptr);

  const Platform::GameObject* perks = Load("PerksWindow");
  ASSERT_NE(perks, nullptr);
  EXPECT_NE(perks->GetComponent<UI::PerksWindow>(), nullptr);
  // Counts the matching log lines of this whole test so far, not just of the perks window, since
  // nothing here clears the log before it.
  EXPECT_EQ(CountLog("FillItem"), 0u);

  const Platform::GameObject* loot = Load("LootWindow");
  ASSERT_NE(loot, nullptr);
  const auto* screen = loot->GetComponent<UI::LootWindow>();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->_accelerateBoxPopup.Get(), nullptr);
  EXPECT_NE(screen->_buyBoxPopup.Get(), nullptr);
  EXPECT_NE(screen->_leagueBox.Get(), nullptr);
  // The same two steps as for the tier arsenal: first the scroll itself, then its content. A
  // scroll without content would load without complaint but have nowhere to put its rows.
  ASSERT_NE(screen->_scroll.Get(), nullptr);
  EXPECT_NE(screen->_scroll->content(), nullptr);

  const Platform::GameObject* opening = Load("LootBoxRewardsWindow");
  ASSERT_NE(opening, nullptr);
  const auto* rewards = opening->GetComponent<UI::LootBoxRewardsWindow>();
  ASSERT_NE(rewards, nullptr);
  EXPECT_NE(rewards->_rewardPrefab.Get(), nullptr);
  ASSERT_NE(opening->GetComponent<Platform::Animation>(), nullptr);
  // GetState is called through a non-const pointer, while the loaded prefab is const, hence the
  // cast. The test only reads the state it gets back.
  const Platform::AnimationState* clip =
      const_cast<Platform::Animation*>(opening->GetComponent<Platform::Animation>())
          ->GetState(UI::LootBoxRewardsWindow::OpenClip);
  ASSERT_NE(clip, nullptr);
  // An exact count, so a lost event and a doubled one both fail. The opening is driven by events
  // on the clip, and a clip without them would still play.
  EXPECT_EQ(clip->events.size(), 2u) << "the tap and the opened box";

  const Platform::GameObject* info = Load("LootInfoWindow");
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->GetComponent<UI::LootInfoWindow>()->_rewardPrefab.Get(), nullptr);
  const Platform::GameObject* daily = Load("DailyRewardsPopup");
  ASSERT_NE(daily, nullptr);
  // The number of progress steps is fixed by the prefab; a step added to it or removed from it has
  // to be matched here.
  EXPECT_EQ(daily->GetComponent<UI::DailyRewardsPopup>()->_pogressLineSteps.size(), 7u);

  const Platform::GameObject* shop = Load("ShopWindow");
  ASSERT_NE(shop, nullptr);
  const auto* shopWindow = shop->GetComponent<UI::ShopWindow>();
  ASSERT_NE(shopWindow, nullptr);
  ASSERT_NE(shopWindow->_scroll.Get(), nullptr);
  EXPECT_NE(shopWindow->_scroll->content(), nullptr);
  EXPECT_NE(shopWindow->_sectionPrefab.Get(), nullptr);
  EXPECT_NE(shopWindow->_containerPrefab.Get(), nullptr);
  EXPECT_NE(shopWindow->_sectionButtonsContainer.Get(), nullptr);
  EXPECT_NE(shopWindow->_sectionButtonPrefab.Get(), nullptr);

  const Platform::GameObject* shopCard = Load("ShopCard");
  ASSERT_NE(shopCard, nullptr);
  const auto* cardModel = shopCard->GetComponent<UI::ViewModels::ShopItemViewModel>();
  ASSERT_NE(cardModel, nullptr);
  EXPECT_NE(cardModel->_rewardsContainer.Get(), nullptr);
  EXPECT_NE(cardModel->_rewardPrefab.Get(), nullptr);

  const Platform::GameObject* offerPopup = Load("SpecialOfferPopup");
  ASSERT_NE(offerPopup, nullptr);
  ASSERT_NE(offerPopup->GetComponent<UI::SpecialOfferPopup>(), nullptr);
  EXPECT_NE(offerPopup->GetComponent<UI::SpecialOfferPopup>()->_itemContainer.Get(), nullptr);
}

// The classic arsenal keeps its weapon, equipment and consumable parts behind three references.
// Each is asserted first and then entered, to see that the part has its own card or scroll set as
// well.
TEST_F(EconomyContentTest, TheClassicArsenalEquipmentAndSkinsWindowsHoldTheirLists) {
  const Platform::GameObject* classic = Load("ArsenalWindow");
  ASSERT_NE(classic, nullptr);
  const auto* window = classic->GetComponent<UI::ArsenalWindow>();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->_windowWeaponContent.Get(), nullptr);
  ASSERT_NE(window->_equipmentContent.Get(), nullptr);
  ASSERT_NE(window->_consumableContent.Get(), nullptr);
  EXPECT_NE(window->_windowWeaponContent->_viewModel.Get(), nullptr);
  EXPECT_NE(window->_windowWeaponContent->_weaponsScrollRect.Get(), nullptr);
  EXPECT_NE(window->_equipmentContent->_viewModel.Get(), nullptr);
  EXPECT_NE(window->_consumableContent->_consumablesScrollRect.Get(), nullptr);
  for (const char* key : {"EquipmentWindow", "SkinsWindow"}) {
    SCOPED_TRACE(key);
    const Platform::GameObject* prefab = Load(key);
    ASSERT_NE(prefab, nullptr);
    // The argument true takes in inactive objects too, so a list under a part that is hidden in
    // the prefab is still found.
    EXPECT_FALSE(prefab->GetComponentsInChildren<Lumora::Binding::CollectionBinder>(true).empty());
  }
  EXPECT_NE(Load("SkinsWindow")->GetComponent<UI::SkinsWindow>()->_skinsScrollRect.Get(), nullptr);
}

// Loading a prefab does not show whether its binders work, because they look up their members on
// waking. So each prefab is instantiated, woken completely and judged by what the log says
// afterwards.
TEST_F(EconomyContentTest, EveryBinderOfThePrefabsFindsItsMember) {
  for (const char* key :
       {"WeaponCard", "ArsenalItemWindow", "ArsenalTempWeaponWindow", "ArsenalPreviewWindow",
        "ArsenalWindowV3", "PerksWindow", "ShopWindow", "ShopCard", "SpecialOfferPopup", "ArsenalWindow",
        "EquipmentWindow", "SkinsWindow", "LootWindow", "LootBoxRewardsWindow", "LootInfoWindow",
        "DailyRewardsPopup", "RewardsPopup", "ContractsWindow", "TasksWindow"}) {
    SCOPED_TRACE(key);
    const Platform::GameObject* prefab = Load(key);
    ASSERT_NE(prefab, nullptr);
    // Cleared after the load and before the copy is made, so the count below covers only this
    // prefab's waking, and a failure is not carried over to the next key.
    log.Clear();
    Platform::GameObject* copy = Platform::Instantiate(*prefab, nullptr);
    // Every object awake, as a shown window's are: the binders resolve their members on waking.
    for (Platform::Transform* t : copy->GetComponentsInChildren<Platform::Transform>(true))
      t->gameObject()->SetActive(true);
    EXPECT_EQ(CountLog("Init Fail"), 0u);
    // The copy is destroyed at once, not at the end of the frame, so no binder of it is alive when
    // the next prefab clears the log.
    Platform::DestroyImmediate(copy);
  }
}

// The badges of the equipment, contract and match cards and of the loot slots: each a watched badge
// binder keyed through its card's view model, showing the card's "new" badge object.
TEST_F(EconomyContentTest, CardsAndLootSlotsCarryTheirWatchedBadge) {
  // One row of the table: the prefab, the name of the card directly below its root, and what the
  // badge binder on that card must hold. The member is the property of the view model that gives
  // the badge its key.
  struct Case {
    const char* prefab;
    const char* card;
    UI::UINotificationType type;
    const char* keyWord;
    const char* member;
  };
  for (const Case c :
       {Case{"EquipmentWindow", "Card", UI::UINotificationType::Equipment, "Unlock", "Type"},
        Case{"LootWindow", "CardTemplate", UI::UINotificationType::Loot, "ReadyOpen",
             "LootboxNotificationKey"},
        Case{"ContractsWindow", "ContractCard", UI::UINotificationType::Quests, "Finish", "NotificationKey"},
        Case{"MatchGroupWindow", "CardTemplate", UI::UINotificationType::NewBattleVariant, "Unlock",
             "BattleVariantNotificationKey"},
        Case{"GlobalMapTeamWindow", "CardTemplate", UI::UINotificationType::NewBattleVariant, "Unlock",
             "BattleVariantNotificationKey"}}) {
    SCOPED_TRACE(c.prefab);
    const Platform::GameObject* prefab = Load(c.prefab);
    ASSERT_NE(prefab, nullptr);
    const Platform::GameObject* card = nullptr;
    // Looks only at direct children of the root. A card that was renamed or moved deeper leaves
    // the pointer null, and the assertion below reports it under the traced prefab name.
    for (const Platform::Transform* child : prefab->transform().Children())
      if (child->gameObject()->name == c.card) card = child->gameObject();
    ASSERT_NE(card, nullptr);
    const auto* badge = card->GetComponent<UI::UINotificationBinder>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->_notificationType, c.type);
    EXPECT_EQ(badge->_markAsOutdatedType, UI::MarkAsOutdatedType::Watched);
    EXPECT_EQ(badge->_keyWord, c.keyWord);
    EXPECT_TRUE(badge->_useSource);
    // The binder has a separate source field for each kind of key, and only the one matching the
    // type is checked. The last branch takes whatever is left, which in this table is the battle
    // variant of the two match windows; a row of a new type needs a branch of its own.
    const Lumora::Binding::ABinder::BindSource& source =
        c.type == UI::UINotificationType::Equipment ? badge->_entityTypeSource
        : c.type == UI::UINotificationType::Loot    ? badge->_lootboxNotificationKeySource
        : c.type == UI::UINotificationType::Quests  ? badge->_contractNotificationKeySource
                                                    : badge->_battleVariantNotificationKeySource;
    EXPECT_EQ(source.MemberName, c.member);
    // The source must be a component on the card object itself, not on a parent or on another
    // card. An unset component counts as null here, so it fails the comparison and is not
    // dereferenced.
    EXPECT_EQ(source.Component.Get() != nullptr ? source.Component->gameObject() : nullptr, card);
    bool shown = false;
    std::vector<Lumora::Binding::GameObjectBooleanBinder*> binders;
    // Gathers the boolean binders on the card object alone, without its children. One of them
    // switching an object named NewBadge is enough; binders with no object for true are skipped by
    // the null test.
    card->GetComponents(binders);
    for (const auto* binder : binders)
      shown = shown || (binder->_true.Get() != nullptr && binder->_true->name == "NewBadge");
    EXPECT_TRUE(shown) << "a badge object bound to the binder";
  }
}

// The economy windows carry their action buttons, each bound to its view model's method: the equipment
// card's upgrade and equip, the skins window's buy, equip and arrows, the weapon card's buy, equip and
// upgrade; the arsenal's weapon card shows its "new" badge through a watched badge binder keyed by the
// card's weapon.
TEST_F(EconomyContentTest, TheEconomyWindowsCarryTheirBuyUpgradeAndEquipButtons) {
  // The path is given by object names separated by slashes, starting below the root; the method is
  // the exact name stored in the button's click binder.
  struct Case {
    const char* prefab;
    const char* path;  // below the prefab's root
    const char* method;
  };
  for (const Case c :
       {Case{"EquipmentWindow", "Card/BuyUpgradeButton", "BuyUpgrade"},
        Case{"EquipmentWindow", "Card/EquipSlot/EquipWearButton", "EquipWear"},
        Case{"SkinsWindow", "Actions/BuySkinButton", "BuySkinByMoney"},
        Case{"SkinsWindow", "Actions/EquipSkinButton", "EquipSkin"},
        Case{"SkinsWindow", "SkinLeftButton", "MoveLeftButton"},
        Case{"SkinsWindow", "SkinRightButton", "MoveRightButton"},
        Case{"ArsenalWindowV3", "Scroll/Content/Group/Cards/Card/BuyWeapon", "BuyWeapon"},
        Case{"ArsenalWindowV3", "Scroll/Content/Group/Cards/Card/EquipWeapon", "EquipWeapon"},
        Case{"ArsenalWindowV3", "Scroll/Content/Group/Cards/Card/UpgradeWeapon", "UpgradeWeapon"},
        Case{"ArsenalItemWindow", "Upgrade", "Upgrade"}}) {
    SCOPED_TRACE(std::string(c.prefab) + "/" + c.path);
    const Platform::GameObject* prefab = Load(c.prefab);
    ASSERT_NE(prefab, nullptr);
    const Platform::Transform* at = &prefab->transform();
    std::string rest = c.path;
    // Walks one name per pass. For Card/EquipSlot/EquipWearButton the first pass takes Card and
    // leaves EquipSlot/EquipWearButton; on the last pass no slash is found, so the whole remainder
    // is the name and the rest becomes empty, which ends the loop. A path without a slash takes a
    // single pass.
    while (at != nullptr && !rest.empty()) {
      const std::string name = rest.substr(0, rest.find('/'));
      rest = rest.find('/') == std::string::npos ? std::string() : rest.substr(rest.find('/') + 1);
      // Stays null when no child has the name. The loop then stops early, and the assertion after
      // it reports the broken path instead of a later step dereferencing null.
      const Platform::Transform* next = nullptr;
      for (const Platform::Transform* child : at->Children())
        if (child->gameObject()->name == name) next = child;
      at = next;
    }
    ASSERT_NE(at, nullptr);
    EXPECT_NE(at->gameObject()->GetComponent<Platform::Button>(), nullptr);
    // The click binder is expected on the same object as the button. Its method is stored as text,
    // so renaming the method in code without changing the prefab is caught here and not by the
    // compiler.
    const auto* click = at->gameObject()->GetComponent<Lumora::Binding::ButtonClickBinder>();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->_methodName, c.method);
    EXPECT_NE(click->_target.Get(), nullptr);
  }
  const Platform::GameObject* arsenal = Load("ArsenalWindowV3");
  ASSERT_NE(arsenal, nullptr);
  const auto badges = arsenal->GetComponentsInChildren<UI::UINotificationBinder>(true);
  // Exactly one badge in the whole prefab, inactive objects included. It is an ASSERT because the
  // lines below use the first element, which an empty result does not have.
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges.front()->_notificationType, UI::UINotificationType::Weapons);
  EXPECT_EQ(badges.front()->_markAsOutdatedType, UI::MarkAsOutdatedType::Watched);
  EXPECT_TRUE(badges.front()->_useSource);
  EXPECT_EQ(badges.front()->_entityTypeSource.MemberName, "Type");
  // The cast covers two failures in one check: a source with no component and a source pointing at
  // a component of another class both give null.
  EXPECT_NE(
      dynamic_cast<const UI::ViewModels::WeaponViewModel*>(badges.front()->_entityTypeSource.Component.Get()),
      nullptr);
}

// The battle's rewards popup: one row per gained item, each showing the sub-view of its kind, closed by
// its own button.
TEST_F(EconomyContentTest, TheBattleRewardsPopupListsEachItemInTheViewOfItsKind) {
  using GDI::Loot::LootItem;
  using GDI::Loot::RewardType;
  const Platform::GameObject* prefab = Load("RewardsPopup");
  ASSERT_NE(prefab, nullptr);
  // The popup is opened and closed below, so this works on a copy and leaves the prefab as it was
  // loaded.
  Platform::GameObject* copy = Platform::Instantiate(*prefab, nullptr);
  auto* popup = copy->GetComponent<UI::RewardsPopup>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->_scroll.Get(), nullptr);
  ASSERT_NE(popup->_rewardPrefab.Get(), nullptr);
  EXPECT_FALSE(popup->IsOpened());
  constexpr GDI::EntityType MatchTimerBox{0xB103};
  // The box stands between two money items on purpose for the checks below: rows have to follow
  // the order of the reward, and a box row must not affect the money row after it.
  Profile::Loot::LootReward reward{};
  reward.Add(LootItem(GDI::EResource::MoneySoft, 50));
  reward.Add(LootItem(RewardType::Lootbox, MatchTimerBox, 2));
  reward.Add(LootItem(GDI::EResource::MoneyHard, 5));
  popup->Open(reward);
  ASSERT_TRUE(popup->IsOpened());
  std::vector<Platform::GameObject*> rows;
  // Only active children count as rows; an inactive object under the content is not something the
  // player sees.
  for (Platform::Transform* row : popup->_scroll->content()->transform()->Children())
    if (row->gameObject()->activeSelf()) rows.push_back(row->gameObject());
  // Asserted before the rows are indexed: with fewer than three, the accesses below would run past
  // the end of the vector.
  ASSERT_EQ(rows.size(), 3u);
  // Throws when the name is missing, because a fatal assertion cannot be used in a function that
  // returns a value. The exception fails the test with the missing name in its message.
  auto child = [](Platform::GameObject* row, const std::string& name) -> Platform::GameObject& {
    for (Platform::Transform* t : row->transform().Children())
      if (t->gameObject()->name == name) return *t->gameObject();
    throw std::runtime_error("no " + name);
  };
  // Goes two levels down, from the row to the view of its kind and from there to the label, so
  // equal label names in different views do not get mixed up.
  auto text = [&](Platform::GameObject* row, const std::string& view, const std::string& label) {
    return child(&child(row, view), label).GetComponent<Platform::TextLabel>()->text();
  };
  EXPECT_TRUE(child(rows[0], "Amount").activeSelf());
  EXPECT_FALSE(child(rows[0], "LootboxView").activeSelf());
  EXPECT_EQ(text(rows[0], "Amount", "Value"), "50");
  // Both views exist in every row, so the check needs both halves: the box view is on and the
  // amount view is off. Money is written as the bare number, a box count with an x in front, here
  // x2.
  EXPECT_FALSE(child(rows[1], "Amount").activeSelf());
  EXPECT_TRUE(child(rows[1], "LootboxView").activeSelf());
  EXPECT_EQ(text(rows[1], "LootboxView", "Count"), "x2");
  EXPECT_EQ(text(rows[2], "Amount", "Value"), "5");
  // Checked after the rows were filled, so it covers the binders of the popup and those of the
  // three rows alike.
  EXPECT_EQ(CountLog("Init Fail"), 0u);
  Platform::Transform* close = nullptr;
  for (Platform::Transform* t : copy->transform().Children())
    if (t->gameObject()->name == "CloseButton") close = t;
  ASSERT_NE(close, nullptr);
  // The tap goes through the event system to the button object, so the button's own binding is
  // what closes the popup. Calling the popup directly would pass even with an unbound button.
  Platform::EventSystem::Tap(*close->gameObject());
  EXPECT_FALSE(popup->IsOpened());
  Platform::DestroyImmediate(copy);
}

// The purchase, equip and select sounds of the shipped windows and cards: each names a library and a clip
// that library holds, so a purchase plays its sound instead of logging the missing library.
TEST_F(EconomyContentTest, EveryPurchaseSoundOfTheShippedScreensHasItsLibraryAndClip) {
  // Holds pointers into the loaded prefabs, not copies of the sounds, each with a text that says
  // where it came from. The prefabs therefore have to stay loaded until the loop at the end is
  // done.
  std::vector<std::pair<std::string, const Lumora::Audio::AudioItem*>> sounds;
  const auto add = [&](const std::string& where, const Lumora::Audio::AudioItem& sound) {
    sounds.emplace_back(where, &sound);
  };
  for (const char* key : {"WeaponCard", "ArsenalWindowV3", "ArsenalItemWindow", "ArsenalTempWeaponWindow",
                          "ArsenalPreviewWindow", "ArsenalWindow"}) {
    const Platform::GameObject* prefab = Load(key);
    ASSERT_NE(prefab, nullptr) << key;
    // Inactive cards are included, since a card hidden in the prefab can still be the one a window
    // shows later.
    for (const auto* card : prefab->GetComponentsInChildren<UI::ViewModels::WeaponViewModel>(true)) {
      add(std::string(key) + " weapon buy", card->OnBuySound);
      add(std::string(key) + " weapon equip", card->OnEquipSound);
      add(std::string(key) + " weapon upgrade", card->OnUpgradeSound);
    }
  }
  // ArsenalWindow stands in this list and in the ones before and after it, because its three parts
  // carry weapon, equipment and consumable cards.
  for (const char* key : {"EquipmentWindow", "ArsenalWindow"}) {
    for (const auto* card : Load(key)->GetComponentsInChildren<UI::ViewModels::EquipmentViewModel>(true)) {
      add(std::string(key) + " equipment buy", card->OnBuySound);
      add(std::string(key) + " equipment equip", card->OnEquipSound);
      add(std::string(key) + " equipment upgrade", card->OnUpgradeSound);
    }
  }
  for (const auto* card :
       Load("ArsenalWindow")->GetComponentsInChildren<UI::ViewModels::ConsumableViewModel>(true))
    add("ArsenalWindow consumable buy", card->OnBuySound);
  const auto* skins = Load("SkinsWindow")->GetComponent<UI::SkinsWindow>();
  ASSERT_NE(skins, nullptr);
  add("SkinsWindow select", skins->OnSelectSound);
  add("SkinsWindow buy", skins->OnBuySound);
  add("SkinsWindow equip", skins->OnEquipSound);
  // A lower bound that keeps the test from passing on nothing: a prefab without cards adds no
  // sound and would go unnoticed. Three entries come from the skins window, so at least 22 must
  // come from cards.
  EXPECT_GE(sounds.size(), 25u);
  for (const auto& [where, sound] : sounds) {
    SCOPED_TRACE(where);
    // Has to hold before the next line, which dereferences the library and looks the clip up in
    // it. The trace names the card and the action, which the sound itself does not tell.
    ASSERT_TRUE(sound->HasValue()) << "no library or no clip";
    EXPECT_NE((*sound->_library)[sound->_clip], nullptr);
  }
  // Counted after the loop, so that the lookups made there are covered along with whatever the
  // loading logged.
  EXPECT_EQ(CountLog("GetClip: there is no key"), 0u);
}

// The static texts and the template keys of the economy prefabs have their text in every table.
TEST_F(EconomyContentTest, TheStaticTextsAndTemplateKeysOfTheEconomyPrefabsAreInEveryTable) {
  // A set, so a key used by several prefabs is checked once, and the size below is a number of
  // different keys.
  std::set<std::string> keys;
  for (const char* key : {"WeaponCard", "ArsenalItemWindow", "ArsenalTempWeaponWindow",
                          "ArsenalPreviewWindow", "ArsenalWindowV3", "ArsenalWindow", "EquipmentWindow",
                          "SkinsWindow", "NotEnoughMoneyPopup", "LootInfoWindow"}) {
    SCOPED_TRACE(key);
    const Platform::GameObject* prefab = Load(key);
    ASSERT_NE(prefab, nullptr);
    // Static texts are asked for their full key, while the two kinds of template binder hold
    // theirs in a plain field. Both end up in the same set, since all of them are looked up in the
    // same tables.
    for (const auto* text : prefab->GetComponentsInChildren<LocalizedText>(true))
      keys.insert(text->GetFullKey());
    for (const auto* binder :
         prefab->GetComponentsInChildren<Lumora::Binding::TextProL10nInt32ParamBinder>(true))
      keys.insert(binder->_key);
    for (const auto* binder :
         prefab->GetComponentsInChildren<Lumora::Binding::TextProL10nStringParamBinder>(true))
      keys.insert(binder->_key);
  }
  // Guards against an empty or nearly empty collection, for which the table check at the end would
  // have little left to prove.
  EXPECT_GE(keys.size(), 30u);
  // A text with no key set puts the empty string into the set. It is checked apart from the
  // tables, so the message names the real cause.
  EXPECT_EQ(keys.count(""), 0u) << "every text names its key";
  GDI::TestSupport::ExpectEveryKeyInEveryBuiltInTable(keys);
}

// The not-enough-money popup as shipped: the state of the missing money shows its own title and message,
// and the shop choice only where the shop sells that money (soft or hard money while online).
TEST_F(EconomyContentTest, TheNotEnoughMoneyPopupTellsWhatIsMissingAndOffersTheShopOnlyWhereItSells) {
  const Platform::GameObject* prefab = Load("NotEnoughMoneyPopup");
  ASSERT_NE(prefab, nullptr);
  Platform::GameObject* copy = Platform::Instantiate(*prefab, nullptr);
  auto* popup = copy->GetComponent<UI::NotEnoughMoneyPopup>();
  ASSERT_NE(popup, nullptr);
  // Finds a direct child by name. Unlike the helper of the rewards test it gives null for a
  // missing one, so the caller can assert on the result.
  const auto child = [](const Platform::GameObject& root,
                        const std::string& name) -> const Platform::GameObject* {
    for (const Platform::Transform* t : root.transform().Children())
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  };
  struct Case {
    GDI::EResource resource;
    bool online;
    const char* state;
    const char* title;
    bool shop;
  };
  // Soft money appears twice: offline it keeps its title but moves to another state and loses the
  // shop. The last two rows are online and still have no shop, which shows that being online is
  // not enough by itself.
  for (const Case c :
       {Case{GDI::EResource::MoneyHard, true, "NotEnoughHardMoney", "HardTitle", true},
        Case{GDI::EResource::MoneySoft, true, "NotEnoughSoftMoney", "SoftTitle", true},
        Case{GDI::EResource::MoneySoft, false, "NotEnoughSoftMoneyBankClosed", "SoftTitle", false},
        Case{GDI::EResource::MoneyWexel, true, "NotEnoughWexel", "WexelTitle", false},
        Case{GDI::EResource::PointsQuality, true, "NotEnoughResources", "ResourcesTitle", false}}) {
    SCOPED_TRACE(c.state);
    // The online state is overridden before the popup opens, so that opening it already sees the
    // state of this case.
    UI::LobbyRoot::Internal::Online = c.online;
    popup->Open(c.resource, {});
    const Platform::GameObject* states = child(*copy, "States");
    ASSERT_NE(states, nullptr);
    // Collects the names of all active states and compares the whole list. This catches a wrong
    // state, none at all, and also a state of the previous case left on beside the right one.
    std::vector<std::string> shown;
    for (const Platform::Transform* t : states->transform().Children())
      if (t->gameObject()->activeSelf()) shown.push_back(t->gameObject()->name);
    EXPECT_EQ(shown, std::vector<std::string>{c.state});
    const Platform::GameObject* title = child(*child(*states, c.state), "Title");
    ASSERT_NE(title, nullptr);
    // The stored key is compared, not the translated text, so the result does not depend on the
    // language. HardTitle stands for Lobby/NotEnoughMoney/HardTitle.
    EXPECT_EQ(title->GetComponent<LocalizedText>()->Key(), std::string("Lobby/NotEnoughMoney/") + c.title);
    // Only the right button depends on the case; the left one must be there in every state, so the
    // player always has a choice to tap.
    EXPECT_EQ(child(*copy, "RightButton")->activeSelf(), c.shop);
    EXPECT_TRUE(child(*copy, "LeftButton")->activeSelf());
    // One copy serves all cases, so it is closed here and the next case opens it afresh.
    popup->Close();
  }
  // The override is static and would outlive this test; clearing it keeps the last case's online
  // state from reaching the tests that run afterwards.
  UI::LobbyRoot::Internal::Online.reset();
  Platform::DestroyImmediate(copy);
}

}  // namespace
}  // namespace Korvane::View
