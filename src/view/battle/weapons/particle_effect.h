// A recorded particle effect: play and stop requests (optionally for the effects below it) and whether it
// plays. Nothing is drawn; tests read what the weapon and hit views asked of it. Main thread only.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

namespace Korvane::View::Shooting {

class ParticleEffect : public Platform::MonoBehaviour {
 public:
  float duration = 1.0f;  // seconds; informative only

  bool isPlaying() const { return _playing; }
  int PlayCount() const { return _plays; }
  int StopCount() const { return _stops; }
  // withChildren: every effect in the object's tree, inactive ones included.
  void Play(bool withChildren = true) { Apply(withChildren, true); }
  void Stop(bool withChildren = true) { Apply(withChildren, false); }

  static void Describe(Platform::ClassBuilder<ParticleEffect>& c);

 private:
  void Apply(bool withChildren, bool play);
  void Set(bool play) {
    _playing = play;
    ++(play ? _plays : _stops);
  }
  bool _playing = false;
  int _plays = 0;
  int _stops = 0;
};

}  // namespace Korvane::View::Shooting
