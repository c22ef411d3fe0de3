// Host-to-client battle messages. Main thread only.
#include "battle/world/battle_client_api_transcoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "battle/world/battle_wire_gather_wide.h"
#include "battle/world/battle_wire_wide.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "integrations/tracegrid.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Api {

using Integrations::Tracegrid;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::MessageHeader;
using Lumora::Utils::Logger::Debug;
using M = EBattleClientApiMessage;

namespace {

// One key per counter, indexed as the counter array is. The encoder and the decoder both use this
// table, so their names and order cannot drift apart.
constexpr const char* ConditionKeys[18] = {
    "condition0",  "condition1",  "condition2",  "condition3",  "condition4",  "condition5",
    "condition6",  "condition7",  "condition8",  "condition9",  "condition10", "condition11",
    "condition12", "condition13", "condition14", "condition15", "condition16", "condition17"};
constexpr const char* EventKeys[10] = {"eventCounter0", "eventCounter1", "eventCounter2", "eventCounter3",
                                       "eventCounter4", "eventCounter5", "eventCounter6", "eventCounter7",
                                       "eventCounter8", "eventCounter9"};

// One-byte form of a player id, used by the death and kill-streak messages. An invalid id travels
// as 0, and the client turns the byte back with ClientIdFromSlot.
std::uint8_t Slot(PlayerId id) {
  return id.IsValid() ? id.Player() : 0;
}
// Two-byte form, used by the counter and latency messages and read back with
// ClientIdFromTableIndex. The two forms are not interchangeable: writer and reader of a message
// must use the same one.
std::uint16_t TableIndex(PlayerId id) {
  return id.IsValid() ? id.RawIndex() : 0;
}
// Cut to at most 255 and truncated toward zero; negatives and NaN give 0.
std::uint8_t CutByte(float value) {
  // Written as a negated comparison because every comparison with NaN is false. The upper bound is
  // applied before the cast, since converting a float outside the byte's range is undefined
  // behaviour. So 7.9 gives 7 and 300 gives 255.
  if (!(value > 0)) return 0;
  return static_cast<std::uint8_t>(std::min(value, 255.0f));
}
// Building the text is kept out of line, so a check that passes costs its caller just the
// comparison. The exception abandons the message before its receiver is called.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowCountExceeds(std::int32_t count, std::int32_t limit,
                                                              const char* what) {
  throw Lumora::FormatException(Lumora::StringFormat("{0} {1} exceeds {2}", what, count, limit));
}
// The compare inline: the pawn list's count is checked every frame.
inline void RequireCount(std::int32_t count, std::int32_t limit, const char* what) {
  // A count equal to the limit passes, since that many entries still fit.
  if (count > limit) [[unlikely]]
    ThrowCountExceeds(count, limit, what);
}

}  // namespace

const char* ToString(EBattleClientApiMessage id) {
  switch (id) {
    case M::Ping:
      return "Ping";
    case M::StatusMessage:
      return "StatusMessage";
    case M::PingInfo:
      return "PingInfo";
    case M::MobDeath:
      return "MobDeath";
    case M::TakeKillStreaks:
      return "TakeKillStreaks";
    case M::TakeContractCounters:
      return "TakeContractCounters";
    case M::TakeEventCounters:
      return "TakeEventCounters";
    case M::Welcome:
      return "Welcome";
    case M::SyncMobs:
      return "SyncMobs";
    case M::SyncGameMode:
      return "SyncGameMode";
    case M::SyncTargets:
      return "SyncTargets";
    case M::SyncPlayer:
      return "SyncPlayer";
    case M::InputNetLatencySync:
      return "InputNetLatencySync";
    case M::SyncShots:
      return "SyncShots";
    case M::TakeResults:
      return "TakeResults";
    case M::Log:
      return "Log";
    case M::TakeRewards:
      return "TakeRewards";
  }
  // Reached for a value without an enumerator; there is no default case, so a compiler can point
  // out a new message that lacks a name.
  return nullptr;
}

// For a side that only receives: there is no sender behind it, so the encoding methods are not
// meant to be called on it.
template <class S>
BattleClientApiTranscoder<S>::BattleClientApiTranscoder(IBattleClientApi* receiver)
    : BattleClientApiTranscoder(nullptr, receiver) {}

template <class S>
BattleClientApiTranscoder<S>::BattleClientApiTranscoder(Lumora::AsyncApi::ISender* sender,
                                                        IBattleClientApi* receiver)
    : Base(sender, receiver) {
  // These lists are cleared and refilled for later messages, which keeps their memory. Players and
  // targets cannot outgrow the reserve, as their counts are checked against the same limits; 256
  // is merely a starting size for the log lists, which may grow.
  _players.reserve(MaxPlayers);
  _targets.reserve(MaxTargets);
  _logs.reserve(256);
  _shotIndexes.reserve(256);
  _shotCounts.reserve(256);
}

// [SECTION] Encoding (host)

