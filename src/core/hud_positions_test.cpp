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

namespace {

// Numbers no screen can show take the control's default; the other controls are still read.
TEST(HUDPositions, OutOfRangeNumbersKeepTheControlsDefault) {
  struct Case {
    const char* fire;
    bool read;
  };
  const Case cases[] = {
      {R"({"x":1,"y":2,"z":0.5,"w":10})", true},  // the limits themselves are fine
      {R"({"x":10000,"y":-10000,"z":1,"w":1})", true},
      {R"({"x":10001,"y":2,"z":1,"w":1})", false},  // far off screen
      {R"({"x":1,"y":2,"z":0,"w":1})", false},      // a zero scale hides the control
      {R"({"x":1,"y":2,"z":1,"w":-1})", false},     // mirrored
      {R"({"x":1,"y":2,"z":10.5,"w":1})", false},
      {R"({"x":1,"y":2,"z":1,"w":1e300})", false},  // beyond float's range
      {R"({"x":"1","y":2,"z":1,"w":1})", false},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"FireButton":)") + c.fire + R"(,"Wind":{"x":3,"y":4,"z":1,"w":1},"Extra":7})";
    const auto layout = HUDPositions::FromJson(text);
    ASSERT_TRUE(layout) << c.fire;
    EXPECT_EQ(layout->FireButtonPosition() != glm::vec2(-297, 347), c.read) << c.fire;
    EXPECT_EQ(layout->WindPosition(), glm::vec2(3, 4)) << c.fire;
  }
}

TEST(HUDPositions, ATextOverSixteenKilobytesReadsAsDefaults) {
  std::string text = HUDPositions().ToJson();
  text.insert(text.size() - 1,
              std::string(",\"pad\":\"") + std::string(HUDPositions::MaxStoredBytes, 'a') + "\"");
  EXPECT_FALSE(HUDPositions::FromJson(text));
  EXPECT_EQ(HUDPositions::FromSetting(text), HUDPositions());
  // A number the parser cannot hold makes the text unreadable as a whole.
  EXPECT_EQ(HUDPositions::FromSetting(R"({"FireButton":{"x":1e999,"y":2,"z":1,"w":1}})"), HUDPositions());
}

}  // namespace
