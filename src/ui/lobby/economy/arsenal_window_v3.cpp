// The arsenal by tiers; see arsenal_window_v3.h.
#include "ui/lobby/economy/arsenal_window_v3.h"

#include <algorithm>
#include <any>
#include <exception>

#include "gamedata/weapon_info.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

namespace {

// The screen name given to EquippedWeapon whenever this window asks for the equipped weapon.
constexpr const char* Screen = "ArsenalWindowV3";
using Lumora::Binding::BindableDataStore;
using Lumora::UI::AnItemsPanel;

}  // namespace

// Opening without an item is the same as asking for the equipped weapon, so the list starts at
// that weapon's tier.
Lumora::UI::UIManager::WindowHandle ArsenalWindowV3::Open() {
  return Open(EquippedWeapon(Screen), Lumora::UI::UIManager::EOpenType::Open);
}

// The item travels through the manager and comes back as HistoryData() in Show, which looks for
// exactly a GDI::WeaponItem. Passing another type here would lose the scroll target. Without a
// manager the handle is empty.
Lumora::UI::UIManager::WindowHandle ArsenalWindowV3::Open(GDI::WeaponItem item,
                                                          Lumora::UI::UIManager::EOpenType openType) {
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, item, openType);
}

// The index is a position in the scroll, not a tier. With a temporary group in front, position 0
// is that group and the first tier group is position 1.
bool ArsenalWindowV3::IsSelectedGroup(std::int32_t indexGroup) const {
  const CustomUI::CustomScrollRect* scroll = _weaponsScrollRect.Get();
  return scroll != nullptr && scroll->CurrentItem() == indexGroup;
}

// Shows 0 while no profile is cached, so the binding can be read before the profile arrives.
std::int32_t ArsenalWindowV3::Consumables_MedKit() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->Resources().ConsumableMedKit() : 0;
}

std::int32_t ArsenalWindowV3::Consumables_Ammo() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->Resources().ConsumableAmmoKit() : 0;
}

// The templates sit inside the containers they fill: card in group, group in scroll content,
// button in button row. SetupList clears those containers, so the templates must be moved out
// first. The card leaves the group before anything is copied, or each copied group would bring a
// stray card along.
void ArsenalWindowV3::Awake() {
  UIWindow::Awake();
  BindableDataStore* group = _groupPrefab.Get();
  CustomUI::CustomScrollRect* scroll = _weaponsScrollRect.Get();
  if (group != nullptr && group->ExposedObject() != nullptr)
    AnItemsPanel::MoveOutOf(_weaponViewModelPrefab.Get(), &group->ExposedObject()->transform());
  if (scroll != nullptr && scroll->content() != nullptr)
    AnItemsPanel::MoveOutOf(group, &scroll->content()->gameObject()->transform());
  AnItemsPanel::MoveOutOf(_tierButtonPrefab.Get(), _tiersButtonsContainer.Get());
  // The casts give the three widgets one common type for the loop. The templates are switched off
  // so that they do not show as entries.
  for (Platform::Component* widget : {static_cast<Platform::Component*>(_weaponViewModelPrefab.Get()),
                                      static_cast<Platform::Component*>(group),
                                      static_cast<Platform::Component*>(_tierButtonPrefab.Get())}) {
    if (widget != nullptr) widget->gameObject()->SetActive(false);
  }
}

// Turns a tier into a group key counted from zero: tier 1 gives key 0. A weapon without info
// counts as tier 0, is clamped to 1 and also lands in key 0, so no weapon is dropped from the
// list.
std::uint8_t ArsenalWindowV3::GroupKeyOf(const GDI::WeaponItem& weapon) {
  const GDI::ShootTypeInfo* info = weapon.Info();
  const std::int32_t tier = info != nullptr ? info->Tier : 0;
  const std::int32_t clamped = std::clamp(tier, 1, TierGroups);
  // insert().second is true the first time a type is added, so a weapon with an odd tier is logged
  // once and not again on each rebuild. The order of the two tests keeps weapons with a valid tier
  // out of the set.
  if (clamped != tier && _tierLogged.insert(weapon.Type().RawUid()).second) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[ArsenalWindowV3] - " + weapon.Type().ToString() + ": tier " +
                                 std::to_string(tier) + " is outside 1.." + std::to_string(TierGroups) +
                                 ", shown in tier " + std::to_string(clamped),
                             this);
  }
  return static_cast<std::uint8_t>(clamped - 1);
}

