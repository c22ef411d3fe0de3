// The offline economy scenario: the shipped lobby scene over the profile game root (its in-process
// server behind the local channel, its cache file in a temporary save folder), driven frame by frame on
// the manual clock, with the shop, opening and loot-box windows of the economy under its window manager.
// A fresh profile's cache is written with 200 hard money, a ready timer box and a special offer with 30 s
// left; then a bought pack reaches the cache and the file only with the server's answer and opens the
// opening window, the league box and the timer box are opened from the loot-box screen (the timer box's
// clip waits for the tap), an unpayable offer never reaches the server, and an offer bought just after
// its end comes back Locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/content_loader.h"
#include "game/game_view_test_support_test.h"
#include "gamedata/consumables.h"
#include "gamedata/localization.h"
#include "gamedata/loot_section.h"
#include "gamedata/skins_info.h"
#include "messaging/config_serializer.h"
#include "platform/clip_animation.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/object_search.h"
#include "platform/preferences.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/economy/arsenal_preview_window.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/loot_window.h"
#include "ui/lobby/economy/lootbox_rewards_window.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/economy/skins_window.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::Testing {
namespace {

namespace fs = std::filesystem;
using GDI::Loot::ShopLootBoxInfo;
using Profile::Store::LootStore;
using Profile::Store::PlayerProfile;
using View::UI::EShopGroup;
using View::UI::Lobby;
using View::UI::ShopWindow;
using OfferCard = View::UI::ViewModels::ShopItemViewModel;

constexpr GDI::EntityType Soft2000{46880};     // 20 hard for 2000 soft
constexpr GDI::EntityType StarterPack{46944};  // a special offer for 99 hard
constexpr double FrameSeconds = 0.1;

// Hard and soft money.
using Money = std::pair<std::uint32_t, std::uint32_t>;
Money MoneyOf(const PlayerProfile& profile) {
  return {profile.Resources().HardMoney(), profile.Resources().SoftMoney()};
}

LootStore::BoxStore BoxEndingIn(GDI::EntityType box, std::int64_t seconds) {
  LootStore::BoxStore slot;
  slot.Type = box;
  slot.SetRewardsCount(1);
  slot.SetTargetTime(Lumora::DateTime(
      Profile::Store::ProfileTime::UtcNow().Ticks + seconds * Lumora::DateTime::TicksPerSecond,
      Lumora::DateTimeKind::Utc));
  return slot;
}

class EconomyScenario : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    View::UI::RegisterLobbyShellClasses();
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Preferences::SetInt("EnableTraceLog", 1);  // the request transcoder logs each message sent
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Lobby::Internal::ResetForTests();
    View::UI::ControlCentreWindow::Internal::ResetForTests();
    View::UI::PurchaseRequest::Internal::ResetForTests();
    View::UI::LootReading::Internal::Journal = &effects;
    Platform::Folders::SetStreamingAssetsPath((fs::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
    MakeGameView();
    Frame();
  }
  void TearDown() override {
    if (lobbyScene != nullptr) _scenes->UnloadScene(*lobbyScene);
    Lumora::Binding::ABinder::LocalizerFunc = nullptr;
    Platform::SceneAssets::SetLoader(nullptr);
    View::UI::LootReading::Internal::Journal = nullptr;
    Platform::Input::ResetForTests();
    View::UI::PurchaseRequest::Internal::ResetForTests();
    GameViewTest::TearDown();
  }

  // The localizing binders read the shipped English table, as the game view installs them to.
  void UseShippedTables() {
    tables = GDI::LocalizationInfo::CreateBuiltIn();
    GDI::LocalizationInfo* shipped = tables.get();
    Lumora::Binding::ABinder::LocalizerFunc = [shipped](const std::string& key) {
      return shipped->GetString(key);
    };
  }

  // The profile root as the game root makes it; it loads (or writes) the cache file at once.
  void StartProfileRoot() {
    Platform::GameObject* object = Make("ProfileRoot", nullptr, false);
    object->AddComponent<Profile::Game>();
    object->SetActive(true);
    Frame(FrameSeconds);
  }
  static PlayerProfile* Cache() { return Profile::Game::Internal::GetProfileCacheRef(); }
  std::string CacheFile() const { return (_dir / "data" / "cache.cfg").string(); }
  PlayerProfile Stored() {
    PlayerProfile stored = PlayerProfile::CreateEmpty();
    Profile::Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer> reader(true);
    Run(reader.Load(stored, Cache()->Uid()));
    return stored;
  }
  const Platform::GameObject* Asset(const std::string& key) {
    Common::Core::BuiltInContentLoader loader(*_scenes);
    Platform::Task<const Platform::GameObject*> load = loader.LoadAsset(key, {});
    for (int i = 0; i < 20 && !load.IsCompleted(); ++i) Frame();
    EXPECT_TRUE(load.IsCompleted()) << key;
    return load.IsCompleted() ? load.GetResult() : nullptr;
  }

  // The lobby scene as shipped (its window templates put the shop window of the lobby bundle under its
  // window manager), with the shop card as the catalogue's template of every card kind.
  void LoadLobby() {
    const Platform::GameObject* card = Asset("ShopCard");
    ASSERT_NE(card, nullptr);
    auto* catalogue = Make("ItemViews", nullptr, false)->AddComponent<View::Entities::ItemViews>();
    for (int kind : {0, 1, 30, 60, 90, 120, 150, 151})
      catalogue->UIInfo()._lootUIInfo._shopLootView.push_back(
          {static_cast<GDI::Loot::EShopLootView>(kind), const_cast<Platform::GameObject*>(card)});
    view->_itemViews = catalogue;

    lobbyScene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbySceneWithoutHudWindows(),
                                             Platform::LoadSceneMode::Additive);
    std::vector<Lobby*> found;
    Platform::FindObjectsOfType(*_scenes, found);
    ASSERT_EQ(found.size(), 1u);
    lobby = found.front();
    // The scene's window templates gave the lobby its shop.
    shop = dynamic_cast<ShopWindow*>(lobby->_shopWindow.Get());
    ASSERT_NE(shop, nullptr);
    MakeOpeningWindow();
    MakeLootWindow();
    for (int i = 0; i < 100 && !lobby->StartFinished(); ++i) Frame(FrameSeconds);
    ASSERT_TRUE(lobby->StartFinished());
  }

