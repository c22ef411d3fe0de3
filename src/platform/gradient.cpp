// Colour gradient; see gradient.h.
#include "platform/gradient.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Index of the last key at or before t (keys sorted, non-empty) and the blend toward the next one.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float t) {
  // At or before the first key the answer is key 0 with no blend, so the loop below only sees a t
  // later than the first key's time.
  if (t <= keys.front().time) return {0, 0.0f};
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const float a = keys[i].time;
    const float b = keys[i + 1].time;
    // The first pair whose later key is not before t wins. With keys at 0, 0.5, 0.5 and 1, t = 0.5
    // gives {0, 1}, the first of the twins, while t = 0.6 gives {2, 0.2}: a hard step in the
    // colour.
    if (t <= b) return {i, b > a ? (t - a) / (b - a) : 1.0f};
  }
  return {keys.size() - 1, 0.0f};
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  const auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Stable, because the given order of keys that share a time decides which side of such a step
  // each one is on.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
  _colorKeys = std::move(colorKeys);
  _alphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  Color out = Color::White();
  if (!_colorKeys.empty()) {
    const auto [i, f] = Locate(_colorKeys, t);
    const Color& a = _colorKeys[i].color;
    // Past the last key Locate returns the last index, so i + 1 is capped to stay inside the list.
    const Color& b = _colorKeys[std::min(i + 1, _colorKeys.size() - 1)].color;
    out.r = a.r + (b.r - a.r) * f;
    out.g = a.g + (b.g - a.g) * f;
    out.b = a.b + (b.b - a.b) * f;
  }
  if (!_alphaKeys.empty()) {
    const auto [i, f] = Locate(_alphaKeys, t);
    const float a = _alphaKeys[i].alpha;
    const float b = _alphaKeys[std::min(i + 1, _alphaKeys.size() - 1)].alpha;
    out.a = a + (b - a) * f;
  }
  return out;
}

}  // namespace Platform
