// What an applied battle leaves behind (called as the battle host calls it, on a fresh profile over a
// storage that records its saves), the battle rewards record, and the leaderboard requests through the
// local profile channel.
#include <gtest/gtest.h>

#include "gamedata/levels_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/server/local_battle_profile_api.h"
#include "profile/server/match_controller.h"

namespace Korvane::Profile::Testing {
namespace {

using Common::Core::BattleResults;
using Controllers::BattleRewards;
using Controllers::MatchController;
using GDI::EntityType;
using EWinState = BattleResults::EWinState;
using Msg = Api::EProfileApiMessage;
namespace Model = Integrations::PulsegridDataModel;

// These ids must exist in the design data the tests load. The death match also needs a list of
// immediate rewards, which ImmediateRewardsTest swaps out. The duel serves the one case in which
// the no-MVP count stays as it was.
constexpr std::uint16_t DeathMatch = 0xC001;
constexpr std::uint16_t Duel = 0xC003;

// Completes each save after 100 ms, as the null storage does, and writes down which section it was.
class RecordingStorage final : public Store::IProfileStorage {
 public:
  // Section names in the order the saves were requested. A name is added when the save is called,
  // not when it completes, so a section can be listed while its task is still pending.
  std::vector<std::string> Saves;
  Platform::Task<void> Load(Store::PlayerProfile& p, std::uint64_t uid) override {
    return _inner.Load(p, uid);
  }
  Platform::Task<void> SaveInfo(const Store::PlayerProfile& p) override {
    return Note("Info", _inner.SaveInfo(p));
  }
  Platform::Task<void> SaveStats(const Store::PlayerProfile& p) override {
    return Note("Stats", _inner.SaveStats(p));
  }
  Platform::Task<void> SaveResources(const Store::PlayerProfile& p) override {
    return Note("Resources", _inner.SaveResources(p));
  }
  Platform::Task<void> SaveLoot(const Store::PlayerProfile& p) override {
    return Note("Loot", _inner.SaveLoot(p));
  }
  Platform::Task<void> SaveSync(const Store::PlayerProfile& p) override {
    return Note("Sync", _inner.SaveSync(p));
  }
  Platform::Task<void> SaveArsenal(const Store::PlayerProfile& p) override {
    return Note("Arsenal", _inner.SaveArsenal(p));
  }
  Platform::Task<void> SaveCharacters(const Store::PlayerProfile& p) override {
    return Note("Characters", _inner.SaveCharacters(p));
  }
  Platform::Task<void> SaveQuests(const Store::PlayerProfile& p) override {
    return Note("Quests", _inner.SaveQuests(p));
  }
  Platform::Task<void> SaveMatches(const Store::PlayerProfile& p) override {
    return Note("Matches", _inner.SaveMatches(p));
  }
  Platform::Task<void> RemoveUser(std::uint64_t uid) override { return _inner.RemoveUser(uid); }

 private:
  // The inner save has already been started by the time this runs, because it is evaluated as the
  // argument. The task is handed back untouched, so callers still wait for the delay of the null
  // storage.
  Platform::Task<void> Note(const char* section, Platform::Task<void> task) {
    Saves.emplace_back(section);
    return task;
  }
  Store::ProfileStorageNull<BinarySerializer> _inner;
};

// Fixture whose tests drive the controller directly or through the profile channel. It listens to
// the static analytics hooks of MatchController, so what a battle reports can be checked beside
// what it changes in the profile.
class MatchControllerTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    profile.InfoMut().AdvertisingId = "6f1c2a3b-0000-4000-8000-00000000abcd";
    // The hooks are static and outlive a single test, and these lambdas hold the fixture's
    // address. Events are kept as type and id in order of arrival, for example "Level:16" and then
    // "Experience:" with its number.
    MatchController::Internal::OnUserProgress = [this](const Model::UserProgressPackage& p) {
      progress.push_back(*p.ProgressDetails.ProgressType + ":" +
                         std::to_string(p.ProgressDetails.ProgressId));
    };
    MatchController::Internal::OnBattleAchievements = [this](const Model::BattleAchievementsPackage& p) {
      achievements = p;
    };
  }
  // The hooks are cleared before the fixture goes away. A later battle would otherwise call a
  // lambda that points at a destroyed object.
  void TearDown() override {
    MatchController::Internal::OnUserProgress = nullptr;
    MatchController::Internal::OnBattleAchievements = nullptr;
    ControllerTest::TearDown();
  }