  // The loot-box opening window and the loot-box screen, both from the scene's window templates.
  void MakeOpeningWindow() {
    opening = dynamic_cast<View::UI::LootBoxRewardsWindow*>(lobby->_lootboxRewardsWindow.Get());
    ASSERT_NE(opening, nullptr);
  }
  void MakeLootWindow() {
    lootWindow = dynamic_cast<View::UI::LootWindow*>(lobby->_lootWindow.Get());
    ASSERT_NE(lootWindow, nullptr);
    buyBoxPopup = lootWindow->_buyBoxPopup.Get();
    league = lootWindow->_leagueBox.Get();
    ASSERT_NE(buyBoxPopup, nullptr);
    ASSERT_NE(league, nullptr);
  }
  // The carousel card of a timer slot.
  View::UI::ViewModels::LootBoxViewModel* TimerCard(std::int32_t slot) const {
    Platform::Transform* content = lootWindow->_scroll->content()->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      auto* card = content->GetChild(i)->gameObject()->GetComponent<View::UI::ViewModels::LootBoxViewModel>();
      if (card != nullptr && card->gameObject()->activeSelf() &&
          card->Data().Group == Profile::Store::ELootBoxType::Timer && card->Data().Index == slot)
        return card;
    }
    return nullptr;
  }
  void WaitForWindow(const Lumora::UI::UIWindow* window) {
    for (int i = 0; i < 20 && lobby->CurrentViewWindow() != window; ++i) Frame(FrameSeconds);
    ASSERT_EQ(lobby->CurrentWindow(), window);
  }

  // The opening window's rows as "reward type:value".
  std::vector<std::string> OpeningRows() const {
    std::vector<std::string> rows;
    Platform::Transform* content = opening->_scroll->content()->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      auto* row = content->GetChild(i)->gameObject()->GetComponent<View::UI::ViewModels::RewardViewModel>();
      if (row != nullptr && row->gameObject()->activeSelf())
        rows.push_back(std::to_string(static_cast<int>(row->Type())) + ":" + row->Value());
    }
    return rows;
  }

  void OpenShopAt(EShopGroup section) {
    lobby->OpenShop(section);
    for (int i = 0; i < 10 && lobby->CurrentViewWindow() != shop; ++i) Frame(FrameSeconds);
    ASSERT_EQ(lobby->CurrentWindow(), shop);
  }
  OfferCard* CardOf(GDI::EntityType offer) const {
    for (OfferCard* card : shop->gameObject()->GetComponentsInChildren<OfferCard>(false))
      if (card->Info() != nullptr && card->Info()->Type() == offer) return card;
    return nullptr;
  }
  // The card's buy button, pressed as a tap presses it.
  static void PressBuy(OfferCard& card) {
    Platform::Transform* button = nullptr;
    for (Platform::Transform* child : card.gameObject()->transform().Children())
      if (child->gameObject()->name == "BuyButton") button = child;
    ASSERT_NE(button, nullptr);
    button->gameObject()->GetComponent<Platform::Button>()->Press();
  }
  std::size_t Logged(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& line : _log.Messages()) n += line.find(part) != std::string::npos;
    return n;
  }
  bool Blackout() const { return view->_blackOut->activeSelf(); }
  std::string SoftLabel() const {
    for (Platform::TextLabel* label : lobby->gameObject()->GetComponentsInChildren<Platform::TextLabel>(true))
      if (label->gameObject()->name == "SoftMoney") return label->text();
    return {};
  }

  Platform::Scene* lobbyScene = nullptr;
  Lobby* lobby = nullptr;
  ShopWindow* shop = nullptr;
  View::UI::LootBoxRewardsWindow* opening = nullptr;
  View::UI::LootWindow* lootWindow = nullptr;
  View::UI::ChoosePopupView* buyBoxPopup = nullptr;
  View::UI::ViewModels::LootBoxViewModel* league = nullptr;
  std::vector<std::string> effects;  // the loot screens' "coins", "open-sound", "shake"
  std::unique_ptr<GDI::LocalizationInfo> tables;
};

