// Progression, economy and battle events: weapon and equipment updates, user progress, tutorial steps,
// contracts, perk resets, purchases, loot boxes, battle attempts, the host's battle reports and custom
// events, with the facade groups that send them. Every builder catches its own failure; every facade
// operation is guarded. Main thread only.
#include <nlohmann/json.hpp>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/perk_settings.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;
using Pulsegrid::State;
namespace Model = PulsegridDataModel;
using GDI::EntityType;
using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;
using Pulsegrid::Build;
using Pulsegrid::Guarded;

namespace Pulsegrid {

// The registered name of an enumeration value; a value with no name (or an enumeration not registered)
// gives its number.
template <class E>
std::string EnumName(E value) {
  // A function-local static in a template exists once per enumeration type, so the registration
  // runs on the first EnumName call for each E and is skipped on later calls for that type. It
  // must finish before the catalogue lookup below, or the lookup could miss the names.
  static const bool registered = [] {
    GDI::RegisterEntityTypeEnums();
    GDI::RegisterItemEnums();
    GDI::Perks::RegisterPerkEnums();
    GDI::Quests::RegisterQuestEnums();
    return true;
  }();
  (void)registered;
  // Going through the underlying type keeps the sign and width of the stored value: a byte holding
  // 255 becomes 255, and a signed byte holding -1 stays -1 in the 64-bit number handed to Format.
  const auto raw = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
  const ::Platform::EnumType* type = ::Platform::EnumCatalogue::Of<E>();
  return type != nullptr ? type->Format(raw) : std::to_string(raw);
}

}  // namespace Pulsegrid

namespace {

using Pulsegrid::EnumName;

// Text form of a fresh GUID, for identifier fields that hold strings. Packages whose identifiers
// are of the Guid type take Pulsegrid::NewGuid directly instead.
std::string NewKey() {
  return Pulsegrid::NewGuid().ToString();
}

// The name of the entity's design-data item; empty when the current design data lacks it.
std::string ItemName(EntityType type) {
  // The lookup can give null, and the check below turns that into an empty name, so an event about
  // an unknown item still goes out with its numeric id. The info's own name field wins, and Name()
  // is asked only when that field is empty.
  const GDI::TypeInfo* info = type.Info();
  if (info == nullptr) return {};
  return !info->name.empty() ? info->name : info->Name();
}

// Builds the preference name under which one contract slot is stored, for example index 2 with
// suffix "Key" gives "Analytics/Contract/<group name>/2/Key". ContractStart, StoredContract and
// Stop must all build it here so that they meet at the same entry. The group part is the
// enumeration's registered name, so renaming a group value leaves contracts already stored under
// the old name out of reach.
std::string ContractKeyName(EQuestGroup group, std::uint8_t index, std::string_view suffix) {
  return "Analytics/Contract/" + EnumName(group) + "/" + std::to_string(index) + "/" + std::string(suffix);
}

// Turns one list into the JSON text that SendPackage takes beside the package. Each such text is
// paired with a sub-event name at the call.
template <class T>
std::string SubeventList(const Model::List<T>& list) {
  return Pulsegrid::ListToJson(list);
}

// One module difference between two states of a weapon, in the form the weapon_update event
// reports it.
struct ModuleChange {
  // Lower-case module name, "body" for the body itself, or "unknown" when no compared module
  // differs.
  std::string Part;
  // For the body this is its plain level. For another module it is the module level plus ten times
  // the body level, so the two can be read apart by digit while module levels stay below 10.
  std::int32_t LevelId = 0;
  // Numeric value of the module enumeration for the modules in the loop, 0 for the body and -1
  // when nothing changed.
  std::int32_t PartId = -1;
};

// Compares module levels and returns the first difference found, so one call describes one change
// even when several modules differ. With the body at level 2 and the barrel going from 2 to 3, the
// result is {"barrel", 23, number of Barrel}, since 3 + 10 * 2 = 23.
ModuleChange GetModuleChange(const GDI::WeaponData& now, const GDI::WeaponData& old) {
  using M = GDI::EWeaponModule;
  // The body comes first because the other modules' level ids are built on the body level. When
  // the body has changed, differences in the other modules are not reported by this call.
  if (now.GetModuleLevel(M::Body) != old.GetModuleLevel(M::Body)) {
    return {"body", now.GetModuleLevel(M::Body), 0};
  }
  // The order of this list decides which module is reported when more than one differs: a barrel
  // change hides a trigger change.
  for (const M module : {M::Barrel, M::Magazine, M::Scope, M::Stock, M::Trigger}) {
    if (now.GetModuleLevel(module) == old.GetModuleLevel(module)) continue;
    std::string name = EnumName(module);
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values other than EOF, which a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {name, now.GetModuleLevel(module) + 10 * now.GetModuleLevel(M::Body),
            static_cast<std::int32_t>(module)};
  }
  // Reached when all compared levels are equal. The caller still sends its event, with "unknown"
  // as the part.
  return {"unknown", 0, -1};
}

}  // namespace

