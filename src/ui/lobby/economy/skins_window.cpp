// The skins window, its list buttons and the dissolve swap; see skins_window.h.
#include "ui/lobby/economy/skins_window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/skins_info.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/renderer.h"
#include "platform/type_catalogue_enum.h"
#include "platform/ui_widgets.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace {

// Lets the player browse, preview, buy and equip character skins, one category at a time. Choosing
// a skin stores it with its info and rebinds the window; the rebind rebuilds the list, refreshes
// the buttons, dresses the hero model in the choice and centres the scroll once the list has been
// filled. SkinFacts answers questions about one skin from the profile cache and serves the window
// and its buttons alike. Several steps run across frames, so counters and a busy flag tell a late
// step that it has been overtaken. DissolveEffect supplies the steps that fade an old model out
// and a new one in.
constexpr const char* Screen = "SkinsWindow";
using GDI::ESkinCategory;
using GDI::Entities::SkinInfo;
using Lumora::Binding::Collection;
using Lumora::Binding::CollectionItem;

// Null when there are no item views or they are of another kind; the icon getters then return null
// as well.
const UIInfo* Icons() {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

const GDI::SkinsGDInfoSection* SkinsSection() {
  const GDI::GDInfo* info = DesignData();
  return info != nullptr ? info->Skins() : nullptr;
}

// The info is null when the type has no skin info, and the SkinFacts methods test for that before
// reading it.
SkinFacts FactsOf(GDI::EntityType skin) {
  return {skin, skin.TypedInfo<SkinInfo>()};
}

}  // namespace

// [SECTION] Skin facts

bool SkinFacts::IsBought() const {
  // Without a profile or skin info the answer is no, so nothing is shown as owned while data is
  // missing.
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr && Info != nullptr && profile->Characters().IsSkinBought(Skin);
}

bool SkinFacts::IsEquipped(bool variantMode) const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr || Info == nullptr) return false;
  // In variant mode the exact skin must be worn. Otherwise a base skin also counts as equipped
  // when one of its variants is worn, because the list then shows a single button for the whole
  // family.
  return variantMode ? profile->Characters().IsSkinEquipped(Skin)
                     : profile->Characters().IsBaseOrSubSkinsEquipped(Skin);
}

bool SkinFacts::LevelLocked() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // The lock value itself is enough: with a lock of 5, level 4 is locked and level 5 is open.
  // Without a profile or info this reports no lock.
  return profile != nullptr && Info != nullptr && profile->Stats().Level() < Info->LevelLock();
}

bool SkinFacts::RankLocked() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Compares in the same way as the level lock: a rank equal to the lock value opens the skin.
  return profile != nullptr && Info != nullptr && profile->Stats().Rank() < Info->RankLock();
}

GDI::Loot::Price SkinFacts::MoneyPrice() const {
  return Info != nullptr ? Info->MoneyPrice() : GDI::Loot::Price{};
}

GDI::Loot::Price SkinFacts::CardsPrice() const {
  return Info != nullptr ? Info->CardsPrice() : GDI::Loot::Price{};
}

std::string SkinFacts::CardsPriceFormatted() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Shows cards held against cards needed, such as 3/10. The first number is 0 without a profile.
  const std::int32_t cards =
      profile != nullptr && Info != nullptr ? profile->Characters().Skin(Skin).SkinCardsCount() : 0;
  return Lumora::StringFormat("{0}/{1}", cards, CardsPrice().Amount);
}

bool SkinFacts::IsConsumable() const {
  // Any use count other than Infinity makes the skin a consumable one.
  return Info != nullptr && Info->UseLeftCount() != GDI::Entities::EUseLeftCount::Infinity;
}

std::string SkinFacts::UseLeftCountFormatted() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // The uses left come from the profile and the total from the design data. The total is the
  // numeric value of the enumerator itself, so an enumerator of value 5 with two uses left reads
  // 2/5.
  const std::int32_t left =
      profile != nullptr && Info != nullptr ? profile->Characters().Skin(Skin).UseLeftCount() : 0;
  const std::int32_t uses = Info != nullptr ? static_cast<std::int32_t>(Info->UseLeftCount()) : 0;
  return Lumora::StringFormat("{0}/{1}", left, uses);
}

// [SECTION] List button

void SkinScrollButton::Setup(GDI::EntityType skin, bool isSubVariantMod) {
  // All fields are set before the rebind, because the bound properties read them at once.
  _skin = FactsOf(skin);
  _baseSkin = FactsOf(GDI::SkinsGDInfoSection::GetBaseSkin(skin));
  _isSubVariantMod = isSubVariantMod;
  MakeBindReadyAndRebindAll();
}

void SkinScrollButton::UpdateSelected(GDI::EntityType selected) {
  // Only this one property is rebound, so a change of selection does not refresh the whole button.
  _isSelected = selected == _skin.Skin;
  RebindProperty("IsSelected");
}

void SkinScrollButton::SkinSelect() {
  // A click on the button already selected does nothing, which spares a needless rebuild of the
  // window's list.
  if (!_isSelected && OnSelectAction) OnSelectAction(_skin.Skin);
}

bool SkinScrollButton::IsNone() const {
  // In hats and glasses, element 0 stands for wearing nothing. In the other categories element 0
  // is not treated that way.
  const auto category = static_cast<ESkinCategory>(_skin.Skin.SubCategory());
  return (category == ESkinCategory::Hats || category == ESkinCategory::Glasses) && _skin.Skin.Element() == 0;
}

