// Tests of the progression, economy and battle events: each record's keys and types against the
// collector's tables, the builders' derived values, and the events as the local collector decodes them.
#include <gtest/gtest.h>

#include "gamedata/equipment_info.h"
#include "gamedata/owned_items.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {
namespace {

namespace Model = PulsegridDataModel;
using GDI::EnityKind;
using GDI::EntityType;
using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;
using Testing::AnalyticsFixture;
using Testing::ReceivedEvent;

// [SECTION] Record tables

// "Key:type;..." of a record, from its C++ members in Visit order.
struct SignatureVisitor {
  // Holds the finished pairs with a ';' between two of them but none at either end, so the
  // returned string can be compared directly with a literal from the table. Signature adds its own
  // leading ';' to a copy when it needs to search.
  std::string Out;
  // Maps a member's C++ type to the name used in the tables, at compile time. The last branch is a
  // catch-all: a type that no earlier branch knows, a double for instance, comes out as "record".
  // A new scalar type therefore needs its own branch here before a table row can tell it from a
  // nested section.
  template <class T>
  static std::string TypeName() {
    // The comparison is exact, so width and sign both show up: changing a member from int32 to
    // uint32 changes the signature and fails its row. Keep the Text branch ahead of the list
    // branch, because an optional string also accepts t->begin() and would otherwise be reported
    // as a list.
    if constexpr (std::is_same_v<T, std::int32_t>)
      return "int32";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
      return "uint32";
    else if constexpr (std::is_same_v<T, std::int64_t>)
      return "int64";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
      return "uint16";
    else if constexpr (std::is_same_v<T, bool>)
      return "bool";
    else if constexpr (std::is_same_v<T, float>)
      return "float32";
    else if constexpr (std::is_same_v<T, Lumora::Guid>)
      return "GUID";
    else if constexpr (std::is_same_v<T, Model::Text>)
      return "text";
    else if constexpr (requires(T t) { t->begin(); })
      return "list";
    else
      return "record";
  }
  // Called by a record's Visit with each key and member. The value is ignored and just its type is
  // used, which is why a default-constructed record is enough to describe the whole layout. T is
  // deduced without const, so the exact comparisons in TypeName still match.
  template <class T>
  void operator()(std::string_view key, const T&) {
    // The separator goes in front of a pair once something is already there. Visiting Step and
    // then Time of Common.LoadSection gives "Step:int32" first and "Step:int32;Time:int64" after
    // the second call.
    if (!Out.empty()) Out += ';';
    Out += key;
    Out += ':';
    // A nested section adds the single word "record" and is not visited further. A change inside a
    // section therefore leaves the signature of the package around it as it was, and shows up in
    // the section's own row.
    Out += TypeName<T>();
  }
};

// Describes a record by two routes and lets them check each other: Visit supplies the signature,
// then every key of the default record's JSON is looked up in it. On a mismatch the function
// returns a message in place of the signature. That text can't equal the expected literal, so the
// caller's comparison fails and prints the reason. R must be default constructible.
template <class R>
std::string Signature() {
  // A named visitor is needed because the result is read from its Out after Visit has returned.
  SignatureVisitor visitor;
  R{}.Visit(visitor);
  // The default record's JSON holds the same keys in the same order, text and lists as null.
  const auto json = nlohmann::ordered_json::parse(Pulsegrid::ToJson(R{}));
  // The extra ';' gives the first key the same delimiters as the others, so one search pattern
  // fits them all. Searching with both delimiters also matches whole keys: in Lobby.GameSection,
  // ";BabyStep:" skips past "CategoryBabyStep:text" and finds the real BabyStep entry.
  const std::string sig = ";" + visitor.Out;
  for (const auto& item : json.items()) {
    // Position of the ';' in front of the key, which is the base for the offset worked out below.
    // npos means that the JSON writer emits a key that Visit did not report.
    const auto at = sig.find(";" + item.key() + ":");
    if (at == std::string::npos) return "unknown key " + item.key();
    // Skips the leading ';', the key and the ':' to reach the type name. For ";Name:text" the key
    // is found at 0, and 0 + 4 + 2 = 6 is the 't' of "text". Four characters are enough to
    // recognise "text" and "list"; longer names are cut, such as "reco" for "record", and match
    // neither.
    const std::string type = sig.substr(at + item.key().size() + 2, 4);
    // An unset text or list has to be written as null, not as "" or []. Numbers, bools, GUIDs and
    // nested records are not held to this, as their defaults are real values such as 0 or an
    // object.
    if ((type == "text" || type == "list") && !item.value().is_null()) return "not null: " + item.key();
  }
  // Returns the plain string without the search prefix, since the table literals start directly
  // with the first key.
  return visitor.Out;
}

// One table row. Name serves as the failure message, so it spells out the nesting, for example
// "BattleFinishPackage.Used", to tell apart sections that share a short name like
// IdentifiersSection.
struct RecordCase {
  const char* Name;
  // Owns its text, because Signature returns a temporary string that a plain pointer would
  // outlive. The other two members point at string literals and can stay pointers.
  std::string Actual;
  const char* Expected;
};

// Pins the layout of the records against literals written out by hand. Adding, removing,
// reordering or retyping a visited member fails the matching row, so such a change has to be made
// in the record and in this table together. A new nested section needs a row of its own, because
// its parent's row just says "record".
TEST(PulsegridRecords, EveryRecordHasTheCollectorsKeysInOrderWithTheirTypes) {
  // Look-alike records are not interchangeable, so don't copy a row from its neighbour. BattleNum
  // is int32 in BattleFinish.GameSection but uint32 in BattleStart.GameSection, and ContractKey is
  // text in Contract.IdentifiersSection but a GUID in Contract.Taken.IdentifiersSection. The
  // difference is visible in the output: an unset text is null, while an unset GUID is written as
  // zeros.
  const RecordCase cases[] = {
      {"ActionUIActionsPackage", Signature<Model::ActionUIActionsPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Actions:record;Connection:record"},
      {"ActionUIPlacesPackage", Signature<Model::ActionUIPlacesPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Actions:record;Connection:record"},
      {"BabyStepPackage", Signature<Model::BabyStepPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Game:record;UserProgress:record;"
       "Connection:record"},
      {"BattleAchievementsPackage", Signature<Model::BattleAchievementsPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Achievements:record;Network:record;"
       "Connection:record;UserProgress:record"},
      {"BattleFinishPackage", Signature<Model::BattleFinishPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Game:record;GameStats:record;"
       "Statistics:record;Achievements:record;OfflineRestriction:record;UserProgress:record;Network:record;"
       "Connection:record"},
      {"BattleStartPackage", Signature<Model::BattleStartPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Game:record;UserProgress:record;"
       "Connection:record"},
      {"BattleStatsPackage", Signature<Model::BattleStatsPackage>(),
       "Tech:record;Application:record;Identifiers:record;Game:record;Battle:record"},
      {"BattleTryPackage", Signature<Model::BattleTryPackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Game:record;"
       "Connection:record"},
      {"ContractPackage", Signature<Model::ContractPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Details:record;UserProgress:record;"
       "Connection:record"},
      {"ContractConditionCompletedPackage", Signature<Model::ContractConditionCompletedPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Details:record;UserProgress:record;"
       "Connection:record"},
      {"ContractDeliveredPackage", Signature<Model::ContractDeliveredPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Details:record;UserProgress:record;"
       "Connection:record"},
      {"ContractTakenPackage", Signature<Model::ContractTakenPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Details:record;UserProgress:record;"
       "Connection:record"},
      {"CustomEventPackage", Signature<Model::CustomEventPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Event:record;UserProgress:record;"
       "Connection:record"},
      {"EquipmentUpdatePackage", Signature<Model::EquipmentUpdatePackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;ProgressDetails:record;UserProgress:"
       "record;Connection:record"},
      {"FpsBattlePackage", Signature<Model::FpsBattlePackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Fps:record;Samples:"
       "record;Connection:record"},
      {"FpsLobbyPackage", Signature<Model::FpsLobbyPackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Fps:record;"
       "Connection:record"},
      {"HardwarePackage", Signature<Model::HardwarePackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Hardware:record"},
      {"InstallClientPackage", Signature<Model::InstallClientPackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Hardware:record;"
       "Session:record;Transition:record;Game:record;Network:record"},
      {"LobbyPackage", Signature<Model::LobbyPackage>(),
       "Tech:record;Application:record;User:record;UserProgress:record;Identifiers:record;Hardware:record;"
       "Session:record;Transition:record;Network:record;Connection:record;Game:record"},
      {"LoginPlatformPackage", Signature<Model::LoginPlatformPackage>(),
       "Tech:record;Application:record;User:record;UserProgress:record;Identifiers:record;Platform:record;"
       "UserData:record;Network:record"},
      {"LoginSocialPackage", Signature<Model::LoginSocialPackage>(),
       "Tech:record;Application:record;User:record;UserProgress:record;Identifiers:record;SocialNetwork:"
       "record;UserData:record;Network:record"},
      {"LootboxOpenPackage", Signature<Model::LootboxOpenPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Action:record;LootboxesStats:record;"
       "Resources:record;Network:record;Connection:record;UserProgress:record"},
      {"LootboxReceivePackage", Signature<Model::LootboxReceivePackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Action:record;LootboxesStats:record;"
       "Network:record;Connection:record;UserProgress:record"},
      {"OsNotificationPackage", Signature<Model::OsNotificationPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;Notification:record;UserProgress:"
       "record;Network:record;Connection:record"},
      {"PerkResetPackage", Signature<Model::PerkResetPackage>(),
       "Tech:record;Application:record;User:record;Action:record;Identifiers:record;Abilities:record;Network:"
       "record;Connection:record;UserProgress:record"},
      {"PingPackage", Signature<Model::PingPackage>(),
       "Tech:record;Application:record;Identifiers:record;User:record;UserProgress:record;Details:record;"
       "Connection:record"},
      {"PreloadPackage", Signature<Model::PreloadPackage>(),
       "Tech:record;Application:record;User:record;UserProgress:record;Identifiers:record;Hardware:record;"
       "Session:record;Transition:record;Load:record;Network:record;Connection:record"},
      {"PurchaseInGamePackage", Signature<Model::PurchaseInGamePackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;PurchaseDetails:record;Connection:"
       "record;UserProgress:record"},
      {"UserProgressPackage", Signature<Model::UserProgressPackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;ProgressDetails:record;Connection:"
       "record;Rewards:list"},
      {"UserProgressSlicePackage", Signature<Model::UserProgressSlicePackage>(),
       "Identifiers:record;Tech:record;Application:record;User:record;Auth:record;Resources:record;Lootboxes:"
       "record;Statistics:record;Progress:record;Tutorial:record;Settings:record;Game:record;Arsenal:record;"
       "Contracts:record;Abilities:record;UserProgress:record;Network:record;Connection:record"},
      {"WeaponUpdatePackage", Signature<Model::WeaponUpdatePackage>(),
       "Tech:record;Application:record;User:record;Identifiers:record;ProgressDetails:record;UserProgress:"
       "record;Connection:record"},
      {"BabyStep.GameSection", Signature<Model::BabyStep::GameSection>(),
       "CancelTutorial:bool;StepCompleteDate:int64;CategoryBabyStep:text;StepName:text;Step:int32"},
      {"BabyStep.IdentifiersSection", Signature<Model::BabyStep::IdentifiersSection>(),
       "SessionKey:text;BabyStepKey:text"},
      {"BattleAchievementsPackage.AchievementsSection",
       Signature<Model::BattleAchievementsPackage::AchievementsSection>(),
       "AchievementsDate:int64;BattlePoints:int32;BattlePlace:int32;Rewards:list"},
      {"BattleFinish.Attachments", Signature<Model::BattleFinish::Attachments>(),
       "Scope:int32;Trigger:int32;Barrel:int32;Magazine:int32;Stock:int32"},
      {"BattleFinish.Character", Signature<Model::BattleFinish::Character>(),
       "Join:text;Commando:int32;Spy:int32;Agent:int32"},
      {"BattleFinish.EarnedStruct", Signature<Model::BattleFinish::EarnedStruct>(),
       "Category:text;Subcategory:text;Count:int32"},
      {"BattleFinish.GameSection", Signature<Model::BattleFinish::GameSection>(),
       "BattleType:text;BattleStartDate:int64;BattleFinishDate:int64;BattleStatus:text;FinishStatus:text;"
       "GameMode:record;Resources:record;BattleKind:text;BattleNum:int32"},
      {"BattleFinish.GameStats", Signature<Model::BattleFinish::GameStats>(),
       "Character:record;Weapon:record;LivePlayers:int32"},
      {"BattleFinish.ResourcesStruct", Signature<Model::BattleFinish::ResourcesStruct>(),
       "Spent:list;Earned:list"},
      {"BattleFinish.SpentStruct", Signature<Model::BattleFinish::SpentStruct>(),
       "Category:text;Subcategory:text;Count:int32"},
      {"BattleFinish.Weapon", Signature<Model::BattleFinish::Weapon>(),
       "Subcategory:text;EntityId:int32;EntityName:text;Level:int32;Attachments:record"},
      {"BattleFinishPackage.AchievementsSection",
       Signature<Model::BattleFinishPackage::AchievementsSection>(),
       "BattlePoints:int32;BattlePlace:int32;Rewards:list"},
      {"BattleFinishPackage.Actions", Signature<Model::BattleFinishPackage::Actions>(),
       "Movements:int32;Deaths:int32;Kills:int32;AimUsed:int32;Hits:int32;HitsHead:int32;Shots:int32;"
       "CoverJoin:int32;CoverJoinTime:int32"},
      {"BattleFinishPackage.IdentifiersSection", Signature<Model::BattleFinishPackage::IdentifiersSection>(),
       "SessionKey:text;BattleKey:text;PlayerBattleKey:text"},
      {"BattleFinishPackage.KillStreaks", Signature<Model::BattleFinishPackage::KillStreaks>(),
       "Kill:int32;Finish:int32;Assist:int32;ClearKill:int32;Liquidation:int32;Headshot:int32;KillseriesX:"
       "int32;DoubleKill:int32;TripleKill:int32;UltraKill:int32;Revenge:int32;Rescue:int32"},
      {"BattleFinishPackage.OfflineRestrictionSection",
       Signature<Model::BattleFinishPackage::OfflineRestrictionSection>(),
       "PoolRewards:int32;SoftMoney:uint32;Xp:uint32"},
      {"BattleFinishPackage.StatisticsSection", Signature<Model::BattleFinishPackage::StatisticsSection>(),
       "Used:record;KillStreaks:record;Actions:record"},
      {"BattleFinishPackage.Used", Signature<Model::BattleFinishPackage::Used>(),
       "Medkits:int32;Ammo:int32;PiercingAmmo:int32"},
      {"BattleStart.GameSection", Signature<Model::BattleStart::GameSection>(),
       "BattleStartDate:int64;GameMode:record;BattleKind:text;BattleNum:uint32"},
      {"BattleStart.IdentifiersSection", Signature<Model::BattleStart::IdentifiersSection>(),
       "SessionKey:text;ContractKey:text;BattleKey:text"},
      {"BattleStats.AutoTest", Signature<Model::BattleStats::AutoTest>(),
       "IsAutoTest:bool;UserLevel:int32;Boiler:int32;AutoTestKey:GUID"},
      {"BattleStats.BattleSection", Signature<Model::BattleStats::BattleSection>(), "Players:list"},
      {"BattleStats.GameSection", Signature<Model::BattleStats::GameSection>(),
       "BattleType:text;BattleStartDate:int64;BattleFinishDate:int64;GameMode:record;AutoTest:record"},
      {"BattleStats.IdentifiersSection", Signature<Model::BattleStats::IdentifiersSection>(),
       "BattleKey:GUID"},
      {"BattleStats.Player", Signature<Model::BattleStats::Player>(),
       "AutoTestKey:GUID;BattleKey:GUID;PlayerBattleKey:GUID;SessionKey:GUID;PlayerType:text;AdvertisingId:"
       "GUID;GameUserId:int64;InstallId:text;PlayerName:text;BotAIType:text;TeamId:int32;JoinTime:int32;"
       "LeaveTime:int32;GameTime:int32;BattleStatus:text;FinishStatus:text;WeaponSubcategory:text;"
       "WeaponEntityId:int32;WeaponEntityName:text;WeaponLevel:int32;WeaponAttachmentScope:int32;"
       "WeaponAttachmentTrigger:int32;WeaponAttachmentBarrel:int32;WeaponAttachmentMagazine:int32;"
       "WeaponAttachmentStock:int32;UserHp:int32;UserArmor:int32;UserDamage:int32;UserLevel:int32;UserRank:"
       "int32;UserLeague:int32;UsedMedkits:int32;UsedAmmo:int32;UsedPiercingAmmo:int32;KillStreakKill:int32;"
       "KillStreakFinish:int32;KillStreakAssist:int32;KillStreakClearKill:int32;KillStreakLiquidation:int32;"
       "KillStreakHeadshot:int32;KillStreakKillseriesX:int32;KillStreakDoubleKill:int32;KillStreakTripleKill:"
       "int32;KillStreakUltraKill:int32;KillStreakRevenge:int32;KillStreakRescue:int32;ActionMovements:int32;"
       "ActionDeaths:int32;ActionKills:int32;ActionAimUsed:int32;ActionHits:int32;ActionHitsHead:int32;"
       "ActionShots:int32;ActionCoverJoin:int32;ActionCoverJoinTime:int32;BattlePoints:int32;"
       "BattlePointsTotal:int32;BattlePlace:int32;Rewards:list"},
      {"BattleTryPackage.ConnectionSection", Signature<Model::BattleTryPackage::ConnectionSection>(),
       "ConnectionType:text;Address:text"},
      {"BattleTryPackage.GameModeStruct", Signature<Model::BattleTryPackage::GameModeStruct>(),
       "GameMode:text;GameTime:int32;Map:text;Difficulty:int32"},
      {"BattleTryPackage.GameSection", Signature<Model::BattleTryPackage::GameSection>(),
       "BattleStartDate:int64;GameMode:record;BattleKind:text;BattleNum:uint32"},
      {"BattleTryPackage.IdentifiersSection", Signature<Model::BattleTryPackage::IdentifiersSection>(),
       "SessionKey:text;BattleKey:text"},
      {"Common.GameModeStruct", Signature<Model::Common::GameModeStruct>(),
       "BattleType:text;GameMode:text;GameLines:text;GameModePlayers:text;Difficulty:int32;GameTime:int32;"
       "GameTimeDefault:int32;Map:text;LockLevelMin:int32;LockLevelMax:int32;WindMin:int32;WindMax:int32;"
       "BotAIType1:text;BotAIType2:text;BotAIType3:text;BotAIType4:text;BotAIType5:text"},
      {"Common.LoadSection", Signature<Model::Common::LoadSection>(), "Step:int32;Time:int64"},
      {"Common.Vector3", Signature<Model::Common::Vector3>(), "x:float32;y:float32;z:float32"},
      {"Common.XYStruct", Signature<Model::Common::XYStruct>(), "X:int32;Y:int32"},
      {"Contract.ConditionCompleted.DetailsSection",
       Signature<Model::Contract::ConditionCompleted::DetailsSection>(),
       "ContractRegularResetTime:int32;ContractMissionResetTime:int32;Status:text;Conditions:list"},
      {"Contract.ConditionCompleted.IdentifiersSection",
       Signature<Model::Contract::ConditionCompleted::IdentifiersSection>(), "SessionKey:GUID;EventKey:GUID"},
      {"Contract.Contract", Signature<Model::Contract::Contract>(),
       "EventKey:GUID;ContractKey:GUID;ConditionKey:GUID;Current:bool;ConditionStatus:text;Category:text;"
       "ConditionName:text;ConditionCompleteCount:int32;ConditionTotalCount:int32;Complexity:text;Status:"
       "text"},
      {"Contract.Delivered.DetailsSection", Signature<Model::Contract::Delivered::DetailsSection>(),
       "ContractDeliveredDate:int64;ContractRegularResetTime:int32;ContractMissionResetTime:int32;Contracts:"
       "list;Rewards:list"},
      {"Contract.Delivered.IdentifiersSection", Signature<Model::Contract::Delivered::IdentifiersSection>(),
       "SessionKey:GUID;ContractKey:GUID;EventKey:GUID"},
      {"Contract.DetailsSection", Signature<Model::Contract::DetailsSection>(),
       "QuestParameters:list;ContractDate:int64;Reward:list;Step:text"},
      {"Contract.IdentifiersSection", Signature<Model::Contract::IdentifiersSection>(),
       "SessionKey:text;ContractKey:text"},
      {"Contract.QuestParams", Signature<Model::Contract::QuestParams>(), "Condition:text;Complexity:text"},
      {"Contract.RewardStruct", Signature<Model::Contract::RewardStruct>(),
       "Category:text;Subcategory:text;EntityId:text;EntityName:text;Amount:int32"},
      {"Contract.Taken.DetailsSection", Signature<Model::Contract::Taken::DetailsSection>(),
       "ContractRegularResetTime:int32;ContractMissionResetTime:int32;Contracts:list"},
      {"Contract.Taken.IdentifiersSection", Signature<Model::Contract::Taken::IdentifiersSection>(),
       "SessionKey:GUID;ContractKey:GUID;EventKey:GUID"},
      {"CustomEvent.EventSection", Signature<Model::CustomEvent::EventSection>(),
       "Name:text;CustomEventDate:int64"},
      {"CustomEvent.IdentifiersSection", Signature<Model::CustomEvent::IdentifiersSection>(),
       "SessionKey:text;CustomEventKey:text;BattleKey:text"},
      {"EquipmentUpdate.IdentifiersSection", Signature<Model::EquipmentUpdate::IdentifiersSection>(),
       "SessionKey:text;BattleKey:text;EquipmentUpdateKey:text"},
      {"EquipmentUpdate.ProgressDetailsSection", Signature<Model::EquipmentUpdate::ProgressDetailsSection>(),
       "EquipmentUpdateDate:int64;Category:text;Subcategory:text;EntityId:uint16;EntityName:text;"
       "EquipmentUpdateId:uint16"},
      {"FpsBattlePackage.FpsSection", Signature<Model::FpsBattlePackage::FpsSection>(),
       "FpsBeginDate:int64;Map:text;GraphicQuality:text"},
      {"FpsBattlePackage.IdentifiersSection", Signature<Model::FpsBattlePackage::IdentifiersSection>(),
       "SessionKey:text;BattleKey:text"},
      {"FpsBattlePackage.SampleStruct", Signature<Model::FpsBattlePackage::SampleStruct>(),
       "StateTime:int32;FpsMin:int32;FpsMinTime:int32;FpsMax:int32;FpsMaxTime:int32;FpsMain:int32"},
      {"FpsBattlePackage.SamplesSection", Signature<Model::FpsBattlePackage::SamplesSection>(),
       "Main:record;Scope:record;Third:record"},
      {"FpsLobbyPackage.FpsSection", Signature<Model::FpsLobbyPackage::FpsSection>(),
       "FpsBeginDate:int64;Place:text;Samples:record"},
      {"FpsLobbyPackage.IdentifiersSection", Signature<Model::FpsLobbyPackage::IdentifiersSection>(),
       "SessionKey:text"},
      {"FpsLobbyPackage.SampleStruct", Signature<Model::FpsLobbyPackage::SampleStruct>(), "FpsMain:int32"},
      {"HardwarePackage.HardwareSection", Signature<Model::HardwarePackage::HardwareSection>(),
       "Device:record;Features:record;Graphical:record;OS:record"},
      {"HardwarePackage.HardwareSection.DeviceTType",
       Signature<Model::HardwarePackage::HardwareSection::DeviceTType>(),
       "Manufacturer:text;DeviceModel:text;DeviceName:text;DeviceType:text;DeviceUniqueIdentifier:text;"
       "ProcessorCount:int32;ProcessorFrequency:int32;ProcessorType:text;SystemMemorySize:int32;Language:"
       "text;ScreenResolution:record"},
      {"HardwarePackage.HardwareSection.FeaturesType",
       Signature<Model::HardwarePackage::HardwareSection::FeaturesType>(),
       "SupportsVibration:bool;SupportsAccelerometer:bool;SupportsGyroscope:bool"},
      {"HardwarePackage.HardwareSection.GraphicalType",
       Signature<Model::HardwarePackage::HardwareSection::GraphicalType>(),
       "GraphicsDeviceId:int32;GraphicsDeviceName:text;GraphicsDeviceType:text;GraphicsDeviceVendor:text;"
       "GraphicsDeviceVendorId:int32;GraphicsDeviceVersion:text;GraphicsMemorySize:int32;"
       "GraphicsMultiThreaded:bool;GraphicsShaderLevel:int32;RenderingThreadingMode:text;"
       "SupportedRandomWriteTargetCount:int32;SupportedRenderTargetCount:int32;Supports2DArrayTextures:bool;"
       "Supports32BitsIndexBuffer:bool;Supports3DRenderTextures:bool;Supports3DTextures:bool;"
       "SupportsAsyncCompute:bool;SupportsAsyncGpuReadback:bool;SupportsComputeShaders:bool;"
       "SupportsCubemapArrayTextures:bool;SupportsGeometryShaders:bool;SupportsGraphicsFence:bool;"
       "SupportsHardwareQuadTopology:bool;SupportsInstancing:bool;SupportsMipStreaming:bool;"
       "SupportsMotionVectors:bool;SupportsMultisampleAutoResolve:bool;SupportsMultisampledTextures:int32;"
       "SupportsRawShadowDepthSampling:bool;SupportsRayTracing:bool;SupportsSeparatedRenderTargetsBlend:bool;"
       "SupportsSetConstantBuffer:bool;SupportsShadows:bool;SupportsSparseTextures:bool;"
       "SupportsTessellationShaders:bool;SupportsTextureWrapMirrorOnce:int32;CopyTextureSupport:text;"
       "MaxCubemapSize:int32;MaxTextureSize:int32;UsesReversedZBuffer:bool;"
       "HasDynamicUniformArrayIndexingInFragmentShaders:bool;HasHiddenSurfaceRemovalOnGpu:bool;"
       "HasMipMaxLevel:bool;MinConstantBufferOffsetAlignment:bool;NpotSupport:text"},
      {"HardwarePackage.HardwareSection.OSType", Signature<Model::HardwarePackage::HardwareSection::OSType>(),
       "OperatingSystem:text;OperatingSystemFamily:text;Api:text;Version:text;Platform:text"},
      {"HardwarePackage.IdentifiersSection", Signature<Model::HardwarePackage::IdentifiersSection>(),
       "SessionKey:text"},
      {"InstallClientPackage.GameSection", Signature<Model::InstallClientPackage::GameSection>(),
       "Level:uint32;CategoryBabyStep:text;BabyStep:int32"},
      {"InstallClientPackage.IdentifiersSection",
       Signature<Model::InstallClientPackage::IdentifiersSection>(), "SessionKey:text"},
      {"InstallClientPackage.SessionSection", Signature<Model::InstallClientPackage::SessionSection>(),
       "InstallDate:int64"},
      {"InstallClientPackage.UserSection", Signature<Model::InstallClientPackage::UserSection>(),
       "Language:text;AdvertisingId:text;IDFV:text;PlayerName:text"},
      {"Lobby.GameSection", Signature<Model::Lobby::GameSection>(),
       "Level:uint32;CategoryBabyStep:text;BabyStep:int32"},
      {"Lobby.IdentifiersSection", Signature<Model::Lobby::IdentifiersSection>(), "SessionKey:text"},
      {"Lobby.SessionSection", Signature<Model::Lobby::SessionSection>(),
       "SessionDate:int64;IsInstall:bool;Login:bool;Launch:bool"},
      {"LoginPlatform.IdentifiersSection", Signature<Model::LoginPlatform::IdentifiersSection>(),
       "SessionKey:text"},
      {"LoginPlatform.PlatformSection", Signature<Model::LoginPlatform::PlatformSection>(),
       "Platform:text;LoginDate:int64"},
      {"LoginPlatform.UserDataSection", Signature<Model::LoginPlatform::UserDataSection>(),
       "FirstName:text;LastName:text;MiddleName:text;Email:text"},
      {"LoginPlatform.UserSection", Signature<Model::LoginPlatform::UserSection>(),
       "GameUserId:int64;InstallId:text;PlatformId:text;AdvertisingId:text;PlayerName:text"},
      {"LoginSocial.IdentifiersSection", Signature<Model::LoginSocial::IdentifiersSection>(),
       "SessionKey:text"},
      {"LoginSocial.SocialNetworkSection", Signature<Model::LoginSocial::SocialNetworkSection>(),
       "SocialNetwork:text;LoginDate:int64"},
      {"LoginSocial.UserDataSection", Signature<Model::LoginSocial::UserDataSection>(),
       "FirstName:text;LastName:text"},
      {"LoginSocial.UserSection", Signature<Model::LoginSocial::UserSection>(),
       "GameUserId:int64;InstallId:text;SocialId:text;AdvertisingId:text;PlayerName:text"},
      {"Lootbox.Lootbox", Signature<Model::Lootbox::Lootbox>(),
       "EventKey:GUID;LootboxKey:GUID;SlotId:int32;Type:text;EntityId:int32;EntityName:text;State:text;"
       "Currency:text;Cost:int32;TimeLeft:int32"},
      {"Lootbox.Open.ActionSection", Signature<Model::Lootbox::Open::ActionSection>(),
       "LootboxOpenDate:int64;OpenTime:int32;TotalTime:int32;Type:text;Type2:text;LootboxKey:GUID;Category:"
       "text;Subcategory:text;EntityId:int32;EntityName:text;Rewards:list"},
      {"Lootbox.Open.IdentifiersSection", Signature<Model::Lootbox::Open::IdentifiersSection>(),
       "SessionKey:GUID;LootboxKey:GUID;EventKey:GUID"},
      {"Lootbox.Receive.ActionSection", Signature<Model::Lootbox::Receive::ActionSection>(),
       "ReceiveDate:int32;TotalTime:int32;Type:text;Type2:text;LootboxKey:GUID;Category:text;Subcategory:"
       "text;EntityId:int32;EntityName:text"},
      {"Lootbox.Receive.IdentifiersSection", Signature<Model::Lootbox::Receive::IdentifiersSection>(),
       "SessionKey:GUID;LootboxKey:GUID;EventKey:GUID"},
      {"Lootbox.Receive.LootboxesStats", Signature<Model::Lootbox::Receive::LootboxesStats>(),
       "LootboxesSlots:int32;LootboxesSlotsBusy:int32;Lootboxes:list"},
      {"Lootbox.Reward", Signature<Model::Lootbox::Reward>(),
       "InstanceKey:GUID;EventKey:GUID;SessionKey:GUID;AdvertisingId:GUID;RewardKey:GUID;Category:text;"
       "Subcategory:text;EntityId:int32;EntityName:text;Type:text;Amount:int32"},
      {"OsNotification.IdentifiersSection", Signature<Model::OsNotification::IdentifiersSection>(),
       "SessionKey:GUID;EventKey:GUID"},
      {"OsNotification.MessageSection", Signature<Model::OsNotification::MessageSection>(),
       "EventKey:GUID;MessageKey:GUID;NotificationShowDate:int32;Language:text;MessageType:text;MessageId:"
       "text;Message:text;NotificationClick:bool"},
      {"OsNotification.NotificationSection", Signature<Model::OsNotification::NotificationSection>(),
       "Messages:list"},
      {"Perk.Reset.AbilitiesSection", Signature<Model::Perk::Reset::AbilitiesSection>(), "Perks:list"},
      {"Perk.Reset.ActionSection", Signature<Model::Perk::Reset::ActionSection>(),
       "Character:int32;ResetDate:int32"},
      {"Perk.Reset.IdentifiersSection", Signature<Model::Perk::Reset::IdentifiersSection>(),
       "SessionKey:GUID;ResetKey:GUID"},
      {"Perk.Reset.Perk", Signature<Model::Perk::Reset::Perk>(),
       "ResetKey:GUID;PerkKey:GUID;Character:text;Type:text;EntityId:int32;EntityName:text;Level:int32"},
      {"PingPackage.IdentifiersSection", Signature<Model::PingPackage::IdentifiersSection>(),
       "SessionKey:text"},
      {"PingPackage.SessionSection", Signature<Model::PingPackage::SessionSection>(), "PingDate:int64"},
      {"PreloadPackage.IdentifiersSection", Signature<Model::PreloadPackage::IdentifiersSection>(),
       "SessionKey:text"},
      {"PreloadPackage.SessionSection", Signature<Model::PreloadPackage::SessionSection>(),
       "SessionDate:int64"},
      {"PurchaseInGame.IdentifiersSection", Signature<Model::PurchaseInGame::IdentifiersSection>(),
       "SessionKey:text;BattleKey:text;PurchaseKey:text"},
      {"PurchaseInGame.PurchaseDetailsSection", Signature<Model::PurchaseInGame::PurchaseDetailsSection>(),
       "Identifier:text;PurchaseDate:int64;Spent:record;Received:list"},
      {"PurchaseInGame.Received_PurchaseDetails",
       Signature<Model::PurchaseInGame::Received_PurchaseDetails>(),
       "PurchaseKey:GUID;ReceiveKey:GUID;Category:text;Subcategory:text;EntityId:text;EntityName:text;Amount:"
       "float32;PartUpdated:text;PartUpdateId:int32;PartUpdateLevelId:uint16;PurchaseType:text"},
      {"PurchaseInGame.Spent_PurchaseDetails", Signature<Model::PurchaseInGame::Spent_PurchaseDetails>(),
       "Currency:text;Amount:float32"},
      {"UI.Actions.ActionsSection", Signature<Model::UI::Actions::ActionsSection>(),
       "PlaceKey:GUID;ActionDate:int64;PlaceName:text;Action:text;XPosition:float32;YPosition:float32"},
      {"UI.Places.ActionsSection", Signature<Model::UI::Places::ActionsSection>(),
       "JoinPlaceDate:int64;Place:text"},
      {"UI.Places.IdentifiersSection", Signature<Model::UI::Places::IdentifiersSection>(),
       "SessionKey:GUID;EventKey:GUID"},
      {"UserProgress.IdentifiersSection", Signature<Model::UserProgress::IdentifiersSection>(),
       "SessionKey:text;ProgressKey:text"},
      {"UserProgress.ProgressDetailsSection", Signature<Model::UserProgress::ProgressDetailsSection>(),
       "ProgressDate:int64;ProgressType:text;ProgressId:uint32"},
      {"UserProgressSlicePackage.AbilitiesSection",
       Signature<Model::UserProgressSlicePackage::AbilitiesSection>(), "Perks:list"},
      {"UserProgressSlicePackage.ArsenalSection",
       Signature<Model::UserProgressSlicePackage::ArsenalSection>(), "Weapons:list;Equipments:list"},
      {"UserProgressSlicePackage.Attachments", Signature<Model::UserProgressSlicePackage::Attachments>(),
       "Scope:int32;Trigger:int32;Barrel:int32;Magazine:int32;Stock:int32"},
      {"UserProgressSlicePackage.AuthSection", Signature<Model::UserProgressSlicePackage::AuthSection>(),
       "FacebookId:text;VkontakteId:text;AppleId:text;GameCenterId:text;PlayServiceId:text;LoginType:text"},
      {"UserProgressSlicePackage.Contract", Signature<Model::UserProgressSlicePackage::Contract>(),
       "ProgressSliceKey:text;ContractKey:text;ConditionKey:text;Category:text;ConditionName:text;"
       "ConditionCompleteCount:int32;ConditionTotalCount:int32;Complexity:text;Status:text"},
      {"UserProgressSlicePackage.ContractsSection",
       Signature<Model::UserProgressSlicePackage::ContractsSection>(),
       "ContractRegularResetTime:int32;ContractMissionResetTime:int32;Contracts:list"},
      {"UserProgressSlicePackage.Equipment", Signature<Model::UserProgressSlicePackage::Equipment>(),
       "ProgressSliceKey:text;EquipmentKey:text;Equipped:bool;EntityId:int32;EntityName:text;ArmorLevel:"
       "int32;ArmorPoints:int32"},
      {"UserProgressSlicePackage.GameSection", Signature<Model::UserProgressSlicePackage::GameSection>(),
       "Character:text"},
      {"UserProgressSlicePackage.HudElements", Signature<Model::UserProgressSlicePackage::HudElements>(),
       "FireButton:record;AimButton:record;ReloadButton:record;ExplosiveAmmoButton:record;MedkitButton:"
       "record;NanobotsButton:record;CoverButton:record;MoveLeft:record;MoveRight:record;ActivePerk1:record;"
       "ActivePerk2:record;ActivePerk3:record;Wind:record"},
      {"UserProgressSlicePackage.IdentifiersSection",
       Signature<Model::UserProgressSlicePackage::IdentifiersSection>(), "SessionKey:text;EventKey:text"},
      {"UserProgressSlicePackage.LootboxSlot", Signature<Model::UserProgressSlicePackage::LootboxSlot>(),
       "ProgressSliceKey:text;LootboxKey:text;SlotId:int32;Type:text;EntityId:int32;EntityName:text;State:"
       "text;TimeLeft:int32;Currency:text;Cost:uint32"},
      {"UserProgressSlicePackage.LootboxesSection",
       Signature<Model::UserProgressSlicePackage::LootboxesSection>(),
       "LootBoxesSlots:int32;LootBoxexSlotsBusy:int32;Lootboxes:list"},
      {"UserProgressSlicePackage.Perk", Signature<Model::UserProgressSlicePackage::Perk>(),
       "ProgressSliceKey:text;PerkKey:text;Character:text;EntityId:int32;EntityName:text;Level:int32"},
      {"UserProgressSlicePackage.PointLevel", Signature<Model::UserProgressSlicePackage::PointLevel>(),
       "Current:int32;UpperLevel:int32"},
      {"UserProgressSlicePackage.ProgressSection",
       Signature<Model::UserProgressSlicePackage::ProgressSection>(),
       "Experience:record;RankPoints:record;UserLevel:int32;UserRank:int32;UserLeague:uint32"},
      {"UserProgressSlicePackage.ResourcesSection",
       Signature<Model::UserProgressSlicePackage::ResourcesSection>(),
       "SoftMoney:uint32;HardMoney:uint32;QualityPoints:int32;Wexel:int32;PerkPoints:int32;TechPoints:uint32;"
       "Drones:int32;PiercingAmmo:int32;Medkits:uint32"},
      {"UserProgressSlicePackage.SettingsSection",
       Signature<Model::UserProgressSlicePackage::SettingsSection>(),
       "GraphicQuality:text;SoundLevel:float32;MusicLevel:float32;FistPersonSensivity:float32;"
       "ThirdPersonSensivity:float32;ZoomType:text;ScopeType:int32;HudElements:record;ScreenResolution:"
       "record;StickersOn:bool;FpsOn:bool;ShowLatency:bool"},
      {"UserProgressSlicePackage.StatisticsSection",
       Signature<Model::UserProgressSlicePackage::StatisticsSection>(),
       "KillDeath:float32;WinStreak:int32;Wins:uint32;Headshots:uint32;Kills:uint32;BestStreak:int32;"
       "Accuracy:float32;HighScore:int32"},
      {"UserProgressSlicePackage.TutorialSection",
       Signature<Model::UserProgressSlicePackage::TutorialSection>(),
       "CategoryBabyStep:text;BabyStep:int32;BabyStepName:text"},
      {"UserProgressSlicePackage.Weapon", Signature<Model::UserProgressSlicePackage::Weapon>(),
       "ProgressSliceKey:text;WeaponKey:text;Equipped:bool;Subcategory:text;EntityId:int32;EntityName:text;"
       "Level:int32;Attachments:record"},
      {"WeaponUpdate.IdentifiersSection", Signature<Model::WeaponUpdate::IdentifiersSection>(),
       "SessionKey:text;WeaponUpdateKey:text"},
      {"WeaponUpdate.ProgressDetailsSection", Signature<Model::WeaponUpdate::ProgressDetailsSection>(),
       "WeaponUpdateDate:int64;Category:text;Subcategory:text;EntityId:uint16;EntityName:text;PartUpdated:"
       "text;PartUpdateId:int32;PartUpdateLevelId:uint16"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all the rows that differ.
  for (const RecordCase& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
}

// The odd spellings are part of the wire format. Correcting one in a record changes the key that
// is sent, and this test fails separately from the big table so that nobody "fixes" the name in
// both places without noticing.
TEST(PulsegridRecords, MisspeltKeysStayAsTheCollectorKnowsThem) {
  // The quotes belong to the search text, so the key has to match as a whole and not as a part of
  // a longer one.
  EXPECT_NE(
      Pulsegrid::ToJson(Model::UserProgressSlicePackage::LootboxesSection{}).find("\"LootBoxexSlotsBusy\""),
      std::string::npos);
  EXPECT_NE(
      Pulsegrid::ToJson(Model::UserProgressSlicePackage::SettingsSection{}).find("\"FistPersonSensivity\""),
      std::string::npos);
  // The key is "Device" although the C++ type is called DeviceTType. The search text also runs
  // into the nested object, which shows that a default section is written as an object with its
  // keys and not as null, with Manufacturer first.
  EXPECT_NE(Pulsegrid::ToJson(Model::HardwarePackage::HardwareSection{}).find("\"Device\":{\"Manufacturer\""),
            std::string::npos);
}

// The constructor derives the descriptive fields from the entity, so callers pass an EntityType
// and don't fill in the id, name, category and subcategory themselves. The second half covers the
// entity that stands for nothing.
TEST(PulsegridRecords, LootboxRewardFromAnEntityOrTheEmptyId) {
  const auto session = Pulsegrid::NewGuid();
  const EntityType rifle(EnityKind::Weapon, 1, 3);
  // The third argument ends up in SessionKey, the fifth is the entity and the last is the amount.
  // Several neighbouring arguments are given as {}, so a swapped order would still compile; the
  // SessionKey check below guards against that.
  const Model::Lootbox::Reward reward({}, {}, session, {}, rifle, 5);
  EXPECT_EQ(reward.EntityId, rifle.RawUid());
  EXPECT_EQ(reward.EntityName, rifle.ToStringEx());
  EXPECT_EQ(reward.Category, "Weapon");
  EXPECT_EQ(reward.Subcategory, rifle.GetSubcategoryString());
  EXPECT_EQ(reward.SessionKey, session);
  EXPECT_EQ(reward.Amount, 5);
  // Type is not derived from the entity. It stays unset, and so is written as null, until someone
  // assigns it.
  EXPECT_FALSE(reward.Type.has_value());

  // Two rewards are built from identical arguments so that their keys can be compared. Any
  // difference between them must come from the constructor itself.
  const Model::Lootbox::Reward empty({}, {}, {}, {}, EntityType::None, 1);
  const Model::Lootbox::Reward other({}, {}, {}, {}, EntityType::None, 1);
  EXPECT_EQ(empty.EntityId, 0);
  // Each operand is an optional text tested for presence, so the expression is false just when all
  // three are unset. The None entity therefore gives null names, not empty strings, next to the id
  // 0.
  EXPECT_FALSE(empty.EntityName || empty.Category || empty.Subcategory);
  EXPECT_FALSE(empty.RewardKey.IsEmpty());
  // The constructor makes a fresh RewardKey per object even when nothing else is known. Rewards
  // with the same content can still be told apart by it.
  EXPECT_NE(empty.RewardKey, other.RewardKey);
}

// Covers the round trip of the quest data that contracts keep between their events: writing,
// turning it into named parameters, and reading back text that may be damaged. Reading is done per
// key, so one bad value does not cost the others.
TEST(PulsegridRecords, QuestDataKeepsSixIntegerKeysAndReadsWhatParses) {
  AnalyticsQuestData data;
  data.Condition2 = EBattleCondition::Kill_InHead;
  data.Condition3 = EBattleCondition::MVP;
  data.Complexity3 = EQuestComplexity::Hard;
  // Enums are stored by number, and unset slots are written as 0 and not left out. Kill_InHead is
  // 2, MVP is 4 and Hard is 2. Renumbering these enums would change the meaning of data that is
  // already stored.
  EXPECT_EQ(
      data.ToJson(),
      R"({"Condition1":0,"Condition2":2,"Condition3":4,"Complexity1":0,"Complexity2":0,"Complexity3":2})");
  // Slots whose condition is None are dropped, so list positions differ from slot numbers. Here
  // slot 1 is empty, slot 2 becomes entry 0 and slot 3 becomes entry 1. Each complexity travels
  // with its own slot, which is why entry 1 carries Complexity3, Hard.
  const auto params = data.QuestParameters();
  ASSERT_EQ(params->size(), 2u);
  EXPECT_EQ((*params)[0].Condition, "Kill_InHead");
  EXPECT_EQ((*params)[1].Condition, "MVP");
  EXPECT_EQ((*params)[1].Complexity, "Hard");

  // Three outcomes in one text: "x" is not a number and falls back to None, 4 is read as MVP, and
  // 900 is not accepted and also becomes None. The good value in the middle survives the bad ones
  // on both sides. The complexities are absent and need no value to be present.
  const auto partial = AnalyticsQuestData::FromJson(R"({"Condition1":"x","Condition2":4,"Condition3":900})");
  EXPECT_EQ(partial.Condition1, EBattleCondition::None);
  EXPECT_EQ(partial.Condition2, EBattleCondition::MVP);
  EXPECT_EQ(partial.Condition3, EBattleCondition::None);
  // Text that isn't JSON at all gives default data instead of an exception. Its parameter list
  // exists but is empty, so it can be dereferenced without a check.
  EXPECT_EQ(AnalyticsQuestData::FromJson("not json").QuestParameters()->size(), 0u);
  // A stored value without a name is written as its number.
  const auto unnamed = AnalyticsQuestData::FromJson(R"({"Condition1":200})");
  EXPECT_EQ((*unnamed.QuestParameters())[0].Condition, "200");
}

// Exercises the helpers that describe a bought item. They return a list even for a single item,
// since a purchase event takes a list of received items.
TEST(PulsegridRecords, SubcategoryAndPurchaseDetails) {
  EXPECT_EQ(Analytics::Ingame::GetSubcategory(EntityType(EnityKind::Wear, 0, 1)), "ArmorChest");
  // A kind without a subcategory gives an empty string here, whereas a lootbox reward for the None
  // entity leaves its subcategory unset.
  EXPECT_EQ(Analytics::Ingame::GetSubcategory(EntityType(EnityKind::Loot, 0, 1)), "");
  const auto upgrade = Analytics::Ingame::PurchaseDetails::GetUpgradeItem(EntityType(EnityKind::Weapon, 1, 3),
                                                                          "scope", 1, 12, 250);
  // Stops the test before the list is indexed; without the guard a missing or empty result would
  // be read out of bounds below.
  ASSERT_TRUE(upgrade && upgrade->size() == 1u);
  EXPECT_EQ((*upgrade)[0].Category, "Weapon");
  // EntityId is text in a purchase record, so the raw id is compared in its decimal form. The
  // lootbox reward above keeps the same id as a number.
  EXPECT_EQ((*upgrade)[0].EntityId, std::to_string(EntityType(EnityKind::Weapon, 1, 3).RawUid()));
  EXPECT_EQ((*upgrade)[0].PartUpdated, "scope");
  EXPECT_EQ((*upgrade)[0].PartUpdateLevelId, 12);
  EXPECT_EQ((*upgrade)[0].PurchaseType, "upgrade");
  EXPECT_EQ((*Analytics::Ingame::PurchaseDetails::Get(EntityType(EnityKind::Wear, 0, 1), 1))[0].PurchaseType,
            "new");
  // A slot is no game entity, so the word "BuySlot" fills both the id and the name and there is no
  // category. This is possible because EntityId is text in this record.
  const auto slot = Analytics::Ingame::PurchaseDetails::BuySlot(30);
  // Compares the whole list to fix the state before a purchase is sent: both keys are still empty
  // GUIDs, which are written as zeros and not as null. Amount is a float, yet 30 is written
  // without a fraction. The raw literals are joined by the compiler into one string, so no break
  // may fall inside the expected JSON with extra characters.
  EXPECT_EQ(
      Pulsegrid::ListToJson(slot),
      R"([{"PurchaseKey":"00000000-0000-0000-0000-000000000000","ReceiveKey":"00000000-0000-0000-0000-000000000000",)"
      R"("Category":null,"Subcategory":null,"EntityId":"BuySlot","EntityName":"BuySlot","Amount":30,)"
      R"("PartUpdated":null,"PartUpdateId":0,"PartUpdateLevelId":0,"PurchaseType":null}])");
}

// [SECTION] Events

class PulsegridProgressTest : public AnalyticsFixture {
 protected:
  // Brings the client up and drains its start-up traffic, so that the tests below count just the
  // events they cause. The base SetUp has to run first because the client is created from the
  // fixture's state. The assertion is fatal: if the two start-up events don't arrive, GoogleTest
  // skips the test body.
  void SetUp() override {
    AnalyticsFixture::SetUp();
    CreateClient();
    // Hands over the address of a fixture member, so the provider stays owned by the fixture and
    // is not to be deleted by the receiver.
    Analytics::SetGameDataProvider(&_provider);
    ASSERT_TRUE(WaitForEvents(2));  // install_client, hardware
  }
  // Index 0 of the result is the first event a test sends itself, not install_client. The count
  // has to include all events a test expects; those that are meant to send nothing are left out of
  // it.
  std::vector<ReceivedEvent> Sent(std::size_t count) { return SentAfterInstall(count); }
  // Lists the names of the extra records in the order in which they were sent. A record is a pair
  // of name and payload text, and the payload has to be parsed separately when a test needs it.
  static std::vector<std::string> SubeventNames(const ReceivedEvent& e) {
    std::vector<std::string> names;
    // Starts at 1 to leave out the main record. An event without subevents therefore gives an
    // empty list, which the battle finish case relies on.
    for (std::size_t i = 1; i < e.Records.size(); ++i) names.push_back(e.Records[i].first.get<std::string>());
    return names;
  }
};

// WeaponUpdate works out what changed by comparing the new weapon with the old one, and reports a
// single part. The cases cover two changes at once, a part whose level id differs from its level,
// and no change.
TEST_F(PulsegridProgressTest, WeaponUpdateReportsTheFirstChangedModule) {
  struct Case {
    // Applied to a copy of the old weapon, so whatever it sets is the full difference between the
    // two.
    std::function<void(GDI::WeaponData&)> Change;
    const char* Part;
    int LevelId;
    int PartId;
  };
  // With body level 2 as the start, the first case changes both body and scope, and body wins with
  // level 3 and part id 0. Trigger level 3 is reported as level id 23, so that field is not the
  // bare level for this part. An unchanged weapon still sends an event, marked "unknown" with
  // level id 0 and part id -1.
  const Case cases[] = {
      {[](GDI::WeaponData& d) { d.SetBodyLevel(3), d.SetScopeLevel(2); }, "body", 3, 0},
      {[](GDI::WeaponData& d) { d.SetTriggerLevel(3); }, "trigger", 23, 2},
      {[](GDI::WeaponData&) {}, "unknown", 0, -1},
  };
  const EntityType rifle(EnityKind::Weapon, 1, 3);
  for (const Case& c : cases) {
    GDI::WeaponData old;
    old.SetBodyLevel(2);
    // Copied after the body level is set, so both sides start equal. Copying earlier would make
    // the body differ in all three cases and hide the trigger and the unchanged one.
    GDI::WeaponData now = old;
    c.Change(now);
    Analytics::WeaponUpdate(GDI::WeaponItem(rifle, now, false), old);
  }
  const auto events = Sent(3);
  ASSERT_EQ(events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto details = events[i].Main()["ProgressDetails"];
    EXPECT_EQ(events[i].Name, "weapon_update");
    EXPECT_EQ(details["PartUpdated"], cases[i].Part);
    EXPECT_EQ(details["PartUpdateLevelId"], cases[i].LevelId);
    EXPECT_EQ(details["PartUpdateId"], cases[i].PartId);
    EXPECT_EQ(details["Category"], "Weapon");
    EXPECT_EQ(details["EntityId"], rifle.RawUid());
  }
}

// Follows one contract through preferences: the start creates a key and stores it with the quest
// data, the step and the stop read both back, and the stop removes them. The group and the number
// together form the storage path, so the later calls must use the same pair, here Hotel and 4, to
// find the contract again.
TEST_F(PulsegridProgressTest, ContractKeepsItsKeysFromStartToStop) {
  AnalyticsQuestData data;
  data.Condition2 = EBattleCondition::Kill_InHead;
  data.Condition3 = EBattleCondition::MVP;
  PulsegridIntegration::ContractStart(data, EQuestGroup::Hotel, 4);
  const std::string keyPref = "Analytics/Contract/Hotel/4/Key";
  const std::string key = ::Platform::Preferences::GetString(keyPref);
  // A GUID in text form has 32 hex digits and 4 hyphens, 36 characters in all. The assertion is
  // fatal because the later comparisons mean nothing without a key.
  ASSERT_EQ(key.size(), 36u);
  EXPECT_EQ(::Platform::Preferences::GetString("Analytics/Contract/Hotel/4/Data"), data.ToJson());
  Analytics::Contract::Step(EBattleCondition::MVP, EQuestGroup::Hotel, 4);
  Model::List<Model::Contract::RewardStruct> reward(std::in_place);
  // The fields are in the order Category, Subcategory, EntityId, EntityName, Amount. "Gold" is
  // therefore the name and "1" the id, and the subcategory is left unset.
  reward->push_back({std::string("Misc"), std::nullopt, std::string("1"), std::string("Gold"), 5});
  Analytics::Contract::Stop(reward, EQuestGroup::Hotel, 4);
  // Removing both entries is what ends the contract. If the key stayed behind, the step sent next
  // would still be reported under the finished contract.
  EXPECT_FALSE(::Platform::Preferences::HasKey(keyPref));
  EXPECT_FALSE(::Platform::Preferences::HasKey("Analytics/Contract/Hotel/4/Data"));
  Analytics::Contract::Step(EBattleCondition::MVP, EQuestGroup::Hotel, 4);  // no start

  const auto events = Sent(4);
  ASSERT_EQ(events.size(), 4u);
  // The loop covers start, step and stop, which must all carry the key that was read from
  // preferences. There are two parameters and not three because Condition1 was left at None and is
  // dropped.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].Name, "contract");
    EXPECT_EQ(events[i].Main()["Identifiers"]["ContractKey"], key);
    EXPECT_EQ(events[i].Main()["Details"]["QuestParameters"].size(), 2u);
  }
  // The start has no step and writes null. The name appears once a condition is reported, as in
  // the next event.
  EXPECT_TRUE(events[0].Main()["Details"]["Step"].is_null());
  EXPECT_EQ(events[1].Main()["Details"]["Step"], "MVP");
  EXPECT_EQ(events[2].Main()["Details"]["Reward"][0]["EntityName"], "Gold");
  // A step with no stored contract is still sent. Its key is an empty string, not null, and its
  // parameter list is empty, which is how such an event can be told from the others.
  EXPECT_EQ(events[3].Main()["Identifiers"]["ContractKey"], "");
  EXPECT_EQ(events[3].Main()["Details"]["QuestParameters"].size(), 0u);
}

// The stored key and the stored data are read independently. Unreadable data costs the quest
// parameters but neither the event nor the key, and the stop cleans up as usual, so a damaged
// entry does not linger in the preferences.
TEST_F(PulsegridProgressTest, DamagedContractDataStillReportsAndTheStopClearsIt) {
  ::Platform::Preferences::SetString("Analytics/Contract/Cuba/0/Key", "k");
  ::Platform::Preferences::SetString("Analytics/Contract/Cuba/0/Data", "{broken");
  Analytics::Contract::Step(EBattleCondition::MVP, EQuestGroup::Cuba, 0);
  Analytics::Contract::Stop(std::nullopt, EQuestGroup::Cuba, 0);
  EXPECT_FALSE(::Platform::Preferences::HasKey("Analytics/Contract/Cuba/0/Key"));
  const auto events = Sent(2);
  ASSERT_EQ(events.size(), 2u);
  // The stored key is passed on as it is. "k" is no GUID and still arrives unchanged.
  EXPECT_EQ(events[0].Main()["Identifiers"]["ContractKey"], "k");
}

// The tutorial keeps two positions: the last step reported and the highest one reached, with the
// name belonging to the highest. They drift apart when a player reports a lower step later, which
// is why step 3 is sent before step 2.
TEST_F(PulsegridProgressTest, BabyStepsKeepTheLastAndHighestStep) {
  PulsegridIntegration::BabyStep(3, "aim", false);
  PulsegridIntegration::BabyStep(2, "move", true);
  using ::Platform::Preferences;
  // After steps 3 and 2 the last step is 2 while the maximum stays 3. The last step follows the
  // calls even when they go backwards.
  EXPECT_EQ(Preferences::GetInt("Analytics/Tutorial/Step"), 2);
  EXPECT_EQ(Preferences::GetInt("Analytics/Tutorial/MaxStep"), 3);
  EXPECT_EQ(Preferences::GetString("Analytics/Tutorial/MaxStepName"), "aim") << "a lower step keeps the name";
  EXPECT_EQ(Preferences::GetInt("Analytics/Tutorial/Cancel"), 1);
  // A step equal to the maximum counts as reaching it and replaces the name; a strictly greater
  // comparison would keep "aim" here.
  PulsegridIntegration::BabyStep(3, "aim again", false);
  EXPECT_EQ(Preferences::GetString("Analytics/Tutorial/MaxStepName"), "aim again") << "reaching the maximum";
  const auto events = Sent(3);
  // Compares the whole section as text, so the key order is checked along with the values. The
  // completion time comes from the clock and can't be written into the literal, so it is taken
  // from the event itself and any value passes. The category "main" is not an argument of the
  // call; the builder supplies it.
  EXPECT_EQ(events[1].Main()["Game"].dump(), R"({"CancelTutorial":true,"StepCompleteDate":)" +
                                                 events[1].Main()["Game"]["StepCompleteDate"].dump() +
                                                 R"(,"CategoryBabyStep":"main","StepName":"move","Step":2})");
}

// The sender assigns the keys, not the caller. One key ties the items to their purchase and each
// item gets a key of its own. They are written into the list that was passed in, so the caller can
// go on using them after the call.
TEST_F(PulsegridProgressTest, PurchaseGivesOnePurchaseKeyAndAReceiveKeyPerItem) {
  // Creates a list of three default items, whose keys are still empty. Any key seen afterwards was
  // assigned during the purchase.
  Model::List<Analytics::Ingame::Received> items(std::in_place, 3);
  Analytics::Ingame::PurchaseIngame("shop-7", GDI::Loot::Price(GDI::ECurrency::MoneyHard, 40), items, "");
  std::set<std::string> receiveKeys;
  for (const auto& item : *items) {
    EXPECT_EQ(item.PurchaseKey, (*items)[0].PurchaseKey) << "the caller's list is changed in place";
    receiveKeys.insert(item.ReceiveKey.ToString());
  }
  // A set drops duplicates, so three entries prove that the three receive keys are all different.
  EXPECT_EQ(receiveKeys.size(), 3u);
  const auto events = Sent(1);
  const auto main = events[0].Main();
  EXPECT_EQ(main["Identifiers"]["PurchaseKey"], (*items)[0].PurchaseKey.ToString());
  // The currency is sent by name and the amount, a float in the record, appears as 40 without a
  // fraction.
  EXPECT_EQ(main["PurchaseDetails"]["Spent"].dump(), R"({"Currency":"MoneyHard","Amount":40})");
  EXPECT_EQ(main["PurchaseDetails"]["Received"].size(), 3u);
  // The items travel twice: inside the main record's PurchaseDetails and again as a separate
  // "Received" subevent.
  EXPECT_EQ(SubeventNames(events[0]), (std::vector<std::string>{"Received"}));
  // Reads the third item of the subevent to show that it keeps the order of the caller's list and
  // carries the very keys that were written back into it.
  EXPECT_EQ(nlohmann::json::parse(events[0].Records[1].second)[2]["ReceiveKey"],
            (*items)[2].ReceiveKey.ToString());
}

// Fixes which extra records each event brings and in which order. The rule differs by event: some
// send a subevent even when its list was never filled, while battle finish leaves it out.
TEST_F(PulsegridProgressTest, SubeventsKeepTheirOrder) {
  Model::LootboxOpenPackage open;
  // One default reward is enough, as the test looks at the names of the records and not at their
  // content.
  open.Action.Rewards.emplace(1);
  Analytics::Lootbox::Open(open, {}, "", 0);
  Model::ContractDeliveredPackage delivered;
  Analytics::Contract::Delivered(delivered, {}, "", 0);
  Model::BattleFinishPackage::AchievementsSection noRewards;
  Model::BattleFinishPackage::AchievementsSection withRewards;
  withRewards.Rewards.emplace(2);
  // Sends the same event twice with one difference: the first has no reward list at all, the
  // second has two rewards. These become events 2 and 3 below.
  for (const auto* achievements : {&noRewards, &withRewards}) {
    // Many of the arguments are {} and would convert to several types, so their position matters
    // when the signature changes. The named ones are checked below: "app" becomes the envelope's
    // appkey, "win" the battle status and 1000 the start date.
    Analytics::ServerOnly::BattleFinish("app", {}, {}, {}, {}, {}, {}, {}, *achievements, {}, {}, "win",
                                        "normal", "pvp", 3, 1000);
  }
  Analytics::Contract::Reset({}, {}, "", 0);
  Analytics::Lootbox::BuySlot({}, {}, "", 0);
  Analytics::Lootbox::Buy({}, {}, "", 0);
  const auto events = Sent(4);
  ASSERT_EQ(events.size(), 4u) << "reset, buy slot and buy send nothing";
  // Just the rewards were filled in, yet "Lootboxes" is announced as well and comes second.
  EXPECT_EQ(SubeventNames(events[0]), (std::vector<std::string>{"Rewards", "Lootboxes"}));
  // The delivered package was sent entirely empty and still has both records, with Contracts ahead
  // of Rewards.
  EXPECT_EQ(SubeventNames(events[1]), (std::vector<std::string>{"Contracts", "Rewards"}));
  // Without a reward list battle finish sends no subevent, in contrast to the two events above.
  EXPECT_TRUE(SubeventNames(events[2]).empty());
  EXPECT_EQ(SubeventNames(events[3]), (std::vector<std::string>{"Rewards"}));
  EXPECT_EQ(events[3].EnvelopeJson["appkey"], "app");
  EXPECT_EQ(events[3].Main()["Game"]["BattleStartDate"], 1000);
  EXPECT_EQ(events[3].Main()["Game"]["BattleStatus"], "win");
}

// Rewards are stored per player but sent as one joined list next to the players. The cases are a
// mix of players with and without rewards, nobody with rewards, no player list, and a list of 17.
TEST_F(PulsegridProgressTest, BattleStatsJoinsThePlayersRewards) {
  Model::BattleStatsPackage stats;
  stats.Battle.Players.emplace(3);
  (*stats.Battle.Players)[0].Rewards.emplace(1);
  (*stats.Battle.Players)[2].Rewards.emplace(2);
  (*stats.Battle.Players)[0].PlayerName = "Bob\"'<x>";
  // Given in upper case on purpose of the comparison below: the envelope carries the GUID in lower
  // case whatever the case of the text it was parsed from.
  const auto appKey = *Lumora::Guid::TryParse("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
  Analytics::ServerOnly::BattleStats(stats, appKey);
  Model::BattleStatsPackage nobody;
  nobody.Battle.Players.emplace(2);
  Analytics::ServerOnly::BattleStats(nobody, appKey);

  ::Platform::LogCapture log;
  // A missing player list is different from players without rewards: it is logged and no event is
  // sent, while the package with two unrewarded players above does go out.
  Analytics::ServerOnly::BattleStats(Model::BattleStatsPackage{}, appKey);  // no player list
  EXPECT_TRUE(log.Contains("battle_stats has no player list"));
  Model::BattleStatsPackage crowd;
  crowd.Battle.Players.emplace(17);
  // This package produces no event either. The two events received below are the ones with three
  // and with two players.
  Analytics::ServerOnly::BattleStats(crowd, appKey);

  const auto events = Sent(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(SubeventNames(events[0]), (std::vector<std::string>{"Players", "Rewards"}));
  EXPECT_EQ(events[0].EnvelopeJson["appkey"], "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
  // Player 0 has one reward, player 1 has none and player 2 has two, so the joined list holds 1 +
  // 0 + 2 = 3. A player without a list adds nothing and does not break the join.
  EXPECT_EQ(nlohmann::json::parse(events[0].Records[2].second).size(), 3u);
  // Quotes and angle brackets in a player name must survive escaping on the way out and decoding
  // in the collector.
  EXPECT_EQ(nlohmann::json::parse(events[0].Records[1].second)[0]["PlayerName"], "Bob\"'<x>");
  // With no rewards to join, the record is still present and holds an empty array, not null.
  // Readers can rely on record 2 being there.
  EXPECT_EQ(events[1].Records[2].second, "[]");
}

// The battle server reports on behalf of a player, so the app key comes from the player's tech
// section while the event time is the moment of sending. BattleTry shares the test as a second
// event with its own fixed connection values.
TEST_F(PulsegridProgressTest, BattleStartTakesThePlayersTechWithTheTimeNow) {
  Model::Common::TechSection tech{6, std::string("player-app"), false, 5};
  Model::BattleStart::IdentifiersSection ids{std::string("s"), std::string("c"), std::string("b")};
  ::Platform::Clock::Default().AdvanceRealTime(42.0);
  // 77 is the battle start date, "2.0" the version and 9 the data version. The tech section passed
  // in supplies the app key seen in the envelope.
  Analytics::ServerOnly::BattleStart(77, "2.0", 9, {}, {}, {}, tech, ids, "pvp", 4);
  Model::BattleTryGameModeStruct mode{std::string("DeathMatch"), 300, std::string("Cuba"), 1};
  Analytics::BattleTry(mode, "pvp", 2, "", "key");
  const auto events = Sent(2);
  const auto start = events[0].Main();
  // The clock gives milliseconds and the event holds whole seconds, hence the division. The clock
  // is read after the events have arrived, so it must still be in the same second as when the
  // event was built.
  EXPECT_EQ(start["Tech"]["EventDate"], ::Platform::Clock::Default().UtcNowUnixMilliseconds() / 1000);
  EXPECT_EQ(events[0].EnvelopeJson["appkey"], "player-app");
  // The data version goes in as the number 9 and comes out as the text "9".
  EXPECT_EQ(start["Application"].dump(), R"({"Version":"2.0","VersionGD":"9"})");
  EXPECT_EQ(start["Game"]["BattleStartDate"], 77);
  const auto attempt = events[1].Main();
  // Neither value is passed to BattleTry. Both the connection type and the address are filled with
  // the word "online".
  EXPECT_EQ(attempt["Connection"].dump(), R"({"ConnectionType":"online","Address":"online"})");
  EXPECT_EQ(attempt["Game"]["GameMode"]["Map"], "Cuba");
}

// Sends one event through each of five builders with nearly empty input, to show that defaults are
// enough for an event to go out. The values that are set are the ones checked for being kept or
// filled in.
TEST_F(PulsegridProgressTest, BuildersNobodyCallsYetStillSend) {
  Model::PerkResetPackage reset;
  reset.Identifiers.ResetKey = Pulsegrid::NewGuid();
  PulsegridIntegration::PerkReset(reset);
  PulsegridIntegration::CustomEvent("tap", "bk");
  PulsegridIntegration::ContractTaken({});
  Model::UserProgressPackage progress;
  progress.ProgressDetails.ProgressType = "Level";
  Analytics::User::Progress(progress, {}, "", 0);
  Analytics::EquipmentUpdate(GDI::EquipmentInfo{}, 2, "bk");
  const auto events = Sent(5);
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.Name);
  // Events arrive in the order of the calls. The sent name can't be derived from the method name:
  // PerkReset sends "reset_perks".
  EXPECT_EQ(names, (std::vector<std::string>{"reset_perks", "custom_event", "contract_taken", "user_progress",
                                             "equipment_update"}));
  // The builder keeps the key that the caller chose and fills in the session key itself, which the
  // package above left empty.
  EXPECT_EQ(events[0].Main()["Identifiers"]["ResetKey"], reset.Identifiers.ResetKey.ToString());
  EXPECT_EQ(events[0].Main()["Identifiers"]["SessionKey"], PulsegridIntegration::SessionKey());
  // No rewards were set on the package, and the subevent is announced all the same.
  EXPECT_EQ(SubeventNames(events[3]), (std::vector<std::string>{"Rewards"}));
  EXPECT_EQ(events[4].Main()["ProgressDetails"]["EquipmentUpdateId"], 2);
}

// Has no SetUp of its own, unlike the fixture above, so a test can prepare the cache file and the
// settings before any client exists. It also sets no game data provider.
class PulsegridHostTest : public AnalyticsFixture {};

// Starts a client as a battle host on top of a cache left from an earlier run, and expects the
// cached event to be delivered and the file to go away.
TEST_F(PulsegridHostTest, AHostResendsItsCacheWithoutADataProvider) {
  {
    // The enclosing braces close the file before the client is created. Otherwise the line could
    // still sit in the stream's buffer when the cache is read.
    std::ofstream file(CachePath());
    // The cache holds one composed message per line, so the newline ends the entry.
    file << PulsegridIntegration::ComposeMessage("battle_stats", 1, "k", "{}") << '\n';
  }
  // Set before the client is created, so that it starts up as a host from the beginning.
  PulsegridIntegration::Settings().IsBattleHost = true;
  CreateClient();
  // Resending takes a while, so the test keeps pumping until the cache file has disappeared, which
  // it takes as the sign that the work is done. A fatal assertion keeps the delivery check from
  // running on a half-finished state.
  ASSERT_TRUE(PumpUntil([&] { return !std::filesystem::exists(CachePath()); }));
  // Compares the full list of names: the cached event was delivered once, and the host added no
  // install_client or hardware event of its own.
  EXPECT_EQ(_collector.DeliveredNames(), (std::vector<std::string>{"battle_stats"}));
}

}  // namespace
}  // namespace Korvane::Integrations
