// Message names for logs and metric names.
#include "profile/server/profile_api.h"

#include "profile/server/match_maker_api.h"

namespace Korvane::Profile::Api {

// Turns message ids into the text that the transcoders put in log lines and metric names, with one
// ToString overload for each of the four message enums. Overload resolution on the enum type picks
// the table, so a raw id must be cast to the right enum first. Each overload is a switch whose
// cases return a literal, followed by a fallback that returns the id as a decimal number.
// Receiving code can therefore cast an unchecked wire byte and log it before deciding whether the
// id is known. The functions keep no state and can be called in any order.
std::string ToString(EProfileApiMessage message) {
  switch (message) {
    case EProfileApiMessage::ChangeName:
      return "ChangeName";
    case EProfileApiMessage::ConnectWithId:
      return "ConnectWithId";
    case EProfileApiMessage::ChangeProfileIcon:
      return "ChangeProfileIcon";
    case EProfileApiMessage::SkipTutorial:
      return "SkipTutorial";
    case EProfileApiMessage::ApplyTimeInGame:
      return "ApplyTimeInGame";
    case EProfileApiMessage::ApplyLaunchInGame:
      return "ApplyLaunchInGame";
    case EProfileApiMessage::UpgradeWeaponModule:
      return "UpgradeWeaponModule";
    case EProfileApiMessage::EquipWeapon:
      return "EquipWeapon";
    case EProfileApiMessage::BuyWeapon:
      return "BuyWeapon";
    case EProfileApiMessage::EquipWear:
      return "EquipWear";
    case EProfileApiMessage::BuyWear:
      return "BuyWear";
    case EProfileApiMessage::ProlongTempWeapon:
      return "ProlongTempWeapon";
    case EProfileApiMessage::BuyConsumable:
      return "BuyConsumable";
    case EProfileApiMessage::OpenBox:
      return "OpenBox";
    case EProfileApiMessage::AccelerateLootBox:
      return "AccelerateLootBox";
    case EProfileApiMessage::BuySlot:
      return "BuySlot";
    case EProfileApiMessage::AddBox:
      return "AddBox";
    case EProfileApiMessage::BuyBox:
      return "BuyBox";
    case EProfileApiMessage::GetDailyReward:
      return "GetDailyReward";
    case EProfileApiMessage::ResetAllPerks:
      return "ResetAllPerks";
    case EProfileApiMessage::UpgradePerk:
      return "UpgradePerk";
    case EProfileApiMessage::BuySkin:
      return "BuySkin";
    case EProfileApiMessage::EquipSkin:
      return "EquipSkin";
    case EProfileApiMessage::ContractsClaim:
      return "ContractsClaim";
    case EProfileApiMessage::ContractsClaimLine:
      return "ContractsClaimLine";
    case EProfileApiMessage::ContractsReset:
      return "ContractsReset";
    case EProfileApiMessage::TasksClaim:
      return "TasksClaim";
    case EProfileApiMessage::TasksClaimDaily:
      return "TasksClaimDaily";
    case EProfileApiMessage::TasksReset:
      return "TasksReset";
    case EProfileApiMessage::MedalsClaim:
      return "MedalsClaim";
    case EProfileApiMessage::SyncProfile:
      return "SyncProfile";
    case EProfileApiMessage::Validate:
      return "Validate";
    case EProfileApiMessage::CheckTimers:
      return "CheckTimers";
    case EProfileApiMessage::GetLeaderboard:
      return "GetLeaderboard";
    case EProfileApiMessage::ClaimLeaderboard:
      return "ClaimLeaderboard";
    case EProfileApiMessage::RunCheat:
      return "RunCheat";
  }
  // Reached when the value matches no case, which a cast from a received byte can produce: an id
  // of 200 without an enumerator gives "200". There is no default label, so a compiler that checks
  // enum switches can still report an enumerator added without a case.
  return std::to_string(static_cast<unsigned>(message));
}

// Covers the messages a client receives, with the same numeric fallback. Names are distinct within
// one enum but not across them: "StatusMessage" is also returned for EMatchMakerClientMessage, so
// a log line needs its own prefix to tell the two apart.
std::string ToString(EProfileClientApiMessage message) {
  switch (message) {
    case EProfileClientApiMessage::StatusMessage:
      return "StatusMessage";
    case EProfileClientApiMessage::SyncInfo:
      return "SyncInfo";
    case EProfileClientApiMessage::SyncStats:
      return "SyncStats";
    case EProfileClientApiMessage::SyncResources:
      return "SyncResources";
    case EProfileClientApiMessage::SyncLoot:
      return "SyncLoot";
    case EProfileClientApiMessage::SyncArsenal:
      return "SyncArsenal";
    case EProfileClientApiMessage::SyncCharacters:
      return "SyncCharacters";
    case EProfileClientApiMessage::SyncQuests:
      return "SyncQuests";
    case EProfileClientApiMessage::SyncSync:
      return "SyncSync";
    case EProfileClientApiMessage::SyncMatches:
      return "SyncMatches";
    case EProfileClientApiMessage::SyncArsenalWeapon:
      return "SyncArsenalWeapon";
    case EProfileClientApiMessage::SyncLeaderboard:
      return "SyncLeaderboard";
    case EProfileClientApiMessage::GainedResources:
      return "GainedResources";
    case EProfileClientApiMessage::DuplicateInfo:
      return "DuplicateInfo";
  }
  return std::to_string(static_cast<unsigned>(message));
}

// MmApiTranscoder calls this when sending and again on receipt, before its own switch has checked
// the id. The returned text also goes into its receive metric, so changing a literal here changes
// the name under which sizes are counted.
std::string ToString(EMatchMakerMessage message) {
  switch (message) {
    case EMatchMakerMessage::StartMatch:
      return "StartMatch";
    case EMatchMakerMessage::GetMatches:
      return "GetMatches";
    case EMatchMakerMessage::RunCheat:
      return "RunCheat";
  }
  // The result has to be non-empty and distinct per id even for unknown messages, because it still
  // labels a log line and a metric.
  return std::to_string(static_cast<unsigned>(message));
}

// Used by MmClientApiTranscoder for both directions of a reply. Its numbers are separate from
// those of EMatchMakerMessage, so casting a reply's id to the request enum would yield a wrong
// name without any error.
std::string ToString(EMatchMakerClientMessage message) {
  switch (message) {
    case EMatchMakerClientMessage::StatusMessage:
      return "StatusMessage";
    case EMatchMakerClientMessage::ConnectToBattle:
      return "ConnectToBattle";
    case EMatchMakerClientMessage::Matches:
      return "Matches";
  }
  return std::to_string(static_cast<unsigned>(message));
}

}  // namespace Korvane::Profile::Api
