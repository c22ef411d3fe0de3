// Clip animation component stand-in; see clip_animation.h.
#include "platform/clip_animation.h"

#include <algorithm>
#include <exception>

#include "platform/log_output.h"

#include "platform/clock.h"
#include "platform/game_object.h"

namespace Platform {

// Runs named clips as time counters: Play starts one, and Update moves the playing ones on, fires
// the events they pass and then tells the end listeners which clips finished. Event receivers and
// listeners may call back in to stop, restart or destroy the component, so the state is checked
// again after each event and the listeners are called from a copy.
void Animation::AddClip(std::string_view name, float length) {
  if (AnimationState* state = GetState(name)) {
    // Adding a known name replaces the state in place: its old events and progress go, while
    // pointers to it from GetState stay valid.
    AnimationState fresh;
    fresh.name = state->name;
    fresh.length = std::max(0.0f, length);
    *state = std::move(fresh);
    return;
  }
  AnimationState added;
  added.name = std::string(name);
  // A negative length would give the clamp in Update an upper bound below its lower one.
  added.length = std::max(0.0f, length);
  _states.push_back(std::move(added));
}

AnimationState* Animation::GetState(std::string_view name) {
  for (AnimationState& state : _states)
    if (state.name == name) return &state;
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  // An unknown name leaves the current clip playing.
  if (target == nullptr) return false;
  for (AnimationState& state : _states) state.playing = false;
  // A backward clip starts at its end: length 2 at speed -1 runs from 2 to 0.
  target->time = target->speed < 0.0f ? target->length : 0.0f;
  target->playing = true;
  for (AnimationState& state : _states) state._atStart = false;
  target->_atStart = true;
  // Lets FireEvents notice a restart, even of the same clip.
  ++_plays;
  return true;
}

void Animation::Stop() {
  // Keeps each clip's time, and no end listener is called.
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
  // Ids keep rising, so a removed one never matches a later listener; 0 stands for an empty
  // listener that was not added.
  _clipEndListeners.emplace_back(++_lastListenerId, std::move(listener));
  return _lastListenerId;
}

void Animation::RemoveClipEndListener(ListenerId id) {
  std::erase_if(_clipEndListeners, [id](const auto& entry) { return entry.first == id; });
}

bool Animation::AddEvent(std::string_view clip, float time, std::string_view functionName) {
  AnimationState* state = GetState(clip);
  if (state == nullptr) return false;
  state->events.push_back(AnimationEvent{time, std::string(functionName)});
  return true;
}

void Animation::SetSpeedOfAllStates(float speed) {
  for (AnimationState& state : _states) state.speed = speed;
}

bool Animation::FireEvents(std::size_t index, float from, float to, bool atStart) {
  const bool forward = to >= from;
  std::vector<AnimationEvent> due;
  for (const AnimationEvent& event : _states[index].events) {
    // The range leaves out from and includes to, so an event at 0.5 fires once over the steps 0 to
    // 0.5 and 0.5 to 1. Only the first step after Play includes from, or an event at time 0 would
    // never fire.
    const bool inRange = forward ? (event.time > from || (atStart && event.time >= from)) && event.time <= to
                                 : (event.time < from || (atStart && event.time <= from)) && event.time >= to;
    // Copied, since a receiver may change the clip's event list.
    if (inRange) due.push_back(event);
  }
  if (due.empty()) return true;
  // Events fire in the order the clip passes them; those at the same time keep the order they were
  // added in.
  std::stable_sort(due.begin(), due.end(), [forward](const AnimationEvent& a, const AnimationEvent& b) {
    return forward ? a.time < b.time : a.time > b.time;
  });
  const ObjectRef<Animation> self(this);
  const int plays = _plays;
  const float speed = _states[index].speed;
  for (const AnimationEvent& event : due) {
    // A call may add or destroy components: the receivers are taken first and re-checked.
    std::vector<ObjectRef<MonoBehaviour>> receivers;
    for (const auto& component : gameObject()->Components()) {
      auto* script = dynamic_cast<MonoBehaviour*>(component.get());
      const ClassInfo* info = script != nullptr ? ComponentCatalogue().ClassOf(*script) : nullptr;
      const MethodInfo* method = info != nullptr ? info->FindMethod(event.functionName) : nullptr;
      if (method != nullptr && method->Invoke) receivers.emplace_back(script);
    }
    if (receivers.empty()) {
      LogOutput::Log(
          LogType::Error,
          "Animation event " + event.functionName + " of clip " + _states[index].name + " has no receiver",
          this);
    }
    for (const ObjectRef<MonoBehaviour>& receiver : receivers) {
      MonoBehaviour* script = receiver.Get();
      // An earlier receiver may have destroyed this one.
      if (script == nullptr) continue;
      try {
        ComponentCatalogue().ClassOf(*script)->FindMethod(event.functionName)->Invoke(*script);
      } catch (const std::exception& error) {
        LogOutput::LogException(error, script);
      }
    }
    // The self check must come first, as the others read members. A stop, a Play or a speed change
    // makes the rest of this step outdated, so the remaining events are dropped.
    if (self.Get() == nullptr || _plays != plays || index >= _states.size() || !_states[index].playing ||
        _states[index].speed != speed)
      return false;
  }
  return true;
}

void Animation::Update() {
  const float dt = Clock::Default().DeltaTime();
  const ObjectRef<Animation> self(this);
  std::vector<std::string> ended;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    if (!_states[i].playing) continue;
    const bool atStart = _states[i]._atStart;
    // Cleared before the events fire, so that a Play made by one of them can set it again.
    _states[i]._atStart = false;
    const float from = _states[i].time;
    const float speed = _states[i].speed;
    const float to = std::clamp(from + dt * speed, 0.0f, _states[i].length);
    // A frozen clip (speed 0) holds where it is and never ends.
    const bool reachedEnd = (speed > 0.0f && to >= _states[i].length) || (speed < 0.0f && to <= 0.0f);
    // Stored before the events fire: receivers see the new time, and a Play from one of them is
    // not overwritten.
    _states[i].time = to;
    if (!FireEvents(i, from, to, atStart)) {
      // Nothing of a destroyed component may be touched. Otherwise the clip stays as the event
      // left it and is not reported as ended in this step.
      if (self.Get() == nullptr) return;
      continue;
    }
    if (reachedEnd) {
      // Stopped before the listeners run, so one of them can start the same clip again.
      _states[i].playing = false;
      ended.push_back(_states[i].name);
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

void AnimationEvent::Describe(ClassBuilder<AnimationEvent>& c) {
  c.Name("Platform.AnimationEvent")
      .Field("time", &AnimationEvent::time)
      .Field("functionName", &AnimationEvent::functionName);
}

void AnimationState::Describe(ClassBuilder<AnimationState>& c) {
  c.Name("Platform.AnimationState")
      .Field("name", &AnimationState::name)
      .Field("length", &AnimationState::length)
      .Field("speed", &AnimationState::speed)
      .Field("events", &AnimationState::events);
}

void Animation::Describe(ClassBuilder<Animation>& c) {
  // The clips as scene data give them: name, length and speed, each stopped at its start.
  c.Name("Platform.Animation").Field("m_Clips", &Animation::_states);
}

}  // namespace Platform