std::string SkinScrollButton::Name() const {
  if (_skin.Info == nullptr) return {};  // a list widget binds once before its set-up gives it a skin
  IItemViews* views = GameView::ItemViews();
  // With no localization tables the key itself is shown, so the button is not left without text.
  GDI::LocalizationInfo* tables = views != nullptr ? views->Localization() : nullptr;
  const std::string key = _skin.Skin.LocalizeNameKey();
  return tables != nullptr ? tables->GetString(key) : key;
}

Platform::Sprite* SkinScrollButton::Icon() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetMobSkinIcon(_skin.Skin) : nullptr;
}

SkinScrollButton::ButtonState SkinScrollButton::MainState() const {
  // Ownership is asked first, so a bought skin stays usable even if the player is below its level
  // or rank. When both locks apply, the button shows the level one.
  if (_skin.IsBought()) return IsEquipped() ? ButtonState::Equipped : ButtonState::EquipSkin;
  if (_skin.LevelLocked()) return ButtonState::LockByLevel;
  if (_skin.RankLocked()) return ButtonState::LockByRank;
  return ButtonState::BuySkin;
}

bool SkinScrollButton::IsLocked() const {
  // Derived from MainState and not from the raw locks, so a bought skin does not count as locked.
  const ButtonState state = MainState();
  return state == ButtonState::LockByLevel || state == ButtonState::LockByRank;
}

bool SkinScrollButton::IsBaseSkin() const {
  return GDI::SkinsGDInfoSection::IsBaseSkin(_skin.Skin);
}

std::int32_t SkinScrollButton::LevelLock() const {
  return _skin.Info != nullptr ? _skin.Info->LevelLock() : 0;
}

std::int32_t SkinScrollButton::RankLock() const {
  return _skin.Info != nullptr ? _skin.Info->RankLock() : 0;
}

Platform::Sprite* SkinScrollButton::RankLockImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(RankLock()) : nullptr;
}

Platform::Sprite* SkinScrollButton::BuyMoneyCurrIcon() const {
  const UIInfo* icons = Icons();
  // The cast relies on currency values matching the resource values of the same money. A currency
  // added to one enum needs its counterpart at the same value in the other.
  return icons != nullptr ? icons->GetResourceIcon(static_cast<GDI::EResource>(_skin.MoneyPrice().Curr()))
                          : nullptr;
}

void SkinScrollButton::Describe(Platform::ClassBuilder<SkinScrollButton>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using B = SkinScrollButton;
  // Widgets reach these members by the quoted names, and the tags separate values to bind from
  // methods to call. A renamed getter keeps working for them as long as its text stays the same.
  c.Name("Korvane.View.UI.SkinScrollButton")
      .Base<APropertyBindableBehaviour>()
      .Property("Skin", &B::Skin, bindable)
      .Property("IsNone", &B::IsNone, bindable)
      .Property("Name", &B::Name, bindable)
      .Property("Icon", &B::Icon, bindable)
      .Property("IsLocked", &B::IsLocked, bindable)
      .Property("MainState", &B::MainState, bindable)
      .Property("IsEquipped", &B::IsEquipped, bindable)
      .Property("IsSelected", &B::IsSelected, bindable)
      .Property("IsBought", &B::IsBought, bindable)
      .Property("IsBaseSkin", &B::IsBaseSkin, bindable)
      .Property("LevelLock", &B::LevelLock, bindable)
      .Property("RankLock", &B::RankLock, bindable)
      .Property("RankLockImage", &B::RankLockImage, bindable)
      .Property("CanBeBuyByMoney", &B::CanBeBuyByMoney, bindable)
      .Property("BuyMoneyPrice", &B::BuyMoneyPrice, bindable)
      .Property("BuyMoneyCurrIcon", &B::BuyMoneyCurrIcon, bindable)
      .Property("CanBeBuyByCards", &B::CanBeBuyByCards, bindable)
      .Property("BuyCardsPriceFormatted", &B::BuyCardsPriceFormatted, bindable)
      .Property("IsSkinConsumable", &B::IsSkinConsumable, bindable)
      .Property("UseLeftCountFormatted", &B::UseLeftCountFormatted, bindable)
      .Method("SkinSelect", &B::SkinSelect, {"Callable"});
}

// [SECTION] Dissolve

Hero3DModel::ModelStep DissolveEffect::OldModelStep() const {
  // The step carries its own copy of the settings, so it does not depend on this object still
  // existing, or being unchanged, when the model step finally runs.
  const DissolveEffect effect = *this;
  return [effect](Platform::GameObject& model) {
    return effect.Run(model, effect.OldFrom, effect.OldTo, effect.OldSeconds, false);
  };
}

Hero3DModel::ModelStep DissolveEffect::NewModelStep() const {
  const DissolveEffect effect = *this;
  // The last argument asks for the model's own materials back at the end, since the new model
  // stays in view. The old model's step passes false.
  return [effect](Platform::GameObject& model) {
    return effect.Run(model, effect.NewFrom, effect.NewTo, effect.NewSeconds, true);
  };
}

