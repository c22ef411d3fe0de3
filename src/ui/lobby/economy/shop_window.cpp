// The shop window; see shop_window.h.
#include "ui/lobby/economy/shop_window.h"

#include <any>
#include <exception>

#include "core/common_game.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

namespace {

using GDI::Loot::EShopLootView;
using GDI::Loot::ShopLootBoxInfo;
using Lumora::AsyncApi::Core::EMessageStatus;
using Lumora::Binding::BindableDataStore;
using Lumora::UI::AnItemsPanel;
using Profile::Store::LootStore;
using ViewModels::ShopItemViewModel;

// Builds the shop from the profile cache and the design data, and sends the player's buys. Show
// notes which section to scroll to and asks for one rebind; the rebind clears both containers and
// runs SetupShopItems, which first collects the available offers per section and then spawns
// buttons, sections and cards. The section positions recorded there are what Open uses later to
// re-centre a window that is already up. Cards call back into BuyProduct, and a buy that fails
// ends in another full rebuild. Callbacks hold the window through an ObjectRef, since they can run
// after it has gone.
constexpr const char* Screen = "ShopWindow";
constexpr EShopGroup Sections[] = {EShopGroup::SpecialOffers, EShopGroup::Arsenal, EShopGroup::Skins,
                                   EShopGroup::Consumables,   EShopGroup::Hard,    EShopGroup::Soft};

void Log(Platform::LogType type, const std::string& text, const void* context) {
  Platform::LogOutput::Log(type, "[ShopWindow] - " + text, context);
}

// Where a widget's children go: its exposed object, else the widget itself.
Platform::Transform& ChildrenOf(BindableDataStore& widget) {
  Platform::GameObject* exposed = widget.ExposedObject();
  return exposed != nullptr ? exposed->transform() : widget.gameObject()->transform();
}

// Small (Mini, SmallSquare) and horizontal cards stack two to a container, in any mix.
bool Pairs(EShopLootView view) {
  // The value ranges decide: below 30 pairs, 30 to 59 does not, 60 to 89 pairs, 90 and up does
  // not. So 29 and 60 may share a container, while 30 and 90 each stand alone. A new view value
  // has to be placed in the range that fits its card size.
  const auto value = static_cast<std::uint8_t>(view);
  return value < 30 || (value >= 60 && value < 90);
}

// Gives null, with a warning in the log, when the icons, the prefab or its card component is
// missing. FillSection then leaves that one offer out and goes on with the next.
const ShopItemViewModel* CardTemplate(const ShopLootBoxInfo& offer) {
  const UIInfo* icons = Progression::Icons();
  Platform::GameObject* prefab = icons != nullptr ? icons->GetShopLootViewPrefab(offer.ShopView) : nullptr;
  const ShopItemViewModel* card = prefab != nullptr ? prefab->GetComponent<ShopItemViewModel>() : nullptr;
  if (card == nullptr) {
    Log(Platform::LogType::Warning,
        "SetupShopItems: no card template for view " + std::to_string(static_cast<int>(offer.ShopView)) +
            ", " + offer.Type().ToString() + " skipped",
        nullptr);
  }
  return card;
}

// Returns the address of a group inside the loot section, so the result lives as long as the
// design data. Special offers give null here because they come from the profile's slots.
const GDI::Loot::ShopGroupInfo* DesignGroup(const GDI::Loot::LootGdInfoSection& loot, EShopGroup group) {
  switch (group) {
    case EShopGroup::Arsenal:
      return &loot.ShopArsenalGroup;
    case EShopGroup::Skins:
      return &loot.ShopSkinsGroup;
    case EShopGroup::Consumables:
      return &loot.ShopConsumablesGroup;
    case EShopGroup::Hard:
      return &loot.ShopHardGroup;
    case EShopGroup::Soft:
      return &loot.ShopSoftGroup;
    default:
      return nullptr;
  }
}

}  // namespace

// SetupShopItems localizes this key once per section and uses the text for both the section button
// and the section heading.
std::string EShopGroupExtensions::GetNameLocalizationKey(EShopGroup group) {
  switch (group) {
    case EShopGroup::SpecialOffers:
      return "Common/Dict/SpecialOffer";
    case EShopGroup::Arsenal:
      return "Lobby/Main/BaseState/WeaponArsenal";
    case EShopGroup::Skins:
      return "Lobby/Main/BaseState/Customization";
    case EShopGroup::Consumables:
      return "Lobby/Arsenal/Consumables";
    case EShopGroup::Hard:
      return "Lobby/Bank/HardCurrency";
    case EShopGroup::Soft:
      return "Lobby/Bank/SoftCurrency";
  }
  return {};
}

