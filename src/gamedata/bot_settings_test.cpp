// Tests of the bot weight curves and the bots' damage table by tier.
#include "gamedata/bot_settings.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::GDI::AI {
namespace {

// Checks the two weight types and the tier table against numbers worked out by hand. The medkit
// curve and the tier ranges are the defaults from the header, so changing a default there fails a
// test here. Each test builds its own objects and shares nothing with the others.
TEST(StepWeight, FlatOutsideTheInputsLinearBetween) {
  const BrainSettings brain;
  struct Case {
    StepWeight step;
    float input, weight;
  };
  // The {2, 1, 2, 5} rows have a span of zero width: exactly 2 must give the start weight 1, and 3
  // the finish weight 5.
  const Case cases[] = {
      {brain.UseMedkit_HP, 0.4f, 1.0f},     {brain.UseMedkit_HP, 0.6f, 0.5f},
      {brain.UseMedkit_HP, 0.8f, 0.0f},     {{2, 1, 2, 5}, 2.0f, 1.0f},
      {{2, 1, 2, 5}, 1.0f, 1.0f},           {{2, 1, 2, 5}, 3.0f, 5.0f},
      {StepWeight::LinearUp, 0.25f, 0.25f}, {StepWeight::LinearDown, 0.25f, 0.75f},
      {StepWeight::LinearUp, -1.0f, 0.0f},  {StepWeight::LinearDown, 7.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.step.Evaluate(c.input), c.weight, 1e-5f) << c.input;
}

TEST(BooleanWeight, FloatStatesFromHalfAreTrue) {
  const BooleanWeight w{0.2f, 0.9f};
  EXPECT_FLOAT_EQ(w.Evaluate(0.5f), 0.9f);
  EXPECT_FLOAT_EQ(w.Evaluate(0.49f), 0.2f);
  // A bool argument picks the bool overload, with no threshold involved.
  EXPECT_FLOAT_EQ(w.Evaluate(true), 0.9f);
  EXPECT_FLOAT_EQ(w.Evaluate(false), 0.2f);
}

TEST(BotProgressionInfo, TierRangesAndBadTiers) {
  const BotProgressionInfo info;
  EXPECT_EQ(info.GetSvdDamagePercentFor(0), Vector2Record(-40, -30));
  EXPECT_EQ(info.GetSvdDamagePercentFor(3), Vector2Record(50, 80));
  EXPECT_EQ(info.GetSvdDamagePercentFor(6), Vector2Record(170, 190));
  // 7 is the first tier past the table.
  for (int tier : {7, -1, 100})
    EXPECT_THROW(info.GetSvdDamagePercentFor(tier), Lumora::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Korvane::GDI::AI
