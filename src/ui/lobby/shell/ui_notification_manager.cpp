// Badge manager and badge binder; see ui_notification_manager.h.
#include "ui/lobby/shell/ui_notification_manager.h"

#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"
#include "platform/ui_widgets.h"
#include "profile/server/profile_client_distributor.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

using Debug = Lumora::Utils::Logger::Debug;
using EQuestGroup = GDI::Quests::EQuestGroup;

// Keeps the sets of new-item notifications and drives the badges that show them.
// UINotificationManager refills its sets at start and on each profile sync, then raises its update
// event; the badge type picks the set to count, ask or mark. A UINotificationBinder takes a key,
// fixed or read from another component's property, asks the manager whether it is new and rebinds
// its view. It marks the key outdated on a call or after enough time on screen, and the mark
// raises the same event, so subscribed binders ask again. A key must hold the alternative its
// badge type expects, which is checked before it is unpacked.
std::string NotificationKeyText(const NotificationKey& key) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(GDI::EntityType id) const { return std::to_string(id.RawUid()); }
    std::string operator()(const ContractNotificationKey& k) const { return std::to_string(k.RawUid()); }
    std::string operator()(const MatchSettingNotificationKey& k) const { return k.ToJson(); }
    // to_string promotes the byte to int, so slot 3 gives the digit "3" and not the character with
    // code 3.
    std::string operator()(std::uint8_t slot) const { return std::to_string(slot); }
  };
  return std::visit(Visitor{}, key);
}

// [SECTION] UINotificationManager

UINotificationManager* UINotificationManager::Current() {
  // dynamic_cast of null is null, so no lobby, a lobby of another class and an unset manager all
  // end as null. The binders take null as nothing new and a count of 0.
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  return lobby != nullptr ? dynamic_cast<UINotificationManager*>(lobby->_uiNotificationManager.Get())
                          : nullptr;
}

// Cuba and any value outside the three names share the last return, so an unknown group gets the
// Cuba set. WithSet filters such groups out of Quests keys before it calls this.
ContractNotifications& UINotificationManager::Contracts(EQuestGroup group) {
  switch (group) {
    case EQuestGroup::Hotel:
      return _contractsNotificationsHotel;
    case EQuestGroup::Airport:
      return _contractsNotificationsAirport;
    case EQuestGroup::Cuba:
      break;
  }
  return _contractsNotificationsCuba;
}

void UINotificationManager::CollectAll() {
  // Both sources are fetched anew for each collection, so no pointer to an earlier profile is kept
  // here.
  CollectAll(NotificationSources{LobbyRoot::ProfileCache(), Common::Engine::Game::Info()});
}

void UINotificationManager::CollectAll(const NotificationSources& sources) {
  _newWeaponNotifications.CollectNotifications(sources);
  _newEquipmentNotifications.CollectNotifications(sources);
  _newPerksNotifications.CollectNotifications(sources);
  _contractsNotificationsCuba.CollectNotifications(sources);
  _contractsNotificationsHotel.CollectNotifications(sources);
  _contractsNotificationsAirport.CollectNotifications(sources);
  _newBattleNotifications.CollectNotifications(sources);
  _lootBoxReadyNotifications.CollectNotifications(sources);
  // Raised after the last set is filled: binders query the sets from their handler, and an earlier
  // raise would show them a mix of old and new sets.
  _onUpdateNotifications.Raise();
}

// Arsenal and Quests have no set of their own and are sums: 2 new weapons and 3 new pieces of
// equipment give 5 for Arsenal. None gives 0.
std::int32_t UINotificationManager::GetCountNewByType(UINotificationType type) const {
  switch (type) {
    case UINotificationType::Arsenal:
      return _newWeaponNotifications.GetCountNewNotifications() +
             _newEquipmentNotifications.GetCountNewNotifications();
    case UINotificationType::Weapons:
      return _newWeaponNotifications.GetCountNewNotifications();
    case UINotificationType::Equipment:
      return _newEquipmentNotifications.GetCountNewNotifications();
    case UINotificationType::Quests:
      return _contractsNotificationsCuba.GetCountNewNotifications() +
             _contractsNotificationsHotel.GetCountNewNotifications() +
             _contractsNotificationsAirport.GetCountNewNotifications();
    case UINotificationType::CubaQuests:
      return _contractsNotificationsCuba.GetCountNewNotifications();
    case UINotificationType::HotelQuests:
      return _contractsNotificationsHotel.GetCountNewNotifications();
    case UINotificationType::AirportQuests:
      return _contractsNotificationsAirport.GetCountNewNotifications();
    case UINotificationType::Perks:
      return _newPerksNotifications.GetCountNewNotifications();
    case UINotificationType::NewBattleVariant:
      return _newBattleNotifications.GetCountNewNotifications();
    case UINotificationType::Loot:
      return _lootBoxReadyNotifications.GetCountNewNotifications();
    case UINotificationType::None:
      break;
  }
  return 0;
}

