// The network simulation test scene; see network_simulation.h. Main thread only.
#include "tools/network_simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log_output.h"

namespace Korvane::Tools {
namespace {

// Runs a predicting client and an authoritative server inside one component, with two deques as
// the network between them. In a frame the client steps its body and queues inputs, takes in due
// snapshots, then corrects and smooths. After that the server runs the due inputs on its own body
// and queues snapshots, which the client reads in a later frame. Both sides share the same force
// code, and the tick number links inputs, stored states and snapshots. Gui writes the Logic
// settings from toggles and sliders.
constexpr float PositionErrorThreshold = 0.0000001f;  // squared length
// For unit quaternions the dot product is the cosine of half the angle between them, so this lets
// through a difference of about half a degree.
constexpr float RotationErrorThreshold = 0.00001f;    // 1 − dot
constexpr float SnapDistanceSquared = 4.0f;           // 2 units: jump rather than blend
constexpr std::uint32_t MaxRedundantTicks = Logic::c_client_buffer_size - 1;

Platform::Rigidbody* BodyOf(const ObjectHandle& object) {
  Platform::GameObject* found = object.Get();
  return found != nullptr ? found->GetComponent<Platform::Rigidbody>() : nullptr;
}

void Place(const ObjectHandle& object, const glm::vec3& position, const glm::quat& rotation) {
  if (Platform::GameObject* found = object.Get()) {
    found->transform().SetPosition(position);
    found->transform().SetRotation(rotation);
  }
}

}  // namespace

// [SECTION] Logic

void Logic::Describe(Platform::ClassBuilder<Logic>& c) {
  c.Name("Korvane.Tools.Logic")
      .Field("local_player_camera_transform", &Logic::local_player_camera_transform)
      .Field("player_movement_impulse", &Logic::player_movement_impulse)
      .Field("player_jump_y_threshold", &Logic::player_jump_y_threshold)
      .Field("client_player", &Logic::client_player)
      .Field("smoothed_client_player", &Logic::smoothed_client_player)
      .Field("server_player", &Logic::server_player)
      .Field("server_display_player", &Logic::server_display_player)
      .Field("proxy_player", &Logic::proxy_player)
      .Field("fixed_time_step", &Logic::fixed_time_step)
      .Field("latency", &Logic::latency)
      .Field("packet_loss_chance", &Logic::packet_loss_chance)
      .Field("client_enable_corrections", &Logic::client_enable_corrections)
      .Field("client_correction_smoothing", &Logic::client_correction_smoothing)
      .Field("client_send_redundant_inputs", &Logic::client_send_redundant_inputs)
      .Field("server_snapshot_rate", &Logic::server_snapshot_rate);
}

// The assign calls give both rings the full size that Update checks before they are indexed by
// tick modulo 1024. A message queued before Start is lost here.
void Logic::Start() {
  client_tick_number = 0;
  client_last_received_state_tick = 0;
  client_timer = 0.0f;
  server_tick_number = 0;
  server_tick_accumulator = 0;
  client_state_buffer.assign(c_client_buffer_size, ClientState{});
  client_input_buffer.assign(c_client_buffer_size, Inputs{});
  client_state_msgs.clear();
  server_input_msgs.clear();
  client_pos_error = glm::vec3(0.0f);
  client_rot_error = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The result runs from 1/16777216 up to exactly 1. Callers deliver when the draw is greater than
// the loss, so loss 1 delivers nothing.
float Logic::DrawUnit() {
  constexpr std::int32_t Steps = 1 << 24;  // exact in float
  return static_cast<float>(Lumora::Utils::RandomManager::Next(1, Steps + 1)) / static_cast<float>(Steps);
}

// NaN is tested first because std::clamp would hand it back, and a NaN delivery time would block
// the front of a queue for good.
float Logic::Latency() const {
  return std::isnan(latency) ? 0.0f : std::clamp(latency, 0.0f, MaxLatency);
}
float Logic::Loss() const {
  return std::isnan(packet_loss_chance) ? 0.0f : std::clamp(packet_loss_chance, 0.0f, 1.0f);
}

// Client ticks, replays and server ticks all turn inputs into forces here; a change made for one
// side alone would show up as corrections. Directions follow the full camera rotation, so a tilted
// camera also pushes up or down.
void Logic::PrePhysicsStep(Platform::Rigidbody& rigidbody, const Inputs& inputs) const {
  Platform::Transform* camera = local_player_camera_transform.Get();
  if (camera == nullptr) return;
  const glm::quat turn = camera->rotation();
  const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right = turn * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = turn * glm::vec3(0.0f, 1.0f, 0.0f);
  const float impulse = player_movement_impulse;
  if (inputs.up) rigidbody.AddForce(forward * impulse, Platform::ForceMode::Impulse);
  if (inputs.down) rigidbody.AddForce(-forward * impulse, Platform::ForceMode::Impulse);
  if (inputs.left) rigidbody.AddForce(-right * impulse, Platform::ForceMode::Impulse);
  if (inputs.right) rigidbody.AddForce(right * impulse, Platform::ForceMode::Impulse);
  if (inputs.jump && rigidbody.position().y <= player_jump_y_threshold)
    rigidbody.AddForce(up * impulse, Platform::ForceMode::Impulse);
}

// The pose is saved before the forces and the step, so slot N holds the state at the start of tick
// N. ReceiveSnapshot relies on this when it compares and replays.
void Logic::ClientStoreCurrentStateAndStep(ClientState& currentState, Platform::Rigidbody& rigidbody,
                                           const Inputs& inputs, float dt) const {
  currentState.position = rigidbody.position();
  currentState.rotation = rigidbody.rotation();
  PrePhysicsStep(rigidbody, inputs);
  Platform::RigidbodyWorld::Step(dt);
}

bool Logic::ClientHasStateMessage() const {
  return !client_state_msgs.empty() &&
         static_cast<double>(client_state_msgs.front().delivery_time) <= Platform::Clock::Default().Time();
}

void Logic::ClientTicks(Platform::Rigidbody& body, float now, float dt) {
  client_timer += Platform::Clock::Default().DeltaTime();
  int ticks = 0;
  while (client_timer >= dt) {
    // The drop happens when a 33rd tick is due: at 64 Hz a 10 second frame has 640 ticks due and
    // runs 32.
    if (++ticks > MaxClientTicksPerFrame) {
      client_timer = 0.0f;  // the rest of a long frame is dropped rather than run all at once
      break;
    }
    const std::uint32_t slot = client_tick_number % c_client_buffer_size;
    Inputs& inputs = client_input_buffer[slot];
    inputs.up = Platform::Input::GetKey(Platform::KeyCode::W);
    inputs.down = Platform::Input::GetKey(Platform::KeyCode::S);
    inputs.left = Platform::Input::GetKey(Platform::KeyCode::A);
    inputs.right = Platform::Input::GetKey(Platform::KeyCode::D);
    inputs.jump = Platform::Input::GetKey(Platform::KeyCode::Space);
    ClientStoreCurrentStateAndStep(client_state_buffer[slot], body, inputs, dt);

    if (DrawUnit() > Loss()) {
      // A snapshot of tick N is taken after the server's tick N − 1, so N is the first input it
      // may still need. Resending from there lets a later message make up for a lost one.
      std::uint32_t start =
          client_send_redundant_inputs ? client_last_received_state_tick : client_tick_number;
      // Without snapshots the redundant run would outgrow the ring and read overwritten inputs.
      if (client_tick_number - start > MaxRedundantTicks || start > client_tick_number)
        start = client_tick_number > MaxRedundantTicks ? client_tick_number - MaxRedundantTicks : 0;
      if (server_input_msgs.size() >= MaxQueuedMessages) {
        ++_lostInputs;
      } else {
        InputMessage& message = server_input_msgs.emplace_back();
        message.delivery_time = now + Latency();
        message.start_tick_number = start;
        message.inputs.reserve(client_tick_number - start + 1);
        // Both ends are included. At client tick 1279 with no snapshot yet, start is 1279 − 1023 =
        // 256 and the message carries 1024 inputs.
        for (std::uint32_t tick = start; tick <= client_tick_number; ++tick)
          message.inputs.push_back(client_input_buffer[tick % c_client_buffer_size]);
      }
    } else {
      ++_lostInputs;
    }
    ++client_tick_number;
    client_timer -= dt;
  }
}

void Logic::ReceiveSnapshot(Platform::Rigidbody& body, float now, float dt) {
  if (client_state_msgs.empty() || client_state_msgs.front().delivery_time > now) return;
  StateMessage message;
  // Drains the due snapshots and keeps the last one. If snapshots 1 to 4 are due together, there
  // is a single check, against tick 4.
  while (!client_state_msgs.empty() && client_state_msgs.front().delivery_time <= now) {
    message = client_state_msgs.front();
    client_state_msgs.pop_front();
  }
  // Noted before the early returns below, because ClientTicks starts its redundant inputs here
  // even when corrections are off.
  client_last_received_state_tick = message.tick_number;
  Place(proxy_player, message.position, message.rotation);
  if (!client_enable_corrections) return;
  // The ring holds the states of the last 1024 ticks before the current one; a snapshot outside them
  // would be compared with, and replayed from, overwritten slots. A snapshot of the current tick is
  // compared with the body as it stands (its slot is written only when that tick runs).
  if (message.tick_number > client_tick_number ||
      client_tick_number - message.tick_number > c_client_buffer_size)
    return;
  const ClientState current{body.position(), body.rotation()};
  // With 1280 ticks run, the ring covers ticks 256 to 1279. The reference may point into a slot
  // that the replay rewrites, so both errors are computed before it.
  const ClientState& predicted = message.tick_number == client_tick_number
                                     ? current
                                     : client_state_buffer[message.tick_number % c_client_buffer_size];
  const glm::vec3 positionError = message.position - predicted.position;
  const float rotationError = 1.0f - glm::dot(message.rotation, predicted.rotation);
  // The position limit is on the squared length, so it means about 0.0003 units. With the negated
  // comparisons a NaN error does not start a rewind by itself.
  if (!(glm::dot(positionError, positionError) > PositionErrorThreshold) &&
      !(rotationError > RotationErrorThreshold))
    return;

  ++_corrections;
  // The pose on screen is the body plus the error still fading. It must be read before the body is
  // moved, or the blend would start from the wrong place.
  const glm::vec3 seenPosition = body.position() + client_pos_error;
  const glm::quat seenRotation = body.rotation() * client_rot_error;
  body.SetPosition(message.position);
  body.SetRotation(message.rotation);
  body.velocity = message.velocity;
  body.angularVelocity = message.angular_velocity;
  // Reruns the ticks since the snapshot with the stored inputs and rewrites their stored states,
  // so later snapshots are compared with the corrected path. A snapshot of the current tick
  // replays nothing.
  for (std::uint32_t tick = message.tick_number; tick < client_tick_number; ++tick) {
    const std::uint32_t slot = tick % c_client_buffer_size;
    ClientStoreCurrentStateAndStep(client_state_buffer[slot], body, client_input_buffer[slot], dt);
  }
  // The offset leads from the new body pose back to the seen one. A difference of 0.5 units is
  // kept and fades; at 3 units the squared length is 9, above the limit of 4, and the visible body
  // jumps.
  const glm::vec3 jump = seenPosition - body.position();
  if (glm::dot(jump, jump) >= SnapDistanceSquared) {
    client_pos_error = glm::vec3(0.0f);
    client_rot_error = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  } else {
    client_pos_error = jump;
    client_rot_error = glm::inverse(body.rotation()) * seenRotation;
  }
}

void Logic::Smooth(Platform::Rigidbody& body) {
  if (client_correction_smoothing) {
    client_pos_error *= 0.9f;
    client_rot_error = glm::slerp(client_rot_error, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.1f);
  } else {
    client_pos_error = glm::vec3(0.0f);
    client_rot_error = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  Place(smoothed_client_player, body.position() + client_pos_error, body.rotation() * client_rot_error);
}

// ServerTicks calls this after raising the tick counter, so a snapshot stamped 4 is the state
// after ticks 0 to 3, which the client stored as the start of tick 4. A drawn loss and a full
// queue count alike.
void Logic::SendSnapshot(const Platform::Rigidbody& body, float now) {
  if (!(DrawUnit() > Loss()) || client_state_msgs.size() >= MaxQueuedMessages) {
    ++_lostStates;
    return;
  }
  StateMessage& message = client_state_msgs.emplace_back();
  message.delivery_time = now + Latency();
  message.tick_number = server_tick_number;
  message.position = body.position();
  message.rotation = body.rotation();
  message.velocity = body.velocity;
  message.angular_velocity = body.angularVelocity;
}

void Logic::ServerTicks(float now, float dt) {
  Platform::Rigidbody* body = BodyOf(server_player);
  if (body == nullptr) return;
  int budget = MaxServerTicksPerFrame;
  while (budget > 0 && !server_input_msgs.empty() && server_input_msgs.front().delivery_time <= now) {
    InputMessage message = std::move(server_input_msgs.front());
    server_input_msgs.pop_front();
    if (message.inputs.empty()) continue;  // "start + count − 1" would wrap
    const std::uint64_t lastTick =
        static_cast<std::uint64_t>(message.start_tick_number) + message.inputs.size() - 1;
    if (lastTick < server_tick_number) continue;
    // Skips inputs that were already run. With the server at tick 6, a message from tick 5 with 3
    // inputs ends at tick 7 and starts at index 1. If the message begins after the server's tick,
    // its first input is run as the server's next tick.
    std::size_t index =
        message.start_tick_number <= server_tick_number ? server_tick_number - message.start_tick_number : 0;
    for (; index < message.inputs.size() && budget > 0; ++index, --budget) {
      PrePhysicsStep(*body, message.inputs[index]);
      Platform::RigidbodyWorld::Step(dt);
      ++server_tick_number;
      ++server_tick_accumulator;
      // The setting counts ticks between snapshots: 8 gives 8 a second at 64 ticks. With >= a send
      // still follows when the setting is lowered below the accumulator.
      if (server_tick_accumulator >= server_snapshot_rate) {
        SendSnapshot(*body, now);
        server_tick_accumulator = 0;
      }
    }
  }
  Place(server_display_player, body->position(), body->rotation());
}

void Logic::Update() {
  const float dt = fixed_time_step;
  // The negated form also catches NaN, for which dt <= 0 would be false.
  if (!(dt > 0.0f)) {
    // A step of no length would never end the tick loop.
    _missing.Skip(*this, "Logic", "physics step must be above 0 s; the scene idles");
    return;
  }
  Platform::Rigidbody* body = BodyOf(client_player);
  if (body == nullptr || client_state_buffer.size() != c_client_buffer_size) {
    _missing.Skip(*this, "Logic", "missing client body");
    return;
  }
  // One time serves the whole frame: with latency 0 an input queued by the client is due exactly
  // now, so the server runs it in the same frame.
  const auto now = static_cast<float>(Platform::Clock::Default().Time());

  // RigidbodyWorld::Step names no body, so the player not being simulated is switched off first;
  // the client's ticks and replays must not move the server's body, nor the other way round.
  SetActive(server_player, false);
  SetActive(client_player, true);
  ClientTicks(*body, now, dt);
  ReceiveSnapshot(*body, now, dt);
  Smooth(*body);

  SetActive(client_player, false);
  SetActive(server_player, true);
  ServerTicks(now, dt);
  SetActive(server_player, false);
  SetActive(client_player, true);
}

// [SECTION] Gui

void Gui::Describe(Platform::ClassBuilder<Gui>& c) {
  c.Name("Korvane.Tools.Gui")
      .Field("logic", &Gui::logic)
      .Field("gui", &Gui::gui)
      .Field("server_display_player", &Gui::server_display_player)
      .Field("proxy_player", &Gui::proxy_player)
      .Field("corrections_toggle", &Gui::corrections_toggle)
      .Field("correction_smoothing_toggle", &Gui::correction_smoothing_toggle)
      .Field("redundant_inputs_toggle", &Gui::redundant_inputs_toggle)
      .Field("server_player_toggle", &Gui::server_player_toggle)
      .Field("proxy_player_toggle", &Gui::proxy_player_toggle)
      .Field("packet_loss_slider", &Gui::packet_loss_slider)
      .Field("latency_slider", &Gui::latency_slider)
      .Field("snapshot_rate_slider", &Gui::snapshot_rate_slider)
      .Field("packet_loss_label", &Gui::packet_loss_label)
      .Field("latency_label", &Gui::latency_label)
      .Field("snapshot_rate_label", &Gui::snapshot_rate_label);
}

// The listener holds an object reference and looks it up at each call, so it does not depend on a
// raw pointer to the panel staying valid.
void Gui::Listen(const Platform::ObjectRef<Platform::Toggle>& toggle, void (Gui::*handler)(bool)) {
  if (Platform::Toggle* found = toggle.Get()) {
    found->onValueChanged.AddListener([self = Platform::ObjectRef<Gui>(this), handler](bool value) {
      if (Gui* gui = self.Get()) (gui->*handler)(value);
    });
  }
}

void Gui::Listen(const Platform::ObjectRef<Platform::Slider>& slider, void (Gui::*handler)(float)) {
  if (Platform::Slider* found = slider.Get()) {
    found->onValueChanged.AddListener([self = Platform::ObjectRef<Gui>(this), handler](float value) {
      if (Gui* gui = self.Get()) (gui->*handler)(value);
    });
  }
}

// Listeners go in before the widgets get their start values, so that the changes raised by those
// values reach the handlers and the simulation.
void Gui::Start() {
  Listen(corrections_toggle, &Gui::OnToggleCorrections);
  Listen(correction_smoothing_toggle, &Gui::OnToggleCorrectionSmoothing);
  Listen(redundant_inputs_toggle, &Gui::OnToggleSendRedundantInputs);
  Listen(server_player_toggle, &Gui::OnToggleServerPlayer);
  Listen(proxy_player_toggle, &Gui::OnToggleProxyPlayer);
  Listen(packet_loss_slider, &Gui::OnPacketLossSliderChanged);
  Listen(latency_slider, &Gui::OnLatencySliderChanged);
  Listen(snapshot_rate_slider, &Gui::OnSnapshotRateSliderChanged);

  for (const auto* on : {&corrections_toggle, &correction_smoothing_toggle, &redundant_inputs_toggle}) {
    if (Platform::Toggle* toggle = on->Get()) toggle->SetIsOn(true);
  }
  for (const auto* off : {&server_player_toggle, &proxy_player_toggle}) {
    if (Platform::Toggle* toggle = off->Get()) toggle->SetIsOn(false);
  }
  Logic* simulation = logic.Get();
  if (simulation == nullptr) return;
  if (Platform::Slider* slider = packet_loss_slider.Get()) slider->SetValue(simulation->packet_loss_chance);
  if (Platform::Slider* slider = latency_slider.Get()) slider->SetValue(simulation->latency);
  // The slider holds the exponent, the inverse of SnapshotRateOf: a rate of 8 puts it at 3.
  if (Platform::Slider* slider = snapshot_rate_slider.Get())
    slider->SetValue(std::log2(static_cast<float>(simulation->server_snapshot_rate)));
  // A slider already at the value raises no change: the labels are written here too.
  ShowPacketLoss(simulation->packet_loss_chance);
  ShowLatency(simulation->latency);
  ShowSnapshotRate(simulation->server_snapshot_rate);
}

void Gui::Update() {
  if (!Platform::Input::GetKeyDown(Platform::KeyCode::F12)) return;
  if (Platform::GameObject* panel = gui.Get()) panel->SetActive(!panel->activeSelf());
}

void Gui::OnToggleServerPlayer(bool value) {
  SetActive(server_display_player, value);
}
void Gui::OnToggleProxyPlayer(bool value) {
  SetActive(proxy_player, value);
}

// Turning corrections off disables the smoothing toggle but leaves its setting as it was. The
// proxy keeps following the snapshots.
void Gui::OnToggleCorrections(bool value) {
  if (Logic* simulation = logic.Get()) simulation->client_enable_corrections = value;
  if (Platform::Toggle* smoothing = correction_smoothing_toggle.Get()) smoothing->SetInteractable(value);
}

void Gui::OnToggleCorrectionSmoothing(bool value) {
  if (Logic* simulation = logic.Get()) simulation->client_correction_smoothing = value;
}

void Gui::OnToggleSendRedundantInputs(bool value) {
  if (Logic* simulation = logic.Get()) simulation->client_send_redundant_inputs = value;
}

void Gui::ShowPacketLoss(float value) {
  if (Platform::TextLabel* label = packet_loss_label.Get())
    label->SetText(Lumora::StringFormat("Packet Loss - {0:F1}%", value * 100.0f));
}

void Gui::ShowLatency(float value) {
  // Truncated to a whole number that the label can hold (NaN shows 0).
  const double millis = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value) * 1000.0);
  // Clamped before the cast, because converting a double outside the int32 range is undefined. A
  // latency of 0.1 shows 100.
  const auto shown = static_cast<std::int32_t>(std::clamp(millis, -2147483648.0, 2147483647.0));
  if (Platform::TextLabel* label = latency_label.Get())
    label->SetText(Lumora::StringFormat("Latency - {0}ms", shown));
}

// Turns the interval in ticks into whole snapshots per second at 64 ticks: 8 gives 8hz, and an
// interval above 64 gives 0hz. Zero is handled apart to avoid a division by zero.
void Gui::ShowSnapshotRate(std::uint32_t rate) {
  if (Platform::TextLabel* label = snapshot_rate_label.Get())
    label->SetText(Lumora::StringFormat("Snapshot Rate - {0}hz", rate == 0 ? 0u : 64u / rate));
}

void Gui::OnPacketLossSliderChanged(float value) {
  ShowPacketLoss(value);
  if (Logic* simulation = logic.Get()) simulation->packet_loss_chance = value;
}

void Gui::OnLatencySliderChanged(float value) {
  ShowLatency(value);
  if (Logic* simulation = logic.Get()) simulation->latency = value;
}

// NaN has to leave first, since std::min would return it here and casting it to an integer is
// undefined. A slider at 3.5 gives 2^3.5, about 11.3, and so a rate of 11.
std::uint32_t Gui::SnapshotRateOf(float sliderValue) {
  if (std::isnan(sliderValue)) return 0;
  return static_cast<std::uint32_t>(std::exp2(std::min(sliderValue, 31.0f)));
}

void Gui::OnSnapshotRateSliderChanged(float value) {
  const std::uint32_t rate = SnapshotRateOf(value);
  ShowSnapshotRate(rate);
  if (Logic* simulation = logic.Get()) simulation->server_snapshot_rate = rate;
}

}  // namespace Korvane::Tools
