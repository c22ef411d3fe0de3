// Tests of the small design-data settings: the shown online count, nick names and checks, tips and
// push-message rewards.
#include "gamedata/small_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/random_manager.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

// Sets the fields of small settings objects by hand and checks what their methods return or
// change, including empty lists and reserved names. Random results are pinned either by a fixed
// seed or by accepting the full set of possible answers. The name tests also watch the reserved
// list that the generator writes to, and the tip test reseeds the random source shared through
// RandomManager.
TEST(OnlineSettings, FakeCountFollowsBaseAndMultiplier) {
  OnlineSettings s;
  EXPECT_EQ(s.GetFakePlayersCount(0, 0), 200);      // noise 0: base 100 × 2
  EXPECT_EQ(s.GetFakePlayersCount(2000, 0), 2000);  // above PlayersMax: multiplier 1
  // The time-driven noise must not show at this count: the answer equals the one at time 0.
  EXPECT_EQ(s.GetFakePlayersCount(2000, 12345.0f), 2000);
  EXPECT_EQ(s.GetFakePlayersCount(550, 0), 825);  // halfway from base to max: 550 × 1.5
  // Same inputs, same answer; the noise keeps the base within PlayersMin ± 75 %.
  for (float t : {10.0f, 500.0f, 98765.0f}) {
    const std::int32_t shown = s.GetFakePlayersCount(0, t);
    EXPECT_EQ(shown, s.GetFakePlayersCount(0, t));
    // A base of 100 ± 75 % runs from 25 to 175; doubled, that bounds the shown count to 50 to 350.
    EXPECT_GE(shown, 50);
    EXPECT_LE(shown, 350);
  }
  // A multiplier below 1 would show fewer players than are online, so OnValidate raises it to 1.
  s.PlayersMultMin = 0.5f;
  s.OnValidate();
  EXPECT_EQ(s.PlayersMultMin, 1.0f);
}

TEST(NickNameGenerator, ReservedNamesGiveUpAfterTheLimit) {
  NickNameGenerator g;
  g._nickNamesBot = {"Hawk"};
  std::vector<std::string> reserved{"Hawk"};
  Platform::LogCapture log;
  EXPECT_EQ(g.GenerateRandomName(true, reserved), "Hawk");
  EXPECT_TRUE(log.Contains("[NickNameGenerator] - GenerateRandomName: not found uniq name return Hawk"));
  // The name is added even when the search gives up, so a reserved list can hold duplicates.
  EXPECT_EQ(reserved, (std::vector<std::string>{"Hawk", "Hawk"}));
}

TEST(NickNameGenerator, UniqueNamesAreReservedAndNumbersAppended) {
  NickNameGenerator g;
  g._nickNames = {"Ace", "Bolt", "Cobra"};
  std::vector<std::string> reserved;
  NickNameGenerator::Random random(7);
  // The call itself adds each name to the list, so the third draw has one free name left.
  for (int i = 0; i < 3; ++i) g.GenerateRandomName(false, reserved, random);
  // Sorted because the draw order depends on the seed.
  std::vector<std::string> sorted = reserved;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Ace", "Bolt", "Cobra"}));

  g._nickNames = {"Ace"};
  // With the plain form at weight 0, the numbered form is the one picked.
  g._defaultWeight = 0;
  g._numberInTheEnd.Weight = 1;
  g._numberInTheEnd.Range = {10.7f, 12.2f};  // truncated: 10 or 11
  for (int i = 0; i < 20; ++i) {
    const std::string name = g.GenerateRandomName(false, random);
    EXPECT_TRUE(name == "Ace10" || name == "Ace11") << name;
  }
  g._nickNames.clear();
  g._numberInTheEnd.Weight = 0;
  EXPECT_EQ(g.GenerateRandomName(false, random), "");  // no names: no read past the list
}

TEST(NickNameGenerator, ValidateChecksLowerCaseLetters) {
  NickNameGenerator g;
  g._forbiddenWord = {"badguy", "bad guy", "", "дурак"};
  struct Case {
    const char* nick;
    bool valid;
  };
  // Case, digits and separators do not hide a word: "B.a-D_guy 7" is read as "badguy". The
  // Cyrillic case needs more than ASCII lower-casing.
  const Case cases[] = {{"B.a-D_guy 7", false}, {"BADGUY", false}, {"good guy", true}, {"Bad 9 Guy!!", false},
                        {"ДУРАК_1", false},     {"Дружок", true},  {"", true}};
  for (const Case& c : cases) EXPECT_EQ(g.ValidateNick(c.nick), c.valid) << c.nick;
}

TEST(GameTipsGdInfoSection, TipsByLevelPreferringUnseenOnes) {
  GameTipsGdInfoSection s;
  const GameTipInfo low{"tip_low", RangeIntRecord(1, 3), 4};
  const GameTipInfo any{"tip_any", RangeIntRecord(1, 50), 4};
  s._tips = {low};
  EXPECT_TRUE(s.GetTip(5, {}).IsNull());
  // Both ends of the range count: level 3 fits 1 to 3.
  EXPECT_EQ(s.GetTip(3, {}), low);
  const GameTipInfo seen[] = {low};
  EXPECT_EQ(s.GetTip(1, seen), low);  // only seen ones fit: all of them
  s._tips = {low, any};
  // Several seeds, since a single one could pick the unseen tip by luck.
  for (int seed = 0; seed < 10; ++seed) {
    Lumora::Utils::RandomManager::SeedForTests(seed);
    EXPECT_EQ(s.GetTip(2, seen), any);
  }
  // Fields differ: not the same tip.
  const GameTipInfo longer[] = {GameTipInfo{"tip_low", RangeIntRecord(1, 3), 5}};
  s._tips = {low};
  EXPECT_EQ(s.GetTip(2, longer), low);
}

TEST(LocalNotificationInfo, RewardByExactKey) {
  LocalNotificationInfo info;
  info._rewards = {
      {"spring", EntityType(0xB001)}, {"Spring", EntityType(0xB002)}, {"spring", EntityType(0xB003)}};
  // Of two entries with the same key, the first wins; keys differing in case are separate.
  EXPECT_EQ(info.GetFirebaseLootboxReward("spring"), EntityType(0xB001));
  EXPECT_EQ(info.GetFirebaseLootboxReward("Spring"), EntityType(0xB002));
  EXPECT_EQ(info.GetFirebaseLootboxReward("summer"), EntityType::None);
}

TEST(OfflineRewardInfo, ZeroPeriodBecomesSix) {
  OfflineRewardInfo info;
  info.OfflineRewardResetPeriod = 0;
  info.OnValidate();
  EXPECT_EQ(info.OfflineRewardResetPeriod, 6);
}

}  // namespace
}  // namespace Korvane::GDI
