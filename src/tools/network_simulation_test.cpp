// Tests of the network simulation scene: message flow and delivery frames, prediction checks, rewind and
// replay with smoothing, determinism over a long run, the panel, and refused or bounded bad input. Seeded
// random source, stepped clock, in-memory queues only.
#include "tools/network_simulation.h"

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "tools/tools_test_fixture_test.h"

namespace Korvane::Tools {
namespace {

// Drives the simulation frame by frame and checks tick counters, queue contents and body
// positions. MakeLogic builds a scene whose client and server bodies start alike, and the tests
// then change settings, move the server body or put messages into the queues directly. The panel
// tests add a Gui to the same scene and check that widgets, labels and Logic agree. The step of
// 1/64 is exact in binary, so a frame of 4 steps runs exactly 4 ticks, and many results can be
// compared for equality.
constexpr double Tick = 1.0 / 64.0;

class NetworkSimulation : public Testing::ToolsTest {
 protected:
  // Client and server bodies get the same start pose, without which the first snapshot would
  // already cause a correction. The height of 0.5 lies below the jump threshold of 0.55 set in
  // MakeLogic.
  Platform::GameObject* Body(const std::string& name) {
    Platform::GameObject* object = Make(name);
    object->transform().SetPosition({0.0f, 0.5f, 0.0f});
    object->AddComponent<Platform::Rigidbody>();
    return object;
  }
  // Makes a new set of objects at each call and points the fixture's members at them, so after a
  // second call the members no longer refer to the first scene.
  Logic* MakeLogic(float latency, float loss, std::uint32_t rate, bool redundant) {
    camera = Make("Camera");
    client = Body("Client");
    server = Body("Server");
    smoothed = Make("Smoothed");
    proxy = Make("Proxy");
    serverDisplay = Make("ServerDisplay");
    return MakeComponent<Logic>("Logic", [&](Logic& l) {
      l.local_player_camera_transform = &camera->transform();
      l.player_movement_impulse = 0.25f;
      l.player_jump_y_threshold = 0.55f;
      l.client_player = client;
      l.server_player = server;
      l.smoothed_client_player = smoothed;
      l.proxy_player = proxy;
      l.server_display_player = serverDisplay;
      l.latency = latency;
      l.packet_loss_chance = loss;
      l.server_snapshot_rate = rate;
      l.client_send_redundant_inputs = redundant;
    });
  }
  static glm::vec3 PositionOf(const Platform::GameObject* object) { return object->transform().position(); }

