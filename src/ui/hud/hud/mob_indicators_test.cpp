// Tests of the mob indicators: who gets an enabled panel (teammates in front, enemies in the scope and in
// sight, never the own mob or a chameleon), the trailing health bar, panels of mobs that are gone, and the
// steady frame with 15 other mobs.
#include "ui/hud/hud/mob_indicators.h"

#include <gtest/gtest.h>

#include "gamedata/perk_settings.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "testing/alloc_counter.h"
#include "ui/hud/map/hud_battle_fixture_test.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/text_binders.h"
#include "view/battle/characters/mob_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::Entities::MobData;

// Checks the manager from outside, by stepping whole HUD frames and then looking its panels up by
// mob. SetUp wires two template panels and the thresholds into the manager, then makes the own mob
// on team 0 and starts the HUD. A test places mobs with hand-built views through MobAt, changes
// their data or their renderers, and steps at least one frame before it reads a panel. Positions
// are written as head centres with the camera looking along +z, so x = 0 is the middle of the
// screen.
class MobIndicators : public Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    // Pins the screen size, so the centre and size checks do not depend on what ran before.
    Platform::Screen::SetResolution(1920, 1080);
    // Views live under a switched-off holder: found as enabled, but their own per-frame work stays idle.
    views = Make("Views", nullptr, false);
    // A switched-off parent keeps the templates themselves inactive in the scene, although their
    // own flags are on.
    Platform::GameObject* templates = Make("Templates", nullptr, false);
    enemyTemplate = Make("Enemy", templates)->AddComponent<MobIndicatorViewModel>();
    mateTemplate = Make("Mate", templates)->AddComponent<MobIndicatorViewModel>();
    for (MobIndicatorViewModel* panel : {enemyTemplate, mateTemplate}) {
      // The panel's name and health widgets, bound as the HUD template binds them.
      Platform::GameObject* name = Make("Name", panel->gameObject(), false);
      name->AddComponent<Platform::TextLabel>();
      auto* text = name->AddComponent<Lumora::Binding::TextProBinder>();
      text->_source.Component = panel;
      text->_source.MemberName = "Name";
      name->SetActive(true);
      Platform::GameObject* bar = Make("Health", panel->gameObject(), false);
      bar->AddComponent<Platform::Image>();
      auto* fill = bar->AddComponent<Lumora::Binding::ImageFillAmountBinder>();
      fill->_source.Component = panel;
      fill->_source.MemberName = "HealthSingleValue";
      bar->SetActive(true);
    }
    manager = Make("Indicators", hudObject)->AddComponent<MobsIndicatorManager>();
    manager->_enemyIndicatorTemplate = enemyTemplate;
    manager->_teamMateIndicatorTemplate = mateTemplate;
    // The mob positions in the tests are picked for these limits. An enemy 10 ahead on the axis
    // passes both, one 4 to the side at that depth is too far from the centre, and one 60 ahead is
    // too small.
    manager->_minMobInScopeDistance = 100.0f;
    manager->_mobInScopeSize = 0.1f;
    manager->_indicatorWorldPosOffset = 0.3f;
    // The own mob is on team 0, which makes team 0 mobs teammates and team 1 mobs enemies in every
    // test below.
    MakePawn(0);
    StartHud();
    Frame();  // the HUD reports its mob
  }
  // A mob whose head centre stands at the point (its body below), with an enabled view.
  Platform::Entity MobAt(std::uint8_t team, glm::vec3 head, const std::function<void(MobData&)>& edit = {}) {
    // MakeMob gets the point 1.7 below the head: a head at (0, 0, 10) puts the mob at (0, -1.7,
    // 10).
    const Platform::Entity mob = MakeMob(team, head - glm::vec3(0.0f, 1.7f, 0.0f), edit).second;
    Platform::GameObject* object = Make("View", views, false);
    auto* view = object->AddComponent<Entities::MobView>();
    auto* body = Make("Body", object)->AddComponent<Platform::SkinnedMeshRenderer>();
    // The body is centred halfway between that point and the head, 1.7 / 2 = 0.85 down.
    body->bounds = {head - glm::vec3(0.0f, 0.85f, 0.0f), {0.3f, 0.85f, 0.3f}};
    auto* headRenderer = Make("Head", object)->AddComponent<Platform::SkinnedMeshRenderer>();
    headRenderer->bounds = {head, {0.15f, 0.15f, 0.15f}};
    view->_bodyRenderer = body;
    view->_headRenderer = headRenderer;
    // Renderers and entity are set before the object is switched on, so the view is complete once
    // it counts as enabled.
    view->SetEntity(mob);
    object->SetActive(true);
    return mob;
  }
  // False both for a mob without a panel and for one whose panel is disabled. A test that cares
  // about the difference checks FindIndicator as well.
  bool Enabled(Platform::Entity mob) const {
    const MobIndicatorViewModel* panel = manager->FindIndicator(mob);
    return panel != nullptr && panel->IsEnabled();
  }

  Platform::GameObject* views = nullptr;
  MobIndicatorViewModel* enemyTemplate = nullptr;
  MobIndicatorViewModel* mateTemplate = nullptr;
  MobsIndicatorManager* manager = nullptr;
};