TEST_F(EconomyScenario, ShopPurchasesRunOfflineFromTheTapToTheSavedProfile) {
  // [SECTION] A fresh profile's cache: 200 hard money, a ready timer box, a special offer with 30 s left.
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  ASSERT_GT(Cache()->Arsenal().BoughtWeaponsCount(), 0) << "set up fresh";
  // A timer box whose time is up.
  LootStore::BoxStore ready;
  for (const auto& item : Common::Engine::Game::Info()->Loot()->Types()) {
    const auto* box = dynamic_cast<const GDI::Loot::LootBoxInfo*>(item.get());
    if (ready.IsNone() && box != nullptr && box->LootboxType == GDI::Loot::ELootboxType::Timer &&
        dynamic_cast<const ShopLootBoxInfo*>(box) == nullptr)
      ready = BoxEndingIn(box->Type(), -1);
  }
  ASSERT_FALSE(ready.IsNone());
  Cache()->ResourcesMut().SetHardMoneyMut(200);
  Cache()->LootMut().SetTimerBox(0, ready);
  Cache()->LootMut().SetSpecialOfferBox(0, BoxEndingIn(StarterPack, 30));
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());  // the server copies the cache
  Run(Profile::Game::ProfileStorage()->SaveLoot(*Cache()));
  ASSERT_EQ(Stored().Resources().HardMoney(), 200u);
  const std::uint32_t soft = Cache()->Resources().SoftMoney();
  ASSERT_EQ(soft, 1000u) << "a fresh profile's soft money";

  LoadLobby();
  _log.Clear();

  // [SECTION] 1. Buying "Soft money 2000": nothing changes before its status, then the cache and the file.
  OpenShopAt(EShopGroup::Soft);
  OfferCard* pack = CardOf(Soft2000);
  ASSERT_NE(pack, nullptr);
  const std::string labelBefore = SoftLabel();
  ASSERT_EQ(labelBefore, "1000") << "the home screen's balance as last shown";
  // Nothing moves on the client's own: the balances of the cache and of its file change only with the
  // server's syncs (a frame before the status through the local channel), the labels not before it.
  std::optional<Lumora::AsyncApi::EMessageStatus> status;
  Profile::Game::ProfileDistributor()->SubscribeOnce(Profile::Api::EProfileApiMessage::BuyBox,
                                                     [&](Lumora::AsyncApi::EMessageStatus s) { status = s; });
  PressBuy(*pack);
  ASSERT_EQ(View::UI::PurchaseRequest::InFlight(), 1);
  const Money server = {180, 3000};
  int untouchedFrames = 0;
  for (int frame = 0; frame < 50 && !status; ++frame) {
    const Money cached = MoneyOf(*Cache());
    const Money stored = MoneyOf(Stored());
    if (cached == Money{200, 1000} && stored == cached && untouchedFrames == frame) ++untouchedFrames;
    EXPECT_TRUE(cached == Money({200, 1000}) ||
                (cached == server && MoneyOf(*Profile::Game::LocalHostProfile()) == server))
        << "frame " << frame;
    EXPECT_TRUE(stored == Money({200, 1000}) || stored == server) << "frame " << frame;
    EXPECT_EQ(SoftLabel(), labelBefore);
    Frame(FrameSeconds);
    if (!status) {
      EXPECT_TRUE(Blackout()) << "frame " << frame;
    }
  }
  EXPECT_GE(untouchedFrames, 1) << "the request travels before anything changes";
  ASSERT_EQ(status, Lumora::AsyncApi::EMessageStatus::Ok);
  for (int i = 0; i < 5 && View::UI::PurchaseRequest::InFlight() > 0; ++i) Frame(FrameSeconds);
  ASSERT_EQ(View::UI::PurchaseRequest::InFlight(), 0) << "the status came";
  Frame(FrameSeconds);
  EXPECT_FALSE(Blackout());
  EXPECT_EQ(Cache()->Resources().HardMoney(), 180u);
  EXPECT_EQ(Cache()->Resources().SoftMoney(), 3000u);
  EXPECT_EQ(Stored().Resources().HardMoney(), 180u);
  EXPECT_EQ(Stored().Resources().SoftMoney(), 3000u);
  EXPECT_EQ(Logged("[LootWindow] - BuyProduct: BuyBox:"), 0u) << "no refusal";
  // The gained loot reaches the lobby by the server's message: a shop box lists its rows at once.
  for (int i = 0; i < 10 && lobby->CurrentViewWindow() != opening; ++i) Frame(FrameSeconds);
  ASSERT_EQ(lobby->CurrentWindow(), opening);
  Frame(FrameSeconds);
  EXPECT_EQ(OpeningRows(), std::vector<std::string>{"1:2000"});
  EXPECT_FALSE(opening->IsWaitingForTap());
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "coins"), 1);
  opening->HideCommand();
  for (int i = 0; i < 10 && lobby->CurrentViewWindow() != shop; ++i) Frame(FrameSeconds);

  // [SECTION] 2. The loot window: the league box confirmed, then the ready timer box opened.
  lobby->OpenWindow(lootWindow);
  WaitForWindow(lootWindow);
  const std::uint32_t hardBeforeLeague = Cache()->Resources().HardMoney();
  const GDI::EntityType leagueBox = league->Data().Box.Type;
  const auto* leagueInfo = dynamic_cast<const GDI::Loot::LootBoxInfo*>(leagueBox.Info());
  ASSERT_NE(leagueInfo, nullptr);
  league->BuyLootbox();
  ASSERT_TRUE(buyBoxPopup->gameObject()->activeSelf()) << "the league box asks first";
  buyBoxPopup->RightСhoice();
  WaitForWindow(opening);
  EXPECT_EQ(Cache()->Resources().HardMoney(), hardBeforeLeague - leagueInfo->OpenPrice.Amount);
  opening->HideCommand();
  // A reward's temporary weapons are shown one by one in their window before the opening window closes.
  for (int i = 0; i < 40 && lobby->CurrentViewWindow() != lootWindow; ++i) {
    if (auto* temp = dynamic_cast<View::UI::ArsenalTempWeaponWindow*>(lobby->CurrentViewWindow()))
      temp->Close();
    Frame(FrameSeconds);
  }
  WaitForWindow(lootWindow);

  View::UI::ViewModels::LootBoxViewModel* timerCard = TimerCard(0);
  ASSERT_NE(timerCard, nullptr);
  timerCard->OpenLootbox();  // ready: opens without asking
  WaitForWindow(opening);
  for (int i = 0; i < 20 && !opening->IsWaitingForTap(); ++i) Frame(0.05);
  ASSERT_TRUE(opening->IsWaitingForTap()) << "a timer box's clip waits for the tap";
  for (int i = 0; i < 10; ++i) Frame(0.05);
  EXPECT_TRUE(opening->IsWaitingForTap());
  const std::vector<std::string> beforeTap = OpeningRows();  // the league box's rows, still in the list
  Platform::Input::SetPrimaryPointerDown();
  Frame(0.05);
  EXPECT_FALSE(opening->IsWaitingForTap());
  for (int i = 0; i < 30; ++i) Frame(0.05);
  EXPECT_FALSE(OpeningRows().empty());
  EXPECT_NE(OpeningRows(), beforeTap) << "the timer box's rows follow the tap";
  EXPECT_TRUE(Cache()->Loot().GetTimerBox(0).IsNone());
  const PlayerProfile saved = Stored();
  EXPECT_TRUE(saved.Loot().GetTimerBox(0).IsNone()) << "the file holds the opened box";
  EXPECT_EQ(saved.Resources(), Cache()->Resources()) << "and its rewards";
  EXPECT_EQ(saved.Arsenal(), Cache()->Arsenal());
  opening->HideCommand();
  for (int i = 0; i < 10 && lobby->CurrentViewWindow() == opening; ++i) Frame(FrameSeconds);
  const Money afterLoot = MoneyOf(*Cache());

  // [SECTION] 3. An offer above the balance: the not-enough-money popup, and no request leaves.
  OpenShopAt(EShopGroup::Soft);
  // No offer of the content costs more than the balance: the dearest soft-money pack is made dearer.
  auto& dearest = *Common::Engine::Game::Info()->Loot()->ShopSoftGroup.ShopLootInfos.back();
  const_cast<ShopLootBoxInfo&>(dearest).OpenPrice.Amount = 500;
  shop->WindowRebindAll();
  OfferCard* dear = CardOf(dearest.Type());
  ASSERT_NE(dear, nullptr);
  const std::size_t sent = Logged("[ProfileApiTranscoder] - Send: BuyBox");
  EXPECT_EQ(sent, 2u) << "the pack and the league box";
  PressBuy(*dear);
  for (int i = 0; i < 5; ++i) Frame(FrameSeconds);
  auto* money = lobby->_notEnoughMoneyPopup.Get();
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(money->gameObject()->activeSelf());
  EXPECT_EQ(Logged("[ProfileApiTranscoder] - Send: BuyBox"), sent) << "the server sees no request";
  EXPECT_EQ(View::UI::PurchaseRequest::InFlight(), 0);
  EXPECT_FALSE(Blackout());
  money->Close();
  Frame(FrameSeconds);

  // [SECTION] 4. The special offer bought just after its end: Locked, rebuilt without it, nothing gained.
  OpenShopAt(EShopGroup::SpecialOffers);
  OfferCard* offer = CardOf(StarterPack);
  ASSERT_NE(offer, nullptr);
  const Lumora::TimeSpan left = Cache()->Loot().GetSpecialOfferBox(0).LeftTime();
  ASSERT_GT(left.Ticks, 0) << "steps 1 to 3 took less than the offer's 30 s";
  Platform::Clock& clock = Platform::Clock::Default();
  clock.SetUtcNowUnixMilliseconds(clock.UtcNowUnixMilliseconds() +
                                  static_cast<std::int64_t>(left.TotalMilliseconds()) + 1000);
  const Lumora::UI::UIWindow* current = lobby->CurrentWindow();
  PressBuy(*offer);  // before the card's next once-a-second check
  ASSERT_EQ(View::UI::PurchaseRequest::InFlight(), 1) << "the price is payable: the server decides";
  for (int i = 0; i < 50 && View::UI::PurchaseRequest::InFlight() > 0; ++i) Frame(FrameSeconds);
  Frame(FrameSeconds);
  EXPECT_EQ(Logged("[LootWindow] - BuyProduct: BuyBox: Locked"), 1u);
  EXPECT_FALSE(Blackout());
  EXPECT_EQ(shop->BlackOutTicket(), Korvane::GameView::NoTicket);
  for (const auto& [section, index] : shop->SectionOnScroll()) EXPECT_NE(section, EShopGroup::SpecialOffers);
  EXPECT_EQ(CardOf(StarterPack), nullptr);
  EXPECT_EQ(lobby->CurrentWindow(), current) << "no opening window";
  EXPECT_EQ(MoneyOf(*Cache()), afterLoot);
  EXPECT_EQ(MoneyOf(Stored()), afterLoot);
}