// [SECTION] Lootbox.Reward and quest data

Model::Lootbox::Reward::Reward(Lumora::Guid instanceKey, Lumora::Guid eventKey, Lumora::Guid sessionKey,
                               Lumora::Guid advertId, GDI::EntityType entity, std::int32_t amount)
    : InstanceKey(instanceKey),
      EventKey(eventKey),
      SessionKey(sessionKey),
      AdvertisingId(advertId),
      RewardKey(Pulsegrid::NewGuid()),
      Amount(amount) {
  // A reward without an entity keeps the keys, the amount and its own new RewardKey, while the
  // entity id, name, category and subcategory stay at their defaults. Returning here also avoids
  // asking None for its category.
  if (entity == EntityType::None) return;
  EntityId = entity.RawUid();
  EntityName = entity.ToStringEx();
  Category = EnumName(entity.Category());
  Subcategory = entity.GetSubcategoryString();
}

// Writes the three conditions and complexities as plain numbers. FromJson looks up the same six
// field names, so a rename must be made in both, and contracts already stored under the old names
// would then read as defaults. The numeric values of both enumerations are part of the stored form
// too, so renumbering them changes what an old contract means.
std::string AnalyticsQuestData::ToJson() const {
  nlohmann::ordered_json json;
  json["Condition1"] = static_cast<int>(Condition1);
  json["Condition2"] = static_cast<int>(Condition2);
  json["Condition3"] = static_cast<int>(Condition3);
  json["Complexity1"] = static_cast<int>(Complexity1);
  json["Complexity2"] = static_cast<int>(Complexity2);
  json["Complexity3"] = static_cast<int>(Complexity3);
  return json.dump();
}

// Counterpart of ToJson that does not fail on bad text: whatever cannot be read keeps the default
// of AnalyticsQuestData. Fields are taken one by one, so a single bad entry does not discard the
// other five.
AnalyticsQuestData AnalyticsQuestData::FromJson(std::string_view text) {
  AnalyticsQuestData data;
  // With the last argument false the parser does not throw on malformed text but returns a
  // discarded value, which is not an object and so ends in the log-and-default branch below.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    Debug::LogError(Lumora::Utils::Logger::Modules::Analytics,
                    "[PulsegridIntegration] - AnalyticsQuestData: stored contract data is not a JSON object");
    return data;
  }
  // Copies one number into its field, or leaves the field's default when the entry is absent, not
  // an integer or out of range. The parameter is generic because conditions and complexities are
  // different enumeration types.
  auto read = [&json](const char* key, auto& field) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return;
    const auto value = it->get<std::int64_t>();
    // The range must be checked before the cast: 300 is refused here, whereas narrowed to a byte
    // it would turn into 44 and pass as some other value.
    if (value < 0 || value > 255) return;  // outside the byte the enumeration is stored in
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
  };
  read("Condition1", data.Condition1);
  read("Condition2", data.Condition2);
  read("Condition3", data.Condition3);
  read("Complexity1", data.Complexity1);
  read("Complexity2", data.Complexity2);
  read("Complexity3", data.Complexity3);
  return data;
}

// Builds the condition list for a contract event. The result always holds a list, possibly an
// empty one, and the entries keep the order 1, 2, 3.
Model::List<Model::Contract::QuestParams> AnalyticsQuestData::QuestParameters() const {
  Model::List<Model::Contract::QuestParams> list;
  // The list type is an optional, so it has to be given an empty vector before push_back can be
  // used on it. Without this a contract with no conditions would also read as an absent list
  // instead of an empty one.
  list.emplace();
  const std::pair<Condition, Complexity> entries[] = {
      {Condition1, Complexity1}, {Condition2, Complexity2}, {Condition3, Complexity3}};
  for (const auto& [condition, complexity] : entries) {
    // An unused slot is dropped together with its complexity. With Condition1 and Condition3 set
    // and Condition2 None, the result has two entries, so a position in the list is not the slot
    // number.
    if (condition == Condition::None) continue;
    list->push_back({EnumName(condition), EnumName(complexity)});
  }
  return list;
}

// [SECTION] Progression

void Analytics::WeaponUpdate(const GDI::WeaponItem& weapon, const GDI::WeaponData& oldWeaponData) {
  // The weapon must already carry the new levels and oldWeaponData the levels from before the
  // change. Called before the upgrade is applied, both states are equal and the part is reported
  // as "unknown".
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      const EntityType type = weapon.Type();
      // Found once up front, since the part name, part id and level id in the details below all
      // have to describe the same change.
      const ModuleChange change = GetModuleChange(weapon.Data(), oldWeaponData);
      Model::WeaponUpdatePackage package;
      package.Tech = PulsegridIntegration::GetTechSection();
      package.Application = PulsegridIntegration::GetApplicationSection();
      package.User = provider.GetUser(static_cast<std::int64_t>(provider.GetUserId()));
      package.Identifiers = {PulsegridIntegration::SessionKey(), NewKey()};
      package.ProgressDetails = {Pulsegrid::NowMs(),
                                 EnumName(type.Category()),
                                 EnumName(type.GetSubCategory<GDI::ToolKind>()),
                                 type.RawUid(),
                                 ItemName(type),
                                 change.Part,
                                 change.PartId,
                                 static_cast<std::uint16_t>(change.LevelId)};
      package.UserProgress = PulsegridIntegration::GetUserProgressSection();
      package.Connection = PulsegridIntegration::GetConnectionSection();
      // This event has no sub-events, so the package goes out without the list argument that other
      // events pass.
      PulsegridIntegration::SendPackage("weapon_update", package);
    });
  });
}

