// The classic arsenal window and its tabs; see arsenal_window.h.
#include "ui/lobby/economy/arsenal_window.h"

#include <algorithm>
#include <any>
#include <unordered_map>

#include "core/common_game.h"
#include "game/game_view.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "messaging/message_header.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/type_catalogue_enum.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace {

// Runs the arsenal window and its three pages: weapons (0), equipment (1) and consumables (2). The
// window holds the tab number, hands the opener's selection to the pages and rebinds only the
// current one. Each page builds a card list from the profile or the design data, keeps its own
// selection, and shows it in a detail card. Building a list raises _isCollectionWasUpdated, and
// anything that touches the cards first awaits WaitForList. Server replies rebind the pages
// through listeners held only while a page is enabled.
constexpr const char* Screen = "ArsenalWindow";
using Lumora::Binding::Collection;
using Lumora::Binding::CollectionItem;
using Message = ReplyListeners::Message;
using EMessageStatus = ReplyListeners::EMessageStatus;

// Without a profile this is None, which ArsenalWindow::Show later replaces with FirstChestArmor.
GDI::EntityType EquippedChestArmor() {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->Characters().GetEquippedWearItem(GDI::EWear::ArmorChest)
                            : GDI::EntityType::None;
}

// Packs the type's raw id into a list item; the equipment and consumable card callbacks turn it
// back with a cast to 16 bits.
CollectionItem ItemOf(GDI::EntityType type) {
  return CollectionItem(static_cast<std::int64_t>(type.RawUid()));
}

// Gives the position of the first equal element, or -1 when the value is not in the list, for
// instance a selected weapon hidden by the filters. The arrow code below has to cope with that -1.
template <class T>
std::int32_t IndexIn(const std::vector<T>& list, const T& value) {
  const auto at = std::find(list.begin(), list.end(), value);
  return at == list.end() ? -1 : static_cast<std::int32_t>(at - list.begin());
}

}  // namespace

// [SECTION] Common tab

bool ArsenalTab::LeftArrowActive() const {
  // With a selection that is not in the list (-1) both arrows stay active, and either one leads
  // back to the first entry.
  return Count() > 0 && SelectedIndex() != 0;
}

bool ArsenalTab::RightArrowActive() const {
  return Count() > 0 && SelectedIndex() != Count() - 1;
}

void ArsenalTab::MoveLeftButton() {
  if (Count() == 0) return;  // min(count - 1, ...) would be -1
  // Stops at the first entry: index 2 goes to 1, 0 stays 0, and -1 (not in the list) gives max(0,
  // -2) = 0.
  SelectAt(std::max(0, SelectedIndex() - 1));
}

void ArsenalTab::MoveRightButton() {
  if (Count() == 0) return;
  // Stops at the last entry: with 5 entries index 3 goes to 4 and 4 stays 4, while -1 goes to 0.
  SelectAt(std::min(Count() - 1, SelectedIndex() + 1));
}

// Polls once a frame until the list is built. True means the tab was alive and enabled at that
// moment, so callers may use it without a null check until their next await. False means it was
// destroyed or disabled and the caller must stop. The tab is passed as a reference because it can
// go away between frames.
Platform::Task<bool> ArsenalTab::WaitForList(Platform::ObjectRef<ArsenalTab> tab) {
  for (;;) {
    ArsenalTab* live = tab.Get();
    if (live == nullptr || !live->IsActiveAndEnabled()) co_return false;
    // A list that never reports completion would keep this loop running for as long as the tab is
    // enabled, which is why the builders call ListBuilt themselves for an empty list.
    if (!live->_isCollectionWasUpdated) co_return true;
    co_await Platform::NextFrame();
  }
}

Platform::Task<void> ArsenalTab::SetCentringTarget(bool instant) {
  const Platform::ObjectRef<ArsenalTab> self(this);
  Platform::Task<bool> wait = WaitForList(Platform::ObjectRef<ArsenalTab>(this));
  if (!co_await wait) co_return;
  ArsenalTab* tab = self.Get();
  CustomUI::CustomScrollRect* scroll = tab->Scroll();
  if (scroll == nullptr) co_return;
  // The index is taken after the wait, and among the cards rather than the data, because the
  // scroll view works with the card widgets.
  const std::int32_t index = tab->SelectedCardIndex();
  // The instant form passes on even -1, while the centring form is skipped when no card matches
  // the selection.
  if (instant) {
    scroll->SetCurrentSelectedItem(index);
  } else if (index >= 0) {
    scroll->SetCenteringTarget(index);
  }
}

ArsenalWindow* ArsenalTab::Window() const {
  return gameObject()->GetComponentInParent<ArsenalWindow>();
}

void ArsenalTab::RebindWindow() {
  if (ArsenalWindow* window = Window()) window->WindowRebindAll();
}

// Returns the cards recorded by the list callbacks. If none were recorded, it fills the same
// vector from the children of the scroll content, so the next call finds them there. Pointers stay
// in the vector until the next build clears it, so callers test each with IsAlive before use.
template <class Card>
std::vector<Card*>& ArsenalTab::CardsOrChildren(std::vector<Card*>& cards) const {
  if (!cards.empty()) return cards;
  CustomUI::CustomScrollRect* scroll = Scroll();
  if (scroll == nullptr || scroll->content() == nullptr) return cards;
  for (Platform::Transform* child : scroll->content()->gameObject()->transform().Children()) {
    if (Card* card = child->gameObject()->GetComponent<Card>()) cards.push_back(card);
  }
  return cards;
}

