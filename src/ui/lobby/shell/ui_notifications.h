// "New" badge sets: each recomputes its badges from the profile cache and the design data, keeps per
// badge whether the player has seen it, and stores that in the preferences under one key per set, so a
// seen badge stays hidden across runs until its situation changes. Main thread only.
//
// Stored form: one line of compact JSON, {"<key>":[{"StateId":n,"Status":n,"KeyWord":"..."},...],...},
// keys in the order of the set. A stored value is outside data: one that is too long or does not parse
// starts the set empty, and entries of the wrong shape are dropped (logged once per set).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"
#include "gamedata/game_modes.h"
#include "gamedata/map_info.h"
#include "gamedata/quests_info.h"

namespace GameSpecific::GDI::Matches {
struct BattleMatchSetting;
}
namespace Korvane::Profile::Store {
class PlayerProfile;
}
namespace Korvane::GDI {
class GDInfo;
}

namespace Korvane::View::UI {

enum class UINotificationStatus : std::int32_t { None = 0, New = 1, Outdated = 2 };

// The key words badges are told apart by. Stored key words are matched against these; the state keeps
// the shared text, so states copy without allocating.
struct NotificationKeyWords {
  static constexpr std::string_view Unlock = "Unlock";
  static constexpr std::string_view CanBuy = "CanBuy";
  static constexpr std::string_view Activate = "Activate";
  static constexpr std::string_view Finish = "Finish";
  static constexpr std::string_view ReadyOpen = "ReadyOpen";
  // The known word equal to text; empty when none is.
  static std::string_view Intern(std::string_view text);
};

struct UINotificationState {
  std::int32_t StateId = 0;
  UINotificationStatus Status = UINotificationStatus::None;
  std::string_view KeyWord;  // one of NotificationKeyWords (empty: none)

  UINotificationState() = default;
  UINotificationState(std::int32_t stateId, std::string_view keyWord, UINotificationStatus status)
      : StateId(stateId), Status(status), KeyWord(keyWord) {}
  // Same key word and state id; the status is no part of the match.
  bool Matches(const UINotificationState& other) const {
    return KeyWord == other.KeyWord && StateId == other.StateId;
  }
};

struct ContractNotificationKey {
  GDI::Quests::EQuestGroup Group = GDI::Quests::EQuestGroup::Cuba;
  std::uint8_t Index = 0;  // contract slot 0..5

  ContractNotificationKey() = default;
  ContractNotificationKey(GDI::Quests::EQuestGroup group, std::uint8_t index) : Group(group), Index(index) {}
  explicit ContractNotificationKey(std::uint16_t rawUid)
      : Group(static_cast<GDI::Quests::EQuestGroup>(rawUid >> 4)),
        Index(static_cast<std::uint8_t>(rawUid & 15)) {}
  std::uint16_t RawUid() const {
    return static_cast<std::uint16_t>((static_cast<unsigned>(Group) << 4) | Index);
  }
  friend bool operator==(const ContractNotificationKey&, const ContractNotificationKey&) = default;
};

// One battle variant.
struct MatchSettingNotificationKey {
  std::uint16_t MapId = 0;
  GDI::EGameMode GameMode{};
  GDI::EShootingLine ShootingLine1{};
  GDI::EShootingLine ShootingLine2{};
  GDI::EPlayerCount Players{};
  bool WithWind = false;
  float Duration = 0.0f;

  MatchSettingNotificationKey() = default;
  // WithWind: the variant's smallest wind is above 0 (needs the current design data).
  explicit MatchSettingNotificationKey(const GameSpecific::GDI::Matches::BattleMatchSetting& setting);

  // NaN equals NaN, so a key always finds itself.
  friend bool operator==(const MatchSettingNotificationKey& a, const MatchSettingNotificationKey& b);
  // Computed unsigned (the signed product overflows), the same bits.
  std::int32_t GetHashCode() const;
  // {"MapId":n,"GameMode":n,"ShootingLine1":n,"ShootingLine2":n,"Players":n,"WithWind":b,"Duration":x}
  std::string ToJson() const;
};

// What a collection reads; the sets never touch the game root themselves, so tests and benches hand in
// their own.
struct NotificationSources {
  const Profile::Store::PlayerProfile* Profile = nullptr;
  const GDI::GDInfo* Info = nullptr;
};

template <class TKey>
class BaseNotifications {
 public:
  // The states a key keeps at most: history sets would otherwise grow with every state id seen.
  static constexpr std::size_t MaxStatesPerKey = 16;
  // Longer stored values are refused whole.
  static constexpr std::size_t MaxStoredBytes = 256 * 1024;

  struct Entry {
    TKey Key{};
    std::vector<UINotificationState> States;
  };

  // Keys in the order they were added. Slots past Size keep their lists' storage for the next fill, so
  // an unchanged collection allocates nothing.
  class Map {
   public:
    std::size_t Size() const { return _size; }
    Entry* begin() { return _entries.data(); }
    Entry* end() { return _entries.data() + _size; }
    const Entry* begin() const { return _entries.data(); }
    const Entry* end() const { return _entries.data() + _size; }
    Entry* Find(const TKey& key) {
      for (Entry& e : *this) {
        if (e.Key == key) return &e;
      }
      return nullptr;
    }
    const Entry* Find(const TKey& key) const { return const_cast<Map*>(this)->Find(key); }
    // A new key with an empty list (the caller checked it is not there yet).
    Entry& Add(const TKey& key) {
      if (_size == _entries.size()) _entries.emplace_back();
      Entry& e = _entries[_size++];
      e.Key = key;
      e.States.clear();
      return e;
    }
    void Clear() { _size = 0; }
    void Swap(Map& other) {
      _entries.swap(other._entries);
      std::swap(_size, other._size);
    }

