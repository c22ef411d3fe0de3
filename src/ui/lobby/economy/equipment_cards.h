// The armour card (one piece: name, rarity, levels, armour values and bars, the next level's lock and
// price, buy or upgrade, equip, an optional 3D model) and the equipment window listing one card per
// piece with the player's total armour. Buying follows the purchase pattern (purchase_request.h).
// Values are computed in Setup from the profile cache (read in place) and the design data. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_library.h"
#include "gamedata/entity_type.h"
#include "gamedata/equipment_info.h"
#include "gamedata/price.h"
#include "platform/ui_color.h"
#include "ui/lobby/economy/card_3d_model.h"
#include "ui/lobby/economy/reply_listeners.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

class OrbitRotateDragPanel;
namespace CustomUI {
class CustomScrollRect;
}

namespace Korvane::View::UI {

namespace ViewModels {

class PerkViewModel;

class EquipmentViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using UpgradeInfo = GDI::EquipmentInfo::UpgradeInfo;
  using DeltaProp = Lumora::Binding::DeltaProp;
  enum class EProductAction : std::int32_t { Buy = 0, BuyLock = 1, Upgrade = 2, UpgradeLock = 3 };
  enum class EProductLockedBy : std::int32_t { Price = 0, Rank = 1, Level = 2, Maxed = 3 };

  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _srollEquipment;  // the tier model's vertical list
  float _smoothSpeed = 1.0f;  // glide factor per second; the step is clamped to 0..1
  bool _useOnly2D = false;
  Platform::ObjectRef<OrbitRotateDragPanel> _orbitDragPanel;
  Platform::ObjectRef<PerkViewModel> _perkViewModel;
  Lumora::Audio::AudioItem OnBuySound;
  Lumora::Audio::AudioItem OnEquipSound;
  Lumora::Audio::AudioItem OnUpgradeSound;
  // Set by the list that made the card.
  std::function<void(GDI::EntityType)> OnSelectAction;
  bool IsSelected = false;

  // Binds the card to a piece; an id without its design item leaves an empty card (logged).
  void Setup(GDI::EntityType equipment);
  void UpdateSelected(GDI::EntityType selected);
  void ResetWeapon3DRotation();

  // [SECTION] Commands
  void SelectEquipment();
  void BuyUpgrade();
  void BuyUpgradeLocked();
  void EquipWear();
  void OpenLeaguesAndRanks() {}

