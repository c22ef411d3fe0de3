// Design data tree: stored-field descriptions of the root, sections and base items, and the id index
// built by GDInfo::Init. Main thread.
#include "gamedata/gd_info.h"

#include <mutex>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_classes.h"

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

// Describes the design-data tree to the class catalogue and turns a loaded tree into lookups by
// id. The Describe methods tie stored field names to members. Once the fields are filled,
// GDInfo::Init makes itself the current root in InfoRef and passes each box to RegisterBox, which
// enters the items in the root index and then has InitSection build the section's own index and
// call the items' Init. Both indexes hold plain pointers to items kept by the _types lists, so
// changing a list afterwards leaves them stale.
GDInfo* GDInfo::Internal::InfoRef = nullptr;

// [SECTION] Stored fields

void TypeInfo::Describe(Platform::ClassBuilder<TypeInfo>& c) {
  // The texts are the names used in stored data and are independent of the C++ names, so renaming
  // a member must leave its text alone.
  c.Name("Korvane.GDI.TypeInfo").DataAsset().Field("_id", &TypeInfo::_id).Field("_name", &TypeInfo::_name);
}

void UsableTypeInfo::Describe(Platform::ClassBuilder<UsableTypeInfo>& c) {
  c.Name("Korvane.GDI.UsableTypeInfo").Base<TypeInfo>().DataAsset().Abstract();
  c.Field("UseTime", &UsableTypeInfo::UseTime)
      .Field("UseClass", &UsableTypeInfo::UseClass)
      .Field("UseClassLogic", &UsableTypeInfo::UseClassLogic);
}

void ThrowTypeInfo::Describe(Platform::ClassBuilder<ThrowTypeInfo>& c) {
  using T = ThrowTypeInfo;
  c.Name("Korvane.GDI.ThrowTypeInfo").Base<UsableTypeInfo>().DataAsset();
  c.Field("HitDamage", &T::HitDamage)
      .Field("BlowDamage", &T::BlowDamage)
      .Field("BlowRadius", &T::BlowRadius)
      .Field("Speed", &T::Speed)
      .Field("MaxDistance", &T::MaxDistance)
      .Field("AimTime", &T::AimTime)
      .Field("BlowAfterTime", &T::BlowAfterTime);
}

void Blocks::BlockInfo::Describe(Platform::ClassBuilder<BlockInfo>& c) {
  using T = BlockInfo;
  c.Name("Korvane.GDI.Blocks.BlockInfo").Base<TypeInfo>().DataAsset();
  c.Field("BlastResistance", &T::BlastResistance)
      .Field("Flammability", &T::Flammability)
      .Field("IsTransparent", &T::IsTransparent)
      .Field("IsSolid", &T::IsSolid)
      .Field("CanLevitate", &T::CanLevitate)
      .Field("DestroyAfterFall", &T::DestroyAfterFall)
      .Field("IsLikeVines", &T::IsLikeVines)
      .Field("CanGetFireFromLava", &T::CanGetFireFromLava)
      .Field("LightLevel", &T::LightLevel)
      .Field("SkyLightReduction", &T::SkyLightReduction)
      .Field("BlockLightReduction", &T::BlockLightReduction)
      .Field("SubMeshId", &T::SubMeshId)
      .Field("MaxDecorId", &T::MaxDecorId)
      .Field("MinimalPickaxeDamage", &T::MinimalPickaxeDamage)
      .Field("MaxHealth", &T::MaxHealth)
      .Field("SoundWhenBlockIsDug", &T::SoundWhenBlockIsDug)
      .Field("SoundWhenBlockIsDestroyed", &T::SoundWhenBlockIsDestroyed)
      .Field("SoundWhenBlockIsBuilt", &T::SoundWhenBlockIsBuilt);
}

void GdInfoSection::Describe(Platform::ClassBuilder<GdInfoSection>& c) {
  // Only the item list is stored. _infos and _infoOrder are left out because InitSection derives
  // them from it.
  c.Name("Korvane.GDI.GdInfoSection").DataAsset().Field("_types", &GdInfoSection::_types);
}

