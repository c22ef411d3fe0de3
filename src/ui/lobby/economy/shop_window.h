// The shop window: every offer the player may buy with in-game money, in sections (the held special
// offers, then the design data's arsenal, skins, consumables, hard and soft money groups) on one
// centring scroll with a row of section buttons; small and horizontal cards pair up two to a container.
// Rebuilt from the profile cache on every show and every rebind; buys one offer at a time under the
// lobby blackout. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/loot_info.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/ui_manager.h"

namespace CustomUI {
class CustomScrollRect;
}

namespace Korvane::View::UI {

namespace EShopGroupExtensions {
// The localization key of a section's name; the empty text for any other value.
std::string GetNameLocalizationKey(EShopGroup group);
}  // namespace EShopGroupExtensions

class ShopWindow final : public Lumora::UI::UIWindow {
 public:
  using EOpenType = Lumora::UI::UIManager::EOpenType;
  using Offers = std::vector<const GDI::Loot::ShopLootBoxInfo*>;
  static constexpr std::int32_t NoForcedScroll = -1;

  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _sectionPrefab;    // "Name"
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _containerPrefab;  // one or two cards
  Platform::ObjectRef<Platform::Transform> _sectionButtonsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _sectionButtonPrefab;  // "IsSelected", "Name"

  // Re-centres the scroll when the window is current and shows the section; otherwise opens the window
  // through its manager with the section as its open data.
  Lumora::UI::UIManager::WindowHandle Open(EShopGroup section, EOpenType openType = EOpenType::Open);
  Lobby* LobbyManager();

  // [SECTION] Bindable
  bool IsSelectedGroup(std::int32_t indexGroup) const;

  // [SECTION] Buying
  // One buy at a time: while one waits for its status (at most the blackout's 20 s) a second is ignored.
  void BuyProduct(const GDI::Loot::ShopLootBoxInfo& offer);
  bool BuyPending() const { return _purchase.Pending(); }
  std::int32_t BlackOutTicket() const { return _purchase.Ticket(); }

  // The offers of the profile's special-offer slots with time left, in slot order (a slot whose box is
  // no shop offer is skipped, logged).
  static Offers ExtractSpecialOfferShopLootBoxInfos();

  // [SECTION] Built state
  const std::vector<std::pair<EShopGroup, std::int32_t>>& SectionOnScroll() const { return _sectionOnScroll; }
  const std::map<EShopGroup, Offers>& ShopItemPerSection() const { return _shopItemPerSection; }
  std::int32_t ForcedScroll() const { return _forceScrollAtGroup; }

  // [SECTION] Window
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<ShopWindow>& c);

 protected:
  void Awake() override;

 private:
  void SetupShopItems();
  void FillSection(Platform::Transform& holder, const Offers& offers);
  void OnBuyStatus(Lumora::AsyncApi::Core::EMessageStatus status);

  OfferPurchase _purchase;  // the blackout ticket and the buy that waits
  std::vector<std::pair<EShopGroup, std::int32_t>> _sectionOnScroll;
  std::int32_t _forceScrollAtGroup = NoForcedScroll;
  std::map<EShopGroup, Offers> _shopItemPerSection;
};

}  // namespace Korvane::View::UI
