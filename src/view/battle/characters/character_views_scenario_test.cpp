// Scenario of the bots' character views in an offline battle over the loopbacks: bots run from point to
// point, stop, sit in cover and reload while the client shows them, and every state the client's mob
// record carries reaches the bot's view animator the frame it arrives. The seeded random source keeps
// the views' own rolls the same on every run; the bots play on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/random_manager.h"
#include "platform/animator.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Entities::MobView;
using Platform::AnimatorCall;
using Platform::AnimatorCallKind;
using Platform::AnimatorRecord;

struct ParameterIds {
  std::int32_t MoveState = AnimatorRecord::StringToHash("MoveState");
  std::int32_t TorsoState = AnimatorRecord::StringToHash("TorsoState");
  std::int32_t CurrentPointType = AnimatorRecord::StringToHash("CurrentPointType");
  std::int32_t NextPointType = AnimatorRecord::StringToHash("NextPointType");
  std::int32_t CoverExitDirection = AnimatorRecord::StringToHash("CoverExitDirection");
  std::int32_t LowRun = AnimatorRecord::StringToHash("LowRun");
  std::int32_t IsInCover = AnimatorRecord::StringToHash("IsInCover");
  std::int32_t WasInCover = AnimatorRecord::StringToHash("WasInCover");
  std::int32_t IsSeekCover = AnimatorRecord::StringToHash("IsSeekCover");
  std::int32_t ReloadMultiplier = AnimatorRecord::StringToHash("ReloadMultiplier");
};

// What one frame's calls on a bot's animator wrote, by parameter.
struct FrameCalls {
  std::vector<AnimatorCall> calls;
  bool Has(std::int32_t id, AnimatorCallKind kind) const {
    for (const AnimatorCall& call : calls)
      if (call.Id == id && call.Kind == kind) return true;
    return false;
  }
  const AnimatorCall* Last(std::int32_t id, AnimatorCallKind kind) const {
    const AnimatorCall* last = nullptr;
    for (const AnimatorCall& call : calls)
      if (call.Id == id && call.Kind == kind) last = &call;
    return last;
  }
};

// What the run saw, over every bot.
struct Seen {
  int runStarts = 0, runStops = 0, coverEntries = 0;
  bool Enough() const { return runStarts > 0 && runStops > 0 && coverEntries > 0; }
};

class CharacterViewsScenarioTest : public Testing::OfflineBattleTest {
 protected:
  void SetUp() override {
    OfflineBattleTest::SetUp();
    Lumora::Utils::RandomManager::SeedForTests(53);
  }
};

TEST_F(CharacterViewsScenarioTest, BotsThatRunStopAndTakeCoverDriveTheirViewsAnimators) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  const ParameterIds id;
  Platform::EntityManager& client = *EntitiesWorld::GetEntityManager(0);
  // Each bot view's states as its last frame left them, by instance (a view is new after each respawn).
  std::unordered_map<int, Battle::Entities::MobStates> before;
  Seen seen;
  for (int frame = 0; frame < 15 * 120 && !seen.Enough(); ++frame) {
    // What the frames before wrote is not this frame's.
    for (MobView* shown : MobView::AllMobViews())
      if (shown->Animator() != nullptr) shown->Animator()->ClearCalls();
    Frame();
    const Platform::Entity pawn = EntitiesWorld::GetMobFromId(view->LocalPlayerId());
    for (MobView* shown : MobView::AllMobViews()) {
      if (shown->Variant() != Entities::ViewVariant::Default || shown->IsDying() || shown->Entity() == pawn)
        continue;
      const auto* mob = client.GetComponentPtr<MobData>(shown->Entity());
      const auto* move = client.GetComponentPtr<Battle::Movement::MoveData>(shown->Entity());
      AnimatorRecord* animator = shown->Animator();
      if (mob == nullptr || move == nullptr || animator == nullptr ||
          !shown->gameObject()->activeInHierarchy())
        continue;
      const FrameCalls wrote{animator->Calls()};
      const Battle::Entities::MobStates now = mob->States;
      const auto last = before.find(shown->GetInstanceID());
      const std::string where =
          "frame " + std::to_string(frame) + ", states 0x" + std::to_string(now.Value());

      // The simulated states are the animator's states in the same frame.
      EXPECT_EQ(animator->GetInteger(id.MoveState), static_cast<int>(now.MobState())) << where;
      EXPECT_EQ(animator->GetInteger(id.TorsoState), static_cast<int>(now.UseState())) << where;
      EXPECT_EQ(animator->GetBool(id.IsInCover), now.IsInCover()) << where;
      EXPECT_EQ(animator->GetBool(id.IsSeekCover), now.IsSeekingCover()) << where;

      if (move->IsMoving() && move->IsVisible()) {
        EXPECT_TRUE(wrote.Has(id.LowRun, AnimatorCallKind::Bool))
            << "a bot seen moving writes its low run, " << where;
      }
      if (last != before.end() && last->second.Value() != now.Value()) {
        const Mob::EState was = last->second.MobState();
        EXPECT_TRUE(wrote.Has(id.MoveState, AnimatorCallKind::Integer))
            << "a changed state is written, " << where;
        if (was == Mob::EState::Idle && now.MobState() == Mob::EState::Run) {
          ++seen.runStarts;
          EXPECT_TRUE(wrote.Has(id.NextPointType, AnimatorCallKind::Integer)) << where;
          EXPECT_TRUE(wrote.Has(id.CoverExitDirection, AnimatorCallKind::Integer)) << where;
          EXPECT_FALSE(wrote.Has(id.CurrentPointType, AnimatorCallKind::Integer))
              << "a run starts towards its destination only, " << where;
        } else if (was == Mob::EState::Run && now.MobState() == Mob::EState::Idle) {
          ++seen.runStops;
          EXPECT_TRUE(wrote.Has(id.CurrentPointType, AnimatorCallKind::Integer)) << where;
          EXPECT_FALSE(wrote.Has(id.NextPointType, AnimatorCallKind::Integer))
              << "only the point reached is written when a run stops, " << where;
          EXPECT_FALSE(wrote.Has(id.LowRun, AnimatorCallKind::Bool)) << "a standing bot writes no low run";
        }
        if (now.IsInCover() && !last->second.IsInCover()) {
          ++seen.coverEntries;
          const AnimatorCall* wasInCover = wrote.Last(id.WasInCover, AnimatorCallKind::Bool);
          ASSERT_NE(wasInCover, nullptr) << where;
          EXPECT_EQ(wasInCover->Value, 0.0f) << "it was out of cover before, " << where;
        }
        // Few bots' reloads reach the client (its use class ends a remote mob's Reload when the synced
        // magazine reads empty); each one that does sets the reload's speed.
        if (now.UseState() == Mob::EUseState::Reload && last->second.UseState() != Mob::EUseState::Reload) {
          const AnimatorCall* multiplier = wrote.Last(id.ReloadMultiplier, AnimatorCallKind::Float);
          ASSERT_NE(multiplier, nullptr) << "a reload sets its speed, " << where;
          EXPECT_TRUE(std::isfinite(multiplier->Value) && multiplier->Value > 0.0f) << where;
        }
      }
      before[shown->GetInstanceID()] = now;
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(seen.runStarts, 0) << "no bot started a run";
  EXPECT_GT(seen.runStops, 0) << "no bot stopped a run";
  EXPECT_GT(seen.coverEntries, 0) << "no bot went into cover";
}

}  // namespace
}  // namespace Korvane::View
