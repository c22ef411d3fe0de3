// Tests of the match card on the shipped design data: availability by level and set-up, the conditions
// it lists by shooting lines and mode, the reset timer's text, the colour state's rounding and guards, the
// player-count names and the offline online figure.
#include "ui/lobby/shell/match_setting_view_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/small_settings.h"
#include "messaging/http/init_data_manager.h"
#include "platform/reachability.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using View::UI::MatchSettingViewModel;
using Condition = MatchSettingViewModel::EMatchCardCondition;
using Setting = GameSpecific::GDI::Matches::BattleMatchSetting;

// Drives the card through Setup against the loaded design data and steers results by changing the
// cached profile's level, arsenal and equipped weapon. The two row tests first wire a container
// and a row template into an inactive card object, then activate it, call Setup and run a frame so
// that cleared rows are gone before the count. The reset text, colour state and player-count names
// are checked on static functions, which need no set-up. Reachability and init data are shared
// outside the card, so the download test puts both back at its end.
constexpr GDI::EntityType CubaDeathMatch{49153};
constexpr GDI::EntityType AirportLastStand{49158};

class MatchCardTest : public LobbyShellTest {
 protected:
  MatchSettingViewModel* Card() { return Make("Card")->AddComponent<MatchSettingViewModel>(); }
  // The returned copy is the base variant; a test that needs special shooting lines overwrites
  // that field before Setup.
  static Setting Variant(GDI::EntityType match) { return Setting(match, 0, Setting::EMapAppearance::Day); }
  // Reading the lock from the design data keeps the level cases right when the shipped value
  // changes. The id must name a match in that data, as the result is used without a null check.
  static std::int32_t LockOf(GDI::EntityType match) {
    return Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(match)->LevelLock();
  }
};

TEST_F(MatchCardTest, ACardIsLockedUntilSetUpAndBelowItsLevel) {
  MatchSettingViewModel* card = Card();
  // A high level comes first, so that the Lock expected before Setup is explained by the missing
  // set-up and not by the player's level.
  profile->StatsMut()._level = 99;
  EXPECT_EQ(card->Available(), MatchSettingViewModel::AvailableState::Lock) << "never set up";
  const std::int32_t lock = LockOf(CubaDeathMatch);
  struct Case {
    std::int32_t level;
    std::int64_t download;
    MatchSettingViewModel::AvailableState state;
  };
  // The lock is inclusive: a player exactly at it gets in. At that level 0 bytes to download gives
  // Available and 1024 gives NeedLoad, while one level below gives Lock even with nothing to
  // download.
  const std::vector<Case> cases = {
      {lock, 0, MatchSettingViewModel::AvailableState::Available},
      {lock, 1024, MatchSettingViewModel::AvailableState::NeedLoad},
      {lock - 1, 0, MatchSettingViewModel::AvailableState::Lock},
  };
  for (const Case& c : cases) {
    if (c.level < 0) continue;  // a match open from level 0 has no level below it
    SCOPED_TRACE(c.level);
    // The skip above has to come before this cast, since -1 would turn into 255 and count as a
    // very high level.
    profile->StatsMut()._level = static_cast<std::uint8_t>(c.level);
    card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), c.download, 0.5f);
    EXPECT_EQ(card->Available(), c.state);
    // IsLock answers for the level alone: the 1024-byte case is NeedLoad and still not locked.
    EXPECT_EQ(card->IsLock(), c.level < lock);
  }
  EXPECT_EQ(card->StarsCount(), 1);
  EXPECT_EQ(card->DifficultyState(), 0);
}