  Platform::GameObject* camera = nullptr;
  Platform::GameObject* client = nullptr;
  Platform::GameObject* server = nullptr;
  Platform::GameObject* smoothed = nullptr;
  Platform::GameObject* proxy = nullptr;
  Platform::GameObject* serverDisplay = nullptr;
};

TEST_F(NetworkSimulation, WithoutLossEveryTickSendsOneInputAndGetsOneSnapshot) {
  Logic* logic = MakeLogic(1.0f, 0.0f, 1, false);
  Frame(4 * Tick);
  ASSERT_EQ(logic->client_tick_number, 4u);
  ASSERT_EQ(logic->server_input_msgs.size(), 4u) << "in flight for a second";
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(logic->server_input_msgs[i].start_tick_number, i);
    EXPECT_EQ(logic->server_input_msgs[i].inputs.size(), 1u);
  }
  // The next four inputs are due at once but wait behind the first four, because the server looks
  // at the front of the queue alone.
  logic->latency = 0.0f;
  Frame(4 * Tick);
  for (int i = 0; i < 16; ++i) Frame(1.0);  // the first four arrive after their second
  EXPECT_EQ(logic->server_tick_number, logic->client_tick_number);
  EXPECT_EQ(logic->LostInputMessages(), 0u);
  EXPECT_EQ(logic->LostStateMessages(), 0u);
  // Each one-second frame is cut to 32 ticks, so the client ends at 4 + 4 + 16 × 32 = 520.
  // Snapshots 489 to 520 are queued after the client's part of the last frame, which leaves 488 as
  // the last one received.
  EXPECT_EQ(logic->client_last_received_state_tick + 32, logic->client_tick_number)
      << "a snapshot of every tick; the last frame's ones arrive next frame";
}

TEST_F(NetworkSimulation, LatencyZeroReachesTheServerAtOnceAndTheClientNextFrame) {
  Logic* logic = MakeLogic(0.0f, 0.0f, 1, false);
  Platform::Input::SetKey(Platform::KeyCode::W, true);
  Frame(4 * Tick);
  EXPECT_EQ(logic->server_tick_number, 4u) << "the server part runs after the client part";
  EXPECT_EQ(logic->client_state_msgs.size(), 4u);
  EXPECT_EQ(logic->client_last_received_state_tick, 0u);
  EXPECT_EQ(PositionOf(serverDisplay), PositionOf(server));

  // A frame without ticks: the matching snapshot moves the proxy and the tick, nothing else.
  const glm::vec3 body = PositionOf(client);
  // Snapshots 1 to 4 are drained together and the last one is used. Tick 4 is also the client's
  // current tick, so it is compared with the body itself and not with a ring slot.
  Frame(0.0);
  EXPECT_EQ(logic->client_last_received_state_tick, 4u);
  EXPECT_EQ(logic->client_state_msgs.size(), 0u);
  EXPECT_EQ(PositionOf(proxy), PositionOf(server));
  EXPECT_EQ(PositionOf(client), body);
  EXPECT_EQ(logic->client_pos_error, glm::vec3(0.0f));
  EXPECT_EQ(logic->CorrectionCount(), 0u);
  EXPECT_GT(body.z, 0.0f) << "W pushed the body forward";
}

TEST_F(NetworkSimulation, ForcedDivergenceRewindsReplaysAndFadesOut) {
  Logic* logic = MakeLogic(0.0f, 0.0f, 1, true);
  Platform::Input::SetKey(Platform::KeyCode::D, true);
  Frame(4 * Tick);
  // Snapshots 1 to 4 are already queued here. The next frame checks tick 4, which still matches,
  // while the server sends ticks 5 to 8 from the moved body. The frame after that checks tick 8
  // and finds the 0.5 units.
  server->transform().SetPosition(PositionOf(server) + glm::vec3(0.0f, 0.0f, 0.5f));  // nudge the server body
  Frame(4 * Tick);
  EXPECT_EQ(logic->CorrectionCount(), 0u) << "the snapshot of tick 4 was taken before the nudge";
  Frame(4 * Tick);
  EXPECT_EQ(logic->CorrectionCount(), 1u);
  EXPECT_EQ(PositionOf(client), PositionOf(server)) << "rewound to tick 8 and replayed to tick 12";
  // The body moved by +0.5, so the offset starts at −0.5, and Smooth takes it to −0.45 in the same
  // frame.
  EXPECT_NEAR(logic->client_pos_error.z, -0.45f, 1e-5f) << "the seen pose held, then 10 % faded";
  EXPECT_NEAR(PositionOf(smoothed).z, PositionOf(client).z - 0.45f, 1e-5f);
  Platform::Input::SetKey(Platform::KeyCode::D, false);
  // No tick runs in this frame, yet the offset still fades, from −0.45 to −0.405.
  Frame(0.0);
  EXPECT_NEAR(logic->client_pos_error.z, -0.405f, 1e-5f);
  EXPECT_EQ(logic->CorrectionCount(), 1u) << "later snapshots match the replayed prediction";

  // Two frames are needed: in the first the server sends snapshots from the moved body, in the
  // second the client receives them. The squared distance is at least 9, above the limit of 4.
  server->transform().SetPosition(PositionOf(server) + glm::vec3(3.0f, 0.0f, 0.0f));
  Frame(4 * Tick);
  Frame(4 * Tick);
  EXPECT_EQ(logic->CorrectionCount(), 2u);
  EXPECT_EQ(logic->client_pos_error, glm::vec3(0.0f)) << "2 units or more: the visible body jumps";
  EXPECT_EQ(PositionOf(smoothed), PositionOf(client));

  // The correction still happens and sets an offset, but Smooth clears it before the frame ends.
  logic->client_correction_smoothing = false;
  server->transform().SetPosition(PositionOf(server) + glm::vec3(0.5f, 0.0f, 0.0f));
  Frame(4 * Tick);
  Frame(4 * Tick);
  EXPECT_EQ(logic->CorrectionCount(), 3u);
  EXPECT_EQ(logic->client_pos_error, glm::vec3(0.0f)) << "smoothing off: errors dropped every frame";
}

// The frame length is not a multiple of the tick, so frames run one tick or two, and the key
// patterns overlap in changing ways. 900 frames make 15 seconds, or about 960 ticks; a single
// correction would show that client and server had computed different paths.
TEST_F(NetworkSimulation, WithoutLossALongRunMakesNoCorrection) {
  Logic* logic = MakeLogic(0.1f, 0.0f, 2, true);
  for (int frame = 0; frame < 900; ++frame) {
    Platform::Input::SetKey(Platform::KeyCode::W, frame % 200 < 120);
    Platform::Input::SetKey(Platform::KeyCode::A, frame % 90 < 30);
    Platform::Input::SetKey(Platform::KeyCode::Space, frame % 150 == 0);
    Frame(1.0 / 60.0);
  }
  EXPECT_GT(logic->client_tick_number, 900u);
  EXPECT_GT(logic->client_last_received_state_tick, 800u);
  EXPECT_EQ(logic->CorrectionCount(), 0u);
  EXPECT_EQ(logic->LostInputMessages(), 0u) << "a draw in (0, 1] never loses at loss 0";
  EXPECT_EQ(logic->LostStateMessages(), 0u);
}

TEST_F(NetworkSimulation, ServerCarriesOnWithInputsStartingAfterItsTickAndDropsEmptyMessages) {
  Logic* logic = MakeLogic(0.0f, 0.0f, 1, false);
  // Lets Start run first, since it clears the queues and would remove the messages added below.
  Frame(0.0);
  logic->server_input_msgs.push_back({0.0f, 10, {}});
  // The server is at tick 0 and runs both inputs as its own ticks 0 and 1, so it ends at 2 and not
  // at 12. The message after this one ends at tick 0 and is skipped as already run.
  logic->server_input_msgs.push_back({0.0f, 10, {Logic::Inputs{}, Logic::Inputs{}}});
  logic->server_input_msgs.push_back({0.0f, 0, {Logic::Inputs{}}});  // already behind the server
  Frame(0.0);
  EXPECT_EQ(logic->server_tick_number, 2u);
  EXPECT_TRUE(logic->server_input_msgs.empty());
}

TEST_F(NetworkSimulation, StepsOfNoLengthIdleTheSceneAndLongFramesAreBounded) {
  for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    _log.Clear();
    Logic* logic = MakeLogic(0.0f, 0.0f, 1, false);
    logic->fixed_time_step = step;
    Frame(0.1);
    // The second frame shows that the report is written once and not repeated in each idle frame.
    Frame(0.1);
    EXPECT_EQ(logic->client_tick_number, 0u) << step;
    EXPECT_EQ(LogCount("[Logic] physics step must be above 0 s"), 1u) << step;
    // Removed so that the scene of one step value does not run on during the next.
    Platform::DestroyImmediate(logic->gameObject());
  }
  Logic* logic = MakeLogic(0.0f, 0.0f, 1, false);
  // 640 ticks are due; 32 run, and the 33rd pass of the loop empties the timer.
  Frame(10.0);
  EXPECT_EQ(logic->client_tick_number, static_cast<std::uint32_t>(Logic::MaxClientTicksPerFrame));
  EXPECT_EQ(logic->client_timer, 0.0f);
}

