// The client root as the analytics client's game-data provider: every value is read from the profile
// cache, the design data and the settings at the call, and each per-object entry gets a new random key.
// Main thread only.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "game/client_game.h"
#include "core/game_settings.h"
#include "core/hud_positions.h"
#include "framework/config/guid.h"
#include "framework/runtime_helpers.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/weapon_info.h"
#include "telemetry/analytics/analytics.h"
#include "integrations/apps_flyer_integration.h"
#include "network/network_manager.h"
#include "platform/device_info.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane {

using Slice = Integrations::IGameDataProvider::Slice;

namespace {

// Fills the sections of an analytics report by copying profile, design data and settings values
// into plain structs; no finished section is kept between calls. Getters that need the profile go
// through CachedProfile and so have no missing-profile case of their own, while settings and
// design data pointers are tested where they are used, with zero, an empty string or an untouched
// default as the fallback. Rows for loot boxes, weapons, equipment and contracts carry the
// caller's progressSliceKey, so rows built with one key can be joined, plus fresh keys from
// NewKey.
const Profile::Store::PlayerProfile& CachedProfile() {
  // Events can be sent before the profile layer has a profile (at boot, or by a screen shown without one):
  // they then report an empty profile's values.
  if (const Profile::Store::PlayerProfile* profile = Game::ProfileCache()) return *profile;
  // Created on first use and never deleted, so the returned reference stays valid during shutdown,
  // when other static objects may already be destroyed.
  static const Profile::Store::PlayerProfile* const none = new Profile::Store::PlayerProfile();
  return *none;
}

std::string NewKey() {
  return Game::NewGuid().ToString();
}

// Gives the catalogue's text for the value, or its decimal number when the enum type is not in the
// catalogue.
template <class E>
std::string EnumName(E value) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<E>())
    return type->Format(static_cast<std::int64_t>(value));
  return std::to_string(static_cast<std::int64_t>(value));
}

// The names are spelled out here and do not depend on the enum catalogue. There is no default
// case, so a value that matches none of the names leaves the switch and is reported as its number.
std::string QualityName(Common::Engine::ERenderQuality quality) {
  using Q = Common::Engine::ERenderQuality;
  switch (quality) {
    case Q::Low:
      return "Low";
    case Q::Medium:
      return "Medium";
    case Q::High:
      return "High";
    case Q::Ultra:
      return "Ultra";
    case Q::Custom:
      return "Custom";
    case Q::Lobby:
      return "Lobby";
  }
  return std::to_string(static_cast<int>(quality));
}

std::string ZoomName(Common::Engine::ZoomControl zoom) {
  using Z = Common::Engine::ZoomControl;
  switch (zoom) {
    case Z::Fingers:
      return "Fingers";
    case Z::Slider:
      return "Slider";
    case Z::Smooth:
      return "Smooth";
  }
  return std::to_string(static_cast<int>(zoom));
}

// Cut toward zero and held to the range of T (negative and NaN give 0).
template <class T>
T SaturateTo(double value) {
  // The negated comparison is deliberate in its effect: NaN fails every ordering test, so it ends
  // here instead of reaching the cast.
  if (!(value > 0.0)) return 0;
  // Tested before the cast, because converting an out-of-range double to an integer is undefined.
  // For a 32-bit signed T, 3000000000.0 gives 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// An id that is set but empty counts as absent, the same as one that is not set.
bool Present(const std::optional<std::string>& id) {
  return id && !id->empty();
}

}  // namespace

// [SECTION] Simple values

std::uint64_t Game::GetUserId() {
  return Profile::Game::DeviceProfileId();
}
std::uint16_t Game::GetGDVersion() {
  return Common::Engine::Game::InfoVersion();
}
std::string Game::GetLanguage() {
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  return settings != nullptr ? Platform::ToString(settings->Locale.Get()) : std::string();
}
std::string Game::GetQualitySetting() {
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  return settings != nullptr ? QualityName(settings->RenderQuality.Get()) : std::string();
}
bool Game::IsOnline() {
  const Network::NetworkManager* network = Network();
  // Without a network manager the client reports itself as offline.
  return network != nullptr && network->IsOnline;
}
bool Game::CollectFpsActive() {
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  return settings != nullptr && settings->CollectFps.Get();
}
bool Game::IsProfileServer() {
  return CachedProfile().Stats().ServerProfile();
}
std::string Game::PlayerName() {
  // The name leaves here as Base64, also inside GetUser, so a consumer has to decode it. A missing
  // nickname is encoded as an empty string.
  return Lumora::Utils::StringExtensions::ToBase64(CachedProfile().NickName().value_or(std::string()));
}
// The character is not reported by name on the client: always "0".
std::string Game::GetUserCharacter() {
  return "0";
}