// Rebuilds groups and their order from scratch. Without a profile both stay empty, and the window
// shows no groups.
void ArsenalWindowV3::ExtractWeapons() {
  _weaponsPerTier.clear();
  _groupOrder.clear();
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return;
  std::vector<GDI::WeaponItem> weapons = profile->Arsenal().GetAllWeapons(true);
  // Has to come before the sort, whose comparator reads Info()->Tier directly.
  std::erase_if(weapons, [](const GDI::WeaponItem& w) { return !w.Exists(); });
  // A stable sort keeps the profile's order among weapons of the same tier, so cards do not change
  // places between rebuilds.
  std::stable_sort(weapons.begin(), weapons.end(), [](const GDI::WeaponItem& a, const GDI::WeaponItem& b) {
    return a.Info()->Tier < b.Info()->Tier;
  });
  for (const GDI::WeaponItem& weapon : weapons) _weaponsPerTier[GroupKeyOf(weapon)].push_back(weapon);
  std::vector<GDI::WeaponItem> temporary;
  for (const auto& [slot, stored] : profile->Arsenal().GetTempWeapons()) temporary.push_back(stored.Weapon);
  // Its own key whatever tiers are present, so it never lands on a tier's group.
  if (!temporary.empty()) _weaponsPerTier[TempGroupKey] = std::move(temporary);
  for (const auto& entry : _weaponsPerTier) {
    if (entry.first != TempGroupKey) _groupOrder.push_back(entry.first);
  }
  // Temporary weapons lead the list. With weapons of tiers 1 and 2 plus a temporary one, the order
  // is the temporary key, then the two tier keys.
  if (_weaponsPerTier.contains(TempGroupKey)) _groupOrder.insert(_groupOrder.begin(), TempGroupKey);
}

void ArsenalWindowV3::SetupList() {
  CustomUI::CustomScrollRect* scroll = _weaponsScrollRect.Get();
  Platform::Transform* buttons = _tiersButtonsContainer.Get();
  Platform::Transform* content = scroll != nullptr && scroll->content() != nullptr
                                     ? &scroll->content()->gameObject()->transform()
                                     : nullptr;
  // Checked before anything is cleared, so a missing container leaves the existing widgets as they
  // are.
  if (content == nullptr || buttons == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[ArsenalWindowV3] - list or buttons missing", this);
    return;
  }
  // Both containers are emptied first, since this runs on each rebind and would otherwise add a
  // second set of groups and buttons.
  AnItemsPanel::ClearContainer(*buttons);
  AnItemsPanel::ClearContainer(*content);
  ExtractWeapons();
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  const GDI::WeaponItem equipped = EquippedWeapon(Screen);
  std::int32_t forcedPosition = NoForcedScroll;
  for (const std::uint8_t key : _groupOrder) {
    BindableDataStore* group = AnItemsPanel::FillItem(
        content, _groupPrefab.Get(), key, [&](BindableDataStore& widget, const std::uint8_t& k) {
          widget.SetValue("Name", _groupsNames[k]);
          widget.SetValue("TierCards", profile != nullptr ? profile->Arsenal().ComputeCardsForTier(
                                                                static_cast<std::uint8_t>(k + 1))
                                                          : 0);
        });
    if (group == nullptr) return;
    // Scrolling works with the widget's place among its siblings, which differs from the key once
    // a temporary group stands in front or a tier has no weapons.
    const std::int32_t position = group->gameObject()->transform().GetSiblingIndex();
    if (key == _forceScrollAtGroup) forcedPosition = position;
    // The button callbacks stay on the widgets after this method returns, so they hold a checked
    // reference to the scroll and do nothing once it is gone.
    const Platform::ObjectRef<CustomUI::CustomScrollRect> scrollRef(scroll);
    AnItemsPanel::FillItem(
        buttons, _tierButtonPrefab.Get(), key, [&](BindableDataStore& widget, const std::uint8_t& k) {
          // A getter rather than a value: the highlight is worked out when it is read and so
          // follows the scroll without rebuilding the buttons.
          widget.SetValue("IsSelected",
                          BindableDataStore::BoolGetter([scrollRef, position](BindableDataStore&) {
                            const CustomUI::CustomScrollRect* s = scrollRef.Get();
                            return s != nullptr && s->CurrentItem() == position;
                          }));
          widget.SetValue("Name", _groupsNames[k]);
          widget.Click = [scrollRef, position](BindableDataStore&) {
            if (CustomUI::CustomScrollRect* s = scrollRef.Get()) s->SetCenteringTarget(position);
          };
        });
    std::vector<GDI::WeaponItem>& list = _weaponsPerTier[key];
    // Three weapons become four entries, the last one an empty item that fills the row. The lists
    // are rebuilt before each pass, so the padding does not pile up.
    if (key < TierGroups && list.size() % 2 != 0) list.emplace_back();  // two cards a row
    Platform::GameObject* exposed = group->ExposedObject();
    // A group with no place for cards keeps its header and tier button, and the loop goes on with
    // the next group.
    if (exposed == nullptr) continue;
    AnItemsPanel::FillItems(exposed->transform(), _weaponViewModelPrefab.Get(), list,
                            [&equipped](ViewModels::WeaponViewModel& card, const GDI::WeaponItem& item) {
                              card.SetItem(item, false, -1);
                              card.SetNextItem(equipped);
                            });
  }
  // The list scrolls to the widget of the asked group, wherever the temporary group put it.
  if (_forceScrollAtGroup >= 0 && forcedPosition >= 0) {
    scroll->SetCurrentSelectedItem(forcedPosition);
    _lastScrolledPosition = forcedPosition;
  }
  // The request is used once. Left set, a later rebind would pull the player back to this group.
  _forceScrollAtGroup = NoForcedScroll;
}