void ArsenalTab::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  // Paired with Unsubscribe in OnDisable: a disabled page gets no replies and has to catch up
  // through the refresh below when it is shown again.
  Subscribe();
  const ArsenalWindow* window = Window();
  // Refreshes only a page that is bound already and is the window's current tab. While the window
  // is still opening, bindings are not ready and Show does the rebind itself.
  if (ReadyForBind() && window != nullptr && window->Tab == TabIndex()) {
    Platform::Task<void> refresh = RefreshWhenShown(Platform::ObjectRef<ArsenalTab>(this));
    (void)refresh;
  }
}

Platform::Task<void> ArsenalTab::RefreshWhenShown(Platform::ObjectRef<ArsenalTab> tab) {
  co_await Platform::NextFrame();  // the page's list binder has started its fill by then
  ArsenalTab* live = tab.Get();
  // A frame has passed, so the tab may have been destroyed or switched off since OnEnable started
  // this.
  if (live == nullptr || !live->IsActiveAndEnabled()) co_return;
  Platform::Task<void> refresh = live->RefreshSelected();
  co_await refresh;
}

void ArsenalTab::OnDisable() {
  _listeners.Unsubscribe();
  APropertyBindableBehaviour::OnDisable();
}

void ArsenalTab::Describe(Platform::ClassBuilder<ArsenalTab>& c) {
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.ArsenalTab")
      .Base<APropertyBindableBehaviour>()
      .Method("MoveLeftButton", &ArsenalTab::MoveLeftButton, callable)
      .Method("MoveRightButton", &ArsenalTab::MoveRightButton, callable);
}

// [SECTION] Weapon tab

void ArsenalWindow_WeaponTab::Awake() {
  ArsenalTab::Awake();
  // Each run starts from the design default; dropdown changes last until the process ends.
  if (!FirstAwake()) {
    Platform::Preferences::DeleteKey(WeaponTabPrefsFilterKey);
    FirstAwake() = true;
  }
}

std::uint8_t ArsenalWindow_WeaponTab::ActiveFilters() const {
  const GDI::GDInfo* info = DesignData();
  const GDI::ProfleFreshData* fresh = info != nullptr ? info->ProfileFreshData() : nullptr;
  // Without design data the fallback is a zero mask, which SelectFromFilters treats as no
  // filtering.
  const auto fallback =
      static_cast<std::uint8_t>(fresh != nullptr ? fresh->DefaultWeaponFilters : GDI::WeaponFilters{});
  if (!Platform::Preferences::HasKey(WeaponTabPrefsFilterKey)) return fallback;
  const std::int32_t stored = Platform::Preferences::GetInt(WeaponTabPrefsFilterKey);
  // Only 0 to 255 fits the mask. Unchecked, the cast would turn a stored 256 into 0 (no filter)
  // and -1 into 255 (every flag set), so such values give the default instead.
  if (stored < 0 || stored > 255) return fallback;
  return static_cast<std::uint8_t>(stored);
}

void ArsenalWindow_WeaponTab::SetActiveFilters(std::uint8_t value) {
  Platform::Preferences::SetInt(WeaponTabPrefsFilterKey, value);
}

std::vector<GDI::WeaponItem> ArsenalWindow_WeaponTab::SelectFromFilters(
    std::vector<GDI::WeaponItem> weapons) const {
  const std::uint8_t f = ActiveFilters();
  // Flags form three groups: Actual/Available, the currencies, and the automatic kinds. Within a
  // group one match is enough, a weapon must pass every group that has a flag set, and a group
  // with none set is skipped. Silver, Gold and Available together keep bought weapons priced in
  // either soft or hard money.
  if (f == 0) return weapons;
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // With no profile the tier counts as 0, so Actual then matches weapons of tiers 0 and 1.
  const std::int32_t tier = profile != nullptr ? profile->Stats().Tier() : 0;
  auto has = [f](GDI::WeaponFilters flag) { return (f & static_cast<std::uint8_t>(flag)) != 0; };
  using W = GDI::WeaponFilters;
  std::erase_if(weapons, [&](const GDI::WeaponItem& weapon) {
    const GDI::ShootTypeInfo* info = weapon.Info();
    if (info == nullptr) return true;
    if (has(W::Actual) || has(W::Available)) {
      const std::int32_t w = GDI::WeaponsGdInfoSection::GetWeaponTier(*info);
      // Actual means the player's tier and the one above: at tier 5 it keeps weapons of tiers 5
      // and 6 and drops 4 and 7.
      const bool actual = has(W::Actual) && (tier == w || tier + 1 == w);
      const bool available = has(W::Available) && weapon.Data().IsBought();
      if (!actual && !available) return true;
    }
    if (has(W::Silver) || has(W::Gold) || has(W::Wexel)) {
      const GDI::ECurrency currency = info->Price().Curr();
      const bool match = (has(W::Silver) && currency == GDI::ECurrency::MoneySoft) ||
                         (has(W::Gold) && currency == GDI::ECurrency::MoneyHard) ||
                         (has(W::Wexel) && currency == GDI::ECurrency::MoneyWexel);
      if (!match) return true;
    }
    if (has(W::SemiAutomatic) || has(W::NonAutomatic)) {
      const bool bolt = info->IsBolt();
      if (!((has(W::NonAutomatic) && bolt) || (has(W::SemiAutomatic) && !bolt))) return true;
    }
    return false;
  });
  // When the filters leave nothing, the equipped weapon is listed although it fails them, so the
  // page still has something to select. The list stays empty only if no weapon is equipped.
  if (weapons.empty()) {
    const GDI::WeaponItem equipped = EquippedWeapon(Screen);
    if (equipped.Type() != GDI::EntityType::None) weapons.push_back(equipped);
  }
  return weapons;
}