void Analytics::EquipmentUpdate(const GDI::EquipmentInfo& equipment, std::uint8_t equipLevel,
                                std::string_view battleKey) {
  // Unlike WeaponUpdate, the level is given by the caller, so nothing is compared here. The name
  // comes straight from the equipment passed in, not from ItemName: its name field first, then
  // Name() when that is empty. The identifiers are filled by position as session key, battle key,
  // event key.
  Guarded([&] {
    Build([&] {
      Pulsegrid::RequireProvider();
      const EntityType type = equipment.Type();
      Model::EquipmentUpdatePackage package;
      package.Tech = PulsegridIntegration::GetTechSection();
      package.Application = PulsegridIntegration::GetApplicationSection();
      package.User = PulsegridIntegration::GetUserSection();
      package.Identifiers = {PulsegridIntegration::SessionKey(), std::string(battleKey), NewKey()};
      package.ProgressDetails = {Pulsegrid::NowMs(),
                                 EnumName(type.Category()),
                                 EnumName(type.GetSubCategory<GDI::EWear>()),
                                 type.RawUid(),
                                 !equipment.name.empty() ? equipment.name : equipment.Name(),
                                 equipLevel};
      package.UserProgress = PulsegridIntegration::GetUserProgressSection();
      package.Connection = PulsegridIntegration::GetConnectionSection();
      PulsegridIntegration::SendPackage("equipment_update", package);
    });
  });
}

// Takes the package by value, so filling in the shared sections leaves the caller's object alone.
// The caller supplies UserProgress and Rewards, while the identifiers it set are replaced by the
// current session key and a new event key. The three unnamed parameters have no effect.
void Analytics::User::Progress(Model::UserProgressPackage data, Lumora::Guid, std::string_view,
                               std::uint16_t) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      data.Tech = PulsegridIntegration::GetTechSection();
      data.Application = PulsegridIntegration::GetApplicationSection();
      data.User = provider.GetUser(static_cast<std::int64_t>(provider.GetUserId()));
      data.Identifiers = {PulsegridIntegration::SessionKey(), NewKey()};
      data.Connection = PulsegridIntegration::GetConnectionSection();
      // The rewards go out twice, inside the package and as a sub-event list of their own.
      PulsegridIntegration::SendPackage("user_progress", data, {{"Rewards", SubeventList(data.Rewards)}});
    });
  });
}

// Records the tutorial position in the preferences and then reports it. Step and Cancel follow the
// latest call, even when the player goes back, while MaxStep never decreases. With a stored
// maximum of 5, step 3 stores Step 3 and keeps MaxStep 5, and step 7 raises both to 7. The
// preferences are written before the package is built, so the position is kept even if sending
// fails.
bool PulsegridIntegration::BabyStep(std::int32_t step, std::string_view stepName, bool cancelTutorial) {
  return Build([&] {
    using ::Platform::Preferences;
    // Must be read before MaxStep is overwritten below, because the decision about the step name
    // depends on the earlier maximum.
    const std::int32_t previousMax = Preferences::GetInt("Analytics/Tutorial/MaxStep", 0);
    const std::int32_t max = std::max(previousMax, step);
    Preferences::SetInt("Analytics/Tutorial/Step", step);
    Preferences::SetInt("Analytics/Tutorial/Cancel", cancelTutorial ? 1 : 0);
    Preferences::SetInt("Analytics/Tutorial/MaxStep", max);
    // The name belongs to the furthest step, so going back from 5 to 3 must not replace it.
    // Equality counts as well: repeating step 5 refreshes its name, and step 0 on a device with
    // nothing stored still records one.
    if (step >= previousMax) Preferences::SetString("Analytics/Tutorial/MaxStepName", stepName);
    Model::BabyStepPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = GetUserSection();
    package.Identifiers = {SessionKey(), NewKey()};
    package.Game = {cancelTutorial, Pulsegrid::NowMs(), std::string(TUTORIAL_CATEGORY), std::string(stepName),
                    step};
    package.UserProgress = GetUserProgressSection();
    package.Connection = GetConnectionSection();
    SendPackage("baby_step", package);
  });
}

// [SECTION] Contracts

