// Canvas raycaster of the UI stand-in; see ui_raycaster.h. Main thread only.
#include "platform/ui_raycaster.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Platform {

namespace {

// Looks at the object itself and each ancestor. A single group that does not block is enough for
// false, and a blocking group nearer the object does not override it.
bool BlocksRaycasts(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject()->Components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (group != nullptr && !group->IsDestroyRequested() && !group->blocksRaycasts) return false;
    }
  }
  return true;
}

// Lists a parent's raycasters before those of its children; an inactive object cuts off its whole
// subtree.
void CollectRaycasters(const GameObject& object, std::vector<GraphicRaycaster*>& out) {
  if (!object.activeInHierarchy()) return;
  object.GetComponents(out);
  for (const Transform* child : object.transform().Children()) CollectRaycasters(*child->gameObject(), out);
}

}  // namespace

// Visits parents before children, which gives the drawing order. Descendants are tested even when
// the parent's rectangle misses the point, so a child reaching outside its parent can still be
// hit.
void GraphicRaycaster::CollectHits(const GameObject& object, glm::vec2 point,
                                   std::vector<Graphic*>& inDrawOrder) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (graphic == nullptr || !graphic->raycastTarget || graphic->IsDestroyRequested() ||
        !graphic->IsActiveAndEnabled())
      continue;
    const auto* rect = object.GetComponent<RectTransform>();
    // The rectangle test comes first, so the walk up the hierarchy is made only for graphics under
    // the point.
    if (rect != nullptr && rect->WorldRect().Contains(point) && BlocksRaycasts(object))
      inDrawOrder.push_back(graphic);
  }
  for (const Transform* child : object.transform().Children())
    CollectHits(*child->gameObject(), point, inDrawOrder);
}

void GraphicRaycaster::Raycast(glm::vec2 screenPosition, std::vector<Graphic*>& hits) const {
  if (gameObject() == nullptr || !IsActiveAndEnabled()) return;
  // Only the hits added here are reversed. With two entries already present and A, B, C collected,
  // the list ends as those two, then C, B, A.
  const std::size_t first = hits.size();
  CollectHits(*gameObject(), screenPosition, hits);
  std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
}

// sortingOrder is not applied here, so a caller that needs the topmost canvas first must order the
// result itself.
std::vector<GraphicRaycaster*> GraphicRaycaster::All(const SceneManager& scenes) {
  std::vector<GraphicRaycaster*> out;
  for (const Scene* scene : scenes.LiveScenes()) {
    for (const GameObject* root : scene->GetRootGameObjects()) CollectRaycasters(*root, out);
  }
  return out;
}

void GraphicRaycaster::Describe(ClassBuilder<GraphicRaycaster>& c) {
  c.Name("Platform.UI.GraphicRaycaster").Field("m_SortingOrder", &GraphicRaycaster::sortingOrder);
}

}  // namespace Platform