TEST_F(NetworkSimulation, WithoutSnapshotsRedundantInputsStopAtTheRing) {
  // With no snapshot sent, the last received tick stays 0 and the redundant run would grow without
  // end. The latency of 2 seconds keeps the last message, sent at tick 1279, in the queue for the
  // checks.
  Logic* logic = MakeLogic(2.0f, 0.0f, 1u << 31, true);  // a rate no run reaches
  for (int i = 0; i < 40; ++i) Frame(32 * Tick);
  ASSERT_EQ(logic->client_tick_number, 1280u);
  const Logic::InputMessage& last = logic->server_input_msgs.back();
  EXPECT_EQ(last.inputs.size(), 1024u);
  EXPECT_EQ(last.start_tick_number, 1279u - 1023u);
}

TEST_F(NetworkSimulation, SnapshotsOutsideTheRingMoveTheProxyButCorrectNothing) {
  Logic* logic = MakeLogic(0.0f, 0.0f, 1, false);
  for (int i = 0; i < 40; ++i) Frame(32 * Tick);
  const glm::vec3 far{50.0f, 0.5f, 50.0f};
  // At client tick 1280 these are tick 250, which is 1030 back and so outside the 1024 slots, and
  // tick 1285, which the client has not reached. Both are fixed before the loop starts, and frames
  // of length 0 add no ticks.
  for (std::uint32_t tick : {logic->client_tick_number - 1030, logic->client_tick_number + 5}) {
    logic->client_state_msgs.clear();
    Logic::StateMessage stale;
    stale.tick_number = tick;
    stale.position = far;
    logic->client_state_msgs.push_back(stale);
    const glm::vec3 body = PositionOf(client);
    Frame(0.0);
    EXPECT_EQ(logic->client_last_received_state_tick, tick);
    EXPECT_EQ(PositionOf(proxy), far);
    EXPECT_EQ(PositionOf(client), body) << tick;
    EXPECT_EQ(logic->CorrectionCount(), 0u) << tick;
  }
}

