// Tests of the effect controllers on the manual clock: heal and repair, armour build-up, blood overlay,
// shot trail and the self-switching object.
#include "tools/effects.h"

#include "tools/tools_test_fixture_test.h"

namespace Korvane::Tools {
namespace {

class Effects : public Testing::ToolsTest {};

// [SECTION] Heal and repair

class HealEffect : public Testing::ToolsTest {
 protected:
  // Both renderers start from one shared material, so a test can tell the instances of the
  // controller from the original and check that the original stays unchanged. Only the icon gets
  // an Image, as the fill is written there; iconTop is just switched on and off.
  void SetUp() override {
    ToolsTest::SetUp();
    shared = Platform::Material::ByKey("CharacterSkin");
    body = Make("Body")->AddComponent<Platform::SkinnedMeshRenderer>();
    head = Make("Head")->AddComponent<Platform::SkinnedMeshRenderer>();
    body->sharedMaterial = head->sharedMaterial = shared;
    icon = Make("HealthIcon");
    icon->AddComponent<Platform::Image>();
    iconTop = Make("HealthIconTop");
    fxHead = Make("FxHead", nullptr, false);
    fxBody = Make("FxBody", nullptr, false);
  }
  // Fills in the heal side only and leaves the repair handles empty. The references are set in the
  // callback because Start reads them once, in the first frame.
  CharRestoreController* MakeController(float healTime) {
    return MakeComponent<CharRestoreController>("Restore", [&](CharRestoreController& c) {
      c.fHealTime = healTime;
      c.HealColor = {0.0f, 1.0f, 0.0f, 1.0f};
      c.CharBody = body;
      c.CharHead = head;
      c.HealthIcon = icon;
      c.HealthIconTop = iconTop;
      c.gFxHeadHeal = fxHead;
      c.gFxBodyHeal = fxBody;
    });
  }
  float Fill() const { return icon->GetComponent<Platform::Image>()->fillAmount(); }