TEST_F(MatchCardTest, ConditionsFollowTheShootingLinesAndTheMode) {
  MatchSettingViewModel* card = Card();
  profile->StatsMut()._level = 99;
  struct Case {
    std::uint16_t lines;
    Condition kind;
  };
  // The masks work in groups of four bits: 15 is bits 0 to 3, 240 bits 4 to 7, 3840 bits 8 to 11
  // and 61440 bits 12 to 15. The first or third group alone reads as near, the second or fourth
  // alone as far. 255 joins a near and a far group and gives two lines; 4095 fills three groups
  // and falls through to custom.
  const std::vector<Case> cases = {{15, Condition::NearShootLine},     {3840, Condition::NearShootLine},
                                   {240, Condition::FarShootLine},     {61440, Condition::FarShootLine},
                                   {255, Condition::TwoShootingLines}, {4095, Condition::CustomShootLine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Setting variant = Variant(CubaDeathMatch);
    variant._linesTeamR = static_cast<GDI::EShootingLine>(c.lines);
    card->Setup(CubaDeathMatch, variant, 0, 0.0f);
    const std::vector<Condition> conditions = card->Conditions();
    // Only a lower bound, because wind or a score multiplier may add entries after the first
    // three. ASSERT stops the test here, so the indexing below stays in range.
    ASSERT_GE(conditions.size(), 3u);
    EXPECT_EQ(conditions[0], Condition::Mode);
    EXPECT_EQ(conditions[1], c.kind);
    EXPECT_EQ(conditions[2], Condition::Players);
  }
  // A last-stand variant lists its lives right after the players.
  card->Setup(AirportLastStand, Variant(AirportLastStand), 0, 0.0f);
  const std::vector<Condition> lastStand = card->Conditions();
  ASSERT_GE(lastStand.size(), 4u);
  EXPECT_EQ(lastStand[3], Condition::LastStandLives);
  EXPECT_NE(card->ConditionDescription(Condition::LastStandLives), "0");
  EXPECT_EQ(card->ConditionDescription(Condition::Duration).find(':'), 2u) << "two-digit minutes";
}

TEST_F(MatchCardTest, SetupFillsOneRowPerConditionAndKeepsItsTemplate) {
  // The object is made inactive so that the container and template fields are filled before the
  // card is activated.
  Platform::GameObject* cardObject = Make("Card", nullptr, false);
  auto* card = cardObject->AddComponent<MatchSettingViewModel>();
  Platform::GameObject* container = Make("Conditions", cardObject);
  Platform::GameObject* row = Make("Row", container, false);
  card->_conditionContainer = &container->transform();
  card->_conditionPrefab = row->AddComponent<Lumora::Binding::BindableDataStore>();
  cardObject->SetActive(true);
  profile->StatsMut()._level = 99;
  // The second round shows that a repeated Setup replaces the rows instead of adding to them, and
  // that the template taken out in the first round can still be copied.
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), 0, 0.0f);
    Frame();  // cleared rows go at the end of the frame
  }
  EXPECT_EQ(row->transform().parent(), &cardObject->transform()) << "the template left the container";
  EXPECT_FALSE(row->activeSelf());
  const std::vector<Condition> conditions = card->Conditions();
  // The count matches only if the template is no longer a child; left inside, it would make one
  // row too many.
  ASSERT_EQ(container->transform().childCount(), static_cast<int>(conditions.size()));
  for (int i = 0; i < container->transform().childCount(); ++i) {
    auto* store =
        container->transform().GetChild(i)->gameObject()->GetComponent<Lumora::Binding::BindableDataStore>();
    ASSERT_NE(store, nullptr);
    // The icon is the condition's enum number, so a NearShootLine row holds 3. Row i belongs to
    // condition i, which also checks the order.
    EXPECT_EQ(store->GetInt("Icon"), static_cast<std::int32_t>(conditions[static_cast<std::size_t>(i)]));
    EXPECT_EQ(store->GetString("Description"),
              card->ConditionDescription(conditions[static_cast<std::size_t>(i)]));
  }
}

