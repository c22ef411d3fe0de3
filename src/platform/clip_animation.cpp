// Clip animation component stand-in; see clip_animation.h.
#include "platform/clip_animation.h"

#include <algorithm>
#include <exception>

#include "platform/log_output.h"

#include "platform/clock.h"

namespace Platform {

void Animation::AddClip(std::string_view name, float length) {
  if (AnimationState* state = GetState(name)) {
    *state = AnimationState{state->name, std::max(0.0f, length)};
    return;
  }
  _states.push_back(AnimationState{std::string(name), std::max(0.0f, length)});
}

AnimationState* Animation::GetState(std::string_view name) {
  for (AnimationState& state : _states)
    if (state.name == name) return &state;
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (target == nullptr) return false;
  for (AnimationState& state : _states) state.playing = false;
  target->time = target->speed < 0.0f ? target->length : 0.0f;
  target->playing = true;
  ++_plays;
  return true;
}

void Animation::Stop() {
  for (AnimationState& state : _states) state.playing = false;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* state = GetState(name)) state->playing = false;
}

bool Animation::IsPlaying(std::string_view name) const {
  for (const AnimationState& state : _states)
    if (state.name == name) return state.playing;
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const AnimationState& s) { return s.playing; });
}

Animation::ListenerId Animation::AddClipEndListener(ClipEndListener listener) {
  if (!listener) return 0;
  _clipEndListeners.emplace_back(++_lastListenerId, std::move(listener));
  return _lastListenerId;
}

void Animation::RemoveClipEndListener(ListenerId id) {
  std::erase_if(_clipEndListeners, [id](const auto& entry) { return entry.first == id; });
}

void Animation::Update() {
  const float dt = Clock::Default().DeltaTime();
  std::vector<std::string> ended;
  for (AnimationState& state : _states) {
    if (!state.playing) continue;
    state.time += dt * state.speed;
    if (state.time >= state.length || state.time <= 0.0f) {
      state.time = std::clamp(state.time, 0.0f, state.length);
      state.playing = false;
      ended.push_back(state.name);
    }
  }
  if (ended.empty() || _clipEndListeners.empty()) return;
  // A copy: a listener may add or remove listeners, or destroy this component's object.
  const auto listeners = _clipEndListeners;
  for (const std::string& clip : ended) {
    for (const auto& [id, listener] : listeners) {
      try {
        listener(clip);
      } catch (const std::exception& error) {
        LogOutput::LogException(error, this);
      }
    }
  }
}

void AnimationState::Describe(ClassBuilder<AnimationState>& c) {
  c.Name("Platform.AnimationState")
      .Field("name", &AnimationState::name)
      .Field("length", &AnimationState::length)
      .Field("speed", &AnimationState::speed);
}

void Animation::Describe(ClassBuilder<Animation>& c) {
  // The clips as scene data give them: name, length and speed, each stopped at its start.
  c.Name("Platform.Animation").Field("m_Clips", &Animation::_states);
}

}  // namespace Platform
