// Tests of the load-test console: which match new sessions use, running out of session ids, the stats
// line and log level applied every second, and the panel's labels and buttons.
#include "battle/host/test_console.h"

#include <gtest/gtest.h>

#include "battle/host/game_world.h"
#include "battle/world/battle_world_fixture_test.h"
#include "core/battle_storage_ram.h"
#include "core/shipped_design_data_test.h"
#include "platform/debug_panel.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/standard_output.h"

namespace Korvane::Battle::Testing {
namespace {

class TestConsoleTest : public BattleWorldTest {
 protected:
  void SetUp() override {
    BattleWorldTest::SetUp();
    EntitiesWorld::DestroyBattleWorld(server);
    Common::Core::Testing::UseShippedDesignData();
    GameWorld::StorageOverride = &storage;
    auto* object = Platform::GameObject::Create("Host", &scenes->ActiveScene());
    root = object->AddComponent<GameWorld>();
    // The object is inactive while the console is added, so LogLevel is already set when
    // activation enables the component.
    object->SetActive(false);
    console = object->AddComponent<TestConsole>();
    console->LogLevel = TestConsole::LogLevels::Errors;
    object->SetActive(true);
    scenes->Update();
  }
  void TearDown() override {
    // The override points at this fixture's storage member, so it must be cleared before the
    // fixture goes away. The log switch is shared state too, and a level left behind would reach
    // the next test.
    GameWorld::StorageOverride = nullptr;
    Platform::EngineLogSwitch::ResetForTests();
    scenes.reset();
    BattleWorldTest::TearDown();
  }
  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Core::BattleStorageRam storage;
  GameWorld* root = nullptr;
  TestConsole* console = nullptr;
};

// The first call finds no session and takes the first multiplayer match under id 2000. The second
// finds that session, copies its settings and gets id 2001.
TEST_F(TestConsoleTest, SessionsUseTheFirstMultiplayerMatchThenCopyTheFirstSession) {
  ASSERT_TRUE(console->CreateSession());
  const auto first = EntitiesWorld::GetGameSession(2000).Settings();
  const auto* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  EXPECT_EQ(first.MatchId(), group->First()->Type());
  ASSERT_TRUE(console->CreateSession());
  EXPECT_EQ(EntitiesWorld::GetGameSession(2001).Settings().MatchId(), first.MatchId());
}

TEST_F(TestConsoleTest, PressingPlus500WithFewFreeIdsCreatesOnlyWhatFits) {
  const auto setting =
      GameModes::BattleMatchSetting(GDI::EntityType(0xC003), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  // Ids 2000 to 3992 are filled, which leaves the 100 ids from 3993 to 4092 free for the button to
  // use up.
  for (std::uint16_t id = TestConsole::FirstSessionId; id <= TestConsole::LastSessionId - 100; ++id)
    ASSERT_TRUE(root->SpawnServerSession(id, id, setting.MatchId(), 1, 1, setting, {}, {}));
  Platform::DebugPanel panel;
  panel.Press("+500");
  panel.Begin();
  console->OnGUI(panel);
  EXPECT_TRUE(EntitiesWorld::SessionExists(TestConsole::LastSessionId));
  EXPECT_FALSE(console->CreateSession()) << "every id is taken";
}

TEST_F(TestConsoleTest, StatsAreLoggedAndTheLogLevelReappliedEverySecond) {
  Platform::StandardOutputCapture out;
  Platform::LogCapture log;
  console->LogLevel = TestConsole::LogLevels::All;  // the stats line is an ordinary log line
  console->CreateSession();
  // Twelve steps of 0.25 make three seconds, enough for several one-second ticks to count frames
  // and write the line.
  for (int i = 0; i < 12; ++i) loop.StepFrame(0.25);
  EXPECT_TRUE(out.Lines().empty()) << "standard output carries the supervisor's lines only";
  EXPECT_TRUE(log.Contains("[TestConsole] - StatsRoutine: FPS: " +
                           std::to_string(static_cast<int>(console->Fps())) + ", sessions: 1"));
  EXPECT_FALSE(Platform::EngineLogSwitch::ErrorsOnly());

  console->LogLevel = TestConsole::LogLevels::Errors;
  // Five steps make 1.25 seconds, longer than the tick period, so at least one tick falls inside
  // them wherever the routine's wait happens to stand.
  for (int i = 0; i < 5; ++i) loop.StepFrame(0.25);
  EXPECT_TRUE(Platform::EngineLogSwitch::ErrorsOnly());
  Platform::EngineLogSwitch::SetErrorsOnly(false);  // a change made by hand …
  for (int i = 0; i < 5; ++i) loop.StepFrame(0.25);
  EXPECT_TRUE(Platform::EngineLogSwitch::ErrorsOnly()) << "… is overridden at the next tick";

  Platform::DebugPanel panel;
  panel.Begin();
  console->OnGUI(panel);
  EXPECT_TRUE(panel.HasLabel("Sessions count: 1"));
  // Controls are recorded in drawing order, labels included: the FPS label is 0, the session count
  // 1, the toggle 2 and the create button 3. Adding a control above these in OnGUI shifts the
  // indices.
  EXPECT_EQ(panel.Controls()[2].Text, "Logger state");
  EXPECT_EQ(panel.Controls()[3].Width, 150.0f);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
