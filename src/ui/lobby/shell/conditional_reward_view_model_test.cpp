// Tests of a goals page: the progress over the steps, the taken step, the reset timer's text, the done
// count, the step rows, and the animation calling back once after 1, 1.5 or 2.5 s, or at once (cut
// short) when its page goes first; on the manual clock.
#include "ui/lobby/shell/conditional_reward_view_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gamedata/gd_info.h"
#include "gamedata/localization_tables_test.h"
#include "gamedata/small_settings.h"
#include "platform/clip_animation.h"
#include "platform/grayscale_effect.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"

namespace Korvane::Testing {
namespace {

using View::UI::ConditionalRewardViewModel;
using Reward = GDI::Matches::ImmediateRewards::ConditionalSingleReward;

class GoalsPageTest : public LobbyShellTest {
 protected:
  // A group of steps at the thresholds, each paying soft money, taken up to three times.
  ConditionalRewardViewModel::Group Steps(std::vector<std::uint16_t> thresholds) {
    ConditionalRewardViewModel::Group group;
    group.Condition = GDI::Quests::EBattleCondition(1);
    for (std::uint16_t t : thresholds) {
      auto& reward = _rewards.emplace_back(std::make_unique<Reward>());
      reward->ConditionCounter = t;
      reward->MaxDoneCount = 3;
      reward->Reward = GDI::Loot::LootItem(GDI::EResource::MoneySoft, 100);
      group.Rewards.push_back(reward.get());
    }
    return group;
  }
  static void OneRewardPerGroup(bool on) {
    const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles())
        ->Match_OneRewardPerGroup = on;
  }
  // A page with a step container and a row template holding a grayscale effect and an animation.
  ConditionalRewardViewModel* Page() {
    Platform::GameObject* object = Make("Page", nullptr, false);
    auto* page = object->AddComponent<ConditionalRewardViewModel>();
    Platform::GameObject* container = Make("Steps", object);
    Platform::GameObject* row = Make("Step", container, false);
    page->_conditionContainer = &container->transform();
    page->_conditionPrefab = row->AddComponent<Lumora::Binding::BindableDataStore>();
    row->AddComponent<Platform::GrayscaleEffect>();
    row->AddComponent<Platform::Animation>()->AddClip(ConditionalRewardViewModel::TakenClip, 0.5f);
    object->SetActive(true);
    return page;
  }
  Platform::GameObject* StepRow(ConditionalRewardViewModel* page, int index) {
    return page->_conditionContainer.Get()->GetChild(index)->gameObject();
  }