  // A won battle with a few consumables and no battle key. Without a key two applications cannot
  // be recognised as the same battle, so a test about repeats has to set one itself.
  static BattleResults Battle(std::uint16_t match = DeathMatch) {
    BattleResults b;
    b.MatchId = match;
    b.MedKits = 2;
    b.CoverPiercing = 1;
    b.WinState = EWinState::Win;
    return b;
  }
  // A new controller for each call, bound to the same profile, reply channel and recording
  // storage. What carries over from one battle to the next in these tests is therefore the state
  // of the profile.
  MatchController Controller() { return MatchController(RequestContext(profile, &replies, recording)); }
  // Runs the synchronous reward step alone, so no frames have to pass before the result can be
  // read. The changes to the profile stay, which is why tests with several cases put a saved copy
  // back between them.
  BattleRewards Calculate(const BattleResults& b) {
    BattleRewards rewards;
    Controller().CalculateNewResources(b, rewards);
    return rewards;
  }
  // A box can sit in the reward's own Lootbox field or be one of its items; finding it in either
  // place is enough.
  static bool Holds(const Loot::LootReward& reward, EntityType box) {
    if (reward.Lootbox == box) return true;
    for (const auto& item : reward.NonEmptyItems()) {
      if (item.EntityType == box) return true;
    }
    return false;
  }

  RecordingStorage recording;
  std::vector<std::string> progress;
  std::optional<Model::BattleAchievementsPackage> achievements;
};

// Rewards are put at positions 3 and 7 while the others stay empty, so a format that packed the
// filled entries together would fail the comparison. Position 7 also carries a box and an item at
// once, to prove that neither displaces the other.
TEST_F(MatchControllerTest, BattleRewardsRoundTripThroughTheBinarySerializer) {
  BattleRewards rewards;
  rewards.EndedTempWeapon.Weapon = GDI::WeaponItem(EntityType(0x1164), true);
  rewards.EndedTempWeapon.ProlongCount = 2;
  auto entry = [](GDI::EResource resource, std::int32_t value) {
    GDI::Loot::LootItem item(resource, value);
    item.Weight = 0;  // not stored
    return item;
  };
  rewards.LevelUpReward.Add(entry(GDI::EResource::MoneySoft, 500));
  rewards.RankUpReward.Add(entry(GDI::EResource::MoneyHard, 20));
  rewards.MatchRewards[3].Add(entry(GDI::EResource::MoneyWexel, 7));
  rewards.MatchRewards[7].Lootbox = EntityType(0xB101);
  rewards.MatchRewards[7].Add(entry(GDI::EResource::MoneySoft, 1));
  EXPECT_EQ(Store::Testing::RoundTrip<BattleRewards>::Binary(rewards), rewards);
  EXPECT_EQ(Store::Testing::RoundTrip<BattleRewards>::Json(rewards), rewards);
}

TEST_F(MatchControllerTest, ApplyingABattleSavesEverySectionAndPushesNothing) {
  lobby.Calls.clear();
  BattleResults b = Battle();
  b.Reward.Xp = 300;
  auto task = Controller().ApplyBattleResults(b);
  // The saves take 100 ms, so the task has to be still open here. A finished task would mean that
  // the saves were not awaited.
  EXPECT_FALSE(task.IsCompleted());
  // The frame limit makes a task that hangs fail at the assertion below instead of blocking the
  // test run.
  for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frame();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(lobby.Calls.empty());
  EXPECT_TRUE(profile.Stats().NeedFullFlush());
  // This guards the iterator arithmetic below, since end() - 8 is undefined on a shorter list.
  ASSERT_GE(recording.Saves.size(), 8u);
  // The last eight entries are compared, so saves made earlier in the same application do not
  // disturb the check. The order is part of the expectation: the stats, resources and loot come
  // after the other five sections.
  const std::vector<std::string> last(recording.Saves.end() - 8, recording.Saves.end());
  EXPECT_EQ(last, (std::vector<std::string>{"Sync", "Arsenal", "Characters", "Quests", "Matches", "Stats",
                                            "Resources", "Loot"}));
  EXPECT_EQ(profile.Stats().Wins, 1u);
}