// [SECTION] Opening

Lumora::UI::UIManager::WindowHandle ShopWindow::Open(EShopGroup section, EOpenType openType) {
  // An opened window that shows the section needs no trip through the manager: the scroll is moved
  // and a handle to this very window is returned. A section without offers has no entry in
  // _sectionOnScroll, so that request falls through to the manager like a first opening.
  if (IsOpened()) {
    for (const auto& [shown, index] : _sectionOnScroll) {
      if (shown != section) continue;
      if (CustomUI::CustomScrollRect* scroll = _scroll.Get()) scroll->SetCenteringTarget(index);
      return {Platform::ObjectRef<Lumora::UI::UIWindow>(this), _uid};
    }
  }
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, section, openType);
}

// The cast gives null when the manager is missing or is no Lobby, so callers test the result.
Lobby* ShopWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

// The index is a position on the scroll, as stored in _sectionOnScroll, and not the number of an
// EShopGroup. Empty sections take no position, so the two can differ.
bool ShopWindow::IsSelectedGroup(std::int32_t indexGroup) const {
  const CustomUI::CustomScrollRect* scroll = _scroll.Get();
  return scroll != nullptr && scroll->CurrentItem() == indexGroup;
}

// [SECTION] Lifecycle

void ShopWindow::Awake() {
  // The templates sit inside the containers that SetupShopItems clears and counts. They are moved
  // out first, so that a rebuild neither clears them away nor counts them as a section position.
  UIWindow::Awake();
  BindableDataStore* section = _sectionPrefab.Get();
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  if (scroll != nullptr && scroll->content() != nullptr)
    AnItemsPanel::MoveOutOf(section, &scroll->content()->gameObject()->transform());
  // The container template is taken out of the section template too; otherwise a section copied
  // from it would start with a stray container.
  if (section != nullptr) AnItemsPanel::MoveOutOf(_containerPrefab.Get(), &ChildrenOf(*section));
  AnItemsPanel::MoveOutOf(_sectionButtonPrefab.Get(), _sectionButtonsContainer.Get());
  // The casts bring three different widget types to one base, so a single loop can switch the
  // templates off. Any of them may be unset.
  for (Platform::Component* widget :
       {static_cast<Platform::Component*>(section), static_cast<Platform::Component*>(_containerPrefab.Get()),
        static_cast<Platform::Component*>(_sectionButtonPrefab.Get())}) {
    if (widget != nullptr) widget->gameObject()->SetActive(false);
  }
}

void ShopWindow::Show(bool fromHistory) {
  SetReadyForBind(false);  // the base show must not build; the one rebind below does
  _forceScrollAtGroup = NoForcedScroll;
  // Coming back through the history forces no scroll. The pointer form of any_cast yields null for
  // open data of another type instead of throwing, and then no section is forced either.
  if (!fromHistory) {
    if (const auto* section = std::any_cast<EShopGroup>(&HistoryData()))
      _forceScrollAtGroup = static_cast<std::int32_t>(*section);
  }
  UIWindow::Show(fromHistory);
  WindowRebindAll();
}

void ShopWindow::Hide(bool toHistory) {
  // A blackout raised for a buy must not stay over the lobby once the window is gone.
  _purchase.ReleaseBlackout();
  UIWindow::Hide(toHistory);
}

// The base rebind runs first, outside the try, so only a failure while building the shop is caught
// and logged here.
void ShopWindow::MakeBindReadyAndRebindAll() {
  UIWindow::MakeBindReadyAndRebindAll();
  try {
    SetupShopItems();
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());  // what was built stays
  }
}

// [SECTION] Building

ShopWindow::Offers ShopWindow::ExtractSpecialOfferShopLootBoxInfos() {
  // The list holds bare pointers and owns nothing; the infos have to outlive the cards built from
  // them. Without a profile the list is empty.
  Offers offers;
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return offers;
  for (std::int32_t i = 0; i < LootStore::SpecialOfferBoxesCount; ++i) {
    const LootStore::BoxStore slot = profile->Loot().GetSpecialOfferBox(i);
    // A slot whose time has just reached zero ticks counts as expired.
    if (slot.IsNone() || slot.LeftTime().Ticks <= 0) continue;
    const auto* offer = dynamic_cast<const ShopLootBoxInfo*>(slot.Type.Info());
    if (offer == nullptr) {
      Log(Platform::LogType::Warning,
          "ExtractSpecialOfferShopLootBoxInfos: slot " + std::to_string(i) + " holds " +
              slot.Type.ToString() + ", which is no shop offer; skipped",
          nullptr);
      continue;
    }
    offers.push_back(offer);
  }
  return offers;
}

