// Tests of the mover, the main-light script and the teleport platforms on the manual clock.
#include "tools/movers.h"

#include "tools/tools_test_fixture_test.h"

namespace Korvane::Tools {
namespace {

// Drives the scripts frame by frame with chosen time steps and checks positions, flags, shader
// values and log counts. Each test builds its scene through a fixture helper, runs a first frame
// so the scripts start, then changes public fields and steps on. Expected numbers follow from the
// default speed, close distance and fade time unless a test overrides them. The helpers store the
// objects they make in fixture members, so a later call replaces what an earlier one stored.
class Movers : public Testing::ToolsTest {
 protected:
  MoverByPoints* MakeMover(const std::vector<float>& waypointsX) {
    mover = Make("Mover");
    return MakeComponent<MoverByPoints>("Path", [&](MoverByPoints& m) {
      m.gMoverObject = mover;
      for (float x : waypointsX) {
        Platform::GameObject* point = Make("Waypoint");
        point->transform().SetPosition({x, 0.0f, 0.0f});
        m.listWaypoints.emplace_back(&point->transform());
      }
    });
  }
  float MoverX() const { return mover->transform().position().x; }
  Platform::GameObject* mover = nullptr;
};

TEST_F(Movers, StraightLegReachesTheCloseDistanceAfterFourSecondsThenSwitches) {
  MoverByPoints* path = MakeMover({0.0f, 100.0f, 200.0f});
  Frame(0.0);  // starts at game time 0
  // Eight frames make 4 seconds. The last of them still measures 30 units from position 70 before
  // moving to 80, so the switch waits for the next frame.
  for (int i = 0; i < 8; ++i) Frame(0.5);
  EXPECT_FLOAT_EQ(MoverX(), 80.0f) << "20 units/s for 4 s";
  EXPECT_EQ(path->nextMarkerIndex, 1);
  Frame(0.5);
  EXPECT_EQ(path->nextMarkerIndex, 2) << "within 20 units: the next waypoint";
  EXPECT_EQ(path->fixMarkerIndex, 1);
  EXPECT_TRUE(path->isCurvePath);
  // The switch at 80 leaves a fix leg of 20 units, covered in one second: 90 after the first
  // frame, 100 after the second. The other four frames leave the mover there.
  for (int i = 0; i < 6; ++i) Frame(0.5);
  EXPECT_FLOAT_EQ(MoverX(), 100.0f) << "the curve leg settles on the waypoint just reached";
  EXPECT_GE(LogCount("fractionOfJourney   :"), 1u);
}

TEST_F(Movers, AtTheLastWaypointTheMoverStaysAndNeverSwitchesAgain) {
  MoverByPoints* path = MakeMover({0.0f, 100.0f});
  Frame(0.0);
  // Position 80 is reached after eight frames. From then on each frame finds index 1 to be the
  // last of two, so nothing is moved or advanced.
  for (int i = 0; i < 20; ++i) Frame(0.5);
  EXPECT_EQ(path->nextMarkerIndex, 1);
  EXPECT_FALSE(path->isCurvePath);
  EXPECT_FLOAT_EQ(MoverX(), 80.0f) << "held at the close distance of the last waypoint";
}

TEST_F(Movers, BrokenPathsAreSkippedWithOneLine) {
  MoverByPoints* path = MakeMover({5.0f, 5.0f, 50.0f});  // the first leg has no length
  // A distance is never below 0, so it always exceeds -1 and the straight step runs even with the
  // mover on the waypoint. That brings the zero-length leg to its guard, without which the first
  // frame would divide 0 by 0.
  path->ClosedDistance = -1.0f;                          // never reached by distance
  Frame(0.0);
  Frame(0.5);
  EXPECT_FLOAT_EQ(MoverX(), 5.0f) << "a zero leg counts as reached";
  // Index 9 lies past the three entries and -3 below the first, covering both ends of the range
  // check; three failing frames still give a single log line.
  path->nextMarkerIndex = 9;
  Frame(0.5);
  Frame(0.5);
  path->nextMarkerIndex = -3;
  Frame(0.5);
  EXPECT_EQ(LogCount("[MoverByPoints]"), 1u);
}

TEST_F(Movers, SunPublishesItsDirectionToEveryShader) {
  Platform::GameObject* light = Make("MainLight");
  light->transform().SetPosition({5.0f, 6.0f, 7.0f});
  struct Case {
    bool withLight, pcDirection;
    glm::vec3 direction;
  };
  for (const Case& c :
       {Case{false, false, {-1, 0, 0}}, Case{false, true, {1, 0, 0}}, Case{true, false, {-1, 0, 0}}}) {
    // Clears the value of the previous case, so a sun that publishes nothing cannot pass on an old
    // result.
    Platform::Shader::ResetGlobalsForTests();
    auto* sun = MakeComponent<SunOrientation>("Sun", [&](SunOrientation& s) {
      s.isNeed_PC_Direction = c.pcDirection;
      if (c.withLight) s.TransformMainLight = &light->transform();
      // The rotation is set during construction because Start publishes it just once.
      s.transform()->SetRotation(FromEulerDegrees({0.0f, 90.0f, 0.0f}));  // forward +x
    });
    Frame();
    const glm::vec4 published = Platform::Shader::GetGlobalVector(SunOrientation::DirectionProperty);
    // A tolerance is needed here, since rotating by a quaternion rounds. The later comparison can
    // be exact because the value must not have been rewritten.
    EXPECT_NEAR(glm::distance(published, glm::vec4(c.direction, 0.0f)), 0.0f, 1e-5f)
        << c.withLight << c.pcDirection;
    EXPECT_EQ(sun->transform()->position(), c.withLight ? light->transform().position() : glm::vec3(0.0f));

    // The identity rotation points forward along +z. The stored vector must keep its x direction
    // until isNeedUpdate is set.
    sun->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(Platform::Shader::GetGlobalVector(SunOrientation::DirectionProperty), published)
        << "published once without isNeedUpdate";
    sun->isNeedUpdate = true;
    Frame();
    EXPECT_EQ(Platform::Shader::GetGlobalVector(SunOrientation::DirectionProperty).z,
              c.pcDirection ? 1.0f : -1.0f);
    // Removed before the next case, as its isNeedUpdate is now set and it would go on overwriting
    // the global vector.
    Platform::DestroyImmediate(sun->gameObject());
  }
}

// [SECTION] Teleports

class Teleport : public Testing::ToolsTest {
 protected:
  // A platform whose children carry a mesh renderer with two materials.
  Platform::GameObject* WithMaterials(Platform::GameObject* object) {
    auto* renderer = object->AddComponent<Platform::MeshRenderer>();
    renderer->sharedMaterial = Platform::Material::ByKey("TeleportBase");
    // Additional materials follow the shared one, which puts the glow at index 1, where
    // SecondMaterial looks.
    renderer->additionalMaterials.push_back(Platform::Material::ByKey("TeleportGlow"));
    return object;
  }
  // The object names must match the strings that Start and FindRings search for. Without rings
  // only the cylinder, flash and centre are built.
  template <class C>
  C* MakePlatform(bool rings) {
    Platform::GameObject* root = Make("Teleport", nullptr, false);
    cylinder = Make("TeleportEnergyCylinder", root);
    animator = cylinder->AddComponent<Platform::AnimatorRecord>();
    flash = Make("TeleportFlash", root);
    WithMaterials(Make("circle_platform_center", root));
    if (rings) {
      for (int n : TeleportChangeClothes::RingNumbers) {
        Platform::GameObject* part = Make("Part_circle_platform_" + std::to_string(n), root);
        // The renderer sits one level below the ring part, since FindRings looks for the material
        // under the part and not under the root.
        WithMaterials(Make("Teleport_circle_platform_" + std::to_string(n), part));
      }
    }
    character = Make("Character");
    C* teleport = root->AddComponent<C>();
    teleport->CharacterForTest = character;
    // Activated last, once the children and CharacterForTest are in place, because the parts are
    // looked up only at start.
    root->SetActive(true);
    return teleport;
  }
  // Tests the condition before each frame, so it returns 0 if already met. The cap of 100 makes a
  // fade that never ends fail the count instead of hanging.
  int FramesUntil(const std::function<bool()>& done) {
    int frames = 0;
    while (!done() && frames < 100) {
      Frame(0.1);
      ++frames;
    }
    return frames;
  }