// The host's path: the battle profile access applies the results; the same battle key for the same
// player again changes nothing and answers the same rewards; another battle counts.
TEST_F(MatchControllerTest, ABattleKeyIsAppliedOncePerPlayerAndARepeatAnswersAsTheFirst) {
  // The same host object takes all three calls, as it would for one player over several battles.
  LocalBattleProfileApi host(context, profile);
  // A failed application yields an empty byte list. The check that the first answer is not empty
  // therefore also stops the test before two failures could compare as equal.
  auto apply = [&](const BattleResults& b) {
    auto task = host.ApplyResultsAsync(profile.Uid(), b);
    for (int i = 0; i < 20 && !task.IsCompleted(); ++i) Frame();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    return task.IsCompletedSuccessfully() ? task.GetResult() : std::vector<std::uint8_t>();
  };
  BattleResults b = Battle();
  // This key and the one of the next battle differ in their last byte alone, 8 against 9, so a
  // comparison that looked at just part of the key would take the second battle for a repeat.
  b.BattleKey = Lumora::Guid::FromFields(0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8});
  b.Reward.Xp = 300;
  b.Kills = 4;
  b.Reward.GloryPoints = 5;
  const std::uint32_t xp = profile.Stats().Xp();
  const std::vector<std::uint8_t> first = apply(b);
  ASSERT_FALSE(first.empty());
  // A full copy of the profile after the first application. The repeat is measured against it
  // section by section.
  const Store::PlayerProfile once = profile;
  EXPECT_EQ(once.Stats().Wins, 1u);
  EXPECT_EQ(once.Stats().Xp(), xp + 300);

  // Capturing starts after the first application, so the message found below can come from the
  // repeat alone.
  Platform::LogCapture log;
  EXPECT_EQ(apply(b), first) << "the repeat answers the first rewards";
  EXPECT_TRUE(log.Contains("was applied already"));
  EXPECT_EQ(profile.Stats(), once.Stats()) << "wins, kills and experience count once";
  EXPECT_EQ(profile.Resources(), once.Resources());
  EXPECT_EQ(profile.Quests(), once.Quests());

  BattleResults next = b;
  next.BattleKey = Lumora::Guid::FromFields(0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9});
  apply(next);
  EXPECT_EQ(profile.Stats().Wins, 2u);
  // Three calls at 300 experience each add 600, because the repeat in the middle added nothing.
  EXPECT_EQ(profile.Stats().Xp(), xp + 600);
}

TEST_F(MatchControllerTest, AnUnknownMatchKeepsTheTaskCountsAndFails) {
  // The match id has no design item. The battle is a win, so a win count that is still 0
  // afterwards shows that the failure came before the statistics were touched.
  auto task = Controller().ApplyBattleResults(Battle(0xC01F));
  for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frame();
  // Completion is asserted separately, because a task that is still running is not completed
  // successfully either and would pass the next check for the wrong reason.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsCompletedSuccessfully());
  EXPECT_EQ(profile.Stats().Wins, 0u);
}

// Both cases start at level 14. Going to 16 passes level 15 on the way, yet the common box is
// expected, since the level reached decides. Going to 15 ends on the tier level and expects the
// tier box.
TEST_F(MatchControllerTest, OneLevelUpBoxChosenByTheFinalLevel) {
  // Short levels, so that one battle's experience spans two of them.
  GDI::LevelsInfo& levels = *ShippedRoot()._levels;
  // The design data is shared with other tests, so the shipped numbers are kept here and put back
  // at the end. OnValidate follows both changes, so that values derived from these two fields
  // match them.
  const auto shipped = std::make_pair(levels._level1Experience, levels._level1ExperienceChange);
  levels._level1Experience = 10;
  levels._level1ExperienceChange = 10;
  levels.OnValidate();
  struct Case {
    std::uint8_t to;
    bool tierBox;
  };
  for (const Case& c : {Case{16, false}, Case{15, true}}) {
    // Each pass works on the same starting profile: the copy is restored at the end of the loop,
    // so the second case does not begin with the first one's level or boxes.
    const Store::PlayerProfile fresh = profile;
    profile.StatsMut().SetXp(static_cast<std::uint32_t>(levels.GetExperience(14)));
    BattleResults b = Battle();
    // A battle's experience is a 16-bit number, so the distance between the levels must stay below
    // 65536. The shortened levels keep it there.
    b.Reward.Xp = static_cast<std::uint16_t>(levels.GetExperience(c.to) - levels.GetExperience(14));
    progress.clear();
    const BattleRewards rewards = Calculate(b);
    EXPECT_EQ(profile.Stats().Level(), c.to);
    const GDI::Loot::LootItem box = c.tierBox ? levels.GetTierBox(1) : levels.GetCommonBox(1);
    EXPECT_TRUE(Holds(rewards.LevelUpReward, box.EntityType)) << int(c.to);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[0], "Level:" + std::to_string(c.to));
    // Only the prefix is compared, so this fixes the order, level first and experience second, and
    // leaves the reported number open.
    EXPECT_EQ(progress[1].rfind("Experience:", 0), 0u);
    profile = fresh;
  }
  std::tie(levels._level1Experience, levels._level1ExperienceChange) = shipped;
  levels.OnValidate();
}