namespace {

// The set a badge type routes to with the key it expects, and the wrong-key texts of the two calls.
struct Route {
  // None marks a badge type that cannot be asked or marked by key, such as Arsenal, which only has
  // a count.
  enum class EKey { None, EntityType, Contract, BattleVariant, Byte } Key = EKey::None;
  const char* MarkName = "";  // the type's name in the mark's message
  const char* Expected = "";  // the key type's name in the messages
};

// Must name the same key type for a badge type as WithSet unpacks for it. The texts go to the log
// only and do not always match the enum: a wrong key for CubaQuests is logged as DailyQuests.
Route RouteOf(UINotificationType type) {
  using K = Route::EKey;
  switch (type) {
    case UINotificationType::Weapons:
      return {K::EntityType, "Weapons", "EntityType"};
    case UINotificationType::Equipment:
      return {K::EntityType, "Equipment", "EntityType"};
    case UINotificationType::Quests:
      return {K::Contract, "Quests", "ContractNotificationKey"};
    case UINotificationType::CubaQuests:
      return {K::Contract, "DailyQuests", "ContractNotificationKey"};
    case UINotificationType::HotelQuests:
    case UINotificationType::AirportQuests:
      return {K::Contract, "SpecialQuests", "ContractNotificationKey"};
    case UINotificationType::Perks:
      return {K::EntityType, "PerksAgent", "EntityType"};
    case UINotificationType::NewBattleVariant:
      return {K::BattleVariant, "NewBattleVariant", "BattleVariantNotificationKey"};
    case UINotificationType::Loot:
      return {K::Byte, "Loot", "Byte"};
    default:
      return {};
  }
}

// Keeps WithSet from throwing: std::get on a variant that holds another alternative throws
// std::bad_variant_access.
bool HoldsExpected(const Route& route, const NotificationKey& key) {
  switch (route.Key) {
    case Route::EKey::EntityType:
      return std::holds_alternative<GDI::EntityType>(key);
    case Route::EKey::Contract:
      return std::holds_alternative<ContractNotificationKey>(key);
    case Route::EKey::BattleVariant:
      return std::holds_alternative<MatchSettingNotificationKey>(key);
    case Route::EKey::Byte:
      return std::holds_alternative<std::uint8_t>(key);
    case Route::EKey::None:
      break;
  }
  return false;
}

}  // namespace

// Calls f with the set of the type and its key, typed; a Quests key of an unknown group reaches none.
template <class Self, class F>
static void WithSet(Self& self, UINotificationType type, const NotificationKey& key, F&& f) {
  // Each case passes another pair of set and key types, so f has to be generic; both callers pass
  // a lambda with auto parameters. The key must have passed HoldsExpected for this type.
  switch (type) {
    case UINotificationType::Weapons:
      return f(self.Weapons(), std::get<GDI::EntityType>(key));
    case UINotificationType::Equipment:
      return f(self.Equipment(), std::get<GDI::EntityType>(key));
    case UINotificationType::Perks:
      return f(self.Perks(), std::get<GDI::EntityType>(key));
    case UINotificationType::Quests: {
      const auto& contract = std::get<ContractNotificationKey>(key);
      // The cast turns a negative group into a large number, so this one test refuses values on
      // both sides of the range. Without it Contracts would answer with the Cuba set.
      if (static_cast<unsigned>(contract.Group) > 2) return;
      return f(self.Contracts(contract.Group), contract);
    }
    case UINotificationType::CubaQuests:
      // For the three group types the badge type alone picks the set; the group inside the key is
      // not looked at here.
      return f(self.Contracts(EQuestGroup::Cuba), std::get<ContractNotificationKey>(key));
    case UINotificationType::HotelQuests:
      return f(self.Contracts(EQuestGroup::Hotel), std::get<ContractNotificationKey>(key));
    case UINotificationType::AirportQuests:
      return f(self.Contracts(EQuestGroup::Airport), std::get<ContractNotificationKey>(key));
    case UINotificationType::NewBattleVariant:
      return f(self.BattleVariants(), std::get<MatchSettingNotificationKey>(key));
    case UINotificationType::Loot:
      return f(self.LootBoxes(), std::get<std::uint8_t>(key));
    default:
      return;
  }
}