void GDInfo::Describe(Platform::ClassBuilder<GDInfo>& c) {
  using T = GDInfo;
  c.Name("Korvane.GDI.GDInfo").DataAsset();
  // The third argument names the class that a reference field points to. Boxes declared this way
  // are read through Raw and SectionField, which checks the real type at run time; _bots has no
  // class text and is read through get.
  c.Field("_version", &T::_version)
      .Field("_team", &T::_team)
      .Field("_levels", &T::_levels, "Korvane.GDI.LevelsInfo")
      .Field("_ranks", &T::_ranks, "Korvane.GDI.RanksInfo")
      .Field("_quests", &T::_quests, "Korvane.GDI.Quests.QuestsInfo")
      .Field("_profileFreshData", &T::_profileFreshData, "Korvane.GDI.ProfleFreshData")
      .Field("_battleInfo", &T::_battleInfo, "Korvane.GDI.BattleInfo")
      .Field("_battleRewardLimits", &T::_battleRewardLimits, "Korvane.GDI.OfflineRewardInfo")
      .Field("_botProgression", &T::_botProgression, "Korvane.GDI.AI.BotProgressionInfo")
      .Field("_uILevelLocks", &T::_uILevelLocks, "Korvane.GDI.UILevelLocks")
      .Field("_localNotificationInfo", &T::_localNotificationInfo, "Korvane.GDI.LocalNotificationInfo")
      .Field("_onlineSettings", &T::_onlineSettings, "Korvane.GDI.OnlineSettings")
      .Field("_deviceVibrationSettings", &T::_deviceVibrationSettings, "Korvane.GDI.DeviceVibrationSettings")
      .Field("_nickNameGenerator", &T::_nickNameGenerator, "Korvane.GDI.NickNameGenerator")
      .Field("_featureToggles", &T::_featureToggles, "Korvane.GDI.FeatureTogglesGdInfoSection")
      .Field("_gameTipsGdInfoSection", &T::_gameTipsGdInfoSection, "Korvane.GDI.GameTipsGdInfoSection")
      .Field("_mobs", &T::_mobs, "Korvane.GDI.MobsGdInfoSection")
      .Field("_weapons", &T::_weapons, "Korvane.GDI.WeaponsGdInfoSection")
      .Field("_bots", &T::_bots)
      .Field("_loot", &T::_loot, "Korvane.GDI.Loot.LootGdInfoSection")
      .Field("_perks", &T::_perks, "Korvane.GDI.Perks.PerksGdInfoSection")
      .Field("_consumables", &T::_consumables, "Korvane.GDI.Perks.Consumables.ConsumablesGdInfoSection")
      .Field("_equipment", &T::_equipment, "Korvane.GDI.EquipmentsGdInfoSection")
      .Field("_maps", &T::_maps, "Korvane.GDI.MapsGdInfoSection")
      .Field("_matches", &T::_matches, "Korvane.GDI.MatchesGdInfoSection")
      .Field("_skins", &T::_skins, "Korvane.GDI.SkinsGDInfoSection");
}

void RegisterTreeEnums() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    using U = UseClassKind;
    // The plus sign is the .NET form for a type nested in another. The C++ enumeration is used
    // here without TypeInfo in front, so the text cannot be derived from its C++ scope.
    EnumCatalogue::Register<UseClassKind>("Korvane.GDI.TypeInfo+UseClassKind", "Korvane.GDI", false,
                                          {{"None", U::None},
                                           {"Block", U::Block},
                                           {"MeleeHit", U::MeleeHit},
                                           {"MagicHit", U::MagicHit},
                                           {"Rod", U::Rod},
                                           {"BlockObject", U::BlockObject},
                                           {"Liquid", U::Liquid},
                                           {"Pickaxe", U::Pickaxe},
                                           {"Potion", U::Potion},
                                           {"Heart", U::Heart},
                                           {"Spawn", U::Spawn},
                                           {"ShootHit", U::ShootHit},
                                           {"ThrowHit", U::ThrowHit},
                                           {"ThrowInTargetHit", U::ThrowInTargetHit}});
    using D = Blocks::SoundDiggBlockType;
    EnumCatalogue::Register<D>("Korvane.GDI.Blocks.SoundDiggBlockType", "Korvane.GDI.Blocks", false,
                               {{"None", D::None},
                                {"Grass", D::Grass},
                                {"Gravel", D::Gravel},
                                {"Ladder", D::Ladder},
                                {"Sand", D::Sand},
                                {"Snow", D::Snow},
                                {"Stone", D::Stone},
                                {"Wood", D::Wood},
                                {"Leaves", D::Leaves},
                                {"Ice", D::Ice},
                                {"Glass", D::Glass},
                                {"Wool", D::Wool},
                                {"Water", D::Water},
                                {"Slime", D::Slime}});
    using X = Blocks::SoundDestroyBlockType;
    EnumCatalogue::Register<X>("Korvane.GDI.Blocks.SoundDestroyBlockType", "Korvane.GDI.Blocks", false,
                               {{"Default", X::Default},
                                {"Glass", X::Glass},
                                {"Pumpking", X::Pumpking},
                                {"Wool", X::Wool},
                                {"Sand", X::Sand},
                                {"Solid", X::Solid},
                                {"Grass", X::Grass},
                                {"None", X::None},
                                {"Slime", X::Slime}});
    using B = Blocks::SoundBuildBlockType;
    EnumCatalogue::Register<B>("Korvane.GDI.Blocks.SoundBuildBlockType", "Korvane.GDI.Blocks", false,
                               {{"Default", B::Default},
                                {"Lilipad", B::Lilipad},
                                {"Wood", B::Wood},
                                {"Stone", B::Stone},
                                {"Sand", B::Sand},
                                {"Solid", B::Solid},
                                {"Glass", B::Glass},
                                {"Grass", B::Grass},
                                {"Bars", B::Bars},
                                {"Spawner", B::Spawner},
                                {"Anvil", B::Anvil},
                                {"None", B::None},
                                {"Slime", B::Slime}});
  });
}