Collection ArsenalWindow_WeaponTab::BuildWeapons() {
  // Raised before anything else so that whoever waits for the list does not work with the old
  // cards; the completion callback at the end calls ListBuilt.
  _isCollectionWasUpdated = true;
  _weaponsButtons.clear();
  std::vector<GDI::WeaponItem> weapons;
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  const GDI::WeaponsGdInfoSection* section = WeaponsSection();
  if (profile != nullptr && section != nullptr) {
    weapons = profile->Arsenal().GetAllWeapons(true);
    // The order of the two tests matters: Exists must come first, as Info is dereferenced right
    // after it.
    std::erase_if(weapons,
                  [](const GDI::WeaponItem& w) { return !w.Exists() || w.Info()->DontShowInArsenal; });
    weapons = SelectFromFilters(std::move(weapons));
    // Maps each weapon id to its place in the design data, so the sort looks places up instead of
    // searching the section at every comparison. Weapons missing from the section get
    // order.size(), which is past every real place, and so come last.
    std::unordered_map<std::uint16_t, std::size_t> order;
    for (std::size_t i = 0; i < section->Types().size(); ++i)
      order.emplace(section->Types()[i]->Type().RawUid(), i);
    auto position = [&order](const GDI::WeaponItem& w) {
      const auto at = order.find(w.Type().RawUid());
      return at != order.end() ? at->second : order.size();
    };
    std::stable_sort(weapons.begin(), weapons.end(), [&](const GDI::WeaponItem& a, const GDI::WeaponItem& b) {
      const std::size_t pa = position(a);
      const std::size_t pb = position(b);
      if (pa != pb) return pa < pb;
      // For the same weapon type the temporary copy goes before the owned one; entries equal in
      // both respects keep the arsenal's order, because the sort is stable.
      return a.IsTemp() && !b.IsTemp();
    });
  }
  _weapons = std::move(weapons);
  if (_weapons.empty()) ListBuilt();  // an empty list never reports completion
  std::vector<CollectionItem> items;
  // Each item carries the weapon's whole raw value rather than its type, so an owned and a
  // temporary copy of one type stay distinct when the callback restores them with FromRaw.
  for (const GDI::WeaponItem& w : _weapons) items.emplace_back(static_cast<std::int64_t>(w.GetRaw()));
  // The callbacks may run after this call has returned, so they hold a reference that turns null
  // with the tab, not a raw pointer.
  const Platform::ObjectRef<ArsenalWindow_WeaponTab> self(this);
  return Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const CollectionItem& item, bool, int) {
        ArsenalWindow_WeaponTab* tab = self.Get();
        auto* card = widget.GetComponent<ViewModels::WeaponViewModel>();
        if (tab == nullptr || card == nullptr) return;
        tab->SetupWeaponViewModel(*card,
                                  GDI::WeaponItem::FromRaw(static_cast<std::uint64_t>(item.Integer())));
        tab->_weaponsButtons.push_back(card);
      },
      nullptr,
      [self] {
        if (ArsenalWindow_WeaponTab* tab = self.Get()) tab->ListBuilt();
      });
}

void ArsenalWindow_WeaponTab::SetupWeaponViewModel(ViewModels::WeaponViewModel& card,
                                                   const GDI::WeaponItem& item) {
  card.SetItem(item, false, -1);
  // The equipped weapon is copied into the card here and does not follow later changes, so an
  // equip reply has to rebind the list.
  card.SetNextItem(EquippedWeapon(Screen));
  const Platform::ObjectRef<ArsenalWindow_WeaponTab> self(this);
  card.OnSelectAction = [self](const GDI::WeaponItem& selected) {
    if (ArsenalWindow_WeaponTab* tab = self.Get()) tab->OnSelectWeapon(selected);
  };
}

void ArsenalWindow_WeaponTab::OnSelectWeapon(GDI::WeaponItem item) {
  SelectedWeapon = item;
  // The name must match the property registered in Describe. Leaving it out of the rebind keeps
  // the list and its cards, so a click does not rebuild the list it came from.
  const std::vector<std::string> exclude = {"Weapons"};
  RebindAll(&exclude);
  // The selection must be set before these two start, since both read it. Each waits for the list
  // by itself, so neither depends on the other finishing.
  Platform::Task<void> detail = UpdateSelected();
  Platform::Task<void> centring = SetCentringTarget(false);
  (void)detail;
  (void)centring;
}

std::int32_t ArsenalWindow_WeaponTab::SelectedIndex() const {
  return IndexIn(_weapons, SelectedWeapon);
}