   private:
    std::vector<Entry> _entries;
    std::size_t _size = 0;
  };

  virtual ~BaseNotifications() = default;

  virtual std::string PreferenceKey() const = 0;
  virtual bool SaveNotificationByStateId() const = 0;
  // Fills out (empty on entry) from the sources.
  virtual void CollectNotificationsLogic(const NotificationSources& sources, Map& out) = 0;
  // Key as stored text, and back (false: not a key of this set).
  virtual void WriteKey(const TKey& key, std::string& out) const = 0;
  virtual bool ReadKey(std::string_view text, TKey& key) const = 0;
  virtual void Save();
  virtual void Load();

  // Recomputes, keeps what was seen, carries history forward, saves (only a changed stored text).
  void CollectNotifications(const NotificationSources& sources);
  void MarkAsOutdatedNotification(const TKey& key, std::string_view keyWord);
  std::int32_t GetCountNewNotifications() const;
  bool IsHaveNewNotificationByKey(const TKey& key, std::string_view keyWord) const;
  bool GetMatchingNotification(const TKey& key, std::int32_t stateId, std::string_view keyWord,
                               UINotificationState& state) const;

  const Map& Notifications() const { return _dictNotifications; }
  bool IsLoaded() const { return _isLoad; }

 protected:
  bool _isLoad = false;
  Map _dictNotifications;

 private:
  Map _fresh;
  std::string _text;       // the stored text built last
  std::string _savedText;  // what the preference holds, as far as this set knows
  bool _savedKnown = false;
};

// [SECTION] The sets

class EntityTypeNotification : public BaseNotifications<GDI::EntityType> {
 public:
  std::string PreferenceKey() const override { return "EntityTypeNotification_"; }
  bool SaveNotificationByStateId() const override { return true; }
  void CollectNotificationsLogic(const NotificationSources&, Map&) override {}
  void WriteKey(const GDI::EntityType& key, std::string& out) const override;
  bool ReadKey(std::string_view text, GDI::EntityType& key) const override;
};

class NewOrUpgradeWeaponNotifications final : public EntityTypeNotification {
 public:
  std::string PreferenceKey() const override { return "NewOrUpgradeWeaponNotifies_"; }
  void CollectNotificationsLogic(const NotificationSources& sources, Map& out) override;
};

class NewOrUpgradeEquipmentNotifications final : public EntityTypeNotification {
 public:
  std::string PreferenceKey() const override { return "NewOrUpgradeEquipmentNotifies_"; }
  void CollectNotificationsLogic(const NotificationSources& sources, Map& out) override;
};

class NewOrUpgradePerkNotifications final : public EntityTypeNotification {
 public:
  std::string PreferenceKey() const override { return "NewOrUpgradePerksNotifies_"; }
};

class ContractNotifications final : public BaseNotifications<ContractNotificationKey> {
 public:
  explicit ContractNotifications(GDI::Quests::EQuestGroup group) : _group(group) {}
  std::string PreferenceKey() const override;
  bool SaveNotificationByStateId() const override { return false; }
  void CollectNotificationsLogic(const NotificationSources& sources, Map& out) override;
  void WriteKey(const ContractNotificationKey& key, std::string& out) const override;
  bool ReadKey(std::string_view text, ContractNotificationKey& key) const override;

  // The state id of a contract: a digest of its identity, new with every contract the slot is given (the
  // time left to the reset would bring a seen badge back every two seconds).
  static std::int32_t ContractStateId(const Lumora::Guid& guid);

 private:
  GDI::Quests::EQuestGroup _group;
};

class NewBattleVariantNotification final : public BaseNotifications<MatchSettingNotificationKey> {
 public:
  std::string PreferenceKey() const override { return "NewBattleVariantNotifies_"; }
  bool SaveNotificationByStateId() const override { return true; }
  void CollectNotificationsLogic(const NotificationSources&, Map&) override {}
  void WriteKey(const MatchSettingNotificationKey& key, std::string& out) const override;
  bool ReadKey(std::string_view text, MatchSettingNotificationKey& key) const override;
};

class LootboxReadyNotification final : public BaseNotifications<std::uint8_t> {
 public:
  std::string PreferenceKey() const override { return "LootboxReadyNotifies_"; }
  bool SaveNotificationByStateId() const override { return false; }
  void CollectNotificationsLogic(const NotificationSources& sources, Map& out) override;
  void WriteKey(const std::uint8_t& key, std::string& out) const override;
  bool ReadKey(std::string_view text, std::uint8_t& key) const override;
};

extern template class BaseNotifications<GDI::EntityType>;
extern template class BaseNotifications<ContractNotificationKey>;
extern template class BaseNotifications<MatchSettingNotificationKey>;
extern template class BaseNotifications<std::uint8_t>;

}  // namespace Korvane::View::UI