namespace {

// The sent message's size in the send counters (and the log, for a log message). Out of line, so that
// the per-frame sends need no stack frame for it.
[[gnu::noinline]] void CountSent(MessageMetricNames& names, std::span<const std::uint8_t> buffer,
                                 EBattleClientApiMessage id) {
  // The body size is read back from the header in the buffer, so this has to run after the message
  // was completed and before the next one is started.
  const auto size = static_cast<std::int32_t>(
      MessageHeader::SizeHeader + Lumora::AsyncApi::MessageHeader::FromBuffer(buffer, 0).BodySize);
  // A log message gets this line even when no metrics agent is configured, which is why Finish
  // does not return early for it.
  if (id == M::Log) {
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               Lumora::StringFormat("[BattleClientApiTranscoder] - Send: {0} size: {1}", ToString(id), size));
  }
  Tracegrid::Increment(names.Get(static_cast<std::uint8_t>(id), ToString(id)), size);
  Tracegrid::Increment(names.Total(), size);
}

}  // namespace

// Last step of the messages written through the serializer: posts the buffer, then counts it. It
// must follow StartMessage and the fields. The apiData travels beside the body and is the sender's
// number for most messages.
template <class S>
void BattleClientApiTranscoder<S>::Finish(EBattleClientApiMessage id, EChannel channel,
                                          std::int32_t apiData) {
  const auto type = static_cast<std::uint8_t>(id);
  // Nobody awaits a host-to-client message's outcome.
  this->PostMessage(type, channel, apiData);
  // Without a metrics agent the counters record nothing: the sync path skips their look-ups.
  if (id != M::Log && !Tracegrid::IsConfigured()) [[likely]]
    return;
  CountSent(_sendNames, this->Buffer(), id);
}

// Inline into each message, so that its type and its body's layout stay constants.
template <class S>
template <class F>
[[gnu::always_inline]] inline void BattleClientApiTranscoder<S>::WriteAndPostSync(EBattleClientApiMessage id,
                                                                                  std::uint16_t sender,
                                                                                  F&& fields) {
  // The writer is called once, with a field cursor for the binary serializer or with the
  // serializer itself otherwise. That is why the callers pass generic lambdas and use only calls
  // both types offer.
  this->StartMessage();
  if constexpr (std::is_same_v<S, Lumora::AsyncApi::BinarySerializer>) {
    Lumora::AsyncApi::BinaryFieldCursor cursor = this->Serializer.Cursor();
    fields(cursor);
    // The end padding is written through the cursor, and its result is the size the message is
    // posted with. The cursor is committed before posting, so the serializer has caught up with
    // what was written through it.
    const std::int32_t bodySize = cursor.WriteEndPadded();
    this->Serializer.Commit(cursor);
    this->PostEndedMessage(static_cast<std::uint8_t>(id), EChannel::Unreliable, sender, bodySize);
    // The same shortcut as in Finish, without its exception for Log, which is not sent through
    // here.
    if (!Tracegrid::IsConfigured()) [[likely]]
      return;
    CountSent(_sendNames, this->Buffer(), id);
  } else {
    fields(this->Serializer);
    Finish(id, EChannel::Unreliable, sender);
  }
}

// Tells a client how one of its own requests fared, so the first byte is an id from the
// client-to-host table. It names no sender and passes 0.
template <class S>
void BattleClientApiTranscoder<S>::StatusMessage(EBattleApiMessage msg, EMessageStatus status) {
  this->StartMessage();
  this->Serializer.SetByte("msg", static_cast<std::uint8_t>(msg));
  this->Serializer.SetByte("status", static_cast<std::uint8_t>(status));
  Finish(M::StatusMessage, EChannel::Reliable, 0);
}

// The client reads these fields in exactly this order, so a change here needs the same change in
// the Welcome case of ReadOtherMessage.
template <class S>
void BattleClientApiTranscoder<S>::Welcome(std::uint32_t matchSession, std::uint16_t serverSession,
                                           std::uint8_t myId, const Lumora::Guid& battleKey,
                                           std::uint8_t level, std::uint8_t tier,
                                           const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
                                           std::span<const NetPlayerData> allPlayers) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetUInt32("MatchSession", matchSession);
  s.SetGuid("BattleKey", battleKey);
  s.SetUInt16("BattleSession", serverSession);
  s.SetByte("RoomId", myId);
  s.SetByte("Level", level);
  // The y component is left out; the client fills in 0.
  s.SetSingle("wind_x", wind.x);
  s.SetSingle("wind_z", wind.z);
  s.SetByte("Tier", tier);
  // Matched by an Align2 before the client loads the settings. Without its partner, one side would
  // start the settings at another offset.
  s.Align2();
  matchSetting.Save(s);
  // Limited before the narrowing to a byte. The same count is written and used for the loop, so
  // the length always agrees with the entries that follow, and the client's own check against
  // MaxPlayers holds.
  const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(allPlayers.size(), MaxPlayers));
  s.SetByte("length", count);
  s.StartArray("players");
  for (std::size_t i = 0; i < count; ++i) {
    s.StartArrayEntry();
    allPlayers[i].Save(s);
  }
  s.EndArray();
  Finish(M::Welcome, EChannel::Reliable, serverSession);
}

