#include "view/battle/weapons/shoot_entity_view.h"

#include "view/battle/world/assets.h"

namespace Korvane::View::Entities {

void ScopeView::Describe(Platform::ClassBuilder<ScopeView>& c) {
  c.Name("Korvane.View.Entities.ScopeView").Base<EntityView>();
}

void ShootEntityView::Describe(Platform::ClassBuilder<ShootEntityView>& c) {
  c.Name("Korvane.View.Entities.ShootEntityView")
      .Base<EntityView>()
      .Field("_scopeJoint", &ShootEntityView::_scopeJoint)
      .Field("_suppressorJoint", &ShootEntityView::_suppressorJoint)
      .Field("_magazineJoint", &ShootEntityView::_magazineJoint);
}

}  // namespace Korvane::View::Entities

namespace Korvane::View::Shooting {

void ShootMark::OnDestroy() {
  if (Assets* assets = Assets::Current()) assets->ForgetPooled(this);
}

void ShootMark::Describe(Platform::ClassBuilder<ShootMark>& c) {
  c.Name("Korvane.View.Shooting.ShootMark").Field("_liveTime", &ShootMark::_liveTime);
}

}  // namespace Korvane::View::Shooting
