// Design data tree: the root GDInfo with its settings objects and sections, the section base and the item
// base TypeInfo, with the id index built by Init. Built by the importer and indexed on the main thread,
// read-only afterwards; a reload builds a whole new tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gamedata/entity_type.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

class StatsAccum;
class GDInfo;

// [SECTION] Items

// How a usable item is used.
enum class UseClassKind : std::uint8_t {
  None = 0,
  Block = 1,
  MeleeHit = 2,
  MagicHit = 4,
  Rod = 5,
  BlockObject = 6,
  Liquid = 7,
  Pickaxe = 8,
  Potion = 9,
  Heart = 10,
  Spawn = 20,
  ShootHit = 21,
  ThrowHit = 22,
  ThrowInTargetHit = 23
};

// Base of every design-data item.
class TypeInfo : public Platform::ScriptableObject {
 public:
  EntityType _id;
  std::string _name;

  const std::string& Name() const { return _name; }
  EntityType Type() const { return _id; }
  static constexpr int MaxStackCount() { return 1; }

  // Adds this item's stat contributions; nothing in the base.
  virtual void UpdateStats(StatsAccum& accumulator) const { (void)accumulator; }
  // Resolves references to other items once the index exists; nothing in the base.
  virtual void Init(GDInfo& info) { (void)info; }
  // Authoring-tool hook: copies the asset name into _name.
  virtual void OnValidate() { _name = name; }

  static void Describe(Platform::ClassBuilder<TypeInfo>& c);
};

// Abstract base of items that are used (weapons, throwables).
class UsableTypeInfo : public TypeInfo {
 public:
  std::uint16_t UseTime = 0;  // milliseconds per use
  UseClassKind UseClass = UseClassKind::None;
  std::uint8_t UseClassLogic = 0;

  static void Describe(Platform::ClassBuilder<UsableTypeInfo>& c);

 protected:
  UsableTypeInfo() = default;
};

class ThrowTypeInfo : public UsableTypeInfo {
 public:
  std::uint8_t HitDamage = 0;
  std::uint8_t BlowDamage = 0;
  float BlowRadius = 0;
  std::uint8_t Speed = 0;
  float MaxDistance = 0;
  std::uint16_t AimTime = 500;  // milliseconds
  float BlowAfterTime = 0;

  static void Describe(Platform::ClassBuilder<ThrowTypeInfo>& c);
};

namespace Blocks {

enum class SoundDiggBlockType : std::uint8_t {
  None = 0,
  Grass = 1,
  Gravel = 2,
  Ladder = 3,
  Sand = 4,
  Snow = 5,
  Stone = 6,
  Wood = 7,
  Leaves = 8,
  Ice = 9,
  Glass = 10,
  Wool = 11,
  Water = 12,
  Slime = 13
};
enum class SoundDestroyBlockType : std::uint8_t {
  Default = 0,
  Glass = 1,
  Pumpking = 2,
  Wool = 3,
  Sand = 4,
  Solid = 5,
  Grass = 6,
  None = 7,
  Slime = 8
};
enum class SoundBuildBlockType : std::uint8_t {
  Default = 0,
  Lilipad = 1,
  Wood = 2,
  Stone = 3,
  Sand = 4,
  Solid = 5,
  Glass = 6,
  Grass = 7,
  Bars = 8,
  Spawner = 9,
  Anvil = 10,
  None = 11,
  Slime = 12
};

// No section of the root holds block items; the class exists for the stored form.
class BlockInfo : public TypeInfo {
 public:
  float BlastResistance = 0;
  float Flammability = 0;
  bool IsTransparent = false;
  bool IsSolid = true;
  bool CanLevitate = true;
  bool DestroyAfterFall = false;
  bool IsLikeVines = false;
  bool CanGetFireFromLava = false;
  std::uint8_t LightLevel = 0;
  std::uint8_t SkyLightReduction = 0;
  std::uint8_t BlockLightReduction = 0;
  std::uint8_t SubMeshId = 0;
  std::uint8_t MaxDecorId = 0;
  std::uint8_t MinimalPickaxeDamage = 0;
  std::uint8_t MaxHealth = 100;
  SoundDiggBlockType SoundWhenBlockIsDug = SoundDiggBlockType::None;
  SoundDestroyBlockType SoundWhenBlockIsDestroyed = SoundDestroyBlockType::Default;
  SoundBuildBlockType SoundWhenBlockIsBuilt = SoundBuildBlockType::Default;

  static void Describe(Platform::ClassBuilder<BlockInfo>& c);
};

}  // namespace Blocks

// [SECTION] Sections

