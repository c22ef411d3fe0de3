// The cards' 3D model stage; see card_3d_model.h.
#include "ui/lobby/economy/card_3d_model.h"

#include <vector>

#include "framework/engine_helpers.h"
#include "game/game_view.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/log_output.h"
#include "platform/renderer.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI::ViewModels {

namespace {

constexpr const char* ModelLayer = "UI3dModel";

Platform::Task<Platform::GameObject*> LoadView(GDI::EntityType item) {
  // A loader set by a test takes precedence and is asked before GameView, so tests need no item
  // views.
  if (Card3DModel::Internal::Load) return Card3DModel::Internal::Load(item);
  auto* views = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
  // A finished task with null makes Load end without touching the stage, and the model already
  // shown there stays.
  if (views == nullptr) return Platform::Task<Platform::GameObject*>::FromResult(nullptr);
  return views->GetEntityView(item, nullptr, false, Entities::ViewVariant::Default);
}

}  // namespace

Platform::Task<void> Card3DModel::Load(Platform::ObjectRef<Platform::Component> owner,
                                       Platform::ObjectRef<OrbitRotateDragPanel> stage,
                                       GDI::EntityType item) {
  // Each request takes its own number before it waits. If request 2 starts while 1 is still
  // loading, view 1 arrives to find _generation at 2 and is destroyed, whichever load finishes
  // first.
  const std::uint64_t generation = ++_generation;
  Platform::Task<Platform::GameObject*> load = LoadView(item);
  Platform::GameObject* view = co_await load;
  // The card may have gone meanwhile (this object with it), so its liveness is asked first.
  const bool current = owner.Get() != nullptr && _generation == generation;
  OrbitRotateDragPanel* panel = stage.Get();
  if (!current || panel == nullptr) {
    if (Platform::IsAlive(view)) Platform::Destroy(view);
    co_return;
  }
  if (Platform::IsAlive(view)) Place(*panel, *view);
}

// Takes over the view: it ends up under the orbit or is destroyed when there is none. A missing
// layer is only logged, and the view then stays visible on the layers it came with.
void Card3DModel::Place(OrbitRotateDragPanel& stage, Platform::GameObject& view) {
  Platform::Transform* orbit = stage.OrbitTransform();
  if (orbit == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[Card3DModel] - the stage has no orbit transform",
                             &stage);
    Platform::Destroy(&view);
    return;
  }
  // Iterates over a copy, because detaching a child changes the orbit's own list.
  const std::vector<Platform::Transform*> children = orbit->Children();
  for (Platform::Transform* child : children) {
    Platform::GameObject* object = child->gameObject();
    object->SetActive(false);
    Platform::Destroy(object);
    child->SetParent(nullptr);
  }
  Platform::Transform& placed = view.transform();
  placed.SetParent(orbit, false);
  placed.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  placed.localScale = glm::vec3(1.0f);
  placed.localPosition = glm::vec3(0.0f);
  const glm::vec3 c = RendererCentre(view, placed.position());
  // Rotation and scale were reset first, so an offset in the view's space is valid under the orbit
  // as well. A centre of (0.2, 0.9, -0.1) gives the position (0, -0.9, 0.1); the sideways offset
  // is kept.
  placed.localPosition = glm::vec3(0.0f, -c.y, -c.z);
  view.SetActive(true);
  const int layer = Platform::LayerMask::NameToLayer(ModelLayer);
  if (layer < 0) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[Card3DModel] - no layer named UI3dModel", &stage);
    return;
  }
  Lumora::Utils::Engine::SceneObjectExtensions::SetLayerRecursively(view, layer);
}

// The start point is part of the box: with start at height 0, a mesh from 1 to 2 gives the centre
// 1, not 1.5. Without renderers the box stays a point at start, so Place shifts nothing.
glm::vec3 Card3DModel::RendererCentre(Platform::GameObject& view, glm::vec3 start) {
  Platform::Bounds bounds{start, glm::vec3(0.0f)};
  for (Platform::MeshRenderer* mesh : view.GetComponentsInChildren<Platform::MeshRenderer>(true))
    bounds.Encapsulate(mesh->bounds);
  for (Platform::SkinnedMeshRenderer* skin :
       view.GetComponentsInChildren<Platform::SkinnedMeshRenderer>(true))
    bounds.Encapsulate(skin->bounds);
  return glm::vec3(glm::inverse(view.transform().localToWorldMatrix()) * glm::vec4(bounds.center, 1.0f));
}

}  // namespace Korvane::View::UI::ViewModels
