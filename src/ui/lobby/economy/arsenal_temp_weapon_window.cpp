// The temporary-weapon window; see arsenal_temp_weapon_window.h.
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"

#include <any>
#include <exception>

#include "core/common_game.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby.h"

namespace Korvane::View::UI {

namespace {
// Shows one temporary weapon and lets the player prolong it. Open packs the state and the record
// into the history data, and Show unpacks them into the fields the bindings read. Price, limit and
// the count sent with a purchase come from PricedRecord, which prefers the stored record to the
// window's copy. When a prolong reply arrives, the window takes over the equipped temporary
// record, switches to Received and rebinds, and each rebind sets the card up again.
constexpr const char* Screen = "ArsenalTempWeaponWindow";
}

Lumora::UI::UIManager::WindowHandle ArsenalTempWeaponWindow::Open(WindowState state, TempWeapon tempWeapon,
                                                                  Lumora::UI::UIManager::EOpenType openType) {
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, OpenData(state, tempWeapon), openType);
}

std::string ArsenalTempWeaponWindow::GrantedCount(const std::string& localizedTemplate) const {
  return Lumora::StringFormat(localizedTemplate, static_cast<std::int32_t>(_tempWeapon.UseCount()));
}

// Looks the weapon up by type on each call and caches nothing, so the price, the limit and the
// count to send follow the store even when it changes while the window is open.
ArsenalTempWeaponWindow::TempWeapon ArsenalTempWeaponWindow::PricedRecord() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  TempWeapon stored;
  if (profile != nullptr && profile->Arsenal().TryGetTempWeapon(_tempWeapon.Weapon.Type(), stored))
    return stored;
  return _tempWeapon;
}

GDI::Loot::Price ArsenalTempWeaponWindow::ProlongPriceValue() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return {};
  // The price depends on two things: the player's tier picks the entry, and the prolongs already
  // made pick the price within it. No profile or no entry for the tier gives the empty price.
  const auto* entry = TempWeaponTier(profile->Stats().Tier(), Screen);
  return entry != nullptr ? ProlongPriceOf(*entry, PricedRecord().ProlongCount) : GDI::Loot::Price{};
}

bool ArsenalTempWeaponWindow::IsCanProlong() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return false;
  const auto* entry = TempWeaponTier(profile->Stats().Tier(), Screen);
  // The limit is exclusive: with a maximum of 3, a record prolonged 2 times goes on to the payment
  // check, while one prolonged 3 times is refused here.
  if (entry == nullptr || PricedRecord().ProlongCount >= entry->MaxProlongCount) return false;
  return PurchaseRequest::CanPayForWeapon(ProlongPriceValue(), _tempWeapon.Weapon.Type(), Screen);
}

std::string ArsenalTempWeaponWindow::ProlongPrice(const std::string& localizedTemplate) const {
  return PriceText(localizedTemplate, ProlongPriceValue());
}

bool ArsenalTempWeaponWindow::CanGoToArsenal() const {
  return GameView::Lobby() != nullptr;
}

void ArsenalTempWeaponWindow::GoToArsenal() {
  // The cast gives null when there is no lobby, as CanGoToArsenal reports, and the call then does
  // nothing.
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  if (lobby == nullptr) return;
  lobby->OpenWindow(lobby->ArsenalWindow(), _tempWeapon.Weapon, Lobby::EOpenType::Replace);
}

void ArsenalTempWeaponWindow::ProlongAndEquipTempWeapon() {
  const GDI::EntityType type = _tempWeapon.Weapon.Type();
  // Type and count are copied now and captured by value, so the request carries the count read at
  // the click, whatever the store holds by the time the lambda runs.
  const std::uint8_t count = PricedRecord().ProlongCount;
  const Platform::ObjectRef<ArsenalTempWeaponWindow> self(this);
  PurchaseRequest::Send(
      *this, Screen, "ProlongAndEquipTempWeapon",
      [type, count](Profile::Api::IProfileApi& api) { return api.ProlongTempWeapon(type, count, true); },
      {[self] {
        // The reply may come after the window or the profile is gone, so both are fetched afresh.
        ArsenalTempWeaponWindow* window = self.Get();
        const Profile::Store::PlayerProfile* profile = CachedProfile();
        if (window == nullptr || profile == nullptr) return;
        const std::int32_t equipped = profile->Characters().EquippedWeaponIndex;
        // Only the store's temporary slots hold a record; an index past them is not one.
        if (equipped < Profile::Store::ArsenalStore::TempWeaponStartIndex ||
            equipped >= Profile::Store::ArsenalStore::TempWeaponStartIndex +
                            Profile::Store::ArsenalStore::TempWeaponsCount)
          return;
        window->_tempWeapon = profile->Arsenal().GetTempWeapon(equipped);
        window->_windowState = WindowState::Received;
        window->WindowRebindAll();
      }});
}

void ArsenalTempWeaponWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null instead of throwing; without matching history data the
  // window keeps its last state and record.
  if (const auto* data = std::any_cast<OpenData>(&HistoryData())) {
    _windowState = data->first;
    _tempWeapon = data->second;
  }
  // Bindings are held unready until the base Show is done; the fields must be set before the
  // rebind below.
  MakeBindUnready();
  SimpleOpenUIWindow::Show(fromHistory);
  WindowRebindAll();
}

void ArsenalTempWeaponWindow::Hide(bool toHistory) {
  MakeBindUnready();
  SimpleOpenUIWindow::Hide(toHistory);
}

void ArsenalTempWeaponWindow::MakeBindReadyAndRebindAll() {
  SimpleOpenUIWindow::MakeBindReadyAndRebindAll();
  Platform::Task<void> card = SetupCard();  // runs on by itself
  (void)card;
}

Platform::Task<void> ArsenalTempWeaponWindow::SetupCard() {
  // The reference is to the card, not the window: the record is read before the await, and
  // afterwards only the card is touched, so the window itself need not outlive the load.
  const Platform::ObjectRef<ViewModels::WeaponViewModel> card(_weaponView.Get());
  if (card.Get() == nullptr) co_return;
  Platform::Task<void> model = card.Get()->SetItemWithModel(_tempWeapon.Weapon, false, -1);
  co_await model;
  if (ViewModels::WeaponViewModel* alive = card.Get()) alive->ResetWeapon3DRotation();
}

void ArsenalTempWeaponWindow::Describe(Platform::ClassBuilder<ArsenalTempWeaponWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ArsenalTempWeaponWindow;
  // The numeric values matter as well as the names, because IsWindowState compares the state with
  // a plain integer: 1 asks for Received.
  Platform::EnumCatalogue::Register<WindowState>("Korvane.View.UI.ArsenalTempWeaponWindow+WindowState",
                                                 "Korvane.View", false,
                                                 {{"Preview", WindowState::Preview},
                                                  {"Received", WindowState::Received},
                                                  {"Discard", WindowState::Discard}});
  c.Name("Korvane.View.UI.ArsenalTempWeaponWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_weaponView", &W::_weaponView)
      .Property("State", &W::State, bindable)
      .Method("IsWindowState", &W::IsWindowState, bindable)
      .Method("GrantedCount", &W::GrantedCount, bindable)
      .Property("IsCanProlong", &W::IsCanProlong, bindable)
      .Method("ProlongPrice", &W::ProlongPrice, bindable)
      .Property("CanGoToArsenal", &W::CanGoToArsenal, bindable)
      .Method("GoToArsenal", &W::GoToArsenal, callable)
      .Method("ProlongAndEquipTempWeapon", &W::ProlongAndEquipTempWeapon, callable);
}

}  // namespace Korvane::View::UI