namespace {

// Common part of the start, step and stop events, which all go out as "contract" and share the
// contract key, so the key ties them together. A step event adds Details.Step, a stop event adds
// Details.Reward, and a start event has neither. The User section is left to the caller because
// the three do not take it from the same source. ContractDate is the moment of this event, not the
// stored start of the contract.
Model::ContractPackage ContractEvent(const std::string& contractKey, const AnalyticsQuestData& data) {
  Model::ContractPackage package;
  package.Tech = PulsegridIntegration::GetTechSection();
  package.Application = PulsegridIntegration::GetApplicationSection();
  package.Identifiers = {PulsegridIntegration::SessionKey(), contractKey};
  package.Details.QuestParameters = data.QuestParameters();
  package.Details.ContractDate = Pulsegrid::NowMs();
  package.UserProgress = PulsegridIntegration::GetUserProgressSection();
  package.Connection = PulsegridIntegration::GetConnectionSection();
  return package;
}

// The stored key and data of a contract; data that does not parse reads as no conditions.
std::pair<std::string, AnalyticsQuestData> StoredContract(EQuestGroup group, std::uint8_t index) {
  // The "{}" default matters: a slot with no stored data then parses as an object without fields
  // and gives default data quietly, and FromJson's error log is kept for text that is really
  // damaged.
  return {::Platform::Preferences::GetString(ContractKeyName(group, index, "Key")),
          AnalyticsQuestData::FromJson(
              ::Platform::Preferences::GetString(ContractKeyName(group, index, "Data"), "{}"))};
}

// Fills the sections common to packages that the caller has prepared. It does not touch
// Identifiers or Details, so the caller must have set both, and it does not set a Network section,
// which some other packages carry.
template <class Package>
void FillCallerPackage(Package& data) {
  data.Tech = PulsegridIntegration::GetTechSection();
  data.Application = PulsegridIntegration::GetApplicationSection();
  data.User = PulsegridIntegration::GetUserSection();
  data.UserProgress = PulsegridIntegration::GetUserProgressSection();
  data.Connection = PulsegridIntegration::GetConnectionSection();
}

}  // namespace

// Opens a contract slot. The new key and the conditions are stored under group and index, and Step
// and Stop later need the same pair to find them. Starting again in an occupied slot overwrites
// the earlier key, so later events join the new contract. The result is what Build returns.
bool PulsegridIntegration::ContractStart(const AnalyticsQuestData& data, EQuestGroup group,
                                         std::uint8_t index) {
  return Build([&] {
    IGameDataProvider& provider = Pulsegrid::RequireProvider();
    // The key is created once and used both for the stored entry and for the event. Storing it
    // comes before sending, so a failed send still leaves the slot ready for the following steps.
    const std::string key = NewKey();
    ::Platform::Preferences::SetString(ContractKeyName(group, index, "Key"), key);
    ::Platform::Preferences::SetString(ContractKeyName(group, index, "Data"), data.ToJson());
    Model::ContractPackage package = ContractEvent(key, data);
    package.User = provider.GetUser(0);
    SendPackage("contract", package);
  });
}

// Reports progress in a contract opened by ContractStart with the same group and index. It reads
// the stored entry without changing it, so it can be called many times for one contract.
void Analytics::Contract::Step(EBattleCondition step, Group group, std::uint8_t index) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      const auto [key, data] = StoredContract(group, index);
      Model::ContractPackage package = ContractEvent(key, data);
      package.User = provider.GetUser(0);
      package.Details.Step = EnumName(step);
      PulsegridIntegration::SendPackage("contract", package);
    });
  });
}

void Analytics::Contract::Stop(const Model::List<Model::Contract::RewardStruct>& reward, Group group,
                               std::uint8_t index) {
  Guarded([&] {
    Build([&] {
      // The key and conditions must be read before the entries are deleted below. After this call
      // a Step for the same slot finds no stored conditions until ContractStart fills it again.
      const auto [key, data] = StoredContract(group, index);
      Model::ContractPackage package = ContractEvent(key, data);
      package.User = PulsegridIntegration::GetUserSection();
      package.Details.Reward = reward;
      PulsegridIntegration::SendPackage("contract", package);
    });
    // Also after a failed send: the contract is over, its keys must not stay for ever.
    ::Platform::Preferences::DeleteKey(ContractKeyName(group, index, "Key"));
    ::Platform::Preferences::DeleteKey(ContractKeyName(group, index, "Data"));
  });
}

// Sends the caller's package with its shared sections replaced. The Identifiers go out as the
// caller set them, since FillCallerPackage leaves them alone.
bool PulsegridIntegration::ContractTaken(Model::ContractTakenPackage data) {
  return Build([&] {
    FillCallerPackage(data);
    SendPackage("contract_taken", data, {{"Contracts", SubeventList(data.Details.Contracts)}});
  });
}

void Analytics::Contract::ConditionCompleted(Model::ContractConditionCompletedPackage data, Lumora::Guid,
                                             std::string_view, std::uint16_t) {
  Guarded([&] {
    Build([&] {
      // The Guid, text and number parameters are not used: the identifiers that count are those
      // already inside the package.
      FillCallerPackage(data);
      PulsegridIntegration::SendPackage("contract_condition_completed", data,
                                        {{"Conditions", SubeventList(data.Details.Conditions)}});
    });
  });
}

