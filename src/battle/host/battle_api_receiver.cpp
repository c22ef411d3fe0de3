// Server battle API receiver. Main thread only.
#include "battle/host/battle_api_receiver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "battle/world/battle_map.h"
#include "battle/world/battle_peers_session_manager.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"

namespace Korvane::Battle {

using Api::EBattleApiMessage;
using GameModes::GameMode;
using Lumora::Utils::Logger::Debug;
namespace Core = Common::Core;

namespace {

// Answers what a client asks of the host: joining a match, input, respawns, purchases and leaving.
// Each request first spends a token in WithinBudget, and those made for a seated player then pass
// CheckedPlayer, which compares the caller with the peer that BindSeat recorded during StartPlay.
// StartPlay finds the match record, finds or spawns its battle session and puts the player in a
// bot's place. Storage and session start take time, so it may answer that the session is not ready
// and expects the client to ask again. Once seated, a player's requests change the records of the
// server world.
const GDI::GDInfo* CurrentInfo() {
  return GDI::GDInfo::Internal::InfoRef;
}

// Throws instead of returning null, so callers use the reference without a check. Within StartPlay
// the exception ends in a ServerFail answer.
Platform::EntityManager& ServerStore() {
  auto* manager = EntitiesWorld::GetEntityManager(1);
  if (manager == nullptr) throw Lumora::InvalidOperationException("[BattleApiReceiver] - no server world");
  return *manager;
}

// Absent and empty text both give a default Guid, while text that does not parse gives nullopt.
// StartPlay can therefore accept a missing id and still refuse a malformed one.
std::optional<Lumora::Guid> ParseGuid(const std::optional<std::string>& text) {
  if (!text || text->empty()) return Lumora::Guid();
  return Lumora::Guid::TryParse(*text);
}

// Empty text counts as blank, since all_of is true for an empty range. The characters are taken as
// unsigned because isspace is undefined for negative values, which bytes of UTF-8 text can have
// where char is signed.
bool IsBlank(const std::optional<std::string>& text) {
  return !text ||
         std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A random version-4 identifier for the stand-in keys of a stress player.
Lumora::Guid RandomGuid() {
  std::array<std::uint8_t, 16> bytes{};
  for (auto& b : bytes) b = static_cast<std::uint8_t>(Lumora::Utils::RandomManager::Next(256));
  // The upper half of byte 7 becomes 4, the version, and the top two bits of byte 8 become 10, the
  // variant. For example 0xAB turns into 0x4B, and 0xFF in byte 8 into 0xBF.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return Lumora::Guid(bytes);
}

bool Finite(float v) {
  return std::isfinite(v);
}

// Brings an angle into -180 to 180, both ends included: 725 gives 5, 270 gives -90 and -190 gives
// 170. After fmod the value lies within one turn, so a single correction is enough. The input must
// be finite, because fmod of an infinity is NaN.
float Wrap180(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

// Subscribes to the destruction of battle sessions. Session ids are handed out again, so both the
// match-to-battle index and the seats of a destroyed session are dropped; otherwise a later battle
// with the same id would inherit them.
BattleApiReceiver::BattleApiReceiver(MatchResultManager& results, Core::IBattleStorage* storage,
                                     IServerSessionSpawner* spawner, Api::BattlePeersSessionManager* peers)
    : _matchResults(results),
      _storage(storage),
      _spawner(spawner),
      _peers(peers),
      _allowTestConnections(Core::Environment::AllowTestConnections),
      _sessionDestroyed(EntitiesWorld::SessionDestroyed(), [this](std::uint16_t id) {
        std::erase_if(_battleSessions, [id](const auto& e) { return e.second == id; });
        std::erase_if(_seats, [id](const auto& e) { return PlayerId(e.first).SessionId() == id; });
      }) {
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[BattleApiReceiver] - OnCreate: _allowTestConnections = {0}",
                                  _allowTestConnections ? "True" : "False"));
}

void BattleApiReceiver::Answer(EBattleApiMessage msg, EMessageStatus status) {
  if (ClientApi != nullptr) ClientApi->StatusMessage(msg, status);
}

// [SECTION] Seats

bool BattleApiReceiver::SeatedOnOtherLivePeer(PlayerId id) const {
  // Without a current peer the call comes from the local player, for whom no seat is kept.
  const auto* current = Lumora::Network::Peer::Current();
  if (current == nullptr) return false;  // loopback: trusted
  const auto it = _seats.find(id.Raw());
  if (it == _seats.end()) return false;
  const auto peer = it->second.lock();
  return peer != nullptr && peer.get() != current &&
         peer->State() != Lumora::AsyncApi::ETransceiverState::Disconnected;
}

// Overwrites an earlier binding, which is how a returning player's seat moves to the new
// connection. When the peer cannot be found the old entry stays as it is. The seat holds a weak
// pointer, so it does not keep a closed connection alive.
void BattleApiReceiver::BindSeat(PlayerId id) {
  if (_peers == nullptr) return;
  if (auto peer = _peers->FindPeer(Lumora::Network::Peer::Current())) _seats[id.Raw()] = peer;
}

// Finds the player's entity and checks that the calling peer holds the seat. A null result covers
// both an unknown player and a refusal, and the callers return on it without sending an answer.
Entity BattleApiReceiver::CheckedPlayer(PlayerId id, const char* operation) {
  const Entity player = EntitiesWorld::GetPlayerFromId(id);
  if (player.IsNull()) return Entity::Null();
  const auto* current = Lumora::Network::Peer::Current();
  if (current == nullptr) return player;
  const auto it = _seats.find(id.Raw());
  // The lock can fail when the connection has closed; the seat then matches no peer until
  // StartPlay binds it again.
  const auto bound = it != _seats.end() ? it->second.lock() : nullptr;
  if (bound != nullptr && bound.get() == current) return player;
  // Refused: a peer may act only for the seat it was welcomed into. Logged under the battle's module (a
  // line without one is hidden by the default mask), at most once a second.
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  if (now - _lastRefusalLog >= 1.0) {
    _lastRefusalLog = now;
    Debug::Log(Lumora::Utils::Logger::Modules::Battle, Lumora::Utils::Logger::LogType::Warning,
               Lumora::StringFormat("[BattleApiReceiver] - {0}: {1} is not seated on this peer, dropped",
                                    operation, id.ToString()));
  }
  return Entity::Null();
}

// [SECTION] Admission

bool BattleApiReceiver::WithinBudget(ERequestKind kind) {
  const Lumora::Network::Peer* current = Lumora::Network::Peer::Current();
  if (current == nullptr) return true;  // loopback: the local player only
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  auto it = _budgets.find(current);
  // A new peer, or one whose address was reused by a new connection, starts with a full budget.
  if (it != _budgets.end() && it->second.Tracked && it->second.Peer.expired()) {
    _budgets.erase(it);
    it = _budgets.end();
  }
  if (it == _budgets.end()) {
    // Room is made only when the table is large: entries whose peer has gone and entries idle for
    // more than 10 s are removed. An active connection keeps its entry and with it the tokens it
    // has already spent.
    if (_budgets.size() >= MaxMatchLookups) {
      std::erase_if(_budgets, [now](const auto& e) {
        return (e.second.Tracked && e.second.Peer.expired()) || now - e.second.Last > 10.0;
      });
    }
    PeerBudget budget;
    if (_peers != nullptr) budget.Peer = _peers->FindPeer(current);
    // Tracked tells a peer that was found and may later expire from one that was never found. For
    // the latter the weak pointer is expired from the start and says nothing about the connection,
    // so only the idle rule removes it.
    budget.Tracked = !budget.Peer.expired();
    budget.Last = now;
    for (std::size_t k = 0; k < RequestKinds; ++k) budget.Tokens[k] = RequestLimits[k].PerSecond;
    it = _budgets.emplace(current, budget).first;
  }
  PeerBudget& budget = it->second;
  // Held at 0 or above, so a time reading earlier than the last one cannot take tokens away.
  const double elapsed = std::max(0.0, now - budget.Last);
  budget.Last = now;
  // The buckets of the other kinds are refilled too, because they share one Last time. Refilling
  // only the requested kind would lose the time that has passed for the rest.
  for (std::size_t k = 0; k < RequestKinds; ++k) {
    budget.Tokens[k] =
        std::min(RequestLimits[k].PerSecond, budget.Tokens[k] + elapsed * RequestLimits[k].PerSecond);
  }
  double& tokens = budget.Tokens[static_cast<std::size_t>(kind)];
  if (tokens >= 1.0) {
    tokens -= 1.0;
    return true;
  }
  ++_dropped[static_cast<std::size_t>(kind)];
  ReportDropped(now);
  return false;
}

// Writes one line for all kinds at most once per LimitReportSeconds. Drops inside that time stay
// in the counters and appear in the line that the first later drop triggers.
void BattleApiReceiver::ReportDropped(double now) {
  if (now - _lastDropReport < LimitReportSeconds) return;
  _lastDropReport = now;
  std::string line = "[BattleApiReceiver] - RequestLimits: over the per-connection limits, dropped:";
  for (std::size_t k = 0; k < RequestKinds; ++k) {
    if (_dropped[k] == 0) continue;
    line +=
        Lumora::StringFormat(" {0} {1} (more than {2} a second from a connection),", RequestLimits[k].Name,
                             _dropped[k], static_cast<int>(RequestLimits[k].PerSecond));
    _dropped[k] = 0;
  }
  // Removes the comma after the last entry. There is at least one entry, because WithinBudget
  // raises a counter before it calls this.
  line.pop_back();
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, Lumora::Utils::Logger::LogType::Warning, line);
}

// Gives nullopt while a line must stay quiet, otherwise the text to append to it. That text is
// empty when nothing was skipped, so callers must test the optional and not the string.
std::optional<std::string> BattleApiReceiver::LineThrottle::Allow(double now) {
  if (now - Last < LimitReportSeconds) {
    ++Skipped;
    return std::nullopt;
  }
  Last = now;
  std::string suffix;
  if (Skipped > 0) suffix = " (" + std::to_string(Skipped) + " more since the last report)";
  Skipped = 0;
  return suffix;
}

void BattleApiReceiver::ForgetExpiredLookups(double now) {
  // Pending lookups are kept however old they are: their answer has yet to come, and removing one
  // would let the next request ask the storage a second time.
  std::erase_if(_lookups, [now](const auto& e) { return !e.second->Pending && now >= e.second->HoldUntil; });
  std::erase_if(_absentPlayers, [now](const auto& e) { return now >= e.second; });
}

// Turns a finished storage answer into state. A found record goes into the cache, and waiting
// players who are missing from it are remembered as absent for NegativeAnswerSeconds. For another
// outcome the lookup itself stays as the negative answer until HoldUntil.
void BattleApiReceiver::SettleLookup(std::uint32_t matchSession, MatchLookup& lookup, double now) {
  if (lookup.Outcome == Core::EMatchLookup::Found) {
    // Expired entries are cleared first. If the table is still full, the absence is not
    // remembered, and the player's next request may ask the storage again.
    if (_absentPlayers.size() >= MaxMatchLookups) ForgetExpiredLookups(now);
    for (const std::uint64_t waiting : lookup.Waiting) {
      if (lookup.Data.GetPlayer(waiting).IsEmpty() && _absentPlayers.size() < MaxMatchLookups)
        _absentPlayers[{matchSession, waiting}] = now + NegativeAnswerSeconds;
    }
    // The waiting players are checked before this line because the move empties the lookup's data.
    _matchRecords[matchSession] = std::move(lookup.Data);
    _lookups.erase(matchSession);  // the record is cached; `lookup` is gone
    return;
  }
  lookup.HoldUntil = now + NegativeAnswerSeconds;
  lookup.Waiting.clear();
}

// Returns nullopt with the match filled in, or the status to answer with. A filled match may still
// lack the player; StartPlay checks that itself. The first pass may send a request to the storage,
// and the second takes an answer that arrived during the call.
std::optional<BattleApiReceiver::EMessageStatus> BattleApiReceiver::LookUpMatch(std::uint64_t uid,
                                                                                std::uint32_t matchSession,
                                                                                Core::BattleData& match) {
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  for (int pass = 0; pass < 2; ++pass) {
    // A HoldUntil of 0 marks an answer that has not been settled yet. The callback only stores the
    // outcome, so the work on the tables happens here, on the next request for that match.
    if (auto it = _lookups.find(matchSession);
        it != _lookups.end() && !it->second->Pending && it->second->HoldUntil == 0) {
      // SettleLookup receives a reference and may erase the table's entry. This copy of the
      // pointer keeps the object alive until the call returns.
      const std::shared_ptr<MatchLookup> done = it->second;
      SettleLookup(matchSession, *done, now);
    }
    const auto cached = _matchRecords.find(matchSession);
    // A cached record counts only if it holds this player. One without the player may have been
    // read before the player was added, so the code below may ask the storage again.
    if (cached != _matchRecords.end() && !cached->second.GetPlayer(uid).IsEmpty()) {
      match = cached->second;
      return std::nullopt;
    }
    // While the absence is fresh, the cached record is returned without the player, which spares
    // the storage and ends in SessionPlayerAbsent. Once it has run out the entry is dropped and a
    // new lookup can start.
    if (const auto absent = _absentPlayers.find({matchSession, uid}); absent != _absentPlayers.end()) {
      if (now < absent->second && cached != _matchRecords.end()) {
        match = cached->second;  // read after this uid asked, and it is not in it
        return std::nullopt;
      }
      _absentPlayers.erase(absent);
    }
    if (_storage == nullptr) return EMessageStatus::SessionAbsent;
    if (auto it = _lookups.find(matchSession); it != _lookups.end()) {
      MatchLookup& lookup = *it->second;
      if (lookup.Pending) {
        // Repeated requests add a player once, and at most 16 players are noted. A further one
        // gets the same answer now, but its absence is not remembered, so it can cause another
        // lookup later.
        if (lookup.Waiting.size() < 16 &&
            std::find(lookup.Waiting.begin(), lookup.Waiting.end(), uid) == lookup.Waiting.end())
          lookup.Waiting.push_back(uid);
        return EMessageStatus::SessionNotReadyYet;
      }
      if (now < lookup.HoldUntil) {
        // Within the hold time a storage failure and a missing match stay distinct: the first is
        // answered as a server fault, the second as an absent session. After it, the entry is
        // removed and the storage is asked anew.
        if (lookup.Outcome == Core::EMatchLookup::Failed) return EMessageStatus::ServerFail;
        return EMessageStatus::SessionAbsent;
      }
      _lookups.erase(it);
    }
    if (pass > 0) break;  // answered at once and still nothing for this uid
    if (_lookups.size() >= MaxMatchLookups) ForgetExpiredLookups(now);
    // Checked again after the clean-up. Pending lookups cannot be evicted, so when they fill the
    // table a new match is turned away instead of letting it grow.
    if (_lookups.size() >= MaxMatchLookups) return EMessageStatus::ServerFail;  // refused, logged by none
    auto lookup = std::make_shared<MatchLookup>();
    lookup->Waiting.push_back(uid);
    // Entered in the table before the storage is called, so that an answer given during the call
    // is found by the second pass.
    _lookups[matchSession] = lookup;
    // The callback holds a shared pointer to the lookup and nothing of the receiver. A late answer
    // therefore has a valid object to write to even if the table entry is gone by then.
    _storage->GetMatchDataNoWait(matchSession,
                                 [lookup](Core::EMatchLookup outcome, const Core::BattleData& data) {
                                   lookup->Pending = false;
                                   lookup->Outcome = outcome;
                                   if (outcome == Core::EMatchLookup::Found) lookup->Data = data;
                                 });
    if (lookup->Pending) return EMessageStatus::SessionNotReadyYet;
    // A store in memory answered at once: take its answer on the next pass.
  }
  // Reached when the storage answered at once but the absent table had no room for the player. The
  // record is still returned so that StartPlay can report the missing player instead of a missing
  // match.
  if (const auto cached = _matchRecords.find(matchSession); cached != _matchRecords.end()) {
    match = cached->second;
    return std::nullopt;
  }
  return EMessageStatus::SessionAbsent;
}

// Admits a player in stages: match record, running session, returning player, then a bot's place
// for a new one. The checks that can refuse the player come before the bot is removed. An
// exception on the way is logged and answered with ServerFail.
void BattleApiReceiver::StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) {
  // Before anything else, its log line included: a flood must cost neither the frame nor the log.
  if (!WithinBudget(ERequestKind::StartPlay)) return;
  Debug::Log(
      Lumora::Utils::Logger::Modules::Battle,
      Lumora::StringFormat("[BattleApiReceiver] - StartPlay from player {0} : {1}, stress test mode: {2}",
                           uid, matchSession, _allowTestConnections ? "True" : "False"));
  const auto refuse = [this](EMessageStatus status) { Answer(EBattleApiMessage::StartPlay, status); };
  try {
    Core::BattleData match;
    if (_allowTestConnections && testPlayer) {
      GetTestMatchData(uid, matchSession, match);
    } else if (const std::optional<EMessageStatus> status = LookUpMatch(uid, matchSession, match)) {
      // Only an absent session is logged as an error. SessionNotReadyYet is the normal answer
      // while the storage is working and returns with each retry.
      if (*status == EMessageStatus::SessionAbsent) {
        Debug::LogError(Lumora::StringFormat(
            "[BattleApiReceiver] - StartPlay: Can not find requested match session {0} for player {1}!!!",
            matchSession, uid));
      }
      return refuse(*status);
    }
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[BattleApiReceiver] - StartPlay: MatchData {0} found {1}", matchSession,
                                    match.MatchId().ToString()));
    // The cached record is dropped along with the refusal, so a finished match does not stay in
    // memory. The local copy remains valid for the rest of the call.
    if (Core::UtcNow() > match.MatchEndTime()) {
      Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                 "[BattleApiReceiver] - StartPlay: Session has ended");
      _matchRecords.erase(matchSession);
      return refuse(EMessageStatus::SessionEnded);
    }
    // The cast gives null when the id is unknown or is not a match. The level of the first player
    // stands for the whole match, here and when the session is spawned.
    const auto* info = dynamic_cast<const GDI::Matches::MatchInfo*>(match.MatchId().Info());
    if (info == nullptr || !info->HaveSettingsForLevel(match.Players[0].Level))
      return refuse(EMessageStatus::SessionIncorrect);
    // The uid must hold a place in the match before anything is spawned or any bot replaced.
    const Core::BattlePlayerData hand = match.GetPlayer(uid);
    if (hand.IsEmpty()) {
      Debug::LogError(Lumora::StringFormat(
          "[BattleApiReceiver] - StartPlay: Can not find player {0} inside session {1}", uid, matchSession));
      return refuse(EMessageStatus::SessionPlayerAbsent);
    }
    const std::uint16_t battleSession = GetSessionForMatchSession(uid, match);
    if (battleSession == 0) {
      Debug::LogError("[BattleApiReceiver] - StartPlay: Can not find free session!!!");
      return refuse(EMessageStatus::ServerFail);
    }
    Debug::Log(
        Lumora::Utils::Logger::Modules::Battle,
        Lumora::StringFormat("[BattleApiReceiver] - StartPlay: Battle session found: {0}", battleSession));
    // This is a copy of the session's record. The raised gamer count further down reaches the
    // session only through SetGameSession.
    GameModes::GameModeData record = EntitiesWorld::GetGameSession(battleSession);
    // A session that GetSessionForMatchSession has just spawned may not be in its game loop yet.
    // The client's next request finds the same session through the index and gets past this point
    // once it is.
    if (record.State() != GameMode::EState::GameLoop) {
      Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                 Lumora::StringFormat("[BattleApiReceiver] - StartPlay: Session {0} No ready Yet.  state:{1}",
                                      battleSession, GameModes::ToString(record.State())));
      return refuse(EMessageStatus::SessionNotReadyYet);
    }
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[BattleApiReceiver] - StartPlay: Session Ready {0}", battleSession));
    auto& manager = ServerStore();

    // Returning player.
    for (Entity e : EntitiesWorld::EnumeratePlayers(battleSession)) {
      const auto* p = manager.GetComponentPtr<PlayerData>(e);
      if (p == nullptr || p->Uid != uid) continue;
      if (p->IsLeaver()) {
        Debug::Log(
            Lumora::Utils::Logger::Modules::Battle,
            Lumora::StringFormat("[BattleApiReceiver] - StartPlay: Leaver {0} trying to return - kick it",
                                 p->Id.ToString()));
        return refuse(EMessageStatus::SessionLeaved);
      }
      // Its seat is still held by another live connection: the retry admits it once that one is gone.
      if (SeatedOnOtherLivePeer(p->Id)) return refuse(EMessageStatus::SessionNotReadyYet);
      Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                 Lumora::StringFormat("[BattleApiReceiver] - StartPlay: found id for returned player {0}",
                                      p->Id.ToString()));
      BindSeat(p->Id);
      return SendWelcome(e, matchSession, battleSession, match);
    }

    // New player: validate everything before the first change.
    const auto installId = ParseGuid(hand.InstallId);
    const auto sessionKey = ParseGuid(hand.SessionKey);
    const auto appKey = ParseGuid(hand.AppKey);
    const auto advertisingId = ParseGuid(hand.AdvertisingId);
    if (!installId || !sessionKey || !appKey || !advertisingId) {
      Debug::LogError(
          Lumora::StringFormat("[BattleApiReceiver] - StartPlay: hand-over ids of {0} are not GUIDs", uid));
      return refuse(EMessageStatus::ServerFail);
    }
    const auto* state = Common::Engine::Game::StateManager();
    // A team id of 0 or more restricts the search to bots of that team; -1, also used when there
    // is no state manager, accepts either side.
    const std::int8_t forcedTeam = state != nullptr ? state->TeamId : -1;
    Entity bot = Entity::Null();
    for (Entity e : EntitiesWorld::EnumeratePlayers(battleSession)) {
      const auto* p = manager.GetComponentPtr<PlayerData>(e);
      if (p == nullptr || p->IsRealGamer()) continue;
      if (forcedTeam >= 0 && p->TeamId != static_cast<std::uint8_t>(forcedTeam)) continue;
      bot = e;
      break;
    }
    if (bot.IsNull()) {
      Debug::LogError(Lumora::StringFormat(
          "[BattleApiReceiver] - StartPlay: Can not find place for player {0} in session {1}", uid,
          battleSession));
      return refuse(EMessageStatus::ServerFail);
    }

    // Copied before the bot is destroyed, because the new player takes over its id, team,
    // position, rotation and last shoot point. The entity itself is kept and receives the player's
    // components below.
    PlayerData botData = manager.GetComponentData<PlayerData>(bot);
    EntitiesWorld::DestroyBot(manager, botData);
    EntitiesWorld::DestroyMob(manager, botData.Id);
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[BattleApiReceiver] - StartPlay: find new id for gamer: {0}",
                                    botData.Id.ToString()));
    record.ReceivedGamers = static_cast<std::uint8_t>(record.ReceivedGamers + 1);
    EntitiesWorld::SetGameSession(record);

    Core::BattleCharacterData character = hand.CharacterData;
    // The match's own weapon replaces the player's, but only in the local copy of the character
    // and only if it names a real type. Predefined buffs are different: they are added to those
    // the player brought.
    if (info->PredefinedWeaponForPlayers() && info->PredefinedWeapon().Type() != GDI::EntityType::None)
      character.EquipedWeapon = info->PredefinedWeapon();
    if (const auto predefined = info->PredefinedBuffs(); !predefined.empty()) {
      Core::AllBuffs buffs = character.CharacterBuffs();
      for (const auto& b : predefined) buffs.AddBuff(b.Type.Element(), b.Level);
      character.SetCharacterBuffs(buffs);
    }
    const std::string name = IsBlank(hand.Name) ? std::string("Your Nick Name") : *hand.Name;
    auto [data, perks, consumables] = PreparePlayer(
        uid, botData.Id, botData.TeamId, name, hand.Health, hand.HardMoney, hand.SoftMoney, hand.Skin,
        character, hand.Consumables, hand.Level, match.MatchSetting.GetMatchSetting().DistanceModifier);
    data.SetIsConnected(true);
    data.Position = botData.Position;
    data.YRotation = botData.YRotation;
    data.LastShootPoint = botData.LastShootPoint;
    data.InstallId = *installId;
    data.SessionKey = *sessionKey;
    data.AppKey = *appKey;
    data.AdvertisingId = *advertisingId;
    data.AppsflyerId = InlineText62(hand.AppsflyerId.value_or(""));
    data.BattleNumber = hand.BattleNumber;
    data.Rank = hand.Rank;
    data.JoinBattleTime = hand.JoinBattleTime;
    data.MatchAppearance = record.Appearance();
    try {
      // An absent version makes value() throw, which the handler below catches. A version that
      // cannot be read is logged and does not stop the join.
      const std::string& version = hand.AppVersion.value();
      std::uint32_t parts[3] = {};
      std::size_t start = 0;
      for (int i = 0; i < 3; ++i) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part(version.data() + start,
                                    (dot == std::string::npos ? version.size() : dot) - start);
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
        // from_chars stops at the first character that is not a digit, so the end pointer is
        // compared too: "12a" is refused instead of being read as 12.
        if (ec != std::errc() || ptr != part.data() + part.size() || part.empty())
          throw Lumora::FormatException("AppVersion part " + std::string(part) + " is not a number");
        if (i == 0) data.AppVersionMajor = static_cast<std::uint8_t>(parts[0]);
        if (i == 1) data.AppVersionMinor = static_cast<std::uint16_t>(parts[1]);
        if (i == 2) data.AppVersionBuild = static_cast<std::uint16_t>(parts[2]);
        if (dot == std::string::npos && i < 2)
          throw Lumora::FormatException("AppVersion has fewer than three parts");
        start = dot + 1;
      }
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
    data.InterestedConditions = hand.InterestedConditions;
    data.MatchId = match.MatchId();
    // The 40 s idle rule counts from the join: a player who never sends an input is handed to a bot too.
    data.LastInputTime = static_cast<float>(Platform::Clock::Default().Time());
    manager.AddComponentData(bot, perks);
    manager.AddComponentData(bot, consumables);
    // If the id still resolves to a mob, a death event is raised with the player as both victim
    // and killer. FakeDeath marks it as a replacement and not a kill.
    if (!EntitiesWorld::GetMobFromId(data.Id).IsNull()) {
      const Entity death = manager.CreateEntity(EntitiesWorld::MobDeathEventArchetype(manager));
      Entities::MobDeathEvent event;
      event.Victim = event.Killer = data.Id;
      event.FakeDeath = true;
      manager.SetComponentData(death, event);
    }
    EntitiesWorld::SeatPlayer(manager, bot, data);
    Debug::Log(
        Lumora::Utils::Logger::Modules::Battle,
        Lumora::StringFormat(
            "[BattleApiReceiver] - StartPlay: return OK for recreated player: {0}:{1} - msid:{2} - bsid:{3}",
            uid, data.Id.ToString(), matchSession, battleSession));
    // The seat is bound before the welcome goes out, because requests the client sends in reply
    // are dropped by CheckedPlayer until it is.
    BindSeat(data.Id);
    SendWelcome(bot, matchSession, battleSession, match);
  } catch (const std::exception& error) {
    Debug::LogException(error);
    refuse(EMessageStatus::ServerFail);
  }
}