// Puts a dissolve copy over each mesh material, moves the dissolve value from one end to the other
// over the given seconds, and optionally puts the originals back. The model is read only before
// the first wait; after it the work rests on locals and on renderer references that can be tested.
Platform::Task<void> DissolveEffect::Run(Platform::GameObject& model, float from, float to, float seconds,
                                         bool restore) const {
  // Keeps the original and the replacement materials side by side, in the same slot order. The
  // renderer is held by reference because it can be destroyed during the fade.
  struct Swapped {
    Platform::ObjectRef<Platform::Renderer> renderer;
    std::vector<std::shared_ptr<Platform::Material>> own;
    std::vector<std::shared_ptr<Platform::Material>> dissolve;
  };
  std::vector<Swapped> swapped;
  for (Platform::Renderer* renderer : model.GetComponentsInChildren<Platform::Renderer>(true)) {
    // Only plain and skinned meshes are swapped; other kinds of renderer keep the materials they
    // have.
    if (dynamic_cast<Platform::MeshRenderer*>(renderer) == nullptr &&
        dynamic_cast<Platform::SkinnedMeshRenderer*>(renderer) == nullptr)
      continue;
    Swapped entry{renderer, renderer->sharedMaterials(), {}};
    for (const auto& material : entry.own) {
      // Properties are written to a copy, because the original is shared and a change to it would
      // show on other objects using it. An empty slot gets a default material, so the number of
      // slots stays the same: three slots with the middle one empty still give three copies.
      auto copy =
          std::make_shared<Platform::Material>(material != nullptr ? *material : Platform::Material());
      copy->name = (material != nullptr ? material->name : std::string()) + " (dissolve)";
      copy->SetFloat(HexTileProperty, HexTile);
      copy->SetFloat(ScaleProperty, Scale);
      copy->SetFloat(OffsetProperty, Offset);
      copy->SetColor(GlowColorProperty, GlowColor);
      // The copy starts at the first value before it is put on the renderer, so it is not seen
      // with a leftover one.
      copy->SetFloat(DissolveProperty, from);
      entry.dissolve.push_back(std::move(copy));
    }
    // A renderer without materials has no first element to take, so it is left alone. Otherwise
    // the first copy goes to the main slot and the rest to the additional ones: three materials
    // split into one and two.
    if (!entry.dissolve.empty()) {
      renderer->sharedMaterial = entry.dissolve.front();
      renderer->additionalMaterials.assign(entry.dissolve.begin() + 1, entry.dissolve.end());
    }
    swapped.push_back(std::move(entry));
  }
  auto setAll = [&swapped](float value) {
    for (const Swapped& entry : swapped)
      for (const auto& material : entry.dissolve) material->SetFloat(DissolveProperty, value);
  };
  const Platform::Clock& clock = Platform::Clock::Default();
  // A duration of zero or less skips the ramp, which also keeps the division below from dividing
  // by zero; the end value is then set directly.
  if (seconds > 0.0f) {
    const double start = clock.Time();
    for (;;) {
      // The share of time passed, held at 1. For a fade from 0 to 1 over 2 seconds, half a second
      // in gives 0.25, and a late frame at 2.3 seconds still gives 1 and ends the loop.
      const float t = static_cast<float>(std::min(1.0, (clock.Time() - start) / seconds));
      setAll(from + (to - from) * t);
      if (t >= 1.0f) break;
      co_await Platform::NextFrame();
    }
  }
  // Sets the exact end value, free of rounding from the ramp, and is the only write when the ramp
  // was skipped.
  setAll(to);
  // Without restoring, the model keeps its dissolve materials at the end value.
  if (!restore) co_return;
  for (const Swapped& entry : swapped) {
    // Looked up again because the model may have been destroyed while the fade waited for frames.
    Platform::Renderer* renderer = entry.renderer.Get();
    if (renderer == nullptr || entry.own.empty()) continue;
    renderer->sharedMaterial = entry.own.front();
    renderer->additionalMaterials.assign(entry.own.begin() + 1, entry.own.end());
  }
}

void DissolveEffect::Describe(Platform::ClassBuilder<DissolveEffect>& c) {
  using D = DissolveEffect;
  // The fade values can be set by name from outside the code, so both model steps read them from
  // fields and not from constants.
  c.Name("Korvane.View.UI.DissolveEffect")
      .Field("HexTile", &D::HexTile)
      .Field("Scale", &D::Scale)
      .Field("Offset", &D::Offset)
      .Field("OldFrom", &D::OldFrom)
      .Field("OldTo", &D::OldTo)
      .Field("OldSeconds", &D::OldSeconds)
      .Field("NewFrom", &D::NewFrom)
      .Field("NewTo", &D::NewTo)
      .Field("NewSeconds", &D::NewSeconds);
}

// [SECTION] Window values

SkinFacts SkinsWindow::Selected() const {
  return {_selectedSkin, _selectedSkinInfo};
}

bool SkinsWindow::HaveSubVariants() const {
  // Variant mode answers yes whatever is selected, so the way back to the base list stays
  // available. Outside it, the base skin has to be bought and its family must hold more than one
  // skin.
  return _isSubVariantMod || (IsBought() && _isHaveSubVariants);
}

std::string SkinsWindow::BuyMoneyPrice(const std::string& localizedTemplate) const {
  // The template receives the amount as {0} and the currency's localization key as {1}.
  const GDI::Loot::Price price = Selected().MoneyPrice();
  return Lumora::StringFormat(localizedTemplate, price.Amount,
                              GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr()));
}

Platform::Sprite* SkinsWindow::BuyMoneyPriceIcon() const {
  const UIInfo* icons = Icons();
  return icons != nullptr
             ? icons->GetResourceIcon(static_cast<GDI::EResource>(Selected().MoneyPrice().Curr()))
             : nullptr;
}

std::int32_t SkinsWindow::LevelLock() const {
  return _selectedSkinInfo != nullptr ? _selectedSkinInfo->LevelLock() : 0;
}