// Base of every section: the items and an index by raw id built by InitSection.
class GdInfoSection : public Platform::ScriptableObject {
 public:
  std::vector<std::unique_ptr<TypeInfo>> _types;  // may mix item classes

  const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return _types; }

  // Builds the section's index (first item of an id wins) and runs each item's Init once.
  virtual void InitSection(GDInfo& info);

  // No log for a missing id.
  TypeInfo* Get(EntityType id) const { return Get(id.RawUid()); }
  TypeInfo* Get(std::uint16_t uid) const;
  template <class T>
  T* Get(EntityType id) const {
    return Cast<T>(Get(id));
  }
  template <class T>
  T* Get(std::uint16_t uid) const {
    return Cast<T>(Get(uid));
  }

  static void Describe(Platform::ClassBuilder<GdInfoSection>& c);

 protected:
  template <class T>
  static T* Cast(TypeInfo* item);

  std::unordered_map<std::uint16_t, TypeInfo*> _infos;
  std::vector<TypeInfo*> _infoOrder;  // insertion order of _infos
};

// Forward declarations of the settings objects and sections, defined with their own design data.
class LevelsInfo;
class RanksInfo;
namespace Quests {
class QuestsInfo;
}
class ProfleFreshData;
class BattleInfo;
class OfflineRewardInfo;
namespace AI {
class BotProgressionInfo;
}
class UILevelLocks;
class LocalNotificationInfo;
class OnlineSettings;
class DeviceVibrationSettings;
class NickNameGenerator;
class FeatureTogglesGdInfoSection;
class GameTipsGdInfoSection;
class MobsGdInfoSection;
class WeaponsGdInfoSection;
namespace Loot {
class LootGdInfoSection;
}
namespace Perks {
class PerksGdInfoSection;
namespace Consumables {
class ConsumablesGdInfoSection;
}
}  // namespace Perks
class EquipmentsGdInfoSection;
class MapsGdInfoSection;
class MatchesGdInfoSection;
class SkinsGDInfoSection;

// [SECTION] Root

class GDInfo : public Platform::ScriptableObject {
 public:
  std::uint16_t _version = 0;
  bool _team = false;
  Platform::Owned<GDI::LevelsInfo> _levels;
  Platform::Owned<GDI::RanksInfo> _ranks;
  Platform::Owned<GDI::Quests::QuestsInfo> _quests;
  Platform::Owned<GDI::ProfleFreshData> _profileFreshData;
  Platform::Owned<GDI::BattleInfo> _battleInfo;
  Platform::Owned<GDI::OfflineRewardInfo> _battleRewardLimits;
  Platform::Owned<GDI::AI::BotProgressionInfo> _botProgression;
  Platform::Owned<GDI::UILevelLocks> _uILevelLocks;
  Platform::Owned<GDI::LocalNotificationInfo> _localNotificationInfo;
  Platform::Owned<GDI::OnlineSettings> _onlineSettings;
  Platform::Owned<GDI::DeviceVibrationSettings> _deviceVibrationSettings;
  Platform::Owned<GDI::NickNameGenerator> _nickNameGenerator;
  Platform::Owned<GDI::FeatureTogglesGdInfoSection> _featureToggles;
  Platform::Owned<GDI::GameTipsGdInfoSection> _gameTipsGdInfoSection;
  Platform::Owned<GDI::MobsGdInfoSection> _mobs;
  Platform::Owned<GDI::WeaponsGdInfoSection> _weapons;
  std::unique_ptr<GDI::GdInfoSection> _bots;
  Platform::Owned<GDI::Loot::LootGdInfoSection> _loot;
  Platform::Owned<GDI::Perks::PerksGdInfoSection> _perks;
  Platform::Owned<GDI::Perks::Consumables::ConsumablesGdInfoSection> _consumables;
  Platform::Owned<GDI::EquipmentsGdInfoSection> _equipment;
  Platform::Owned<GDI::MapsGdInfoSection> _maps;
  Platform::Owned<GDI::MatchesGdInfoSection> _matches;
  Platform::Owned<GDI::SkinsGDInfoSection> _skins;

  GDInfo();
  ~GDInfo() override;
  GDInfo(const GDInfo&) = delete;
  GDInfo& operator=(const GDInfo&) = delete;

  std::uint16_t Version() const { return _version; }
  void SetVersion(std::uint16_t version) { _version = version; }
  bool Team() const { return _team; }

