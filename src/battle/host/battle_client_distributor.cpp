// Client battle distributor. Main thread only.
#include "battle/host/battle_client_distributor.h"

#include <algorithm>
#include <exception>

#include "battle/world/entities_world.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "platform/clipboard.h"
#include "platform/clock.h"

namespace Korvane::Battle {

using Api::EBattleApiMessage;
using Api::EMessageStatus;
using Lumora::Utils::Logger::Debug;

namespace {
void Note(const std::string& text) {
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, text);
}
}  // namespace

BattleClientDistributor::BattleClientDistributor() {
  // Room for ten waiting callbacks before the map has to rehash; it is no limit, and the map still
  // grows past it.
  _callbacks.reserve(10);
  // Log clears this buffer instead of making a new one, and clear() keeps the capacity, so an
  // entry of up to 4096 characters needs no allocation.
  _entry.reserve(4096);
}

// Holds one waiting callback per message id. A refused call returns false and leaves the earlier
// callback waiting; with overrideExisting the earlier one is destroyed without ever being called.
bool BattleClientDistributor::SubscribeOnce(EBattleApiMessage message, StatusCallback callback,
                                            bool overrideExisting) {
  // StatusMessage looks the callback up with the same cast, so the two must change together.
  const auto key = static_cast<std::uint8_t>(message);
  if (_callbacks.contains(key) && !overrideExisting) {
    Debug::LogError(Lumora::StringFormat("[{0}] - {1}: There are already subscriber for {2}. Do nothing.",
                                         "BattleClientDistributor", "SubscribeOnce",
                                         static_cast<int>(message)));
    return false;
  }
  _callbacks[key] = std::move(callback);
  return true;
}

// With the slot forgotten, TakeResults and TakeRewards drop whatever arrives until the next
// Welcome. Emptying _battleResults also lets the next leave quit again. The two hooks, the event's
// subscribers and the bot-log text stay as they are.
void BattleClientDistributor::ClearResults() {
  Note("[BattleClientDistributor] - ClearResults");
  _battleRewards.reset();
  _battleResults.reset();
  _myPlayerId.reset();
  _callbacks.clear();
}

// Runs the callback waiting for this id, if there is one; a status nobody waits for is dropped.
// TakeResults also calls it, to announce stored results.
void BattleClientDistributor::StatusMessage(EBattleApiMessage msg, EMessageStatus status) {
  if (msg == EBattleApiMessage::ReadyRespawn)
    Note(Lumora::StringFormat("[BattleClientDistributor] - StatusMessage: ReadyRespawn : {0}",
                              Lumora::AsyncApi::Core::ToString(status)));
  const auto it = _callbacks.find(static_cast<std::uint8_t>(msg));
  if (it == _callbacks.end()) return;
  // Moved out and erased before the call, because the callback may itself call SubscribeOnce for
  // the same id or ClearResults. Run from inside the map, it could be destroyed while still
  // executing, and erasing afterwards could remove the new subscription.
  StatusCallback callback = std::move(it->second);
  _callbacks.erase(it);
  // An empty callback can be stored and takes up its id like any other; calling it would throw
  // std::bad_function_call.
  if (callback) callback(status);
}

void BattleClientDistributor::Welcome(std::uint32_t matchSession, std::uint16_t serverSession,
                                      std::uint8_t myId, const Lumora::Guid& battleKey, std::uint8_t level,
                                      std::uint8_t tier, const GameModes::BattleMatchSetting& matchSetting,
                                      glm::vec3 wind, std::span<const Api::NetPlayerData> allPlayers) {
  // Stored before forwarding and even when there is no local system, since results and rewards are
  // matched against this slot and do not pass through that system.
  _myPlayerId = myId;
  // The local system is asked for anew on each message and never cached, because it exists only
  // while a battle runs. On null the message is dropped. Note that myId moves from third place to
  // next to last in the forwarded call.
  if (auto* local = Local())
    local->Welcome(matchSession, serverSession, battleKey, level, tier, matchSetting, wind, myId, allPlayers);
}

void BattleClientDistributor::MobDeathEvent(const Entities::MobDeathEvent& e, std::uint16_t sender) {
  Note(Lumora::StringFormat("[{0}] - {1}: {2} killed by {3}", "BattleClientDistributor", "MobDeathEvent",
                            e.Victim.ToString(), e.Killer.ToString()));
  if (auto* local = Local()) local->SyncMobDeathEvent(e, sender);
}

// Accepts a sender only if a session record exists, is not the host's own, and carries that sender
// as its server session. With a record of session 9, sender 9 passes and 8 does not.
bool BattleClientDistributor::IsForThisClient(std::uint16_t sender) const {
  GameModeData record;
  if (!EntitiesWorld::TryGetGameSession(0, record) || record.IsHost) return false;
  return record.ServerSessionId() == sender;
}