// [SECTION] User and progress

Integrations::IGameDataProvider::UserProgressSection Game::GetUserProgress(std::int64_t) {
  const auto& stats = CachedProfile().Stats();
  // The argument is not used: the values are those of the cached profile at the time of the call,
  // and the third is fixed at 0.
  return {stats.Level(), stats.Rank(), 0};
}

Integrations::IGameDataProvider::UserSection Game::GetUser(std::int64_t) {
  Integrations::IGameDataProvider::UserSection user;
  user.AdvertisingId = Integrations::Analytics::AdvertisingId();
  user.IDFV = std::nullopt;
  user.InstallId = Integrations::EngineDevice::DeviceUniqueIdentifier();
  // The same id that GetUserId returns, converted to the signed type of this field.
  user.GameUserId = static_cast<std::int64_t>(Profile::Game::DeviceProfileId());
  user.PlayerName = PlayerName();
  user.AppsflyerId = Integrations::AppsFlyerIntegration::GetDeviceId();
  return user;
}

Slice::ResourcesSection Game::GetUserResources() {
  const auto& r = CachedProfile().Resources();
  Slice::ResourcesSection out;
  out.SoftMoney = r.SoftMoney();
  out.HardMoney = r.HardMoney();
  out.QualityPoints = r.QualityPoints();
  out.Wexel = r.Wexel();
  out.PerkPoints = r.PerkPoints();
  out.TechPoints = r.TechPoints();
  out.Drones = r.ConsumableDrone();
  out.PiercingAmmo = r.ConsumableAmmoKit();
  out.Medkits = r.ConsumableMedKit();
  return out;
}

Slice::StatisticsSection Game::GetUserStatistics() {
  const auto& s = CachedProfile().Stats();
  Slice::StatisticsSection out;
  // Deaths are raised to at least 1, so 12 kills without a death give 12 and not a division by
  // zero; 12 kills and 5 deaths give 2.4. Both sides are cast first to keep the fraction.
  out.KillDeath = static_cast<float>(s.Kills) / static_cast<float>(std::max<std::uint32_t>(s.Deaths, 1));
  out.WinStreak = s.MaxVictorySeries;
  out.Wins = s.Wins;
  out.Headshots = s.HeadShots;
  out.Kills = s.MaxFragCount;
  out.BestStreak = s.MaxKillSeries;
  out.Accuracy = s.AverageAccuracy();
  out.HighScore = s.MaxScoreInBattle;
  return out;
}

Slice::ProgressSection Game::GetUserTotalProgress() {
  const auto& s = CachedProfile().Stats();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* levels = info != nullptr ? info->Levels() : nullptr;
  const auto* ranks = info != nullptr ? info->Ranks() : nullptr;
  // Without design data the start values are 0, and the Current fields below then report the full
  // totals.
  const std::int64_t levelStart = levels != nullptr ? levels->GetExperience(s.Level()) : 0;
  const std::int64_t rankStart = ranks != nullptr ? ranks->GetRankPoints(s.Rank()) : 0;
  // The sum is computed as int and capped before it is narrowed. At rank 255 the lookup stays at
  // 255, where a plain cast of 256 would wrap to rank 0.
  const std::int64_t nextRank =
      ranks != nullptr ? ranks->GetRankPoints(static_cast<std::uint8_t>(std::min<int>(s.Rank() + 1, 255)))
                       : 0;
  Slice::ProgressSection out;
  // Experience gained since the level began: 1500 in total with a level start of 1200 gives 300.
  // The subtraction is done in signed 64 bits, so a total below the start gives a negative number
  // instead of wrapping.
  out.Experience.Current = static_cast<std::int32_t>(static_cast<std::int64_t>(s.Xp()) - levelStart);
  out.Experience.UpperLevel = static_cast<std::int32_t>(levelStart);
  out.RankPoints.Current = static_cast<std::int32_t>(static_cast<std::int64_t>(s.InternalGlory) - rankStart);
  out.RankPoints.UpperLevel = static_cast<std::int32_t>(nextRank);
  out.UserLevel = s.Level();
  out.UserRank = s.Rank();
  out.UserLeague = 0;
  return out;
}

// [SECTION] Settings

