// Tests of the battle match setting: cache fill, validation repairs with their messages, seat count,
// bot lists, the keyed form and the refusal of records naming an unknown match or variant.
#include "gamedata/battle_match_setting.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/progression_test_support_test.h"
#include "messaging/json_serializer.h"

namespace GameSpecific::GDI::Matches {
namespace {

using namespace Korvane::GDI;
using Korvane::GDI::Matches::MatchInfo;
using Korvane::GDI::Matches::MatchSetting;
using TestSupport::GdLines;
using Appearance = MatchInfo::EMapAppearance;

// Runs the battle match setting against a small design-data tree built in memory. The fixture
// makes one match, 0xC001, with a fully set variant 0 and a default variant 1, plus two bots.
// Tests reach the live match through a pointer and alter it before building a setting, to get
// unset values, a duel or a match without a map. The log is captured before the setting is built,
// as the repairs are logged during construction. Read feeds in records written by hand, and the
// last test runs outside the fixture to have no design data.
class BattleMatchSettingTest : public ::testing::Test {
 protected:
  BattleMatchSettingTest() {
    auto& matches = tree.Section(&GDInfo::_matches);
    match = &tree.Add<MatchInfo>(matches, 0xC001);
    match->_mode = EGameMode::ScoredTeamDeathMatch;
    match->_mapId = EntityType(0x8002);
    // A last-stand extension instead of the plain one, to show that the win score is read through
    // the base class as well.
    auto ext = std::make_unique<Korvane::GDI::Matches::MatchInfoExtLastStand>();
    ext->WinScore = 40;
    match->_ext = std::move(ext);
    MatchSetting full;
    full.PlayerMinMaxLevel = RangeIntRecord(0, 100);
    full.Duration = 240;
    full.Players = EPlayerCount::_5x5;
    full.LinesTeamR = EShootingLine::RFar;
    full.LinesTeamB = EShootingLine::BFar;
    full.SpawnDelay = RangeIntRecord(3, 8);
    full.EasyBotPercent = 50;
    // Names one of the tree's two bots, with probability 7, so this list cannot be mistaken for
    // the fallback of every bot at 50.
    full.BotTypes = {AI::ProbableBot{EntityType(0xF102), 7}};
    match->_matchSettings = {full, MatchSetting()};
    tree.root->_bots = std::make_unique<GdInfoSection>();
    tree.Add<AI::BotInfo>(*tree.root->_bots, 0xF101);
    tree.Add<AI::BotInfo>(*tree.root->_bots, 0xF102);
    // Comes after all items are added, so that the tests can find them by id.
    tree.Init();
  }

