// Tests of the compass: the cardinal letters by facing, marker positions at the strip's edges and centre,
// scale and alpha by distance, the player markers made on activation and the nearest player, and the
// steady frame with 16 markers.
#include "ui/hud/map/compass.h"

#include <gtest/gtest.h>

#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "ui/hud/map/hud_battle_fixture_test.h"

namespace Korvane::View::UI::Compass {
namespace {

// At this width one degree takes 5 units, so the edges at 90 degrees lie at -450 and 450.
constexpr float W = 900.0f;  // strip width

// Builds the panel by hand on the battle fixture, with a strip, four letters and a marker
// template. Tests call Track and then Activate to get player markers, and Face and then Frame to
// turn the view.
class CompassTest : public Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    Platform::GameObject* object = Make("Compass", hudObject, false);
    panel = object->AddComponent<CompassPanel>();
    // Awake reads _hud to subscribe to the spawn event, so it is set here, ahead of StartHud.
    panel->_hud = hud;
    auto* strip = Make("Strip", object)->AddComponent<Platform::RectTransform>();
    strip->sizeDelta = {W, 40.0f};
    panel->_gameWorld = strip;
    // Pointers to the fixture's own fields let one loop make the letters and keep them for the
    // checks.
    Platform::RectTransform** letters[] = {&north, &east, &south, &west};
    const char* names[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) *letters[i] = Make(names[i], object)->AddComponent<Platform::RectTransform>();
    panel->_north = north;
    panel->_east = east;
    panel->_south = south;
    panel->_west = west;
    Platform::GameObject* prototype = Make("Marker", nullptr, false);
    auto* viewer = prototype->AddComponent<CompassPlayerViewer>();
    viewer->_rectTransform = prototype->AddComponent<Platform::RectTransform>();
    // The icon sits on a child object, so its distance scale stays apart from the root scale that
    // shows and hides the marker.
    viewer->_icon = Make("Icon", prototype)->AddComponent<Platform::Image>();
    panel->_playerViewerTemplate = viewer;
    panel->_parent = &object->transform();
    // The controller is bound to its player before StartHud hands it to the HUD.
    MakePawn(0);
    StartHud();
  }
  // Reads the record, changes two fields and writes it back, so the rest of the player data
  // survives. The panel's rotation follows only when the next Frame runs its Update.
  void Face(float degrees, glm::vec3 position = glm::vec3(0.0f)) {
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
    data.YRotation = degrees;
    data.Position = position;
    Store().SetComponentData(player, data);
  }
  // A tracked player at the position.
  void Track(glm::vec3 position) {
    const auto [p, m] = MakeMob(0, position);
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(p);
    // MakeMob puts the position on the mob only, while the panel reads it from PlayerData, so it
    // is written there too.
    data.Position = position;
    Store().SetComponentData(p, data);
    // Goes straight into the panel's list, bypassing TrackSessionPlayers; call it before
    // Activate(true), which makes the marker.
    panel->_onlinePlayers.push_back(p);
  }
  // Exact comparison works because the scale is written as a literal one or zero, never computed.
  static bool Shown(const Platform::RectTransform* r) { return r->transform()->localScale.x == 1.0f; }

  CompassPanel* panel = nullptr;
  Platform::RectTransform *north = nullptr, *east = nullptr, *south = nullptr, *west = nullptr;
};

TEST_F(CompassTest, LettersStandAtTheirBearingRelativeToTheFacing) {
  panel->Activate(true);
  // The rows for -10 and 720 expect the same as 350 and 0, which covers the wrap. At 350 north
  // stands at 10 / 180 * 900 = 50 and west at -400.
  const struct {
    float facing;
    bool n, e, s, w;
    float nx, ex, wx;
  } cases[] = {
      {0.0f, true, true, false, false, 0.0f, W / 2, 0.0f},
      {350.0f, true, false, false, true, W / 18, 0.0f, (270.0f - 350.0f) / 180.0f * W},
      {-10.0f, true, false, false, true, W / 18, 0.0f, (270.0f - 350.0f) / 180.0f * W},
      {90.0f, false, true, false, false, 0.0f, 0.0f, 0.0f},
      {720.0f, true, true, false, false, 0.0f, W / 2, 0.0f},
  };
  for (const auto& c : cases) {
    Face(c.facing);
    Frame();
    EXPECT_EQ(Shown(north), c.n) << c.facing;
    EXPECT_EQ(Shown(east), c.e) << c.facing;
    EXPECT_EQ(Shown(south), c.s) << c.facing;
    EXPECT_EQ(Shown(west), c.w) << c.facing;
    // A hidden letter is not moved, so x is checked only for letters that should be visible.
    if (c.n) {
      EXPECT_NEAR(north->anchoredPosition.x, c.nx, 1e-3f) << c.facing;
    }
    if (c.e) {
      EXPECT_NEAR(east->anchoredPosition.x, c.ex, 1e-3f) << c.facing;
    }
    if (c.w) {
      EXPECT_NEAR(west->anchoredPosition.x, c.wx, 1e-3f) << c.facing;
    }
  }
}