  std::shared_ptr<Platform::Material> shared;
  Platform::SkinnedMeshRenderer* body = nullptr;
  Platform::SkinnedMeshRenderer* head = nullptr;
  Platform::GameObject* icon = nullptr;
  Platform::GameObject* iconTop = nullptr;
  Platform::GameObject* fxHead = nullptr;
  Platform::GameObject* fxBody = nullptr;
};

TEST_F(HealEffect, FillsOverTwoSecondsThenFadesForOne) {
  CharRestoreController* restore = MakeController(2.0f);
  // Runs Start without a request, so that the material instances exist before the heal begins.
  Frame();  // start: own material instances
  ASSERT_NE(restore->CharBodyMaterial, shared) << "the character gets its own instance";
  restore->isHealEnable = true;
  Frame(0.1);
  EXPECT_TRUE(fxHead->activeSelf());
  EXPECT_TRUE(iconTop->activeSelf());
  EXPECT_EQ(restore->CharBodyMaterial->GetColor(CharRestoreController::ColorProperty),
            (Platform::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  // The request is taken up and advanced in the same frame: 0.1 s of 2 s is a fill of 0.05.
  EXPECT_NEAR(Fill(), 0.05f, 1e-5f);

  // Starts at 1 to count the frame above. The position is sampled before each further frame, so
  // the loop sees the values of the running heal only; the limit of 100 keeps a heal that never
  // ends from hanging the test.
  int frames = 1;
  float highest = 0.0f;
  while (restore->isHealActive && frames < 100) {
    highest = std::max(highest, restore->fCurrentFadePos);
    Frame(0.1);
    ++frames;
  }
  // Twenty frames of 0.1 s may add up to a hair under or over 2, so the heal ends in frame 21 or
  // 22. The tolerance covers both.
  EXPECT_NEAR(frames * 0.1, 2.1, 0.11) << "about 2 s of fill, then the frame that ends the heal";
  EXPECT_GE(highest, 0.999f);
  EXPECT_LE(highest, 1.05f) << "just over 1 at most";
  EXPECT_EQ(Fill(), 0.0f);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_TRUE(restore->isFadeTimerActive);
  EXPECT_FALSE(shared->HasProperty(CharRestoreController::FadeProperty))
      << "the shared material is untouched";

  int fadeFrames = 0;
  while (restore->isFadeTimerActive && fadeFrames < 100) {
    Frame(0.1);
    ++fadeFrames;
  }
  // The fade already took one step in the frame that ended the heal. About nine more use up the
  // second and one further frame writes the zeros, with rounding adding at most another.
  EXPECT_NEAR(fadeFrames, 10, 1) << "about 1 s of fade after the frame that started it";
  EXPECT_EQ(restore->CharHeadMaterial->GetFloat(CharRestoreController::FadeProperty), 0.0f);
  EXPECT_EQ(restore->CharHeadMaterial->GetFloat(CharRestoreController::ProgressProperty), 0.0f);
  EXPECT_EQ(restore->fCurrentFadeTime, 1.0f);

  // The particle timer has run since the heal began, about 3 s by now, so 30 more frames take it
  // well past 4 s.
  for (int i = 0; i < 30; ++i) Frame(0.1);
  EXPECT_FALSE(fxHead->activeSelf()) << "particles go after their 4 s";
}

TEST_F(HealEffect, ZeroDurationEndsAtOnceAndMissingRenderersAreSkipped) {
  body->gameObject()->SetActive(true);
  // Leaves the controller without a head renderer, so its head material is null while the body is
  // still driven.
  Platform::DestroyImmediate(head->gameObject());
  head = nullptr;
  CharRestoreController* restore = MakeController(0.0f);
  restore->isHealEnable = true;
  // This one frame covers Start, the request and the end of the heal, as a duration of zero goes
  // straight to the closing branch of Step.
  Frame(0.1);
  EXPECT_FALSE(restore->isHealActive) << "a heal of no length ends in its first frame";
  EXPECT_TRUE(restore->isFadeTimerActive);
  EXPECT_EQ(Fill(), 0.0f);
  EXPECT_EQ(LogCount("[CharRestoreController] missing material"), 1u);
}

// [SECTION] Armour build-up

TEST_F(Effects, ArmourPartsAppearInStepsOfASeventhOfASecond) {
  std::vector<Platform::GameObject*> parts;
  Platform::GameObject* drones = Make("Drones", nullptr, false);
  auto* armour = MakeComponent<FX_BodyArmorController>("Armour", [&](FX_BodyArmorController& a) {
    for (int i = 0; i < 26; ++i) {
      parts.push_back(Make("Part" + std::to_string(i), nullptr, false));
      a.ListArmorParts.emplace_back(parts.back());
    }
    a.FX_Drones_1 = drones;
  });
  // A frame of no length runs Start, which computes and logs the step, without using up any time.
  Frame(0.0);
  // 2 s over 14 steps, printed as a float. The spaces before the colon belong to the logged text.
  EXPECT_EQ(LogCount("fPauseForEnablePartTime   :0.14285715"), 1u);
  armour->isEnableForTest = true;
  // Uses up the pause exactly, but the build-up is only released by the next frame, the first to
  // find the countdown no longer above zero.
  Frame(0.5);
  EXPECT_TRUE(drones->activeSelf());
  Frame(0.0);  // the 0.5 s pause is over
  ASSERT_TRUE(armour->isParticleStarted);

  const double step = 1.001 / 7.0;  // a hair over 1/7 s: every frame lands in the next row
  Frame(step);
  EXPECT_TRUE(parts[0]->activeSelf() && parts[1]->activeSelf()) << "the first step shows parts 0 and 1";
  EXPECT_FALSE(parts[2]->activeSelf());
  // Part 25 belongs to the row of 13 steps. The frame before the loop showed the opening row, so
  // the thirteenth frame in here is the first to show it, and it is checked as still hidden before
  // each one.
  for (int i = 0; i < 13; ++i) {
    EXPECT_FALSE(parts[25]->activeSelf()) << "step " << i;
    Frame(step);
  }
  EXPECT_TRUE(parts[25]->activeSelf()) << "after 13 steps of 1/7 s";
  for (auto* part : parts) EXPECT_TRUE(part->activeSelf()) << part->name;
  // Fourteen frames have taken off 2.002 s, so the first of these two finds the time used up and
  // hides everything. The second confirms that the effect does not start again.
  Frame(step);
  Frame(step);
  EXPECT_FALSE(armour->isEnableForTest) << "the effect ended";
  EXPECT_FALSE(drones->activeSelf());
  for (auto* part : parts) EXPECT_FALSE(part->activeSelf()) << part->name;
}

TEST_F(Effects, ArmourWithTooFewPartsAndNoStepsLogsOnceAndRuns) {
  Platform::GameObject* part = Make("OnlyPart", nullptr, false);
  auto* armour = MakeComponent<FX_BodyArmorController>("Armour", [&](FX_BodyArmorController& a) {
    a.ListArmorParts.emplace_back(part);
    a.fPartAmount = 0.0f;
    // With no pause the build-up is released by the first update, and 40 frames of 0.1 s leave
    // ample room for its 2 s.
    a.PauseForParticleStart = 0.0f;
  });
  armour->isEnableForTest = true;
  for (int i = 0; i < 40 && armour->isEnableForTest; ++i) Frame(0.1);
  EXPECT_FALSE(armour->isEnableForTest);
  // Start reports the short list and ShowPart meets missing indices later, yet a component is
  // expected to log a single line for all of them.
  EXPECT_EQ(LogCount("[FX_BodyArmorController]"), 1u);
}

// [SECTION] Blood overlay

class BloodOverlay : public Testing::ToolsTest {
 protected:
  // firstLength applies to sequence 0 and otherLength to the other two. The sequences are drawn at
  // random, so a test may rely only on what holds for each possible pair.
  FlBloodTest* MakeOverlay(std::size_t firstLength, std::size_t otherLength, std::size_t sparks = 4) {
    rim = Make("BloodRim", nullptr, false);
    rim->AddComponent<Platform::Image>();
    return MakeComponent<FlBloodTest>("Blood", [&](FlBloodTest& b) {
      b.BloodRim = rim;
      for (std::size_t i = 0; i < sparks; ++i)
        b.listBloodSprites.push_back(Platform::Sprite::Create("s" + std::to_string(i)));
      for (int i = 0; i < 3; ++i)
        b.listBloodImages.emplace_back(Make("Spark")->AddComponent<Platform::Image>());
      b.imageAnimBlood_1 = Make("Anim1")->AddComponent<Platform::Image>();
      b.imageAnimBlood_2 = Make("Anim2")->AddComponent<Platform::Image>();
      for (auto* list : {&b.listAnimatedBlood_0, &b.listAnimatedBlood_1, &b.listAnimatedBlood_2}) {
        const std::size_t length = list == &b.listAnimatedBlood_0 ? firstLength : otherLength;
        for (std::size_t i = 0; i < length; ++i)
          list->push_back(Platform::Sprite::Create("f" + std::to_string(i)));
      }
    });
  }
  Platform::GameObject* rim = nullptr;
};

TEST_F(BloodOverlay, AlphaStaysWithinHalfAndOneAndEqualLengthsStopOnTheSecondImage) {
  FlBloodTest* blood = MakeOverlay(3, 3);
  blood->isNeedEnable = true;
  Frame(0.01);
  ASSERT_TRUE(blood->isAnimatedBloodEnable);
  EXPECT_TRUE(rim->activeSelf());
  // All sequences have three frames here, so this holds whatever was drawn.
  EXPECT_FALSE(blood->isListImageAnim_1Biggest);
  const glm::vec3 first = blood->imageAnimBlood_1->transform()->position();
  EXPECT_TRUE(first.x >= 160 && first.x < 500 && first.y >= 480 && first.y < 830);
  const glm::vec3 second = blood->imageAnimBlood_2->transform()->position();
  EXPECT_TRUE(second.x >= 2600 && second.x < 3000);

  // Both start outside the possible range, so the first sample replaces them.
  float low = 2.0f, high = -1.0f;
  int frames = 0;
  while (blood->isAnimatedBloodEnable && frames < 1000) {
    Frame(0.01);
    low = std::min(low, blood->fPulseAlpha);
    high = std::max(high, blood->fPulseAlpha);
    EXPECT_EQ(blood->listBloodImages[0]->color.a, blood->fPulseAlpha);
    ++frames;
  }
  EXPECT_GE(low, 0.5f);
  EXPECT_LE(high, 1.0f);
  EXPECT_FALSE(blood->isAnimatedBloodEnable) << "the second image reached its last frame";
  // The last index of a three-frame sequence, which the second image must have reached because it
  // decides the end when lengths are equal.
  EXPECT_EQ(blood->CurrentSpriteNumberAnim_2, 2);
  EXPECT_FALSE(rim->activeSelf());
}

TEST_F(BloodOverlay, ShortListsAreSkippedWithOneLine) {
  // An empty sequence 0, single frames in the others and two spark sprites: several shortages at
  // once that must still give one line.
  FlBloodTest* blood = MakeOverlay(0, 1, 2);
  blood->AnimBloodFramesInSecondAmount = 0.0f;
  for (int i = 0; i < 3; ++i) {
    blood->isNeedEnable = true;
    Frame(0.1);
  }
  EXPECT_EQ(LogCount("[FlBloodTest]"), 1u);
  EXPECT_EQ(blood->FrameCulldownTime, 0.0f) << "no frame rate: no division by zero";
  // With no frame time and such short sequences the animation ends in the frame after its start,
  // but the third request restarted it in that same frame. The overlay is therefore still running
  // here, and Pulse gets to write the middle value.
  blood->fPulseAmplitude = 0.0f;
  Frame(0.1);
  EXPECT_EQ(blood->fPulseAlpha, 0.75f);
}

// [SECTION] Shot trail and energy cylinder

TEST_F(Effects, ShotTrailStopsGrowingAtScale500) {
  Platform::GameObject* shot = Make("LastShot");
  Platform::GameObject* trail = Make("Trail");
  auto* controller = MakeComponent<LastShotController>("Shot", [&](LastShotController& c) {
    c.LastShot = shot;
    c.ShotTrail = trail;
  });
  Frame();
  EXPECT_FALSE(shot->activeSelf());
  controller->isLastShotStart = true;
  float previous = trail->transform().localScale.z;
  int frames = 0;
  while (frames < 100) {
    // Moving 10 per frame makes the growth 10, 20, 30 and so on. From scale 1 the ninth frame
    // reaches 451 and the tenth 551, after which the scale stands still and the loop breaks.
    trail->transform().localPosition.z += 10.0f;  // the trail travels
    Frame();
    ++frames;
    const float scale = trail->transform().localScale.z;
    if (scale == previous) break;
    previous = scale;
  }
  EXPECT_GE(previous, 500.0f);
  EXPECT_LT(previous, 500.0f + 10.0f * frames) << "stopped on the first frame at or above 500";
  controller->isNeedReset_Disable = true;
  // The reset runs before the growth test and hides LastShot, so the restored scale of 1 is not
  // stretched again in the same frame.
  Frame();
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_EQ(trail->transform().localScale.z, 1.0f);
}

TEST_F(Effects, EnergyCylinderSwitchesItselfOff) {
  auto* cylinder = MakeComponent<EnergyCylinderController>("Cylinder", [](EnergyCylinderController&) {});
  cylinder->DisableEnergyCylinder();
  EXPECT_FALSE(cylinder->gameObject()->activeSelf());
  // The second call takes the path where the object is already off.
  cylinder->DisableEnergyCylinder();
  EXPECT_FALSE(cylinder->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Korvane::Tools
