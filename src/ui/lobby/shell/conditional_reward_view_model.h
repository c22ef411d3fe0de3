// One page of a match's goals: a group of condition rewards with its step rows, the progress bar over
// the steps, how often the top step was taken in this period and the time to the next renewal. The goals
// window sets it up without a battle score; the battle's rewards window sets it up with the battle's
// score and animates it, waiting for its callback. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/time_span.h"
#include "gamedata/entity_type.h"
#include "gamedata/loot_info.h"
#include "gamedata/match_rewards.h"
#include "platform/task.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binder.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::View::UI {

class ConditionalRewardViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using Group = GDI::Matches::ImmediateRewards::Group;
  // Called once when an animation ends; cutShort when its page went inactive or away first.
  using AnimationDone = std::function<void(bool cutShort)>;

  static constexpr double StartWaitSeconds = 0.5;
  static constexpr double StepWaitSeconds = 1.0;
  // The clip a taken step's row plays.
  static constexpr const char* TakenClip = "Taken";

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::Transform> _conditionContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _conditionPrefab;
  std::string _daysTextKey = "Common/Dict/Days";

  // The goals window: no battle score (taken as a byte), then everything rebinds.
  void Setup(const Group& group, std::int32_t rewardScore, std::uint8_t rewardDoneCount,
             const GDI::Matches::MatchInfo* matchInfo);
  // The rewards window: the battle's score; the page's texts rebind, its bar waits for the animation.
  void PreSetup(const Group& group, std::int32_t rewardScore, std::uint8_t rewardDoneCount,
                const GDI::Matches::MatchInfo* matchInfo);
  // Runs the animation and then calls back exactly once, also when the page goes first (cut short).
  void SetupWithAnimation(AnimationDone callback);

  // [SECTION] Bound members
  std::string Title() const;
  std::string DoneAble() const;
  bool IsAllDone() const;
  float ConditionProgress() const;
  std::int32_t ConditionQualityTaken() const;
  std::string NextResetTime() const;
  std::int32_t TakenIndex() const { return _tmpRewardsTakenIndex; }

  // Each step owns an equal share of the bar, filled linearly from the previous threshold to its own.
  // Thresholds that do not rise count their step as full.
  static float Progress(const Group& group, std::int32_t score);
  // The highest step the score reaches; -1 for none.
  static std::int32_t TakenStep(const Group& group, std::int32_t score);
  // How often the group's top step was taken in this period: the profile's counter of the match at the
  // group's top reward; 0 without a profile or for a counter the record has not.
  static std::uint8_t DoneCount(GDI::EntityType match, const Group& group);
  // "0 00:00:00" when over, "<days> <day word in lower case>" past one whole day, else hh:mm:ss.
  static std::string ResetTimeText(Lumora::TimeSpan left, const std::string& dayWord);

  static void Describe(Platform::ClassBuilder<ConditionalRewardViewModel>& c);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Store(const Group& group, std::int32_t score, std::uint8_t doneCount,
             const GDI::Matches::MatchInfo* match);
  void FillSteps();
  Platform::Task<void> SetupAnimation(std::uint64_t run);
  void Finish(bool cutShort);

  Group _group;
  std::uint8_t _rewardDoneCount = 0;
  std::int32_t _rewardScore = 0;
  const GDI::Matches::MatchInfo* _matchInfo = nullptr;
  std::int32_t _tmpRewardsTakenIndex = -1;
  AnimationDone _callback;  // the running animation's, until it is called
  std::uint64_t _run = 0;   // the running animation; a new one or the page going ends the old
};

}  // namespace Korvane::View::UI
