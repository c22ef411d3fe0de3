// The shipped test scenes load with every component they name and run: the effects scene's switches
// work, and the network simulation scene predicts, exchanges messages and shows its panel.
#include <fstream>
#include <sstream>

#include "core/content_loader.h"
#include "platform/input.h"
#include "tools/car_glass.h"
#include "tools/effects.h"
#include "tools/movers.h"
#include "tools/network_simulation.h"
#include "tools/tools_test_fixture_test.h"

namespace Korvane::Tools {
namespace {

// Loads shipped scene files as JSON through the base fixture's scene manager, runs them for a
// fixed number of frames and checks the state the components are left in. Both tests take the same
// path: load the scene, find its components by type, set switches or keys, step frames, then
// require that the log capture holds no error. The component types must be in the catalogue before
// the load, which the base fixture sees to for the whole suite.
class ShippedScenes : public Testing::ToolsTest {
 protected:
  Platform::Scene& Load(const std::string& name) {
    std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath(name, "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    return _scenes.LoadSceneFromJson(name, text.str());
  }
  template <class C>
  C* Find(Platform::Scene& scene) {
    // Roots are searched in order and the first hit wins, so with several components of one type a
    // test gets the earliest.
    for (Platform::GameObject* root : scene.GetRootGameObjects()) {
      if (auto found = root->GetComponentsInChildren<C>(true); !found.empty()) return found.front();
    }
    return nullptr;
  }
  std::size_t Errors() const {
    std::size_t n = 0;
    // An entry that is both an error and an exception counts once.
    for (const auto& entry : _log.Entries())
      n += entry.Type == Platform::LogType::Error || entry.IsException ? 1 : 0;
    return n;
  }
};

TEST_F(ShippedScenes, EffectsSceneLoadsAndItsSwitchesWork) {
  Platform::Scene& scene = Load("Test_Effects");
  // This frame of 0 s runs the update passes once before a switch is set.
  Frame(0.0);
  auto* restore = Find<CharRestoreController>(scene);
  auto* armour = Find<FX_BodyArmorController>(scene);
  auto* blood = Find<FlBloodTest>(scene);
  auto* teleport = Find<TeleportChangeClothes>(scene);
  auto* car = Find<TestCarGlassDamage>(scene);
  ASSERT_TRUE(restore && armour && blood && teleport && car && Find<MoverByPoints>(scene));
  restore->isHealEnable = true;
  armour->isEnableForTest = true;
  blood->isNeedEnable = true;
  teleport->isTeleportActive = true;
  car->isDamageFrontGlass = true;
  car->isDamageRearRightGlass = true;
  // Twelve frames of 0.1 s give the switches about 1.2 s to take effect.
  for (int i = 0; i < 12; ++i) Frame(0.1);
  EXPECT_TRUE(restore->isHealActive);
  EXPECT_TRUE(armour->isParticleStarted);
  EXPECT_TRUE(blood->isAnimatedBloodEnable);
  EXPECT_GE(teleport->CurrentPosCircleOnLerp, 1.0f);
  EXPECT_FALSE(car->FrontGlass->activeSelf());
  EXPECT_FALSE(car->RearRightGlass->activeSelf());
  // No switch was set for the back pane, so it shows that the damage stays with the chosen panes.
  EXPECT_TRUE(car->BackGlass->activeSelf());
  EXPECT_NE(Platform::Shader::GetGlobalVector(SunOrientation::DirectionProperty), glm::vec4(0.0f));
  EXPECT_EQ(Errors(), 0u) << "every authored reference is there";
}

TEST_F(ShippedScenes, NetworkSimulationSceneRunsWithItsPanel) {
  Platform::Scene& scene = Load("Test_NetworkSimulation");
  auto* logic = Find<Logic>(scene);
  auto* gui = Find<Gui>(scene);
  ASSERT_TRUE(logic && gui);
  Platform::Input::SetKey(Platform::KeyCode::W, true);
  for (int i = 0; i < 300; ++i) {
    // D is down for the first 40 frames of each 100 while W stays down, so the input changes
    // during the run.
    Platform::Input::SetKey(Platform::KeyCode::D, i % 100 < 40);
    Frame(1.0 / 60.0);
  }
  EXPECT_EQ(gui->packet_loss_label->text(), "Packet Loss - 5.0%");
  EXPECT_EQ(gui->latency_label->text(), "Latency - 100ms");
  EXPECT_EQ(gui->snapshot_rate_label->text(), "Snapshot Rate - 8hz");
  EXPECT_GT(logic->client_tick_number, 300u);
  EXPECT_GT(logic->server_tick_number, 280u);
  EXPECT_GT(logic->client_last_received_state_tick, 250u);
  EXPECT_GT(logic->LostInputMessages() + logic->LostStateMessages(), 0u) << "5 % of messages are lost";
  EXPECT_EQ(logic->CorrectionCount(), 0u) << "redundant inputs cover the losses; the prediction holds";
  EXPECT_GT(logic->client_player->transform().position().z, 1.0f);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace Korvane::Tools
