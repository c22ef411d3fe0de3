// The death window; see death_window.h. Main thread only.
#include "ui/hud/windows/death_window.h"

#include <cmath>

#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "telemetry/analytics/analytics.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"

namespace Lumora::UI {
namespace {

using Korvane::Battle::Api::EMessageStatus;
using Korvane::View::UI::BattleUI;
using Korvane::View::UI::IBattleUIContext;

// Maps a request kind to its index in _waiting, so Send and IsWaiting agree on which flag belongs
// to which kind. The order must match the one noted at the array. BuyAmmo has no case of its own
// and takes index 3 through the default, and so would any further kind: a new request needs its
// own case and a larger array, or it shares its wait with BuyAmmo.
std::size_t Slot(DeathWindow::EBattleApiMessage kind) {
  switch (kind) {
    case DeathWindow::EBattleApiMessage::ForceRespawn:
      return 0;
    case DeathWindow::EBattleApiMessage::ReadyRespawn:
      return 1;
    case DeathWindow::EBattleApiMessage::BuyMedkit:
      return 2;
    default:
      return 3;
  }
}

const Korvane::GDI::GDInfo* Info() {
  return BattleUI::Context().Info();
}

// Walks from the game info to the battle section and returns the price by value. If either is
// absent the result is a default-constructed Price, so callers need no null check of their own.
Korvane::GDI::Loot::Price ForceRespawnPriceOf() {
  const Korvane::GDI::GDInfo* info = Info();
  const auto* battle = info != nullptr ? info->BattleInfo() : nullptr;
  return battle != nullptr ? battle->ForceRespawn : Korvane::GDI::Loot::Price{};
}

// Null when there is no game info, and possibly null with it. BuyMedkit, BuyAmmoKit and
// SetupShopBindData test the result before they reach for a pack.
const Korvane::GDI::Perks::Consumables::ConsumablesGdInfoSection* Packs() {
  const Korvane::GDI::GDInfo* info = Info();
  return info != nullptr ? info->Consumables() : nullptr;
}

// The same key serves as the sprite name in ForceRespawnPrice and as a text argument in the popups
// and shop cards.
std::string CurrencyKey(const Korvane::GDI::Loot::Price& price) {
  return Korvane::GDI::ECurrencyExtensions::GetLocalizationKey(price.Currency);
}

}  // namespace

// Starts the window for one death. The killer and the kill time are stored first, because the
// bound properties refreshed at the end are computed from them.
void DeathWindow::Open(Platform::Entity killer) {
  _killerPlayer = killer;
  _killTime = BattleUI::Context().LocalGame().PlayTimeSynced();
  // Popups from an earlier death may still be up, with a price and a confirm action prepared back
  // then, so they are closed before the window opens again.
  for (auto* popup : {_buyConsumablePopup.Get(), _forceRespawn.Get(), _notMoneyPopup.Get()})
    if (popup != nullptr) popup->Close();
  if (UIManager* manager = Manager()) manager->Open(*this, {}, UIManager::EOpenType::Open);
  RebindAllAndShop();
}

// Null when the window has no manager or when its manager is not a PlayerUI; callers must handle
// both.
Korvane::View::UI::PlayerUI* DeathWindow::GetPlayerUI() {
  return dynamic_cast<Korvane::View::UI::PlayerUI*>(Manager());
}

// Prefers the battle's current record, looked up by the controller's player id, since money and
// consumables change during play. The controller's own copy is the fallback when the lookup finds
// nothing, and the main local player's record when there is no controller. The const_cast is there
// only because GetPlayerUI is not const.
Korvane::Battle::PlayerData DeathWindow::Player() const {
  auto* self = const_cast<DeathWindow*>(this);
  Korvane::View::UI::PlayerUI* ui = self->GetPlayerUI();
  Korvane::View::Spectator::PlayerController* controller = ui != nullptr ? ui->Controller() : nullptr;
  IBattleUIContext& context = BattleUI::Context();
  if (controller != nullptr) {
    if (auto fresh = context.FindPlayer(controller->PlayerData().Id)) return *fresh;
    return controller->PlayerData();
  }
  return context.LocalPlayerData();
}

// Looks the killer up again on each read, so the name falls back to the fixed text for a null
// entity and also once the killer's entity is gone.
std::string DeathWindow::KillerName() const {
  const auto killer = BattleUI::Context().PlayerOf(_killerPlayer);
  return killer ? killer->Nickname() : "Mistery";
}

std::int32_t DeathWindow::KillerScore() const {
  IBattleUIContext& context = BattleUI::Context();
  const auto killer = context.PlayerOf(_killerPlayer);
  return killer ? context.ScoreOf(*killer).first : 0;
}

// Turns the 0-based place into a 1-based one, which leaves 0 free to mean that there is no killer
// record. The 8-bit place is widened to int before the addition, so 255 becomes 256 and does not
// wrap.
std::int32_t DeathWindow::KillerTablePosition() const {
  IBattleUIContext& context = BattleUI::Context();
  const auto killer = context.PlayerOf(_killerPlayer);
  return killer ? context.ScoreOf(*killer).second + 1 : 0;
}

std::int32_t DeathWindow::PlayerScore() const {
  IBattleUIContext& context = BattleUI::Context();
  return context.ScoreOf(context.LocalPlayerData()).first;
}

std::int32_t DeathWindow::PlayerTablePosition() const {
  IBattleUIContext& context = BattleUI::Context();
  return context.ScoreOf(context.LocalPlayerData()).second + 1;
}

std::string DeathWindow::PlayerName() const {
  return BattleUI::Context().LocalPlayerData().Nickname();
}

std::int64_t DeathWindow::HardMoney() const {
  return Player().HardMoneyLeft();
}

std::int64_t DeathWindow::SoftMoney() const {
  return Player().SoftMoneyLeft();
}

// Seconds until the respawn is allowed, negative once that moment has passed. The delay is taken
// for the time of death, not for now, so it does not drift while the player waits. A kill at 40
// with a delay of 12.4 gives 12.4 at once, and -7.6 when the clock reads 60.
float DeathWindow::TimeLeft() const {
  const Korvane::Battle::GameModes::GameModeData game = BattleUI::Context().LocalGame();
  return _killTime + game.GetRespawnDelay(_killTime) - game.PlayTimeSynced();
}

// Yields only the timer or the play button; SpectatorMode is not produced here. The switch happens
// at exactly zero seconds left, so during the last second the text already reads 00:00 while the
// mode is still RespawnTimer.
DeathWindow::ContentMode DeathWindow::Mode() const {
  return TimeLeft() <= 0.0f ? ContentMode::PlayButton : ContentMode::RespawnTimer;
}

std::string DeathWindow::TimeToRespawn() const {
  // The finite check has to come before the cast, because converting a NaN or an infinity to an
  // integer is undefined behaviour in C++.
  const float left = TimeLeft();
  // Past the delay (or a delay that is no number) the countdown stands at zero.
  const auto seconds = std::isfinite(left) && left > 0.0f ? static_cast<std::int64_t>(left) : std::int64_t{0};
  // The fraction was already cut off, so 12.4 shows as 00:12. Minutes wrap at 60 and hours are not
  // shown: 3725 seconds gives 02:05.
  return StringFormat("{0:00}:{1:00}", (seconds / 60) % 60, seconds % 60);
}

bool DeathWindow::IsEnoughMoneyForRespawn() const {
  return Player().IsCanSpendMoney(ForceRespawnPriceOf());
}

std::string DeathWindow::ForceRespawnPrice() const {
  const Korvane::GDI::Loot::Price price = ForceRespawnPriceOf();
  return StringFormat("{0}<sprite=\"currency\" name=\"{1}\">", price.Amount, CurrencyKey(price));
}

bool DeathWindow::IsWaiting(EBattleApiMessage kind) const {
  return _waiting[Slot(kind)];
}

// Polls for a pawn instead of waiting for a reply: as soon as the controller has a pawn view the
// player is back in the battle and the window goes away. If it is not open but its object is still
// active, the object is switched off directly.
void DeathWindow::Update() {
  SimpleOpenUIWindow::Update();
  Korvane::View::UI::PlayerUI* ui = GetPlayerUI();
  Korvane::View::Spectator::PlayerController* controller = ui != nullptr ? ui->Controller() : nullptr;
  if (controller == nullptr || controller->PawnView() == nullptr) return;
  if (IsOpened()) {
    Close();
  } else {
    gameObject()->SetActive(false);
  }
}

// The single way out for all four request kinds. It holds the per-kind wait, and onOk runs only on
// an Ok reply; it may be empty, as ReadyRespawn passes it.
void DeathWindow::Send(EBattleApiMessage kind, std::function<void(EMessageStatus)> onOk) {
  bool& waiting = _waiting[Slot(kind)];
  // The host takes the price on every request: a second tap before the reply would pay twice.
  if (waiting) return;
  // The reply can arrive after the window is destroyed, so the callback holds an ObjectRef and
  // checks it rather than capturing this.
  const Platform::ObjectRef<DeathWindow> self(this);
  // Set before the call, so that a reply delivered from inside SendBattleRequest clears the flag
  // last and does not leave it stuck.
  waiting = true;
  const bool sent = BattleUI::Context().SendBattleRequest(
      kind, Player().Id, [self, kind, onOk = std::move(onOk)](EMessageStatus status) {
        DeathWindow* window = self.Get();
        if (window == nullptr) return;
        // Any status ends the wait, failures included, so the player can try again. The refresh
        // comes before onOk and also runs on failure.
        window->_waiting[Slot(kind)] = false;
        window->RebindAllAndShop();
        if (status == EMessageStatus::Ok && onOk) onOk(status);
      });
  // Nothing was sent, so no reply will come to clear the flag; without this the kind would stay
  // blocked.
  if (!sent) waiting = false;
}

void DeathWindow::ReadyRespawn() {
  Send(EBattleApiMessage::ReadyRespawn, nullptr);
}

// Only opens a popup: the request goes out when the player confirms. Both popups get the same
// close condition, so neither outlasts the moment when the respawn becomes free, or the window
// itself.
void DeathWindow::ForceRespawn() {
  const Platform::ObjectRef<DeathWindow> self(this);
  const auto closeWhenFree = [self] {
    const DeathWindow* window = self.Get();
    return window == nullptr || window->Mode() == ContentMode::PlayButton;
  };
  const Korvane::GDI::Loot::Price price = ForceRespawnPriceOf();
  if (!IsEnoughMoneyForRespawn()) {
    ChoosePopupView::Data data;
    data.CloseCondition = closeWhenFree;
    if (ChoosePopupView* popup = _notMoneyPopup.Get()) popup->Open(data);
    return;
  }
  ChoosePopupView::Data data;
  data.TitleParams = Binding::TemplateArgs{static_cast<std::int64_t>(price.Amount), CurrencyKey(price)};
  data.MessageParams = Binding::TemplateArgs{};
  data.CloseCondition = closeWhenFree;
  data.OnRightСhoiceClick = [self, price] {
    if (DeathWindow* window = self.Get()) {
      // The request carries just the kind and the player id. The captured price is used for the
      // analytics event, which is reported only after an Ok reply.
      window->Send(EBattleApiMessage::ForceRespawn, [self, price](EMessageStatus) {
        auto items = Korvane::Integrations::Analytics::Analytics::Ingame::PurchaseDetails::ForceRespawn(1);
        DeathWindow* w = self.Get();
        Korvane::Integrations::Analytics::Analytics::Ingame::PurchaseIngame(
            "game_respawn", Korvane::GDI::Loot::Price(Korvane::GDI::ECurrency::MoneyHard, price.Amount),
            items, w != nullptr ? w->Player().SessionKey.ToString() : std::string());
      });
    }
  };
  if (ChoosePopupView* popup = _forceRespawn.Get()) popup->Open(data);
}

// Shared path of both pack purchases: check the pack, check the money, then ask for confirmation.
// Sending is left to the popup's confirm action.
void DeathWindow::Buy(const Korvane::GDI::Perks::Consumables::ConsumablePackInfo* pack,
                      EBattleApiMessage kind, const char* purchaseId, const Binding::SpriteHandle& icon) {
  if (pack == nullptr) {
    Utils::Logger::Debug::Log(Utils::Logger::Modules::Battle,
                              "[DeathWindow] - Buy: the design data has no such pack");
    return;
  }
  if (!Player().IsCanSpendMoney(pack->Price)) {
    if (ChoosePopupView* popup = _notMoneyPopup.Get()) popup->Open(ChoosePopupView::Data{});
    return;
  }
  const Platform::ObjectRef<DeathWindow> self(this);
  ChoosePopupView::Data data;
  data.TitleParams = Binding::TemplateArgs{static_cast<std::int64_t>(pack->Price.Amount)};
  data.MessageParams =
      Binding::TemplateArgs{static_cast<std::int64_t>(pack->Price.Amount), CurrencyKey(pack->Price)};
  data.MessageIcon = icon;
  // The values are copied out of the pack so that the callbacks, which run later, do not depend on
  // the pointer staying valid.
  const Korvane::GDI::Loot::Price price = pack->Price;
  const Korvane::GDI::EntityType consumable = pack->Consumable;
  const std::int16_t count = pack->Count;
  const std::string id = purchaseId;
  data.OnRightСhoiceClick = [self, kind, price, consumable, count, id] {
    if (DeathWindow* window = self.Get()) {
      window->Send(kind, [self, price, consumable, count, id](EMessageStatus) {
        auto items = Korvane::Integrations::Analytics::Analytics::Ingame::PurchaseDetails::Get(
            consumable, static_cast<float>(count));
        DeathWindow* w = self.Get();
        Korvane::Integrations::Analytics::Analytics::Ingame::PurchaseIngame(
            id, price, items, w != nullptr ? w->Player().SessionKey.ToString() : std::string());
      });
    }
  };
  if (ChoosePopupView* popup = _buyConsumablePopup.Get()) popup->Open(data);
  RebindAllAndShop();
}

void DeathWindow::BuyMedkit() {
  const auto* packs = Packs();
  Buy(packs != nullptr ? packs->MedkitPackInBattle.get() : nullptr, EBattleApiMessage::BuyMedkit,
      "game_buy_medkit", _iconMedkits);
}

void DeathWindow::BuyAmmoKit() {
  const auto* packs = Packs();
  Buy(packs != nullptr ? packs->AmmoPackInBattle.get() : nullptr, EBattleApiMessage::BuyAmmo, "game_buy_ammo",
      _iconCoverPiercingBullets);
}

// Fills one shop card. A missing card or pack leaves it untouched. The values and the click
// handler are set before the final rebind, which is what brings them to the screen.
void DeathWindow::FillCard(Binding::BindableDataStore* card,
                           const Korvane::GDI::Perks::Consumables::ConsumablePackInfo* pack,
                           std::uint16_t have, const Binding::SpriteHandle& icon,
                           void (DeathWindow::*buy)()) {
  if (card == nullptr || pack == nullptr) return;
  IBattleUIContext& context = BattleUI::Context();
  card->SetValue("HaveCount", StringFormat(context.Localize(_localizedKeyHaveCount), have));
  card->SetValue("OfferCount", StringFormat("x{0}", pack->Count));
  card->SetValue("Price", StringFormat(context.Localize(_localizedKeyPriceCost), pack->Price.Amount,
                                       CurrencyKey(pack->Price)));
  card->SetValue("Icon", icon);
  const Platform::ObjectRef<DeathWindow> self(this);
  card->Click = [self, buy](Binding::BindableDataStore&) {
    if (DeathWindow* window = self.Get()) (window->*buy)();
  };
  card->MakeBindReadyAndRebindAll();
}

// Takes one player record for both cards, so their counts come from the same moment.
void DeathWindow::SetupShopBindData() {
  const auto* packs = Packs();
  if (packs == nullptr) return;
  const Korvane::Battle::PlayerData player = Player();
  FillCard(_medkitCaseBindData.Get(), packs->MedkitPackInBattle.get(), player.Consumables.MediKitCount,
           _iconMedkits, &DeathWindow::BuyMedkit);
  FillCard(_piercingAmmoCaseBindData.Get(), packs->AmmoPackInBattle.get(),
           player.Consumables.CoverPiercingCount, _iconCoverPiercingBullets, &DeathWindow::BuyAmmoKit);
}

void DeathWindow::OpenStats() {
  Korvane::View::UI::PlayerUI* ui = GetPlayerUI();
  UIWindow* stats = ui != nullptr ? ui->GameModeStatsUI() : nullptr;
  // A non-null stats window implies a non-null ui, so this one check covers both.
  if (stats != nullptr) ui->Open(*stats, {}, UIManager::EOpenType::Open);
}

void DeathWindow::OpenSettings() {
  if (Korvane::View::UI::IWorldUI* world = Korvane::View::Spectator::PlayerControllerUI::WorldUI)
    world->OpenPauseMenu();
}

void DeathWindow::ActivateTab(std::int32_t tab) {
  _tab = tab;
  RebindAllAndShop();
}

// Used after each change that the window must show: opening, a reply, a tab switch, a purchase
// popup. The shop cards are separate data stores, which is why they are filled in a step of their
// own.
void DeathWindow::RebindAllAndShop() {
  RebindAll();
  SetupShopBindData();
}

// Registers the scene fields, bound properties and button methods by name. Two names differ from
// their targets: Mode is bound to ModeValue, which gives the enum as a number, and RebindAll runs
// RebindAllAndShop, so a call by that name refreshes the shop too.
void DeathWindow::Describe(Platform::ClassBuilder<DeathWindow>& c) {
  c.Name("Lumora.UI.DeathWindow")
      .Base<SimpleOpenUIWindow>()
      .Field("_localizedKeyHaveCount", &DeathWindow::_localizedKeyHaveCount)
      .Field("_localizedKeyPriceCost", &DeathWindow::_localizedKeyPriceCost)
      .Field("_medkitCaseBindData", &DeathWindow::_medkitCaseBindData)
      .Field("_piercingAmmoCaseBindData", &DeathWindow::_piercingAmmoCaseBindData)
      .Field("_buyConsumablePopup", &DeathWindow::_buyConsumablePopup)
      .Field("_forceRespawn", &DeathWindow::_forceRespawn)
      .Field("_notMoneyPopup", &DeathWindow::_notMoneyPopup)
      .Field("_iconMedkits", &DeathWindow::_iconMedkits)
      .Field("_iconCoverPiercingBullets", &DeathWindow::_iconCoverPiercingBullets)
      .Property("Tab", &DeathWindow::Tab, {"Bindable"})
      .Property("KillerName", &DeathWindow::KillerName, {"Bindable"})
      .Property("KillerScore", &DeathWindow::KillerScore, {"Bindable"})
      .Property("KillerTablePosition", &DeathWindow::KillerTablePosition, {"Bindable"})
      .Property("PlayerScore", &DeathWindow::PlayerScore, {"Bindable"})
      .Property("PlayerTablePosition", &DeathWindow::PlayerTablePosition, {"Bindable"})
      .Property("PlayerName", &DeathWindow::PlayerName, {"Bindable"})
      .Property("HardMoney", &DeathWindow::HardMoney, {"Bindable"})
      .Property("SoftMoney", &DeathWindow::SoftMoney, {"Bindable"})
      .Property("Mode", &DeathWindow::ModeValue, {"Bindable"})
      .Property("TimeToRespawn", &DeathWindow::TimeToRespawn, {"Bindable"})
      .Property("IsEnoughMoneyForRespawn", &DeathWindow::IsEnoughMoneyForRespawn, {"Bindable"})
      .Property("ForceRespawnPrice", &DeathWindow::ForceRespawnPrice, {"Bindable"})
      .Method("ReadyRespawn", &DeathWindow::ReadyRespawn, {"Callable"})
      .Method("ForceRespawn", &DeathWindow::ForceRespawn, {"Callable"})
      .Method("BuyMedkit", &DeathWindow::BuyMedkit, {"Callable"})
      .Method("BuyAmmoKit", &DeathWindow::BuyAmmoKit, {"Callable"})
      .Method("OpenStats", &DeathWindow::OpenStats, {"Callable"})
      .Method("OpenSettings", &DeathWindow::OpenSettings, {"Callable"})
      .Method("ActivateTab", &DeathWindow::ActivateTab, {"Callable"})
      .Method("RebindAll", &DeathWindow::RebindAllAndShop, {"Callable"});
}

}  // namespace Lumora::UI