std::int32_t ArsenalWindow_WeaponTab::SelectedCardIndex() {
  // Searches the cards, not _weapons as SelectedIndex does, and skips destroyed ones. Returns -1
  // when no living card shows the selected weapon.
  const auto& cards = WeaponsButtons();
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (Platform::IsAlive(cards[i]) && cards[i]->WeaponItem() == SelectedWeapon)
      return static_cast<std::int32_t>(i);
  return -1;
}

CustomUI::CustomScrollRect* ArsenalWindow_WeaponTab::Scroll() const {
  return _weaponsScrollRect.Get();
}

Platform::Task<void> ArsenalWindow_WeaponTab::UpdateSelected() {
  const Platform::ObjectRef<ArsenalWindow_WeaponTab> self(this);
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Reads the selected weapon again from its arsenal slot, so a purchase or upgrade made since the
  // selection shows up. A temporary weapon is left as it is.
  if (!SelectedWeapon.IsTemp() && profile != nullptr)
    SelectedWeapon = ArsenalWeaponOrEmpty(profile->Arsenal(), SelectedWeapon.Index(), Screen);
  ViewModels::WeaponViewModel* detail = _viewModel.Get();
  // Remembers what the detail card showed before SetItem overwrites it; the check after the wait
  // needs the old value to decide whether the model has to change.
  const GDI::WeaponItem shown = detail != nullptr ? detail->WeaponItem() : GDI::WeaponItem{};
  const Platform::ObjectRef<ViewModels::WeaponViewModel> detailRef(detail);
  if (detail != nullptr) {
    detail->SetItem(SelectedWeapon, false, -1);
    detail->SetNextItem(EquippedWeapon(Screen));
  }
  Platform::Task<bool> wait = WaitForList(Platform::ObjectRef<ArsenalTab>(this));
  if (!co_await wait) co_return;
  ArsenalWindow_WeaponTab* tab = self.Get();
  // The highlight can be set only now, because the wait is what ensures that the cards exist.
  for (ViewModels::WeaponViewModel* card : tab->WeaponsButtons())
    if (Platform::IsAlive(card)) card->UpdateSelected(tab->SelectedWeapon);
  ViewModels::WeaponViewModel* card = detailRef.Get();
  // If the detail card showed this same weapon before, its model and the rotation the player gave
  // it are kept. Otherwise the new model is loaded and the rotation reset once it is there.
  if (card == nullptr || shown == tab->SelectedWeapon) co_return;
  Platform::Task<void> model = card->SetModel();
  co_await model;
  if (ViewModels::WeaponViewModel* live = detailRef.Get()) live->ResetWeapon3DRotation();
}

void ArsenalWindow_WeaponTab::MakeBindReadyAndRebindAll() {
  // The rebind goes first: rebuilding the list raises the flag UpdateSelected waits on. The other
  // way round, UpdateSelected could find the flag still clear and mark the old cards.
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  Platform::Task<void> detail = UpdateSelected();
  (void)detail;
}

void ArsenalWindow_WeaponTab::ShowFiltersDropdown() {
  // Keeps the mask from before the dropdown opens, for ApplyFilters to compare with.
  _savedFilters = ActiveFilters();
  DropdownFlags* dropdown = _dropdownFilters.Get();
  if (dropdown == nullptr) return;
  const Platform::ObjectRef<ArsenalWindow_WeaponTab> self(this);
  dropdown->Show(
      Platform::EnumCatalogue::Of<GDI::WeaponFilters>(), ActiveFilters(), ExcludedFilters,
      [self](std::uint8_t value) {
        if (ArsenalWindow_WeaponTab* tab = self.Get()) tab->SetFilters(value);
      },
      [self] {
        if (ArsenalWindow_WeaponTab* tab = self.Get()) tab->ApplyFilters();
      },
      [self](std::uint8_t flag) {
        const ArsenalWindow_WeaponTab* tab = self.Get();
        return tab != nullptr ? tab->GetFilterWidgetData(flag) : DropdownFlags::WidgetData{};
      });
}

void ArsenalWindow_WeaponTab::ApplyFilters() {
  // Compares the final mask with the one saved at opening, so switching a flag on and off again
  // costs no rebuild.
  if (_savedFilters == ActiveFilters()) return;
  // The weapon selected so far may be missing from the newly filtered list, so the selection
  // returns to the equipped one before the list is rebuilt.
  SelectedWeapon = EquippedWeapon(Screen);
  MakeBindReadyAndRebindAll();
}

DropdownFlags::WidgetData ArsenalWindow_WeaponTab::GetFilterWidgetData(std::uint8_t flag) const {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  if (views == nullptr) return {};
  const UIInfo::WeaponFiltersWidgetData data =
      views->UIInfo().GetWeaponFiltersWidgetData(static_cast<GDI::WeaponFilters>(flag));
  std::string name;
  if (data.NameLocalizationKey != nullptr) {
    // Without a localizer the raw key is shown as the name; with no key the name stays empty.
    name = Common::Engine::Game::LocalizerFunc
               ? Common::Engine::Game::LocalizerFunc(*data.NameLocalizationKey)
               : *data.NameLocalizationKey;
  }
  return {std::move(name), data.Image};
}

void ArsenalWindow_WeaponTab::OnBuyOrEquipWeapon() {
  // After buying, as after equipping, the selection goes to the equipped weapon, not to the card
  // just used. The whole window is rebound, not this page alone.
  SelectedWeapon = EquippedWeapon(Screen);
  RebindWindow();
}

