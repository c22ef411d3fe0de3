// The network simulation test scene: a client predicts its own physics body with fixed steps and sends
// its inputs to a server through an in-memory queue that delays and drops messages; the server runs the
// inputs on its own body and sends snapshots back through a second queue; the client compares each
// snapshot with its prediction and on a mismatch rewinds, replays and blends the visible body. Nothing
// opens a socket: both queues live in the component. `Gui` is the scene's control panel. Created by the
// engine with the scene; main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/rigidbody.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/scene_script_support.h"

namespace Korvane::Tools {

class Logic : public Platform::MonoBehaviour {
 public:
  struct Inputs {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
  };
  struct InputMessage {
    float delivery_time = 0.0f;  // game seconds
    std::uint32_t start_tick_number = 0;
    std::vector<Inputs> inputs;  // one per tick from the start tick on
  };
  struct ClientState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct StateMessage {
    float delivery_time = 0.0f;
    std::uint32_t tick_number = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
  };

  static constexpr std::uint32_t c_client_buffer_size = 1024;
  // A long frame runs at most this many client ticks (half a second at 64 Hz); the rest of it is dropped.
  static constexpr int MaxClientTicksPerFrame = 32;
  // The server runs at most this many ticks per frame; later messages wait for the next frame.
  static constexpr int MaxServerTicksPerFrame = 256;
  // Messages in flight per queue; one more is lost, as an overfull link would lose it.
  static constexpr std::size_t MaxQueuedMessages = 1024;
  static constexpr float MaxLatency = 2.0f;  // seconds

  TransformHandle local_player_camera_transform;
  float player_movement_impulse = 0.0f;
  float player_jump_y_threshold = 0.0f;
  ObjectHandle client_player;
  ObjectHandle smoothed_client_player;
  ObjectHandle server_player;
  ObjectHandle server_display_player;
  ObjectHandle proxy_player;
  float fixed_time_step = 1.0f / 64.0f;  // seconds per physics step; the snapshot label assumes 64 Hz
  float latency = 0.1f;                  // seconds, both ways
  float packet_loss_chance = 0.05f;      // 0..1, both ways
  bool client_enable_corrections = true;
  bool client_correction_smoothing = true;
  bool client_send_redundant_inputs = true;
  float client_timer = 0.0f;
  std::uint32_t client_tick_number = 0;
  std::uint32_t client_last_received_state_tick = 0;
  std::vector<ClientState> client_state_buffer;  // by tick modulo the buffer size
  std::vector<Inputs> client_input_buffer;
  std::deque<StateMessage> client_state_msgs;
  glm::vec3 client_pos_error{0.0f};
  glm::quat client_rot_error{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t server_snapshot_rate = 1;
  std::uint32_t server_tick_number = 0;
  std::uint32_t server_tick_accumulator = 0;
  std::deque<InputMessage> server_input_msgs;

  void PrePhysicsStep(Platform::Rigidbody& rigidbody, const Inputs& inputs) const;
  void ClientStoreCurrentStateAndStep(ClientState& currentState, Platform::Rigidbody& rigidbody,
                                      const Inputs& inputs, float dt) const;
  bool ClientHasStateMessage() const;

  // Rewinds done since the scene started; messages lost on the way (drawn loss and full queues).
  std::uint64_t CorrectionCount() const { return _corrections; }
  std::uint64_t LostInputMessages() const { return _lostInputs; }
  std::uint64_t LostStateMessages() const { return _lostStates; }

  static void Describe(Platform::ClassBuilder<Logic>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  static float DrawUnit();  // uniform in (0, 1]: a loss of 0 never drops
  float Latency() const;
  float Loss() const;
  void ClientTicks(Platform::Rigidbody& body, float now, float dt);
  void ReceiveSnapshot(Platform::Rigidbody& body, float now, float dt);
  void Smooth(Platform::Rigidbody& body);
  void ServerTicks(float now, float dt);
  void SendSnapshot(const Platform::Rigidbody& body, float now);

  MissingEntryReport _missing;
  std::uint64_t _corrections = 0;
  std::uint64_t _lostInputs = 0;
  std::uint64_t _lostStates = 0;
};

class Gui : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Logic> logic;
  ObjectHandle gui;
  ObjectHandle server_display_player;
  ObjectHandle proxy_player;
  Platform::ObjectRef<Platform::Toggle> corrections_toggle;
  Platform::ObjectRef<Platform::Toggle> correction_smoothing_toggle;
  Platform::ObjectRef<Platform::Toggle> redundant_inputs_toggle;
  Platform::ObjectRef<Platform::Toggle> server_player_toggle;
  Platform::ObjectRef<Platform::Toggle> proxy_player_toggle;
  Platform::ObjectRef<Platform::Slider> packet_loss_slider;
  Platform::ObjectRef<Platform::Slider> latency_slider;
  Platform::ObjectRef<Platform::Slider> snapshot_rate_slider;
  Platform::ObjectRef<Platform::TextLabel> packet_loss_label;
  Platform::ObjectRef<Platform::TextLabel> latency_label;
  Platform::ObjectRef<Platform::TextLabel> snapshot_rate_label;

  void OnToggleServerPlayer(bool value);
  void OnToggleProxyPlayer(bool value);
  void OnToggleCorrections(bool value);
  void OnToggleCorrectionSmoothing(bool value);
  void OnToggleSendRedundantInputs(bool value);
  void OnPacketLossSliderChanged(float value);
  void OnLatencySliderChanged(float value);
  void OnSnapshotRateSliderChanged(float value);

  // 2^v truncated: v from 32 on does not fit 32 bits and is held at 31; negative values and NaN give 0.
  static std::uint32_t SnapshotRateOf(float sliderValue);

  static void Describe(Platform::ClassBuilder<Gui>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Listen(const Platform::ObjectRef<Platform::Toggle>& toggle, void (Gui::*handler)(bool));
  void Listen(const Platform::ObjectRef<Platform::Slider>& slider, void (Gui::*handler)(float));
  void ShowPacketLoss(float value);
  void ShowLatency(float value);
  void ShowSnapshotRate(std::uint32_t rate);
};

}  // namespace Korvane::Tools