  // [SECTION] Bindable
  GDI::EntityType Equipment() const { return _equipment; }
  GDI::EntityType Type() const;
  std::string Name() const;
  std::string Description() const;
  GDI::EWear TypeEquipment() const { return static_cast<GDI::EWear>(_equipment.SubCategory()); }
  std::string TypeName() const;
  std::string Class() const;
  Platform::Color ClassColor() const;
  bool IsPremium() const { return _equipmentInfo != nullptr && _equipmentInfo->IsPremium(); }
  bool IsBought() const;
  bool IsEquipped() const;
  bool IsArmorMaxLevel() const;
  bool IsBoughtAndNotMaxed() const { return IsBought() && !IsArmorMaxLevel(); }
  std::int32_t UpgradeCount() const { return _equipmentInfo != nullptr ? _equipmentInfo->UpgradeCount() : 0; }
  std::int32_t CurrentLevel() const { return _currentPiece.UpgradeLevel; }
  std::int32_t CurrentLevelViewValue() const { return _currentPiece.UpgradeLevel + 1; }
  std::int32_t MaxUnlockedLevel() const { return _maxUnlockedPiece.UpgradeLevel; }
  std::int32_t MaxUnlockedLevelViewValue() const { return _maxUnlockedPiece.UpgradeLevel + 1; }
  std::int32_t NextLockedLevelAccessLock() const { return _nextLockedPiece.AccessLock; }
  Platform::Sprite* NextLockedLevelAccessRankImage() const;
  std::int32_t AccessLock() const { return _nextPiece.AccessLock; }
  Platform::Sprite* AccessRankImage() const;
  std::int32_t ArmorNextPrice() const { return _nextPiece.Price; }
  GDI::Loot::Price NextPrice() const;
  Platform::Sprite* ResourceType() const;
  // The amount and the currency's localization key: the arguments of the lock-by-price text.
  std::string LockPrice(const std::string& localizedTemplate) const;
  Platform::Sprite* CurrentEquipmentIcon() const;
  Platform::Sprite* NextEquipmentIcon() const;
  std::int32_t CurrentArmorValue() const { return _currentPiece.Armor; }
  std::int32_t NextArmorValue() const { return _nextPiece.Armor; }
  std::int32_t CurrOrFirstArmorValue() const { return IsBought() ? _currentPiece.Armor : _nextPiece.Armor; }
  std::int32_t DeltaArmorValue() const { return _nextPiece.Armor - _currentPiece.Armor; }
  std::string FormattedDeltaArmorValue() const { return FormatDelta(DeltaArmorValue()); }
  std::int32_t EquippedEquipmentArmor() const;
  std::int32_t EquippedDeltaArmorValue() const { return CurrOrFirstArmorValue() - EquippedEquipmentArmor(); }
  std::string FormattedEquippedDeltaArmorValue() const { return FormatDelta(EquippedDeltaArmorValue()); }
  DeltaProp PureArmorProp() const;
  DeltaProp ArmorProp() const;
  DeltaProp UpgradeProp() const;
  EProductAction CurrentAction() const;
  EProductLockedBy UpgradeBodyLockedBy() const;
  EProductLockedBy MaxLockedLevelLockBy() const;
  bool IsLockByPrice() const { return UpgradeBodyLockedBy() == EProductLockedBy::Price; }
  bool LockBuyByRankOrLevel() const;
  bool IsSelectedMark() const { return IsSelected; }

  const UpgradeInfo& CurrentPiece() const { return _currentPiece; }
  const UpgradeInfo& NextPiece() const { return _nextPiece; }
  const Card3DModel& Model() const { return _model; }

  // "+12" above 0, else the plain number ("0", "-5").
  static std::string FormatDelta(std::int32_t value);

  static void Describe(Platform::ClassBuilder<EquipmentViewModel>& c);

 protected:
  void Update() override;

 private:
  bool Arsenal20() const;
  std::int32_t Progress() const;  // rank for a rank piece, else level
  bool LockedAt(std::int32_t accessLock) const { return Progress() < accessLock; }
  DeltaProp Bar(std::int32_t current, std::int32_t next) const;
  Platform::Task<void> Load3DModel();

  UpgradeInfo _currentPiece{-1, 0, 0, 0};
  UpgradeInfo _nextPiece{-1, 0, 0, 0};
  UpgradeInfo _maxUnlockedPiece{-1, 0, 0, 0};
  UpgradeInfo _maxPiece{-1, 0, 0, 0};
  UpgradeInfo _nextLockedPiece{-1, 0, 0, 0};
  GDI::EntityType _equipment;
  const GDI::EquipmentInfo* _equipmentInfo = nullptr;  // borrowed from the design data
  Card3DModel _model;
};

// The stored level of a piece in the cache (0 without a cache or for an id the store refuses, logged).
std::int32_t StoredWearLevel(GDI::EntityType piece, std::string_view who);
// The armour pieces a list shows: the armour section in design order without the bots' table.
std::vector<GDI::EntityType> ListedEquipment();
// The total armour of the battle character the cache builds; 0 without a cache.
std::int32_t ProfileTotalArmor();

}  // namespace ViewModels

class EquipmentWindow final : public Lumora::UI::UIWindow {
 public:
  Lumora::UI::UIManager::WindowHandle Open();
  Lumora::Binding::Collection Equipment() const;
  std::int32_t TotalArmor() const { return ViewModels::ProfileTotalArmor(); }

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  static void Describe(Platform::ClassBuilder<EquipmentWindow>& c);

 private:
  ReplyListeners _listeners;
};

// Puts the cards' enumerations into the enumeration catalogue (idempotent).
void RegisterEquipmentCardEnums();

}  // namespace Korvane::View::UI
