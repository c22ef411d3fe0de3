// Tween runner; see tween.h. Main thread only.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"

namespace Platform {

// Runs timed callbacks once per frame, turning elapsed clock time into an eased factor that is
// passed to a step function. The typed starters wrap the caller's callback in a function of that
// factor and hand it to Add, which hooks Update into the main frame loop on first use. Tweens are
// only marked as killed and are erased at the end of Update, so callbacks may start or kill tweens
// while the list is being walked.
float Evaluate(EEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case EEase::Linear:
      return t;
    case EEase::OutCirc:
      // The clamp above keeps t within 0 to 1, so the value under the root cannot go negative.
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case EEase::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case EEase::InOutCirc:
      // The halves meet at t = 0.5, where both give 0.5, so there is no jump.
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case EEase::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case EEase::InQuad:
      return t * t;
  }
  return t;
}

Tweens& Tweens::Main() {
  static Tweens tweens;
  return tweens;
}

void Tweens::Attach() {
  // A second handler would step tweens twice a frame. The flag survives Clear, so later tweens
  // reuse the same handler.
  if (_attached) return;
  _attached = true;
  FrameLoop::Main().AddHandler(EFramePhase::Update, [] { Main().Update(); });
}

Tweens::TweenId Tweens::Add(const EngineObject& owner, const Options& options,
                            std::function<void(float)> step) {
  Attach();
  Tween tween;
  tween.id = ++_last;
  // Stores the owner's id and not a pointer, so Update can look it up and notice that the object
  // is gone.
  tween.owner = owner.GetInstanceID();
  tween.options = options;
  if (!(tween.options.duration > 0.0f)) tween.options.duration = 0.0f;  // NaN too
  const Clock& clock = Clock::Default();
  // Time counts from the moment of adding, on the clock chosen in the options; the first step
  // comes from Update, not from here.
  tween.start = options.realTime ? clock.UnscaledTime() : clock.Time();
  tween.step = std::move(step);
  (_updating ? _added : _tweens).push_back(std::move(tween));
  return _last;
}

Tweens::TweenId Tweens::Float(const EngineObject& owner, float from, float to, const Options& options,
                              std::function<void(float)> onStep) {
  return Add(owner, options,
             [from, to, onStep = std::move(onStep)](float k) { onStep(from + (to - from) * k); });
}

Tweens::TweenId Tweens::Int(const EngineObject& owner, std::int32_t from, std::int32_t to,
                            const Options& options, std::function<void(std::int32_t)> onStep) {
  return Add(owner, options, [from, to, onStep = std::move(onStep)](float k) {
    // Computed in double because to - from can exceed 32 bits, for example from the lowest to the
    // highest int32.
    const double value = static_cast<double>(from) + (static_cast<double>(to) - from) * k;
    // Rounds to nearest with halves away from zero: from 0 to 5 at k = 0.5 gives 2.5, so the
    // callback gets 3.
    onStep(static_cast<std::int32_t>(std::lround(value)));
  });
}

Tweens::TweenId Tweens::Vector(const EngineObject& owner, glm::vec3 from, glm::vec3 to,
                               const Options& options, std::function<void(glm::vec3)> onStep) {
  return Add(owner, options,
             [from, to, onStep = std::move(onStep)](float k) { onStep(from + (to - from) * k); });
}

// Ends the tween without calling onComplete. Both lists are searched because a callback may kill a
// tween that was added in the same Update; an unknown id does nothing.
void Tweens::Kill(TweenId id) {
  for (auto* list : {&_tweens, &_added})
    for (Tween& t : *list)
      if (t.id == id) t.killed = true;
}

void Tweens::SetYoyo(TweenId id) {
  for (auto* list : {&_tweens, &_added})
    for (Tween& t : *list)
      if (t.id == id) t.yoyo = true;
}

void Tweens::KillAll(const EngineObject& owner) {
  for (auto* list : {&_tweens, &_added})
    for (Tween& t : *list)
      if (t.owner == owner.GetInstanceID()) t.killed = true;
}

bool Tweens::IsRunning(TweenId id) const {
  for (const auto* list : {&_tweens, &_added})
    for (const Tween& t : *list)
      if (t.id == id) return !t.killed;
  return false;
}

void Tweens::Update() {
  const Clock& clock = Clock::Default();
  _updating = true;  // tweens added by callbacks wait in _added, so references here stay valid
  for (Tween& tween : _tweens) {
    if (tween.killed) continue;
    const EngineObject* owner = EngineObject::FindObjectFromInstanceID(tween.owner);
    if (owner == nullptr || owner->IsDestroyRequested()) {
      tween.killed = true;  // ends with its owner
      continue;
    }
    const double now = tween.options.realTime ? clock.UnscaledTime() : clock.Time();
    const float duration = tween.options.duration;
    // A zero duration goes straight to 1, so such a tween makes its single step at the end value.
    float t = duration > 0.0f ? static_cast<float>((now - tween.start) / duration) : 1.0f;
    bool done = t >= 1.0f;
    if (tween.yoyo && duration > 0.0f) {
      // Odd cycles run backwards. With start 10, duration 2 and now 12.5, the phase is 1.25, the
      // cycle 1 and the part 0.25, so t = 0.75.
      const double phase = (now - tween.start) / duration;
      const double cycle = std::floor(phase);
      const double part = phase - cycle;
      t = static_cast<float>(static_cast<std::int64_t>(cycle) % 2 == 0 ? part : 1.0 - part);
      // A yoyo tween with a positive duration never completes by itself; it runs until it is
      // killed, cleared or loses its owner.
      done = false;
    }
    // Marked before the callbacks run, so IsRunning is already false inside the last step and
    // onComplete, and a throwing callback cannot keep the tween alive.
    if (done) tween.killed = true;
    try {
      tween.step(Evaluate(tween.options.ease, t));
      if (done && tween.options.onComplete) tween.options.onComplete();
    } catch (...) {
      // One failing callback does not stop the other tweens. A tween that was not done is stepped
      // again next frame.
      LogOutput::LogException(std::current_exception());
    }
  }
  _updating = false;
  std::erase_if(_tweens, [](const Tween& t) { return t.killed; });
  // Merged after the walk, so a tween added by a callback gets its first step in the next Update.
  for (Tween& t : _added) _tweens.push_back(std::move(t));
  _added.clear();
}

void Tweens::Clear() {
  // The id counter is left alone, so an id from before the clear cannot match a newer tween.
  _tweens.clear();
  _added.clear();
}

}  // namespace Platform
