// The glass-breaking switchboard of the car test scene: each set switch breaks its pane in that frame.
// Created by the engine with its scene; main thread only.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "tools/scene_script_support.h"

namespace Korvane::Tools {

class TestCarGlassDamage : public Platform::MonoBehaviour {
 public:
  std::string Part = "===============================";  // a divider in the scene editor only
  bool isDamageFrontGlass = false;
  bool isDamageBackGlass = false;
  bool isDamageFrontLeftGlass = false;
  bool isDamageRearLeftGlass = false;
  bool isDamageFrontRightGlass = false;
  bool isDamageRearRightGlass = false;
  ObjectHandle FrontGlass;
  ObjectHandle BackGlass;
  ObjectHandle FrontLeftGlass;
  ObjectHandle RearLeftGlass;
  ObjectHandle FrontRightGlass;
  ObjectHandle RearRightGlass;

  static void Describe(Platform::ClassBuilder<TestCarGlassDamage>& c);

 protected:
  void Update() override;

 private:
  void Break(bool& request, const ObjectHandle& pane);

  MissingEntryReport _missing;
};

}  // namespace Korvane::Tools