// Works in two passes: the first fills _shopItemPerSection, the second builds widgets from it.
// Both containers are needed, and the check comes before any clearing, so a missing one leaves the
// earlier content as it was.
void ShopWindow::SetupShopItems() {
  Log(Platform::LogType::Log, "SetupShopItems: setup", this);
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  Platform::Transform* buttons = _sectionButtonsContainer.Get();
  Platform::Transform* content = scroll != nullptr && scroll->content() != nullptr
                                     ? &scroll->content()->gameObject()->transform()
                                     : nullptr;
  if (content == nullptr || buttons == nullptr) {
    Log(Platform::LogType::Error, "SetupShopItems: scroll or section buttons missing", this);
    return;
  }
  // Detached at once: a widget whose destroy waits for the frame's end must not count as a position.
  AnItemsPanel::ClearContainer(*buttons);
  AnItemsPanel::ClearContainer(*content);
  // Both records describe the widgets just cleared, so they are emptied with them and refilled
  // below.
  _sectionOnScroll.clear();
  _shopItemPerSection.clear();

  const Profile::Store::PlayerProfile* profile = CachedProfile();
  const GDI::GDInfo* info = DesignData();
  const GDI::Loot::LootGdInfoSection* loot = info != nullptr ? info->Loot() : nullptr;
  // Without a profile no offer passes, so the sections stay empty and no widget is built.
  auto available = [profile](const ShopLootBoxInfo* offer) {
    return offer != nullptr && profile != nullptr &&
           LootStore::IsLootBoxBuyAvailable(offer->Type(), profile->Stats(), profile->Arsenal(),
                                            profile->Characters());
  };
  for (const EShopGroup section : Sections) {
    Offers all;
    if (section == EShopGroup::SpecialOffers) {
      all = ExtractSpecialOfferShopLootBoxInfos();
    } else if (const GDI::Loot::ShopGroupInfo* group =
                   loot != nullptr ? DesignGroup(*loot, section) : nullptr) {
      for (const auto& offer : group->ShopLootInfos) all.push_back(offer.get());
    }
    // The index operator creates the entry, so a section without offers is still present in the
    // map, with an empty list. _sectionOnScroll, in contrast, receives only sections that have
    // something to show.
    Offers& shown = _shopItemPerSection[section];
    for (const ShopLootBoxInfo* offer : all)
      if (available(offer)) shown.push_back(offer);
  }

  // Stays 0 when the requested section has no offers, which sends the scroll to the first section
  // that is shown.
  std::int32_t target = 0;
  const Platform::ObjectRef<CustomUI::CustomScrollRect> scrollRef(scroll);
  for (const EShopGroup section : Sections) {
    const Offers& offers = _shopItemPerSection[section];
    if (offers.empty()) continue;
    // Read before the section widget is added, so the child count equals the index the new widget
    // will get. With no special offers, Arsenal takes position 0 and Skins, if it has offers,
    // position 1.
    const std::int32_t position = content->childCount();
    if (_forceScrollAtGroup >= 0 && _forceScrollAtGroup == static_cast<std::int32_t>(section))
      target = position;
    _sectionOnScroll.emplace_back(section, position);
    const std::string name = Progression::Localize(EShopGroupExtensions::GetNameLocalizationKey(section));
    AnItemsPanel::FillItem(
        buttons, _sectionButtonPrefab.Get(), section, [&](BindableDataStore& button, const EShopGroup&) {
          // The getter is evaluated later, on binding, so it keeps the position and a scroll
          // reference by value and not references to locals of this loop.
          button.SetValue("IsSelected",
                          BindableDataStore::BoolGetter([scrollRef, position](BindableDataStore&) {
                            const CustomUI::CustomScrollRect* s = scrollRef.Get();
                            return s != nullptr && s->CurrentItem() == position;
                          }));
          button.SetValue("Name", name);
          button.Click = [scrollRef, position](BindableDataStore&) {
            if (CustomUI::CustomScrollRect* s = scrollRef.Get()) s->SetCenteringTarget(position);
          };
        });
    BindableDataStore* widget =
        AnItemsPanel::FillItem(content, _sectionPrefab.Get(), section,
                               [&](BindableDataStore& w, const EShopGroup&) { w.SetValue("Name", name); });
    if (widget == nullptr) return;
    FillSection(ChildrenOf(*widget), offers);
  }
  // The request is used once. Were it not reset, a later rebuild, such as the one after a failed
  // buy, would pull the scroll back to the section first asked for.
  if (_forceScrollAtGroup >= 0) {
    scroll->SetCurrentSelectedItem(target);
    scroll->SetCenteringTarget(target);
    _forceScrollAtGroup = NoForcedScroll;
  }
}