// The two positions go first, then the sender, then single bytes. Killer and victim shrink to
// slots, and an invalid killer is sent as 0.
template <class S>
void BattleClientApiTranscoder<S>::MobDeathEvent(const Entities::MobDeathEvent& e, std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetSingle("hitPoint_x", e.HitPoint.x);
  s.SetSingle("hitPoint_y", e.HitPoint.y);
  s.SetSingle("hitPoint_z", e.HitPoint.z);
  s.SetSingle("hitDir_x", e.HitDirection.x);
  s.SetSingle("hitDir_y", e.HitDirection.y);
  s.SetSingle("hitDir_z", e.HitDirection.z);
  s.SetUInt16("sender", sender);
  s.SetByte("killerRoomId", Slot(e.Killer));
  s.SetByte("killedIn", static_cast<std::uint8_t>(e.KilledIn));
  s.SetByte("victimRoomId", Slot(e.Victim));
  // Under the key flags the message carries just this one boolean.
  s.SetBoolean("flags", e.FakeDeath);
  Finish(M::MobDeath, EChannel::Reliable, sender);
}

template <class S>
void BattleClientApiTranscoder<S>::TakeRewards(std::span<const std::uint8_t> rewards, std::uint16_t playerId,
                                               std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  // The length field has 16 bits, so a longer block is cut to its first 65535 bytes.
  const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(rewards.size(), 65535));
  s.SetUInt16("sender", sender);
  s.SetUInt16("playerId", playerId);
  s.SetUInt16("size", size);
  // An empty span may have a null pointer, which memcpy must not be given, so nothing is copied
  // and the size of 0 stands alone.
  if (size > 0) {
    // The raw copy goes around the serializer's own methods, so the room is checked here first. A
    // block that does not fit throws before a byte of it is copied and before the message is
    // posted.
    if (s.RemainingBytes() < size)
      throw Lumora::InvalidOperationException(
          "[BattleClientApiTranscoder] - TakeRewards: rewards do not fit");
    std::memcpy(s.GetRawPtr(), rewards.data(), size);
    // The copy does not move the write position; without this step the rewards would not count as
    // part of the body.
    s.MoveBytes(size);
  }
  Finish(M::TakeRewards, EChannel::Reliable, sender);
}

// The key is optional and comes before the results, whose own Save decides the rest of the layout.
template <class S>
void BattleClientApiTranscoder<S>::TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                                               std::optional<std::string_view> battleKey) {
  this->StartMessage();
  this->Serializer.SetUInt16("sender", sender);
  this->Serializer.SetString("BattleKey", battleKey);
  stats.Save(this->Serializer);
  Finish(M::TakeResults, EChannel::Reliable, sender);
}

template <class S>
void BattleClientApiTranscoder<S>::TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks,
                                                   std::uint16_t bodyScore, std::uint8_t killSeries,
                                                   std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetUInt16("sender", sender);
  s.SetUInt16("killStreaks", killStreaks.Value);
  s.SetUInt16("bodyScore", bodyScore);
  s.SetByte("playerId", Slot(player));
  s.SetByte("killSeries", killSeries);
  Finish(M::TakeKillStreaks, EChannel::Reliable, sender);
}

// The 18 counters stand in index order between the sender and the player, with no count in front:
// the number is fixed in both directions, so changing it changes the format.
template <class S>
void BattleClientApiTranscoder<S>::TakeContractCounters(PlayerId player, const ContractCounters& counters,
                                                        std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetUInt16("sender", sender);
  for (int i = 0; i < 18; ++i) s.SetUInt16(ConditionKeys[i], counters[i]);
  s.SetUInt16("playerId", TableIndex(player));
  Finish(M::TakeContractCounters, EChannel::Reliable, sender);
}

// Laid out like the contract counters, with ten values.
template <class S>
void BattleClientApiTranscoder<S>::TakeEventCounters(PlayerId player, const EventCounters& counters,
                                                     std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetUInt16("sender", sender);
  for (int i = 0; i < 10; ++i) s.SetUInt16(EventKeys[i], counters[i]);
  s.SetUInt16("playerId", TableIndex(player));
  Finish(M::TakeEventCounters, EChannel::Reliable, sender);
}

template <class S>
void BattleClientApiTranscoder<S>::SyncPlayer(const NetPlayerData& player, std::uint16_t sender) {
  this->StartMessage();
  this->Serializer.SetUInt16("sender", sender);
  player.Save(this->Serializer);
  Finish(M::SyncPlayer, EChannel::Reliable, sender);
}

// No body; the arrival itself is the message.
template <class S>
void BattleClientApiTranscoder<S>::PingInfo() {
  (void)this->SendEmptyMessage(static_cast<std::uint8_t>(M::PingInfo), EChannel::Reliable);
}

