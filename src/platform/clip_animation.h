// Clip animation component stand-in (the engine's legacy animation): clips by name and length, each with
// a state whose time runs on game time at its speed while it plays. Playing a clip restarts it from its
// start and stops the others; a clip stops by itself at its end. Nothing moves; tests read the states.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace Platform {

struct AnimationState {
  std::string name;
  float length = 0.0f;  // seconds
  float time = 0.0f;    // seconds into the clip
  float speed = 1.0f;   // negative plays backwards
  bool playing = false;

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

  static void Describe(ClassBuilder<Animation>& c);

 protected:
  void Update() override;

 private:
  std::vector<AnimationState> _states;
  int _plays = 0;
  std::vector<std::pair<ListenerId, ClipEndListener>> _clipEndListeners;
  ListenerId _lastListenerId = 0;
};

}  // namespace Platform