bool UINotificationManager::IsHaveNewNotificationByKey(UINotificationType type, const NotificationKey& key,
                                                       std::string_view keyWord) const {
  const Route route = RouteOf(type);
  // A type without keys is answered quietly, while a key of the wrong alternative is logged as an
  // error, as the caller has mixed up type and key.
  if (route.Key == Route::EKey::None) return false;
  if (!HoldsExpected(route, key)) {
    Debug::LogError(
        Lumora::StringFormat("[UINotificationManager] - IsHaveNotification: Wrong key {0} expect {1}",
                             NotificationKeyText(key), std::string(route.Expected)));
    return false;
  }
  // Stays false when WithSet calls nothing, as for a Quests key of an unknown group.
  bool found = false;
  WithSet(const_cast<UINotificationManager&>(*this), type, key,
          [&](auto& set, const auto& typed) { found = set.IsHaveNewNotificationByKey(typed, keyWord); });
  return found;
}

void UINotificationManager::MarkAsOutdatedNotificationByKey(UINotificationType type,
                                                            const NotificationKey& key,
                                                            std::string_view keyWord) {
  const Route route = RouteOf(type);
  if (route.Key != Route::EKey::None) {
    if (HoldsExpected(route, key)) {
      WithSet(*this, type, key,
              [&](auto& set, const auto& typed) { set.MarkAsOutdatedNotification(typed, keyWord); });
    } else {
      Debug::LogError(Lumora::StringFormat(
          "[UINotificationManager] - MarkAsOutdatedNotificationByKey: Wrong {0} key {1} expect {2}",
          std::string(route.MarkName), NotificationKeyText(key), std::string(route.Expected)));
    }
  }
  // Raised on every path, also after a wrong key or for a type without keys, so a call always
  // makes the subscribed binders check again.
  _onUpdateNotifications.Raise();
}

void UINotificationManager::Start() {
  _distributor = LobbyRoot::ProfileDistributor();
  if (_distributor != nullptr) {
    // The handler holds a reference instead of this, so a sync that comes after the manager is
    // gone does nothing.
    const Platform::ObjectRef<UINotificationManager> self(this);
    _syncToken = _distributor->OnSyncProfile.Subscribe([self](Profile::Api::EProfileClientApiMessage) {
      if (UINotificationManager* manager = self.Get()) manager->CollectAll();
    });
  }
  // The first collection does not wait for a sync and also runs when there is no distributor.
  CollectAll();
}

// The kept pointer is only compared until it proves to be the current distributor; one replaced in
// the meantime may already be destroyed and is not touched.
void UINotificationManager::OnDestroy() {
  // The distributor subscribed to, if it still is the live one.
  if (_distributor != nullptr && _distributor == LobbyRoot::ProfileDistributor())
    _distributor->OnSyncProfile.Unsubscribe(_syncToken);
  _distributor = nullptr;
}

void UINotificationManager::Describe(Platform::ClassBuilder<UINotificationManager>& c) {
  c.Name("Korvane.View.UI.UINotificationManager");
}

// [SECTION] UINotificationBinder

