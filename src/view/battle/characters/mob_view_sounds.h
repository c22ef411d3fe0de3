// The sound set of a character: footsteps, bullet whistle and flesh hits, shouts and perk sounds. Authored
// with the character template; plain value.
#pragma once

#include <vector>

#include "audio/audio_library.h"
#include "platform/type_catalogue.h"

namespace Korvane::View::Entities {

using AudioItem = Lumora::Audio::AudioItem;

struct MobViewSounds {
  std::vector<AudioItem> FootstepDirts;
  AudioItem BulletWhistle;
  AudioItem BulletFlesh;
  std::vector<AudioItem> ReadyShout;
  AudioItem BulletHitShout;
  AudioItem DieShout;
  AudioItem HoldBreathEnter;
  AudioItem HoldBreathExit;
  AudioItem Concentration;
  AudioItem OtherAbility;
  AudioItem KillSomeone;

  static void Describe(Platform::ClassBuilder<MobViewSounds>& c);
};

}  // namespace Korvane::View::Entities
