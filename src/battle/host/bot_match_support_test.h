// Test support for real bot matches on a battle host: the shipped map scene, the match maker's record of a
// match with real players holding a weapon (the host plays the setting the record carries, so a test cuts
// its duration short), and the player's side of the battle API: joining through StartPlay (the first call
// spawns the session, the retry in its loop takes a bot's seat) and the input that keeps the seat its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/host/battle_api_receiver.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "core/battle_data.h"
#include "core/content_loader.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::Testing {

// The authored scene of a shipped map, as JSON text.
inline std::string ShippedMapScene(std::string_view map) {
  std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath(map, "scenes"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct BotMatchPlan {
  std::uint32_t matchSession = 700;
  GDI::EntityType match{0xC001};  // Cuba deathmatch: six seats
  std::uint16_t durationSeconds = 20;
  std::vector<std::uint64_t> uids = {1001};
};

// The record the match maker stores for the host: every uid a real player of level 10 with the test rifle.
inline Common::Core::BattleData BotMatchRecord(const BotMatchPlan& plan) {
  Common::Core::BattleData record;
  record.MatchSetting =
      GameModes::BattleMatchSetting(plan.match, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  record.MatchSetting._duration = plan.durationSeconds;
  record.SessionId = plan.matchSession;
  record.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
  for (const std::uint64_t uid : plan.uids) {
    Common::Core::BattleCharacterData character;
    character.EquipedWeapon = GDI::WeaponItem(GDI::EntityType(0x1101), false);
    record.AddPlayerData(Common::Core::BattlePlayerData(
        "Player" + std::to_string(uid), uid, 10, character, 200, 1000, 50, {2, 9, 1}, {}, {}, 1, {},
        std::string("2.14.0"), std::nullopt, std::string(""), std::nullopt, std::nullopt, std::nullopt, 3));
  }
  return record;
}

// The seat a real player holds in a session; the null id when none.
inline PlayerId SeatOf(std::uint16_t session, std::uint64_t uid) {
  for (const Entity e : EntitiesWorld::EnumeratePlayers(session)) {
    PlayerData data;
    if (EntitiesWorld::TryGetPlayerData(e, data, session) && data.Uid == uid) return data.Id;
  }
  return PlayerId::Null();
}

// One input message of a player who watches without firing: the host stamps the seat as played.
inline void KeepPlaying(BattleApiReceiver& receiver, PlayerId seat) {
  Api::NetInputData input;
  input.PlayerRoomId = seat;
  receiver.SendInput(input);
}

}  // namespace Korvane::Battle::Testing