Slice::SettingsSection Game::GetUserSettings() {
  Slice::SettingsSection out;
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  const Platform::DeviceInfo& device = Platform::DeviceInfo::Current();
  out.ScreenResolution.X = device.DisplayWidth;
  out.ScreenResolution.Y = device.DisplayHeight;
  // The layout is built even without settings, from an empty text, so the HUD entries and the
  // screen size are filled in either case.
  const HUDPositions layout =
      HUDPositions::FromSetting(settings != nullptr ? settings->HudPositions.Get() : "");
  // Passes on x, y and z of a control's entry; the fourth component is not reported.
  const auto carry = [&](HUDPositions::EControl control) {
    const glm::vec4& e = layout.Entry(control);
    return Integrations::PulsegridDataModel::Common::Vector3{e.x, e.y, e.z};
  };
  using C = HUDPositions::EControl;
  auto& hud = out.HudElements;
  hud.FireButton = carry(C::FireButton);
  hud.AimButton = carry(C::AimButton);
  hud.ReloadButton = carry(C::ReloadButton);
  hud.ExplosiveAmmoButton = carry(C::ExplosiveAmmoButton);
  hud.MedkitButton = carry(C::MedkitButton);
  hud.NanobotsButton = carry(C::NanobotsButton);
  hud.CoverButton = carry(C::CoverButton);
  hud.MoveLeft = carry(C::MoveLeft);
  hud.MoveRight = carry(C::MoveRight);
  hud.ActivePerk1 = carry(C::ActivePerk1);
  hud.ActivePerk2 = carry(C::ActivePerk2);
  hud.ActivePerk3 = carry(C::ActivePerk3);
  hud.Wind = carry(C::Wind);
  // Everything below reads through the settings pointer, so this check must stay ahead of it.
  // Without settings those fields keep the defaults of the section.
  if (settings == nullptr) return out;
  out.GraphicQuality = QualityName(settings->RenderQuality.Get());
  out.SoundLevel = static_cast<float>(settings->SfxVolume);
  out.MusicLevel = static_cast<float>(settings->MusicVolume);
  out.FistPersonSensivity = static_cast<float>(settings->FistPersonSensivity);
  out.ThirdPersonSensivity = static_cast<float>(settings->ThirdPersonSensivity);
  out.ZoomType = ZoomName(settings->ZoomControls.Get());
  out.ScopeType = settings->CrossOverlay.Get();
  out.StickersOn = settings->StickyMarks.Get();
  out.FpsOn = settings->ShowFps.Get();
  out.ShowLatency = settings->ShowLatency.Get();
  return out;
}

// [SECTION] Loot boxes

Slice::LootboxesSection Game::GetUserLootboxes(const std::string& progressSliceKey) {
  const auto& loot = CachedProfile().Loot();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* lootInfo = info != nullptr ? info->Loot() : nullptr;
  const double perHour = lootInfo != nullptr ? lootInfo->HardMoneyPerHour : 0.0;
  // Read once, so State and TimeLeft of all slots in a report are judged against the same instant.
  const Lumora::DateTime now = Profile::Store::ProfileTime::UtcNow();
  Slice::LootboxesSection out;
  std::vector<Slice::LootboxSlot> entries;
  // The slot count comes from the profile; the walk never passes the group's capacity.
  const std::int32_t slots =
      std::min<std::int32_t>(loot.AvailableTimerSlots(), Profile::Store::LootStore::TimerBoxCount);
  for (std::int32_t i = 0; i < slots; ++i) {
    const auto box = loot.GetTimerBox(i);
    // Empty slots give no row, and the others keep their own position as SlotId. Boxes in slots 0
    // and 2 report ids 0 and 2, with a busy count of 2.
    if (box.IsNone()) continue;
    Slice::LootboxSlot slot;
    slot.ProgressSliceKey = progressSliceKey;
    slot.LootboxKey = NewKey();
    slot.SlotId = i;
    const bool timer = box.IsTimer();
    slot.Type = timer ? "timer" : "wexel";
    slot.EntityId = box.Type.RawUid();
    slot.EntityName = box.Type.ToString();
    if (timer) {
      const bool passed = box.TargetTime() < now;
      slot.State = passed ? "readyopen" : "inprogress";
      // Whole seconds, with the fraction cut off: 90.7 seconds left reports 90. The tick
      // difference is made a double before the division, and a very distant target is held at the
      // largest 32-bit value.
      slot.TimeLeft = passed
                          ? 0
                          : SaturateTo<std::int32_t>(static_cast<double>(box.TargetTime().Ticks - now.Ticks) /
                                                     Lumora::DateTime::TicksPerSecond);
      slot.Currency = "MoneyHard";
      const double hoursLeft = passed ? 0.0 : std::max(0.0, box.LeftTime().TotalHours());
      // The price of opening now, rounded up to a whole unit: 1.25 hours at 10 per hour is 12.5
      // and costs 13. A box whose time has passed costs 0, and so does any timer box when the loot
      // design data is missing.
      slot.Cost = SaturateTo<std::uint32_t>(std::ceil(perHour * hoursLeft));
    } else {
      slot.State = "readybuy";
      slot.TimeLeft = 0;
      slot.Currency = "MoneyWexel";
      // Boxes without a timer take their cost directly from the stored value; the hourly rate
      // plays no part.
      slot.Cost = box._value2;
    }
    entries.push_back(std::move(slot));
  }
  out.LootBoxesSlots = loot.TotalBoxesCount();
  // The size must be read before the next line moves the vector away.
  out.LootBoxexSlotsBusy = static_cast<std::int32_t>(entries.size());
  out.Lootboxes = std::move(entries);
  return out;
}