// The first part checks the limits of glory with one battle per case. The second part moves the
// ranks close together, so that a single battle climbs two of them.
TEST_F(MatchControllerTest, GloryNeverFallsBelowTheRankHeldAndARankUpPaysTheRankLeft) {
  GDI::RanksInfo& ranks = *ShippedRoot()._ranks;
  ASSERT_GE(ranks.Ranks().size(), 4u);
  const std::uint32_t rank1 = ranks.GetRankPoints(1);
  struct Case {
    const char* name;
    std::uint32_t glory;
    std::int8_t change;
    std::uint32_t expected;
  };
  // The floor is the points of the rank held: 100 off at rank 1 leaves rank 1's points, while 20
  // off at 50 above it leaves 30 above. In the last case 4294967290 + 100 would wrap round to 94
  // in 32 bits, so the sum has to stop at 4294967295.
  const std::vector<Case> cases = {
      {"defeat at the floor", rank1, -100, rank1},
      {"defeat above the floor", rank1 + 50, -20, rank1 + 30},
      {"top of the range", 4294967290u, 100, 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile.StatsMut().InternalGlory = c.glory;
    BattleResults b = Battle();
    // The state stays Defeat even where the change is positive. The expected glory follows the
    // sign of GloryPoints, not the outcome of the battle.
    b.WinState = EWinState::Defeat;
    b.Reward.GloryPoints = c.change;
    Calculate(b);
    EXPECT_EQ(profile.Stats().InternalGlory, c.expected);
  }
  // Ranks 2 and 3 close above rank 1, so that one battle's glory passes both.
  const auto shippedRanks = ranks._ranks;
  // Rank 2 starts 20 points above rank 1 and rank 3 starts 40 above it. A gain of 45 passes both
  // and ends 5 points into rank 3.
  ranks._ranks[2].RankPoints = ranks._ranks[1].RankPoints + 20;
  ranks._ranks[3].RankPoints = ranks._ranks[1].RankPoints + 40;
  // The later ranks are lifted where needed to at least 200 above rank 1. That keeps them out of
  // reach, as a signed byte can add no more than 127 glory in one battle. The max leaves ranks
  // that are already higher in place.
  for (std::size_t r = 4; r < ranks._ranks.size(); ++r) {
    ranks._ranks[r].RankPoints = std::max(ranks._ranks[r].RankPoints, ranks._ranks[1].RankPoints + 200);
  }
  // The reward sits on rank 1, the rank being left. Finding 777 after a climb to rank 3 proves
  // that neither rank 2 nor rank 3 supplied it.
  ranks._ranks[1].Reward = GDI::Loot::LootItem(GDI::EResource::MoneySoft, 777);
  // Two ranks at once: the reward stored on the rank that was left.
  profile.StatsMut().InternalGlory = rank1;
  const std::uint32_t gap = 45;
  BattleResults b = Battle();
  b.Reward.GloryPoints = static_cast<std::int8_t>(gap);
  progress.clear();
  const BattleRewards rewards = Calculate(b);
  EXPECT_EQ(profile.Stats().Rank(), 3);
  ASSERT_FALSE(rewards.RankUpReward.IsEmpty());
  EXPECT_EQ(rewards.RankUpReward.Items[0].Value, 777);
  // The rank event is the last one sent, after those for level and experience.
  EXPECT_EQ(progress.back(), "Rank:3");
  // The ranks belong to the shared design data, so the copy taken before the edits goes back.
  ranks._ranks = shippedRanks;
}

TEST_F(MatchControllerTest, WinStatesSeriesAndTheNoMvpSeries) {
  struct Case {
    EWinState state;
    std::uint16_t match;
    std::uint8_t place;
    std::uint32_t wins, looses;
    std::uint16_t victorySeries, noMvp;
  };
  // Every case starts with a victory series of 2 and a no-MVP series of 4. Leaving counts as a
  // loss and ends the victory series; training counts as a win and makes it 3. The None state
  // changes neither count and keeps the series at 2. Places start at 0, so place 0 resets the
  // no-MVP series and places 1 and 2 raise it to 5. In the duel it stays at 4 even for place 3.
  const std::vector<Case> cases = {
      {EWinState::Leave, DeathMatch, 0, 0, 1, 0, 0},
      {EWinState::Training, DeathMatch, 2, 1, 0, 3, 5},
      {EWinState::None, DeathMatch, 1, 0, 0, 2, 5},
      {EWinState::TrainingLeave, Duel, 3, 0, 1, 0, 4},
  };
  for (const Case& c : cases) {
    // The expected wins and losses are absolute numbers, so each case needs the untouched profile
    // back.
    const Store::PlayerProfile fresh = profile;
    profile.StatsMut().CurrentVictorySeries = 2;
    profile.StatsMut().CurrentNoMvpSeries = 4;
    BattleResults b = Battle(c.match);
    b.WinState = c.state;
    b.Place = c.place;
    Calculate(b);
    EXPECT_EQ(profile.Stats().Wins, c.wins) << int(c.state);
    EXPECT_EQ(profile.Stats().Looses, c.looses) << int(c.state);
    EXPECT_EQ(profile.Stats().CurrentVictorySeries, c.victorySeries) << int(c.state);
    EXPECT_EQ(profile.Stats().CurrentNoMvpSeries, c.noMvp) << int(c.state);
    profile = fresh;
  }
}

TEST_F(MatchControllerTest, ATemporaryWeaponEndsOrLosesOneUseAndBadSlotsNeverFailTheResult) {
  // The weapon has one use left and is equipped, so this battle ends it. The reward reports it
  // with 0 uses, its slot becomes empty, and the equipped index returns to the weapon of the fresh
  // profile data.
  const std::int32_t slot = profile.ArsenalMut().AddTempWeapon(EntityType(0x1164), 1);
  profile.CharactersMut().EquippedWeaponIndex = static_cast<std::uint8_t>(slot);
  BattleRewards rewards = Calculate(Battle());
  EXPECT_EQ(rewards.EndedTempWeapon.Weapon.Type(), EntityType(0x1164));
  EXPECT_EQ(rewards.EndedTempWeapon.UseCount(), 0);
  EXPECT_EQ(profile.Arsenal().GetTempWeapon(slot).Weapon.Type(), EntityType::None);
  EXPECT_EQ(profile.Characters().EquippedWeaponIndex, ShippedRoot().ProfileFreshData()->Weapon.Element());

  // With three uses the same battle takes one away and leaves 2. No ended weapon is reported, so a
  // set EndedTempWeapon means that the last use is gone.
  const std::int32_t again = profile.ArsenalMut().AddTempWeapon(EntityType(0x1164), 3);
  profile.CharactersMut().EquippedWeaponIndex = static_cast<std::uint8_t>(again);
  rewards = Calculate(Battle());
  EXPECT_EQ(rewards.EndedTempWeapon.Weapon.Type(), EntityType::None);
  EXPECT_EQ(profile.Arsenal().GetTempWeapon(again).UseCount(), 2);

  // No weapon was placed at this index. The kills must still be counted, because a bad equipped
  // slot may not cost the player the result of the battle.
  profile.CharactersMut().EquippedWeaponIndex = 254;
  BattleResults b = Battle();
  b.Kills = 3;
  Calculate(b);
  EXPECT_EQ(profile.Stats().Kills, 3u);
}

// Each value is pushed past its limit. Kills of 4294967290 + 200 would wrap to 194 and must stop
// at 4294967295. The 20000 med kits are cut to 9999. Spending 500 from 100 soft money must end at
// 0, since an unsigned balance would otherwise turn into a huge one.
TEST_F(MatchControllerTest, CountersAreHeldToTheirRanges) {
  profile.StatsMut().Kills = 4294967290u;
  profile.ResourcesMut().SetSoftMoneyMut(100);
  BattleResults b = Battle();
  b.Kills = 200;
  b.MedKits = 20000;
  b.SoftMoneySpend = 500;
  Calculate(b);
  EXPECT_EQ(profile.Stats().Kills, 4294967295u);
  EXPECT_EQ(profile.Resources().ConsumableMedKit(), 9999);
  EXPECT_EQ(profile.Resources().SoftMoney(), 0u);
}

TEST_F(MatchControllerTest, BattleAchievementsArePlacedOneBasedWithNonZeroEntriesOnly) {
  struct Case {
    std::uint16_t xp;
    std::int8_t glory;
    std::vector<std::string> names;
  };
  // A change of -5 glory is listed too, so the rule is "not zero" and not "positive". When both
  // values are present, experience comes before glory.
  for (const Case& c : {Case{0, 0, {}}, Case{120, 0, {"Xp"}}, Case{0, -5, {"GloryPoints"}},
                        Case{9, 4, {"Xp", "GloryPoints"}}}) {
    // Clearing the package first means that the assertion after the battle cannot be satisfied by
    // the one from the previous case.
    achievements.reset();
    BattleResults b = Battle();
    b.Reward.Xp = c.xp;
    b.Reward.GloryPoints = c.glory;
    b.Place = 0;
    b.MatchCounters = {};  // no immediate reward reached
    Calculate(b);
    ASSERT_TRUE(achievements);
    // Place 0, the best place, is reported as 1.
    EXPECT_EQ(achievements->Achievements.BattlePlace, 1);
    std::vector<std::string> names;
    // A row without a name becomes an empty string, so it shows up as a mismatch in the comparison
    // instead of being read without a value.
    for (const auto& row : *achievements->Achievements.Rewards) names.push_back(row.EntityName.value_or(""));
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(MatchControllerTest, TheContractEventListsEverySlotAndMarksOnlyNewlyDoneOnes) {
  std::optional<Model::ContractConditionCompletedPackage> sent;
  MatchController::Internal::OnConditionCompleted =
      [&sent](const Model::ContractConditionCompletedPackage& p) { sent = p; };
  profile.StatsMut()._level = 60;
  profile.StatsMut().Wins = 200;
  const auto* match = EntityType(DeathMatch).TypedInfo<GDI::Matches::MatchInfo>();
  ASSERT_NE(match, nullptr);
  // The contracts are grouped by map, so the pack has to be the one that belongs to this match's
  // map. Progress in another pack would not show in this battle's event.
  auto& pack = profile.QuestsMut().Pack(GDI::MapsGdInfoSection::GetGroup(match->MapId()));
  Store::QuestsStore::QuestData& first = pack.Items[0];
  ASSERT_NE(first.Condition(), GDI::Quests::EBattleCondition::None);
  // The counter is filled to its goal before the battle. The contract is then done already, so the
  // event must list it as Done and Completed but with Current false, as this battle did not finish
  // it.
  first.AddCountersByCondition(first.Condition(),
                               ShippedRoot().Quests()->GetCondition(first.Uid()).CompleteCount);
  ASSERT_TRUE(first.IsDoneWaitClaim());
  Calculate(Battle());
  // The hook writes into a local variable, so it is removed as soon as the battle is through,
  // before the assertions below can leave the test early.
  MatchController::Internal::OnConditionCompleted = nullptr;
  ASSERT_TRUE(sent);
  ASSERT_TRUE(sent->Details.Conditions);
  ASSERT_FALSE(sent->Details.Conditions->empty());
  const auto& row = sent->Details.Conditions->front();
  EXPECT_EQ(row.ContractKey, first.Guid());
  EXPECT_FALSE(row.Current);
  EXPECT_EQ(row.ConditionStatus, "Done");
  EXPECT_EQ(row.Status, "Completed");
  EXPECT_EQ(row.Category, "Regular");
}

// Replaces the day list of the death-match's immediate rewards for one test.
class ImmediateRewardsTest : public MatchControllerTest {
 protected:
  using Entry = GDI::Matches::ImmediateRewards::ConditionalSingleReward;
  void SetUp() override {
    MatchControllerTest::SetUp();
    // The list under test is part of the shared, read-only design data. The cast allows it to be
    // replaced in place, which is why the shipped entries have to be put back afterwards.
    auto* match =
        const_cast<GDI::Matches::MatchInfo*>(EntityType(DeathMatch).TypedInfo<GDI::Matches::MatchInfo>());
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->_immediateRewards);
    list = &match->_immediateRewards->Rewards;
    shipped.clear();
    // The entries are owned by unique pointers and are destroyed by the clear below, so they are
    // cloned first.
    for (const auto& e : *list) shipped.push_back(e->Clone());
    list->clear();
  }
  // Puts the clones back into the design data and switches the toggle off, so that later tests see
  // the shipped rewards and the default rule.
  void TearDown() override {
    list->clear();
    for (auto& e : shipped) list->push_back(std::move(e));
    ShippedRoot()._featureToggles->Match_OneRewardPerGroup = false;
    MatchControllerTest::TearDown();
  }
  // Adds a reward of soft money that is earned once the battle counter at the same list position
  // reaches the given number. MaxDoneCount 1 lets it be taken once per refresh period.
  void Add(GDI::Quests::EBattleCondition condition, std::uint16_t counter, std::int32_t soft) {
    auto entry = std::make_unique<Entry>();
    entry->Condition = condition;
    entry->ConditionCounter = counter;
    entry->MaxDoneCount = 1;
    entry->Reward = GDI::Loot::LootItem(GDI::EResource::MoneySoft, soft);
    list->push_back(std::move(entry));
  }
  // Looks at the first item alone and gives 0 for an empty reward. That is enough here, because
  // Add creates single soft money rewards.
  static std::int32_t Soft(const Loot::LootReward& r) { return r.IsEmpty() ? 0 : r.Items[0].Value; }

  // Points into the design data and does not own the list; the clones in shipped are owned by the
  // fixture.
  std::vector<std::unique_ptr<Entry>>* list = nullptr;
  std::vector<std::unique_ptr<Entry>> shipped;
};

TEST_F(ImmediateRewardsTest, GroupsAreWalkedBackwardsOncePerPeriodAndOnePerGroupWhenSwitchedOn) {
  using C = GDI::Quests::EBattleCondition;
  Add(C::Kill_InHead, 1, 10);   // group 0, slot 0
  Add(C::Kill_InHead, 2, 20);   // group 0, slot 1
  Add(C::Kill_InCover, 1, 30);  // group 1, slot 0
  BattleResults b = Battle();
  // A counter of 5 meets the three thresholds of 1, 2 and 1, so what is paid depends on the
  // grouping rules alone.
  for (int i = 0; i < 3; ++i) b.MatchCounters[i] = 5;
  const std::uint32_t soft = profile.Resources().SoftMoney();
  BattleRewards rewards = Calculate(b);
  // Slot 0 of the earlier group, processed later, is the one left.
  EXPECT_EQ(Soft(rewards.MatchRewards[0]), 10);
  EXPECT_EQ(Soft(rewards.MatchRewards[1]), 20);
  // All three rewards are paid, 10 + 20 + 30, although two of them share slot 0. The overwritten
  // entry is missing from the answer, not from the purse or from the achievements.
  EXPECT_EQ(profile.Resources().SoftMoney(), soft + 60);
  ASSERT_TRUE(achievements);
  EXPECT_EQ(achievements->Achievements.Rewards->size(), 3u);
  // Taken once in this refresh period: nothing again.
  rewards = Calculate(b);
  EXPECT_TRUE(rewards.MatchRewards[0].IsEmpty());
  EXPECT_TRUE(rewards.MatchRewards[1].IsEmpty());

  // Fresh match data forgets which rewards were taken, so the same battle can earn them again
  // without a new refresh period.
  profile.MatchesMut().Set(EntityType(DeathMatch),
                           Lobby::Core::Profile::Store::MatchData(EntityType(DeathMatch)));
  // With the switch on, group 0 pays its 20 in slot 1 and skips the 10. Nothing overwrites slot 0
  // this time, so the 30 of group 1 stays there.
  ShippedRoot()._featureToggles->Match_OneRewardPerGroup = true;
  rewards = Calculate(b);
  EXPECT_EQ(Soft(rewards.MatchRewards[0]), 30);  // group 0 gave only its last qualifying entry
  EXPECT_EQ(Soft(rewards.MatchRewards[1]), 20);
}

// A timer box that finds no free slot gives nothing: the reward is not counted as taken, so the next
// battle with a free slot still earns it.
TEST_F(ImmediateRewardsTest, ARewardThatGivesNothingIsNotCountedAsTaken) {
  // The search wants a timer box that is not a shop box. The cast is needed because a shop box is
  // a derived type and could carry the same LootboxType.
  const GDI::Loot::LootBoxInfo* box =
      FindItem<GDI::Loot::LootBoxInfo>(ShippedRoot().Loot(), [](const GDI::Loot::LootBoxInfo& b) {
        return b.LootboxType == GDI::Loot::ELootboxType::Timer &&
               dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(&b) == nullptr;
      });
  ASSERT_NE(box, nullptr);
  auto entry = std::make_unique<Entry>();
  entry->Condition = GDI::Quests::EBattleCondition::Kill_InHead;
  entry->ConditionCounter = 1;
  entry->MaxDoneCount = 1;
  entry->Reward = GDI::Loot::LootItem(GDI::Loot::RewardType::Lootbox, box->Type(), 1);
  list->push_back(std::move(entry));
  Store::LootStore::BoxStore taken;
  taken.Type = box->Type();
  // Filling just the slots that are open to this player is enough to leave no room for another
  // timer box.
  const std::uint8_t open = profile.Loot().AvailableTimerSlots();
  for (std::uint8_t i = 0; i < open; ++i) profile.LootMut().SetTimerBox(i, taken);
  BattleResults b = Battle();
  // The counter equals the threshold of 1 exactly, so reaching the number counts and exceeding it
  // is not required.
  b.MatchCounters[0] = 1;

  BattleRewards rewards = Calculate(b);
  EXPECT_TRUE(rewards.MatchRewards[0].IsEmpty());
  EXPECT_EQ(profile.Matches().Get(EntityType(DeathMatch)).GetCounter(0), 0) << "not used up";

  // An empty box store frees slot 0. The same battle result now pays the box into that slot and
  // raises the taken counter from 0 to 1.
  profile.LootMut().SetTimerBox(0, Store::LootStore::BoxStore());
  rewards = Calculate(b);
  ASSERT_FALSE(rewards.MatchRewards[0].IsEmpty());
  EXPECT_EQ(rewards.MatchRewards[0].Items[0].EntityType, box->Type());
  EXPECT_EQ(profile.Loot().GetTimerBox(0).Type, box->Type());
  EXPECT_EQ(profile.Matches().Get(EntityType(DeathMatch)).GetCounter(0), 1);
}

// Ten entries of 1 soft money qualify, but the record has eight places, so the balance grows by 8
// and not by 10. The counters are filled up to their own size, so no entry is left out for lack of
// progress.
TEST_F(ImmediateRewardsTest, AListLongerThanTheRecordUsesItsFirstEight) {
  for (int i = 0; i < 10; ++i) Add(static_cast<GDI::Quests::EBattleCondition>(1 + i % 2), 1, 1);
  BattleResults b = Battle();
  for (int i = 0; i < BattleResults::MatchCounterCount; ++i) b.MatchCounters[i] = 9;
  const std::uint32_t soft = profile.Resources().SoftMoney();
  Calculate(b);
  EXPECT_EQ(profile.Resources().SoftMoney(), soft + 8);
}

// [SECTION] Leaderboards

TEST_F(MatchControllerTest, GetLeaderboardAnswersTheFixedRowOfThePlayer) {
  profile.InfoMut().Name = "Sniper";
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetLeaderboard(EntityType(0xC201)); }),
            EMessageStatus::Ok);
  // The table is pushed before the status, so a client that sees Ok already holds the data.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"SyncLeaderboard(c201,0)",
                                                   StatusLine(Msg::GetLeaderboard, EMessageStatus::Ok)}));
  ASSERT_TRUE(lobby.Leaderboard);
  const Store::ScoreItem& me = lobby.Leaderboard->Me;
  // These numbers do not come from the profile, which has no such score or kills. The name is the
  // one value taken from the player.
  EXPECT_EQ(std::make_tuple(me.Place, me.Score, me.Kills, me.Deaths, lobby.Leaderboard->TotalScores),
            std::make_tuple(50, 768, 258, 199, 2333));
  EXPECT_EQ(me.Nick, "Sniper");
}