std::int32_t SkinsWindow::RankLock() const {
  return _selectedSkinInfo != nullptr ? _selectedSkinInfo->RankLock() : 0;
}

Platform::Sprite* SkinsWindow::RankLockImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(RankLock()) : nullptr;
}

GDI::EntityType SkinsWindow::Perk() const {
  return _selectedSkinInfo != nullptr ? _selectedSkinInfo->Perk() : GDI::EntityType::None;
}

SkinsWindow::EButtonState SkinsWindow::ActionButton() const {
  // The order of the tests sets the button. A money price of zero shows no button at all,
  // ownership comes next, and locks go before the wallet. Too little money also ends in BuyLock,
  // and LockedBy then tells the two cases apart.
  const SkinFacts skin = Selected();
  if (skin.MoneyPrice().Amount == 0) return EButtonState::None;
  if (skin.IsBought()) return IsEquipped() ? EButtonState::Equipped : EButtonState::EquipSkin;
  if (skin.LevelLocked() || skin.RankLocked()) return EButtonState::BuyLock;
  return PurchaseRequest::CanPay(skin.MoneyPrice(), Screen) ? EButtonState::Buy : EButtonState::BuyLock;
}

SkinsWindow::EButtonLockedBy SkinsWindow::LockedBy() const {
  const SkinFacts skin = Selected();
  // Rank is asked before level here, while the list button's MainState asks for level first. Price
  // is what remains when neither lock applies, so the answer has meaning only while ActionButton
  // says BuyLock.
  if (skin.RankLocked()) return EButtonLockedBy::Rank;
  if (skin.LevelLocked()) return EButtonLockedBy::Level;
  return EButtonLockedBy::Price;
}

std::int32_t SkinsWindow::SelectedIndex() const {
  // Gives -1 when the selected skin is not in the current list; the arrows and the move methods
  // take that value into account.
  const auto at = std::find(_skins.begin(), _skins.end(), _selectedSkin);
  return at == _skins.end() ? -1 : static_cast<std::int32_t>(at - _skins.begin());
}

bool SkinsWindow::SkinsLeftArrowActive() const {
  // The left arrow goes out on the first skin and the right one on the last, so a list of one skin
  // shows neither. An index of -1 matches neither end and leaves both arrows lit in a list that
  // has skins.
  return !_skins.empty() && SelectedIndex() != 0;
}

bool SkinsWindow::SkinsRightArrowActive() const {
  return !_skins.empty() && SelectedIndex() != static_cast<std::int32_t>(_skins.size()) - 1;
}

bool SkinsWindow::FilterBoughtFirst() const {
  // Kept in the preferences and not in a field, so the choice outlasts the window. A missing entry
  // reads as off.
  return Platform::Preferences::GetInt(FilterBoughtFirstKey, 0) == 1;
}

void SkinsWindow::SetFilterBoughtFirst(bool on) {
  // Stored before the rebind, since the rebuilt list reads the preference back to decide its
  // order.
  Platform::Preferences::SetInt(FilterBoughtFirstKey, on ? 1 : 0);
  WindowRebindAll();
}

Lobby::ECameraState SkinsWindow::CameraStateOf(std::int32_t category) {
  // Categories 1 and 3 share the head camera. Any number without a case falls back to the default
  // camera.
  switch (category) {
    case 0:
      return Lobby::ECameraState::BodySkinCharacter;
    case 1:
    case 3:
      return Lobby::ECameraState::HeadSkinCharacter;
    case 2:
      return Lobby::ECameraState::HatSkinCharacter;
    case 4:
      return Lobby::ECameraState::GlovesSkinCharacter;
    case 5:
      return Lobby::ECameraState::WeaponSkinCharacter;
    default:
      return Lobby::ECameraState::Default;
  }
}

// [SECTION] List

Collection SkinsWindow::BuildCollection() {
  // Despite its name, this flag is true while the new list is still being filled. The completion
  // callback at the end lowers it, and Centre waits for that before it looks for a button.
  _isCollectionWasUpdated = true;
  if (_skins.empty()) _isCollectionWasUpdated = false;  // an empty list never reports completion
  std::vector<CollectionItem> items;
  // Each item carries just the raw id of its skin; the set-up callback turns it back into an
  // entity type. The _skins list is therefore not referenced from the items.
  for (const GDI::EntityType skin : _skins) items.emplace_back(static_cast<std::int64_t>(skin.RawUid()));
  const Platform::ObjectRef<SkinsWindow> self(this);
  return Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const CollectionItem& item, bool, int) {
        // Widgets are filled later than this call, so the window is looked up again and may be
        // gone.
        SkinsWindow* window = self.Get();
        auto* button = widget.GetComponent<SkinScrollButton>();
        if (window == nullptr || button == nullptr) return;
        button->Setup(GDI::EntityType(static_cast<std::uint16_t>(item.Integer())), window->_isSubVariantMod);
        button->OnSelectAction = [self](GDI::EntityType skin) {
          if (SkinsWindow* live = self.Get()) live->OnSelectSkin(skin);
        };
        // Buttons are recorded in the order they are filled, and Centre uses the place in this
        // list as the scroll index.
        window->_skinButtons.emplace_back(button);
      },
      nullptr,
      [self] {
        if (SkinsWindow* window = self.Get()) window->_isCollectionWasUpdated = false;
      });
}