// [SECTION] Arsenal

Slice::ArsenalSection Game::GetUserArsenal(const std::string& progressSliceKey) {
  const auto& profile = CachedProfile();
  const auto& arsenal = profile.Arsenal();
  const auto& characters = profile.Characters();
  std::vector<Slice::Weapon> weapons;
  // Shared by bought and temporary weapons, so both kinds report the same fields. The index is
  // passed separately because it decides Equipped and is not taken from the item.
  const auto addWeapon = [&](const GDI::WeaponItem& item, std::int32_t index) {
    const GDI::WeaponData data = item.Data();
    const std::int32_t body = data.BodyLevel();
    Slice::Weapon w;
    w.ProgressSliceKey = progressSliceKey;
    w.WeaponKey = NewKey();
    w.Subcategory = item.Type().GetSubcategoryString();
    w.EntityId = item.Type().RawUid();
    const GDI::TypeInfo* info = item.Type().Info();
    w.EntityName = info != nullptr ? info->Name() : std::string("None");
    w.Level = body;
    w.Equipped = index == characters.EquippedWeaponIndex;
    // An attachment value combines the body level with the part's own level: body 4 and scope 2
    // give 3 * 4 + 2 = 14. One more body level therefore raises all five values by 3, even when no
    // part changed.
    w.Attachments.Scope = 3 * body + data.ScopeLevel();
    w.Attachments.Trigger = 3 * body + data.TriggerLevel();
    w.Attachments.Barrel = 3 * body + data.BarrelLevel();
    w.Attachments.Magazine = 3 * body + data.MagazineLevel();
    w.Attachments.Stock = 3 * body + data.StockLevel();
    weapons.push_back(std::move(w));
  };
  // Indices start at 1 and the upper bound is included. Weapons that are not bought are left out
  // here.
  for (std::int32_t index = 1; index <= 59; ++index) {
    const GDI::WeaponItem item = arsenal.GetWeaponItem(index);
    if (item.Data().IsBought()) addWeapon(item, index);
  }
  // Temporary weapons are added without the bought check. An index found in both sets yields two
  // rows with different weapon keys.
  for (const auto& [index, temp] : arsenal.GetTempWeapons()) addWeapon(temp.Weapon, index);

  std::vector<Slice::Equipment> equipment;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  // The null test must come first because the switch takes the design data by reference. When the
  // data is missing or the switch is on, the section carries an empty equipment list.
  if (info != nullptr && !GDI::Arsenal20Enabled(*info)) {
    // Works on a copy, since the cached profile is const and must not change through those
    // references.
    Profile::Store::ArsenalStore levels = arsenal;  // the level accessors hand out references
    for (const GDI::EWear wear : {GDI::EWear::ArmorGlove, GDI::EWear::ArmorChest}) {
      for (std::uint8_t index = 1; index <= 3; ++index) {
        const bool glove = wear == GDI::EWear::ArmorGlove;
        const std::uint8_t level = glove ? levels.Glove(index) : levels.BodyArmor(index);
        // Level 0 gives no row, so the two kinds with three indices each produce at most six.
        if (level == 0) continue;
        const GDI::EntityType item = GDI::EntityTypes::GetArmorType(wear, index);
        const auto* piece = item.TypedInfo<GDI::EquipmentInfo>();
        Slice::Equipment e;
        e.ProgressSliceKey = progressSliceKey;
        e.EquipmentKey = NewKey();
        e.EntityId = item.RawUid();
        // A piece without design data, or without an upgrade row for its level, reports as a weapon
        // without info does rather than dropping the whole report.
        e.EntityName = piece != nullptr ? piece->Name() : std::string("None");
        e.ArmorLevel = level;
        e.ArmorPoints = 0;
        if (piece != nullptr && piece->UpgradeCount() > 0) {
          // The handler covers only the upgrade lookup, so a failure costs the armor points of one
          // piece while its id, name, level and equipped state are still reported.
          try {
            e.ArmorPoints = piece->GetUpgradeInfo(level).Armor;
          } catch (const std::exception&) {
            e.ArmorPoints = 0;
          }
        }
        // Compared within its own kind: glove 2 is matched against the equipped glove, never
        // against the chest piece.
        e.Equipped = index == characters.GetEquippedWear(wear);
        equipment.push_back(std::move(e));
      }
    }
  }
  Slice::ArsenalSection out;
  out.Weapons = std::move(weapons);
  out.Equipments = std::move(equipment);
  return out;
}