// Keeps the rewards for a later BattleRewards() call; no callback or event announces them. A later
// delivery replaces the earlier one, and an empty span still counts as delivered, as an empty
// vector.
void BattleClientDistributor::TakeRewards(std::span<const std::uint8_t> rewards, std::uint16_t playerId,
                                          std::uint16_t sender) {
  Note(Lumora::StringFormat(
      "[BattleClientDistributor] - TakeRewards: Try Deliverer Battle Rewards, sender {0}", sender));
  if (!IsForThisClient(sender)) return;
  Note(Lumora::StringFormat("[BattleClientDistributor] - TakeRewards: {0}", playerId));
  // IsValidRaw has to come before the PlayerId is built, since the raw number arrives from outside
  // and may lie beyond the id range. The bytes are copied because the span only borrows the
  // caller's buffer.
  if (_myPlayerId && PlayerId::IsValidRaw(playerId) && PlayerId(playerId).Player() == *_myPlayerId)
    _battleRewards = std::vector<std::uint8_t>(rewards.begin(), rewards.end());
}

// The order matters: store the results, run the one-shot status callback, quit on a first leave,
// then raise the event. Each later step can therefore already read the results through
// BattleResults().
void BattleClientDistributor::TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                                          std::optional<std::string_view>) {
  Note(Lumora::StringFormat(
      "[BattleClientDistributor] - TakeResults: Try Deliverer Battle Results, sender {0}", sender));
  if (!IsForThisClient(sender)) return;
  Note(Lumora::StringFormat("[BattleClientDistributor] - TakeResults: {0}", stats.PlayerId));
  // Only the slot is compared here; the session was settled by the sender check above. Before a
  // Welcome there is no slot to compare with, so nothing is accepted.
  if (!_myPlayerId || !PlayerId::IsValidRaw(stats.PlayerId) ||
      PlayerId(stats.PlayerId).Player() != *_myPlayerId)
    return;
  Note("[BattleClientDistributor] - TakeResults: Battle Results Delivered");
  // Must be read before the assignment below, after which has_value() is true in every case and no
  // leave would quit. As a local it also holds if the status callback calls ClearResults.
  const bool hadResults = _battleResults.has_value();
  _battleResults = stats;
  Note(Lumora::StringFormat(
      "[BattleClientDistributor] - TakeResults: Got battle results. id: {0} \nScore:{1} place:{2} "
      "offline:{3} win:{4}",
      stats.PlayerId, stats.BattleScore, stats.Place, stats.Reward.IsOfflineMatch ? "True" : "False",
      static_cast<int>(stats.WinState)));
  StatusMessage(EBattleApiMessage::ResultsReceived, EMessageStatus::Ok);
  using W = Common::Core::BattleResults::EWinState;
  // Only the first results since ClearResults can quit, so a repeated delivery does not quit
  // twice. Two Leave results in a row give one quit but two events.
  if (!hadResults && (stats.WinState == W::Leave || stats.WinState == W::TrainingLeave) && QuitBattle)
    QuitBattle();
  // An exception from a subscriber is logged and ends here, so it does not reach the code
  // delivering the message. The results are already stored by then.
  try {
    TakeResultsAction.Raise(stats);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

void BattleClientDistributor::TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks,
                                              std::uint16_t bodyScore, std::uint8_t killSeries,
                                              std::uint16_t sender) {
  // The sender is passed on here, as with deaths, counters and latency; the session check used for
  // results is not applied to it.
  if (auto* local = Local()) local->TakeKillStreaks(player, killStreaks, bodyScore, killSeries, sender);
}

void BattleClientDistributor::TakeContractCounters(PlayerId player, const Api::ContractCounters& counters,
                                                   std::uint16_t sender) {
  if (auto* local = Local()) local->TakeContractCounters(player, counters, sender);
}

void BattleClientDistributor::TakeEventCounters(PlayerId player, const Api::EventCounters& counters,
                                                std::uint16_t sender) {
  if (auto* local = Local()) local->TakeEventCounters(player, counters, sender);
}

// The sender goes no further than this class for players, mobs, targets, game mode and shots: the
// local system's methods for them do not take one.
void BattleClientDistributor::SyncPlayer(const Api::NetPlayerData& player, std::uint16_t) {
  Note(Lumora::StringFormat("[{0}] - {1}: player {2} ", "BattleClientDistributor", "SyncPlayer",
                            player.Id.ToString()));
  if (auto* local = Local()) local->SyncPlayer(player);
}

void BattleClientDistributor::PingInfo() {
  // No host sends it; logged and ignored rather than failing the delivery.
  Debug::LogWarning("[BattleClientDistributor] - PingInfo: not used on the client, ignored");
}

void BattleClientDistributor::SyncMobs(std::span<const Api::NetMobData> mobs, float time, std::uint16_t) {
  if (auto* local = Local()) local->SyncMobs(mobs, time);
}

void BattleClientDistributor::SyncTargets(std::span<const Api::NetTargetData> targets, float time,
                                          std::uint16_t) {
  if (auto* local = Local()) local->SyncTargets(targets, time);
}

void BattleClientDistributor::SyncGameMode(const Api::NetGameModeData& mode, std::uint16_t) {
  if (auto* local = Local()) local->SyncGameMode(mode);
}

void BattleClientDistributor::SyncShot(const Api::NetShotData& shot, float time, std::uint16_t) {
  if (auto* local = Local()) local->SyncShot(shot, time);
}

void BattleClientDistributor::InputNetLatencySync(PlayerId playerId, float realTimeOfInput,
                                                  std::uint16_t sender) {
  if (auto* local = Local()) local->SyncInputNetLatency(playerId, realTimeOfInput, sender);
}

// Formats one bot's report into _entry, appends it to the running text and puts that whole text on
// the clipboard.
void BattleClientDistributor::Log(const InlineText62& name, std::uint8_t level, std::uint8_t totalKills,
                                  std::uint8_t totalDeaths, std::uint16_t totalShoots,
                                  std::uint16_t totalHits, std::uint16_t totalHeadShots,
                                  std::span<const Api::BotLog> logs, std::uint16_t) {
  const auto now = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  // The stamp moves only when a new text starts, so the 2 s count from the header, not from the
  // last entry: with calls at 0, 1 and 4 s, the second appends and the third starts over. The
  // initial -1e9 makes the first call write a header.
  if (now - _lastLogReceiveTime > 2.0f) {
    const auto setting = EntitiesWorld::GetGameSession(0).Settings();
    _totalLogString =
        Lumora::StringFormat("Map:{0} mode:{1} lines 1:{2} lines 2:{3} \n\n", setting.MapId().ToString(),
                             static_cast<int>(setting.Mode()), static_cast<int>(setting.LinesTeamR()),
                             static_cast<int>(setting.LinesTeamB()));
    _lastLogReceiveTime = now;
  }
  _entry.clear();
  // The arguments follow the labels, not the parameter list: head shots come before hits.
  Lumora::StringFormatTo(
      _entry,
      "[BattleClientDistributor] - Bot Log: {0} \nlevel: {1}\nkills: {2}\ndeaths: {3}\nshots: {4}\nhead "
      "shots: {5}\nhits: {6}\n\n",
      name.ToString(), level, totalKills, totalDeaths, totalShoots, totalHeadShots, totalHits);
  Lumora::StringFormatTo(_entry, "Logs: {0} \n\n", logs.size());
  // Starting from the first value makes the first printed gap 0 rather than the time since zero.
  // The empty check is needed because front() on an empty span is undefined.
  float prev = logs.empty() ? 0.0f : logs.front().Data;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const auto& e = logs[i];
    const auto event = static_cast<int>(e.Event);
    // Data is a shot count for this event and a time for the others, so this branch leaves prev
    // alone and the next gap is measured from the last timed event.
    if (e.Event == Api::BotLog::EEvent::LastTragetShots) {
      Lumora::StringFormatTo(_entry, "{0,-3}: [shots: {1,-2:##} ] {2}", static_cast<int>(i), e.Data, event);
    } else {
      // Times 1.0 and 10.0 give a gap of 9, which is tagged; a gap of exactly 8 is not.
      const char* tag = e.Data - prev > 8.0f ? " <-HEAVY" : "";
      // From 100 up the event number is itself the raw id of a shoot point, passed on whole
      // without taking 100 off.
      if (event >= 100) {
        Lumora::StringFormatTo(
            _entry, "{0,-3}: [{1,-4:N1}][{2,-4:N1}] ChangePosTo: {3} {4}", static_cast<int>(i), e.Data,
            e.Data - prev, Movement::ShootPointId::FromRawData(static_cast<std::uint8_t>(event)).ToString(),
            tag);
      } else {
        Lumora::StringFormatTo(_entry, "{0,-3}: [{1,-4:N1}][{2,-4:N1}] {3} {4}", static_cast<int>(i), e.Data,
                               e.Data - prev, event, tag);
      }
      prev = e.Data;
    }
    _entry += '\n';
  }
  // A null character would end the text early for a reader that treats it as a C string.
  std::replace(_entry.begin(), _entry.end(), '\0', ' ');
  // If this takes the text past the limit, the cut below removes the oldest part, the map header
  // first, and the newest entry's end stays.
  _totalLogString += _entry;
  _totalLogString += "\n\n\n";
  // Bounded: while logs come less than 2 s apart the running text would otherwise grow without end.
  if (_totalLogString.size() > MaxLogTextBytes)
    _totalLogString.erase(0, _totalLogString.size() - MaxLogTextBytes);
  Platform::Clipboard::SetText(_totalLogString);
  // Only this entry is logged; logging the running text would repeat the earlier entries each
  // time.
  Debug::LogWarning(_entry);
}

}  // namespace Korvane::Battle