void ArsenalWindow_WeaponTab::Subscribe() {
  const Platform::ObjectRef<ArsenalWindow_WeaponTab> self(this);
  // The reply's status is not looked at here, so the handlers run for whatever status the
  // listeners pass on. They take no data from the reply and re-read the profile instead.
  _listeners.Subscribe(*this, {Message::EquipWeapon, Message::BuyWeapon, Message::ProlongTempWeapon},
                       [self](Message message, EMessageStatus) {
                         ArsenalWindow_WeaponTab* tab = self.Get();
                         if (tab == nullptr) return;
                         if (message == Message::ProlongTempWeapon) {
                           tab->OnProlongTempWeapon();
                         } else {
                           tab->OnBuyOrEquipWeapon();
                         }
                       });
}

void ArsenalWindow_WeaponTab::Describe(Platform::ClassBuilder<ArsenalWindow_WeaponTab>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using T = ArsenalWindow_WeaponTab;
  // The strings are the names by which the scene and its bindings reach these members. Renaming
  // "Weapons" also means changing the exclude list in OnSelectWeapon.
  c.Name("Korvane.View.UI.ArsenalWindow_WeaponTab")
      .Base<ArsenalTab>()
      .Field("_viewModel", &T::_viewModel)
      .Field("_weaponsScrollRect", &T::_weaponsScrollRect)
      .Field("_dropdownFilters", &T::_dropdownFilters)
      .Property("Weapons", &T::Weapons, bindable)
      .Property("WeaponsLeftArrowActive", &T::WeaponsLeftArrowActive, bindable)
      .Property("WeaponsRightArrowActive", &T::WeaponsRightArrowActive, bindable)
      .Property("ActiveFilters", &T::ActiveFilters, bindable)
      .Method("ShowFiltersDropdown", &T::ShowFiltersDropdown, callable);
}

// [SECTION] Equipment tab

Collection ArsenalWindow_EquipmentTab::BuildEquipments() {
  _isCollectionWasUpdated = true;
  _equipmentsButtons.clear();
  _equipments = ViewModels::ListedEquipment();
  // Nothing is created for an empty list, so no completion callback would come and WaitForList
  // would go on polling.
  if (_equipments.empty()) ListBuilt();
  std::vector<CollectionItem> items;
  for (const GDI::EntityType piece : _equipments) items.push_back(ItemOf(piece));
  const Platform::ObjectRef<ArsenalWindow_EquipmentTab> self(this);
  return Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const CollectionItem& item, bool, int) {
        ArsenalWindow_EquipmentTab* tab = self.Get();
        auto* card = widget.GetComponent<ViewModels::EquipmentViewModel>();
        if (tab == nullptr || card == nullptr) return;
        // The cast undoes ItemOf, giving back the entity type from the integer the item carries.
        tab->SetupEquipmentCard(*card, GDI::EntityType(static_cast<std::uint16_t>(item.Integer())));
        // Cards are recorded in the order they are set up; SelectedCardIndex returns positions in
        // this vector.
        tab->_equipmentsButtons.push_back(card);
      },
      [](const Lumora::Binding::GroupInjectorArgs&) {}, [](Platform::GameObject&, const CollectionItem&) {},
      nullptr,
      [self] {
        if (ArsenalWindow_EquipmentTab* tab = self.Get()) tab->ListBuilt();
      });
}

std::int32_t ArsenalWindow_EquipmentTab::TotalArmor() const {
  return ViewModels::ProfileTotalArmor();
}

void ArsenalWindow_EquipmentTab::SetupEquipmentCard(ViewModels::EquipmentViewModel& card,
                                                    GDI::EntityType item) {
  card.Setup(item);
  const Platform::ObjectRef<ArsenalWindow_EquipmentTab> self(this);
  card.OnSelectAction = [self](GDI::EntityType selected) {
    if (ArsenalWindow_EquipmentTab* tab = self.Get()) tab->OnSelectEquipment(selected);
  };
}

void ArsenalWindow_EquipmentTab::OnSelectEquipment(GDI::EntityType item) {
  SelectedEquipment = item;
  // Excludes the list property, so picking a piece refreshes the other bindings while the existing
  // cards stay.
  const std::vector<std::string> exclude = {"Equipments"};
  RebindAll(&exclude);
  Platform::Task<void> detail = UpdateSelected();
  Platform::Task<void> centring = SetCentringTarget(false);
  (void)detail;
  (void)centring;
}

std::int32_t ArsenalWindow_EquipmentTab::SelectedIndex() const {
  return IndexIn(_equipments, SelectedEquipment);
}

std::int32_t ArsenalWindow_EquipmentTab::SelectedCardIndex() {
  const auto& cards = EquipmentsButtons();
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (Platform::IsAlive(cards[i]) && cards[i]->Equipment() == SelectedEquipment)
      return static_cast<std::int32_t>(i);
  return -1;
}

CustomUI::CustomScrollRect* ArsenalWindow_EquipmentTab::Scroll() const {
  return _equipmentScrollRect.Get();
}