  Platform::GameObject* cylinder = nullptr;
  Platform::GameObject* flash = nullptr;
  Platform::GameObject* character = nullptr;
  Platform::AnimatorRecord* animator = nullptr;
};

TEST_F(Teleport, RingPlatformFadesInForAboutASecondAndOutSwappingTheCharacterForTheFlash) {
  auto* teleport = MakePlatform<TeleportChangeClothes>(true);
  Frame(0.0);
  EXPECT_FALSE(cylinder->activeSelf());
  EXPECT_FALSE(flash->activeSelf());
  ASSERT_TRUE(teleport->matTelCyrcle_7);
  EXPECT_EQ(teleport->matTelCyrcle_7->name, "TeleportGlow (Instance)") << "the second material, own instance";

  teleport->isTeleportActive = true;
  const int in = FramesUntil([&] { return teleport->CurrentPosCircleOnLerp >= 1.0f; });
  // Ten steps of 0.1 add up to about 1; float rounding may shift the end by a frame.
  EXPECT_NEAR(in, 10, 1) << "about one second";
  EXPECT_TRUE(cylinder->activeSelf());
  EXPECT_TRUE(animator->GetBool("isActive"));
  EXPECT_FALSE(animator->GetBool("isDisable"));
  // Exact equality holds even if progress ends slightly above 1, because materials get the
  // unclamped value.
  EXPECT_EQ(teleport->matPlatformCenter->GetFloat(TeleportSwitchPosController::ProgressProperty),
            teleport->CurrentPosCircleOnLerp);
  EXPECT_EQ(teleport->matTelCyrcle_3->GetFloat(TeleportSwitchPosController::ProgressProperty),
            teleport->CurrentPosCircleOnLerp);
  EXPECT_EQ(teleport->Part_circle_platform_3->position(), glm::vec3(0.0f, 1.6f, 0.0f))
      << "clamped at the end";
  const glm::quat before = teleport->Part_circle_platform_5->localRotation;
  // Progress is already full, so this frame only spins: ring 5 turns 550 * 0.1 = 55 degrees.
  Frame(0.1);
  EXPECT_NE(teleport->Part_circle_platform_5->localRotation, before) << "rings keep spinning when shown";
  EXPECT_TRUE(character->activeSelf());

  teleport->isTeleportActive = false;
  const int out = FramesUntil([&] { return teleport->CurrentPosCircleOnLerp <= 0.0f; });
  EXPECT_NEAR(out, 10, 1);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(flash->activeSelf()) << "the flash takes the character's place";
  EXPECT_FALSE(animator->GetBool("isActive"));
  EXPECT_TRUE(animator->GetBool("isDisable"));
  // A last step that lands below 0 is clamped for the rings, so ring 1 returns exactly to its
  // start height.
  EXPECT_EQ(teleport->Part_circle_platform_1->position(), glm::vec3(0.0f, 0.1f, 0.0f));

  // Progress is no longer above 0, so the fade-out block is skipped and cannot hide the character
  // again.
  teleport->isNeedCharacterEnable = true;
  Frame(0.1);
  EXPECT_TRUE(character->activeSelf());
}

TEST_F(Teleport, PlainPlatformWithMissingPartsAndNoFadeTime) {
  auto* teleport = MakePlatform<TeleportSwitchPosController>(false);
  // Without a flash to show, the fade-out must still hide the character.
  Platform::DestroyImmediate(flash);
  teleport->TeleportTime = 0.0f;
  Frame(0.0);
  teleport->isTeleportActive = true;
  Frame(0.1);
  EXPECT_EQ(teleport->CurrentPosCircleOnLerp, 1.0f) << "a fade of no length ends at once";
  teleport->isTeleportActive = false;
  // Progress is 1 when the frame begins, so the fade-out block is entered, drops it to 0 and swaps
  // in that same frame.
  Frame(0.1);
  EXPECT_EQ(teleport->CurrentPosCircleOnLerp, 0.0f);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_EQ(teleport->matPlatformCenter->GetFloat(TeleportSwitchPosController::ProgressProperty), 0.0f);

  auto* rings = MakePlatform<TeleportChangeClothes>(false);  // a ring platform without its rings
  Frame(0.0);
  rings->isTeleportActive = true;
  Frame(0.1);
  // Each of the six rings misses both its part and its material, yet the component logs one line,
  // under the derived class's name.
  EXPECT_EQ(LogCount("[TeleportChangeClothes]"), 1u);
}

}  // namespace
}  // namespace Korvane::Tools