// An exception while building the list is logged here and goes no further, so Show can carry on
// and subscribe its listener.
void ArsenalWindowV3::MakeBindReadyAndRebindAll() {
  UIWindow::MakeBindReadyAndRebindAll();
  try {
    SetupList();
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());  // the widgets made so far stay
  }
}

// The target group must be known before the rebind below, because SetupList consumes it. Coming
// back through the history sets no target, so no jump is forced.
void ArsenalWindowV3::Show(bool fromHistory) {
  _forceScrollAtGroup = NoForcedScroll;
  if (!fromHistory) {
    // The pointer form of any_cast gives null for an empty or different value instead of throwing,
    // so opening without a weapon simply leaves the scroll alone.
    if (const auto* weapon = std::any_cast<GDI::WeaponItem>(&HistoryData());
        weapon != nullptr && weapon->Exists())
      _forceScrollAtGroup = GroupKeyOf(*weapon);
  }
  UIWindow::Show(fromHistory);
  MakeBindReadyAndRebindAll();
  // A reply can arrive after the window is destroyed, so the callback holds a checked reference
  // instead of this.
  const Platform::ObjectRef<ArsenalWindowV3> self(this);
  _listeners.Subscribe(*this, {Profile::Api::EProfileApiMessage::EquipWeapon},
                       [self](Profile::Api::EProfileApiMessage, Lumora::AsyncApi::Core::EMessageStatus) {
                         if (ArsenalWindowV3* window = self.Get()) window->WindowRebindAll();
                       });
}

// Listening stops first, so an equip reply cannot rebind a window that is being hidden. Show
// subscribes again.
void ArsenalWindowV3::Hide(bool toHistory) {
  _listeners.Unsubscribe();
  UIWindow::Hide(toHistory);
  MakeBindUnready();
}

// Registers members under text names. The names of the bindable ones are what bindings look up, so
// renaming a C++ member must leave these strings unchanged.
void ArsenalWindowV3::Describe(Platform::ClassBuilder<ArsenalWindowV3>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using W = ArsenalWindowV3;
  c.Name("Korvane.View.UI.ArsenalWindowV3")
      .Base<Lumora::UI::UIWindow>()
      .Field("_weaponsScrollRect", &W::_weaponsScrollRect)
      .Field("_groupPrefab", &W::_groupPrefab)
      .Field("_weaponViewModelPrefab", &W::_weaponViewModelPrefab)
      .Field("_tiersButtonsContainer", &W::_tiersButtonsContainer)
      .Field("_tierButtonPrefab", &W::_tierButtonPrefab)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, bindable)
      .Property("Consumables_MedKit", &W::Consumables_MedKit, bindable)
      .Property("Consumables_Ammo", &W::Consumables_Ammo, bindable);
}

}  // namespace Korvane::View::UI
