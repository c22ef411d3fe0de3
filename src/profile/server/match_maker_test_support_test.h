// Test helpers of the match maker: design data with three multiplayer matches and an event, a profile
// storage that hands out preloaded profiles, and a fixture with the offline match-maker channel as the
// lobby builds it (client transcoder -> resend window -> loopback -> server transcoder -> MatchMaker,
// replies back to a recording client). Tests only.
#pragma once

#include <functional>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <unordered_map>

#include "core/battle_storage_ram.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "messaging/binary_loop_back.h"
#include "messaging/client_message_resender.h"
#include "messaging/current_message.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/match_maker.h"
#include "profile/server/mm_transcoders.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage.h"

namespace Korvane::Lobby::Core::Testing {

using GDI::Matches::MatchInfo;
using GDI::Matches::MatchSetting;
using ::Korvane::Profile::Api::Testing::RecordingMmClient;
using ::Korvane::Profile::Store::PlayerProfile;

// Hands out copies of preloaded profiles; a missing uid leaves the profile as given (as the read-only disk
// storage does), Fail makes every load throw. Saves are counted: the match maker must never save.
class PreloadedProfileStorage : public ::Korvane::Profile::Store::IProfileStorage {
 public:
  std::unordered_map<std::uint64_t, PlayerProfile> Profiles;
  bool Fail = false;
  int Loads = 0;
  int Saves = 0;
  std::function<void()> OnLoad;  // runs inside each load: what happens while a request is under way