namespace {

// The read accessor of the named property on the component's class or a base; empty when there is none
// of that value type. The delegate answers nothing once the component is gone.
template <class T>
std::function<std::optional<T>()> KeyGetter(const Lumora::Binding::ABinder::BindSource& source) {
  Platform::Component* target = source.Component.Get();
  if (target == nullptr) return {};
  // Goes from the component's own class up to its bases, so a property of a derived class is found
  // before one of the same name in a base.
  for (const Platform::ClassInfo* cls = Platform::ComponentCatalogue().ClassOf(*target); cls != nullptr;
       cls = cls->Base()) {
    for (const Platform::PropertyInfo& p : cls->OwnProperties()) {
      if (p.Name != source.MemberName || !p.TypedGet.IsValid()) continue;
      auto fn = p.TypedGet.template As<T>();
      // The first readable property of that name decides: if its value type is not T, the search
      // ends here with an empty function and the bases are not tried.
      if (fn == nullptr) return {};
      // A raw pointer that the delegate hands back to fn on each read, so the registration it
      // comes from must outlive the delegate.
      const void* impl = p.TypedGet.Impl();
      // The delegate keeps the id and looks the component up on each read, so it never holds a
      // pointer to a destroyed one.
      const int id = target->GetInstanceID();
      return [fn, impl, id]() -> std::optional<T> {
        Platform::EngineObject* found = Platform::EngineObject::FindObjectFromInstanceID(id);
        // A component that is to be destroyed already counts as gone. CurrentKey then falls back
        // to the fixed field, and KeyChanged reports no change.
        if (found == nullptr || found->IsDestroyRequested()) return std::nullopt;
        return fn(impl, *found);
      };
    }
  }
  Debug::LogError("[UINotificationBinder] - no key property " + source.MemberName);
  return {};
}

}  // namespace

// Picks which getter and which fixed field belong to the badge type. Arsenal and None have no
// family: a binder of these can show a count but is never a target and marks nothing.
UINotificationBinder::EFamily UINotificationBinder::Family() const {
  switch (_notificationType) {
    case UINotificationType::Weapons:
    case UINotificationType::Equipment:
    case UINotificationType::Perks:
      return EFamily::EntityType;
    case UINotificationType::Quests:
    case UINotificationType::CubaQuests:
    case UINotificationType::HotelQuests:
    case UINotificationType::AirportQuests:
      return EFamily::Contract;
    case UINotificationType::NewBattleVariant:
      return EFamily::BattleVariant;
    case UINotificationType::Loot:
      return EFamily::Lootbox;
    default:
      return EFamily::None;
  }
}

NotificationKey UINotificationBinder::CurrentKey() const {
  // The source wins when it is in use and answers; otherwise the fixed field is taken. As
  // TargetCheck writes the last key into that field, a source that goes away leaves its last key
  // in force.
  const auto pick = [this](const auto& getter, const auto& fixed) -> NotificationKey {
    if (_useSource && getter) {
      if (auto value = getter()) return *value;
    }
    return fixed;
  };
  switch (Family()) {
    case EFamily::EntityType:
      return pick(_entityTypeGetter, _entityTypeKey);
    case EFamily::Contract:
      return pick(_contractGetter, _contractNotificationKey);
    case EFamily::BattleVariant:
      return pick(_battleVariantGetter, _battleVariantNotificationKey);
    case EFamily::Lootbox:
      return pick(_lootboxGetter, _lootboxNotificationKey);
    case EFamily::None:
      break;
  }
  return std::monostate{};
}

// Counts the whole badge type, whatever the binder's own key is.
std::int32_t UINotificationBinder::CountNewNotifications() const {
  const UINotificationManager* manager = UINotificationManager::Current();
  return manager != nullptr ? manager->GetCountNewByType(_notificationType) : 0;
}

bool UINotificationBinder::TargetCheck() {
  UINotificationManager* manager = UINotificationManager::Current();
  if (manager == nullptr || Family() == EFamily::None) return false;
  // Read once, so the key cached below is the one the manager is asked about. KeyChanged compares
  // the source with this cache; if it were not written, Update would start a rebind in every frame
  // after a change.
  const NotificationKey key = CurrentKey();
  // The key seen last is cached in the fixed field.
  std::visit(
      [this](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, GDI::EntityType>)
          _entityTypeKey = k;
        else if constexpr (std::is_same_v<K, ContractNotificationKey>)
          _contractNotificationKey = k;
        else if constexpr (std::is_same_v<K, MatchSettingNotificationKey>)
          _battleVariantNotificationKey = k;
        else if constexpr (std::is_same_v<K, std::uint8_t>)
          _lootboxNotificationKey = k;
      },
      key);
  return manager->IsHaveNewNotificationByKey(_notificationType, key, _keyWord);
}