  std::vector<std::unique_ptr<Reward>> _rewards;
};

TEST_F(GoalsPageTest, ProgressFillsEachStepsShareAndTheTakenStepIsTheHighestReached) {
  const auto group = Steps({5, 10, 20});
  struct Case {
    std::int32_t score;
    float progress;
    std::int32_t taken;
  };
  const std::vector<Case> cases = {
      {0, 0.0f, -1}, {3, 0.2f, -1}, {7, 1.0f / 3 + 2.0f / 15, 0}, {12, 2.0f / 3 + 1.0f / 15, 1},
      {20, 1.0f, 2}, {99, 1.0f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_NEAR(ConditionalRewardViewModel::Progress(group, c.score), c.progress, 1e-5);
    EXPECT_EQ(ConditionalRewardViewModel::TakenStep(group, c.score), c.taken);
  }
  EXPECT_EQ(ConditionalRewardViewModel::Progress(Steps({}), 5), 0.0f);
}

TEST_F(GoalsPageTest, TheResetTimerPrintsDaysInLowerCaseOnlyPastOneWholeDay) {
  using Lumora::TimeSpan;
  EXPECT_EQ(ConditionalRewardViewModel::ResetTimeText(TimeSpan(30, 0, 0), "Days"), "1 days");
  EXPECT_EQ(ConditionalRewardViewModel::ResetTimeText(TimeSpan(0, 5, 0), "Days"), "00:05:00");
  EXPECT_EQ(ConditionalRewardViewModel::ResetTimeText(TimeSpan(24, 0, 0), "Days"), "00:00:00");
  EXPECT_EQ(ConditionalRewardViewModel::ResetTimeText(TimeSpan(0), "Days"), "0 00:00:00");
}

TEST_F(GoalsPageTest, SetupFillsTheStepRowsAndCountsTheTopStepsTakings) {
  OneRewardPerGroup(true);
  ConditionalRewardViewModel* page = Page();
  page->Setup(Steps({5, 10, 20}), 300, 3, nullptr);  // the goals window's score is a byte: 300 reads 44
  Frame();
  ASSERT_EQ(page->_conditionContainer.Get()->childCount(), 3);
  EXPECT_EQ(StepRow(page, 1)->GetComponent<Lumora::Binding::BindableDataStore>()->GetInt("Count"), 10);
  EXPECT_EQ(page->DoneAble(), "3/3");
  EXPECT_TRUE(page->IsAllDone());
  EXPECT_EQ(page->TakenIndex(), 2);
  page->Setup(Steps({5, 10, 20}), 0, 2, nullptr);
  EXPECT_FALSE(page->IsAllDone());
  EXPECT_EQ(page->TakenIndex(), -1);
}

TEST_F(GoalsPageTest, TheAnimationCallsBackOnceAfterItsSteps) {
  struct Case {
    const char* name;
    bool onePerGroup;
    std::int32_t score;
    double seconds;
    std::int32_t highlighted;  // -1: none
  };
  const std::vector<Case> cases = {
      {"no score", true, 0, 1.0, -1},
      {"all steps pay", false, 12, 1.5, -1},
      {"one reward per group", true, 12, 2.5, 1},
      {"one per group, no step reached", true, 3, 2.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneRewardPerGroup(c.onePerGroup);
    ConditionalRewardViewModel* page = Page();
    page->PreSetup(Steps({5, 10, 20}), c.score, 0, nullptr);
    Frame();
    std::vector<bool> calls;
    page->SetupWithAnimation([&](bool cutShort) { calls.push_back(cutShort); });
    for (double t = 0; t + 0.125 < c.seconds; t += 0.125) Frame(0.125);
    EXPECT_TRUE(calls.empty()) << "too early";
    Frame(0.25);
    ASSERT_EQ(calls, std::vector<bool>{false});
    for (int i = 0; i < 3; ++i) {
      const float gray = StepRow(page, i)->GetComponent<Platform::GrayscaleEffect>()->amount;
      EXPECT_EQ(gray, i == c.highlighted ? 0.0f : 1.0f) << i;
    }
    Frame(5.0);
    EXPECT_EQ(calls.size(), 1u);
    Platform::DestroyImmediate(page->gameObject());
    EXPECT_EQ(calls.size(), 1u);
  }
}

TEST_F(GoalsPageTest, APageThatGoesFirstCallsBackAtOnceCutShortAndNeverAgain) {
  OneRewardPerGroup(true);
  ConditionalRewardViewModel* page = Page();
  page->PreSetup(Steps({5, 10, 20}), 12, 0, nullptr);
  std::vector<bool> calls;
  page->SetupWithAnimation([&](bool cutShort) { calls.push_back(cutShort); });
  Frame(0.7);
  page->gameObject()->SetActive(false);
  EXPECT_EQ(calls, std::vector<bool>{true});
  page->gameObject()->SetActive(true);
  Frame(5.0);
  EXPECT_EQ(calls.size(), 1u) << "the stopped routine does not call again";

  // A second animation overtakes the first: the first is cut short, the second completes.
  std::vector<bool> first, second;
  page->SetupWithAnimation([&](bool cutShort) { first.push_back(cutShort); });
  Frame(0.7);
  page->SetupWithAnimation([&](bool cutShort) { second.push_back(cutShort); });
  for (int i = 0; i < 3; ++i) Frame(5.0);  // one frame per wait
  EXPECT_EQ(first, std::vector<bool>{true});
  EXPECT_EQ(second, std::vector<bool>{false});
  std::vector<bool> destroyed;
  page->SetupWithAnimation([&](bool cutShort) { destroyed.push_back(cutShort); });
  Platform::DestroyImmediate(page->gameObject());
  Frame(5.0);
  EXPECT_EQ(destroyed, std::vector<bool>{true});
}

// The title is the condition's text, and empty without one (a card before its set-up has none) with no
// missed-key error; the day word's key has a text in every built-in table.
TEST_F(GoalsPageTest, TheTitleIsEmptyWithoutATranslationAndTheDayWordIsInEveryTable) {
  auto& tryLocalize = Common::Engine::Game::LocalizerTryGetFunc;
  auto& localize = Common::Engine::Game::LocalizerFunc;
  const auto savedTry = tryLocalize;
  const auto savedLocalize = localize;
  int plainLookups = 0;
  tryLocalize = [](const std::string& key, std::string& text) {
    if (key != "Common/BattleCondition_1") return false;
    text = "Win the match";
    return true;
  };
  localize = [&plainLookups](const std::string& key) {
    ++plainLookups;  // the plain lookup logs a missed key
    return key;
  };
  ConditionalRewardViewModel* page = Page();
  page->PreSetup(Steps({5}), 0, 0, nullptr);
  EXPECT_EQ(page->Title(), "Win the match");
  page->PreSetup(ConditionalRewardViewModel::Group{}, 0, 0, nullptr);
  EXPECT_EQ(page->Title(), "");
  EXPECT_EQ(plainLookups, 0);
  tryLocalize = savedTry;
  localize = savedLocalize;
  GDI::TestSupport::ExpectEveryKeyInEveryBuiltInTable(std::vector<std::string>{page->_daysTextKey});
}

}  // namespace
}  // namespace Korvane::Testing