TEST_F(NetworkSimulation, QueuesClampLatencyAndLossAndCountOverflowAsLoss) {
  struct Case {
    float loss;
    bool everyMessageLost;
  };
  // A loss of −1 is held at 0 and NaN counts as 0, so nothing is lost. A loss of 5 is held at 1,
  // which no draw exceeds, so all four messages are lost.
  for (const Case& c : {Case{-1.0f, false}, Case{5.0f, true}, Case{std::nanf(""), false}}) {
    Logic* logic = MakeLogic(100.0f, c.loss, 1, false);
    Frame(4 * Tick);
    EXPECT_EQ(logic->LostInputMessages(), c.everyMessageLost ? 4u : 0u) << c.loss;
    if (!c.everyMessageLost) {
      const auto now = static_cast<float>(Platform::Clock::Default().Time());
      EXPECT_FLOAT_EQ(logic->server_input_msgs.front().delivery_time - now, 2.0f) << "2 s at most";
    }
    Platform::DestroyImmediate(logic->gameObject());
  }

  Logic* logic = MakeLogic(2.0f, 0.0f, 1, false);
  // The short step puts more messages in flight than the queue holds: 1280 ticks take 1.25
  // seconds, less than the latency of 2, so none is delivered. The first 1024 fill the queue and
  // the other 256 are counted as lost.
  logic->fixed_time_step = 1.0f / 1024.0f;
  for (int i = 0; i < 40; ++i) Frame(32.0 / 1024.0);
  EXPECT_EQ(logic->server_input_msgs.size(), Logic::MaxQueuedMessages);
  EXPECT_EQ(logic->LostInputMessages(), 1280u - Logic::MaxQueuedMessages);
}

// [SECTION] Panel

class NetworkPanel : public NetworkSimulation {
 protected:
  void SetUp() override {
    NetworkSimulation::SetUp();
    logic = MakeLogic(0.1f, 0.05f, 8, true);
    panel = Make("Panel");
    gui = MakeComponent<Gui>("Gui", [&](Gui& g) {
      g.logic = logic;
      g.gui = panel;
      g.server_display_player = serverDisplay;
      g.proxy_player = proxy;
      g.corrections_toggle = Make("Corrections")->AddComponent<Platform::Toggle>();
      g.correction_smoothing_toggle = Make("Smoothing")->AddComponent<Platform::Toggle>();
      g.redundant_inputs_toggle = Make("Redundant")->AddComponent<Platform::Toggle>();
      g.server_player_toggle = Make("ServerToggle")->AddComponent<Platform::Toggle>();
      g.proxy_player_toggle = Make("ProxyToggle")->AddComponent<Platform::Toggle>();
      for (auto* slider : {&g.packet_loss_slider, &g.latency_slider, &g.snapshot_rate_slider}) {
        auto* made = Make("Slider")->AddComponent<Platform::Slider>();
        // The range has to hold the start values 0.05, 0.1 and 3, the last being the exponent for
        // a rate of 8.
        made->SetMinValue(-10.0f);
        made->SetMaxValue(40.0f);
        *slider = made;
      }
      g.packet_loss_label = Make("LossLabel")->AddComponent<Platform::TextLabel>();
      g.latency_label = Make("LatencyLabel")->AddComponent<Platform::TextLabel>();
      g.snapshot_rate_label = Make("RateLabel")->AddComponent<Platform::TextLabel>();
    });
    // Runs Start on both components, so the listeners are attached and the labels written before a
    // test begins.
    Frame(0.0);
  }
  Logic* logic = nullptr;
  Gui* gui = nullptr;
  Platform::GameObject* panel = nullptr;
};