void UINotificationBinder::Mark() {
  UINotificationManager* manager = UINotificationManager::Current();
  if (manager == nullptr || Family() == EFamily::None) return;
  // The key is read anew, so the source's present key is marked even if the cache still holds an
  // earlier one.
  manager->MarkAsOutdatedNotificationByKey(_notificationType, CurrentKey(), _keyWord);
}

// Tells whether the source has moved on since the last TargetCheck. With 7 cached and a source
// that now gives 9 it is true, until TargetCheck caches the 9. An empty getter or a source without
// an answer counts as unchanged, so the last state stays.
bool UINotificationBinder::KeyChanged() const {
  if (!_useSource) return false;
  switch (Family()) {
    case EFamily::EntityType:
      if (_entityTypeGetter) {
        const auto v = _entityTypeGetter();
        return v && *v != _entityTypeKey;
      }
      return false;
    case EFamily::Contract:
      if (_contractGetter) {
        const auto v = _contractGetter();
        return v && *v != _contractNotificationKey;
      }
      return false;
    case EFamily::BattleVariant:
      if (_battleVariantGetter) {
        const auto v = _battleVariantGetter();
        return v && !(*v == _battleVariantNotificationKey);
      }
      return false;
    case EFamily::Lootbox:
      if (_lootboxGetter) {
        const auto v = _lootboxGetter();
        return v && *v != _lootboxNotificationKey;
      }
      return false;
    case EFamily::None:
      break;
  }
  return false;
}

void UINotificationBinder::MarkAsOutdatedAction() {
  // A binder of another mark type ignores the call, so the same callback can be wired to it
  // without marking anything.
  if (_markAsOutdatedType != MarkAsOutdatedType::CallBack) return;
  Mark();
  RebindAll();
}

void UINotificationBinder::RebindWithDelay(float seconds) {
  Platform::Task<void> rebind = DelayedRebind(seconds);
  (void)rebind;
}

Platform::Task<void> UINotificationBinder::DelayedRebind(float seconds) {
  // Taken before the wait, since the binder may be destroyed during it.
  const Platform::ObjectRef<UINotificationBinder> self(this);
  // With 0 seconds nothing is awaited and the check follows directly; Update relies on this for a
  // changed key.
  if (seconds > 0.0f) co_await Platform::Delay(seconds);
  // A binder gone meanwhile ends the rebind here.
  UINotificationBinder* binder = self.Get();
  if (binder == nullptr) co_return;
  binder->_isNotificationTarget = binder->TargetCheck();
  // A rebind comes from a new key or from enabling, and in both cases the time on screen has to be
  // counted from the start.
  binder->_timeVisible = 0.0f;
  binder->MakeBindReadyAndRebindAll();
}

void UINotificationBinder::OnUpdate() {
  _isNotificationTarget = TargetCheck();
  // A Watched binder whose key is no longer new is not rebound here, so its bindings keep what
  // they showed, also after its own mark. The flag is already false, though, which stops Watch;
  // the next delayed rebind brings the view up to date.
  if (_markAsOutdatedType == MarkAsOutdatedType::Watched && !_isNotificationTarget) return;
  MakeBindReadyAndRebindAll();
}

void UINotificationBinder::Watch() {
  // Time counts only while the key is new.
  if (!_isNotificationTarget) {
    _timeVisible = 0.0f;
    return;
  }
  if (_markAsOutdatedType != MarkAsOutdatedType::Watched) return;
  // Without a main camera nothing is on screen, so nothing is marked.
  Platform::Camera* camera = _camera.Get();
  if (camera == nullptr) {
    _timeVisible = 0.0f;
    return;
  }
  const glm::vec3 point = camera->WorldToScreenPoint(gameObject()->transform().position());
  // Tests the one point of the transform's position, edges included: on a 1920 by 1080 screen
  // (1920, 1080) is inside and (-1, 500) is outside.
  const bool onScreen = point.x >= 0.0f && point.y >= 0.0f &&
                        point.x <= static_cast<float>(Platform::Screen::width()) &&
                        point.y <= static_cast<float>(Platform::Screen::height());
  if (!onScreen) {
    // The time must be unbroken: leaving the screen for one frame starts it again from 0.
    _timeVisible = 0.0f;
    return;
  }
  _timeVisible += Platform::Clock::Default().DeltaTime();
  // With a limit of 1 second and frames of 0.25 the fourth frame marks. The time is not reset
  // here; marking ends when the manager's update leads OnUpdate to find the key no longer new.
  if (_timeVisible >= _timeOnScreenSpace) Mark();
}