// Sends three messages in order: the player's own data, the Welcome with the battle and its
// players, then the Ok that completes StartPlay. New and returning players both end here. Without
// a client interface nothing is sent.
void BattleApiReceiver::SendWelcome(Entity player, std::uint32_t matchSession, std::uint16_t battleSession,
                                    const Core::BattleData& match) {
  auto& manager = ServerStore();
  if (ClientApi == nullptr) return;
  const Api::NetPlayerData self(manager, player);
  ClientApi->SyncPlayer(self, battleSession);
  std::vector<Api::NetPlayerData> all;
  all.reserve(16);
  // The list is read after seating, so it contains the new player and no longer the bot that was
  // replaced.
  for (Entity e : EntitiesWorld::EnumeratePlayers(battleSession)) all.emplace_back(manager, e);
  const auto record = EntitiesWorld::GetGameSession(battleSession);
  ClientApi->Welcome(matchSession, battleSession, self.Id.Player(), record.BattleKey, record.Level(),
                     record.Tier(), match.MatchSetting, record.CurrentWind(), all);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[BattleApiReceiver] - StartPlay: send Welcome to player {0} ({1})",
                                  self.Id.ToString(), self.Name.ToString()));
  Answer(EBattleApiMessage::StartPlay, EMessageStatus::Ok);
}

