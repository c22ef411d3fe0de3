// Colour gradient: colour keys and alpha keys over 0 … 1, blended linearly between neighbours (the
// engine's blend mode). Plain value; any thread.
#pragma once

#include <vector>

#include "platform/type_catalogue.h"
#include "platform/ui_color.h"

namespace Platform {

struct GradientColorKey {
  Color color;  // alpha ignored
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

class Gradient {
 public:
  // Keys in any order; they are kept sorted by time.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  // t clamped to 0 … 1 (NaN counts as 0); before the first key its value, after the last key its value.
  // Without colour keys the colour is white, without alpha keys the alpha is 1.
  Color Evaluate(float t) const;

  const std::vector<GradientColorKey>& colorKeys() const { return _colorKeys; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphaKeys; }

 private:
  std::vector<GradientColorKey> _colorKeys;
  std::vector<GradientAlphaKey> _alphaKeys;
};

// Gradient fields of scene data: {"colorKeys": [{"color": {"r", "g", "b"}, "time"}, ...],
// "alphaKeys": [{"alpha", "time"}, ...]}, times in 0 … 1, which the scene reader reads (see scene.h);
// copies of a component copy the gradient.
template <>
struct ValueTraits<Gradient> {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{.Clear = [](void* s) { *static_cast<Gradient*>(s) = Gradient{}; },
                                  .Copy = &CopyPlainValue<Gradient>};
    return &ops;
  }
};

}  // namespace Platform