// The order is fixed: old buttons dropped, list worked out and sorted, then the base rebind, which
// needs the finished list. The model update and the centring come last, as both work with the
// selection and the new buttons.
void SkinsWindow::MakeBindReadyAndRebindAll() {
  _skinButtons.clear();
  _skins.clear();
  const GDI::SkinsGDInfoSection* skins = SkinsSection();
  // With no design data or an invalid category the list simply stays empty.
  if (skins != nullptr && _skinCategory >= 0 && _skinCategory < Categories) {
    const std::vector<GDI::EntityType> family = _selectedSkinInfo != nullptr
                                                    ? skins->GetAllSkinsByType(_selectedSkin)
                                                    : std::vector<GDI::EntityType>{};
    if (_isSubVariantMod) {
      _skins = family;
      // In variant mode the list is the whole family of the selected skin, so variants are known
      // to exist.
      _isHaveSubVariants = true;
    } else {
      _skins = skins->GetBaseSkinsByCategory(static_cast<ESkinCategory>(_skinCategory));
      // The family counts the selected skin itself: a size of 1 means no variants, while a base
      // with two variants gives 3.
      _isHaveSubVariants = family.size() > 1;
    }
  }
  if (FilterBoughtFirst()) {
    // Moves bought skins to the front and keeps the order inside both groups. With B and D bought,
    // A B C D becomes B D A C.
    std::stable_partition(_skins.begin(), _skins.end(),
                          [](GDI::EntityType skin) { return FactsOf(skin).IsBought(); });
  }
  SimpleOpenUIWindow::MakeBindReadyAndRebindAll();
  // Neither task is awaited here: the rebind returns while the model may still be loading and the
  // list still filling.
  Platform::Task<void> model = UpdateSelected();
  Platform::Task<void> centring = Centre();
  (void)model;
  (void)centring;
}

Platform::Task<void> SkinsWindow::Centre() {
  const Platform::ObjectRef<SkinsWindow> self(this);
  // Remembers which showing this wait belongs to. Show and Hide both raise the counter, so a wait
  // begun earlier ends even if the window has been opened again meanwhile.
  const std::uint64_t showing = _showing;
  for (;;) {
    SkinsWindow* window = self.Get();
    // A hidden or destroyed window ends the wait.
    if (window == nullptr || window->_showing != showing || !window->IsActiveAndEnabled()) co_return;
    if (!window->_isCollectionWasUpdated) break;
    co_await Platform::NextFrame();
  }
  // No wait lies between the check in the loop and this line, so the window found there is still
  // alive.
  SkinsWindow* window = self.Get();
  CustomUI::CustomScrollRect* scroll = window->_skinsScrollRect.Get();
  if (scroll == nullptr) co_return;
  for (std::size_t i = 0; i < window->_skinButtons.size(); ++i) {
    const SkinScrollButton* button = window->_skinButtons[i].Get();
    // When no button carries the selected skin, the scroll stays where it is.
    if (button != nullptr && button->Skin() == window->_selectedSkin) {
      scroll->SetCenteringTarget(static_cast<int>(i));
      break;
    }
  }
}

// [SECTION] Selection

void SkinsWindow::Select(GDI::EntityType skin) {
  // The skin and its info change together here, because Selected hands out both as one set of
  // facts.
  _selectedSkin = skin;
  _selectedSkinInfo = skin.TypedInfo<SkinInfo>();
}

void SkinsWindow::SelectSkinSubcategory(std::int32_t subcategory) {
  // Refused before anything changes, so a bad number leaves the current category and selection as
  // they were.
  if (subcategory < 0 || subcategory >= Categories) {
    Platform::LogOutput::Log(
        Platform::LogType::Warning,
        "[SkinsWindow] - SelectSkinSubcategory: no skin category " + std::to_string(subcategory), this);
    return;
  }
  _skinCategory = subcategory;
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Starts from the skin being worn; without a profile, from element 0 of the category.
  const GDI::EntityType equipped =
      profile != nullptr ? profile->Characters().GetEquippedSkin(static_cast<ESkinCategory>(subcategory))
                         : GDI::EntityTypes::GetSkinType(static_cast<ESkinCategory>(subcategory), 0);
  // The category opens on its base list, so a worn variant is replaced by its base, which is the
  // one that list contains.
  Select(GDI::SkinsGDInfoSection::GetBaseSkin(equipped));
  _isSubVariantMod = false;
  ShowCategory();
  WindowRebindAll();
}

void SkinsWindow::ShowCategory() {
  // The gloves and weapon categories share one animator pose; calling this for any other category
  // switches it off again.
  if (Hero3DModel* hero = Hero())
    hero->SetAnimatorSetGlovesState(_skinCategory == static_cast<std::int32_t>(ESkinCategory::Gloves) ||
                                    _skinCategory == static_cast<std::int32_t>(ESkinCategory::Weapon));
  const Lobby::ECameraState state = CameraStateOf(_skinCategory);
  SetupLookAround(state);
  if (Lobby* lobby = LobbyManager()) lobby->SetCameraState(state);
}

std::int32_t SkinsWindow::CategoryOf(const std::any& data) {
  // The open data may hold a plain number or the enum. Anything else, and any number outside the
  // range, such as -1, leads to Body.
  std::int32_t category = static_cast<std::int32_t>(ESkinCategory::Body);
  if (const auto* number = std::any_cast<std::int32_t>(&data)) category = *number;
  if (const auto* named = std::any_cast<ESkinCategory>(&data)) category = static_cast<std::int32_t>(*named);
  return category >= 0 && category < Categories ? category : static_cast<std::int32_t>(ESkinCategory::Body);
}