Platform::Task<void> ArsenalWindow_EquipmentTab::UpdateSelected() {
  const Platform::ObjectRef<ArsenalWindow_EquipmentTab> self(this);
  // The detail card does not depend on the list, so it is updated at once; only the highlight on
  // the list cards has to wait. Its rotation is reset on every update, even when the piece is
  // unchanged.
  if (ViewModels::EquipmentViewModel* detail = _viewModel.Get()) {
    detail->Setup(SelectedEquipment);
    detail->ResetWeapon3DRotation();
  }
  Platform::Task<bool> wait = WaitForList(Platform::ObjectRef<ArsenalTab>(this));
  if (!co_await wait) co_return;
  ArsenalWindow_EquipmentTab* tab = self.Get();
  for (ViewModels::EquipmentViewModel* card : tab->EquipmentsButtons())
    if (Platform::IsAlive(card)) card->UpdateSelected(tab->SelectedEquipment);
}

void ArsenalWindow_EquipmentTab::MakeBindReadyAndRebindAll() {
  // Rebinds before updating the selection, so that UpdateSelected waits for the new list instead
  // of marking cards about to be replaced.
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  Platform::Task<void> detail = UpdateSelected();
  (void)detail;
}

void ArsenalWindow_EquipmentTab::Subscribe() {
  const Platform::ObjectRef<ArsenalWindow_EquipmentTab> self(this);
  // Listens to replies about worn items only; weapon replies go to the weapon page.
  _listeners.Subscribe(*this, {Message::EquipWear, Message::BuyWear}, [self](Message, EMessageStatus) {
    if (ArsenalWindow_EquipmentTab* tab = self.Get()) tab->OnBuyOrEquipEquipment();
  });
}

void ArsenalWindow_EquipmentTab::Describe(Platform::ClassBuilder<ArsenalWindow_EquipmentTab>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using T = ArsenalWindow_EquipmentTab;
  c.Name("Korvane.View.UI.ArsenalWindow_EquipmentTab")
      .Base<ArsenalTab>()
      .Field("_viewModel", &T::_viewModel)
      .Field("_equipmentScrollRect", &T::_equipmentScrollRect)
      .Property("Equipments", &T::Equipments, bindable)
      .Property("EquipmentLeftArrowActive", &T::EquipmentLeftArrowActive, bindable)
      .Property("EquipmentRightArrowActive", &T::EquipmentRightArrowActive, bindable)
      .Property("TotalArmor", &T::TotalArmor, bindable);
}

// [SECTION] Consumables tab

Collection ArsenalWindow_ConsumablesTab::BuildConsumables() {
  _isCollectionWasUpdated = true;
  _consumablesButtons.clear();
  // Reads _consumables as MakeBindReadyAndRebindAll left it. Unlike the other two pages, the
  // builder does not collect its entries itself.
  if (_consumables.empty()) ListBuilt();
  std::vector<CollectionItem> items;
  for (const GDI::EntityType pack : _consumables) items.push_back(ItemOf(pack));
  const Platform::ObjectRef<ArsenalWindow_ConsumablesTab> self(this);
  return Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const CollectionItem& item, bool, int) {
        ArsenalWindow_ConsumablesTab* tab = self.Get();
        auto* card = widget.GetComponent<ViewModels::ConsumableViewModel>();
        if (tab == nullptr || card == nullptr) return;
        tab->SetupConsumableCard(*card, GDI::EntityType(static_cast<std::uint16_t>(item.Integer())));
        tab->_consumablesButtons.push_back(card);
      },
      nullptr,
      [self] {
        if (ArsenalWindow_ConsumablesTab* tab = self.Get()) tab->ListBuilt();
      });
}

void ArsenalWindow_ConsumablesTab::SetupConsumableCard(ViewModels::ConsumableViewModel& card,
                                                       GDI::EntityType item) {
  card.Setup(item);
  const Platform::ObjectRef<ArsenalWindow_ConsumablesTab> self(this);
  card.OnSelectAction = [self](GDI::EntityType selected) {
    if (ArsenalWindow_ConsumablesTab* tab = self.Get()) tab->OnSelectConsumable(selected);
  };
}

void ArsenalWindow_ConsumablesTab::OnSelectConsumable(GDI::EntityType item) {
  SelectedConsumable = item;
  // The name matches the property registered in Describe; without it every click would rebuild the
  // list.
  const std::vector<std::string> exclude = {"Consumables"};
  RebindAll(&exclude);
  Platform::Task<void> detail = UpdateSelected();
  Platform::Task<void> centring = SetCentringTarget(false);
  (void)detail;
  (void)centring;
}

std::int32_t ArsenalWindow_ConsumablesTab::SelectedIndex() const {
  return IndexIn(_consumables, SelectedConsumable);
}

std::int32_t ArsenalWindow_ConsumablesTab::SelectedCardIndex() {
  const auto& cards = ConsumablesButtons();
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (Platform::IsAlive(cards[i]) && cards[i]->ConsumablePack() == SelectedConsumable)
      return static_cast<std::int32_t>(i);
  return -1;
}

CustomUI::CustomScrollRect* ArsenalWindow_ConsumablesTab::Scroll() const {
  return _consumablesScrollRect.Get();
}