// Returns the battle session that runs this match, spawning one if needed, or 0 when no id is
// free, there is no spawner or the spawn fails. 0 can mean failure because the search for ids
// starts at 1.
std::uint16_t BattleApiReceiver::GetSessionForMatchSession(std::uint64_t uid, const Core::BattleData& match) {
  const bool hasSlot = !match.GetPlayer(uid).IsEmpty();
  // Indexed by match session, so a retry every 0.1 s does not scan 4,092 ids.
  if (const auto it = _battleSessions.find(match.SessionId); it != _battleSessions.end()) {
    GameModes::GameModeData record;
    // The indexed id is used only if that session still belongs to this match. Ids are reused, so
    // existence alone would not prove it. A stale entry is erased and the match gets a new
    // session.
    if (EntitiesWorld::TryGetGameSession(it->second, record) &&
        record.MatchMakerSession() == match.SessionId) {
      Debug::Log(
          Lumora::Utils::Logger::Modules::Battle,
          Lumora::StringFormat(
              hasSlot
                  ? "[{0}] - GetSessionForMatchSession: return player {1} to existing battle {2}, match {3}"
                  : "[{0}] - GetSessionForMatchSession: add player {1} to existing battle {2}, match {3}",
              "BattleApiReceiver", uid, it->second, match.SessionId));
      return it->second;
    }
    _battleSessions.erase(it);
  }
  std::uint16_t candidate = 0;
  for (std::uint16_t id = 1; id < PlayerId::SessionsCapacity; ++id) {
    if (EntitiesWorld::SessionExists(id)) continue;
    candidate = id;
    // An ordinary match takes the lowest free id. A test match lets the loop run on and ends with
    // the highest, which keeps the two apart. With ids 1 and 2 in use, an ordinary match gets 3.
    if (!match.IsTest) break;
  }
  if (candidate == 0 || _spawner == nullptr) return 0;
  const std::uint8_t level = match.Players[0].Level;
  if (!_spawner->SpawnServerSession(match.SessionId, candidate, match.MatchId(), level, match.Tier,
                                    match.MatchSetting, match.BattleKey, Lumora::Guid()))
    return 0;
  // Recorded only after a successful spawn, so a failed attempt leaves no entry and the next
  // request tries again.
  _battleSessions[match.SessionId] = candidate;
  return candidate;
}

