// Tests of the match icon table: first entry wins, a map without an entry has no icon, a match image
// without an entry falls back to the last one.
#include "game/match_icons.h"

#include <gtest/gtest.h>

#include "platform/log_output.h"

namespace Korvane::View::UI {
namespace {

using GDI::EntityType;
using GDI::Matches::EMatchImage;

TEST(MatchIcons, MapsAndMatchImagesFindTheirFirstEntry) {
  const auto a = Platform::Sprite::Create("a");
  const auto b = Platform::Sprite::Create("b");
  const auto c = Platform::Sprite::Create("c");
  MatchIcons icons;
  const EntityType cuba(static_cast<std::uint16_t>(0x8001));
  const EntityType hotel(static_cast<std::uint16_t>(0x8002));
  icons._locationIcons = {{cuba, a}, {cuba, b}};
  icons._matchIconsList = {{EMatchImage::Cuba_1, a}, {EMatchImage::Cuba_1, b}, {EMatchImage::Hotel_1, c}};

  EXPECT_EQ(icons.GetSpriteByMap(cuba), a.get());
  EXPECT_EQ(icons.GetSpriteByMap(hotel), nullptr);
  EXPECT_EQ(icons.GetSpriteByMatch(EMatchImage::Cuba_1), a.get());
  EXPECT_EQ(icons.GetSpriteByMatch(EMatchImage::Airport_1), c.get()) << "no entry: the last entry's sprite";
}

TEST(MatchIcons, AnEmptyImageListIsAConfigurationErrorNotAReadPastTheEnd) {
  Platform::LogCapture log;
  MatchIcons icons;
  EXPECT_EQ(icons.GetSpriteByMatch(EMatchImage::Cuba_1), nullptr);
  EXPECT_TRUE(log.Contains("[MatchIcons] - GetSpriteByMatch: no match icons set"));
}

}  // namespace
}  // namespace Korvane::View::UI