  TestSupport::Tree tree;
  // Points at the item owned by tree, so changes made through it are seen by the next lookup.
  MatchInfo* match = nullptr;
};

TEST_F(BattleMatchSettingTest, CacheCopiesTheMatchAndItsVariant) {
  Platform::LogCapture log;
  const BattleMatchSetting s(EntityType(0xC001), 0, Appearance::Night);
  EXPECT_EQ(s.Mode(), EGameMode::ScoredTeamDeathMatch);
  EXPECT_EQ(s.MapId(), EntityType(0x8002));
  EXPECT_EQ(s.WinScore(), 40);  // also from a last-stand extension
  EXPECT_EQ(s.Duration(), 240);
  EXPECT_EQ(s.Players(), EPlayerCount::_5x5);
  EXPECT_EQ(s.LinesTeamR(), EShootingLine::RFar);
  EXPECT_EQ(s.SpawnDelay(), Lumora::Utils::RangeInt(3, 8));
  EXPECT_EQ(s.Appearance(), Appearance::Night);
  // _5x5 is ten players, and 50 percent easy bots take five of them.
  EXPECT_EQ(s.PlayerSeatsCount(), 5);
  // No log lines means that Validate found nothing to repair in variant 0.
  EXPECT_TRUE(GdLines(log).empty());
  // The existing setting s follows this change, since the seat count reads the percentage from the
  // design data at each call and not from the cache.
  match->_matchSettings[0].EasyBotPercent = 0;
  EXPECT_EQ(s.PlayerSeatsCount(), 10);
  // 10 - 15 is -5 seats, which has to come out as 0 and not wrap round in the byte.
  match->_matchSettings[0].EasyBotPercent = 150;
  EXPECT_EQ(s.PlayerSeatsCount(), 0);
}

TEST_F(BattleMatchSettingTest, EmptyVariantIsRepairedWithEachMessage) {
  // The mode and the extension belong to the match and not to the variant, so they are cleared
  // separately; variant 1 brings the other unset values.
  match->_mode = EGameMode{};
  match->_ext.reset();
  Platform::LogCapture log;
  const BattleMatchSetting s(EntityType(0xC001), 1, Appearance::Day);
  EXPECT_EQ(s.LinesTeamR(), EShootingLine::RNear);
  EXPECT_EQ(s.LinesTeamB(), EShootingLine::BNear);
  EXPECT_EQ(s.Mode(), EGameMode::TeamDeathMatch);
  EXPECT_EQ(s.SpawnDelay(), Lumora::Utils::RangeInt(5, 10));
  EXPECT_EQ(s.Duration(), 300);
  EXPECT_EQ(s.WinScore(), 0);
  // The order matters: it is the order of the checks in Validate, with the maximum before the
  // minimum that is computed from it.
  const std::vector<std::string> expected = {
      "[BattleMatchSetting] - ctor: Lines 1 not set!!!  Setting -> Near Lines",
      "[BattleMatchSetting] - ctor: Lines 2 not set!!!  Setting -> Near Lines",
      "[BattleMatchSetting] - ctor: Mode not set!!!  Setting -> TeamDeathMatch",
      "[BattleMatchSetting] - ctor: SpawnDelayMax not set!!!  Setting -> 10",
      "[BattleMatchSetting] - ctor: SpawnDelayMin not set!!!  Setting -> 5",
      "[BattleMatchSetting] - ctor: Duration not set!!!  Setting -> 300"};
  EXPECT_EQ(GdLines(log), expected);
}

TEST_F(BattleMatchSettingTest, DuelIsAlwaysOneOnOneAndShortSpawnDelaysKeepOneSecond) {
  match->_mode = EGameMode::Duel;
  // Half of 1 is 0 in integer division, so this reaches the lower bound of one second.
  match->_matchSettings[0].SpawnDelay = RangeIntRecord(0, 1);
  Platform::LogCapture log;
  const BattleMatchSetting s(EntityType(0xC001), 0, Appearance::Day);
  // Variant 0 says _5x5; the duel overrides it, and the single expected message below shows that
  // this is not logged.
  EXPECT_EQ(s.Players(), EPlayerCount::_1x1);
  EXPECT_EQ(s.SpawnDelay(), Lumora::Utils::RangeInt(1, 1));
  EXPECT_EQ(GdLines(log),
            std::vector<std::string>{"[BattleMatchSetting] - ctor: SpawnDelayMin not set!!!  Setting -> 1"});
}

TEST_F(BattleMatchSettingTest, BotsComeFromTheMatchOrEveryBotWithoutAMap) {
  const BattleMatchSetting s(EntityType(0xC001), 0, Appearance::Day);
  // Level 5 lies within variant 0's range of 0-100, so that variant's bot list applies.
  const auto bots = s.GetBotTypes(*tree.root, 5);
  ASSERT_EQ(bots.size(), 1u);
  EXPECT_EQ(bots[0], (AI::ProbableBot{EntityType(0xF102), 7}));
  match->_mapId = EntityType::None;
  // A new setting is needed, because s still holds the map id cached when it was built.
  const BattleMatchSetting noMap(EntityType(0xC001), 0, Appearance::Day);
  const std::vector<AI::ProbableBot> all = {{EntityType(0xF101), 50}, {EntityType(0xF102), 50}};
  EXPECT_EQ(noMap.GetBotTypes(*tree.root, 5), all);
}

// Writes the record field by field and not through Save, so that a test can send ids, indexes and
// appearances that the constructor or the enumeration would not allow.
BattleMatchSetting Read(std::uint16_t matchId, std::uint8_t index, std::uint8_t appearance) {
  Lumora::AsyncApi::JsonSerializer writer;
  writer.StartMessage();
  writer.SetUInt16("MatchId", matchId);
  writer.SetByte("SettingIndex", index);
  writer.SetByte("Appearance", appearance);
  Lumora::AsyncApi::JsonSerializer reader;
  reader.Read(writer.ToString());
  return BattleMatchSetting::CreateAndLoad(reader);
}

TEST_F(BattleMatchSettingTest, KeyedFormWritesThreeFieldsAndReadsBackTheWholeSetting) {
  const BattleMatchSetting s(EntityType(0xC001), 0, Appearance::Night);
  Lumora::AsyncApi::JsonSerializer writer;
  writer.StartMessage();
  s.Save(writer);
  // 49153 is 0xC001 in decimal and 1 is Night. None of the cached values may appear in the record.
  EXPECT_EQ(writer.ToString(), R"({"MatchId":49153,"SettingIndex":0,"Appearance":1})");
  Lumora::AsyncApi::JsonSerializer reader;
  reader.Read(writer.ToString());
  // The comparison covers the cached fields too, so it also proves that reading rebuilt them.
  EXPECT_EQ(BattleMatchSetting::CreateAndLoad(reader), s);
}

TEST_F(BattleMatchSettingTest, RecordNamingAnUnknownMatchOrVariantIsRefused) {
  EXPECT_THROW(Read(0xC0FF, 0, 0), Lumora::KeyNotFoundException);  // no such item
  EXPECT_THROW(Read(0x8002, 0, 0), Lumora::KeyNotFoundException);  // not a match
  try {
    // The match has two variants, so 2 is the first index past the end.
    Read(0xC001, 2, 0);
    FAIL();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "settingIndex");
  }
  EXPECT_THROW(BattleMatchSetting(EntityType(0xC001), 9, Appearance::Day),
               Lumora::ArgumentOutOfRangeException);
  // 2 is the first value after Night and 255 the largest a byte can hold.
  for (const std::uint8_t appearance : {2, 255}) {
    try {
      Read(0xC001, 0, appearance);
      // Not fatal, so the other value is still tried; int{} prints the byte as a number.
      ADD_FAILURE() << "appearance " << int{appearance} << " accepted";
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "appearance");
    }
  }
  // The highest accepted value, next to the refused 2 above.
  EXPECT_EQ(Read(0xC001, 0, 1).Appearance(), Appearance::Night);
}

// Uses no fixture, since the fixture's tree would become the current design data.
TEST(BattleMatchSetting, WithoutDesignDataTheRecordIsRefused) {
  // A tree left over from another test would lead to a different outcome below, so the starting
  // state is checked first.
  ASSERT_EQ(GDInfo::Internal::InfoRef, nullptr);
  EXPECT_THROW(BattleMatchSetting(EntityType(0xC001), 0, MatchInfo::EMapAppearance::Day),
               Lumora::InvalidOperationException);
}

}  // namespace
}  // namespace GameSpecific::GDI::Matches
