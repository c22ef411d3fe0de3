// One loot item shown as a reward row: the name, icon, count and buttons of whatever kind of reward it
// is, reused by every screen that lists rewards; the binder that feeds a row from a packed loot item;
// and what the loot screens share about loot: the box design data, the player's temporary weapon of a
// reward and the coins sound of a money reward. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/loot_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/weapon_info.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Component;
class Sprite;
}  // namespace Platform
namespace Korvane::GDI {
class EquipmentInfo;
namespace Entities {
class SkinInfo;
}
}  // namespace Korvane::GDI
namespace Korvane::Profile::Loot {
struct LootReward;
}

namespace Korvane::View::UI {

// [SECTION] Loot reading
namespace LootReading {
// The box's design data; null (logged with who) for an empty id, an unknown one or an item that is not
// a box.
const GDI::Loot::LootBoxInfo* BoxInfo(GDI::EntityType box, std::string_view who);
// The items of a reward in order, up to the first empty one.
std::vector<GDI::Loot::LootItem> Items(const Profile::Loot::LootReward& reward);
// The temporary weapon a reward gives the player of this tier; a tier past the design table takes its
// last entry (logged). Nothing for another reward type or without design data.
std::optional<GDI::WeaponItem> TempWeaponOf(const GDI::Loot::LootItem& item, std::int32_t tier,
                                            std::string_view who);
// The cached profile's tier, 0 without a cache.
std::int32_t PlayerTier();
// value × count held to the 32-bit range.
std::int32_t SaturatingProduct(std::int32_t value, std::int32_t count);
// Plays the coins sound once when some item is soft money, hard money or wexels; true when it did.
bool PlayCoinsIfMoney(std::span<const GDI::Loot::LootItem> items, const Platform::Component& owner);

struct Internal {
  // Tests: "coins", "open-sound" and "shake" lines of the loot windows, in order.
  static inline std::vector<std::string>* Journal = nullptr;
  static void Note(std::string line) {
    if (Journal != nullptr) Journal->push_back(std::move(line));
  }
};
}  // namespace LootReading

namespace ViewModels {

class RewardViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using LootItem = GDI::Loot::LootItem;
  using RewardType = GDI::Loot::RewardType;

  // A box whose single reward is itself a box is shown in place of it at most this deep; past it the
  // row shows the box (design data whose box holds itself would never end).
  static constexpr int MaxSingleRewardNesting = 4;

  LootItem _lootItem;
  const GDI::Entities::SkinInfo* _extractedSkinInfo = nullptr;
  GDI::WeaponItem _extractedWeapon;
  const GDI::EquipmentInfo* _extractedEquipment = nullptr;
  LootItem _extractedLootReward;

  void Setup(const LootItem& item);

  // [SECTION] Bindable
  RewardType Type() const { return _lootItem.Reward; }
  bool IsRewardType(std::int32_t type) const { return static_cast<std::int32_t>(_lootItem.Reward) == type; }
  GDI::EResource Resource() const { return _lootItem.Resource(); }
  std::string Value() const { return std::to_string(_lootItem.Value); }
  bool ShowValue() const;
  std::string WeaponName() const;
  Platform::Sprite* WeaponRendererImage() const;
  std::string EquipmentName() const;
  Platform::Sprite* EquipmentRendererImage() const;
  std::int32_t EquipmentLevel() const { return _lootItem.Value; }
  std::string SkinName() const;
  Platform::Sprite* SkinRendererImage() const;
  std::string LootboxName() const;
  Platform::Sprite* LootBoxIcon() const;
  bool ShowLootboxXCount() const;
  std::string LootRewardCount() const;
  bool IsLobby() const;

  // [SECTION] Commands
  void OpenTempWeaponPreviewWindow();
  void OpenLootBoxPreviewWindow();

  static void Describe(Platform::ClassBuilder<RewardViewModel>& c);

 private:
  void Extract(const LootItem& item, int nesting);
};

// Feeds a reward row from a member returning a packed loot item.
class RewardViewModel_LootItemPackedBinder final : public Lumora::Binding::ABinder {
 public:
  bool AllowNull = false;
  Platform::ObjectRef<RewardViewModel> _rewardViewModel;  // empty: the row on this object

  static void Describe(Platform::ClassBuilder<RewardViewModel_LootItemPackedBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<std::int64_t> _getter;
};

}  // namespace ViewModels
}  // namespace Korvane::View::UI