Slice::AbilitiesSection Game::GetUserAbilities(const std::string&) {
  Slice::AbilitiesSection out;
  // An empty list is assigned explicitly, so the section reports a list without entries.
  out.Perks = std::vector<Slice::Perk>{};
  return out;
}

// [SECTION] Contracts

Slice::ContractsSection Game::GetUserContracts(const std::string& progressSliceKey) {
  const auto& quests = CachedProfile().Quests();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* questsInfo = info != nullptr ? info->Quests() : nullptr;
  std::vector<Slice::Contract> rows;
  const auto& items = quests.ContractsCuba.Items;
  for (std::int32_t i = 0; i < Profile::Store::QuestsStore::SlotsPerPack; ++i) {
    const auto& quest = items[i];
    // Made once per quest, outside the inner loop, so the rows of one contract share it while
    // ConditionKey is new for each row.
    const std::string contractKey = NewKey();
    for (int pass = 0; pass < 3; ++pass) {
      const GDI::Quests::EBattleCondition condition = quest.Condition();
      // A quest without a condition adds no row at all; its contract key is then simply unused.
      if (condition == GDI::Quests::EBattleCondition::None) continue;
      Slice::Contract row;
      row.ProgressSliceKey = progressSliceKey;
      row.ContractKey = contractKey;
      row.ConditionKey = NewKey();
      row.Category = "Regular";
      row.ConditionName = EnumName(condition);
      row.ConditionCompleteCount = quest.GetCounterByCondition(condition);
      // Without design data the target is reported as 0, while the counter still comes from the
      // profile.
      row.ConditionTotalCount =
          questsInfo != nullptr ? questsInfo->GetCondition(quest.Uid()).CompleteCount : 0;
      row.Complexity = EnumName(quest.Complexity());
      // The status follows the cooldown alone; the condition counters are not compared with their
      // target.
      row.Status = quest.IsOnCooldown() ? "Completed" : "InProgress";
      rows.push_back(std::move(row));
    }
  }
  Slice::ContractsSection out;
  // A reset time that has already passed is reported as 0, not as a negative number. Both reset
  // fields receive this one value.
  const std::int32_t reset = std::max(0, quests.TimeLeftToResetQuests());
  out.ContractRegularResetTime = reset;
  out.ContractMissionResetTime = reset;
  out.Contracts = std::move(rows);
  return out;
}

// [SECTION] Logins

Slice::AuthSection Game::GetUserAuth() {
  const auto& info = CachedProfile().Info();
  Slice::AuthSection out;
  // The ids are passed on as stored, so one that is set but empty is still copied here; only the
  // login type below filters such ids out.
  out.FacebookId = info.FacebookId;
  out.VkontakteId = info.VkontakteId;
  out.AppleId = info.AppleId;
  out.GameCenterId = info.GameCenterId;
  out.PlayServiceId = info.PlayServiceId;
  std::string type;
  // Appends a name for each id that is present, with a comma only between names. The order of the
  // calls fixes the order in the text: Apple and VK ids give "apple,vk" whichever was linked
  // first.
  const auto add = [&](const std::optional<std::string>& id, const char* name) {
    if (!Present(id)) return;
    if (!type.empty()) type += ",";
    type += name;
  };
  add(info.AppleId, "apple");
  add(info.FacebookId, "facebook");
  add(info.GameCenterId, "gamecenter");
  add(info.PlayServiceId, "playservice");
  add(info.VkontakteId, "vk");
  // With no id present the account is reported as a guest, so the login type is never empty.
  out.LoginType = type.empty() ? std::string("guest") : type;
  return out;
}

}  // namespace Korvane