// Prefers one fixed ranged weapon and falls back to the first weapon of subcategory 1 in the
// design data. Without design data, or without such a weapon, the preferred type is returned
// although it cannot be looked up. The fallback is logged once per receiver.
GDI::EntityType BattleApiReceiver::TestPlayerWeapon() {
  const GDI::EntityType wanted = GDI::EntityTypes::GetRangedWeaponType(15);
  const GDI::GDInfo* gd = CurrentInfo();
  const auto* weapons = gd != nullptr ? gd->Weapons() : nullptr;
  if (weapons == nullptr || weapons->Get(wanted) != nullptr) return wanted;
  for (const auto& item : weapons->Types()) {
    const GDI::EntityType type = item->Type();
    if (type.Category() != GDI::EnityKind::Weapon || type.SubCategory() != 1) continue;
    if (!_loggedTestWeaponFallback) {
      _loggedTestWeaponFallback = true;
      Debug::LogWarning(Lumora::StringFormat(
          "[BattleApiReceiver] - GetTestMatchData: {0} is not in the design data, test players hold {1}",
          wanted.ToString(), type.ToString()));
    }
    return type;
  }
  return wanted;
}

bool BattleApiReceiver::GetTestMatchData(std::uint64_t uid, std::uint32_t matchSession,
                                         Core::BattleData& match) {
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[BattleApiReceiver] - GetTestMatchData: for test user {0}", uid));
  const auto now = Core::UtcNow();
  // Ended test records go; the table stays bounded.
  std::erase_if(_testMatchDatas, [now](const auto& e) { return now > e.second.MatchEndTime(); });
  // Builds a fresh player with new random keys on each call. It is called only for a uid the
  // record lacks, so a retry finds the same player and keys again.
  auto makePlayer = [this, uid] {
    Core::BattleCharacterData character;
    character.EquipedWeapon = GDI::WeaponItem(TestPlayerWeapon(), false);
    return Core::BattlePlayerData(Lumora::StringFormat("Stress_{0}", uid), uid, 15, character, 200, 1000,
                                  1000, {}, {}, {}, 1, {}, std::string("1.1.1.1"), RandomGuid().ToString(),
                                  RandomGuid().ToString(), Lumora::Guid().ToString(), RandomGuid().ToString(),
                                  std::string(), 1);
  };
  auto it = _testMatchDatas.find(matchSession);
  if (it == _testMatchDatas.end()) {
    // At the limit the table's first entry gives way, whatever its age. The new record then keeps
    // the table within MaxTestMatches.
    if (_testMatchDatas.size() >= MaxTestMatches) _testMatchDatas.erase(_testMatchDatas.begin());
    Core::BattleData record;
    const auto* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
    const auto* first = group != nullptr ? group->First() : nullptr;
    if (first == nullptr)
      throw Lumora::InvalidOperationException("[BattleApiReceiver] - GetTestMatchData: no matches");
    record.MatchSetting =
        GameModes::BattleMatchSetting(first->Type(), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
    record.SetMatchEndTime(now + std::chrono::seconds(record.MatchSetting.Duration()));
    record.SessionId = matchSession;
    record.Tier = 5;
    record.IsTest = true;
    record.AddPlayerData(makePlayer());
    it = _testMatchDatas.emplace(matchSession, record).first;
  }
  // A further test player who names the same match session joins the existing record, which is how
  // several of them meet in one battle.
  if (it->second.GetPlayer(uid).IsEmpty()) it->second.AddPlayerData(makePlayer());
  match = it->second;
  return true;
}

// [SECTION] Player preparation

std::tuple<PlayerData, Buffs::ActivePerksData, Buffs::ConsumablesData> BattleApiReceiver::PreparePlayer(
    std::uint64_t uid, PlayerId id, std::uint8_t team, std::string_view name, std::uint16_t health,
    std::uint32_t hardMoney, std::uint32_t softMoney, GDI::Entities::MobViewSkinData skin,
    Core::BattleCharacterData characterData, Core::Consumables consumables, std::uint8_t level,
    float distanceModifier) {
  // The buffs of the character, weapon, skin and equipment are merged first, and the active perks
  // are then picked from the merged set. A source added after that point would miss the perks
  // handed to the battle.
  PlayerData data(id, team, name, health, hardMoney, softMoney, skin, characterData, consumables, uid, level,
                  distanceModifier);
  Core::AllBuffs buffs = data.CharacterData.CharacterBuffs();
  // An unknown weapon has no info and adds nothing. A perk whose element is 0 is an empty slot and
  // is skipped, here and for the skin.
  if (const auto* weapon = data.CharacterData.EquipedWeapon.Info()) {
    for (const auto& [perk, perkLevel] :
         {std::pair{weapon->Perk1, weapon->Perk1Level}, std::pair{weapon->Perk2, weapon->Perk2Level}})
      if (perk.Element() != 0) buffs.AddBuff(perk.Element(), perkLevel);
  }
  for (const auto& [perk, perkLevel] : skin.GetPerks()) {
    if (perk.Element() != 0) buffs.AddBuff(perk.Element(), perkLevel);
  }
  for (const auto& [settings, perkLevel] : data.CharacterData.GetEquipmentBuffs(false)) {
    if (settings != nullptr) buffs.AddBuff(settings->Type().Element(), perkLevel);
  }
  // Written back because CharacterBuffs was read into a local set; without this the player's
  // record would lack the perks of weapon, skin and equipment.
  data.CharacterData.SetCharacterBuffs(buffs);

  Buffs::ActivePerksData perks;
  for (const GDI::Perks::SelectedBuff& buff : buffs) {
    const auto* settings = dynamic_cast<const GDI::Perks::BuffSettings*>(buff.Type.Info());
    // A perk that the design data does not know is logged and skipped, so one bad entry does not
    // keep the player out of the battle.
    if (settings == nullptr) {
      Debug::LogError(Lumora::StringFormat("[{0}] - ReadyToPlay: Perk {1} is not found in settings. Skipped",
                                           "BattleApiReceiver", buff.Type.ToString()));
      continue;
    }
    if (settings->Kind == GDI::Perks::BuffKind::None) continue;
    if (dynamic_cast<const GDI::Perks::Active::ActivePerkSettings*>(settings) != nullptr)
      perks.AddPerk(*settings, buff.Level, true);
  }

  const GDI::Perks::Consumables::AmmoConsumableSettings* ammo = nullptr;
  const GDI::Perks::Consumables::DefenceRestoreConsumable* medkit = nullptr;
  const GDI::Perks::Consumables::DroneConsumableSettings* drone = nullptr;
  std::uint8_t ammoCap = 0, medkitCap = 0, droneCap = 0;
  if (const auto* gd = CurrentInfo(); gd != nullptr && gd->Consumables() != nullptr) {
    const auto* section = gd->Consumables();
    // A missing pack yields null, and dynamic_cast of null is null again, so each of the three
    // settings may be absent without a separate check.
    auto settingsOf = [](const auto& pack) { return pack ? pack->Consumable.Info() : nullptr; };
    ammo = dynamic_cast<const GDI::Perks::Consumables::AmmoConsumableSettings*>(
        settingsOf(section->AmmoPackInBattle));
    medkit = dynamic_cast<const GDI::Perks::Consumables::DefenceRestoreConsumable*>(
        settingsOf(section->MedkitPackInBattle));
    drone = dynamic_cast<const GDI::Perks::Consumables::DroneConsumableSettings*>(
        settingsOf(section->DronesPackInBattle));
    // Without design data the limits keep their initial 0, and the player enters the battle with
    // no consumables.
    ammoCap = section->ExplosiveAmmoDefaultCount;
    medkitCap = section->MedkitDefaultCount;
    droneCap = section->DronesDefaultCount;
  }
  // The smaller value is chosen in 32 bits before narrowing to 8. With a count of 300 and a limit
  // of 50 the result is 50; narrowing 300 first would have given 44.
  const auto cap = [](std::uint16_t count, std::uint8_t limit) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(count, limit));
  };
  Buffs::ConsumablesData battleConsumables(cap(consumables.CoverPiercingCount, ammoCap), ammo,
                                           cap(consumables.MediKitCount, medkitCap), medkit,
                                           cap(consumables.DroneCount, droneCap), drone);
  return {data, perks, battleConsumables};
}