// [SECTION] Sections

namespace {

std::string ClassNameOf(const Platform::Object& obj) {
  // Used for log and exception texts. For a class missing from the catalogue, typeid still gives
  // the object's real type, but in a spelling that depends on the compiler.
  const Platform::ClassInfo* info = DesignDataCatalogue().ClassOf(obj);
  return info ? std::string(info->Name()) : std::string(typeid(obj).name());
}

}  // namespace

// Looks in this section only and finds nothing before InitSection has run. An unknown uid gives
// null without a log line, unlike GDInfo::Get.
TypeInfo* GdInfoSection::Get(std::uint16_t uid) const {
  const auto it = _infos.find(uid);
  return it == _infos.end() ? nullptr : it->second;
}

void GdInfoSection::InitSection(GDInfo& info) {
  // Init reaches a box with items twice, once through RegisterBox and once in its closing loop.
  // This test ends the second call at once, so the items are not initialised again, not even by a
  // later GDInfo::Init.
  if (!_infos.empty()) return;
  _infos.reserve(20);
  _infoOrder.clear();
  for (const auto& item : _types) {
    if (!item || item->_id == EntityType::None) continue;
    // On a repeated uid the first item wins; the later one is not put in _infoOrder, so its Init
    // is not called from here.
    if (_infos.emplace(item->_id.RawUid(), item.get()).second) _infoOrder.push_back(item.get());
  }
  // A second loop, so that the section's index is complete before the first Init runs and an item
  // can look up one that stands after it in the list.
  for (TypeInfo* item : _infoOrder) {
    try {
      item->Init(info);
    } catch (const std::exception& e) {
      // One failing item is logged and the rest still get their Init.
      Debug::LogException(e, item);
    }
  }
}

// [SECTION] Root

GDInfo::GDInfo() = default;
// The shared pointer is cleared only if it still names this object: when B was initialised after
// A, destroying A leaves InfoRef at B.
GDInfo::~GDInfo() {
  if (Internal::InfoRef == this) Internal::InfoRef = nullptr;  // no dangling current root
}

// Gives null both for an empty reference and for an object that is not a section; RegisterBox
// skips null.
GdInfoSection* GDInfo::SectionField(const Platform::Object* field) {
  return dynamic_cast<GdInfoSection*>(const_cast<Platform::Object*>(field));
}

void GDInfo::Init() {
  // Set before the boxes are registered, because the items' Init methods run inside RegisterBox
  // and would otherwise see the previous root.
  Internal::InfoRef = this;
  // The index is always rebuilt in the game (only the authoring tool keeps an existing one).
  _infos.clear();
  // Must be emptied along with _infos: a kind left from an earlier Init would make RegisterBox
  // throw on the same box.
  _sections.clear();
  _infos.reserve(2000);
  _sections.reserve(16);
  _infos.emplace(0, nullptr);  // the empty id resolves to nothing without a log line
  _indexed = true;

  // The order of these calls matters. Each box initialises its items as soon as it is indexed, so
  // an Init that looks up an id in the root finds only its own box and those before it: a weapon
  // can find mobs, but not maps.
  RegisterBox(SectionField(_mobs.Raw()));
  RegisterBox(SectionField(_weapons.Raw()));
  RegisterBox(_bots.get());
  RegisterBox(SectionField(_consumables.Raw()));
  RegisterBox(SectionField(_equipment.Raw()));
  RegisterBox(SectionField(_maps.Raw()));
  RegisterBox(SectionField(_perks.Raw()));
  RegisterBox(SectionField(_matches.Raw()));
  RegisterBox(SectionField(_loot.Raw()));
  RegisterBox(SectionField(_skins.Raw()));

  for (auto& [kind, section] : _sections) section->InitSection(*this);
}

