// The match maker: StartMatch for 10,000 players over 20 match keys (room fill, session records, hand-over
// records, the battle storage write) with the in-memory battle storage and a profile storage that hands
// out preloaded profiles, as a ratio to the same number of SetMatchData calls alone on that storage,
// measured in one loop on the thread's CPU time. The bench process has no analytics client (as a match
// maker without one): each battle start logs its "not initialized" error line and builds no event. The
// log lines go to stderr as in a service, so where stderr points (file, pipe) is part of the figure.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "core/battle_storage_ram.h"
#include "framework/logger.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/task_scheduler.h"
#include "profile/server/match_maker.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage.h"

namespace {

namespace Store = Korvane::Profile::Store;
using Korvane::Lobby::Core::MatchMaker;

constexpr int Players = 10000;
constexpr int Keys = 20;

// Hands out a copy of the preloaded profile of the uid's level.
class PreloadedStorage final : public Store::IProfileStorage {
 public:
  std::unordered_map<std::uint64_t, Store::PlayerProfile> Profiles;
  Platform::Task<void> Load(Store::PlayerProfile& profile, std::uint64_t uid) override {
    profile = Profiles.at(uid);
    return Platform::Task<void>::CompletedTask();
  }
  Platform::Task<void> SaveInfo(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveStats(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveResources(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveLoot(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveSync(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveArsenal(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveCharacters(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveQuests(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveMatches(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> RemoveUser(std::uint64_t) override { return Done(); }

 private:
  static Platform::Task<void> Done() { return Platform::Task<void>::CompletedTask(); }
};

class NoClient final : public Korvane::Profile::Api::IMatchMakerClientApi {
 public:
  void StatusMessage(Korvane::Profile::Api::EMatchMakerMessage, Lumora::AsyncApi::EMessageStatus) override {}
  void ConnectToBattle(Korvane::Common::Core::BattleConnectData data) override {
    benchmark::DoNotOptimize(data);
  }
  void ReceiveMatchesEnvironment(std::vector<Korvane::Profile::Api::MatchAppearance>, float) override {}
};

struct Key {
  std::uint16_t Match;
  std::uint8_t Level;
};

// The first 20 (match, level range) pairs of the shipped multiplayer list.
std::vector<Key> MatchKeys() {
  std::vector<Key> keys;
  const auto* group = Korvane::GDI::MatchesGdInfoSection::MultiplayerGroup();
  for (std::size_t m = 0; group != nullptr && m < group->Count() && keys.size() < Keys; ++m) {
    const auto& match = (*group)[static_cast<std::int32_t>(m)];
    for (const auto& setting : match.GetMatchSettings()) {
      const int level = std::max(1, setting.PlayerMinMaxLevel.Min());
      if (keys.size() < Keys && match.HaveSettingsForLevel(static_cast<std::uint8_t>(level)) &&
          match.GetMatchSettingIndexForLevel(static_cast<std::uint8_t>(level)) ==
              static_cast<std::uint8_t>(&setting - match.GetMatchSettings().data()))
        keys.push_back({match._id.RawUid(), static_cast<std::uint8_t>(level)});
    }
  }
  return keys;
}

void BM_MatchMakerStartMatchRatio(benchmark::State& state) {
  Korvane::Bench::ShippedDesignData();
  const std::vector<Key> keys = MatchKeys();
  if (keys.size() < Keys) {
    state.SkipWithError("the shipped design data has fewer than 20 match keys");
    return;
  }
  PreloadedStorage profiles;
  for (int uid = 1; uid <= Players; ++uid) {
    Store::PlayerProfile p;
    p.InfoMut().Uid = static_cast<std::uint64_t>(uid);
    p.SetupFreshProfile();
    p.InfoMut().Uid = static_cast<std::uint64_t>(uid);
    p.InfoMut().Name = "Player " + std::to_string(uid);
    p.StatsMut().Version = Store::PlayerProfile::ProfileVersion;
    p.StatsMut()._level = keys[static_cast<std::size_t>(uid) % keys.size()].Level;
    profiles.Profiles.emplace(static_cast<std::uint64_t>(uid), std::move(p));
  }
  // The hash each lobby sends: its own build of the record from the same profile.
  std::vector<std::int32_t> hashes(Players + 1);
  for (int uid = 1; uid <= Players; ++uid) {
    hashes[static_cast<std::size_t>(uid)] =
        MatchMaker::ExtractBattlePlayerData(profiles.Profiles.at(static_cast<std::uint64_t>(uid)),
                                            Korvane::GDI::Quests::EQuestGroup::Cuba, "1.0.0", "install-id",
                                            "session-key", "app-key", "advertising-id", "appsflyer-id", 1)
            .GetHashCode();
  }
  if (state.range(0) == 0) Platform::Preferences::SetInt("LogModules", 0);
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  NoClient client;
  double startMatch = 0, setMatchData = 0;
  std::size_t sessions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MatchMaker::Internal::ResetForTests();
    Korvane::Common::Core::BattleStorageRam::ResetForTests();
    Korvane::Common::Core::BattleStorageRam battles;
    MatchMaker maker(&profiles, &battles);
    maker.SetClientApi(&client);
    state.ResumeTiming();
    startMatch += Korvane::Bench::ThreadSeconds([&] {
      for (int uid = 1; uid <= Players; ++uid) {
        const Key& key = keys[static_cast<std::size_t>(uid) % keys.size()];
        auto task = maker.StartMatch(key.Match, static_cast<std::uint64_t>(uid), "install-id", 3, "1.0.0",
                                     "app-key", "advertising-id", "appsflyer-id", "session-key",
                                     "contract-key", hashes[static_cast<std::size_t>(uid)], "default");
        benchmark::DoNotOptimize(task.GetResult());
      }
    });
    const auto& rooms = *MatchMaker::Internal::RoomSetFor("default");
    sessions = rooms.MatchSessions().size();
    // The same number of stores of the records the run made, on a fresh in-memory storage.
    std::vector<const Korvane::Common::Core::BattleData*> records;
    for (const auto& [id, session] : rooms.MatchSessions()) records.push_back(&session->Data);
    Korvane::Common::Core::BattleStorageRam::ResetForTests();
    setMatchData += Korvane::Bench::ThreadSeconds([&] {
      for (int i = 0; i < Players; ++i)
        battles.SetMatchData(*records[static_cast<std::size_t>(i) % records.size()]);
    });
  }
  state.counters["ratio"] = startMatch / setMatchData;
  state.counters["startmatch_us"] = startMatch * 1e6 / (static_cast<double>(state.iterations()) * Players);
  state.counters["setmatchdata_us"] =
      setMatchData * 1e6 / (static_cast<double>(state.iterations()) * Players);
  state.counters["sessions"] = static_cast<double>(sessions);
  MatchMaker::Internal::ResetForTests();
  Korvane::Common::Core::BattleStorageRam::ResetForTests();
  Platform::TaskScheduler::Main().Reset();
  Platform::Preferences::DeleteKey("LogModules");
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}
// Arg 0: the informational log lines off (the match making alone); 1: the default log settings.
BENCHMARK(BM_MatchMakerStartMatchRatio)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1);

}  // namespace