template <class S>
void BattleClientApiTranscoder<S>::SyncMobs(std::span<const NetMobData> mobs, float time,
                                            std::uint16_t sender) {
  // The list in locals: read through the lambda's captures, each byte stored could alias them.
  const NetMobData* const records = mobs.data();
  // Limited before the narrowing to a byte, so a longer list loses its tail and the length still
  // matches the records written.
  const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(mobs.size(), MaxMobs));
  WriteAndPostSync(M::SyncMobs, sender, [records, count, time](auto& s) {
    // Copied out of the captures, which live in memory the records' stores could alias.
    const NetMobData* const list = records;
    const std::uint8_t n = count;
    // Puts the time on a four-byte boundary; ReadSyncMobs computes the same padding.
    s.Align4();
    s.SetSingle("ModePlayTime", time);
    s.SetByte("length", n);
    s.StartArray("mobs");
    NetMobData::SaveList(s, list, n);
    s.EndArray();
  });
}

// Sends what SyncMobs would send, but reads the pawns' own records, so on the fast path no
// NetMobData is built. The two pointer arrays run in parallel: mobs[i] and moves[i] belong to the
// same pawn. The scratch array is the caller's and must have room for the pawns sent, at most
// MaxMobs.
template <class S>
void BattleClientApiTranscoder<S>::SyncMobsFromRecords(const Entities::MobData* const* mobs,
                                                       const Movement::MoveData* const* moves,
                                                       std::size_t count, NetMobData* scratch, float time,
                                                       std::uint16_t sender) {
  const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(count, MaxMobs));
  WriteAndPostSync(M::SyncMobs, sender, [mobs, moves, n, scratch, time](auto& s) {
    // The fields SyncMobs writes, in its order.
    s.Align4();
    s.SetSingle("ModePlayTime", time);
    s.SetByte("length", n);
    s.StartArray("mobs");
    // How many pawns are already in the body. It stays 0 when the fast path is not taken, and then
    // the whole list goes through the records below.
    std::size_t done = 0;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(s)>, Lumora::AsyncApi::BinaryFieldCursor>) {
      // Where NetMobData::SaveList would take the wide writer, pairs go straight from the pawns.
      if (WideGather::Active() && WideSyncWriters::Active() && NetMobData::OddRunFits(s, n)) [[likely]] {
        std::uint8_t* const start = s.Position();
        std::uint8_t* at = start;
        // Writes straight into the body and advances at, so the distance from start is the number
        // of bytes written. Block accounts for them afterwards, which is why OddRunFits has to
        // confirm the room before this point.
        done = WideGather::WritePairs(at, mobs, moves, n);
        s.Block(static_cast<std::int32_t>(at - start), "mobs");
      }
    }
    // The rest (an unusual pawn's pair on, an odd last pawn, no wide forms) through the records; pairs
    // leave the next pawn at an odd offset again, as SaveList expects of a list it continues.
    if (done < n) {
      // Both arrays are continued at the first unwritten pawn, while scratch is filled from its
      // start. If the fast path wrote two pairs of 7 pawns, done is 4 and the last 3 are gathered
      // here.
      NetMobData::Gather(mobs + done, moves + done, n - done, scratch);
      NetMobData::SaveList(s, scratch, n - done);
    }
    s.EndArray();
  });
}

// Time, length and entries, with the list cut at MaxTargets. An empty list still goes out with
// length 0.
template <class S>
void BattleClientApiTranscoder<S>::SyncTargets(std::span<const NetTargetData> targets, float time,
                                               std::uint16_t sender) {
  this->StartMessage();
  Lumora::AsyncApi::WithFieldCursor(this->Serializer, [&](auto& s) {
    s.Align4();
    s.SetSingle("time", time);
    const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(targets.size(), MaxTargets));
    s.SetByte("length", count);
    s.StartArray("targets");
    for (std::size_t i = 0; i < count; ++i) {
      s.StartArrayEntry();
      targets[i].Save(s);
    }
    s.EndArray();
  });
  Finish(M::SyncTargets, EChannel::Unreliable, sender);
}

template <class S>
void BattleClientApiTranscoder<S>::SyncGameMode(const NetGameModeData& mode, std::uint16_t sender) {
  // Capturing by reference is enough because the writer runs before this call returns.
  WriteAndPostSync(M::SyncGameMode, sender, [&mode](auto& s) { mode.Save(s); });
}

// Writes from the game mode's own record, without building a NetGameModeData first. The record
// does not store a player count here, so it is derived from the match setting and handed to
// SaveFields.
template <class S>
void BattleClientApiTranscoder<S>::SyncGameModeFromRecord(const GameModes::GameModeData& mode,
                                                          std::uint16_t sender) {
  const std::uint8_t count = GDI::EPlayerCountExtensions::GetPlayerCount(mode._matchSetting.Players());
  WriteAndPostSync(M::SyncGameMode, sender, [&mode, count](auto& s) {
    NetGameModeData::SaveFields(s, mode._playTimeSynced, mode._statePerPlayer, mode.Score, count);
  });
}