// A box takes the kind of its first item; later items are not compared with it. Both throws come
// before an item of the box enters _infos, so a rejected box leaves nothing in the index, but the
// exception also ends Init and the boxes after it stay unregistered.
void GDInfo::RegisterBox(GdInfoSection* box) {
  if (!box) return;
  if (!box->_types.empty()) {
    const TypeInfo* first = box->_types.front().get();
    if (!first)
      throw Lumora::InvalidOperationException("The first element of box " + ClassNameOf(*box) + " (" +
                                              box->name + ") is null");
    const EnityKind kind = first->_id.Category();
    for (const auto& [known, section] : _sections)
      if (known == kind)
        throw Lumora::ArgumentException("An item with the same key has already been added. Key: " +
                                        KindName(kind));
    _sections.emplace_back(kind, box);
  }
  for (const auto& item : box->_types) {
    if (!item) {
      Debug::LogError("There is a null element in box " + ClassNameOf(*box) + " (" + box->name +
                          "). Exception Object reference not set to an instance of an object. ",
                      box);
      continue;
    }
    // emplace leaves an existing entry alone, so the first item with a uid keeps it across all
    // boxes. If two boxes hold uid 700, Get returns the item of the earlier box, while the later
    // one is logged here and stays reachable through its own section. Raw uid 0 is already taken
    // by the null entry from Init.
    if (!_infos.emplace(item->_id.RawUid(), item.get()).second) {
      Debug::LogError("Exception while adding item " + item->_id.ToString() + "(" + item->_name +
                          ") to info box " + ClassNameOf(*box) + " (" + box->name +
                          "). Exception An item with the same key has already been added. Key: " +
                          std::to_string(item->_id.RawUid()) + " ",
                      box);
    }
  }
  // Runs after the loop, so that the items of this box can be found in the root while their Init
  // runs.
  box->InitSection(*this);
}

TypeInfo* GDInfo::Get(EntityType id) const {
  const auto it = _infos.find(id.RawUid());
  if (it != _infos.end()) return it->second;
  Debug::LogError("[GDInfo] - Get: " + id.ToString() + " not found! return null");
  return nullptr;
}

// True means that the uid has an entry, not that the item is non-null: after Init, uid 0 has an
// entry holding null. An absent uid sets item to null and returns false without a log line.
bool GDInfo::TryGet(EntityType id, TypeInfo*& item) const {
  const auto it = _infos.find(id.RawUid());
  item = it == _infos.end() ? nullptr : it->second;
  return it != _infos.end();
}

// Reads the fields rather than _sections, so it does not depend on Init and also answers for boxes
// without items. The kind asked for is not compared with the kind of the items inside.
GdInfoSection* GDInfo::GetCategoryInfoBox(EnityKind kind) const {
  switch (kind) {
    case EnityKind::Weapon:
      return SectionField(_weapons.Raw());
    case EnityKind::Wear:
      return SectionField(_equipment.Raw());
    case EnityKind::Consumable:
      return SectionField(_consumables.Raw());
    case EnityKind::Mob:
      return SectionField(_mobs.Raw());
    case EnityKind::Buff:
      return SectionField(_perks.Raw());
    case EnityKind::Maps:
      return SectionField(_maps.Raw());
    case EnityKind::Loot:
      return SectionField(_loot.Raw());
    case EnityKind::Match:
      return SectionField(_matches.Raw());
    case EnityKind::Skin:
      return SectionField(_skins.Raw());
    case EnityKind::Misc:
      return _bots.get();
    // These kinds are valid but have no box, so they give null; only a value outside the listed
    // kinds reaches the throw.
    case EnityKind::Block:
    case EnityKind::Ammo:
    case EnityKind::WorldObject:
    case EnityKind::WeaponPart:
      return nullptr;
  }
  throw Lumora::ArgumentOutOfRangeException("kind");
}

}  // namespace Korvane::GDI