// [SECTION] In-battle requests

bool BattleApiReceiver::IsTeamGroup(Movement::ShootGroupId group, std::uint8_t team,
                                    std::uint16_t sessionId) {
  // Tells whether a team may move to a group of shoot points in this session. No map, or a lookup
  // that throws, counts as no, so the caller drops the move.
  Map* map = Map::Current();
  if (map == nullptr) return false;
  try {
    for (const ShootPointGroup* g : map->GetTeamPoints(team, sessionId)) {
      if (g->Id() == group) return true;
    }
  } catch (const std::exception&) {
    return false;  // a session whose mode or lines the design data does not know offers no group
  }
  return false;
}

// Merges one input packet into the components of the player's mob. Everything is checked for
// finite values first, so a bad packet changes nothing. Flags accumulate, the client's time and
// pitch are limited, and a move goes through only for a group of the player's own team.
void BattleApiReceiver::SendInput(const Api::NetInputData& in) {
  if (!WithinBudget(ERequestKind::Input)) return;
  const Entity player = CheckedPlayer(in.PlayerRoomId, "SendInput");
  if (player.IsNull()) return;
  // Outside values: a non-finite float would spread NaN through aiming, movement and the rewind.
  for (float v : {in.FireDirection.x, in.FireDirection.y, in.FireDirection.z, in.ClientTime,
                  in.RealTimeOfInput, in.RotYaw, in.RotPitch}) {
    if (!Finite(v)) return;
  }
  auto& manager = ServerStore();
  auto* data = manager.GetComponentPtr<PlayerData>(player);
  if (data == nullptr) return;
  // Set before the mob is looked up, so a player who is waiting to respawn and keeps sending input
  // still counts as active.
  data->LastInputTime = static_cast<float>(Platform::Clock::Default().Time());
  const Entity mob = EntitiesWorld::GetMobFromId(in.PlayerRoomId);
  if (mob.IsNull() || !manager.Exists(mob)) return;
  auto* input = manager.GetComponentPtr<Entities::InputData>(mob);
  auto* mobData = manager.GetComponentPtr<Entities::MobData>(mob);
  auto* move = manager.GetComponentPtr<Movement::MoveData>(mob);
  if (input == nullptr || mobData == nullptr || move == nullptr) return;
  // The flags are or-ed in and not assigned. If two packets arrive before the input is read, the
  // second cannot erase a press carried by the first.
  input->_flagSet1.Value |= in.FlagSet1;
  input->_flagSet2.Value |= in.FlagSet2.Value;
  input->_flagSet3.Value |= in.FlagSet3;
  // 0 means that no move is asked for. A group the map does not know is dropped silently, while
  // one that exists but belongs to others is reported through the throttle. In both cases the rest
  // of the packet still applies.
  if (in.GoToGroup != 0) {
    const auto group = Movement::ShootGroupId::FromRawData(in.GoToGroup);
    const Map* map = Map::Current();
    bool known = false;
    try {
      known = map != nullptr && map->GetShootGroup(group) != nullptr;
    } catch (const Lumora::KeyNotFoundException&) {
      known = false;  // not a group of this map: the move request is dropped
    }
    if (known && !IsTeamGroup(group, mobData->TeamId, in.PlayerRoomId.SessionId())) {
      if (const auto more = _foreignGroup.Allow(Platform::Clock::Default().RealtimeSinceStartup())) {
        Debug::LogWarning(Lumora::StringFormat(
            "[BattleApiReceiver] - SendInput: group {0} is not among the groups of team {1}, move dropped{2}",
            group.RawData(), mobData->TeamId, *more));
      }
      known = false;
    }
    if (known) input->GoToGroupPoint = group;
  }
  // Must follow the merge of the second flag set, since the packet may have carried this bit.
  input->_flagSet2[2] = false;  // only the host sets ServerMakeShoot
  // Upper and lower bound for the client's time. At a play time of 100 s a claimed 105 becomes
  // 100, so a shot cannot be dated into the future.
  const float playTime = EntitiesWorld::GetGameSession(in.PlayerRoomId.SessionId()).PlayTimeSynced();
  // The client time becomes the shot's rewind time: bounded to the last MaxInputRewindSeconds.
  input->ClientTime = std::clamp(in.ClientTime, playTime - MaxInputRewindSeconds, playTime);
  // The direction is taken only with a use flag and is scaled to length 1, so {3, 0, 0} is stored
  // as {1, 0, 0}. A zero vector cannot be scaled: the stored direction stays as it was and a
  // throttled warning is written.
  if (in.UseState()) {
    const float length =
        std::sqrt(in.FireDirection.x * in.FireDirection.x + in.FireDirection.y * in.FireDirection.y +
                  in.FireDirection.z * in.FireDirection.z);
    if (length > 0) {
      input->FireDirection = in.FireDirection / length;
    } else if (const auto more =
                   _fireWithoutDirection.Allow(Platform::Clock::Default().RealtimeSinceStartup())) {
      Debug::LogWarning(
          "[GM_Sesson]-[SendInput] Received shoot flag without fire direction, something wrong" + *more);
    }
  }
  // While the mob moves, the packet's angles are ignored and its current ones stay. Otherwise yaw
  // wraps around, whereas pitch stops at its limits because a head cannot turn over.
  if (!move->IsMoving()) {
    mobData->BodyAngle = Wrap180(in.RotYaw);
    mobData->HeadAngle = std::clamp(in.RotPitch, -MaxPitchDegrees, MaxPitchDegrees);
  }
  mobData->UpdateTick(in.InputTick);
  // The client's own send time goes back to it unchanged, so it can measure the round trip without
  // the two clocks having to agree.
  if (ClientApi != nullptr)
    ClientApi->InputNetLatencySync(in.PlayerRoomId, in.RealTimeOfInput, in.PlayerRoomId.SessionId());
}