  // Accessors are templates so that the class needs to be complete only where it is read.
  template <class T = LevelsInfo>
  const T* Levels() const {
    return _levels.get();
  }
  template <class T = RanksInfo>
  const T* Ranks() const {
    return _ranks.get();
  }
  template <class T = GDI::Quests::QuestsInfo>
  const T* Quests() const {
    return _quests.get();
  }
  template <class T = ProfleFreshData>
  const T* ProfileFreshData() const {
    return _profileFreshData.get();
  }
  template <class T = GDI::BattleInfo>
  const T* BattleInfo() const {
    return _battleInfo.get();
  }
  template <class T = OfflineRewardInfo>
  const T* OfflineRewardLimits() const {
    return _battleRewardLimits.get();
  }
  template <class T = GDI::AI::BotProgressionInfo>
  const T* BotProgression() const {
    return _botProgression.get();
  }
  template <class T = GDI::UILevelLocks>
  const T* UILevelLocks() const {
    return _uILevelLocks.get();
  }
  template <class T = GDI::LocalNotificationInfo>
  const T* LocalNotificationInfo() const {
    return _localNotificationInfo.get();
  }
  template <class T = GDI::OnlineSettings>
  const T* OnlineSettings() const {
    return _onlineSettings.get();
  }
  template <class T = GDI::DeviceVibrationSettings>
  const T* DeviceVibrationSettings() const {
    return _deviceVibrationSettings.get();
  }
  template <class T = GDI::NickNameGenerator>
  const T* NickNameGenerator() const {
    return _nickNameGenerator.get();
  }
  template <class T = FeatureTogglesGdInfoSection>
  const T* FeatureToggles() const {
    return _featureToggles.get();
  }
  template <class T = GDI::GameTipsGdInfoSection>
  const T* GameTipsGdInfoSection() const {
    return _gameTipsGdInfoSection.get();
  }
  template <class T = MobsGdInfoSection>
  const T* Mobs() const {
    return _mobs.get();
  }
  template <class T = WeaponsGdInfoSection>
  const T* Weapons() const {
    return _weapons.get();
  }
  const GdInfoSection* Bots() const { return _bots.get(); }
  template <class T = GDI::Loot::LootGdInfoSection>
  const T* Loot() const {
    return _loot.get();
  }
  template <class T = GDI::Perks::PerksGdInfoSection>
  const T* Perks() const {
    return _perks.get();
  }
  template <class T = GDI::Perks::Consumables::ConsumablesGdInfoSection>
  const T* Consumables() const {
    return _consumables.get();
  }
  template <class T = EquipmentsGdInfoSection>
  const T* Equipment() const {
    return _equipment.get();
  }
  template <class T = MapsGdInfoSection>
  const T* Maps() const {
    return _maps.get();
  }
  template <class T = MatchesGdInfoSection>
  const T* Matches() const {
    return _matches.get();
  }
  template <class T = SkinsGDInfoSection>
  const T* Skins() const {
    return _skins.get();
  }

  // Builds the index (the game always rebuilds it) and makes this the current root.
  // Throws on structural faults: two sections of one kind, a section whose first item is absent.
  void Init();
  void RegisterBox(GdInfoSection* box);

  // Logs "[GDInfo] - Get: {0} not found! return null" for an id the index lacks.
  TypeInfo* Get(EntityType id) const;
  bool TryGet(EntityType id, TypeInfo*& item) const;
  bool Exists(EntityType id) const { return _infos.contains(id.RawUid()); }
  // Sections by kind; Block, Ammo, WorldObject, WeaponPart: nullptr. Other values (10, 14, >15):
  // Lumora::ArgumentOutOfRangeException naming "kind".
  GdInfoSection* GetCategoryInfoBox(EnityKind kind) const;

  // Authoring-tool hooks; nothing in the game.
  void Serialize() {}
  void Upload() {}
  void SerializeAndUpload() {}

  struct Internal {
    // The current root: the one whose Init ran last. Main thread.
    static GDInfo* InfoRef;
  };

  static void Describe(Platform::ClassBuilder<GDInfo>& c);

 private:
  static GdInfoSection* SectionField(const Platform::Object* field);

  std::unordered_map<std::uint16_t, TypeInfo*> _infos;
  bool _indexed = false;
  // _sections: by kind, in registration order.
  std::vector<std::pair<EnityKind, GdInfoSection*>> _sections;
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterTreeEnums();

// [SECTION] Template definitions

template <class T>
T* GdInfoSection::Cast(TypeInfo* item) {
  if (!item) return nullptr;
  T* typed = dynamic_cast<T*>(item);
  if (!typed) throw std::bad_cast();  // an item of another class under this id: programming error
  return typed;
}

template <class T>
const T* EntityType::TypedInfo() const {
  const TypeInfo* item = Info();
  if (!item) return nullptr;
  const T* typed = dynamic_cast<const T*>(item);
  if (!typed) throw std::bad_cast();
  return typed;
}

}  // namespace Korvane::GDI
