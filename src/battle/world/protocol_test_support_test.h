// Test doubles of the battle protocol tests: a sender that keeps every datagram, receivers of both
// directions that record each call as a line of text, a one-point map and a counting metrics sink.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/world/battle_api.h"
#include "battle/world/battle_map_access.h"
#include "integrations/tracegrid.h"
#include "messaging/transceiver.h"

namespace Korvane::Battle::Testing {

using namespace Api;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::MessageHeader;

// Lets protocol tests run without a network, a real map or a metrics backend. Bytes written
// through CapturingSender are kept as datagrams, Deliver feeds them to a receiver, and the
// recording APIs turn the resulting calls into text lines that a test compares. Hex and ToHex
// translate between bytes and readable literals. OnePointMap and CountingMetrics install
// themselves process-wide while they live, so they must outlive the code under test that uses
// them.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  // Tokens are split at whitespace, so "0D FF" gives 13 and 255. A token that does not start as a
  // number makes stoul throw, which fails the test at the bad literal.
  std::istringstream in(text);
  std::string b;
  while (in >> b) bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
  return bytes;
}

// Produces upper-case pairs with single spaces and nothing at the end, so the result compares
// directly with a literal written that way. No bytes give an empty string.
inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Two digits, a space and the terminator fill the four bytes exactly.
  char buf[4];
  for (auto b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  // Removes the last separator; the check is needed because pop_back on an empty string is
  // undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

struct Datagram {
  EChannel Channel = EChannel::Reliable;
  std::vector<std::uint8_t> Bytes;
};

class CapturingSender final : public Lumora::AsyncApi::ISender {
 public:
  Lumora::AsyncApi::ApiTask Send(EChannel channel, MessageHeader, std::span<std::uint8_t> buffer,
                                 std::int32_t bytesToSend) override {
    // Copies only the first bytesToSend bytes, as the buffer may be longer than the message.
    // Owning the copy keeps the record intact when the caller reuses its buffer. The count must
    // not exceed the buffer's size.
    Sent.push_back({channel, {buffer.begin(), buffer.begin() + bytesToSend}});
    // Reports completion at once, so code waiting on the send has no transport to wait for.
    return Lumora::AsyncApi::CompletedApiTask();
  }
  // Nothing comes back through this sender; a test passes captured bytes on with Deliver.
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  std::vector<Datagram> Sent;
};

// Hands one captured datagram to a transcoder the way a transport does.
inline void Deliver(Lumora::AsyncApi::IReceiver& receiver, const std::vector<std::uint8_t>& datagram) {
  // The header is read from offset 0, but the buffer is passed whole, together with the header's
  // size.
  receiver.Receive(MessageHeader::FromBuffer(datagram, 0), datagram, MessageHeader::SizeHeader);
}

// Each call appends one line in the order of arrival, with the method name first and the arguments
// after single spaces. Tests compare these lines as text, so changing a format changes what they
// must expect. Bools appear as 0 or 1.
class RecordingBattleApi : public IBattleApi {
 public:
  void StartPlay(std::uint64_t uid, std::uint32_t ms, bool test) override {
    Calls.push_back("StartPlay " + std::to_string(uid) + " " + std::to_string(ms) + " " +
                    std::to_string(test));
  }
  void RequestBattleExit(PlayerId id) override { Calls.push_back("RequestBattleExit " + id.ToString()); }
  void SendInput(const NetInputData& in) override {
    // The text names only the player; the full input is kept here and the next call replaces it.
    LastInput = in;
    Calls.push_back("SendInput " + in.PlayerRoomId.ToString());
  }
  void ForceRespawn(PlayerId id) override { Calls.push_back("ForceRespawn " + id.ToString()); }
  void ReadyRespawn(PlayerId id) override { Calls.push_back("ReadyRespawn " + id.ToString()); }
  void BuyMedKit(PlayerId id) override { Calls.push_back("BuyMedKit " + id.ToString()); }
  void BuyAmmo(PlayerId id) override { Calls.push_back("BuyAmmo " + id.ToString()); }
  void ResultsReceived() override { Calls.push_back("ResultsReceived"); }
  void RunCheat(PlayerId id, std::optional<std::string_view> name, std::int32_t a, std::int32_t b) override {
    // The quotes keep a missing name apart from an empty one: none against ''.
    Calls.push_back("RunCheat " + id.ToString() + " " + (name ? "'" + std::string(*name) + "'" : "none") +
                    " " + std::to_string(a) + " " + std::to_string(b));
  }
  std::vector<std::string> Calls;
  NetInputData LastInput;
};

// Text lines accumulate, while the copied payloads hold just the latest call of their kind. Spans
// are copied because the memory they view need not outlive the call.
class RecordingClientApi : public IBattleClientApi {
 public:
  void StatusMessage(EBattleApiMessage msg, EMessageStatus status) override {
    // Enums are written as their numeric values, so expected lines contain numbers, not names.
    Calls.push_back("StatusMessage " + std::to_string(static_cast<int>(msg)) + " " +
                    std::to_string(static_cast<int>(status)));
  }
  void Welcome(std::uint32_t ms, std::uint16_t session, std::uint8_t myId, const Lumora::Guid&,
               std::uint8_t level, std::uint8_t tier, const GameModes::BattleMatchSetting& setting,
               glm::vec3 wind, std::span<const NetPlayerData> players) override {
    // Players and wind are kept as values because the line shows only the player count and leaves
    // the wind out. The guid is not recorded at all.
    WelcomePlayers.assign(players.begin(), players.end());
    WelcomeWind = wind;
    Calls.push_back("Welcome " + std::to_string(ms) + " " + std::to_string(session) + " " +
                    std::to_string(myId) + " " + std::to_string(level) + " " + std::to_string(tier) + " " +
                    std::to_string(setting.MatchId().RawUid()) + " " + std::to_string(players.size()));
  }
  void MobDeathEvent(const Entities::MobDeathEvent& e, std::uint16_t sender) override {
    Calls.push_back("MobDeath " + e.Victim.ToString() + " " + e.Killer.ToString() + " " +
                    std::to_string(e.Weapon.Type().RawUid()) + " " + std::to_string(sender));
  }
  void TakeRewards(std::span<const std::uint8_t> bytes, std::uint16_t playerId,
                   std::uint16_t sender) override {
    Rewards.assign(bytes.begin(), bytes.end());
    Calls.push_back("TakeRewards " + std::to_string(bytes.size()) + " " + std::to_string(playerId) + " " +
                    std::to_string(sender));
  }
  void TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                   std::optional<std::string_view> key) override {
    // A missing key is written as none, here without the quotes that RunCheat uses.
    Calls.push_back("TakeResults " + std::to_string(stats.PlayerId) + " " + std::to_string(sender) + " " +
                    std::string(key.value_or("none")));
  }
  void TakeKillStreaks(PlayerId p, Lumora::Utils::Int16Flags k, std::uint16_t score, std::uint8_t series,
                       std::uint16_t sender) override {
    Calls.push_back("TakeKillStreaks " + p.ToString() + " " + std::to_string(k.Value) + " " +
                    std::to_string(score) + " " + std::to_string(series) + " " + std::to_string(sender));
  }
  void TakeContractCounters(PlayerId p, const ContractCounters& c, std::uint16_t sender) override {
    // The element at index 17 stands for the whole array, so a test should give that one a
    // distinctive value.
    Calls.push_back("TakeContractCounters " + p.ToString() + " " + std::to_string(c[17]) + " " +
                    std::to_string(sender));
  }
  void TakeEventCounters(PlayerId p, const EventCounters& c, std::uint16_t sender) override {
    // Here index 9 is the element that represents the array.
    Calls.push_back("TakeEventCounters " + p.ToString() + " " + std::to_string(c[9]) + " " +
                    std::to_string(sender));
  }
  void SyncPlayer(const NetPlayerData& p, std::uint16_t sender) override {
    LastPlayer = p;
    Calls.push_back("SyncPlayer " + p.Id.ToString() + " " + p.Name.ToString() + " " + std::to_string(sender));
  }
  void PingInfo() override { Calls.push_back("PingInfo"); }
  void SyncMobs(std::span<const NetMobData> mobs, float time, std::uint16_t sender) override {
    Mobs.assign(mobs.begin(), mobs.end());
    // std::to_string prints floats with six decimals, so a time of 1.5 appears as 1.500000.
    Calls.push_back("SyncMobs " + std::to_string(mobs.size()) + " " + std::to_string(time) + " " +
                    std::to_string(sender));
  }
  void SyncTargets(std::span<const NetTargetData> targets, float time, std::uint16_t) override {
    Targets.assign(targets.begin(), targets.end());
    // The sender is left out of this line, unlike in SyncMobs.
    Calls.push_back("SyncTargets " + std::to_string(targets.size()) + " " + std::to_string(time));
  }
  void SyncGameMode(const NetGameModeData& mode, std::uint16_t) override {
    LastMode = mode;
    Calls.push_back("SyncGameMode " + std::to_string(mode.PlayTime));
  }
  void SyncShot(const NetShotData& shot, float time, std::uint16_t) override {
    Calls.push_back("SyncShot " + shot.Source.ToString() + " " + std::to_string(shot.IsPiercingBullet()) +
                    " " + std::to_string(time));
  }
  void InputNetLatencySync(PlayerId p, float time, std::uint16_t sender) override {
    Calls.push_back("InputNetLatencySync " + p.ToString() + " " + std::to_string(time) + " " +
                    std::to_string(sender));
  }
  void Log(const InlineText62& name, std::uint8_t level, std::uint8_t, std::uint8_t, std::uint16_t,
           std::uint16_t, std::uint16_t, std::span<const BotLog> logs, std::uint16_t) override {
    // The line shows the name, the level and the number of entries; the entries themselves are
    // kept here.
    Logs.assign(logs.begin(), logs.end());
    Calls.push_back("Log " + name.ToString() + " " + std::to_string(level) + " " +
                    std::to_string(logs.size()));
  }

  std::vector<std::string> Calls;
  std::vector<NetPlayerData> WelcomePlayers;
  glm::vec3 WelcomeWind{0};
  std::vector<NetMobData> Mobs;
  std::vector<NetTargetData> Targets;
  std::vector<BotLog> Logs;
  std::vector<std::uint8_t> Rewards;
  NetPlayerData LastPlayer;
  NetGameModeData LastMode;
};

