// Clip animation component stand-in (the engine's legacy animation): clips by name and length, each with
// a state whose time runs on game time at its speed while it plays. Playing a clip restarts it from its
// start and stops the others; a clip stops by itself at its end. Nothing moves; tests read the states.
// Clips may carry named events at clip times: when a clip's time passes one, the parameterless method of
// that name is called on the object's scripts, as scene data names them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace Platform {

// A named call at a time of a clip.
struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string functionName;

  static void Describe(ClassBuilder<AnimationEvent>& c);
};

struct AnimationState {
  std::string name;
  float length = 0.0f;  // seconds
  float time = 0.0f;    // seconds into the clip
  float speed = 1.0f;   // negative plays backwards
  bool playing = false;
  std::vector<AnimationEvent> events;  // in any order; fired by time
  bool _atStart = false;               // played and not stepped yet (not scene data)

  static void Describe(ClassBuilder<AnimationState>& c);
};

class Animation : public MonoBehaviour {
 public:
  // A clip of the same name is replaced (its state reset).
  void AddClip(std::string_view name, float length);
  // Null for an unknown clip; the pointer stays valid until the next AddClip.
  AnimationState* GetState(std::string_view name);
  // From the start (the end for a negative speed); false for an unknown clip.
  bool Play(std::string_view name);
  void Stop();  // every clip; times are kept
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  int PlayCount() const { return _plays; }

  // [SECTION] Clip end event: a clip that runs to its end (either end when backwards) raises it once, after
  // its state stopped; Stop and a replacing Play raise nothing. Added while raising, a listener first hears
  // the next end.
  using ClipEndListener = std::function<void(const std::string& clip)>;
  using ListenerId = std::uint64_t;
  ListenerId AddClipEndListener(ClipEndListener listener);  // an empty listener yields 0
  void RemoveClipEndListener(ListenerId id);

  // [SECTION] Clip events: an event fires once each time the clip's time passes it while playing (a time
  // of 0 fires on the first step after Play; a frozen clip, speed 0, fires nothing). Every script on the
  // object whose catalogue class has a parameterless method of that name is called, in component order;
  // none is an error line. A call may play, stop or freeze clips: the step of that clip ends there.
  // False for an unknown clip.
  bool AddEvent(std::string_view clip, float time, std::string_view functionName);
  // Sets every clip state's speed (the legacy way of pausing a whole animation).
  void SetSpeedOfAllStates(float speed);

  static void Describe(ClassBuilder<Animation>& c);

 protected:
  void Update() override;

 private:
  // Fires the events of state between its times from (exclusive, inclusive when atStart) and to; false
  // when a call changed the clip's run (another Play, a Stop, a speed change or the object going away).
  bool FireEvents(std::size_t state, float from, float to, bool atStart);

  std::vector<AnimationState> _states;
  int _plays = 0;
  std::vector<std::pair<ListenerId, ClipEndListener>> _clipEndListeners;
  ListenerId _lastListenerId = 0;
};

}  // namespace Platform