TEST_F(MatchCardTest, TheEquippedWeaponMeetsTheRecommendationOfTheBestWeaponItsLevelReaches) {
  // At level 0 only the first rifle (access lock 0) qualifies: equipped, it is its own recommendation.
  GDI::WeaponData data;
  data.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = data;
  // The equipped index has to name the arsenal slot filled above, here 1.
  profile->CharactersMut().EquippedWeaponIndex = 1;
  profile->StatsMut()._level = 0;
  MatchSettingViewModel* card = Card();
  card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), 0, 0.0f);
  EXPECT_GT(card->DamageValue(), 0);
  EXPECT_EQ(card->RecommendedDamage(), card->DamageValue());
  EXPECT_EQ(card->RecommendedDamageColorState(), 0);
  EXPECT_GT(card->RecommendedDamagePerSecond(), 0);
  // Checked so that the recommendation is known to come from a weapon that was found.
  EXPECT_FALSE(_log.Contains("max available weapon not found"));
  // No equipped weapon: nothing to show, and a short fall against every recommendation.
  profile->CharactersMut().EquippedWeaponIndex = 0;
  // No new Setup is needed, because the card reads the profile cache on each call.
  EXPECT_EQ(card->DamageValue(), 0);
  // A value of 0 is 100 percent short of a positive recommendation.
  EXPECT_EQ(card->RecommendedDamageColorState(), 2);
}

TEST_F(MatchCardTest, ConditionRewardRowsShowThreeUntouchedGroupsUnlessTheFullListIsOn) {
  Platform::GameObject* cardObject = Make("Card", nullptr, false);
  auto* card = cardObject->AddComponent<MatchSettingViewModel>();
  Platform::GameObject* container = Make("Rewards", cardObject);
  Platform::GameObject* row = Make("Row", container, false);
  card->_conditionalRewardsContainer = &container->transform();
  card->_conditionalRewardsPrefab = row->AddComponent<Lumora::Binding::BindableDataStore>();
  cardObject->SetActive(true);
  const auto* match = Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(CubaDeathMatch);
  ASSERT_NE(match->Rewards(), nullptr);
  const std::size_t groups = match->Rewards()->GetGroups(Setting::EMapAppearance::Day).size();
  // The section is handed out as const; the cast lets the test flip the toggle in the shared
  // object. It has to be set before Setup, which fills the rows.
  auto* toggles =
      const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles());
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    toggles->Match_CardConditions = full;
    card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), 0, 0.0f);
    Frame();
    // With five groups the short list shows three and the full list five; with two groups both
    // show two.
    const std::size_t shown = full ? groups : std::min<std::size_t>(groups, 3);
    ASSERT_EQ(container->transform().childCount(), static_cast<int>(shown));
    for (int i = 0; i < container->transform().childCount(); ++i) {
      auto* store = container->transform()
                        .GetChild(i)
                        ->gameObject()
                        ->GetComponent<Lumora::Binding::BindableDataStore>();
      const std::string text = store->GetString("Description");
      // With start position 0, rfind can match only at the very beginning, so this is a
      // starts-with check.
      EXPECT_EQ(text.rfind("\xE2\x80\xA2 ", 0), 0u) << text;
      // The zero-progress text is demanded only of the short list; with the full list on, the
      // condition holds for whatever the row says.
      EXPECT_EQ(text.find(" 0/") != std::string::npos || full, true) << text;
      EXPECT_FALSE(store->GetBoolean("IsDone"));
    }
  }
}

TEST_F(MatchCardTest, TheLoadButtonDownloadsOnlyWithANetworkAndInitData) {
  profile->StatsMut()._level = 99;
  MatchSettingViewModel* card = Card();
  // Two units of 1048576 bytes, the divisor of LoadedSize, so a finished download must read
  // exactly 2.
  card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), 2 * 1048576, 0.0f);
  EXPECT_EQ(card->Available(), MatchSettingViewModel::AvailableState::NeedLoad);
  // The two refusals are tried one at a time: first no network, then a network without init data.
  // Progress staying at 0 shows that neither click downloaded anything.
  Platform::Reachability::Set(Platform::NetworkReachability::NotReachable);
  card->OnLoadButtonClick();
  EXPECT_EQ(card->PrecentComplete(), 0.0f);
  Platform::Reachability::Set(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  card->OnLoadButtonClick();
  EXPECT_EQ(card->PrecentComplete(), 0.0f) << "no init data yet";
  Network::InitDataManager::SetLastInitData(std::make_shared<Network::InitData>());
  card->OnLoadButtonClick();  // the built-in content is on disk: done at once
  Frame();
  EXPECT_FALSE(card->IsLoading());
  // The percentage is rounded down, so 100 is reached only when the progress is complete.
  EXPECT_EQ(card->PrecentComplete(), 100.0f);
  EXPECT_FLOAT_EQ(card->LoadedSize(), 2.0f);
  // The checks above are EXPECTs, which carry on after a failure, so these resets are still
  // reached.
  Network::InitDataManager::Internal::ResetForTests();
  Platform::Reachability::ResetForTests();
}