// One shot per message, headed by its time on a four-byte boundary like the other timed messages.
template <class S>
void BattleClientApiTranscoder<S>::SyncShot(const NetShotData& shot, float time, std::uint16_t sender) {
  this->StartMessage();
  Lumora::AsyncApi::WithFieldCursor(this->Serializer, [&](auto& s) {
    s.Align4();
    s.SetSingle("time", time);
    shot.Save(s);
  });
  Finish(M::SyncShots, EChannel::Unreliable, sender);
}

// Returns the time the client stamped on its input, so the receiver can compare it with its own
// clock.
template <class S>
void BattleClientApiTranscoder<S>::InputNetLatencySync(PlayerId playerId, float realTimeOfInput,
                                                       std::uint16_t sender) {
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetSingle("timeOfInput", realTimeOfInput);
  s.SetUInt16("playerId", TableIndex(playerId));
  s.SetUInt16("sender", sender);
  Finish(M::InputNetLatencySync, EChannel::Unreliable, sender);
}

// Splits the log into two lists. LastTragetShots entries carry a count and are stored with their
// place in the log; the rest carry times and are stored as steps from the one before. ReadLog
// weaves the two together again.
template <class S>
void BattleClientApiTranscoder<S>::Log(const InlineText62& name, std::uint8_t level, std::uint8_t totalKills,
                                       std::uint8_t totalDeaths, std::uint16_t totalShoots,
                                       std::uint16_t totalHits, std::uint16_t totalHeadShots,
                                       std::span<const BotLog> logs, std::uint16_t sender) {
  using E = BotLog::EEvent;
  this->StartMessage();
  auto& s = this->Serializer;
  // An empty log has no first entry to start from: its time is 0 and both counts 0.
  const float timeStart = logs.empty() ? 0.0f : logs.front().Data;
  s.SetSingle("timeStart", timeStart);
  s.SetUInt16("totalShots", totalShoots);
  s.SetUInt16("totalHits", totalHits);
  s.SetUInt16("totalHeadShots", totalHeadShots);
  s.SetByte("totalKills", totalKills);
  s.SetByte("totalDeaths", totalDeaths);
  s.SetByte("level", level);
  WriteFixedText(s, "name", name);
  s.Align2();
  // The length stands in front of the array, so the entries are counted in a pass of their own.
  std::uint16_t shotsCount = 0;
  for (const BotLog& entry : logs)
    shotsCount = static_cast<std::uint16_t>(shotsCount + (entry.Event == E::LastTragetShots));
  s.SetUInt16("targetShotsCount", shotsCount);
  s.StartArray("targetShots");
  // Starts at 0, so the first step is the entry's index itself. Target shots at places 3 and 7 are
  // written as 3 and 4.
  std::size_t previous = 0;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (logs[i].Event != E::LastTragetShots) continue;
    s.StartArrayEntry();
    s.SetByte("deltaI", static_cast<std::uint8_t>(i - previous));
    s.SetByte("shots", CutByte(logs[i].Data));
    previous = i;
  }
  s.EndArray();
  // Whatever is not a target shot; the two counts together give the log's length, from which the
  // reader works.
  s.SetUInt16("logsCount", static_cast<std::uint16_t>(logs.size() - shotsCount));
  s.StartArray("logs");
  float last = timeStart;
  for (const BotLog& entry : logs) {
    if (entry.Event == E::LastTragetShots) continue;
    s.StartArrayEntry();
    // Steps are in fifths of a second, rounded down. From 10.0 to 10.5 the product is 2.5, so 2 is
    // written and read back as 0.4; a byte reaches up to 51 seconds.
    s.SetByte("timeDelta", CutByte((entry.Data - last) * 5.0f));
    s.SetByte("event", static_cast<std::uint8_t>(entry.Event));
    // Set only by timed entries: the Data of a target shot is a count and would spoil the next
    // step.
    last = entry.Data;
  }
  s.EndArray();
  Finish(M::Log, EChannel::Unreliable, sender);
}

// [SECTION] Decoding (client)