void SkinsWindow::OnSelectSkin(GDI::EntityType skin) {
  // A choice made while the hero is still being dressed is dropped and not queued. UpdateSelected
  // lowers the flag when it ends, and Hide lowers it as well.
  if (_isUpdatingCharacter) return;
  Select(skin);
  PurchaseRequest::PlaySound(OnSelectSound, *this);
  WindowRebindAll();
}

void SkinsWindow::SelectAt(std::int32_t index) {
  if (_skins.empty()) return;  // min(count - 1, ...) would be -1
  // The index is clamped, so with five skins a request for 5 selects the one at 4.
  OnSelectSkin(
      _skins[static_cast<std::size_t>(std::clamp(index, 0, static_cast<std::int32_t>(_skins.size()) - 1))]);
}

void SkinsWindow::MoveLeftButton() {
  // From the first skin this stays at 0. A selection missing from the list has index -1 and also
  // lands on 0.
  SelectAt(std::max(0, SelectedIndex() - 1));
}

void SkinsWindow::MoveRightButton() {
  // The upper end needs no test here because SelectAt clamps it. From -1 this selects the first
  // skin.
  SelectAt(SelectedIndex() + 1);
}

void SkinsWindow::SubSkinToggle() {
  _isSubVariantMod = !_isSubVariantMod;
  if (!_isSubVariantMod) {
    // The base list holds no variants, so leaving variant mode has to move the selection back to
    // the base.
    Select(GDI::SkinsGDInfoSection::GetBaseSkin(_selectedSkin));
  } else if (const Profile::Store::PlayerProfile* profile = CachedProfile()) {
    const GDI::EntityType equipped =
        profile->Characters().GetEquippedSkin(static_cast<ESkinCategory>(_skinCategory));
    // On entering, the worn variant becomes the selection, but only if it belongs to the selected
    // skin's family. Otherwise the base stays selected.
    if (GDI::SkinsGDInfoSection::IsSubSkin(equipped, _selectedSkin)) Select(equipped);
  }
  WindowRebindAll();
}

