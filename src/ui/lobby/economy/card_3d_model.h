// The 3D model stage of the armour and consumable cards: loads an item's view, places it on the card's
// orbit stage centred in height and depth, on the layer "UI3dModel". The last request wins: a view that
// arrives for a request a newer one superseded, or for a card that went, is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/task.h"

class OrbitRotateDragPanel;

namespace Korvane::View::UI::ViewModels {

class Card3DModel {
 public:
  using Loader = std::function<Platform::Task<Platform::GameObject*>(GDI::EntityType)>;

  // Loads the item's view for the stage; owner is the card (its end ends the load's use). Failures
  // of the load are thrown to the awaiting routine.
  Platform::Task<void> Load(Platform::ObjectRef<Platform::Component> owner,
                            Platform::ObjectRef<OrbitRotateDragPanel> stage, GDI::EntityType item);
  // Puts a view on the stage: its old children destroyed, centred by the bounds of its renderers.
  static void Place(OrbitRotateDragPanel& stage, Platform::GameObject& view);
  // The centre, in the view's own space, of a box grown from start (world) by the bounds of every mesh
  // and skinned mesh renderer under the view.
  static glm::vec3 RendererCentre(Platform::GameObject& view, glm::vec3 start);
  std::uint64_t Generation() const { return _generation; }

  struct Internal {
    static inline Loader Load;  // tests: where the views come from
    static void ResetForTests() { Load = nullptr; }
  };

 private:
  std::uint64_t _generation = 0;
};

}  // namespace Korvane::View::UI::ViewModels