TEST_F(MatchControllerTest, ALeaderboardRewardIsClaimedOnce) {
  const EntityType board(0xC0F0);
  const auto* info = dynamic_cast<const GDI::Matches::LeaderboardInfo*>(board.Info());
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->Settings && !info->Settings->Rewards.empty());
  // Pending rewards are packed as four bits per board in one 64-bit number, room for 16 boards.
  // The low four bits of the element choose the place: a value of 2 would shift by 8. Here 15 sets
  // the whole group of four bits.
  profile.MatchesMut()._multiplayerLeaderboardsReadyRewards = std::uint64_t{15}
                                                              << (4 * (board.Element() & 15));
  EXPECT_EQ(Send([board](Api::IProfileApi& api) { return api.ClaimLeaderboard(board); }), EMessageStatus::Ok);
  // The last call is the status line, so the five before it are the syncs. They must come in this
  // order, ahead of the answer.
  const std::vector<std::string> syncs(lobby.Calls.end() - 6, lobby.Calls.end() - 1);
  EXPECT_EQ(syncs, (std::vector<std::string>{"SyncMatches()", "SyncLoot()", "SyncStats()", "SyncResources()",
                                             "SyncArsenal()"}));
  EXPECT_FALSE(profile.Matches().GetLeaderboardReward(board));
  EXPECT_EQ(Send([board](Api::IProfileApi& api) { return api.ClaimLeaderboard(board); }),
            EMessageStatus::DataNotAvailable);
  // The one call is the status line: a refused claim sends no sections.
  EXPECT_EQ(lobby.Calls.size(), 1u);
}

