// Particle system record of the engine stand-in: play, stop and clear (each also on the particle systems
// under it unless told otherwise), a playing flag and the calls in order. Nothing is emitted. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"

namespace Platform {

enum class ParticleCall : std::uint8_t { Play, Stop, Clear };

class ParticleSystem final : public Component {
 public:
  bool playOnAwake = false;
  float simulationSpeed = 1.0f;

  // withChildren: also every particle system on the objects below, inactive ones included.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  bool isPlaying() const { return _playing; }

  // [SECTION] Records
  const std::vector<ParticleCall>& CallLog() const { return _calls; }
  int CountOf(ParticleCall call) const;

  std::unique_ptr<Component> Clone() const override { return std::make_unique<ParticleSystem>(*this); }
  static void Describe(ClassBuilder<ParticleSystem>& c);

 protected:
  void Awake() override;

 private:
  void Apply(ParticleCall call, bool withChildren);

  bool _playing = false;
  std::vector<ParticleCall> _calls;
};

// Adds ParticleSystem to the component catalogue as "Platform.ParticleSystem" (idempotent).
void RegisterParticles();

}  // namespace Platform
