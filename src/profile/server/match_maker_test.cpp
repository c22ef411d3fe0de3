// The offline match maker through the match-maker loopback as the lobby sends it: sessions open, fill,
// close and are replaced; refusals store nothing; the hand-over record and its hash; the battle start
// report.
#include "profile/server/match_maker.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/random_manager.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "profile/server/match_maker_test_support_test.h"

namespace Korvane::Lobby::Core {
namespace {

using Lumora::AsyncApi::EMessageStatus;
using Testing::MatchMakerTest;
using Testing::StoredProfile;

// Runs the match maker over the fixture's RAM storage with nine level 5 profiles, uids 11 to 19.
// Level 5 lies in the first range (1..10) of match 0xC001 and in the only range (1..30) of 0xC002.
// Profiles are looked up when a request loads them, so a test may replace or add one after SetUp.
class OfflineMatchMaker : public MatchMakerTest {
 protected:
  void SetUp() override {
    MatchMakerTest::SetUp();
    for (std::uint64_t uid = 11; uid <= 19; ++uid) profiles.Profiles[uid] = StoredProfile(uid, 5);
    Make();
  }
  MatchMaker::RoomSet& Rooms() { return *MatchMaker::Internal::RoomSetFor("default"); }
  // Reads what the match maker wrote to its storage rather than what it replied. Make() without an
  // argument hands it this same ram object. A missing session fails the test but does not stop it;
  // the caller then gets a default record.
  Common::Core::BattleData Stored(std::uint32_t session) {
    Common::Core::BattleData data;
    EXPECT_TRUE(ram.GetMatchData(session, data)) << session;
    return data;
  }
  // Start() clears lobby.Battle before it sends, so the id returned belongs to this request and
  // not to an earlier one; 0 means no battle was offered. The battle stays in lobby.Battle for
  // further checks by the caller.
  std::uint32_t SessionOf(std::uint64_t uid, std::uint16_t match = 0xC001) {
    EXPECT_EQ(Start(uid, match), EMessageStatus::Ok) << uid;
    return lobby.Battle ? lobby.Battle->SessionId : 0;
  }
};

TEST_F(OfflineMatchMaker, TheFirstPlayerOpensASessionOnTheLocalHost) {
  ASSERT_EQ(Start(11, 0xC001), EMessageStatus::Ok);
  ASSERT_TRUE(lobby.Battle);
  EXPECT_EQ(lobby.Battle->Host, "Offline");
  EXPECT_EQ(lobby.Battle->Port, 0);
  EXPECT_EQ(lobby.Battle->Uid, 0u);
  EXPECT_EQ(lobby.Battle->MatchId, 0xC001);
  EXPECT_EQ(lobby.Battle->Mode, GDI::EGameMode::DeathMatch);
  EXPECT_NE(lobby.Battle->SessionId, 0u);
  EXPECT_FALSE(lobby.Battle->BattleKey.IsEmpty());
  // The connect record arrives before the request's status.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"ConnectToBattle()", "StatusMessage(2,0)"}));

  const auto stored = Stored(lobby.Battle->SessionId);
  EXPECT_EQ(stored.Players[0].UserId, 11u);
  EXPECT_EQ(stored.BattleKey, lobby.Battle->BattleKey);
  EXPECT_EQ(stored.MatchSetting.MatchId(), GDI::EntityType(0xC001));
  // Level 5 is in 1..10, the match's first setting, hence index 0.
  EXPECT_EQ(stored.MatchSetting.SettingIndex(), 0);
  EXPECT_EQ(profiles.Saves, 0);  // the match maker only reads profiles
}

TEST_F(OfflineMatchMaker, PlayersJoinTheOpenSessionUntilItsSeatsOrItsEntryTimeRunOut) {
  const std::uint32_t first = SessionOf(11);
  // Four seats; entry stays open until 20 s after the start, which is 5 s after the creation.
  EXPECT_EQ(SessionOf(12), first);
  // 200 frames of 0.1 s make 20 s, and the starts add a few frames of their own. Entry ends 5 + 20
  // = 25 s after the creation, so players 13 and 14 still get in.
  for (int i = 0; i < 200; ++i) Frame();  // 20 s after the creation: still open
  EXPECT_EQ(SessionOf(13), first);
  EXPECT_EQ(SessionOf(14), first);  // the last seat closes the session
  // A full session leaves its key in the map with an empty room; at() would throw if the entry
  // were removed instead. The empty room is what makes the next player open a new session.
  const auto key = MatchMaker::RoomSet::GetMatchKeyForPlayer(*data->dm, 5);
  EXPECT_TRUE(Rooms().MatchSettingRooms().at(key).IsEmpty());
  const std::uint32_t second = SessionOf(15);
  EXPECT_NE(second, first);

  const auto full = Stored(first);
  std::vector<std::uint64_t> uids;
  for (const auto& p : full.Players) uids.push_back(p.UserId);
  // Players take the slots in the order they joined, and user id 0 marks the first unused slot
  // after the four seats.
  EXPECT_EQ(std::vector<std::uint64_t>(uids.begin(), uids.begin() + 5),
            (std::vector<std::uint64_t>{11, 12, 13, 14, 0}));

  // Player 15 sits alone in the second session, so only the time can close it: 26 s is past the 25
  // s at which entry ends.
  for (int i = 0; i < 260; ++i) Frame();  // 26 s after the second one's creation: entry closed
  EXPECT_NE(SessionOf(16), second);
}

TEST_F(OfflineMatchMaker, EachKeyHasItsOwnSessionAndTheSameUidGetsANewOne) {
  // Level 15 falls in 11..30, the second setting of 0xC001. The room key is made from the match
  // and the level, so this player cannot share a session with the level 5 players even while seats
  // are free there.
  profiles.Profiles[17] = StoredProfile(17, 15);  // the second level range of the match
  const std::uint32_t first = SessionOf(11);
  EXPECT_NE(SessionOf(11), first);  // already seated in the open session
  EXPECT_NE(SessionOf(17), first);
  // lobby.Battle is now the reply to player 17, the last to start, so this reads that player's
  // session.
  EXPECT_EQ(Stored(lobby.Battle->SessionId).MatchSetting.SettingIndex(), 1);
}

// The match has two players, half of them bots, which leaves 2 - 1 = 1 human seat. The player who
// opens the session also fills it, so the room under the key is empty at once and player 12 needs
// another session.
TEST_F(OfflineMatchMaker, AOneSeatMatchNeverKeepsAnOpenSession) {
  const std::uint32_t first = SessionOf(11, 0xC002);
  EXPECT_TRUE(
      Rooms().MatchSettingRooms().at(MatchMaker::RoomSet::GetMatchKeyForPlayer(*data->duel, 5)).IsEmpty());
  EXPECT_NE(SessionOf(12, 0xC002), first);
}

TEST_F(OfflineMatchMaker, SessionIdsAreNeverZeroAndNeverRepeat) {
  // The fixed seed makes each run draw the same ids.
  Lumora::Utils::RandomManager::SeedForTests(7);
  std::set<std::uint32_t> ids;
  // The same uid can start 50 times because each one-seat session is full at once. A repeated id
  // would collapse in the set and bring its size below 50.
  for (int i = 0; i < 50; ++i) ids.insert(SessionOf(11, 0xC002));
  EXPECT_EQ(ids.size(), 50u);
  EXPECT_FALSE(ids.contains(0u));
  // A start takes at most ten frames of 0.1 s here, so the loop spans no more than 50 s of game
  // time, well within the 300 s match, and no session has ended yet.
  EXPECT_EQ(Rooms().MatchSessions().size(), 50u);
}

TEST_F(OfflineMatchMaker, RefusedRequestsStoreNothing) {
  profiles.Profiles[30] = StoredProfile(30, 40);  // above every level range
  struct Case {
    const char* what;
    std::uint64_t uid;
    std::uint16_t match;
    bool failStorage;
    EMessageStatus expected;
    int loads;  // profile loads the request made
  };
  // The load count shows how far a request got: a bad match id is refused before the profile is
  // read (0), the other cases after it (1). 0xC101 does name a match, but one of the event group
  // 0xC100, so it passes the id check and fails later with ServerFail.
  const Case cases[] = {
      {"no level range holds the level", 30, 0xC001, false, EMessageStatus::SessionIncorrect, 1},
      {"no stored profile", 99, 0xC001, false, EMessageStatus::ProfileLoadFail, 1},
      {"the profile store fails", 11, 0xC001, true, EMessageStatus::ProfileLoadFail, 1},
      {"a match id with element 0", 11, 0xC000, false, EMessageStatus::IncorrectArguments, 0},
      {"an id naming no match", 11, 0xC0AA, false, EMessageStatus::IncorrectArguments, 0},
      {"a match that is not on the multiplayer list", 11, 0xC101, false, EMessageStatus::ServerFail, 1},
  };
  for (const Case& c : cases) {
    // Counter, failure switch and call list are set anew for each case, or the failing store of
    // one case would spoil those after it.
    profiles.Loads = 0;
    profiles.Fail = c.failStorage;
    lobby.Calls.clear();
    EXPECT_EQ(Start(c.uid, c.match), c.expected) << c.what;
    EXPECT_EQ(profiles.Loads, c.loads) << c.what;
    EXPECT_FALSE(lobby.Battle) << c.what;
  }
  EXPECT_TRUE(Rooms().MatchSessions().empty());
  // Not even an empty room is left behind, unlike after a session that filled up: a refusal comes
  // before the key is entered.
  EXPECT_TRUE(Rooms().MatchSettingRooms().empty());
}

TEST_F(OfflineMatchMaker, AStartMatchForAnotherPlayerThanTheServedOneIsLocked) {
  // The request is sent by hand because Start() would set ServedUid to the requesting player and
  // so hide the mismatch. The zero loads below show that it is refused before the profile is read.
  server.ServedUid = 12;
  auto task = requests.StartMatch(0xC001, 11, "i", 3, "1.0", "k", "a", "f", "s", "c", 0, "default");
  for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Locked);
  EXPECT_EQ(profiles.Loads, 0);
  EXPECT_TRUE(Rooms().MatchSessions().empty());
}

TEST_F(OfflineMatchMaker, TheHandOverRecordIsBuiltFromTheProfileWithThreeDrones) {
  const auto& profile = profiles.Profiles[11];
  // The texts repeat those Start() sends, so that this record matches the one built for the
  // request and its hash can stand in for the lobby's. The stored profile owns 9 drones but the
  // record takes 3; the 4 ammo kits and 2 med kits pass unchanged.
  const auto record =
      MatchMaker::ExtractBattlePlayerData(profile, GDI::Quests::EQuestGroup::Cuba, "1.0.0", "install-1",
                                          "session-key", "app-key", "adv-id", "af-id", 1);
  EXPECT_EQ(record.UserId, 11u);
  EXPECT_EQ(record.Name, "Sniper");
  EXPECT_EQ(record.Level, 5);
  EXPECT_EQ(record.Consumables, (Common::Core::Consumables{4, 2, 3}));
  EXPECT_EQ(record.HardMoney, 25u);
  EXPECT_EQ(record.SoftMoney, 900u);
  EXPECT_EQ(record.Health, profile.Stats().Health());
  EXPECT_EQ(record.AppKey, "app-key");

  // The lobby's hash of the same profile is accepted without a word; another one is logged and the
  // match maker's own record is stored.
  Platform::LogCapture log;
  ASSERT_EQ(Start(11, 0xC001, record.GetHashCode()), EMessageStatus::Ok);
  EXPECT_FALSE(log.Contains("is not equal match maker battle client data"));
  // A wrong hash does not refuse the player: the status is still Ok.
  ASSERT_EQ(Start(12, 0xC001, 12345), EMessageStatus::Ok);
  EXPECT_TRUE(
      log.Contains("[MatchMaker]-[FindMatchForPlayer] Battle player data from client 12 is not equal "
                   "match maker battle client data."));
  const auto stored = Stored(lobby.Battle->SessionId).GetPlayer(12);
  // Comparing hashes checks the stored record as a whole against one built afresh from player 12's
  // profile.
  EXPECT_EQ(stored.GetHashCode(), MatchMaker::ExtractBattlePlayerData(
                                      profiles.Profiles[12], GDI::Quests::EQuestGroup::Cuba, "1.0.0",
                                      "install-1", "session-key", "app-key", "adv-id", "af-id", 1)
                                      .GetHashCode());
  EXPECT_EQ(stored.Consumables.DroneCount, 3);
}

TEST_F(OfflineMatchMaker, TheRecordCarriesTheActiveContractsOfTheMapsGroupOnceContractsAreOpen) {
  auto& quests = design.tree.Section(&GDI::GDInfo::_quests);
  quests._enableOnMatchCount = 0;
  quests._enableOnLevel = 5;
  for (const auto& [uid, condition] :
       {std::pair{std::uint16_t{1}, GDI::Quests::EBattleCondition::Kill_InHead},
        std::pair{std::uint16_t{2}, GDI::Quests::EBattleCondition::MVP}}) {
    GDI::Quests::QuestsInfo::QuestCondition c;
    c.Uid = uid;
    c.Condition = condition;
    quests._contractsEasyCuba._conditions.push_back(c);
  }
  design.Use();
  auto profile = profiles.Profiles[11];
  auto& pack = profile.QuestsMut().ContractsCuba;
  // Slot 1 is active with condition 1, slot 2 is on cooldown and slot 4 is active with condition
  // 2. Slots 2 and 4 share a uid, so if the cooldown were ignored, MVP would appear twice. The
  // result packs slots 1 and 4 into places 0 and 1.
  pack.Items[1]._uid = 1;
  pack.Items[2]._uid = 2;
  pack.Items[2].SetIsOnCooldown(true);
  pack.Items[4]._uid = 2;
  const auto extract = [&](const auto& p) {
    return MatchMaker::ExtractBattlePlayerData(p, GDI::Quests::EQuestGroup::Cuba, "v", "i", "s", "k", "a",
                                               "f", 1)
        .InterestedConditions;
  };
  Common::Core::ConditionArray expected{};
  expected[0] = GDI::Quests::EBattleCondition::Kill_InHead;  // active slots in order, packed from 0
  expected[1] = GDI::Quests::EBattleCondition::MVP;
  EXPECT_EQ(extract(profile), expected);
  // The contracts stay in the pack; only the level drops from 5 to 4, under _enableOnLevel, and
  // that alone empties the list.
  profile.StatsMut()._level = 4;  // below the contracts' level: none
  EXPECT_EQ(extract(profile), Common::Core::ConditionArray{});
}

TEST_F(OfflineMatchMaker, EveryAdmittedPlayerIsReportedAsABattleStart) {
  Platform::LogCapture log;
  ASSERT_EQ(Start(11, 0xC001), EMessageStatus::Ok);
  // No analytics client runs in this test: the facade says which event it could not send.
  EXPECT_TRUE(log.Contains("event battle_start"));
  // The identifiers of the request never reach a log line.
  EXPECT_FALSE(log.Contains("install-1"));
  EXPECT_FALSE(log.Contains("app-key"));
}

// The informational lines of a request, in order and word for word; none with the module switched off.
TEST_F(OfflineMatchMaker, ARequestLogsItsStepsAndNothingWithTheModuleOff) {
  const auto requestLines = [](const Platform::LogCapture& log) {
    std::vector<std::string> lines;
    // The prefixes include the spaces around the dash, so the hash mismatch line, which begins
    // "[MatchMaker]-[", is left out. These requests send hash 0, and the list holds the step lines
    // alone.
    for (const auto& m : log.Messages())
      if (m.starts_with("[MatchMaker] - ") || m.starts_with("[MatchData] - ")) lines.push_back(m);
    return lines;
  };
  const std::string event = " -> event " + data->dm->_name + " region:default";
  std::uint32_t session = 0;
  {
    Platform::LogCapture log;
    session = SessionOf(11);
    const std::string sid = std::to_string(session);
    // The whole list is compared, so an added, missing or reordered step line fails here. 49153 is
    // 0xC001 in decimal.
    EXPECT_EQ(requestLines(log),
              (std::vector<std::string>{
                  "[MatchMaker] - StartMatch: uid:11 match:49153 region:default",
                  "[MatchMaker] - StartMatch: chosen room set: default",
                  "[MatchMaker] - FindMatchForPlayer: p:11 Sniper" + event,
                  "[MatchMaker] - FindMatchForPlayer: p:11 Create New Session: " + sid + " region:default",
                  "[MatchData] - AddPlayerData: 11 : Sniper",
                  "[MatchMaker] - FindMatchForPlayer: p:11 ConnectToBattle: sid:" + sid +
                      " host:Offline port:0 region:default",
              }));
  }
  {
    Platform::LogCapture log;
    ASSERT_EQ(SessionOf(12), session);
    EXPECT_TRUE(log.Contains("[MatchMaker] - FindMatchForPlayer: p:12 Enter To Existing Session: " +
                             std::to_string(session) + " region:default"));
  }
  Platform::Preferences::SetInt("LogModules", 0);
  // The logger is reset after each change of the preference so that the new setting applies to the
  // next request.
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  {
    Platform::LogCapture log;
    ASSERT_EQ(SessionOf(13), session);
    EXPECT_EQ(requestLines(log), std::vector<std::string>{});
  }
  // The preference and the logger's state outlive this test, so both are put back for the tests
  // that follow.
  Platform::Preferences::DeleteKey("LogModules");
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}

// No fixture here, since its SetUp would build a valid match maker. With both arguments null the
// exception names battleStorage, so that one is checked first; the second attempt supplies it to
// reach the profileStorage check. Try and catch are used to read the parameter name from the
// exception.
TEST(MatchMakerConstruction, BothStoragesAreRequired) {
  ::Korvane::Profile::Store::Testing::ProfileDesignData design;
  design.Use();
  Common::Core::BattleStorageRam battles;
  try {
    MatchMaker maker(nullptr, nullptr);
    FAIL();
  } catch (const Lumora::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "battleStorage");
  }
  try {
    MatchMaker maker(nullptr, &battles);
    FAIL();
  } catch (const Lumora::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "profileStorage");
  }
  // The match maker's internal state is static and no fixture TearDown runs here, so the test
  // clears it itself.
  MatchMaker::Internal::ResetForTests();
}

}  // namespace
}  // namespace Korvane::Lobby::Core
