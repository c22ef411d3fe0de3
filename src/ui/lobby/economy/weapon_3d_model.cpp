// The lobby weapon model holder; see weapon_3d_model.h.
#include "ui/lobby/economy/weapon_3d_model.h"

#include <exception>
#include <vector>

#include "framework/engine_helpers.h"
#include "game/game_view.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/log_output.h"
#include "platform/mesh.h"
#include "platform/object_search.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI::ViewModels {

namespace {

// Swaps the weapon model under a holder, with each call to UpdateModel superseding the one before.
// A call cancels the earlier token, empties the holder, then awaits both the load and a minimum
// delay before it touches the holder again. Only a call whose holder is alive and whose token is
// not cancelled hands its view to Update3DModel, which strips, parents, centres and layers it. The
// child count is the shared state: no child means updating, so DestroyChildren must detach what it
// destroys.
void DestroyView(Entities::ShootEntityView* view) {
  if (Platform::IsAlive(view)) Platform::Destroy(view->gameObject());
}

}  // namespace

bool Weapon3DModel::IsUpdating() const {
  return transform()->childCount() == 0;
}

Platform::Task<Entities::ShootEntityView*> Weapon3DModel::LoadView(GDI::WeaponItem item) {
  if (Internal::Load) return Internal::Load(item);
  auto* views = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
  if (views == nullptr) return Platform::Task<Entities::ShootEntityView*>::FromResult(nullptr);
  return views->GetWeaponView(item);
}

Platform::Task<void> Weapon3DModel::UpdateModel(GDI::WeaponItem item) {
  // The same weapon returns early just when its model is in place. With its load still running
  // there is no child, so the call goes on and restarts the load.
  if (_weaponItem == item && !IsUpdating()) co_return;
  // The old source is cancelled before it is replaced; otherwise a suspended earlier call would
  // still find its token live and place its view.
  _cancelSource.Cancel();
  DestroyChildren();
  _weaponItem = item;
  _cancelSource = Platform::CancellationTokenSource();
  const Platform::CancellationToken token = _cancelSource.Token();
  const Platform::ObjectRef<Weapon3DModel> self(this);

  Platform::Task<Entities::ShootEntityView*> load = LoadView(item);
  // Created before the load is awaited, so the two times overlap: a load of 0.1 s is placed after
  // about 0.3 s, one of 1 s after about 1 s.
  Platform::Task<void> wait = Platform::Delay(PlaceDelaySeconds, Platform::EDelayType::GameTime);
  Entities::ShootEntityView* view = nullptr;
  std::exception_ptr error;
  try {
    view = co_await load;
  } catch (const Platform::OperationCanceledException&) {
    view = nullptr;
  } catch (...) {
    // Kept until the checks below, so a superseded call ends quietly even if its load failed.
    error = std::current_exception();
  }
  co_await wait;

  Weapon3DModel* holder = self.Get();
  // A load that has returned may belong to a superseded call or a holder that went: its view is
  // destroyed here, so it never lands over a newer weapon and never leaks.
  if (holder == nullptr || token.IsCancellationRequested()) {
    DestroyView(view);
    co_return;
  }
  if (error) std::rethrow_exception(error);
  holder->Update3DModel(view);
}

void Weapon3DModel::Update3DModel(Entities::ShootEntityView* view) {
  if (!Platform::IsAlive(view)) return;
  DestroyChildren();
  Platform::GameObject& root = *view->gameObject();
  // This removes the view's own script as well, so the code below works through root and no longer
  // through view.
  Platform::DestroyInHierarchy<Platform::MonoBehaviour>(root, false);
  Platform::DestroyInHierarchy<Platform::Camera>(root, true);
  for (Platform::LODGroup* group : root.GetComponentsInChildren<Platform::LODGroup>(true)) group->ForceLOD(0);

  Platform::Transform& placed = root.transform();
  placed.SetParent(transform(), false);
  placed.localPosition = glm::vec3(0.0f);
  placed.localScale = glm::vec3(1.0f);
  placed.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  root.SetActive(true);

  if (_centringByWeaponBounds) {
    // The box starts as a point at the model's origin, so the origin counts towards the centre
    // even when no mesh reaches it.
    Platform::Bounds bounds{placed.position(), glm::vec3(0.0f)};
    for (Platform::MeshRenderer* mesh : root.GetComponentsInChildren<Platform::MeshRenderer>(true))
      bounds.Encapsulate(mesh->bounds);
    for (Platform::SkinnedMeshRenderer* skin :
         root.GetComponentsInChildren<Platform::SkinnedMeshRenderer>(true))
      bounds.Encapsulate(skin->bounds);
    const glm::vec3 c = glm::vec3(glm::inverse(placed.localToWorldMatrix()) * glm::vec4(bounds.center, 1.0f));
    // Sideways the model keeps its origin. A local centre of (2, 1, -3) gives the position (0, -1,
    // 3).
    placed.localPosition = glm::vec3(0.0f, -c.y, -c.z);
  }

  const int layer = Platform::LayerMask::NameToLayer(ModelLayer);
  if (layer < 0) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[Weapon3DModel] - no layer named UI3dModel", this);
    return;
  }
  Lumora::Utils::Engine::SceneObjectExtensions::SetLayerRecursively(root, layer);
}

void Weapon3DModel::DestroyChildren() {
  const std::vector<Platform::Transform*> children = transform()->Children();
  for (Platform::Transform* child : children) {
    Platform::GameObject* object = child->gameObject();
    object->SetActive(false);
    Platform::Destroy(object);
    // Destruction may take effect later in the frame; detaching makes the child count drop at
    // once, which IsUpdating relies on.
    child->SetParent(nullptr);
  }
}

void Weapon3DModel::OnDestroy() {
  _cancelSource.Cancel();
}

void Weapon3DModel::Describe(Platform::ClassBuilder<Weapon3DModel>& c) {
  c.Name("Korvane.View.UI.ViewModels.Weapon3DModel")
      .Field("_centringByWeaponBounds", &Weapon3DModel::_centringByWeaponBounds);
}

}  // namespace Korvane::View::UI::ViewModels
