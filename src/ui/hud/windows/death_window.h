// The screen of a dead local player: the killer, both scores and places, the respawn countdown, the play
// button once the respawn is allowed, a paid early respawn and a small shop of battle packs. Every
// purchase is a request to the battle host: the window checks the money, asks for confirmation, sends,
// and refreshes on the reply. One request per kind is in flight at a time. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battle/world/battle_api.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "gamedata/price.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::GDI::Perks::Consumables {
class ConsumablePackInfo;
}
namespace Korvane::View::UI {
class PlayerUI;
}

namespace Lumora::UI {

class DeathWindow : public SimpleOpenUIWindow {
 public:
  using ChoosePopupView = Korvane::View::UI::ChoosePopupView;
  using EBattleApiMessage = Korvane::Battle::Api::EBattleApiMessage;
  enum class ContentMode : std::int32_t { RespawnTimer = 0, PlayButton = 1, SpectatorMode = 2 };

  // [SECTION] Scene fields
  std::string _localizedKeyHaveCount;
  std::string _localizedKeyPriceCost;
  Platform::ObjectRef<Binding::BindableDataStore> _medkitCaseBindData;
  Platform::ObjectRef<Binding::BindableDataStore> _piercingAmmoCaseBindData;
  Platform::ObjectRef<ChoosePopupView> _buyConsumablePopup;
  Platform::ObjectRef<ChoosePopupView> _forceRespawn;
  Platform::ObjectRef<ChoosePopupView> _notMoneyPopup;
  Binding::SpriteHandle _iconMedkits;
  Binding::SpriteHandle _iconCoverPiercingBullets;

  // Called by the local player controller when the local pawn dies.
  void Open(Platform::Entity killer);

  // [SECTION] Bound properties
  Korvane::View::UI::PlayerUI* GetPlayerUI();
  std::int32_t Tab() const { return _tab; }
  std::string KillerName() const;  // plain text
  std::int32_t KillerScore() const;
  std::int32_t KillerTablePosition() const;
  std::int32_t PlayerScore() const;
  std::int32_t PlayerTablePosition() const;
  std::string PlayerName() const;
  std::int64_t HardMoney() const;
  std::int64_t SoftMoney() const;
  ContentMode Mode() const;
  std::int32_t ModeValue() const { return static_cast<std::int32_t>(Mode()); }  // bound as "Mode"
  std::string TimeToRespawn() const;
  bool IsEnoughMoneyForRespawn() const;
  std::string ForceRespawnPrice() const;
  bool IsWaiting(EBattleApiMessage kind) const;

  // [SECTION] Buttons
  void ReadyRespawn();
  void ForceRespawn();
  void BuyMedkit();
  void BuyAmmoKit();
  void OpenStats();
  void OpenSettings();
  void ActivateTab(std::int32_t tab);
  void RebindAllAndShop();
  void SetupShopBindData();

  static void Describe(Platform::ClassBuilder<DeathWindow>& c);

 protected:
  void Update() override;

 private:
  // This window's player (its manager's controller) as the battle holds it now.
  Korvane::Battle::PlayerData Player() const;
  float TimeLeft() const;
  void Buy(const Korvane::GDI::Perks::Consumables::ConsumablePackInfo* pack, EBattleApiMessage kind,
           const char* purchaseId, const Binding::SpriteHandle& icon);
  // Sends unless one of the kind waits for its reply; the reply refreshes and clears the wait.
  void Send(EBattleApiMessage kind, std::function<void(Korvane::Battle::Api::EMessageStatus)> onOk);
  void FillCard(Binding::BindableDataStore* card,
                const Korvane::GDI::Perks::Consumables::ConsumablePackInfo* pack, std::uint16_t have,
                const Binding::SpriteHandle& icon, void (DeathWindow::*buy)());

  std::int32_t _tab = 0;
  Platform::Entity _killerPlayer;
  float _killTime = 0.0f;
  std::array<bool, 4> _waiting{};  // ForceRespawn, ReadyRespawn, BuyMedkit, BuyAmmo
};

}  // namespace Lumora::UI