void Analytics::Contract::Delivered(Model::ContractDeliveredPackage data, Lumora::Guid, std::string_view,
                                    std::uint16_t) {
  Guarded([&] {
    Build([&] {
      // Same handling as ConditionCompleted, but with two sub-event lists, as a delivery names
      // both the contracts handed in and the rewards given for them.
      FillCallerPackage(data);
      PulsegridIntegration::SendPackage("contract_delivered", data,
                                        {{"Contracts", SubeventList(data.Details.Contracts)},
                                         {"Rewards", SubeventList(data.Details.Rewards)}});
    });
  });
}

void Analytics::Contract::Reset(const Model::ContractsResetPackage&, Lumora::Guid, std::string_view,
                                std::uint16_t) {}

// Fills the sections itself instead of using FillCallerPackage, because this package also carries
// a Network section and needs its session key set.
bool PulsegridIntegration::PerkReset(Model::PerkResetPackage data) {
  return Build([&] {
    data.Tech = GetTechSection();
    data.Connection = GetConnectionSection();
    data.UserProgress = GetUserProgressSection();
    data.Network = GetNetworkSection();
    data.User = GetUserSection();
    data.Application = GetApplicationSection();
    // Replaces just the session key, in Guid form. The remaining identifiers are the caller's and
    // have to be set before the call.
    data.Identifiers.SessionKey = SessionKeyGuid();
    SendPackage("reset_perks", data, {{"Perks", SubeventList(data.Abilities.Perks)}});
  });
}

// Sends a free-form event made up of a name and the current time. The identifiers are positional
// and their order differs from EquipmentUpdate: here the event key is second and the battle key
// third, so the initialiser cannot be copied from one to the other.
bool PulsegridIntegration::CustomEvent(std::string_view eventName, std::string_view battleKey) {
  return Build([&] {
    IGameDataProvider& provider = Pulsegrid::RequireProvider();
    Model::CustomEventPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = provider.GetUser(0);
    package.Identifiers = {SessionKey(), NewKey(), std::string(battleKey)};
    package.Event = {std::string(eventName), Pulsegrid::NowMs()};
    package.UserProgress = GetUserProgressSection();
    package.Connection = GetConnectionSection();
    SendPackage("custom_event", package);
  });
}

// [SECTION] Economy

std::string Analytics::Ingame::GetSubcategory(EntityType entityType) {
  switch (entityType.Category()) {
    case GDI::EnityKind::Weapon:
      return EnumName(entityType.GetSubCategory<GDI::ToolKind>());
    case GDI::EnityKind::Wear:
      return EnumName(entityType.GetSubCategory<GDI::EWear>());
    case GDI::EnityKind::Consumable:
    case GDI::EnityKind::Buff:
      return EnumName(entityType.GetSubCategory<GDI::Perks::BuffKind>());
    case GDI::EnityKind::WeaponPart:
      return EnumName(entityType.GetSubCategory<GDI::EWeaponPart>());
    default:
      return {};
  }
}

namespace {
using Received = Analytics::Ingame::Received;

// Describes one design-data entity as a received item. PurchaseKey and ReceiveKey are left unset,
// because PurchaseIngame assigns them when the purchase is reported.
Received EntityItem(EntityType type, float amount, std::string purchaseType) {
  Received item;
  item.Category = EnumName(type.Category());
  item.Subcategory = Analytics::Ingame::GetSubcategory(type);
  item.EntityId = std::to_string(type.RawUid());
  item.EntityName = ItemName(type);
  item.Amount = amount;
  item.PurchaseType = std::move(purchaseType);
  return item;
}

// Runs a list builder and turns a standard exception into a logged error and an absent list. A
// caller can therefore pass the result straight to PurchaseIngame, which accepts an absent list
// and still reports the purchase.
template <class Body>
Model::List<Received> OrNone(Body&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    ::Platform::LogOutput::LogException(error);
  }
  return std::nullopt;
}
}  // namespace

// A single-item list marked "upgrade", with the part name, part id and part level added. The Get
// overload for entities marks its item "new" and leaves the part fields unset.
Model::List<Received> Analytics::Ingame::PurchaseDetails::GetUpgradeItem(EntityType entityType,
                                                                         std::string_view partName,
                                                                         std::int32_t partId,
                                                                         std::int32_t level, float amount) {
  return OrNone([&] {
    Received item = EntityItem(entityType, amount, "upgrade");
    item.PartUpdated = std::string(partName);
    item.PartUpdateId = partId;
    item.PartUpdateLevelId = static_cast<std::uint16_t>(level);
    return Model::List<Received>(std::vector<Received>{std::move(item)});
  });
}

Model::List<Received> Analytics::Ingame::PurchaseDetails::Get(EntityType entityType, float amount) {
  return OrNone(
      [&] { return Model::List<Received>(std::vector<Received>{EntityItem(entityType, amount, "new")}); });
}