// The first active object of that name below the root, depth first; null when none.
Platform::GameObject* ActiveNamed(Platform::GameObject& root, const std::string& name) {
  if (!root.activeInHierarchy()) return nullptr;
  if (root.name == name) return &root;
  for (Platform::Transform* child : root.transform().Children())
    if (Platform::GameObject* found = ActiveNamed(*child->gameObject(), name)) return found;
  return nullptr;
}

// The contracts screen as shipped: a done contract raises the contracts badge of the home screen's
// button and of its card; the card's badge is marked seen once the card has been on screen a second,
// which takes the home screen's badge away; the card's claim button claims it (the cache and the file
// show the slot cooling down and the group's score), and a tap on a reward-line marker asks the server.
TEST_F(EconomyScenario, TheShippedContractCardsClaimAndTheirBadgeGoesOnceSeen) {
  using View::UI::ContractViewModel;
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  auto& cuba = Cache()->QuestsMut().ContractsCuba;
  ASSERT_TRUE(cuba.Items[0].IsActive()) << "a fresh profile draws every slot";
  cuba.Items[0]._score = 60000;  // past any complete count
  cuba.Score = 0;
  ASSERT_TRUE(cuba.Items[0].IsDoneWaitClaim());
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());  // the server copies the cache
  Run(Profile::Game::ProfileStorage()->SaveQuests(*Cache()));
  LoadLobby();
  for (int i = 0; i < 5; ++i) Frame(FrameSeconds);
  auto* manager = View::UI::UINotificationManager::Current();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetCountNewByType(View::UI::UINotificationType::Quests), 1);
  Platform::GameObject* home = lobby->ControlCentre()->gameObject();
  Platform::GameObject* button = ActiveNamed(*home, "ContractsButton");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(ActiveNamed(*button, "ContractsBadge"), nullptr) << "the home screen's badge";

  button->GetComponent<Platform::Button>()->Press();
  auto* window = dynamic_cast<View::UI::ContractsWindow*>(lobby->ContractsWindow());
  ASSERT_NE(window, nullptr);
  WaitForWindow(window);
  std::vector<ContractViewModel*> cards;
  for (ContractViewModel* card : window->gameObject()->GetComponentsInChildren<ContractViewModel>(false))
    cards.push_back(card);
  ASSERT_EQ(cards.size(), 6u) << "one card a slot";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cards[i]->ContractIndex(), i);
    EXPECT_EQ(ActiveNamed(*cards[i]->gameObject(), "ClaimButton") != nullptr, i == 0) << "only the done one";
  }
  Frame(FrameSeconds);
  EXPECT_NE(ActiveNamed(*cards[0]->gameObject(), "NewBadge"), nullptr) << "the card's own badge";
  EXPECT_EQ(ActiveNamed(*cards[1]->gameObject(), "NewBadge"), nullptr);
  for (int i = 0; i < 15; ++i) Frame(FrameSeconds);
  EXPECT_EQ(manager->GetCountNewByType(View::UI::UINotificationType::Quests), 0) << "seen after a second";

  _log.Clear();
  ActiveNamed(*cards[0]->gameObject(), "ClaimButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 20 && !Cache()->Quests().ContractsCuba.Items[0].IsOnCooldown(); ++i)
    Frame(FrameSeconds);
  EXPECT_EQ(Logged("[ProfileApiTranscoder] - Send: ContractsClaim"), 1u);
  EXPECT_TRUE(Cache()->Quests().ContractsCuba.Items[0].IsOnCooldown());
  EXPECT_GT(Cache()->Quests().ContractsCuba.Score, 0);
  EXPECT_TRUE(Stored().Quests().ContractsCuba.Items[0].IsOnCooldown()) << "the file holds the claim";
  Frame(FrameSeconds);
  EXPECT_EQ(ActiveNamed(*window->gameObject(), "ClaimButton"), nullptr) << "rebound after the answer";

  Platform::GameObject* marker = ActiveNamed(*window->gameObject(), "Marker(Clone)");
  ASSERT_NE(marker, nullptr) << "the reward line's markers";
  marker->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 10; ++i) Frame(FrameSeconds);
  EXPECT_EQ(Logged("[ProfileApiTranscoder] - Send: ContractsClaimLine"), 1u);
}