TEST_F(MobIndicators, TeammatesInFrontAndEnemiesInTheScopeGetEnabledPanels) {
  const Platform::Entity mateAhead = MobAt(0, {4.0f, 0.0f, 20.0f});
  const Platform::Entity mateBehind = MobAt(0, {0.0f, 0.0f, -10.0f});
  const Platform::Entity enemyCentred = MobAt(1, {0.0f, 0.0f, 10.0f});
  const Platform::Entity enemyAside = MobAt(1, {4.0f, 0.0f, 10.0f});
  const Platform::Entity enemyFar = MobAt(1, {0.0f, 0.2f, 60.0f});
  // Nearly centred and closer than the enemy that does get a panel, so only the perk can be what
  // keeps this one out.
  const Platform::Entity chameleon = MobAt(1, {0.05f, 0.0f, 9.0f}, [](MobData& m) {
    m.Stats._activePerk = GDI::Perks::BuffKind::Active_Chameleon;
  });
  Frames(2);
  EXPECT_EQ(manager->FindIndicator(pawn), nullptr) << "the own mob never gets a panel";
  EXPECT_TRUE(Enabled(mateAhead));
  // A teammate behind the camera still owns a panel; it is merely disabled. Enabled alone could
  // not tell this from having none.
  ASSERT_NE(manager->FindIndicator(mateBehind), nullptr);
  EXPECT_FALSE(Enabled(mateBehind)) << "behind the camera";
  EXPECT_TRUE(Enabled(enemyCentred));
  EXPECT_FALSE(Enabled(enemyAside)) << "too far from the centre";
  EXPECT_FALSE(Enabled(enemyFar)) << "too small on screen";
  EXPECT_FALSE(Enabled(chameleon));
  EXPECT_TRUE(manager->FindIndicator(mateAhead)->IsTeamMate());
  EXPECT_FALSE(manager->FindIndicator(enemyCentred)->IsTeamMate());
  // The head is at x = 0, so the panel belongs in the middle; the world offset of 0.3 from SetUp
  // is what should lift it.
  const glm::vec3 placed = manager->FindIndicator(enemyCentred)->transform()->localPosition;
  EXPECT_NEAR(placed.x, 0.0f, 1e-3f);
  EXPECT_GT(placed.y, 0.0f) << "raised above the head";
}

TEST_F(MobIndicators, AnEnemyNeedsSightToAppearButNotToStay) {
  const Platform::Entity enemy = MobAt(1, {0.0f, 0.0f, 10.0f});
  Platform::GameObject* wall = Make("Wall");
  // Centred at z = 5, the wall spans 2 to each side and 2 up and down, so it cuts the straight
  // line to the enemy at z = 10.
  wall->AddComponent<Platform::BoxCollider>()->size = {4.0f, 4.0f, 0.5f};
  wall->transform().SetPosition({0.0f, 0.0f, 5.0f});
  Frames(2);
  EXPECT_FALSE(Enabled(enemy)) << "hidden behind the wall";
  wall->SetActive(false);
  Frame();
  EXPECT_TRUE(Enabled(enemy));
  wall->SetActive(true);
  // The wall is back for three frames only. This covers a brief loss of sight and says nothing
  // about a long one.
  Frames(3);
  EXPECT_TRUE(Enabled(enemy)) << "a short loss of sight keeps it";
  // The view is drawn where its renderers are: move them off the centre.
  for (auto* view : Entities::MobView::AllMobViews()) {
    if (view->Entity() != enemy) continue;
    // The flag includes inactive objects, which is needed because the holder of the views is
    // switched off. A shift of 5 at depth 10 is more than the 4 that already counts as off centre
    // in the first test.
    for (auto* r : view->gameObject()->GetComponentsInChildren<Platform::SkinnedMeshRenderer>(true))
      r->bounds.center.x += 5.0f;
  }
  Frame();
  EXPECT_FALSE(Enabled(enemy)) << "it leaves as soon as it leaves the centre";
}