TEST_F(MatchControllerTest, AClaimForAnIdThatIsNoBoardNorMatchFails) {
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ClaimLeaderboard(EntityType(0x1101)); }),
            EMessageStatus::ServerFail);
  // An id of another kind is answered with a server failure and no syncs, unlike a valid board
  // with nothing pending, which gives DataNotAvailable.
  EXPECT_EQ(lobby.Calls.size(), 1u);
}

TEST_F(MatchControllerTest, AClaimWithoutRewardGroupsFailsAndKeepsThePendingReward) {
  const EntityType board(0xC0F0);
  auto& rewards = const_cast<GDI::Matches::LeaderboardInfo*>(
                      dynamic_cast<const GDI::Matches::LeaderboardInfo*>(board.Info()))
                      ->Settings->Rewards;
  // A copy of the shared reward groups, put back on the last line. The checks in between use
  // EXPECT, so a failed one does not skip the restoration.
  const auto shipped = rewards;
  rewards.clear();
  // A 1 in the board's four bits is already enough for a pending reward.
  profile.MatchesMut()._multiplayerLeaderboardsReadyRewards = std::uint64_t{1}
                                                              << (4 * (board.Element() & 15));
  EXPECT_EQ(Send([board](Api::IProfileApi& api) { return api.ClaimLeaderboard(board); }),
            EMessageStatus::ServerFail);
  // The failure must come before the pending bits are cleared, or the player would lose a reward
  // that was not paid.
  EXPECT_TRUE(profile.Matches().GetLeaderboardReward(board));
  rewards = shipped;
}

}  // namespace
}  // namespace Korvane::Profile::Testing