void UINotificationBinder::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  Platform::Scene* scene = gameObject()->scene();
  // Looked up on each enable. Without a scene it is null, and Watch then marks nothing.
  _camera = scene != nullptr ? Platform::Camera::main(scene->Manager()) : nullptr;
  // The getters are set in Start, so a check made before it would see the fixed keys only.
  RebindWithDelay(RebindDelaySeconds);
}

void UINotificationBinder::Start() {
  // Without a manager at this moment the binder stays unsubscribed; it then checks again only when
  // enabled or when its source's key changes.
  if (UINotificationManager* manager = UINotificationManager::Current()) {
    const Platform::ObjectRef<UINotificationBinder> self(this);
    // Remembered because OnDestroy must unsubscribe from this manager, and Current may give
    // another one or null by then.
    _subscribedTo = manager;
    _updateToken = manager->OnUpdateNotifications().Subscribe([self] {
      if (UINotificationBinder* binder = self.Get()) binder->OnUpdate();
    });
  }
  // Binders with a fixed key need the subscription above as well, but no getters.
  if (!_useSource) return;
  // Each source is resolved once, here. One without a component leaves its getter empty, and
  // CurrentKey uses the fixed field.
  if (_entityTypeSource.Component) _entityTypeGetter = KeyGetter<GDI::EntityType>(_entityTypeSource);
  if (_contractNotificationKeySource.Component)
    _contractGetter = KeyGetter<ContractNotificationKey>(_contractNotificationKeySource);
  if (_battleVariantNotificationKeySource.Component)
    _battleVariantGetter = KeyGetter<MatchSettingNotificationKey>(_battleVariantNotificationKeySource);
  if (_lootboxNotificationKeySource.Component)
    _lootboxGetter = KeyGetter<std::uint8_t>(_lootboxNotificationKeySource);
}

void UINotificationBinder::Update() {
  // Done before Watch, so that a changed key is checked and its time set to 0 first; otherwise the
  // time gathered by the previous item could mark the new one.
  if (KeyChanged()) RebindWithDelay(0.0f);
  Watch();
}

void UINotificationBinder::OnDestroy() {
  // Unsubscribed from the manager it subscribed to, while that one lives.
  if (UINotificationManager* manager = _subscribedTo.Get())
    manager->OnUpdateNotifications().Unsubscribe(_updateToken);
  _subscribedTo = nullptr;
  APropertyBindableBehaviour::OnDestroy();
}

void UINotificationBinder::Describe(Platform::ClassBuilder<UINotificationBinder>& c) {
  using B = UINotificationBinder;
  // KeyGetter finds a property by its registered name, so a source that keeps an old name finds
  // nothing after a rename here.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.UINotificationBinder")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_markAsOutdatedType", &B::_markAsOutdatedType)
      .Field("_notificationType", &B::_notificationType)
      .Field("_keyWord", &B::_keyWord)
      .Field("_useSource", &B::_useSource)
      .Field("_entityTypeSource", &B::_entityTypeSource)
      .Field("_entityTypeKey", &B::_entityTypeKey)
      .Field("_contractNotificationKeySource", &B::_contractNotificationKeySource)
      .Field("_battleVariantNotificationKeySource", &B::_battleVariantNotificationKeySource)
      .Field("_lootboxNotificationKeySource", &B::_lootboxNotificationKeySource)
      .Field("_lootboxNotificationKey", &B::_lootboxNotificationKey)
      .Property("CountNewNotifications", &B::CountNewNotifications, bindable)
      .Property("IsHaveNewNotifications", &B::IsHaveNewNotifications, bindable)
      .Property("IsNotificationTarget", &B::IsNotificationTarget, bindable)
      .Method("MarkAsOutdatedAction", &B::MarkAsOutdatedAction, {"Callable"});
}

}  // namespace Korvane::View::UI