void BattleApiReceiver::ReadyRespawn(PlayerId id) {
  if (!WithinBudget(ERequestKind::ReadyRespawn)) return;
  const Entity player = CheckedPlayer(id, "ReadyRespawn");
  if (player.IsNull()) return;
  auto& manager = ServerStore();
  // Works on a copy, and the flag takes effect only through SetComponentData. The spawn itself
  // does not happen in this call.
  PlayerData data = manager.GetComponentData<PlayerData>(player);
  Debug::Log(
      Lumora::Utils::Logger::Modules::Battle,
      Lumora::StringFormat("[BattleApiReceiver] - ReadyRespawn: player: {0} has mob: {1}", data.Nickname(),
                           EntitiesWorld::GetMobFromId(id).IsNull() ? "False" : "True"));
  data.ReadyForSpawn = true;
  manager.SetComponentData(player, data);
  Answer(EBattleApiMessage::ReadyRespawn, EMessageStatus::Ok);
}

// A paid respawn. The price is taken from a local copy of the player's data, so a refusal leaves
// the stored record untouched. Missing design data gives the same answer as too little money.
void BattleApiReceiver::ForceRespawn(PlayerId id) {
  if (!WithinBudget(ERequestKind::ForceRespawn)) return;
  const Entity player = CheckedPlayer(id, "ForceRespawn");
  if (player.IsNull()) return;
  auto& manager = ServerStore();
  PlayerData data = manager.GetComponentData<PlayerData>(player);
  const auto* battle = CurrentInfo() != nullptr ? CurrentInfo()->BattleInfo() : nullptr;
  if (battle == nullptr || !data.TrySpendMoney(battle->ForceRespawn))
    return Answer(EBattleApiMessage::ForceRespawn, EMessageStatus::NotEnoughResources);
  data.ReadyForSpawn = true;
  // With a start at minus infinity the time waited is infinite and exceeds any finite waiting
  // time, so no special case for paid respawns is needed where the wait is measured.
  data.SpawnWaitStartTime = -std::numeric_limits<float>::infinity();
  manager.SetComponentData(player, data);
  Answer(EBattleApiMessage::ForceRespawn, EMessageStatus::Ok);
}