// The arsenal's weapon cards offer what each weapon's state allows: the buy button on a weapon the
// player does not own, equip and upgrade on an owned one; buying through the button reaches the file.
TEST_F(EconomyScenario, TheShippedWeaponCardsOfferBuyOnlyForWeaponsNotOwned) {
  using View::UI::ViewModels::WeaponViewModel;
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  Cache()->ResourcesMut().SetHardMoneyMut(100000);
  Cache()->ResourcesMut().SetSoftMoneyMut(1000000);
  Cache()->StatsMut()._level = 30;
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  Run(Profile::Game::ProfileStorage()->SaveResources(*Cache()));
  Run(Profile::Game::ProfileStorage()->SaveStats(*Cache()));
  LoadLobby();
  lobby->OpenWindow(lobby->ArsenalV3Window());
  WaitForWindow(lobby->ArsenalV3Window());
  Frame(FrameSeconds);
  WeaponViewModel* toBuy = nullptr;
  int owned = 0;
  for (WeaponViewModel* card :
       lobby->ArsenalV3Window()->gameObject()->GetComponentsInChildren<WeaponViewModel>(false)) {
    SCOPED_TRACE(card->Type().RawUid());
    Platform::GameObject& object = *card->gameObject();
    const bool bought = card->IsBought();
    EXPECT_EQ(ActiveNamed(object, "EquipWeapon") != nullptr, bought);
    EXPECT_EQ(ActiveNamed(object, "UpgradeWeapon") != nullptr, bought && !card->IsTempWeapon());
    EXPECT_EQ(ActiveNamed(object, "BuyWeapon") != nullptr,
              card->CurrentAction() == WeaponViewModel::EProductAction::Buy);
    owned += bought;
    if (toBuy == nullptr && ActiveNamed(object, "BuyWeapon") != nullptr) toBuy = card;
  }
  EXPECT_GT(owned, 0);
  ASSERT_NE(toBuy, nullptr) << "a weapon for sale";
  const GDI::EntityType bought = toBuy->Type();
  ActiveNamed(*toBuy->gameObject(), "BuyWeapon")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 20 && !Cache()->Arsenal().GetWeaponItem(bought.Element()).Data().IsBought(); ++i)
    Frame(FrameSeconds);
  EXPECT_TRUE(Stored().Arsenal().GetWeaponItem(bought.Element()).Data().IsBought());
}