TEST_F(CompassTest, MarkersBeyondNinetyDegreesStayAtTheNearerEdge) {
  // The player stands off the origin, so a position measured from the origin instead would fail
  // the checks below.
  Face(0.0f, {5.0f, 0.0f, 5.0f});
  panel->Activate(true);
  Frame();
  const glm::vec3 o(5.0f, 0.0f, 5.0f);
  // Bearing 180 wraps to -180, which picks the left edge.
  EXPECT_NEAR(panel->CalculateMarkerPosition(o + glm::vec3(0, 0, -10)), -W / 2, 1e-3f) << "straight behind";
  EXPECT_NEAR(panel->CalculateMarkerPosition(o + glm::vec3(10, 0, -10)), W / 2, 1e-3f) << "bearing +135";
  // The height difference of 3 must not matter: the bearing is still 45, so x is 225.
  EXPECT_NEAR(panel->CalculateMarkerPosition(o + glm::vec3(10, 3, 10)), 45.0f / 180.0f * W, 1e-2f);
  EXPECT_NEAR(panel->CalculateMarkerPosition(o + glm::vec3(-10, 0, 10)), -45.0f / 180.0f * W, 1e-2f);
  EXPECT_EQ(panel->CalculateMarkerPosition(o + glm::vec3(0, 7, 0)), 0.0f) << "the player's own spot: centre";
  EXPECT_FLOAT_EQ(panel->CalculateDistance(o + glm::vec3(3, 100, 4)), 5.0f) << "height ignored";
}

// Needs no fixture, since both functions are static. The rows at 100 and 100.5 stand on either
// side of the step at MIN_DISTANCE, and 1200 checks that values stop falling past MAX_DISTANCE.
TEST(CompassAppearance, ScaleAndAlphaByDistance) {
  const struct {
    float d, scale, alpha;
  } cases[] = {
      {0.0f, 1.5f, 1.0f},        {100.0f, 1.5f, 1.0f},   {100.5f, 1.5f - 0.75f * 0.1005f, 1.0f - 0.05025f},
      {550.0f, 1.0875f, 0.725f}, {1000.0f, 0.75f, 0.5f}, {1200.0f, 0.75f, 0.5f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(CompassPanel::CalculateScale(c.d), c.scale, 1e-5f) << c.d;
    EXPECT_NEAR(CompassPanel::CalculateAlpha(c.d), c.alpha, 1e-5f) << c.d;
  }
}

TEST_F(CompassTest, ActivationMakesAMarkerPerPlayerAndTracksTheNearest) {
  // The farther player is added first, so index 1 can win only by distance, not by order.
  Track({0.0f, 0.0f, 550.0f});
  Track({0.0f, 0.0f, 50.0f});
  panel->Activate(true);
  ASSERT_EQ(panel->PlayerViewers().size(), 2u);
  Frame();
  EXPECT_EQ(panel->NickShown(), 1);
  const CompassPlayerViewer* far = panel->PlayerViewers()[0];
  // At 550 m the icon shrinks to 1.0875 while the marker's root stays at one.
  EXPECT_FLOAT_EQ(far->_icon.Get()->transform()->localScale.x, 1.0875f);
  EXPECT_FLOAT_EQ(far->_icon.Get()->color.a, 0.725f);
  EXPECT_EQ(far->_rectTransform.Get()->transform()->localScale, glm::vec3(1.0f));

  panel->Activate(false);
  EXPECT_EQ(panel->NickShown(), -1);
  // The pointer taken before deactivation is still good, because markers are hidden and not
  // destroyed.
  EXPECT_EQ(far->_rectTransform.Get()->transform()->localScale, glm::vec3(0.0f));
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  panel->Activate(true);
  EXPECT_EQ(panel->PlayerViewers().size(), 2u) << "markers are reused, never remade";
}

// The players spread from (-300, -500) to (260, 480) in x and z, so they lie on different sides of
// the viewer and both within and beyond 100 m.
TEST_F(CompassTest, SteadyFramesWithSixteenMarkersAllocateNothing) {
  // Fifteen players (the session's other slots) and the quest place.
  for (int i = 0; i < 15; ++i)
    Track({static_cast<float>(i * 40 - 300), 0.0f, static_cast<float>(i * 70 - 500)});
  Platform::GameObject* questObject = Make("Quest", panel->gameObject());
  // Gets no icon: Update only moves the quest marker and never changes its appearance.
  auto* quest = questObject->AddComponent<CompassMarker>();
  quest->_rectTransform = questObject->AddComponent<Platform::RectTransform>();
  panel->_quest = quest;
  panel->_questPos = {30.0f, 0.0f, -20.0f};
  panel->Activate(true);
  // Warm-up turning from 0 to 323 degrees, so each letter is shown and hidden and first-time
  // allocations happen before counting starts.
  for (int i = 0; i < 20; ++i) {
    Face(static_cast<float>(i * 17));
    Frame();
  }
  ::Testing::AllocationCounter counter;
  // One degree a frame for almost three full turns, which also takes in the wrap from 359 to 0.
  for (int i = 0; i < 1000; ++i) {
    Face(static_cast<float>(i % 360));
    Frame();
  }
  EXPECT_EQ(counter.Count(), 0u);
  EXPECT_EQ(panel->PlayerViewers().size(), 15u);
}

}  // namespace
}  // namespace Korvane::View::UI::Compass