TEST_F(MobIndicators, TheTrailingBarStartsAtTheHealthAndNeverOvershoots) {
  const Platform::Entity mate = MobAt(0, {0.0f, 0.0f, 10.0f}, [](MobData& m) { m._health = 60; });
  Frame();
  MobIndicatorViewModel* panel = manager->FindIndicator(mate);
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->HealthSingleValue(), 0.6f);
  EXPECT_FLOAT_EQ(panel->SmoothSingleValue(), 0.6f) << "a freshly enabled panel shows both bars equal";
  // Health falls from 0.6 to 0.2 of the maximum. Only the lower bound of the trailing bar is
  // checked after 0.1 s, not its exact speed.
  EditMob(mate, [](MobData& m) { m._health = 20; });
  Frame(0.1);
  EXPECT_FLOAT_EQ(panel->HealthSingleValue(), 0.2f);
  EXPECT_GT(panel->SmoothSingleValue(), 0.2f) << "the loss drains slowly";
  Platform::Clock& clock = Platform::Clock::Default();
  const float maxStep = clock.MaximumDeltaTime();
  // The clock caps the time step of a frame, so without a higher cap the 2 s frame would be
  // shortened and the overshoot never tried. The clock is shared, hence the cap is put back right
  // after the frame.
  clock.SetMaximumDeltaTime(2.0f);
  Frame(2.0);  // 3 × dt = 6 would carry the bar far below the health
  clock.SetMaximumDeltaTime(maxStep);
  EXPECT_FLOAT_EQ(panel->SmoothSingleValue(), 0.2f);
  EditMob(mate, [](MobData& m) { m._health = 90; });
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(panel->SmoothSingleValue(), 0.9f) << "a rise shows at once";
  // Zeroes the maximum while the current health stays at 90, so a plain division would give
  // infinity instead of 0.
  EditMob(mate, [](MobData& m) { m.Stats._stats.Health = 0; });
  Frame();
  EXPECT_FLOAT_EQ(panel->HealthSingleValue(), 0.0f) << "maximum 0: an empty bar";
}

TEST_F(MobIndicators, NamesArePlainTextAndPanelsOfGoneMobsAreDestroyed) {
  const Platform::Entity mate = MobAt(0, {0.0f, 0.0f, 10.0f});
  const Platform::Entity matePlayer = Battle::EntitiesWorld::GetPlayerFromMob(mate);
  // The name belongs to the player entity, not to the mob. This is a copy, so the edit counts only
  // after SetComponentData.
  Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(matePlayer);
  data._name = Battle::InlineText62("<b>Ann</b>");
  Store().SetComponentData(matePlayer, data);
  Frame();
  ASSERT_NE(manager->FindIndicator(mate), nullptr);
  EXPECT_EQ(manager->FindIndicator(mate)->Name(), "<noparse><b>Ann</b></noparse>");
  EXPECT_EQ(manager->IndicatorCount(), 1u);
  // Only the mob goes; its player entity stays, so the panel has to follow the mob's existence.
  Store().DestroyEntity(mate);
  Frames(2);
  EXPECT_EQ(manager->FindIndicator(mate), nullptr);
  EXPECT_EQ(manager->IndicatorCount(), 0u);
}

TEST_F(MobIndicators, SteadyFramesWithFifteenOtherMobsAllocateNothing) {
  // Seven teammates and eight enemies, two of them in the scope.
  for (int i = 0; i < 7; ++i) MobAt(0, {static_cast<float>(i * 3 - 9), 0.0f, 25.0f});
  for (int i = 0; i < 6; ++i) MobAt(1, {static_cast<float>(i * 4 + 5), 0.0f, 30.0f});
  const Platform::Entity a = MobAt(1, {0.0f, 0.0f, 10.0f});
  const Platform::Entity b = MobAt(1, {0.2f, 0.1f, 11.0f});
  for (Platform::Entity mob : Battle::EntitiesWorld::EnumerateMobs(0)) {
    const Platform::Entity p = Battle::EntitiesWorld::GetPlayerFromMob(mob);
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(p);
    // At 33 characters the name exceeds the usual inline buffer of std::string, so a fresh string
    // copy in a frame would show up in the count.
    data._name = Battle::InlineText62("A name past the short-string size");
    Store().SetComponentData(p, data);
  }
  // Warm-up: panels get created and text buffers reach their size before counting starts.
  Frames(30);
  // 7 + 6 + 2 mobs, the own one not included.
  ASSERT_EQ(manager->IndicatorCount(), 15u);
  EXPECT_TRUE(Enabled(a));
  EXPECT_TRUE(Enabled(b));
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) Frame();
  EXPECT_EQ(counter.Count(), 0u);
  // Child 0 is the name label. Its text proves that the binding really ran, so the zero count is
  // not that of an idle HUD.
  const auto* label = manager->FindIndicator(a)->gameObject()->transform().GetChild(0)->gameObject();
  EXPECT_EQ(label->GetComponent<Platform::TextLabel>()->text(),
            "<noparse>A name past the short-string size</noparse>");
}

}  // namespace
}  // namespace Korvane::View::UI