TEST_F(MatchCardTest, TheResetTimerShowsDaysOnlyPastOneWholeDay) {
  using Lumora::TimeSpan;
  struct Case {
    std::int64_t seconds;
    const char* shown;
  };
  // Exactly 86400 seconds is not past a day and its hour part is 0, hence "00:00:00"; one second
  // more switches to "1 Days". Three days and 61 seconds drop the remainder, and a negative span
  // reads like one that is over.
  const std::vector<Case> cases = {
      {0, "0 00:00:00"}, {-5, "0 00:00:00"}, {86400, "00:00:00"},
      {86401, "1 Days"}, {3600, "01:00:00"}, {3 * 86400 + 61, "3 Days"},
  };
  for (const Case& c : cases) {
    // TimeSpan is built from ticks, so the seconds are scaled first.
    EXPECT_EQ(MatchSettingViewModel::ResetTimeText(TimeSpan(c.seconds * TimeSpan::TicksPerSecond), "Days"),
              c.shown)
        << c.seconds;
  }
}

TEST_F(MatchCardTest, TheColourStateRoundsHalfToEvenAndNeverDividesByZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value;
    float recommended;
    std::int32_t state;
  };
  // With thresholds 10 and 30, 85 of 100 is 15 short and gives 1, 50 of 100 is 50 short and gives
  // 2, and 150 exceeds the recommendation and gives 0.
  const std::vector<Case> cases = {
      {100, 100, 0},   {150, 100, 0}, {85, 100, 1},  {50, 100, 2},
      {87.5f, 100, 0},  // 12.5 rounds to 12, below the yellow 13
      {0, 0, 0},       {5, 0, 0},     {nan, 100, 0}, {100, std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.recommended));
    // Rounding half up would make 12.5 into 13 and give state 1, so a threshold of 13 tells the
    // two roundings apart. The equality is exact because a float holds 87.5 exactly; NaN compares
    // unequal and gets 10.
    const std::int32_t yellow = c.value == 87.5f ? 13 : 10;
    EXPECT_EQ(MatchSettingViewModel::ColorState(c.value, c.recommended, yellow, 30), c.state);
  }
}

TEST_F(MatchCardTest, PlayerCountsAreNamedWithoutTheirUnderscoreAndOfflineShowsADash) {
  using P = GDI::EPlayerCount;
  EXPECT_EQ(MatchSettingViewModel::PlayerCountName(P::_2), "2");
  EXPECT_EQ(MatchSettingViewModel::PlayerCountName(P::_4), "4");
  EXPECT_EQ(MatchSettingViewModel::PlayerCountName(P::_2x2), "2x2");
  EXPECT_EQ(MatchSettingViewModel::PlayerCountName(P::_1x15), "1x15");
  EXPECT_EQ(MatchSettingViewModel::PlayerCountName(P::_2x10), "2x10");
  MatchSettingViewModel* card = Card();
  // The weight is not zero, so the dash comes from being offline and not from an empty share.
  card->Setup(CubaDeathMatch, Variant(CubaDeathMatch), 0, 0.25f);
  EXPECT_EQ(card->OnlineCount(), "-");
  EXPECT_FALSE(card->IsShowOnlineCounter());
}

}  // namespace
}  // namespace Korvane::Testing