// Knows one shoot point: group 3, index 1 (raw 0x0D).
class OnePointMap final : public IBattleMapQueries {
 public:
  // (3 << 2) | 1 = 13, which is 0x0D.
  static constexpr std::uint8_t PointRaw = 0x0D;
  // Registers the object under construction as the current map. The destructor resets it to null
  // rather than to an earlier map, so instances should not overlap.
  OnePointMap() { BattleMapAccess::SetCurrent(this); }
  ~OnePointMap() override { BattleMapAccess::SetCurrent(nullptr); }
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    // Any other id gives no pose, which lets a test take the path for an unknown point.
    if (id.RawData() != PointRaw) return std::nullopt;
    ShootPointPose pose;
    pose.Position = {10, 1, -4};
    return pose;
  }
  // A fixed direction keeps results that depend on wind repeatable.
  glm::vec3 GetRandomWindDirection() const override { return {1, 0, 0}; }
};

// A metrics agent that never sends, installed as the default for the test's lifetime; counters and
// timers are read back by name.
class CountingMetrics final {
 public:
  // Settings is static, so it can be called here before any member exists. The agent is built
  // before its address is published as the default.
  CountingMetrics() : _agent("https://127.0.0.1/metrics", "test", "battle", "0", 1, Settings()) {
    Integrations::Tracegrid::SetDefaultInstance(&_agent);
  }
  ~CountingMetrics() { Integrations::Tracegrid::SetDefaultInstance(nullptr); }
  // The default instance points into this object, and a copy's destructor would clear it while the
  // first object is still in use.
  CountingMetrics(const CountingMetrics&) = delete;
  CountingMetrics& operator=(const CountingMetrics&) = delete;

  // A counter's total, or how many times a timer ran.
  std::int64_t operator[](std::string_view name) const { return _agent.Pending(name); }

 private:
  static Integrations::Agent::Settings Settings() {
    Integrations::Agent::Settings settings;
    // With no sender started, the counts stay pending in the agent, where operator[] reads them.
    settings.StartSender = false;
    return settings;
  }
  Integrations::Agent _agent;
};

}  // namespace Korvane::Battle::Testing
