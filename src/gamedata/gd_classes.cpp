// The list of design-data classes: one Add line per concrete class (bases and classes named by fields
// come along). Static libraries drop self-registering files nobody references, so the list is explicit.
#include "gamedata/gd_classes.h"

#include <mutex>

#include "gamedata/asset_ref_scene.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "platform/animation_curve.h"
// Weapons, equipment, stats, perks, consumables.
#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/perks_section.h"
#include "gamedata/selected_buff.h"
#include "gamedata/weapon_info.h"
// Skins, mobs, maps, battle settings, world objects, small settings, bots.
#include "gamedata/battle_info.h"
#include "gamedata/bot_settings.h"
#include "gamedata/map_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/world_objects.h"
// Loot, matches, game modes, quests, ranks, levels, rewards and leaderboards.
#include "gamedata/game_modes.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"

namespace Korvane::GDI {

namespace {

// Fills the one class catalogue that DesignDataCatalogue hands out. The first call runs AddClasses
// under a once flag, which registers the enumerations of each group and then adds that group's
// classes; later calls return the finished object. RegisterPlatformEnums has no guard of its own
// and relies on that flag, unlike RegisterTreeEnums and RegisterGameModeEnums, which carry their
// own. For a class the catalogue does not know, ClassNameOf falls back to the compiler's type
// name.
void RegisterPlatformEnums() {
  using Platform::WrapMode;
  Platform::EnumCatalogue::Register<WrapMode>("Platform.WrapMode", "Platform", false,
                                              {{"Default", WrapMode::Default},
                                               {"Once", WrapMode::Once},
                                               {"Clamp", WrapMode::Clamp},
                                               {"Loop", WrapMode::Loop},
                                               {"PingPong", WrapMode::PingPong},
                                               {"ClampForever", WrapMode::ClampForever}});
}

// Within each group the enumerations come first, so their member names are in place before the
// classes whose fields may use them are added. Keep that order when adding a group.
void AddClasses(Platform::ClassCatalogue& c) {
  RegisterPlatformEnums();
  RegisterEntityTypeEnums();
  RegisterItemEnums();
  RegisterTreeEnums();

  // Tree, ids, owned items, prices, content references.
  c.Add<GDInfo>();
  // Added as a class in its own right and not only as a base, because GDInfo handles _bots as a
  // plain section: it reaches RegisterBox without the cast that the other boxes need.
  c.Add<GdInfoSection>();
  // Its Describe names UsableTypeInfo as its base, and that one names TypeInfo, so neither has a
  // line here.
  c.Add<ThrowTypeInfo>();
  c.Add<Blocks::BlockInfo>();
  c.Add<EntityType>();
  c.Add<Item>();
  c.Add<WeaponItem>();
  c.Add<Loot::Price>();
  c.Add<Lumora::AssetBundles::AssetRefScene>();

  // Sections and settings objects: add their classes here.

  // Weapons, equipment, stats, perks, consumables.
  RegisterWeaponEnums();
  RegisterEquipmentEnums();
  Perks::RegisterPerkEnums();
  c.Add<ShootTypeInfo>();
  // GDInfo's Describe gives the classes of its section fields as text, and text carries no C++
  // type to follow. Sections such as this one therefore need their own line.
  c.Add<WeaponsGdInfoSection>();
  c.Add<EquipmentInfo>();
  c.Add<ArmorInfo>();
  c.Add<EquipmentsGdInfoSection>();
  c.Add<Perks::Active::BattleRagePerkSettings>();
  c.Add<Perks::Active::ChameleonPerkSettings>();
  c.Add<Perks::Active::ConcentrationPerkSettings>();
  c.Add<Perks::Active::HoldBreathPerkSettings>();
  c.Add<Perks::Active::KillerShotPerkSettings>();
  c.Add<Perks::Passive::PercentPerkSettings>();
  c.Add<Perks::Passive::MultiplierPerkSettings>();
  c.Add<Perks::Passive::ImproveConsumablePerkSettings>();
  c.Add<Perks::Passive::MoreConsumablesPerkSettings>();
  c.Add<Perks::Passive::FraudDeathPerkSettings>();
  c.Add<Perks::Passive::StunShotPerkSettings>();
  c.Add<Perks::Consumables::AmmoConsumableSettings>();
  c.Add<Perks::Consumables::DefenceRestoreConsumable>();
  c.Add<Perks::Consumables::DroneConsumableSettings>();
  c.Add<Perks::Consumables::ConsumablePackInfo>();
  c.Add<Perks::Consumables::ConsumablesGdInfoSection>();
  c.Add<Perks::PerksGdInfoSection>();
  c.Add<Perks::SelectedBuffMutable>();

  // Skins, mobs, maps, battle settings, world objects, small settings, bots.
  RegisterSkinEnums();
  RegisterMobEnums();
  RegisterMapEnums();
  WorldObjects::RegisterWorldObjectEnums();
  RegisterSmallSettingsEnums();
  c.Add<Entities::SkinInfo>();
  c.Add<SkinsGDInfoSection>();
  c.Add<Entities::CreatureInfo>();
  c.Add<Entities::TargetInfo>();
  c.Add<MobsGdInfoSection>();
  c.Add<MapInfo>();
  c.Add<MapsGdInfoSection>();
  c.Add<BattleInfo>();
  c.Add<WorldObjects::CraftingStationInfo>();
  c.Add<WorldObjects::WorldObjectBoxes>();
  c.Add<OnlineSettings>();
  c.Add<NickNameGenerator>();
  c.Add<GameTipsGdInfoSection>();
  c.Add<LocalNotificationInfo>();
  // Spelled as in the class text that GDInfo's Describe gives for _profileFreshData; the two have
  // to change together.
  c.Add<ProfleFreshData>();
  c.Add<OfflineRewardInfo>();
  c.Add<DeviceVibrationSettings>();
  c.Add<UILevelLocks>();
  c.Add<FeatureTogglesGdInfoSection>();
  c.Add<PlayerIcons>();
  c.Add<AI::BotInfo>();
  c.Add<AI::BotProgressionInfo>();

  // Loot, matches, game modes, quests, ranks, levels, rewards and leaderboards.
  RegisterGameModeEnums();
  Loot::RegisterLootEnums();
  Matches::RegisterMatchEnums();
  Quests::RegisterQuestEnums();
  c.Add<Loot::LootBoxInfo>();
  c.Add<Loot::ShopLootBoxInfo>();
  c.Add<Loot::ShopLootBoxInfoExtSpecialOffer>();
  c.Add<Loot::SpecialOfferFilterTempWeaponOver>();
  c.Add<Loot::SpecialOfferFilterWeaponExist>();
  c.Add<Loot::SpecialOfferFilterNoMvpFewTimes>();
  c.Add<Loot::SpecialOfferFilterLoseSequence>();
  c.Add<Loot::LootGdInfoSection>();
  c.Add<Matches::MatchInfo>();
  c.Add<Matches::MatchInfoExtDM>();
  c.Add<Matches::MatchInfoExtLastStand>();
  c.Add<Matches::MatchInfoExtPvE>();
  c.Add<Matches::MatchInfoExtRoyalSandbox>();
  c.Add<Matches::MatchGroupInfo>();
  c.Add<Matches::LeaderboardInfo>();
  c.Add<MatchMutipliersInfo>();
  c.Add<MatchesGdInfoSection>();
  c.Add<Quests::QuestsInfo>();
  c.Add<LevelsInfo>();
  c.Add<RanksInfo>();
}

}  // namespace

// The catalogue and its flag are function statics, so the catalogue is created on the first call
// and does not depend on the order in which globals of different files are initialised. Nothing
// that AddClasses runs may call this function, because entering call_once again on the same flag
// from inside it cannot complete. Callers get a const reference, so the list is closed once it is
// built.
const Platform::ClassCatalogue& DesignDataCatalogue() {
  static Platform::ClassCatalogue catalogue;
  static std::once_flag once;
  std::call_once(once, [] { AddClasses(catalogue); });
  return catalogue;
}

}  // namespace Korvane::GDI