// For purchases that are not design-data entities, such as a service or a slot. The text serves as
// both id and name, and category, subcategory and purchase type keep their defaults. The named
// helpers below each pass a fixed text, which is what the event reports, so changing one changes
// the reported id.
Model::List<Received> Analytics::Ingame::PurchaseDetails::Get(std::string_view item, float amount) {
  Received received;
  received.EntityId = std::string(item);
  received.EntityName = std::string(item);
  received.Amount = amount;
  return std::vector<Received>{std::move(received)};
}

Model::List<Received> Analytics::Ingame::PurchaseDetails::BuySlot(float amount) {
  return OrNone([&] { return Get("BuySlot", amount); });
}
Model::List<Received> Analytics::Ingame::PurchaseDetails::ResetDailyQuests(float amount) {
  return Get("ResetDailyQuests", amount);
}
Model::List<Received> Analytics::Ingame::PurchaseDetails::ForceRespawn(float amount) {
  return Get("ForceRespawn", amount);
}
Model::List<Received> Analytics::Ingame::PurchaseDetails::LootBox(float amount) {
  return Get("LootBox", amount);
}
Model::List<Received> Analytics::Ingame::PurchaseDetails::UnlockLootBox(float amount) {
  return Get("UnlockLootBox", amount);
}

// Reports one purchase together with what was received for it. The list is taken by reference and
// modified: after the call the caller's items carry the keys assigned here, and passing the same
// list again overwrites them.
void Analytics::Ingame::PurchaseIngame(std::string_view purchaseId, GDI::Loot::Price price,
                                       Model::List<Received>& items, std::string_view battleKey) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      // One key for the whole purchase. It goes into each item and into the package identifiers,
      // which is how the received items are matched to their purchase.
      const Lumora::Guid purchaseKey = Pulsegrid::NewGuid();
      // An absent list is allowed: the loop is skipped and the event is sent without items. For
      // three items the loop gives one shared PurchaseKey and three different ReceiveKeys. This
      // has to run before the package copies the list and before it is turned into JSON, or both
      // would go out without the keys.
      if (items) {
        for (auto& item : *items) {
          item.PurchaseKey = purchaseKey;
          item.ReceiveKey = Pulsegrid::NewGuid();
        }
      }
      Model::PurchaseInGamePackage package;
      package.Tech = PulsegridIntegration::GetTechSection();
      package.Application = PulsegridIntegration::GetApplicationSection();
      package.User = provider.GetUser(0);
      package.Identifiers = {PulsegridIntegration::SessionKey(), std::string(battleKey),
                             purchaseKey.ToString()};
      package.PurchaseDetails = {std::string(purchaseId),
                                 Pulsegrid::NowMs(),
                                 {EnumName(price.Currency), static_cast<float>(price.Amount)},
                                 items};
      package.Connection = PulsegridIntegration::GetConnectionSection();
      package.UserProgress = PulsegridIntegration::GetUserProgressSection();
      PulsegridIntegration::SendPackage("purchase_ingame", package, {{"Received", SubeventList(items)}});
    });
  });
}

// Here the first Guid parameter is used, unlike in the neighbouring operations: it becomes the
// lootbox key of the event. The text and the number are ignored.
void Analytics::Lootbox::Receive(Model::LootboxReceivePackage data, Lumora::Guid lootboxKey, std::string_view,
                                 std::uint16_t) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      data.Tech = PulsegridIntegration::GetTechSection();
      data.Application = PulsegridIntegration::GetApplicationSection();
      data.Connection = PulsegridIntegration::GetConnectionSection();
      data.UserProgress = PulsegridIntegration::GetUserProgressSection();
      data.Network = PulsegridIntegration::GetNetworkSection();
      // Replaces the whole identifier section with the session key, the given lootbox key and a
      // new key for this event, so values the caller put there are lost.
      data.Identifiers = {PulsegridIntegration::SessionKeyGuid(), lootboxKey, Pulsegrid::NewGuid()};
      data.User = provider.GetUser(0);
      PulsegridIntegration::SendPackage("lootbox_receive", data,
                                        {{"Lootboxes", SubeventList(data.LootboxesStats.Lootboxes)}});
    });
  });
}

// Unlike Receive, this does not touch Identifiers and ignores the Guid parameter, so the caller
// must put the keys into the package itself.
void Analytics::Lootbox::Open(Model::LootboxOpenPackage data, Lumora::Guid, std::string_view, std::uint16_t) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      data.Tech = PulsegridIntegration::GetTechSection();
      data.Application = PulsegridIntegration::GetApplicationSection();
      data.User = provider.GetUser(0);
      data.Network = PulsegridIntegration::GetNetworkSection();
      data.Connection = PulsegridIntegration::GetConnectionSection();
      data.UserProgress = PulsegridIntegration::GetUserProgressSection();
      // Two separate lists: what came out, and the lootboxes the package describes.
      PulsegridIntegration::SendPackage("lootbox_open", data,
                                        {{"Rewards", SubeventList(data.Action.Rewards)},
                                         {"Lootboxes", SubeventList(data.LootboxesStats.Lootboxes)}});
    });
  });
}

