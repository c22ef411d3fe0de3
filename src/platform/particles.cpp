/*
 * Keeps a playing flag and an ordered call log for each particle system. Play, Stop and Clear all
 * go through Apply, which either records on this system or passes the call to every system in the
 * hierarchy.
 */
#include "platform/particles.h"

#include <algorithm>

#include "platform/game_object.h"

namespace Platform {

void ParticleSystem::Awake() {
  // Sets the flag without logging, so isPlaying can be true while CountOf(Play) is 0.
  if (playOnAwake) _playing = true;
}

void ParticleSystem::Apply(ParticleCall call, bool withChildren) {
  // The fan-out below passes false, so each system records once and the recursion ends there.
  if (!withChildren) {
    _calls.push_back(call);
    if (call == ParticleCall::Play) _playing = true;
    if (call == ParticleCall::Stop) _playing = false;
    return;
  }
  // Includes this one: it is the first system under its own object.
  for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    system->Apply(call, false);
}

void ParticleSystem::Play(bool withChildren) {
  Apply(ParticleCall::Play, withChildren);
}

void ParticleSystem::Stop(bool withChildren) {
  Apply(ParticleCall::Stop, withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
  Apply(ParticleCall::Clear, withChildren);
}

int ParticleSystem::CountOf(ParticleCall call) const {
  return static_cast<int>(std::count(_calls.begin(), _calls.end(), call));
}

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
  c.Name("Platform.ParticleSystem").Field("playOnAwake", &ParticleSystem::playOnAwake);
}

void RegisterParticles() {
  ComponentCatalogue().Add<ParticleSystem>();
}

}  // namespace Platform