Platform::Task<void> SkinsWindow::UpdateSelected() {
  const Platform::ObjectRef<SkinsWindow> self(this);
  // Blocks new selections until the model has been dressed. Each way out of this method has to
  // lower it again, or OnSelectSkin would keep ignoring clicks.
  _isUpdatingCharacter = true;
  try {
    if (!_isSubVariantMod) Select(GDI::SkinsGDInfoSection::GetBaseSkin(_selectedSkin));
    // The references may point to buttons destroyed since the list was filled, so each is tested.
    for (const auto& ref : _skinButtons)
      if (SkinScrollButton* button = ref.Get()) button->UpdateSelected(_selectedSkin);
    const Profile::Store::PlayerProfile* profile = CachedProfile();
    Hero3DModel* hero = Hero();
    if (profile == nullptr || hero == nullptr) {
      _isUpdatingCharacter = false;  // no hero: nothing to wait for
      co_return;
    }
    // Starts from everything the player is wearing and replaces just one part, so the preview
    // shows the chosen skin together with the rest of the outfit.
    GDI::Entities::MobViewSkinData set = profile->Characters().GetMobViewSkinData();
    const auto category = static_cast<ESkinCategory>(_selectedSkin.SubCategory());
    const GDI::EntityType equipped = profile->Characters().GetEquippedSkin(category);
    std::uint8_t element = _selectedSkin.Element();
    // Applies in base mode only. If the player wears variant 7 of the selected base, the hero
    // shows element 7 and not the base's own element.
    if (!_isSubVariantMod && GDI::SkinsGDInfoSection::IsBaseSkin(_selectedSkin) &&
        GDI::SkinsGDInfoSection::IsSubSkin(equipped, _selectedSkin))
      element = equipped.Element();  // the owned variant is shown
    switch (category) {
      case ESkinCategory::Body:
        set.BodySkin = element;
        break;
      case ESkinCategory::Heads:
        set.HeadSkin = element;
        break;
      case ESkinCategory::Hats:
        set.HatSkin = element;
        break;
      case ESkinCategory::Glasses:
        set.GlassesSkin = element;
        break;
      case ESkinCategory::Gloves:
        set.GlovesSkin = element;
        break;
      case ESkinCategory::Weapon:
        set.WeaponSkin = element;
        break;
      default:
        // Thrown inside the try, so it ends up in the log below and the busy flag is still
        // lowered.
        throw Lumora::ArgumentOutOfRangeException(
            "category", "No skin category " + std::to_string(static_cast<int>(category)));
    }
    Platform::Task<void> apply = hero->ApplySkin(set);
    co_await apply;
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
  // The window may have been destroyed during the wait, so after it the flag is reached only
  // through the reference.
  if (SkinsWindow* window = self.Get()) window->_isUpdatingCharacter = false;
}

// [SECTION] Look-around

void SkinsWindow::SetupLookAround(Lobby::ECameraState state) {
  Lobby* lobby = LobbyManager();
  LobbyLookAround* look = _lookAround.Get();
  if (lobby == nullptr || look == nullptr) return;
  Platform::Transform* target = lobby->GetCameraTransformState(state);
  // The view angle is reset only when the camera target changes; setting up the same target again
  // keeps the angle.
  if (target != _cameraStateTransform.Get()) look->ForceResetToZero();
  _cameraStateTransform = target;
  look->Camera = target;
  Hero3DModel* hero = Hero();
  look->LookAt = hero != nullptr ? hero->transform() : nullptr;
  // Turning the model by hand is off until the delay has passed. Raising the generation cancels an
  // earlier wait: if one began with 4 and this call makes it 5, the first wakes, sees 5 and leaves
  // the switch alone.
  look->Interactable = false;
  Platform::Task<void> reenable = ReenableLookAround(++_lookAroundGeneration);
  (void)reenable;
}

Platform::Task<void> SkinsWindow::ReenableLookAround(std::uint64_t generation) {
  const Platform::ObjectRef<SkinsWindow> self(this);
  Platform::Task<void> wait = Platform::Delay(LookAroundDelaySeconds);
  co_await wait;
  // A newer set-up supersedes this one, and the window's end ends it.
  SkinsWindow* window = self.Get();
  if (window == nullptr || window->_lookAroundGeneration != generation) co_return;
  // The look-around is fetched anew after the delay, as it too may have been destroyed.
  if (LobbyLookAround* look = window->_lookAround.Get()) look->Interactable = true;
}

// [SECTION] Purchases

void SkinsWindow::Buy(bool useCards) {
  const SkinFacts skin = Selected();
  // The locks are tested here as well as in ActionButton, because the two buy methods are callable
  // by name whatever the button shows.
  if (skin.Info == nullptr || skin.LevelLocked() || skin.RankLocked()) return;
  const GDI::Loot::Price price = useCards ? skin.CardsPrice() : skin.MoneyPrice();
  if (price.Amount == 0) return;  // not sold that way: a zero price would hand the skin over free
  // Cards are counted for one particular skin, so that check also takes the skin, while money is
  // checked by price alone.
  const bool canPay = useCards ? PurchaseRequest::CanPayForSkin(price, skin.Skin, Screen)
                               : PurchaseRequest::CanPay(price, Screen);
  if (!canPay) {
    if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  // The id and price are copied into the callbacks, since the player may select another skin
  // before the reply arrives.
  const GDI::EntityType id = skin.Skin;
  const Platform::ObjectRef<SkinsWindow> self(this);
  PurchaseRequest::Send(*this, Screen, useCards ? "BuySkinByCards" : "BuySkinByMoney",
                        [id, useCards](Profile::Api::IProfileApi& api) { return api.BuySkin(id, useCards); },
                        {[self, id, price] {
                           // Only the sound depends on the window. The purchase report stands
                           // outside this test, so a buy that succeeds after the window has gone
                           // is still reported.
                           if (SkinsWindow* window = self.Get())
                             PurchaseRequest::PlaySound(window->OnBuySound, *window);
                           PurchaseRequest::ReportPurchase(
                               "personalization_buy_skin", price,
                               Integrations::Analytics::Ingame::PurchaseDetails::Get(id, 1));
                         },
                         [self](Lumora::AsyncApi::Core::EMessageStatus) {
                           // A refused buy rebinds the window, so prices, locks and buttons are
                           // read afresh from the profile.
                           if (SkinsWindow* window = self.Get()) window->WindowRebindAll();
                         }});
}

void SkinsWindow::EquipSkin() {
  if (_selectedSkinInfo == nullptr) return;
  // Copied for the same reason as in Buy: the request must equip the skin that was selected at the
  // click.
  const GDI::EntityType id = _selectedSkin;
  const Platform::ObjectRef<SkinsWindow> self(this);
  PurchaseRequest::Send(*this, Screen, "EquipSkin",
                        [id](Profile::Api::IProfileApi& api) { return api.EquipSkin(id); },
                        {[self] {
                           // On success the window only plays its sound; the rebind in this method
                           // belongs to the failure path.
                           if (SkinsWindow* window = self.Get())
                             PurchaseRequest::PlaySound(window->OnEquipSound, *window);
                         },
                         [self](Lumora::AsyncApi::Core::EMessageStatus) {
                           if (SkinsWindow* window = self.Get()) window->WindowRebindAll();
                         }});
}

// [SECTION] Window

Lobby* SkinsWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

Hero3DModel* SkinsWindow::Hero() {
  Lobby* lobby = LobbyManager();
  // Null without a lobby, or when its main model is of another type. Callers then skip the hero
  // part.
  return lobby != nullptr ? dynamic_cast<Hero3DModel*>(lobby->MainHero3DModel()) : nullptr;
}

void SkinsWindow::Show(bool fromHistory) {
  // Leaves before the base call, so the counters, camera and selection remain untouched.
  if (!Common::Engine::Game::IsAlive()) {
    Lumora::Utils::Logger::Debug::LogWarning(
        "[ControlCentreWindow] - Show. Game is not ready. Doing nothing");
    return;
  }
  // Ends any centring wait left over from an earlier showing.
  ++_showing;
  // Adds the characters layer to what the main camera draws, so the hero becomes visible. Hide
  // takes the same bit out again and leaves the other layers alone.
  if (Platform::Camera* camera = Progression::MainCamera(*gameObject()))
    camera->cullingMask |= Progression::CharactersLayerBit;
  if (fromHistory) {
    ShowCategory();  // back from a window opened over this one: the category and the skin it showed
  } else {
    // This also places the camera and does a first rebind. The explicit rebind after the base show
    // then serves both branches.
    SelectSkinSubcategory(CategoryOf(HistoryData()));
  }
  SimpleOpenUIWindow::Show(fromHistory);
  MakeBindReadyAndRebindAll();
}

void SkinsWindow::Hide(bool toHistory) {
  SimpleOpenUIWindow::Hide(toHistory);
  // These two counters stop the waits still running: the first ends the centring, the second keeps
  // the delayed look-around from being switched on after closing.
  ++_showing;
  ++_lookAroundGeneration;
  // A model update that cannot finish any more must not keep the selection blocked.
  _isUpdatingCharacter = false;
  if (Platform::Camera* camera = Progression::MainCamera(*gameObject()))
    camera->cullingMask &= ~Progression::CharactersLayerBit;
  // Undoes the pose that ShowCategory may have set for gloves or weapon, so the hero returns to
  // the lobby in its normal stance.
  if (Hero3DModel* hero = Hero()) hero->SetAnimatorSetGlovesState(false);
}

void SkinsWindow::Describe(Platform::ClassBuilder<SkinsWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using S = SkinsWindow;
  // FilterBoughtFirst is registered with a getter and a setter, and its setter once more as a
  // callable, so it can be bound both ways or called directly. BuyMoneyPrice is registered as a
  // method because it takes the text template as an argument.
  c.Name("Korvane.View.UI.SkinsWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_skinsScrollRect", &S::_skinsScrollRect)
      .Field("_lookAround", &S::_lookAround)
      .Field("OnSelectSound", &S::OnSelectSound)
      .Field("OnBuySound", &S::OnBuySound)
      .Field("OnEquipSound", &S::OnEquipSound)
      .Field("_dissolve", &S::_dissolve)
      .Property("SkinCategory", &S::SkinCategory, bindable)
      .Property("IsBought", &S::IsBought, bindable)
      .Property("IsEquipped", &S::IsEquipped, bindable)
      .Property("HaveSubVariants", &S::HaveSubVariants, bindable)
      .Property("IsSelectedSubVariantMod", &S::IsSelectedSubVariantMod, bindable)
      .Property("CanBeBuyByMoney", &S::CanBeBuyByMoney, bindable)
      .Property("CanBeBuyByCards", &S::CanBeBuyByCards, bindable)
      .Method("BuyMoneyPrice", &S::BuyMoneyPrice, bindable)
      .Property("BuyMoneyPriceAmount", &S::BuyMoneyPriceAmount, bindable)
      .Property("BuyMoneyPriceIcon", &S::BuyMoneyPriceIcon, bindable)
      .Property("BuyCardsPriceFormatted", &S::BuyCardsPriceFormatted, bindable)
      .Property("LevelLock", &S::LevelLock, bindable)
      .Property("RankLock", &S::RankLock, bindable)
      .Property("RankLockImage", &S::RankLockImage, bindable)
      .Property("Perk", &S::Perk, bindable)
      .Property("IsSkinConsumable", &S::IsSkinConsumable, bindable)
      .Property("UseLeftCountFormatted", &S::UseLeftCountFormatted, bindable)
      .Property("ActionButton", &S::ActionButton, bindable)
      .Property("LockedBy", &S::LockedBy, bindable)
      .Property("SkinsLeftArrowActive", &S::SkinsLeftArrowActive, bindable)
      .Property("SkinsRightArrowActive", &S::SkinsRightArrowActive, bindable)
      .Property("FilterBoughtFirst", &S::FilterBoughtFirst, &S::SetFilterBoughtFirst, bindable)
      .Property("SkinsCollection", &S::SkinsCollection, bindable)
      .Method("SetFilterBoughtFirst", &S::SetFilterBoughtFirst, callable)
      .Method("SelectSkinSubcategory", &S::SelectSkinSubcategory, callable)
      .Method("SubSkinToggle", &S::SubSkinToggle, callable)
      .Method("MoveLeftButton", &S::MoveLeftButton, callable)
      .Method("MoveRightButton", &S::MoveRightButton, callable)
      .Method("BuySkinByMoney", &S::BuySkinByMoney, callable)
      .Method("BuySkinByCards", &S::BuySkinByCards, callable)
      .Method("EquipSkin", &S::EquipSkin, callable);
}

void RegisterSkinsWindowEnums() {
  using S = SkinsWindow;
  // The texts and enumerators are paired by hand, so a new state must be added to this table as
  // well as to the enum to be known by name.
  Platform::EnumCatalogue::Register<S::EButtonState>("Korvane.View.UI.SkinsWindow+EButtonState",
                                                     "Korvane.View", false,
                                                     {{"None", S::EButtonState::None},
                                                      {"Buy", S::EButtonState::Buy},
                                                      {"BuyLock", S::EButtonState::BuyLock},
                                                      {"EquipSkin", S::EButtonState::EquipSkin},
                                                      {"Equipped", S::EButtonState::Equipped}});
  Platform::EnumCatalogue::Register<S::EButtonLockedBy>("Korvane.View.UI.SkinsWindow+EButtonLockedBy",
                                                        "Korvane.View", false,
                                                        {{"Price", S::EButtonLockedBy::Price},
                                                         {"Rank", S::EButtonLockedBy::Rank},
                                                         {"Level", S::EButtonLockedBy::Level}});
  using B = SkinScrollButton;
  // The button's states are a separate enum from the window's, although some names match, so a
  // change to one table does not carry over to the other.
  Platform::EnumCatalogue::Register<B::ButtonState>("Korvane.View.UI.SkinScrollButton+ButtonState",
                                                    "Korvane.View", false,
                                                    {{"BuySkin", B::ButtonState::BuySkin},
                                                     {"EquipSkin", B::ButtonState::EquipSkin},
                                                     {"Equipped", B::ButtonState::Equipped},
                                                     {"LockByLevel", B::ButtonState::LockByLevel},
                                                     {"LockByRank", B::ButtonState::LockByRank}});
}

}  // namespace Korvane::View::UI
