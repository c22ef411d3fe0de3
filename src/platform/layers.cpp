// The project's layer table; see layers.h.
#include "platform/layers.h"

#include <array>

namespace Platform {

namespace {

using Table = std::array<std::string, LayerMask::LayerCount>;

// The engine's built-in layers and the project's own: 8 the characters' hit boxes, 14 cover, 20 the
// lobby's 3D models in front of the UI camera.
Table ProjectTable() {
  Table table;
  table[0] = "Default";
  table[1] = "TransparentFX";
  table[2] = "Ignore Raycast";
  table[4] = "Water";
  table[5] = "UI";
  table[8] = "HitBox";
  table[14] = "Cover";
  table[20] = "UI3dModel";
  return table;
}

Table& Names() {
  static Table table = ProjectTable();
  return table;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const Table& table = Names();
  for (int i = 0; i < LayerCount; ++i) {
    if (table[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= LayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= LayerCount) return;
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetForTests() {
  Names() = ProjectTable();
}

}  // namespace Platform