void BattleApiReceiver::BuyMedKit(PlayerId id) {
  if (WithinBudget(ERequestKind::BuyMedkit)) Buy(id, true, EBattleApiMessage::BuyMedkit);
}

void BattleApiReceiver::BuyAmmo(PlayerId id) {
  if (WithinBudget(ERequestKind::BuyAmmo)) Buy(id, false, EBattleApiMessage::BuyAmmo);
}

// Shared by both purchases, each of which has already spent a token of its own kind. The pack and
// the 16-bit limits are checked before the money is taken, so a refused purchase costs nothing.
void BattleApiReceiver::Buy(PlayerId id, bool medkit, EBattleApiMessage msg) {
  const Entity player = CheckedPlayer(id, "Buy");
  if (player.IsNull()) return;
  auto& manager = ServerStore();
  PlayerData data = manager.GetComponentData<PlayerData>(player);
  const auto* section = CurrentInfo() != nullptr ? CurrentInfo()->Consumables() : nullptr;
  const auto* pack = section == nullptr ? nullptr
                     : medkit           ? section->MedkitPackInBattle.get()
                                        : section->AmmoPackInBattle.get();
  if (pack == nullptr) return Answer(msg, EMessageStatus::NotEnoughResources);
  // Both references point into the local copy. Money, current count and bought total therefore
  // reach the stored record together in one SetComponentData.
  std::uint16_t& count = medkit ? data.Consumables.MediKitCount : data.Consumables.CoverPiercingCount;
  std::uint16_t& bought =
      medkit ? data.BuyedConsumables.MediKitCount : data.BuyedConsumables.CoverPiercingCount;
  // Computed as int so that the limit check sees the true sum: 65,530 held and 10 bought make
  // 65,540, which is refused, whereas 16 bits would have wrapped to 4.
  const int add = std::max<int>(0, pack->Count);
  // Refused unpaid: a count past 16 bits would wrap and the purchase vanish.
  if (count + add > 65535 || bought + add > 65535) return Answer(msg, EMessageStatus::IncorrectArguments);
  if (!data.TrySpendMoney(pack->Price)) return Answer(msg, EMessageStatus::NotEnoughResources);
  count = static_cast<std::uint16_t>(count + add);
  bought = static_cast<std::uint16_t>(bought + add);
  manager.SetComponentData(player, data);
  // Sent after the record is stored, because the message is built from the server world and would
  // otherwise carry the old money and counts.
  if (ClientApi != nullptr) ClientApi->SyncPlayer(Api::NetPlayerData(manager, player), id.SessionId());
  Answer(msg, EMessageStatus::Ok);
}