// Cards go into containers in offer order. For views 10, 65, 40 and 10, the first two share a
// container, 40 gets its own, and the last 10 opens a third because its predecessor does not pair.
void ShopWindow::FillSection(Platform::Transform& holder, const Offers& offers) {
  const Platform::ObjectRef<ShopWindow> self(this);
  Platform::Transform* current = nullptr;  // the offer container being filled
  const ShopLootBoxInfo* previous = nullptr;
  for (const ShopLootBoxInfo* offer : offers) {
    const ShopItemViewModel* cardTemplate = CardTemplate(*offer);
    if (cardTemplate == nullptr) continue;
    // A child count of one means the container still has room: of three small cards in a row, the
    // third finds two children and opens a new container.
    const bool pairs = current != nullptr && current->childCount() == 1 && previous != nullptr &&
                       Pairs(previous->ShopView) && Pairs(offer->ShopView);
    if (!pairs) {
      BindableDataStore* container = AnItemsPanel::FillItem(
          &holder, _containerPrefab.Get(), offer, [](BindableDataStore&, const ShopLootBoxInfo* const&) {});
      if (container == nullptr) return;
      current = &ChildrenOf(*container);
    }
    ShopItemViewModel* card = AnItemsPanel::SpawnWidget(*current, *cardTemplate, false);
    card->Setup(
        offer,
        [self](const ShopLootBoxInfo& bought) {
          if (ShopWindow* window = self.Get()) window->BuyProduct(bought);
        },
        [self] {
          if (ShopWindow* window = self.Get()) window->WindowRebindAll();
        });
    // The card is switched on only after Setup has given it its offer and callbacks.
    card->gameObject()->SetActive(true);
    // Set only after a card was spawned, so an offer skipped for lack of a template does not split
    // a pair.
    previous = offer;
  }
}

// [SECTION] Buying

void ShopWindow::BuyProduct(const ShopLootBoxInfo& offer) {
  // The order of the checks matters: a waiting buy blocks everything, then platform-store offers
  // are turned away, and only after that does the blackout go up.
  if (BuyPending()) {
    Log(Platform::LogType::Log,
        "BuyProduct: a buy waits for its status; " + offer.Type().ToString() + " ignored", this);
    return;
  }
  if (offer.IsInApp()) {
    // Real money goes through the platform store, which this program does not carry.
    Log(Platform::LogType::Warning,
        "BuyProduct: " + offer.Type().ToString() + " is sold through the platform store; nothing sent", this);
    return;
  }
  _purchase.ShowBlackout();
  // The blackout is already showing, so the refusal has to release it before the popup opens.
  if (!PurchaseRequest::CanPay(offer.OpenPrice, Screen)) {
    _purchase.ReleaseBlackout();
    if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(offer.OpenPrice);
    return;
  }
  const Platform::ObjectRef<ShopWindow> self(this);
  _purchase.Send(*this, "LootWindow", offer.Type(), [self](EMessageStatus status) {
    if (ShopWindow* window = self.Get()) window->OnBuyStatus(status);
  });
}

void ShopWindow::OnBuyStatus(EMessageStatus status) {
  if (status == EMessageStatus::Ok) return;  // the gained loot and the syncs reach the lobby by themselves
  Platform::LogOutput::Log(Platform::LogType::Error,
                           "[LootWindow] - BuyProduct: BuyBox: " + Lumora::AsyncApi::Core::ToString(status),
                           this);
  // The rebuild reads the profile again, so the cards show what is available now and not what the
  // failed buy assumed.
  WindowRebindAll();
}

void ShopWindow::Describe(Platform::ClassBuilder<ShopWindow>& c) {
  using W = ShopWindow;
  // The quoted names are registered apart from the C++ identifiers, so renaming a member does not
  // rename what is looked up by text.
  c.Name("Korvane.View.UI.ShopWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scroll", &W::_scroll)
      .Field("_sectionPrefab", &W::_sectionPrefab)
      .Field("_containerPrefab", &W::_containerPrefab)
      .Field("_sectionButtonsContainer", &W::_sectionButtonsContainer)
      .Field("_sectionButtonPrefab", &W::_sectionButtonPrefab)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, {"Bindable"});
}

}  // namespace Korvane::View::UI