// Kept out of ReadMessage, which then saves no registers for it and reaches it by a jump.
template <class S>
__attribute__((noinline)) void BattleClientApiTranscoder<S>::ReadSyncMobs() {
  // Filled inside the decoding lambda and used after it, once the cursor has been handed back.
  float time = 0;
  std::size_t kept = 0;
  NetMobData* const records = _mobs.data();
  const auto fields = [&time, &kept, records](auto& c) {
    NetMobData* const list = records;  // out of the captures (see SyncMobs)
    std::uint8_t count = 0;
    if constexpr (Lumora::AsyncApi::IsBinaryCursor<std::remove_cvref_t<decltype(c)>>) {
      // The padding, the play time and the count checked as one block.
      const std::int32_t lead = c.PaddingTo(4);
      // Five bytes are the four of the time and the one of the count. With 2 bytes of padding the
      // block is 7 long and head points at its third byte.
      const std::uint8_t* const head = c.Block(lead + 5, "SyncMobs time and length") + lead;
      // Copied byte by byte, which avoids reading a float through a pointer to bytes.
      std::memcpy(&time, head, 4);
      count = head[4];
    } else {
      c.Align4();
      time = c.GetSingle("ModePlayTime");
      count = c.GetByte("length");
    }
    // Has to come before LoadList, which writes as many as count records into the fixed storage
    // behind list.
    RequireCount(count, MaxMobs, "SyncMobs length");
    c.StartArray("mobs");
    // A standing pawn whose shoot point is not on this map keeps its place: its record is left out.
    kept = NetMobData::LoadList(c, 0, count, list);
    c.EndArray();
  };
  if constexpr (std::is_same_v<S, Lumora::AsyncApi::BinarySerializer>) {
    // The cursor by hand rather than through WithFieldCursor, which the compiler would keep out of line
    // with a stack frame for LoadList's rare paths.
    Lumora::AsyncApi::BinaryFieldCursor c = this->Serializer.Cursor();
    fields(c);
    this->Serializer.Commit(c);
  } else {
    Lumora::AsyncApi::WithFieldCursor(this->Serializer, fields);
  }
  // Just the records kept are passed on, and they live in a member that the next SyncMobs
  // overwrites. The body has no sender, so 0 is given.
  this->Receiver->SyncMobs(std::span(_mobs.data(), kept), time, 0);
}

// Decodes into the member _mode, which is reused from message to message, so the receiver must
// copy what it wants to keep. The binary cursor takes LoadFrameInto, other serializers LoadInto.
template <class S>
void BattleClientApiTranscoder<S>::ReadSyncGameMode() {
  Lumora::AsyncApi::WithFieldCursor(this->Serializer, [this](auto& c) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(c)>, Lumora::AsyncApi::BinaryFieldCursor>)
      NetGameModeData::LoadFrameInto(c, 0, _mode);
    else
      NetGameModeData::LoadInto(c, 0, _mode);
  });
  this->Receiver->SyncGameMode(_mode, 0);
}

template <class S>
void BattleClientApiTranscoder<S>::ReadMessage(MessageHeader header) {
  const auto id = static_cast<M>(header.MessageType);
  // The two messages of every frame ahead of the switch: two compares, which predict better than its
  // indirect jump alternating between them.
  if (id == M::SyncMobs) [[likely]]
    return ReadSyncMobs();
  if (id == M::SyncGameMode) [[likely]]
    return ReadSyncGameMode();
  // Gets just the id, because the body is read from the serializer and the header is not needed
  // further.
  ReadOtherMessage(id);
}