// Hands a leaving player to the match results, which receive the client interface as well; no
// status is answered here. Without a client interface or a session record nothing happens.
void BattleApiReceiver::RequestBattleExit(PlayerId id) {
  if (!WithinBudget(ERequestKind::BattleExit)) return;
  const Entity player = CheckedPlayer(id, "RequestBattleExit");
  if (player.IsNull() || ClientApi == nullptr) return;
  const std::uint16_t sessionId = id.SessionId();
  const Entity session = EntitiesWorld::GetGameSessionEntity(sessionId);
  GameModes::GameModeData record;
  if (!EntitiesWorld::TryGetGameSession(sessionId, record)) return;
  auto task = _matchResults.StoreLeaverPlayer(ServerStore(), player, session, record, *ClientApi);
  // The record is a local copy, so it is written back for changes made to it during the call to
  // reach the session.
  EntitiesWorld::SetGameSession(record);
  // Nothing here waits for the task, which would hold up the main thread. A failure is logged if
  // the task has already ended when the call returns.
  if (task.IsCompleted() && task.IsFaulted()) Debug::LogException(task.Exception());
}

void BattleApiReceiver::ResultsReceived() {
  if (!WithinBudget(ERequestKind::ResultsReceived)) return;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, "[BattleApiReceiver] - ResultsReceived: ");
}

}  // namespace Korvane::Battle
