// Every shipped match on its shipped map, as the battle host plays it: a server-only host root over the
// map scene on the manual clock at 15 frames per second, the game root live with the shipped design data,
// the session seated with the match's own bots, whose brains fire through the ordinary chain. Checked:
// the seats of every team-less match fit the map's groups at once (each free-for-all pawn holds a whole
// group), and every match plays to its own end (its win score, its last player standing, its targets or
// its clock) after a sane share of its clock, then reaches Done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "battle/host/bot_match_support_test.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_test_support_test.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/common_game.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

using GDI::Matches::MatchInfo;

const GDI::GDInfo& Info() {
  return *GDI::GDInfo::Internal::InfoRef;
}

std::vector<const MatchInfo*> AllShippedMatches() {
  std::vector<const MatchInfo*> matches;
  for (const auto& item : Info().Matches()->Types())
    if (const auto* match = dynamic_cast<const MatchInfo*>(item.get())) matches.push_back(match);
  return matches;
}

std::string SceneOf(const MatchInfo& match) {
  const auto* map = match.MapId().TypedInfo<GDI::MapInfo>();
  return map != nullptr ? map->MapAssetRef.SceneName() : std::string();
}

std::string Hex(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04X", id);
  return text;
}

// One way a team-less battle is seated on a map: a match variant or a tier setting of the map.
struct TeamLessPlay {
  std::string Source;
  GDI::EPlayerCount Players;
  GDI::EShootingLine Red, Blue;
};

std::vector<TeamLessPlay> TeamLessPlaysOn(const std::string& scene) {
  std::vector<TeamLessPlay> plays;
  for (const MatchInfo* match : AllShippedMatches()) {
    if (SceneOf(*match) != scene || !GDI::EGameModeExtensions::IsTeamLess(match->Mode())) continue;
    const auto& variants = match->GetMatchSettings();
    for (std::size_t i = 0; i < variants.size(); ++i)
      plays.push_back({Lumora::StringFormat("match 0x{0} '{1}' variant {2}", Hex(match->Type().RawUid()),
                                            match->Name(), i),
                       variants[i].Players, variants[i].LinesTeamR, variants[i].LinesTeamB});
  }
  for (const auto& item : Info().Maps()->Types()) {
    const auto* map = dynamic_cast<const GDI::MapInfo*>(item.get());
    if (map == nullptr || map->MapAssetRef.SceneName() != scene) continue;
    for (std::size_t tier = 0; tier < map->PerTierSettings.size(); ++tier) {
      const auto& settings = map->PerTierSettings[tier];
      for (const auto* d :
           {&settings.Difficulty_Easy, &settings.Difficulty_Normal, &settings.Difficulty_Hard}) {
        for (std::size_t i = 0; i < d->Mode.size() && i < d->Players.size(); ++i) {
          if (!GDI::EGameModeExtensions::IsTeamLess(d->Mode[i])) continue;
          const GDI::EShootingLine lines = map->GetLinesForMode(d->Mode[i]);
          plays.push_back({Lumora::StringFormat("map '{0}' tier {1} setting {2}", map->Name(), tier, i),
                           d->Players[i], lines & GDI::EShootingLine::RNearFar,
                           lines & GDI::EShootingLine::BNearFar});
        }
      }
    }
  }
  return plays;
}

// The team-less plays whose seats outnumber the groups of their lines, each named.
std::vector<std::string> SeatFindings(const std::string& scene, Map& map) {
  std::vector<std::string> findings;
  for (const TeamLessPlay& play : TeamLessPlaysOn(scene)) {
    const int seats = GDI::EPlayerCountExtensions::GetPlayerCount(play.Players);
    const int groups = static_cast<int>(map.GetTeamPoints(0, true, play.Red, play.Blue).size());
    if (seats > groups)
      findings.push_back(Lumora::StringFormat("{0}: {1} seats on {2}: only {3} groups for a free-for-all",
                                              play.Source, seats, scene, groups));
  }
  return findings;
}