Platform::Task<void> ArsenalWindow_ConsumablesTab::UpdateSelected() {
  const Platform::ObjectRef<ArsenalWindow_ConsumablesTab> self(this);
  if (ViewModels::ConsumableViewModel* detail = _viewModel.Get()) {
    detail->Setup(SelectedConsumable);
    detail->ResetWeapon3DRotation();
  }
  Platform::Task<bool> wait = WaitForList(Platform::ObjectRef<ArsenalTab>(this));
  if (!co_await wait) co_return;
  ArsenalWindow_ConsumablesTab* tab = self.Get();
  for (ViewModels::ConsumableViewModel* card : tab->ConsumablesButtons())
    if (Platform::IsAlive(card)) card->UpdateSelected(tab->SelectedConsumable);
}

void ArsenalWindow_ConsumablesTab::MakeBindReadyAndRebindAll() {
  // The packs are collected before the base rebind below, because that rebind is what reads the
  // list. Called first, it would show the packs of the previous time, or none.
  _consumables.clear();
  const GDI::GDInfo* info = DesignData();
  const GDI::Perks::Consumables::ConsumablesGdInfoSection* section =
      info != nullptr ? info->Consumables() : nullptr;
  if (section != nullptr) {
    // Packs without typed info are left out here, which is what lets the comparator below
    // dereference both infos unchecked.
    for (const GDI::EntityType pack : section->ConsumablePacks())
      if (pack.TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>() != nullptr)
        _consumables.push_back(pack);
    std::stable_sort(_consumables.begin(), _consumables.end(), [](GDI::EntityType a, GDI::EntityType b) {
      const auto* pa = a.TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
      const auto* pb = b.TypedInfo<GDI::Perks::Consumables::ConsumablePackInfo>();
      // Groups packs by consumable and puts smaller packs first: element 2 with 10 pieces, then
      // element 2 with 50, then element 3 with 1.
      const std::uint8_t ea = pa->Consumable.Element();
      const std::uint8_t eb = pb->Consumable.Element();
      if (ea != eb) return ea < eb;
      return pa->Count < pb->Count;
    });
  }
  // Picks the first pack only when nothing is selected yet, so a selection made earlier survives
  // rebinds and reopening. Show sets no consumable, unlike the weapon and the armor.
  if (SelectedConsumable == GDI::EntityType::None && !_consumables.empty())
    SelectedConsumable = _consumables.front();
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  Platform::Task<void> detail = UpdateSelected();
  (void)detail;
}

void ArsenalWindow_ConsumablesTab::Subscribe() {
  const Platform::ObjectRef<ArsenalWindow_ConsumablesTab> self(this);
  _listeners.Subscribe(*this, {Message::BuyConsumable}, [self](Message, EMessageStatus) {
    if (ArsenalWindow_ConsumablesTab* tab = self.Get()) tab->OnBuyConsumable();
  });
}

void ArsenalWindow_ConsumablesTab::Describe(Platform::ClassBuilder<ArsenalWindow_ConsumablesTab>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using T = ArsenalWindow_ConsumablesTab;
  c.Name("Korvane.View.UI.ArsenalWindow_ConsumablesTab")
      .Base<ArsenalTab>()
      .Field("_viewModel", &T::_viewModel)
      .Field("_consumablesScrollRect", &T::_consumablesScrollRect)
      .Property("Consumables", &T::Consumables, bindable)
      .Property("ConsumablesLeftArrowActive", &T::ConsumablesLeftArrowActive, bindable)
      .Property("ConsumablesRightArrowActive", &T::ConsumablesRightArrowActive, bindable);
}

// [SECTION] Window

ArsenalWindow::WindowHandle ArsenalWindow::OpenWith(ArsenalOpenData data, EOpenType openType) {
  // All Open overloads end here. Without a manager nothing opens and the handle is empty.
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, data, openType);
}

ArsenalWindow::WindowHandle ArsenalWindow::Open(std::int32_t tab) {
  // Opens on a given tab, with both the weapon and the armor page set to what is equipped.
  return OpenWith({tab, EquippedWeapon(Screen), EquippedChestArmor()}, EOpenType::Open);
}

ArsenalWindow::WindowHandle ArsenalWindow::Open(GDI::WeaponItem item, EOpenType openType) {
  return OpenWith({0, item, EquippedChestArmor()}, openType);
}

ArsenalWindow::WindowHandle ArsenalWindow::Open(GDI::EntityType entityType, EOpenType openType) {
  // The category picks the tab: worn items open the equipment page with that item selected, while
  // weapons and everything else open the weapon page.
  switch (entityType.Category()) {
    case GDI::EnityKind::Wear:
      return OpenWith({1, EquippedWeapon(Screen), entityType}, openType);
    case GDI::EnityKind::Weapon: {
      // The element serves as the arsenal slot number: 12 selects the weapon in slot 12, while 0
      // and 60 are outside 1 to 59 and select the equipped weapon.
      const std::uint8_t index = entityType.Element();
      const Profile::Store::PlayerProfile* profile = CachedProfile();
      // Only own arsenal slots are opened by id; any other selects the equipped weapon.
      const GDI::WeaponItem weapon = index >= 1 && index <= 59 && profile != nullptr
                                         ? ArsenalWeaponOrEmpty(profile->Arsenal(), index, Screen)
                                         : EquippedWeapon(Screen);
      return OpenWith({0, weapon, EquippedChestArmor()}, openType);
    }
    default:
      return OpenWith({0, EquippedWeapon(Screen), EquippedChestArmor()}, openType);
  }
}

