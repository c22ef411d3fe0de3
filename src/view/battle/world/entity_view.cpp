/*
 * Tints and re-queues a view's visible renderers, and takes the view out of the battle assets'
 * pools when its scene object is destroyed. The two changes reach only renderers that are active
 * and enabled at the moment of the call, so one switched on later keeps its old colour and queue
 * until the next call.
 */
#include "view/battle/world/entity_view.h"

#include "platform/game_object.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::Entities {

namespace {

template <class F>
void ForActiveRenderers(const EntityView& view, F&& apply) {
  for (Platform::Renderer* renderer : view.gameObject()->GetComponentsInChildren<Platform::Renderer>(false)) {
    if (renderer->enabled()) apply(*renderer);
  }
}

}  // namespace

std::string EntityView::ToString() const {
  return name() + " (" + _id.ToString() + ")";
}

void EntityView::SetLight(Platform::Color32 color) {
  // A renderer without a material has nothing to tint.
  ForActiveRenderers(*this, [&](Platform::Renderer& r) {
    if (const auto material = r.material()) material->color = color.ToVec4();
  });
}

void EntityView::SetRenderQueue(std::int32_t queue) {
  ForActiveRenderers(*this, [&](Platform::Renderer& r) {
    if (const auto material = r.material()) material->renderQueue = queue;
  });
}

void EntityView::OnDestroy() {
  if (Assets* assets = Assets::Current()) assets->ForgetPooled(this);
}

void EntityView::Describe(Platform::ClassBuilder<EntityView>& c) {
  // _isCached and _poolId live in the PooledState base, so their member pointers are cast to
  // EntityView's own type.
  c.Name("Korvane.View.Entities.EntityView")
      .Field("_id", &EntityView::_id)
      .Field("IsCached", static_cast<bool EntityView::*>(&EntityView::_isCached))
      .Field("Variant", &EntityView::_variant)
      .Field("PoolId", static_cast<std::int32_t EntityView::*>(&EntityView::_poolId));
}

}  // namespace Korvane::View::Entities
