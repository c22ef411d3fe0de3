// Tests of the HUD layout record: defaults, the stored JSON form and what a bad stored text gives.
#include "core/hud_positions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(HUDPositions, ANewRecordHoldsTheDefaultLayout) {
  const HUDPositions layout;
  EXPECT_EQ(layout.FireButtonPosition(), glm::vec2(-297, 347));
  EXPECT_EQ(layout.FireButtonScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(layout.WindPosition(), glm::vec2(362, -215));
  EXPECT_EQ(layout.OpenMapButtonPosition(), glm::vec2(-107, 210));
}

TEST(HUDPositions, TheStoredFormKeepsTheControlOrderAndReadsBack) {
  HUDPositions layout;
  layout.Entry(HUDPositions::EControl::ZoomSlider) = {1.5f, -2, 0.5f, 0.75f};
  const std::string text = layout.ToJson();
  const auto json = nlohmann::ordered_json::parse(text);
  std::size_t i = 0;
  for (const auto& [key, value] : json.items()) {
    EXPECT_EQ(key, HUDPositions::Names[i++]);
    EXPECT_EQ(value.size(), 4u);
  }
  EXPECT_EQ(i, HUDPositions::ControlCount);
  const auto back = HUDPositions::FromJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, layout);
  EXPECT_EQ(back->ZoomSliderScale(), glm::vec3(0.5f, 0.75f, 1));
}

TEST(HUDPositions, BadStoredTextsFallBackToTheDefaults) {
  EXPECT_FALSE(HUDPositions::FromJson("not json"));
  EXPECT_FALSE(HUDPositions::FromJson("[1, 2]"));
  EXPECT_EQ(HUDPositions::FromSetting(""), HUDPositions());
  EXPECT_EQ(HUDPositions::FromSetting("{broken"), HUDPositions());
  // A control with fewer than four numbers keeps its default; the others are read.
  const auto partial =
      HUDPositions::FromJson(R"({"FireButton":{"x":5,"y":6},"AimButton":{"x":1,"y":2,"z":3,"w":4}})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->FireButtonPosition(), glm::vec2(-297, 347));
  EXPECT_EQ(partial->AimButtonPosition(), glm::vec2(1, 2));
}

}  // namespace