class ShippedMatches : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    _registry.emplace();
    RegisterGameModeTestClasses();
    RegisterBattleHostSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    _dir = PrepareGameRootFolders("shipped_matches_");
    BattleWorldTest::SetUp();
    EntitiesWorld::DestroyBattleWorld(server);  // the root makes its own; a server-only host has no client
    EntitiesWorld::DestroyBattleWorld(client);
    Lumora::Utils::RandomManager::SeedForTests(20261229);
    BootGameRoot(scenes->ActiveScene());
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
    GameWorld::StorageOverride = &storage;
    GameWorld::OfflineApiSource = &profile;
  }
  void TearDown() override {
    GameWorld::StorageOverride = nullptr;
    GameWorld::OfflineApiSource = nullptr;
    BattleMapAccess::SetCurrent(nullptr);
    scenes.reset();
    BattleWorldTest::TearDown();
    ReleaseGameRootFolders(_dir);
  }
  // The map scene (its text as shipped unless given), then the host root.
  void StartHost(const std::string& scene, std::optional<std::string> text = std::nullopt) {
    scenes->LoadSceneFromJson(scene, text ? *text : ShippedMapScene(scene),
                              Platform::LoadSceneMode::Additive);
    root = Platform::GameObject::Create("BattleWorld", &scenes->ActiveScene())->AddComponent<GameWorld>();
    scenes->Update();  // Start: the map indexes its groups, the root's sequence completes
    ASSERT_TRUE(root->ReadyToConnection());
    ASSERT_NE(Map::Current(), nullptr);
    root->SetClientApi(&clientApi);
  }
  void Frame() {
    Platform::Clock::Default().StepFrame(1.0 / 15);
    root->ServerWorld()->Update(1.0f / 15);
    scenes->Update();  // the game root's timeline
  }
  GameModeData Record() { return EntitiesWorld::GetGameSession(1); }
  int Pawns() {
    int n = 0;
    for (const auto& slot : EntitiesWorld::SessionSlots(1)) n += slot.Mob.IsNull() ? 0 : 1;
    return n;
  }
  int Seats() {
    int n = 0;
    for (const auto& slot : EntitiesWorld::SessionSlots(1)) n += slot.Player.IsNull() ? 0 : 1;
    return n;
  }

  std::filesystem::path _dir;
  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Core::BattleStorageRam storage;
  HeldProfile profile;  // answers every store at once
  RecordingClientApi clientApi;
  GameWorld* root = nullptr;
};

TEST_F(ShippedMatches, EveryTeamLessMatchSeatsEveryPlayerInAGroupOfItsOwn) {
  std::vector<std::string> scenesOfMatches;
  for (const MatchInfo* match : AllShippedMatches()) {
    const std::string scene = SceneOf(*match);
    ASSERT_FALSE(scene.empty()) << match->Name();
    if (std::find(scenesOfMatches.begin(), scenesOfMatches.end(), scene) == scenesOfMatches.end())
      scenesOfMatches.push_back(scene);
  }
  std::vector<std::string> findings;
  int checked = 0;
  for (const std::string& scene : scenesOfMatches) {
    SCOPED_TRACE(scene);
    scenes->LoadSceneFromJson(scene, ShippedMapScene(scene), Platform::LoadSceneMode::Additive);
    scenes->Update();
    ASSERT_NE(Map::Current(), nullptr);
    const auto found = SeatFindings(scene, *Map::Current());
    findings.insert(findings.end(), found.begin(), found.end());
    checked += static_cast<int>(TeamLessPlaysOn(scene).size());
  }
  EXPECT_GT(checked, 0);
  std::string all;
  for (const auto& f : findings) all += "  " + f + "\n";
  EXPECT_TRUE(findings.empty()) << all;
}

// The near lines of Cuba as they once shipped, without the groups of lines R02, R03, B02 and B03: Cuba's
// six-, eight- and ten-seat free-for-alls are named.
TEST_F(ShippedMatches, SeatsBeyondTheGroupsAreNamed) {
  std::string text = ShippedMapScene("Map_Cuba");
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(text);
  auto& children = scene["objects"][0]["children"];
  const std::regex added("Line_[RB]0[23]|Group1[1-6]|P1[1-6]_");  // the lines, their groups and paths
  for (auto it = children.begin(); it != children.end();)
    it = std::regex_search((*it)["name"].get<std::string>(), added) ? children.erase(it) : it + 1;
  for (auto& child : children) {
    if (child["name"] != "Paths") continue;
    auto& paths = child["children"];
    for (auto it = paths.begin(); it != paths.end();)
      it = std::regex_search((*it)["name"].get<std::string>(), added) ? paths.erase(it) : it + 1;
  }
  scenes->LoadSceneFromJson("Map_Cuba", scene.dump(), Platform::LoadSceneMode::Additive);
  scenes->Update();
  ASSERT_NE(Map::Current(), nullptr);
  const auto findings = SeatFindings("Map_Cuba", *Map::Current());
  for (const char* match :
       {"'Cuba deathmatch' variant 0", "'Cuba scored deathmatch' variant 0", "'Cuba sandbox' variant 0"}) {
    bool named = false;
    for (const auto& f : findings) named = named || f.find(match) != std::string::npos;
    EXPECT_TRUE(named) << match;
  }
}

// [SECTION] Every match played to its end