// The loot screen's slots and the tasks screen's rows as shipped: a timer box whose time is up gives its
// slot and the home screen's loot button a "new" badge; a second of the slot on screen marks it seen,
// and the home screen's badge is gone when it shows again. The tasks rows show each task and its count.
TEST_F(EconomyScenario, TheShippedLootSlotBadgeGoesOnceSeenAndTheTaskRowsShowTheirCounts) {
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  LootStore::BoxStore ready;
  for (const auto& item : Common::Engine::Game::Info()->Loot()->Types()) {
    const auto* box = dynamic_cast<const GDI::Loot::LootBoxInfo*>(item.get());
    if (ready.IsNone() && box != nullptr && box->LootboxType == GDI::Loot::ELootboxType::Timer &&
        dynamic_cast<const ShopLootBoxInfo*>(box) == nullptr)
      ready = BoxEndingIn(box->Type(), -1);
  }
  ASSERT_FALSE(ready.IsNone());
  Cache()->LootMut().SetTimerBox(0, ready);
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  Run(Profile::Game::ProfileStorage()->SaveLoot(*Cache()));
  LoadLobby();
  for (int i = 0; i < 5; ++i) Frame(FrameSeconds);
  Platform::GameObject* home = lobby->ControlCentre()->gameObject();
  Platform::GameObject* lootButton = ActiveNamed(*home, "LootButton");
  ASSERT_NE(lootButton, nullptr);
  ASSERT_NE(ActiveNamed(*lootButton, "Badge"), nullptr) << "the home screen's loot badge";

  lootButton->GetComponent<Platform::Button>()->Press();
  WaitForWindow(lootWindow);
  Frame(FrameSeconds);
  View::UI::ViewModels::LootBoxViewModel* slot = TimerCard(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(ActiveNamed(*slot->gameObject(), "NewBadge"), nullptr) << "the ready slot's badge";
  for (int i = 0; i < 15; ++i) Frame(FrameSeconds);
  auto* manager = View::UI::UINotificationManager::Current();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetCountNewByType(View::UI::UINotificationType::Loot), 0) << "seen after a second";
  ActiveNamed(*lootWindow->gameObject(), "BackButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 10 && !lobby->IsOnDesktop(); ++i) Frame(FrameSeconds);
  ASSERT_TRUE(lobby->IsOnDesktop());
  for (int i = 0; i < 5; ++i) Frame(FrameSeconds);
  EXPECT_EQ(ActiveNamed(*lootButton, "Badge"), nullptr) << "gone from the home screen";

  Platform::GameObject* tasksButton = ActiveNamed(*home, "TasksButton");
  ASSERT_NE(tasksButton, nullptr);
  tasksButton->GetComponent<Platform::Button>()->Press();
  WaitForWindow(lobby->TasksWindow());
  std::vector<Platform::GameObject*> rows;
  for (Platform::Transform* row :
       static_cast<View::UI::TasksWindow*>(lobby->TasksWindow())->_recordsContainer->Children())
    if (row->gameObject()->activeSelf()) rows.push_back(row->gameObject());
  const auto& tasks = Common::Engine::Game::Info()->Quests()->TaskList();
  ASSERT_EQ(rows.size(), tasks.size());
  ASSERT_FALSE(rows.empty());
  const auto label = [](Platform::GameObject& row, const std::string& name) {
    Platform::GameObject* child = ActiveNamed(row, name);
    return child != nullptr ? child->GetComponent<Platform::TextLabel>()->text() : std::string("(none)");
  };
  EXPECT_FALSE(label(*rows[0], "Name").empty());
  EXPECT_EQ(label(*rows[0], "Value"), "0/" + std::to_string(tasks[0].Count)) << "a fresh profile's count";
}

// The classic arsenal as shipped: its tab buttons show one page at a time; the consumables tab lists the
// packs with the first selected, buys it through the detail card's button (the cache and the file), and
// a pack the player cannot pay shows the locked button, whose tap opens the not-enough-money popup.
TEST_F(EconomyScenario, TheClassicArsenalBuysAConsumablePackFromItsConsumablesTab) {
  using View::UI::ViewModels::ConsumableViewModel;
  UseShippedTables();
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  Cache()->ResourcesMut().SetHardMoneyMut(0);
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  Run(Profile::Game::ProfileStorage()->SaveResources(*Cache()));
  LoadLobby();
  auto* arsenal = dynamic_cast<View::UI::ArsenalWindow*>(lobby->ArsenalWindow());
  ASSERT_NE(arsenal, nullptr);
  arsenal->Open(0);
  WaitForWindow(arsenal);
  Frame(FrameSeconds);
  Platform::GameObject& root = *arsenal->gameObject();
  const auto pages = [&] {
    return std::string(ActiveNamed(root, "Weapons") != nullptr ? "W" : "") +
           (ActiveNamed(root, "Equipments") != nullptr ? "E" : "") +
           (ActiveNamed(root, "Consumables") != nullptr ? "C" : "");
  };
  EXPECT_EQ(pages(), "W");
  const auto tap = [&](Platform::GameObject& under, const std::string& name) {
    Platform::GameObject* button = ActiveNamed(under, name);
    ASSERT_NE(button, nullptr) << name;
    button->GetComponent<Platform::Button>()->Press();
    for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  };
  tap(root, "EquipmentTabButton");
  EXPECT_EQ(pages(), "E");
  EXPECT_NE(ActiveNamed(*ActiveNamed(root, "EquipmentTabButton"), "Selected"), nullptr);
  tap(root, "ConsumablesTabButton");
  ASSERT_EQ(pages(), "C");
  EXPECT_EQ(ActiveNamed(*ActiveNamed(root, "EquipmentTabButton"), "Selected"), nullptr);

  View::UI::ArsenalWindow_ConsumablesTab& tab = *arsenal->_consumableContent.Get();
  ASSERT_GE(tab.ShownConsumables().size(), 2u);
  const GDI::EntityType first = tab.ShownConsumables()[0];
  ConsumableViewModel& detail = *tab._viewModel.Get();
  EXPECT_EQ(detail.ConsumablePack(), first);
  std::vector<ConsumableViewModel*> cards;
  for (ConsumableViewModel* card :
       tab._consumablesScrollRect->content()->gameObject()->GetComponentsInChildren<ConsumableViewModel>(
           false))
    cards.push_back(card);
  ASSERT_EQ(cards.size(), tab.ShownConsumables().size());
  EXPECT_NE(ActiveNamed(*cards[0]->gameObject(), "Selected"), nullptr) << "the selected card is marked";
  EXPECT_EQ(ActiveNamed(*cards[1]->gameObject(), "Selected"), nullptr);

  const std::uint16_t medkits = Cache()->Resources().ConsumableMedKit();
  const std::uint32_t soft = Cache()->Resources().SoftMoney();
  const auto* pack = first.TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->Price.Curr(), GDI::ECurrency::MoneySoft);
  Platform::GameObject& detailCard = *detail.gameObject();
  EXPECT_EQ(ActiveNamed(detailCard, "BuyConsumableLockedButton"), nullptr);
  tap(detailCard, "BuyConsumableButton");
  for (int i = 0; i < 20 && Cache()->Resources().ConsumableMedKit() == medkits; ++i) Frame(FrameSeconds);
  EXPECT_EQ(Cache()->Resources().ConsumableMedKit(), medkits + pack->Count);
  EXPECT_EQ(Stored().Resources().ConsumableMedKit(), medkits + pack->Count);
  EXPECT_EQ(Stored().Resources().SoftMoney(), soft - pack->Price.Amount);

  // The pack priced in hard money, which the player has none of.
  ConsumableViewModel* hardPack = nullptr;
  for (ConsumableViewModel* card :
       tab._consumablesScrollRect->content()->gameObject()->GetComponentsInChildren<ConsumableViewModel>(
           false)) {
    const auto* info = card->ConsumablePack().TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
    if (hardPack == nullptr && info != nullptr && info->Price.Curr() == GDI::ECurrency::MoneyHard)
      hardPack = card;
  }
  ASSERT_NE(hardPack, nullptr);
  tap(*hardPack->gameObject(), "SelectConsumableButton");
  EXPECT_EQ(detail.ConsumablePack(), hardPack->ConsumablePack());
  EXPECT_EQ(ActiveNamed(detailCard, "BuyConsumableButton"), nullptr);
  EXPECT_NE(ActiveNamed(*hardPack->gameObject(), "BuyConsumableLockedButton"), nullptr)
      << "the card likewise";
  Platform::GameObject* locked = ActiveNamed(detailCard, "BuyConsumableLockedButton");
  ASSERT_NE(locked, nullptr);
  EXPECT_NE(ActiveNamed(*locked, "Price"), nullptr) << "locked by its price";
  EXPECT_EQ(ActiveNamed(*locked, "Count"), nullptr);
  ASSERT_FALSE(lobby->_notEnoughMoneyPopup->gameObject()->activeSelf());
  tap(detailCard, "BuyConsumableLockedButton");
  EXPECT_TRUE(lobby->_notEnoughMoneyPopup->gameObject()->activeSelf());
}