// Out of line: the registers its cases use are then saved only on their own path, not for every frame's
// two messages above.
template <class S>
__attribute__((noinline)) void BattleClientApiTranscoder<S>::ReadOtherMessage(EBattleClientApiMessage id) {
  // The cases read fields in the order the encoders wrote them, mostly into locals, since the
  // order in which a call's arguments are evaluated is not fixed in C++.
  auto& s = this->Serializer;
  auto* r = this->Receiver;
  switch (id) {
    case M::Ping:
      return;
    case M::StatusMessage: {
      const auto msg = static_cast<EBattleApiMessage>(s.GetByte("msg"));
      const auto status = static_cast<EMessageStatus>(s.GetByte("status"));
      r->StatusMessage(msg, status);
      return;
    }
    case M::PingInfo:
      r->PingInfo();
      return;
    case M::MobDeath: {
      Entities::MobDeathEvent e;
      // Braces make C++ evaluate the three reads from left to right; with a call in parentheses x,
      // y and z could be swapped.
      e.HitPoint = {s.GetSingle("hitPoint_x"), s.GetSingle("hitPoint_y"), s.GetSingle("hitPoint_z")};
      e.HitDirection = {s.GetSingle("hitDir_x"), s.GetSingle("hitDir_y"), s.GetSingle("hitDir_z")};
      const std::uint16_t sender = s.GetUInt16("sender");
      e.Killer = ClientIdFromSlot(s.GetByte("killerRoomId"));
      e.KilledIn = static_cast<Shooting::BodyParts>(s.GetByte("killedIn"));
      e.Victim = ClientIdFromSlot(s.GetByte("victimRoomId"));
      e.FakeDeath = s.GetBoolean("flags");
      Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                 Lumora::StringFormat("[{0}] - {1}: {2}", "BattleClientApiTranscoder", "R_MobDeath",
                                      e.Victim.ToString()));
      r->MobDeathEvent(e, sender);
      return;
    }
    case M::TakeKillStreaks: {
      const std::uint16_t sender = s.GetUInt16("sender");
      const Lumora::Utils::Int16Flags streaks(s.GetUInt16("killStreaks"));
      const std::uint16_t bodyScore = s.GetUInt16("bodyScore");
      const PlayerId player = ClientIdFromSlot(s.GetByte("playerId"));
      const std::uint8_t series = s.GetByte("killSeries");
      r->TakeKillStreaks(player, streaks, bodyScore, series, sender);
      return;
    }
    case M::TakeContractCounters: {
      const std::uint16_t sender = s.GetUInt16("sender");
      ContractCounters counters{};
      for (int i = 0; i < 18; ++i) counters[i] = s.GetUInt16(ConditionKeys[i]);
      // The player is the last field of the body. Reading it inside the call is fine because it is
      // the one read left, with the counters already in locals.
      r->TakeContractCounters(ClientIdFromTableIndex(s.GetUInt16("playerId")), counters, sender);
      return;
    }
    case M::TakeEventCounters: {
      const std::uint16_t sender = s.GetUInt16("sender");
      EventCounters counters{};
      for (int i = 0; i < 10; ++i) counters[i] = s.GetUInt16(EventKeys[i]);
      r->TakeEventCounters(ClientIdFromTableIndex(s.GetUInt16("playerId")), counters, sender);
      return;
    }
    case M::Welcome: {
      const std::uint32_t matchSession = s.GetUInt32("MatchSession");
      const Lumora::Guid battleKey = s.GetGuid("BattleKey");
      const std::uint16_t serverSession = s.GetUInt16("BattleSession");
      const std::uint8_t myId = s.GetByte("RoomId");
      // The highest index is itself allowed. The check stands before the rest of the body is read
      // and before the receiver hears of the match.
      if (myId > PlayerId::PlayerMaxIndex) throw Lumora::FormatException("Welcome: RoomId out of range");
      const std::uint8_t level = s.GetByte("Level");
      const float windX = s.GetSingle("wind_x");
      const float windZ = s.GetSingle("wind_z");
      const std::uint8_t tier = s.GetByte("Tier");
      s.Align2();
      GameModes::BattleMatchSetting setting;
      setting.Load(s);
      const std::uint8_t count = s.GetByte("length");
      // Checked before the loop, so the list stays within the memory reserved for it in the
      // constructor.
      RequireCount(count, MaxPlayers, "Welcome players");
      _players.clear();
      s.StartArray("players");
      for (int i = 0; i < count; ++i) {
        s.StartArrayEntry();
        NetPlayerData& p = _players.emplace_back();
        p.Load(s);
        // Ids are turned into the client's space here, so the receiver does not have to deal with
        // the host's.
        p.Id = PlayerId::GetClientId(p.Id);
      }
      s.EndArray();
      r->Welcome(matchSession, serverSession, myId, battleKey, level, tier, setting, {windX, 0.0f, windZ},
                 _players);
      return;
    }
    // ReadMessage takes these two before it gets here; the cases keep the switch complete for
    // other callers.
    case M::SyncMobs:
      return ReadSyncMobs();
    case M::SyncGameMode:
      return ReadSyncGameMode();
    case M::SyncTargets: {
      float time = 0;
      // The return inside the lambda leaves only the lambda. This flag carries the news of an
      // empty list out, so that _targets, still holding the previous message's entries, is not
      // handed over.
      bool any = false;
      Lumora::AsyncApi::WithFieldCursor(s, [&](auto& c) {
        c.Align4();
        time = c.GetSingle("time");
        const std::uint8_t count = c.GetByte("length");
        if (count == 0) return;
        RequireCount(count, MaxTargets, "SyncTargets length");
        any = true;
        _targets.clear();
        c.StartArray("targets");
        for (int i = 0; i < count; ++i) {
          c.StartArrayEntry();
          _targets.push_back(NetTargetData::Load(c));
        }
        c.EndArray();
      });
      if (any) r->SyncTargets(_targets, time, 0);
      return;
    }
    case M::SyncPlayer: {
      const std::uint16_t sender = s.GetUInt16("sender");
      NetPlayerData player;
      player.Load(s);
      player.Id = PlayerId::GetClientId(player.Id);
      r->SyncPlayer(player, sender);
      return;
    }
    case M::InputNetLatencySync: {
      const float time = s.GetSingle("timeOfInput");
      const PlayerId player = ClientIdFromTableIndex(s.GetUInt16("playerId"));
      const std::uint16_t sender = s.GetUInt16("sender");
      r->InputNetLatencySync(player, time, sender);
      return;
    }
    case M::SyncShots: {
      float time = 0;
      NetShotData shot;
      Lumora::AsyncApi::WithFieldCursor(s, [&](auto& c) {
        c.Align4();
        time = c.GetSingle("time");
        shot = NetShotData::Load(c, 0);
      });
      r->SyncShot(shot, time, 0);
      return;
    }
    case M::TakeResults: {
      const std::uint16_t sender = s.GetUInt16("sender");
      const std::optional<std::string> key = s.GetString("BattleKey");
      Common::Core::BattleResults results;
      results.Load(s);
      // A PlayerId of 0 is passed on as it is. Another value must lie in the id space before it is
      // converted to the client's.
      if (results.PlayerId != 0)
        results.PlayerId = PlayerId::GetClientId(CheckedRawId(results.PlayerId)).Raw();
      // The view points into the local string and ends with this call.
      r->TakeResults(results, sender, key ? std::optional<std::string_view>(*key) : std::nullopt);
      return;
    }
    case M::TakeRewards: {
      const std::uint16_t sender = s.GetUInt16("sender");
      const std::uint16_t playerId = s.GetUInt16("playerId");
      const std::uint16_t size = s.GetUInt16("size");
      // Compared with what is left of the body before the pointer is used, so the span cannot
      // reach past the message.
      if (size > s.RemainingBytes()) throw Lumora::FormatException("TakeRewards: size exceeds the body");
      // Taken before MoveBytes steps over the block. The receiver gets a view into the message
      // buffer, not a copy.
      const std::uint8_t* bytes = s.GetRawPtr();
      s.MoveBytes(size);
      r->TakeRewards(std::span<const std::uint8_t>(bytes, size), playerId, sender);
      return;
    }
    case M::Log:
      ReadLog();
      return;
  }
  // Every known message returned above, before reading anything else.
  Lumora::AsyncApi::Detail::ThrowUnknownMessageId(static_cast<std::uint8_t>(id));
}