void ArsenalWindow::SelectTab(std::int32_t tab) {
  // Must be set before the rebind, which uses it to choose the page.
  Tab = tab;
  WindowRebindAll();
  // Only the consumables page is centred here, and at once rather than by scrolling; Show centres
  // the other two.
  if (tab == 2) {
    if (ArsenalWindow_ConsumablesTab* consumables = _consumableContent.Get()) {
      Platform::Task<void> centring = consumables->SetCentringTarget(true);
      (void)centring;
    }
  }
}

void ArsenalWindow::OnValidated(Lumora::AsyncApi::Core::EMessageStatus status) {
  Platform::LogOutput::Log(
      Platform::LogType::Log,
      "[ArsenalWindow] - OnValidated: validation status " + Lumora::AsyncApi::Core::ToString(status), this);
  // Rebinds whatever the status is, as the validation may have changed the profile data the pages
  // display.
  WindowRebindAll();
}

void ArsenalWindow::MakeBindReadyAndRebindAll() {
  // Only the current page is rebound, and before the window itself. The other pages keep their old
  // contents until they are selected; an unknown tab number rebinds the window alone.
  switch (Tab) {
    case 2:
      if (ArsenalWindow_ConsumablesTab* tab = _consumableContent.Get()) tab->MakeBindReadyAndRebindAll();
      break;
    case 1:
      if (ArsenalWindow_EquipmentTab* tab = _equipmentContent.Get()) tab->MakeBindReadyAndRebindAll();
      break;
    case 0:
      if (ArsenalWindow_WeaponTab* tab = _windowWeaponContent.Get()) tab->MakeBindReadyAndRebindAll();
      break;
    default:
      break;
  }
  UIWindow::MakeBindReadyAndRebindAll();
}

void ArsenalWindow::Show(bool fromHistory) {
  // Coming back from history keeps the tab and the selections left in the fields, so the player
  // returns to the same place. Only a fresh open takes them from the open data, or from the
  // equipped items if there is none.
  if (!fromHistory) {
    const auto* data = std::any_cast<ArsenalOpenData>(&HistoryData());
    const ArsenalOpenData open =
        data != nullptr ? *data : ArsenalOpenData{0, EquippedWeapon(Screen), EquippedChestArmor()};
    Tab = open.Tab;
    if (ArsenalWindow_WeaponTab* tab = _windowWeaponContent.Get()) tab->SelectedWeapon = open.Weapon;
    // An armor that does not exist, such as None when no chest armor is worn, is replaced by the
    // first chest armor, so the page has a valid selection.
    if (ArsenalWindow_EquipmentTab* tab = _equipmentContent.Get())
      tab->SelectedEquipment = open.Armor.Exists() ? open.Armor : FirstChestArmor;
  }
  UIWindow::Show(fromHistory);
  MakeBindReadyAndRebindAll();
  // Comes after the rebind so that the centring waits for the new list. On a return from history
  // nothing is centred, and neither is the consumables page.
  if (!fromHistory) {
    ArsenalTab* shown = Tab == 0   ? static_cast<ArsenalTab*>(_windowWeaponContent.Get())
                        : Tab == 1 ? static_cast<ArsenalTab*>(_equipmentContent.Get())
                                   : nullptr;
    if (shown != nullptr) {
      Platform::Task<void> centring = shown->SetCentringTarget(false);
      (void)centring;
    }
  }
  const Platform::ObjectRef<ArsenalWindow> self(this);
  // Held from Show to Hide, so validation replies do not rebind a hidden window.
  _validated.Subscribe(*this, {Message::Validate}, [self](Message, EMessageStatus status) {
    if (ArsenalWindow* window = self.Get()) window->OnValidated(status);
  });
}

void ArsenalWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  MakeBindUnready();
  // All three pages are reset, since the player may have visited several. An unready page is also
  // skipped by the refresh in ArsenalTab::OnEnable until it is bound again.
  if (ArsenalWindow_WeaponTab* tab = _windowWeaponContent.Get()) tab->MakeBindUnready();
  if (ArsenalWindow_EquipmentTab* tab = _equipmentContent.Get()) tab->MakeBindUnready();
  if (ArsenalWindow_ConsumablesTab* tab = _consumableContent.Get()) tab->MakeBindUnready();
  _validated.Unsubscribe();
}

std::string ArsenalWindow::DataText(const std::any& data) const {
  // Gives the open data as text, tab first, so an equipment opening starts with "(1, ". Data of
  // another type goes to the base class.
  const auto* open = std::any_cast<ArsenalOpenData>(&data);
  if (open == nullptr) return UIWindow::DataText(data);
  return "(" + std::to_string(open->Tab) + ", " + open->Weapon.ToString() + ", " + open->Armor.ToString() +
         ")";
}

void ArsenalWindow::Describe(Platform::ClassBuilder<ArsenalWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ArsenalWindow;
  // The three page fields are filled by the scene through these names; any of them may be null, so
  // the window's code tests each before use.
  c.Name("Korvane.View.UI.ArsenalWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_windowWeaponContent", &W::_windowWeaponContent)
      .Field("_equipmentContent", &W::_equipmentContent)
      .Field("_consumableContent", &W::_consumableContent)
      .Method("SelectTab", &W::SelectTab, callable)
      .Method("IsSelectedTab", &W::IsSelectedTab, bindable);
}

}  // namespace Korvane::View::UI