TEST_F(NetworkPanel, StartsFromTheSimulationsValues) {
  EXPECT_EQ(gui->packet_loss_label->text(), "Packet Loss - 5.0%");
  EXPECT_EQ(gui->latency_label->text(), "Latency - 100ms");
  EXPECT_EQ(gui->snapshot_rate_label->text(), "Snapshot Rate - 8hz");
  EXPECT_TRUE(gui->corrections_toggle->isOn());
  EXPECT_TRUE(gui->redundant_inputs_toggle->isOn());
  EXPECT_FALSE(gui->server_player_toggle->isOn());

  gui->corrections_toggle->SetIsOn(false);
  EXPECT_FALSE(logic->client_enable_corrections);
  EXPECT_FALSE(gui->correction_smoothing_toggle->interactable()) << "smoothing only with corrections";
  gui->server_player_toggle->SetIsOn(true);
  EXPECT_TRUE(serverDisplay->activeSelf());
  // Calls the handler itself, so the result does not depend on whether a toggle that is already
  // off reports a change.
  gui->OnToggleProxyPlayer(false);
  EXPECT_FALSE(proxy->activeSelf());

  Platform::Input::SetKey(Platform::KeyCode::F12, true);
  Frame(0.1);
  EXPECT_FALSE(panel->activeSelf());
  Frame(0.1);
  EXPECT_FALSE(panel->activeSelf()) << "held is not pressed again";
  // Releasing and pressing again between two frames counts as a new press, so the panel comes
  // back.
  Platform::Input::SetKey(Platform::KeyCode::F12, false);
  Platform::Input::SetKey(Platform::KeyCode::F12, true);
  Frame(0.1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(NetworkPanel, SnapshotSliderGivesPowersOfTwo) {
  struct Case {
    float value;
    std::uint32_t rate;
    const char* label;
  };
  // The label is 64 divided by the rate in whole numbers: 64 / 8 = 8, and 64 / 2^31 gives 0. At −1
  // the power is 0.5, which is cut to a rate of 0.
  const Case cases[] = {{0.0f, 1, "Snapshot Rate - 64hz"},        {3.0f, 8, "Snapshot Rate - 8hz"},
                        {-1.0f, 0, "Snapshot Rate - 0hz"},        {31.0f, 1u << 31, "Snapshot Rate - 0hz"},
                        {40.0f, 1u << 31, "Snapshot Rate - 0hz"},  // held at 31: 2^40 does not fit
                        {std::nanf(""), 0, "Snapshot Rate - 0hz"}};
  for (const Case& c : cases) {
    gui->OnSnapshotRateSliderChanged(c.value);
    EXPECT_EQ(logic->server_snapshot_rate, c.rate) << c.value;
    EXPECT_EQ(gui->snapshot_rate_label->text(), c.label) << c.value;
  }
  // In milliseconds this is far above the int32 range, so the label shows the largest value that
  // fits.
  gui->OnLatencySliderChanged(1e30f);
  EXPECT_EQ(gui->latency_label->text(), "Latency - 2147483647ms") << "no overflow in the label";
  gui->OnPacketLossSliderChanged(0.125f);
  EXPECT_EQ(gui->packet_loss_label->text(), "Packet Loss - 12.5%");
  EXPECT_EQ(logic->packet_loss_chance, 0.125f);
}

}  // namespace
}  // namespace Korvane::Tools
