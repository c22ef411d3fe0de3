// The weapon card: the view model of one weapon wherever the lobby shows a weapon (arsenal grids, the
// detail, temporary-weapon and preview windows, the home screen's equipped weapon). It turns the design
// data, the profile cache and the content catalogue into bindable values (locks, prices, stats now,
// compared and at maximum, upgrade state, temporary-weapon uses, download state) and buys, equips and
// prolongs through the purchase pattern (purchase_request.h). The cache is read in place, never copied;
// stats are computed only when the weapon or the compared weapon changes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audio/audio_library.h"
#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "gamedata/weapon_stats.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "ui/lobby/economy/entity_type_triggerable.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binder.h"

namespace Korvane::GDI {
class ShootTypeInfo;
}

namespace Korvane::View::UI::ViewModels {

class Weapon3DModel;

class WeaponViewModel : public Lumora::Binding::APropertyBindableBehaviour,
                        public View::Triggers::IEntityTypeTriggerable {
 public:
  using DeltaProp = Lumora::Binding::DeltaProp;
  enum class AvailableState : std::int32_t { Available = 0, LockByRankOrLevel = 1, NeedLoad = 2, Empty = 3 };
  enum class EProductAction : std::int32_t {
    Buy = 0,
    BuyLock = 1,
    Upgrade = 2,
    UpgradeLock = 3,
    TempWeapon = 4,
    Maxed = 5,
    None = 6
  };
  enum class EProductLockedBy : std::int32_t {
    Price = 0,
    Rank = 1,
    Level = 2,
    MaxedWeapon = 3,
    NeedModules = 4,
    UseLeft = 5,
    Quality = 6,
    None = 7
  };
  static constexpr float BytesPerMegabyte = 1048576.0f;

  // [SECTION] Set in the scene
  Platform::ObjectRef<Weapon3DModel> _weapon3DModel;  // may be absent
  bool _grabArsenalItems = true;
  bool _revertDeltas = false;
  bool _useOnly2D = false;
  Lumora::Audio::AudioItem OnBuySound;
  Lumora::Audio::AudioItem OnEquipSound;
  Lumora::Audio::AudioItem OnUpgradeSound;  // played by the detail window
  // Set by the list that owns the card.
  std::function<void(const GDI::WeaponItem&)> OnSelectAction;
  bool IsSelected = false;

  // [SECTION] Locks and prices
  std::int32_t AccessLock() const;
  bool RankLocked() const;
  bool LevelLocked() const;
  bool ShowBuyPrice() const { return !IsBought() && (LevelLocked() || RankLocked()); }
  Platform::Sprite* AccessRankImage() const;
  bool IsBought() const { return _item.Data().IsBought(); }
  GDI::Loot::Price UpgradePrice() const;
  std::int32_t Price() const { return static_cast<std::int32_t>(UpgradePrice().Amount); }
  bool AbleMoneyPrice() const { return UpgradePrice().Amount >= 1; }
  Platform::Sprite* ResourceType() const;
  GDI::Loot::Price CardsUpgradePrice() const { return {}; }
  bool AbleCardsPrice() const { return false; }
  std::int32_t CardsPriceAmount() const { return 0; }
  std::int32_t CardsCount() const;
  std::int32_t TierCardsCount() const;
  std::string CardsPriceFormatted() const;
  std::string CardsPriceWithTiersFormatted() const;
  bool IsEnoughCards() const;

  // [SECTION] Identity and look
  GDI::EntityType Type() const { return _item.Type(); }
  GDI::WeaponItem WeaponItem() const { return _item; }
  std::string Name() const;
  Platform::Color ClassColor() const;
  std::string Class() const;
  Platform::Sprite* RendererImage() const;
  std::int32_t Tier() const;
  bool IsBolt() const;
  bool HaveBuff() const;
  std::string HeadDamageBonusString() const;
  bool IsTeamVersion() const;

  // [SECTION] Upgrade state
  std::int32_t WeaponLevel() const { return _item.Data().BodyLevel() + 1; }
  std::int32_t WeaponMaxLevel() const;
  std::int32_t WeaponUpgradableLevel() const;
  std::int32_t ScopeLevel() const { return _item.Data().ScopeLevel(); }
  std::int32_t TriggerLevel() const { return _item.Data().TriggerLevel(); }
  std::int32_t BarrelLevel() const { return _item.Data().BarrelLevel(); }
  std::int32_t MagazineLevel() const { return _item.Data().MagazineLevel(); }
  std::int32_t StockLevel() const { return _item.Data().StockLevel(); }
  std::int32_t ModuleMaxLevel() const;
  bool BodyReadyUpgrade() const;
  bool IsCurrentItemEquipped() const;
  EProductAction CurrentAction() const;
  EProductLockedBy UpgradeBodyLockedBy() const;
  bool IsLockByPrice() const { return UpgradeBodyLockedBy() == EProductLockedBy::Price; }
  bool AnyModuleCanBeUpgrade() const;

  // [SECTION] Temporary weapon
  bool IsTempWeapon() const { return _isTempWeapon; }
  std::int32_t TempWeaponUseLeft() const { return _tempWeaponUsesCount; }
  std::int32_t TempWeaponProlongCount() const { return _tempWeaponProlongCount; }
  bool IsCanProlong() const;
  // The prolong price for the card's prolong count; the empty price without a per-tier entry.
  GDI::Loot::Price ProlongPriceValue() const;
  // The localized template with the amount ({0}) and the currency's localized name ({1}).
  std::string ProlongPrice(const std::string& localizedTemplate) const;

  // [SECTION] Stats
  DeltaProp DamageProp() const;
  DeltaProp RateOfFireProp() const;
  DeltaProp PowerProp() const;
  DeltaProp MaxZoomProp() const;
  DeltaProp OptimalRangeProp() const;
  DeltaProp StabilityProp() const;
  DeltaProp MagazineSizeProp() const;
  DeltaProp EffectivenessProp() const { return DamageProp(); }
  DeltaProp ReloadSpeedProp() const { return RateOfFireProp(); }
  std::int32_t Damage() const;
  std::string PowerString() const;
  std::string PowerStringL10(const std::string& localizedTemplate) const;

  // [SECTION] Content and selection
  AvailableState Available() const;
  bool IsAvailableState(std::int32_t state) const { return static_cast<std::int32_t>(Available()) == state; }
  // Megabytes; an unknown size (-1) shows 0.
  float BundleSize() const;
  float PercentComplete() const;
  float DownloadedBundleSize() const;
  bool IsDownloadingBundle() const;
  bool IsLoadViewModel() const;
  bool IsSelectedMark() const { return IsSelected; }

  // [SECTION] Commands
  void SelectWeapon();
  void BuyWeapon();
  void BuyWeaponByCards();
  void BuyWeaponLocked();
  void EquipWeapon();
  void UpgradeWeapon();
  void ProlongTempWeapon();
  void ProlongAndEquipTempWeapon();
  // Starts the download and the model load and returns at once; nothing while one runs or offline.
  void OnLoadButtonClick();
  void OpenPreviewWindow(bool isBuffInfo);
  void OpenLeaguesAndRanks() {}

  // [SECTION] Set-up by the owning windows and lists
  // useCount < 0 keeps the stored count; any other is clamped to 0..255.
  void SetItem(GDI::WeaponItem item, bool asTemp, std::int32_t useCount);
  Platform::Task<void> SetModel();
  Platform::Task<void> SetItemWithModel(GDI::WeaponItem item, bool asTemp, std::int32_t useCount);
  void SetNextItem(GDI::WeaponItem next);
  void SetUpgradeToNextItem(GDI::EWeaponModule module);
  GDI::WeaponItem GetArsenalItem(GDI::WeaponItem item) const;
  void ResetWeapon3DRotation();
  void UpdateSelected(GDI::WeaponItem selected);

  // Rebinds everything only once a weapon was set; the base form rebinds in any case.
  void MakeBindReadyAndRebindAll() override;
  void MakeBindReadyAndRebindAllBase() { APropertyBindableBehaviour::MakeBindReadyAndRebindAll(); }
  GDI::EntityType GetEntityType() const override { return _item.Type(); }

  const GDI::ShootTypeInfo* TypeInfo() const { return _itemTypeInfo; }
  std::uint8_t StoreWeaponIndex() const { return _storeWeaponIndex; }
  std::int64_t DownloadSizeBytes() const { return _downloadSize; }

  // Where the card's content comes from: the item-view catalogue unless a test installs its own.
  struct Content {
    std::function<Platform::Task<std::int64_t>(GDI::EntityType)> DownloadSize;
    std::function<Platform::Task<void>(GDI::EntityType, std::function<void(float)>)> Download;
  };
  struct Internal {
    static inline Content Source;
    static void ResetForTests() { Source = {}; }
  };

  static void Describe(Platform::ClassBuilder<WeaponViewModel>& c);

 protected:
  void Update() override;

 private:
  std::optional<GDI::WeaponStats> StatsOf(const GDI::WeaponItem& item) const;
  DeltaProp Stat(float (*read)(const GDI::WeaponStats&), std::int32_t globalMaximum) const;
  const GDI::Loot::Price DesignBuyPrice() const;
  bool AnyLevelLock() const { return RankLocked() || LevelLocked(); }
  void Buy(bool useCards);
  void Prolong(bool equip);
  Platform::Task<void> LoadContent();
  static Platform::Task<std::int64_t> QueryDownloadSize(GDI::EntityType type);
  static Platform::Task<void> RunDownload(GDI::EntityType type, std::function<void(float)> progress);

  GDI::WeaponItem _item;
  std::optional<GDI::WeaponStats> _itemStats;
  std::optional<GDI::WeaponStats> _nextItemStats;
  std::optional<GDI::WeaponStats> _maxItemStats;
  std::uint8_t _storeWeaponIndex = 0;
  const GDI::ShootTypeInfo* _itemTypeInfo = nullptr;  // borrowed from the design data
  bool _isTempWeapon = false;
  std::uint8_t _tempWeaponUsesCount = 0;
  std::uint8_t _tempWeaponProlongCount = 0;
  std::int64_t _downloadSize = -1;  // bytes; -1 while unknown
  float _downloadProgress = 0.0f;   // 0..1
  std::optional<Platform::Task<void>> _downloadTask;
  // The localized name of _nameType in the locale _nameLocale.
  mutable std::string _name;
  mutable GDI::EntityType _nameType;
  mutable const void* _nameLocale = nullptr;
  mutable bool _nameCached = false;
  // What the name labels were last rebound with (the whole-card rebind skips an unchanged name).
  bool _nameBound = false;
  GDI::EntityType _boundNameType;
  const void* _boundNameLocale = nullptr;
  std::size_t _boundBinderCount = 0;
};

// Puts the card's enumerations into the enumeration catalogue (idempotent).
void RegisterWeaponViewModelEnums();

}  // namespace Korvane::View::UI::ViewModels