  Platform::Task<void> Load(PlayerProfile& profile, std::uint64_t uid) override {
    ++Loads;
    if (OnLoad) OnLoad();
    if (Fail) throw Lumora::InvalidOperationException("profile store down");
    if (auto found = Profiles.find(uid); found != Profiles.end()) profile = found->second;
    return Platform::Task<void>::CompletedTask();
  }
  Platform::Task<void> SaveInfo(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveStats(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveResources(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveLoot(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveSync(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveArsenal(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveCharacters(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveQuests(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> SaveMatches(const PlayerProfile&) override { return Saved(); }
  Platform::Task<void> RemoveUser(std::uint64_t) override { return Saved(); }

 private:
  Platform::Task<void> Saved() {
    ++Saves;
    return Platform::Task<void>::CompletedTask();
  }
};

// A stored profile of the level (its stats version marks it as read from a store).
inline PlayerProfile StoredProfile(std::uint64_t uid, std::uint8_t level, std::string name = "Sniper") {
  PlayerProfile p;
  p.InfoMut().Uid = uid;
  p.InfoMut().Name = std::move(name);
  p.StatsMut().Version = PlayerProfile::ProfileVersion;
  p.StatsMut()._level = level;
  p.ResourcesMut()._hardMoney = 25;
  p.ResourcesMut()._softMoney = 900;
  p.ResourcesMut()._consumableAmmoKit = 4;
  p.ResourcesMut()._consumableMedKit = 2;
  p.ResourcesMut()._consumableDrone = 9;
  return p;
}

// Matches of the multiplayer group 0xC000: 0xC001 (death match on map 0x8001; levels 1..10 four
// players, 11..30 four players day only), 0xC002 (team death match on 0x8002, levels 1..30, two players
// of which half are easy bots: one human seat), 0xC003 (death match on 0x8003, levels 1..30, day only).
// The event 0xC101 is in no multiplayer list. Seats stay open for 20 s after a session's start.
class MatchMakerDesignData {
 public:
  explicit MatchMakerDesignData(::Korvane::Profile::Store::Testing::ProfileDesignData& design)
      : _design(design) {
    auto& tree = design.tree;
    maps = &tree.Section(&GDI::GDInfo::_maps);
    maps->EnterMatchTimeOut = 20;
    matches = &tree.Section(&GDI::GDInfo::_matches);
    matches->_refreshEnvironmentModeDelay = 4;
    matches->_nightLength = GDI::RangeIntRecord(20, 30);
    matches->_maxNightModeMatchesCount = 2;
    tree.Add<GDI::Matches::MatchGroupInfo>(*matches, 0xC000);
    tree.Add<GDI::Matches::MatchGroupInfo>(*matches, 0xC100);
    dm =
        &AddMatch(0xC001, GDI::EGameMode::DeathMatch, 0x8001, {Setting(1, 10, false), Setting(11, 30, true)});
    duel = &AddMatch(0xC002, GDI::EGameMode::TeamDeathMatch, 0x8002, {Setting(1, 30, false)});
    duel->_matchSettings[0].Players = GDI::EPlayerCount::_2;
    duel->_matchSettings[0].EasyBotPercent = 50;
    dayOnly = &AddMatch(0xC003, GDI::EGameMode::DeathMatch, 0x8003, {Setting(1, 30, true)});
    event = &AddMatch(0xC101, GDI::EGameMode::DeathMatch, 0x8001, {Setting(1, 30, false)});
    design.Use();
  }

  static MatchSetting Setting(int min, int max, bool dayOnly) {
    MatchSetting s;
    s.PlayerMinMaxLevel = GDI::RangeIntRecord(min, max);
    s.Duration = 300;
    s.Players = GDI::EPlayerCount::_4;
    s.LinesTeamR = GDI::EShootingLine::RNear;
    s.LinesTeamB = GDI::EShootingLine::BNear;
    s.SpawnDelay = GDI::RangeIntRecord(3, 6);
    s.DayOnly = dayOnly;
    return s;
  }

  MatchInfo& AddMatch(std::uint16_t id, GDI::EGameMode mode, std::uint16_t map,
                      std::vector<MatchSetting> settings) {
    auto& m = _design.tree.Add<MatchInfo>(*matches, id, "match" + std::to_string(id & 0xFF));
    m._mode = mode;
    m._mapId = GDI::EntityType(map);
    m._matchSettings = std::move(settings);
    m._rewardsRefreshPeriod = GDI::Matches::EPeriod::Daily;
    return m;
  }

  GDI::MapsGdInfoSection* maps = nullptr;
  GDI::MatchesGdInfoSection* matches = nullptr;
  MatchInfo* dm = nullptr;
  MatchInfo* duel = nullptr;
  MatchInfo* dayOnly = nullptr;
  MatchInfo* event = nullptr;

 private:
  ::Korvane::Profile::Store::Testing::ProfileDesignData& _design;
};

// The offline channel of the match maker, pumped frame by frame on the manual clock. The match maker
// itself is made by each test (after it chose BattleServerHost) through Make().
class MatchMakerTest : public ::Korvane::Profile::Api::Testing::LobbyTest {
 protected:
  using MatchMakerTranscoder = ::Korvane::Profile::Api::MmApiTranscoder<Lumora::AsyncApi::BinarySerializer>;
  using MatchMakerReplies =
      ::Korvane::Profile::Api::MmClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

  void SetUp() override {
    LobbyTest::SetUp();
    data = std::make_unique<MatchMakerDesignData>(design);
    ::Korvane::Profile::Store::Testing::SetUtcNow(2026, 3, 2, 13,
                                                  0);  // the day window of the period 12:00..16:00
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    Common::Core::BattleStorageRam::ResetForTests();
    MatchMaker::Internal::ResetForTests();
    requests.SetSender(&resender);
    resender.SetSender(&toServer);
    toServer.SetReceiver(&server);
    server.ClientApi = &replies;
    replies.SetSender(&toClient);
    toClient.SetReceiver(&resender);
    resender.SetReceiver(&reader);
  }
  void TearDown() override {
    Platform::TaskScheduler::Main().Reset();
    matchMaker.reset();
    MatchMaker::Internal::ResetForTests();
    Common::Core::BattleStorageRam::ResetForTests();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    LobbyTest::TearDown();
  }

  MatchMaker& Make(Common::Core::IBattleStorage* battles = nullptr) {
    matchMaker = std::make_unique<MatchMaker>(&profiles, battles != nullptr ? battles : &ram);
    server.Receiver = matchMaker.get();
    matchMaker->SetClientApi(&replies);
    return *matchMaker;
  }

  // One frame: the lobby world's receive pump, then the continuations that are due.
  void Frame(double seconds = 0.1) {
    Step(seconds);
    toServer.ReadMessages();
    toClient.ReadMessages();
    resender.ProcessUnrespondedMessages();
    Platform::TaskScheduler::Main().RunUpdateFrame(Clock().Time(), Clock().UnscaledTime());
  }

  // A StartMatch as the lobby sends it for the served player; the status the lobby gets.
  Lumora::AsyncApi::EMessageStatus Start(std::uint64_t uid, std::uint16_t match, std::int32_t hash = 0) {
    server.ServedUid = uid;
    lobby.Battle.reset();
    auto task = requests.StartMatch(match, uid, "install-1", 3, "1.0.0", "app-key", "adv-id", "af-id",
                                    "session-key", "contract-key", hash, "default");
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frame();
    // A Redis store answers from its own thread; a loaded machine may need more than ten frames of it.
    AwaitWithoutGameTime([&] { return task.IsCompleted(); });
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted() ? task.GetResult().Status : Lumora::AsyncApi::EMessageStatus::TimeOut;
  }

  // Frames that do not move the clock until `done`, for at most 20 s of real time.
  template <class Done>
  void AwaitWithoutGameTime(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Frame(0.0);
      std::this_thread::yield();
    }
  }

  std::unique_ptr<MatchMakerDesignData> data;
  PreloadedProfileStorage profiles;
  Common::Core::BattleStorageRam ram;
  std::unique_ptr<MatchMaker> matchMaker;

  Korvane::Common::Engine::ResendMessagesStack stack;
  Korvane::Common::Engine::ClientMessageResender resender{stack, [] { return true; }};
  Lumora::AsyncApi::BinaryLoopBack toServer{1}, toClient{1};
  RecordingMmClient lobby;
  MatchMakerTranscoder requests;
  MatchMakerTranscoder server;
  MatchMakerReplies replies{nullptr};
  MatchMakerReplies reader{&lobby};
};

}  // namespace Korvane::Lobby::Core::Testing
