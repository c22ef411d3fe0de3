// Render layers by name: the engine's project table of the 32 layers, read by screens that put a model
// on its own layer ("UI3dModel" for the lobby's 3D models). Process-wide; main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

struct LayerMask {
  LayerMask() = delete;
  static constexpr int LayerCount = 32;
  // The layer of that name, -1 when no layer has it (names are case-sensitive).
  static int NameToLayer(std::string_view name);
  // The name of layer 0..31; empty for an unnamed layer or an index outside the table.
  static std::string LayerToName(int layer);
  // Names a layer (an index outside 0..31 is ignored); an empty name clears it.
  static void SetLayerName(int layer, std::string name);
  // Back to the project's table.
  static void ResetForTests();
};

}  // namespace Platform
