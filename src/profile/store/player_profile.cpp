// Player profile: fresh set-up, login ids, timers and the battle hand-over character. Main thread.
#include "profile/store/player_profile.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "core/battle_data.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/perks_section.h"
#include "gamedata/small_settings.h"
#include "profile/store/connection_id.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage.h"

namespace Korvane::Profile::Store {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Hands the whole profile to the storage for each section save, resets a profile to a new player's
// state, records login ids and builds the character used in battle. The save methods discard the
// task they get back, so a caller learns nothing of the outcome. Set-up and battle hand-over both
// read the current design data through CurrentInfo, which throws when none is loaded, so loading
// must come first.
void PlayerProfile::SaveInfo(IProfileStorage& storage) const {
  (void)storage.SaveInfo(*this);
}
void PlayerProfile::SaveStats(IProfileStorage& storage) const {
  (void)storage.SaveStats(*this);
}
void PlayerProfile::SaveResources(IProfileStorage& storage) const {
  (void)storage.SaveResources(*this);
}
void PlayerProfile::SaveLoot(IProfileStorage& storage) const {
  (void)storage.SaveLoot(*this);
}
void PlayerProfile::SaveSync(IProfileStorage& storage) const {
  (void)storage.SaveSync(*this);
}
void PlayerProfile::SaveArsenal(IProfileStorage& storage) const {
  (void)storage.SaveArsenal(*this);
}
void PlayerProfile::SaveCharacters(IProfileStorage& storage) const {
  (void)storage.SaveCharacters(*this);
}
void PlayerProfile::SaveQuests(IProfileStorage& storage) const {
  (void)storage.SaveQuests(*this);
}
void PlayerProfile::SaveMatches(IProfileStorage& storage) const {
  (void)storage.SaveMatches(*this);
}

namespace {

// Turns a std::exception from one set-up step into log entries, so the steps after it still run.
// Nothing is rolled back: whatever the step changed before it threw stays.
void Guarded(const char* step, const std::function<void()>& setup) {
  try {
    setup();
  } catch (const std::exception& error) {
    Debug::LogError(Modules::Profile,
                    std::string("[PlayerProfile] - SetupDefaultProfile: ") + step + " failed");
    Debug::LogException(Modules::Profile, error);
  }
}

}  // namespace

void PlayerProfile::SetupFreshProfile() {
  Debug::Log(Modules::Profile, "[PlayerProfile] - SetupDefaultProfile");
  // Fetched before any section is touched: if no design data is loaded this throws and the profile
  // keeps its old contents.
  const GDI::GDInfo& info = CurrentInfo();
  const GDI::ProfleFreshData* fresh = info.ProfileFreshData();

  // Replacing the sections first means a step that fails below leaves defaults behind, not the
  // previous player's data. The info section is not replaced, because it holds the Uid and login
  // ids.
  _quests = QuestsStore();
  _stats = StatsStore();
  _resources = ResourcesStore();
  _loot = LootStore();
  _arsenal = ArsenalStore();
  _characters = CharactersStore();
  _info.Name = std::string();
  _info.RenameNicknameCount = 0;

  Guarded("Loot", [this] { _loot.SetupFreshProfileState(); });
  Guarded("Sync", [this] { _sync.SetupFreshProfileState(); });
  Guarded("Characters", [this] { _characters.SetupFreshProfileState(); });
  Guarded("Arsenal", [this] { _arsenal.SetupFreshProfileState(); });
  Guarded("Quests", [this] { _quests.SetupFreshProfileState(); });

  // Must follow the reset of the stats, which would wipe the value. A negative start value is
  // raised to 0 before the cast; otherwise -1 would become 4294967295.
  if (const GDI::LevelsInfo* levels = info.Levels()) {
    _stats.SetXp(static_cast<std::uint32_t>(std::max(levels->FirstLevelExperience(), 0)));
  }
  // Without a fresh record the resources stay as the reset left them.
  if (fresh != nullptr) {
    _resources.SetSoftMoneyMut(fresh->Soft);
    _resources.SetHardMoneyMut(fresh->Hard);
    _resources.SetWexelMut(fresh->Wexel);
    _resources.SetPerkPointsMut(fresh->PerkPoints);
    _resources.SetTechPointsMut(fresh->TechPoints);
    _resources.SetQualityPointsMut(fresh->QualityPoints);
    _resources.SetConsumableAmmoKitMut(fresh->ConsumableAmmoKit);
    _resources.SetConsumableMedKitMut(fresh->ConsumableMedKit);
  }
  // The arsenal's own fresh step already owns the starting weapon (skipped and logged there when its
  // index is outside 1..59).
}

Lumora::DateTime PlayerProfile::GetNearestTimer() const {
  return std::min(_matches.GetNearestTimer(), _quests.GetNearestTimer());
}

// One call can add at most 255, so a caller has to split a longer span.
void PlayerProfile::UpdateTimeInGame(std::uint8_t deltaTime) {
  _stats.TimeInGame += deltaTime;
}

namespace {

// FNV-1a of the text, for telling log lines apart without showing a login key.
std::string ShortHash(std::string_view text) {
  // Unsigned arithmetic wraps at 32 bits, as the hash needs, and the byte cast stops characters
  // above 127 from being sign-extended. Empty text gives the start value, printed as 811c9dc5.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  char out[9];
  std::snprintf(out, sizeof out, "%08x", hash);
  return out;
}

// The type part when it names a login type, else "?".
std::string KindOf(std::string_view text) {
  // The head is decoded with a dummy key, so a known type is still named when the real key is what
  // failed: "Apple:" is retried as "Apple:x" and gives Apple. Text without a colon gives "?", so
  // none of it is echoed.
  const std::size_t colon = text.find(':');
  const std::string_view head = text.substr(0, colon);
  const auto decoded = colon == std::string_view::npos
                           ? std::nullopt
                           : ConnectionId::TryDecodeFromString(std::string(head) + ":x");
  return decoded ? ToString(decoded->Type()) : std::string("?");
}

}  // namespace

void PlayerProfile::UpdateInfoIds(std::string_view connectionIdString) {
  std::optional<ConnectionId> id;
  // Decoding can fail by an empty result or by an ArgumentException; both end as an empty id and
  // share the error branch below.
  try {
    id = ConnectionId::TryDecodeFromString(connectionIdString);
  } catch (const Lumora::ArgumentException&) {
    id.reset();  // a blank key
  }
  if (!id) {
    Debug::LogError(Modules::Profile, "[PlayerProfile] - UpdateInfoIds: - Cant find user for connection " +
                                          KindOf(connectionIdString) + " #" + ShortHash(connectionIdString));
    return;
  }
  // Stays null when the decoded type has no case below; such an id is then dropped without a log
  // line.
  std::optional<std::string>* field = nullptr;
  switch (id->Type()) {
    case ETypeConnection::Facebook:
      field = &_info.FacebookId;
      break;
    case ETypeConnection::Vkontakte:
      field = &_info.VkontakteId;
      break;
    case ETypeConnection::Apple:
      field = &_info.AppleId;
      break;
    case ETypeConnection::GameCenter:
      field = &_info.GameCenterId;
      break;
    case ETypeConnection::PlayService:
      field = &_info.PlayServiceId;
      break;
    case ETypeConnection::AdvertisingId:
      field = &_info.AdvertisingId;
      break;
    case ETypeConnection::DeviceId:
      field = &_info.DeviceId;
      break;
    case ETypeConnection::PublicId:
      field = &_info.PublicId;
      break;
  }
  if (field != nullptr) *field = id->Key();
}

Common::Core::BattleCharacterData PlayerProfile::ConstructBattleCharacterData() const {
  using TL = Common::Core::BattleCharacterData::TL;
  Common::Core::BattleCharacterData data;
  const std::int32_t weaponIndex = _characters.EquippedWeaponIndex;
  // Two separate index ranges are valid, ordinary weapons and temporary ones. Index 0 or one in
  // the gap, such as 100, skips the lookup and leaves the default weapon.
  const bool validIndex = (weaponIndex >= 1 && weaponIndex < ArsenalStore::WeaponsCount) ||
                          (weaponIndex >= ArsenalStore::TempWeaponStartIndex &&
                           weaponIndex < ArsenalStore::TempWeaponStartIndex + ArsenalStore::TempWeaponsCount);
  if (validIndex) data.EquipedWeapon = _arsenal.GetWeaponItem(weaponIndex);

  const GDI::GDInfo& info = CurrentInfo();
  const std::vector<GDI::Perks::SelectedBuff> none;
  Common::Core::AllBuffs buffs(&none);
  const GDI::Perks::PerksGdInfoSection* perks = info.Perks();
  // The default perk is the only buff added here; without one, an empty set is handed over.
  if (perks != nullptr && perks->DefaultPerk != GDI::EntityType::None) {
    buffs.AddBuff(perks->DefaultPerk.Element(), GDI::Perks::BuffLevel::BaseLevel);
  }
  data.SetCharacterBuffs(buffs);

  ArsenalStore& arsenal = const_cast<ArsenalStore&>(_arsenal);  // the level accessors only read here
  TL chest, glove, pants, head;
  // In this mode the four levels come straight from the slot array, in the order chest, glove,
  // pants, head, and the equipped wear data is ignored.
  if (GDI::Arsenal20Enabled(info)) {
    chest = {GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 0), _arsenal._armors[0]};
    glove = {GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 0), _arsenal._armors[1]};
    pants = {GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorPants, 0), _arsenal._armors[2]};
    head = {GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorHead, 0), _arsenal._armors[3]};
  } else {
    // One byte holds both worn indexes: 0x21 means body 1 and gloves 2.
    const std::uint8_t body = _characters.EquippedWearData & 0x0F;
    const std::uint8_t gloves = _characters.EquippedWearData >> 4;
    // Index 0 or one past the range leaves the piece empty and keeps the level lookup within
    // bounds. Pants and head always stay empty in this branch.
    if (body >= 1 && body < ArsenalStore::ArmorsCount) {
      chest = {_characters.GetEquippedWearItem(GDI::EWear::ArmorChest), arsenal.BodyArmor(body)};
    }
    if (gloves >= 1 && gloves < ArsenalStore::ArmorsCount) {
      glove = {_characters.GetEquippedWearItem(GDI::EWear::ArmorGlove), arsenal.Glove(gloves)};
    }
  }
  data.SetArmor(chest, glove, pants, head);
  return data;
}

}  // namespace Korvane::Profile::Store
