// Canvas raycaster of the UI stand-in: sits on a canvas root and finds the raycast-target graphics of
// that canvas under a screen point, topmost first. Canvases draw in their sorting order (higher on top).
// Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace Platform {

class GameObject;
class Graphic;
class SceneManager;

class GraphicRaycaster final : public Component {
 public:
  int sortingOrder = 0;  // the canvas's sorting order: higher draws over lower

  // Appends the hits of this canvas (the object and its descendants) at the point, topmost first.
  void Raycast(glm::vec2 screenPosition, std::vector<Graphic*>& hits) const;

  // Appends the raycast-target graphics of the object and its descendants under the point in drawing
  // order (later siblings and children draw over earlier ones, so the topmost comes last); graphics under
  // a canvas group that does not block raycasts are passed through.
  static void CollectHits(const GameObject& root, glm::vec2 screenPosition,
                          std::vector<Graphic*>& inDrawOrder);

  // The raycasters of active objects in the live scenes, in listing order (scene load order, then
  // hierarchy order).
  static std::vector<GraphicRaycaster*> All(const SceneManager& scenes);

  static void Describe(ClassBuilder<GraphicRaycaster>& c);
};

}  // namespace Platform