void Analytics::Lootbox::BuySlot(const Model::LootboxBuySlotPackage&, Lumora::Guid, std::string_view,
                                 std::uint16_t) {}
void Analytics::Lootbox::Buy(const Model::LootboxBuyPackage&, Lumora::Guid, std::string_view, std::uint16_t) {
}

// [SECTION] Battles

void Analytics::BattleTry(const Model::BattleTryGameModeStruct& gameMode, std::string_view battleKind,
                          std::uint32_t battleNum, std::string_view address, std::string_view battleKey) {
  Guarded([&] {
    Build([&] {
      IGameDataProvider& provider = Pulsegrid::RequireProvider();
      // The User section is put together by hand from the advertising id, install id, user id and
      // player name. Its other fields keep their defaults, unlike in events that take a complete
      // section from the provider.
      Model::BattleTryPackage package;
      package.Tech = PulsegridIntegration::GetTechSection();
      package.Application = PulsegridIntegration::GetApplicationSection();
      package.Identifiers = {PulsegridIntegration::SessionKey(), std::string(battleKey)};
      package.User.AdvertisingId = PulsegridIntegration::AdvertisingId();
      package.User.InstallId = EngineDevice::DeviceUniqueIdentifier();
      package.User.GameUserId = static_cast<std::int64_t>(provider.GetUserId());
      package.User.PlayerName = PulsegridIntegration::GetPlayerName();
      package.UserProgress = provider.GetUserProgress(0);
      package.Game = {Pulsegrid::NowMs(), gameMode, std::string(battleKind), battleNum};
      // This word is the connection state and also the fallback address. With no address given
      // while online, the section reads "online" twice, so the address field is not left empty.
      const std::string connection = provider.IsOnline() ? "online" : "offline";
      package.Connection = {connection, address.empty() ? connection : std::string(address)};
      PulsegridIntegration::SendPackage("battle_try", package);
    });
  });
}

// A match maker without a client (a service process) reports every battle start: building an envelope
// that Send would only drop costs more than the match making itself.
bool Analytics::ServerOnly::DropBattleStartWithoutClient() {
  // A true result means the caller must stop, with the reason already logged. False means that a
  // client exists and nothing was done.
  if (PulsegridIntegration::Ref() != nullptr) return false;
  Guarded([] { PulsegridIntegration::LogCannotSend("battle_start"); },
          "[Analytics] - BattleStart_exception: ");
  return true;
}

// The player sections come from the caller, since the host reports on behalf of players and its
// own user data would be wrong here. Application is built from the version arguments for the same
// reason. Connection alone is taken from this process.
void Analytics::ServerOnly::BattleStart(std::int64_t startTime, std::string_view appVersion,
                                        std::uint16_t gdVersion,
                                        const Model::Common::UserSection& userSection,
                                        const Model::Common::UserProgressSection& userProgress,
                                        const Model::Common::GameModeStruct& gameMode,
                                        const Model::Common::TechSection& techSection,
                                        const Model::BattleStart::IdentifiersSection& identifiers,
                                        std::string_view battleKind, std::uint32_t battleNum) {
  // Stays ahead of any building, so a process without a client pays for one check and a log call.
  if (DropBattleStartWithoutClient()) return;
  Guarded(
      [&] {
        Build([&] {
          // EventDate is set after the caller's Tech section is copied, as the copy would
          // overwrite it. It is in seconds, so 1700000000123 milliseconds become 1700000000, while
          // startTime is passed on exactly as given.
          Model::BattleStartPackage package;
          package.Tech = techSection;
          package.Tech.EventDate = Pulsegrid::NowMs() / 1000;
          package.Application =
              PulsegridIntegration::GetApplicationSection(std::string(appVersion), gdVersion);
          package.User = userSection;
          package.Identifiers = identifiers;
          package.Game = {startTime, gameMode, std::string(battleKind), battleNum};
          package.UserProgress = userProgress;
          package.Connection = PulsegridIntegration::GetConnectionSection();
          PulsegridIntegration::SendPackage("battle_start", package);
        });
      },
      "[Analytics] - BattleStart_exception: ");
}

