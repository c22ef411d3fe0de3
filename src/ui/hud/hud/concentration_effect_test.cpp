// Tests of the concentration effect: it follows the second active perk's states, slows the game only while
// the perk is active, fades the roll-back plane by property id on real time, and never leaves the game slow.
#include "ui/hud/hud/concentration_effect.h"

#include <gtest/gtest.h>

#include "battle/world/buff_records.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "ui/hud/map/hud_battle_fixture_test.h"

namespace Korvane::View::UI {
namespace {

using BuffState = GDI::Perks::Conditional::BuffState;

// The tests write a state into the player's second perk, run frames and read back what reached the
// plane, the audio source and the global clock. The fixture builds the effect under a HUD with a
// viewport of known size, gives the roll-back material known start values and raises the spawn
// event, since the effect ignores perks until it knows its player. A state written by Perk is seen
// only on the next frame, so each change is followed by one.
class ConcentrationTest : public Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    // OnSpawn takes the plane's size from the rectangle of the object that carries this component.
    hudObject->AddComponent<CanvasScalerViewport>();
    hudObject->GetComponent<Platform::RectTransform>()->sizeDelta = {1600.0f, 900.0f};
    fxGo = Make("FX", hudObject);
    Platform::GameObject* fxObject = fxGo;
    fxObject->AddComponent<Platform::AudioSource>();
    Platform::GameObject* planeObject = Make("Plane", fxObject);
    plane = planeObject->AddComponent<Platform::MeshRenderer>();
    fx = fxObject->AddComponent<UIFX>();
    fx->FXPlane = plane;
    fx->Concentration = std::make_shared<Platform::Material>("Concentration");
    fx->ConcentrationRollback = std::make_shared<Platform::Material>("Rollback");
    // Start values of 0.8 for scale and 0.4 for strength, from which the fade results below
    // follow.
    fx->ConcentrationRollback->SetFloat(Platform::Shader::PropertyToID(UIFX::RefractionScaleName), 0.8f);
    fx->ConcentrationRollback->SetFloat(Platform::Shader::PropertyToID(UIFX::RefractionStrengthName), 0.4f);
    fx->ConcentrationSFX = std::make_shared<Platform::AudioClip>("sfx", 1.0f);
    MakePawn(0);
    Store().AddComponentData(player, Battle::Buffs::ActivePerksData{});
    StartHud();
    hud->MyMobSpawned.Raise(player, pawn);
    // Lets Update drop the spawn subscription before the test begins.
    Frame();
  }
  void TearDown() override {
    // The clock is shared between tests, so one that fails half-way must not leave the next
    // running slow.
    Platform::Clock::Default().SetTimeScale(1.0f);
    HudBattleTest::TearDown();
  }
  // The second perk's state, its slow-time multiplier in tenths and its roll-back seconds.
  void Perk(BuffState state, std::uint8_t slowTenths = 20, float rollback = 2.0f) {
    auto perks = Store().GetComponentData<Battle::Buffs::ActivePerksData>(player);
    perks.Perk2.Buff.State = state;
    perks.Perk2.Params = slowTenths;
    perks.Perk2.Buff.RollbackTime = rollback;
    Store().SetComponentData(player, perks);
  }
  // Asks the renderer instead of the effect's own block, so it proves that the values were handed
  // to the plane.
  float Override(std::string_view name) const {
    Platform::MaterialPropertyBlock block;
    plane->GetPropertyBlock(block);
    return block.GetFloat(Platform::Shader::PropertyToID(name));
  }
  float TimeScale() const { return Platform::Clock::Default().TimeScale(); }

  Platform::MeshRenderer* plane = nullptr;
  UIFX* fx = nullptr;
  Platform::GameObject* fxGo = nullptr;
};

TEST_F(ConcentrationTest, ActiveSlowsTheGameRollBackFadesOnRealTimeAndCooldownEndsIt) {
  EXPECT_FALSE(plane->enabled());
  EXPECT_FLOAT_EQ(plane->transform()->localScale.x, 1600.0f) << "the plane covers the viewport";
  EXPECT_FLOAT_EQ(plane->transform()->localScale.y, 900.0f);

  Perk(BuffState::Active, 20);
  Frame();
  EXPECT_TRUE(plane->enabled());
  EXPECT_EQ(plane->sharedMaterial, fx->Concentration);
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
  EXPECT_EQ(fxGo->GetComponent<Platform::AudioSource>()->OneShotCount(), 1);

  Perk(BuffState::RollBack, 20, 2.0f);
  Frame();
  EXPECT_EQ(plane->sharedMaterial, fx->ConcentrationRollback)
      << "the material is swapped on this renderer only";
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f) << "the game stays slow while the effect fades";
  EXPECT_FLOAT_EQ(Override(UIFX::RefractionScaleName), 0.8f);
  Frames(59);  // just under the 1 s hold, in real seconds although the game runs at half speed
  EXPECT_FLOAT_EQ(Override(UIFX::RefractionStrengthName), 0.4f);
  // Now 89 frames, about 1.48 s, have passed since the roll-back began. The fade is 48 percent
  // done, leaving 0.8 * 0.52, about 0.42, which is why the check has a tolerance.
  Frames(30);  // half-way through the fade
  EXPECT_NEAR(Override(UIFX::RefractionScaleName), 0.4f, 0.02f);
  // At 129 frames, about 2.15 s, the end at 2 s is behind, so the value must be exactly 0.
  Frames(40);
  EXPECT_FLOAT_EQ(Override(UIFX::RefractionScaleName), 0.0f);
  EXPECT_FALSE(fx->IsRollingBack());

  Perk(BuffState::Cooldown);
  Frame();
  EXPECT_FALSE(plane->enabled());
  EXPECT_FALSE(plane->HasPropertyBlock()) << "the overrides are cleared";
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(ConcentrationTest, ActiveStraightToCooldownAndDisablingBothRestoreTheTimeScale) {
  // 40 tenths make a multiplier of 4, so the scale is 0.25.
  Perk(BuffState::Active, 40);
  Frame();
  EXPECT_FLOAT_EQ(TimeScale(), 0.25f);
  Perk(BuffState::Cooldown);
  Frame();
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(plane->enabled());

  Perk(BuffState::Active, 40);
  Frame();
  // Confirms the game really is slow first; otherwise the check after disabling would prove
  // nothing.
  ASSERT_FLOAT_EQ(TimeScale(), 0.25f);
  // No frame follows, so the restoring must happen in OnDisable itself and not in a later Update.
  fxGo->SetActive(false);
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f) << "a disabled effect never leaves the game slow";
  EXPECT_FALSE(plane->enabled());
}

TEST_F(ConcentrationTest, AZeroMultiplierKeepsTheGamesPaceAndAZeroRollBackEndsTheFadeAtOnce) {
  Perk(BuffState::Active, 0);
  Frame();
  EXPECT_TRUE(plane->enabled());
  EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
  // One warning for the one change of state, not one per frame.
  EXPECT_EQ(CountLog("gives no time scale"), 1u);

  Perk(BuffState::RollBack, 0, 0.0f);
  // With no time to fade, this single frame writes the zeros and leaves the fade stopped.
  Frame();
  EXPECT_FALSE(fx->IsRollingBack());
  EXPECT_FLOAT_EQ(Override(UIFX::RefractionScaleName), 0.0f);
  EXPECT_FLOAT_EQ(Override(UIFX::RefractionStrengthName), 0.0f);
}

}  // namespace
}  // namespace Korvane::View::UI