// Reads the target shots first, remembers their places and counts, then walks the whole log once
// and fills each place from one list or the other. The start time is read just to step over it, so
// the rebuilt times count from 0.
template <class S>
void BattleClientApiTranscoder<S>::ReadLog() {
  using E = BotLog::EEvent;
  auto& s = this->Serializer;
  (void)s.GetSingle("timeStart");
  const std::uint16_t shoots = s.GetUInt16("totalShots");
  const std::uint16_t hits = s.GetUInt16("totalHits");
  const std::uint16_t headShots = s.GetUInt16("totalHeadShots");
  const std::uint8_t kills = s.GetByte("totalKills");
  const std::uint8_t deaths = s.GetByte("totalDeaths");
  const std::uint8_t level = s.GetByte("level");
  const InlineText62 name = ReadFixedText(s, "name");
  s.Align2();
  const std::uint16_t shotsCount = s.GetUInt16("targetShotsCount");
  // An entry takes two bytes, so at most half the remaining bytes can be entries: with 10 bytes
  // left, 5 pass and 6 throw. This stops a large count before the lists grow for it.
  RequireCount(shotsCount, s.RemainingBytes() / 2, "Log targetShotsCount");
  _shotIndexes.clear();
  _shotCounts.clear();
  // Wide enough for the sum: 65535 steps of 255 come to about 16.7 million.
  std::uint32_t index = 0;
  s.StartArray("targetShots");
  for (int i = 0; i < shotsCount; ++i) {
    s.StartArrayEntry();
    const std::uint8_t delta = s.GetByte("deltaI");
    const std::uint8_t shots = s.GetByte("shots");
    // Rising indexes only: a hostile delta of 0 after the first would name one entry twice.
    if (i > 0 && delta == 0) throw Lumora::FormatException("Log: target-shot indexes must rise");
    index += delta;
    // A value cut to 65535 does not get into the log, because an index above that makes the check
    // below throw.
    _shotIndexes.push_back(static_cast<std::uint16_t>(std::min<std::uint32_t>(index, 65535)));
    _shotCounts.push_back(shots);
  }
  s.EndArray();
  const std::uint16_t logsCount = s.GetUInt16("logsCount");
  RequireCount(logsCount, s.RemainingBytes() / 2, "Log logsCount");
  // Added in 32 bits, as two 16-bit counts can come to 131070.
  const std::uint32_t total = static_cast<std::uint32_t>(shotsCount) + logsCount;
  // Indexes rise, so the last one is the largest and checking it covers the others. This keeps the
  // walk below in step: every target shot finds its place, and exactly logsCount entries are read
  // from the body.
  if (!_shotIndexes.empty() && (index >= total || index > 65535))
    throw Lumora::FormatException("Log: a target-shot index lies outside the log");
  _logs.clear();
  // Because the indexes rise, one position in the list is enough. With target shots at 1 and 3 and
  // two timed entries, the log becomes timed, shot, timed, shot.
  std::size_t nextShot = 0;
  float time = 0;
  s.StartArray("logs");
  for (std::uint32_t i = 0; i < total; ++i) {
    if (nextShot < _shotIndexes.size() && _shotIndexes[nextShot] == i) {
      _logs.push_back({E::LastTragetShots, static_cast<float>(_shotCounts[nextShot])});
      ++nextShot;
      continue;
    }
    s.StartArrayEntry();
    // Steps add up over the timed entries alone: 2 and then 5 give 0.4 and 1.4.
    time += static_cast<float>(s.GetByte("timeDelta")) / 5.0f;
    _logs.push_back({static_cast<E>(s.GetByte("event")), time});
  }
  s.EndArray();
  // The log is a view of a member that the next Log message refills. The body has no sender, so 0
  // is passed.
  this->Receiver->Log(name, level, kills, deaths, shoots, hits, headShots, _logs, 0);
}

// Makes the one instantiation users link against, since the definitions above are visible only
// here.
template class BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

}  // namespace Korvane::Battle::Api