class ShippedMatch : public ShippedMatches, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(ShippedMatch, PlaysToItsOwnEndAfterASaneShareOfItsClock) {
  const GDI::EntityType id(GetParam());
  const auto* match = id.TypedInfo<MatchInfo>();
  ASSERT_NE(match, nullptr);
  SCOPED_TRACE(match->Name());
  StartHost(SceneOf(*match));
  const std::uint8_t level =
      static_cast<std::uint8_t>(match->GetMatchSettings().front().PlayerMinMaxLevel.Min());
  const GameModes::BattleMatchSetting setting(id, 0, MatchInfo::EMapAppearance::Day);
  ASSERT_TRUE(root->SpawnServerSession(900, 1, id, level, level / 15, setting, {}, {}));
  const float clock = setting.Duration();
  const int seats = GDI::EPlayerCountExtensions::GetPlayerCount(setting.Players());

  int frames = 0, mostPawns = 0;
  const int limit = static_cast<int>((clock + 20) * 15);
  for (; Record().State() < S::Ending && frames < limit; ++frames) {
    Frame();
    mostPawns = std::max(mostPawns, Pawns());
  }
  ASSERT_EQ(Record().State(), S::Ending)
      << "still " << static_cast<int>(Record().State()) << " after " << frames / 15 << " s";
  const GameModeData ended = Record();
  const float played = ended.PlayTimeSynced();
  int kills = 0, top = 0, standing = 0;
  const auto* stand = dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(match->Ext());
  for (int slot = 0; slot < Seats(); ++slot) {
    const auto& line = ended.Score.Table[slot];
    kills += line.Kills;
    top = std::max<int>(top, line.Score);
    if (stand != nullptr && line.Death < stand->LifesCount) ++standing;
  }
  std::printf("%s: ended after %.1f of %.0f s, %d kills, top score %d, team scores %d/%d, win score %d\n",
              match->Name().c_str(), played, clock, kills, top, ended.Score.TeamScores()[0],
              ended.Score.TeamScores()[1], setting.WinScore());

  EXPECT_LE(played, clock + 1.0f);
  EXPECT_EQ(Seats(), seats);
  EXPECT_EQ(mostPawns, seats) << "every seat had a pawn at once";
  const bool onTheClock = played > clock;
  switch (setting.Mode()) {
    case GDI::EGameMode::ScoredDeathMatch:
      EXPECT_GE(played, 0.3f * clock) << "a scored match lasts a sane share of its clock";
      EXPECT_TRUE(top >= setting.WinScore() || onTheClock) << "ended by its win score or its clock";
      break;
    case GDI::EGameMode::ScoredTeamDeathMatch:
      EXPECT_GE(played, 0.3f * clock) << "a scored match lasts a sane share of its clock";
      EXPECT_TRUE(ended.Score.GetMaxTeamScore() >= setting.WinScore() || onTheClock);
      break;
    case GDI::EGameMode::DeathMatchLastStand:
      // Bots alone spend their three lives in a fifth to a third of the clock; what this mode must show
      // is that its rule ended it, every life but one player's spent, and not the first deaths.
      ASSERT_NE(stand, nullptr);
      EXPECT_GE(played, 0.1f * clock);
      EXPECT_GE(kills, (seats - 1) * stand->LifesCount - 1);
      EXPECT_TRUE(standing <= 1 || onTheClock) << standing << " players still had lives";
      break;
    case GDI::EGameMode::PveShootTargets:
      EXPECT_GE(played, 0.3f * clock) << "the range lasts a sane share of its clock";
      break;
    default:
      EXPECT_TRUE(onTheClock) << "a timed mode ends on its clock";
      EXPECT_GT(kills, 0) << "the bots fought";
  }

  for (int i = 0; Record().State() == S::Ending && i < 15 * 10; ++i) Frame();
  EXPECT_EQ(Record().State(), S::Done);
}

std::vector<std::uint16_t> ShippedMatchIds() {
  // The ids are listed here so that a test is named per match; the first test checks the list is whole.
  return {0xC001, 0xC002, 0xC003, 0xC004, 0xC005, 0xC006, 0xC007, 0xC102,
          0xC201, 0xC202, 0xC701, 0xC702, 0xC801, 0xC802, 0xC803};
}

INSTANTIATE_TEST_SUITE_P(, ShippedMatch, ::testing::ValuesIn(ShippedMatchIds()),
                         [](const ::testing::TestParamInfo<std::uint16_t>& info) {
                           return "Match" + Hex(info.param);
                         });

TEST_F(ShippedMatches, EveryShippedMatchIsPlayed) {
  const auto listed = ShippedMatchIds();
  for (const MatchInfo* match : AllShippedMatches())
    EXPECT_NE(std::find(listed.begin(), listed.end(), match->Type().RawUid()), listed.end())
        << match->Name() << " is not played by the test above";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
