// The lobby's badge manager, which owns the eight badge sets and recollects them on every profile sync,
// and the badge binder, the view model a badge widget binds to: counts, whether its own key's badge is
// new, and marking it seen (after a second on screen, or when the widget calls). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/event.h"
#include "platform/component.h"
#include "platform/task.h"
#include "ui/lobby/shell/ui_notifications.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Camera;
}
namespace Korvane::Profile {
class ProfileClientDistributor;
}

namespace Korvane::View::UI {

enum class UINotificationType : std::int32_t {
  None = 0,
  Arsenal = 1,
  Weapons = 2,
  Equipment = 3,
  Quests = 10,
  CubaQuests = 11,
  HotelQuests = 12,
  AirportQuests = 13,
  Perks = 20,
  NewBattleVariant = 30,
  Loot = 40
};

enum class MarkAsOutdatedType : std::int32_t { JustCounter = 0, Watched = 1, CallBack = 2 };

// A badge key of any family; monostate stands for none.
using NotificationKey = std::variant<std::monostate, GDI::EntityType, ContractNotificationKey,
                                     MatchSettingNotificationKey, std::uint8_t>;
std::string NotificationKeyText(const NotificationKey& key);

class UINotificationManager final : public Platform::MonoBehaviour {
 public:
  // The current lobby's manager (its badge-manager field); null without a lobby or manager.
  static UINotificationManager* Current();

  // Every set, in the order weapons, equipment, perks, the Cuba, Hotel and Airport contracts, battle
  // variants, loot boxes; then the update event. The sources default to the lobby's profile cache and the
  // game root's design data.
  void CollectAll();
  void CollectAll(const NotificationSources& sources);
  std::int32_t GetCountNewByType(UINotificationType type) const;
  bool IsHaveNewNotificationByKey(UINotificationType type, const NotificationKey& key,
                                  std::string_view keyWord) const;
  // Raises the update event in every case.
  void MarkAsOutdatedNotificationByKey(UINotificationType type, const NotificationKey& key,
                                       std::string_view keyWord);
  Lumora::Event<>& OnUpdateNotifications() { return _onUpdateNotifications; }

  NewOrUpgradeWeaponNotifications& Weapons() { return _newWeaponNotifications; }
  NewOrUpgradeEquipmentNotifications& Equipment() { return _newEquipmentNotifications; }
  NewOrUpgradePerkNotifications& Perks() { return _newPerksNotifications; }
  ContractNotifications& Contracts(GDI::Quests::EQuestGroup group);
  NewBattleVariantNotification& BattleVariants() { return _newBattleNotifications; }
  LootboxReadyNotification& LootBoxes() { return _lootBoxReadyNotifications; }

  static void Describe(Platform::ClassBuilder<UINotificationManager>& c);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  NewOrUpgradeWeaponNotifications _newWeaponNotifications;
  NewOrUpgradeEquipmentNotifications _newEquipmentNotifications;
  NewOrUpgradePerkNotifications _newPerksNotifications;
  ContractNotifications _contractsNotificationsCuba{GDI::Quests::EQuestGroup::Cuba};
  ContractNotifications _contractsNotificationsHotel{GDI::Quests::EQuestGroup::Hotel};
  ContractNotifications _contractsNotificationsAirport{GDI::Quests::EQuestGroup::Airport};
  NewBattleVariantNotification _newBattleNotifications;
  LootboxReadyNotification _lootBoxReadyNotifications;
  Lumora::Event<> _onUpdateNotifications;
  Profile::ProfileClientDistributor* _distributor = nullptr;  // the one subscribed to
  Lumora::EventToken _syncToken = 0;
};

class UINotificationBinder final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using BindSource = Lumora::Binding::ABinder::BindSource;

  static constexpr float RebindDelaySeconds = 0.1f;

  // [SECTION] Set in the scene
  MarkAsOutdatedType _markAsOutdatedType = MarkAsOutdatedType::JustCounter;
  UINotificationType _notificationType = UINotificationType::None;
  std::string _keyWord = "Unlock";
  bool _useSource = false;
  BindSource _entityTypeSource;
  GDI::EntityType _entityTypeKey;
  BindSource _contractNotificationKeySource;
  ContractNotificationKey _contractNotificationKey;
  BindSource _battleVariantNotificationKeySource;
  MatchSettingNotificationKey _battleVariantNotificationKey;
  BindSource _lootboxNotificationKeySource;
  std::uint8_t _lootboxNotificationKey = 0;

  // [SECTION] Bound members
  std::int32_t CountNewNotifications() const;
  bool IsHaveNewNotifications() const { return CountNewNotifications() > 0; }
  bool IsNotificationTarget() const { return _isNotificationTarget; }
  // CallBack binders only: marks the badge seen, then rebinds.
  void MarkAsOutdatedAction();

  float TimeVisible() const { return _timeVisible; }
  // The key of the binder's family now (none for None, Arsenal and unknown types).
  NotificationKey CurrentKey() const;

  static void Describe(Platform::ClassBuilder<UINotificationBinder>& c);

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class EFamily : std::uint8_t { None, EntityType, Contract, BattleVariant, Lootbox };
  EFamily Family() const;
  bool TargetCheck();
  void Mark();
  bool KeyChanged() const;
  void RebindWithDelay(float seconds);
  Platform::Task<void> DelayedRebind(float seconds);
  void OnUpdate();
  void Watch();

  Platform::ObjectRef<Platform::Camera> _camera;
  float _timeVisible = 0.0f;
  float _timeOnScreenSpace = 1.0f;
  bool _isNotificationTarget = false;
  // Read the source view model's key property; empty once the view model is gone.
  std::function<std::optional<GDI::EntityType>()> _entityTypeGetter;
  std::function<std::optional<ContractNotificationKey>()> _contractGetter;
  std::function<std::optional<MatchSettingNotificationKey>()> _battleVariantGetter;
  std::function<std::optional<std::uint8_t>()> _lootboxGetter;
  Platform::ObjectRef<UINotificationManager> _subscribedTo;
  Lumora::EventToken _updateToken = 0;
};

}  // namespace Korvane::View::UI