// The classic arsenal's detail cards offer what the state allows: the equipped weapon its upgrade and
// the equipped mark, never a buy; a weapon locked by level its locked button with the level; an armour
// piece at its last level no upgrade but the maximum's lock, in the arsenal and in the equipment window.
// The detail's look button opens the preview window on the weapon, whose back button returns.
TEST_F(EconomyScenario, TheClassicArsenalCardsOfferOnlyWhatTheirStateAllows) {
  using View::UI::ViewModels::EquipmentViewModel;
  using View::UI::ViewModels::WeaponViewModel;
  UseShippedTables();
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  constexpr GDI::EntityType LightVest{0x3001};  // five rows
  Cache()->ArsenalMut().Wear(LightVest) = 4;    // the tier table's last row
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  Run(Profile::Game::ProfileStorage()->SaveArsenal(*Cache()));
  LoadLobby();
  auto* arsenal = dynamic_cast<View::UI::ArsenalWindow*>(lobby->ArsenalWindow());
  ASSERT_NE(arsenal, nullptr);
  arsenal->Open(0);
  WaitForWindow(arsenal);
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  View::UI::ArsenalWindow_WeaponTab& weapons = *arsenal->_windowWeaponContent.Get();
  Platform::GameObject& detail = *weapons._viewModel->gameObject();
  ASSERT_TRUE(weapons._viewModel->IsCurrentItemEquipped()) << "opened on the equipped weapon";
  EXPECT_EQ(ActiveNamed(detail, "BuyWeaponButton"), nullptr);
  EXPECT_EQ(ActiveNamed(detail, "EquipWeaponButton"), nullptr);
  EXPECT_NE(ActiveNamed(detail, "Equipped"), nullptr);
  EXPECT_NE(ActiveNamed(detail, "UpgradeWeaponButton"), nullptr);

  // A weapon the player's level does not reach yet.
  WeaponViewModel* locked = nullptr;
  for (WeaponViewModel* card :
       weapons._weaponsScrollRect->content()->gameObject()->GetComponentsInChildren<WeaponViewModel>(false))
    if (locked == nullptr && !card->IsBought() && card->LevelLocked()) locked = card;
  ASSERT_NE(locked, nullptr);
  const GDI::EntityType lockedType = locked->Type();
  const std::int32_t lockedLevel = locked->AccessLock();
  ActiveNamed(*locked->gameObject(), "SelectWeaponButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  ASSERT_EQ(weapons._viewModel->Type(), lockedType);
  EXPECT_EQ(ActiveNamed(detail, "BuyWeaponButton"), nullptr);
  EXPECT_EQ(ActiveNamed(detail, "EquipSlot"), nullptr);
  Platform::GameObject* lockedButton = ActiveNamed(detail, "BuyWeaponLockedButton");
  ASSERT_NE(lockedButton, nullptr);
  ASSERT_NE(ActiveNamed(*lockedButton, "Level"), nullptr);
  EXPECT_EQ(ActiveNamed(*lockedButton, "Level")->GetComponent<Platform::TextLabel>()->text(),
            "Needs level " + std::to_string(lockedLevel));

  // The look button: the preview window on that weapon, and back to the arsenal.
  ActiveNamed(detail, "PreviewButton")->GetComponent<Platform::Button>()->Press();
  auto* preview = dynamic_cast<View::UI::ArsenalPreviewWindow*>(lobby->_arsenalPreviewWindow.Get());
  ASSERT_NE(preview, nullptr);
  WaitForWindow(preview);
  for (int i = 0; i < 5; ++i) Frame(FrameSeconds);
  EXPECT_EQ(preview->_viewModel->Type(), lockedType);
  EXPECT_FALSE(preview->IsBuffInfo());
  EXPECT_EQ(ActiveNamed(*preview->gameObject(), "PerkInfo"), nullptr);
  ActiveNamed(*preview->gameObject(), "BackButton")->GetComponent<Platform::Button>()->Press();
  WaitForWindow(arsenal);

  // The armour piece at its last row, in the arsenal's armour tab and in the equipment window.
  const auto maxedCard = [&](Platform::GameObject& under) -> Platform::GameObject* {
    for (EquipmentViewModel* card : under.GetComponentsInChildren<EquipmentViewModel>(false))
      if (card->Equipment() == LightVest) return card->gameObject();
    return nullptr;
  };
  ActiveNamed(*arsenal->gameObject(), "EquipmentTabButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  View::UI::ArsenalWindow_EquipmentTab& armour = *arsenal->_equipmentContent.Get();
  Platform::GameObject* vest = maxedCard(*armour._equipmentScrollRect->content()->gameObject());
  ASSERT_NE(vest, nullptr);
  ActiveNamed(*vest, "SelectEquipmentButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  ASSERT_EQ(armour._viewModel->Equipment(), LightVest);
  ASSERT_TRUE(armour._viewModel->IsArmorMaxLevel());
  const auto offersNoUpgrade = [](Platform::GameObject& card) {
    EXPECT_EQ(ActiveNamed(card, "BuyUpgradeButton"), nullptr);
    Platform::GameObject* maxed = ActiveNamed(card, "BuyUpgradeLockedButton");
    ASSERT_NE(maxed, nullptr);
    EXPECT_NE(ActiveNamed(*maxed, "Maxed"), nullptr);
  };
  offersNoUpgrade(*armour._viewModel->gameObject());
  lobby->OpenWindow(lobby->EquipmentWindow());
  WaitForWindow(lobby->EquipmentWindow());
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  Platform::GameObject* listed = maxedCard(*lobby->EquipmentWindow()->gameObject());
  ASSERT_NE(listed, nullptr);
  offersNoUpgrade(*listed);
}

// The skins window reaches every category through its buttons, each listing that category's skins and
// taking the lobby camera to the category's place; an opening asks for its category, and a window shown again
// from the history keeps the one it showed. A bought skin with variants offers the variants, an unbought one
// with a card price the card purchase.
TEST_F(EconomyScenario, TheSkinsWindowReachesEveryCategoryAndKeepsItsCategoryFromTheHistory) {
  UseShippedTables();
  StartProfileRoot();
  ASSERT_NE(Cache(), nullptr);
  constexpr GDI::EntityType DesertScout{0xD001};  // a body skin with two variants
  Cache()->CharactersMut().BuySkin(DesertScout);
  Cache()->CharactersMut().TryEquipSkin(DesertScout);
  PlayerProfile::Internal::ClearProfile(*Profile::Game::LocalHostProfile());
  Run(Profile::Game::ProfileStorage()->SaveCharacters(*Cache()));
  LoadLobby();
  auto* skins = dynamic_cast<View::UI::SkinsWindow*>(lobby->SkinsWindow());
  ASSERT_NE(skins, nullptr);
  Platform::GameObject& root = *skins->gameObject();
  lobby->OpenWindow(skins, std::int32_t{1});
  WaitForWindow(skins);
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  EXPECT_EQ(skins->SkinCategory(), 1) << "the category the opening asked for";
  EXPECT_NE(ActiveNamed(*ActiveNamed(root, "HeadsButton"), "Selected"), nullptr);

  const GDI::SkinsGDInfoSection& section = *Common::Engine::Game::Info()->Skins();
  const char* buttons[] = {"BodyButton",    "HeadsButton",  "HatsButton",
                           "GlassesButton", "GlovesButton", "WeaponButton"};
  for (std::int32_t category = 0; category < 6; ++category) {
    SCOPED_TRACE(buttons[category]);
    ActiveNamed(root, buttons[category])->GetComponent<Platform::Button>()->Press();
    for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
    EXPECT_EQ(skins->SkinCategory(), category);
    EXPECT_EQ(skins->Skins(), section.GetBaseSkinsByCategory(static_cast<GDI::ESkinCategory>(category)));
    // The lobby camera goes to the category's place in the scene.
    Platform::Transform* place =
        lobby->GetCameraTransformState(View::UI::SkinsWindow::CameraStateOf(category));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(lobby->_lobbyCamera->_origin.Get(), place);
    std::size_t listed = 0;
    for (auto* button : skins->_skinsScrollRect->content()
                            ->gameObject()
                            ->GetComponentsInChildren<View::UI::SkinScrollButton>(false)) {
      EXPECT_EQ(button->Skin().SubCategory(), category);
      ++listed;
    }
    EXPECT_EQ(listed, skins->Skins().size());
  }

  // Body: the equipped, bought skin has variants; the toggle lists its family and back.
  ActiveNamed(root, "BodyButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  ASSERT_EQ(skins->SelectedSkin(), DesertScout);
  EXPECT_EQ(ActiveNamed(root, "Cards"), nullptr) << "a bought skin offers no card purchase";
  ASSERT_NE(ActiveNamed(root, "VariantsButton"), nullptr);
  ActiveNamed(root, "VariantsButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  EXPECT_TRUE(skins->IsSelectedSubVariantMod());
  EXPECT_EQ(skins->Skins(), section.GetAllSkinsByType(DesertScout));
  EXPECT_EQ(skins->Skins().size(), 3u);
  ActiveNamed(root, "VariantsButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  EXPECT_FALSE(skins->IsSelectedSubVariantMod());

  // The next body skin is not bought: its card purchase is offered.
  for (int i = 0; i < 20 && skins->UpdatingCharacter(); ++i) Frame(FrameSeconds);
  ActiveNamed(root, "SkinRightButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  ASSERT_FALSE(skins->IsBought());
  ASSERT_TRUE(skins->CanBeBuyByCards());
  EXPECT_NE(ActiveNamed(root, "BuySkinByCardsButton"), nullptr);

  // The gloves, then the shop over the window: back from it the gloves are still shown.
  ActiveNamed(root, "GlovesButton")->GetComponent<Platform::Button>()->Press();
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  OpenShopAt(EShopGroup::Soft);
  ActiveNamed(*shop->gameObject(), "BackButton")->GetComponent<Platform::Button>()->Press();
  WaitForWindow(skins);
  for (int i = 0; i < 3; ++i) Frame(FrameSeconds);
  EXPECT_EQ(skins->SkinCategory(), 4);
  EXPECT_NE(ActiveNamed(*ActiveNamed(root, "GlovesButton"), "Selected"), nullptr);

  // Opened anew without a category: the body.
  ActiveNamed(root, "BackButton")->GetComponent<Platform::Button>()->Press();
  WaitForWindow(lobby->DesktopWindow());
  lobby->OpenWindow(skins);
  WaitForWindow(skins);
  EXPECT_EQ(skins->SkinCategory(), 0);
}

}  // namespace
}  // namespace Korvane::Testing
