// Tweens of the engine stand-in: a float, integer or vector value moved from a start to an end over a
// duration with an easing curve, on game or real time, reporting each step and the completion. Each
// tween is tied to an owner object and ends, silently, when the owner is gone. The runner steps them
// once per frame (attached to the main frame loop's update phase on first use; tests call Update).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace Platform {

enum class EEase : std::uint8_t {
  Linear = 0,
  OutCirc = 1,
  InCirc = 2,
  InOutCirc = 3,
  OutQuad = 4,
  InQuad = 5
};

// Eased progress of t in 0..1.
float Evaluate(EEase ease, float t);

class Tweens {
 public:
  using TweenId = std::uint64_t;  // 0: none

  struct Options {
    float duration = 0.0f;  // seconds; NaN and negative count as 0
    EEase ease = EEase::Linear;
    bool realTime = false;  // unscaled time instead of game time
    std::function<void()> onComplete;
  };

  static Tweens& Main();

  TweenId Float(const EngineObject& owner, float from, float to, const Options& options,
                std::function<void(float)> onStep);
  // Steps report the rounded value (ties away from zero), as the engine's integer tweens do.
  TweenId Int(const EngineObject& owner, std::int32_t from, std::int32_t to, const Options& options,
              std::function<void(std::int32_t)> onStep);
  TweenId Vector(const EngineObject& owner, glm::vec3 from, glm::vec3 to, const Options& options,
                 std::function<void(glm::vec3)> onStep);

  // Makes the tween loop forever back and forth (start to end, end to start, ...); it never completes.
  // A tween of no duration would loop within one step, so it stays a one-shot; unknown ids are ignored.
  void SetYoyo(TweenId id);
  // Ends the tween without its completion callback; unknown ids are ignored.
  void Kill(TweenId id);
  void KillAll(const EngineObject& owner);
  bool IsRunning(TweenId id) const;
  std::size_t Count() const { return _tweens.size() + _added.size(); }

  // One step of every tween against the default clock; tweens added by callbacks start next step.
  void Update();
  void Clear();

 private:
  struct Tween {
    TweenId id = 0;
    int owner = 0;
    double start = 0.0;
    Options options;
    std::function<void(float)> step;  // progress 0..1, eased
    bool killed = false;
    bool yoyo = false;
  };
  TweenId Add(const EngineObject& owner, const Options& options, std::function<void(float)> step);
  void Attach();

  std::vector<Tween> _tweens;
  std::vector<Tween> _added;  // during Update
  TweenId _last = 0;
  bool _updating = false;
  bool _attached = false;
};

}  // namespace Platform