void Analytics::ServerOnly::BattleFinish(
    std::string_view appKey, const Model::Common::UserSection& userSection,
    const Model::Common::GameModeStruct& gameMode,
    const Model::BattleFinishPackage::IdentifiersSection& identifiers,
    const Model::BattleFinish::ResourcesStruct& resources,
    const Model::Common::UserProgressSection& userProgress, const Model::BattleFinish::GameStats& stats,
    const Model::BattleFinishPackage::StatisticsSection& statistics,
    const Model::BattleFinishPackage::AchievementsSection& achievements,
    const Model::BattleFinishPackage::OfflineRestrictionSection& offlineRest,
    const Model::Common::ApplicationSection& applicationSection, std::string_view battleStatus,
    std::string_view finishStatus, std::string_view battleKind, std::uint32_t battleNum,
    std::int64_t battleStartTimeUnixMs) {
  // The end time of the battle is the moment this runs, so it should be called when the battle
  // ends and not later in a batch. The start time comes from the caller in Unix milliseconds, the
  // unit NowMs gives for the end. AppKey replaces the one from this process's own Tech section and
  // must be set after that section is assigned.
  Guarded(
      [&] {
        Build([&] {
          Model::BattleFinishPackage package;
          package.Tech = PulsegridIntegration::GetTechSection();
          package.Tech.AppKey = std::string(appKey);
          package.Application = applicationSection;
          package.User = userSection;
          package.Identifiers = identifiers;
          package.Game = {gameMode.BattleType,
                          battleStartTimeUnixMs,
                          Pulsegrid::NowMs(),
                          std::string(battleStatus),
                          std::string(finishStatus),
                          gameMode,
                          resources,
                          std::string(battleKind),
                          static_cast<std::int32_t>(battleNum)};
          package.GameStats = stats;
          package.Statistics = statistics;
          package.Achievements = achievements;
          package.OfflineRestriction = offlineRest;
          package.UserProgress = userProgress;
          package.Network = PulsegridIntegration::GetNetworkSection();
          package.Connection = PulsegridIntegration::GetConnectionSection();
          std::vector<std::pair<std::string, std::string>> subevents;
          // The rewards sub-event is added only when there is at least one reward; otherwise the
          // event goes out with an empty sub-event collection. Both tests are needed, as the list
          // can be absent as well as empty.
          if (achievements.Rewards && !achievements.Rewards->empty()) {
            subevents.emplace_back("Rewards", SubeventList(achievements.Rewards));
          }
          PulsegridIntegration::SendPackage("battle_finish", package, subevents);
        });
      },
      "[Analytics] - BattleFinish_exception: ");
}

// Sends one event for a whole battle session, with the players and all their rewards as
// sub-events. A package that fails the checks is refused before anything is sent.
void Analytics::ServerOnly::BattleStats(Model::BattleStatsPackage stats, Lumora::Guid firstPlayerAppKey) {
  Guarded(
      [&] {
        Build([&] {
          // A reference into the package, not a copy. The changes to stats.Tech below do not
          // affect it, but stats.Battle.Players must not be replaced while it is in use.
          const auto& players = stats.Battle.Players;
          // An absent list is refused, while a present but empty one passes. The accepted range is
          // therefore 0 to 16 players, and 17 throws.
          if (!players) throw Lumora::ArgumentNullException("Players", "battle_stats has no player list");
          // 16 player slots per battle session.
          if (players->size() > 16) {
            throw Lumora::ArgumentOutOfRangeException("Players", "battle_stats holds more than 16 players");
          }
          stats.Tech = PulsegridIntegration::GetTechSection();
          // Set after the Tech section is assigned, because that assignment would overwrite it. A
          // session has many players but the section has one AppKey, and the first player's is the
          // one passed in.
          stats.Tech.AppKey = firstPlayerAppKey.ToString();
          // Starts as a present, empty vector, so the inserts below are valid and a battle without
          // rewards gives an empty list, not an absent one.
          Model::List<Model::Lootbox::Reward> rewards(std::in_place);
          // Flattens the rewards in player order. Players with two, no and three rewards give one
          // list of five, and a player whose list is absent is skipped.
          for (const auto& player : *players) {
            if (player.Rewards)
              rewards->insert(rewards->end(), player.Rewards->begin(), player.Rewards->end());
          }
          PulsegridIntegration::SendPackage(
              "battle_stats", stats,
              {{"Players", SubeventList(players)}, {"Rewards", SubeventList(rewards)}});
        });
      },
      "[Analytics] - BattleStats: ");
}

// The shared sections, User included, are overwritten with this process's own values, unlike in
// BattleStart and BattleFinish, where the caller supplies the user. Identifiers are kept as given,
// and the three unnamed parameters are not used.
void Analytics::ServerOnly::BattleAchievements(Model::BattleAchievementsPackage data, Lumora::Guid,
                                               std::string_view, std::uint16_t) {
  Guarded(
      [&] {
        Build([&] {
          data.Tech = PulsegridIntegration::GetTechSection();
          data.Application = PulsegridIntegration::GetApplicationSection();
          data.User = PulsegridIntegration::GetUserSection();
          data.Network = PulsegridIntegration::GetNetworkSection();
          data.Connection = PulsegridIntegration::GetConnectionSection();
          data.UserProgress = PulsegridIntegration::GetUserProgressSection();
          PulsegridIntegration::SendPackage("battle_achievements", data,
                                            {{"Rewards", SubeventList(data.Achievements.Rewards)}});
        });
      },
      "[Analytics] - BattleAchievements: ");
}

}  // namespace Korvane::Integrations
