#include "view/battle/characters/mob_view.h"

#include <algorithm>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/entity_extensions.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::Entities {

namespace {

// The sibling markers: six objects in a fixed order, the fourth the anchor new views move to.
std::vector<Platform::ObjectRef<Platform::GameObject>>& Markers() {
  static std::vector<Platform::ObjectRef<Platform::GameObject>> markers;
  return markers;
}

}  // namespace

std::vector<MobView*>& MobView::AliveList() {
  static std::vector<MobView*> list;
  return list;
}

void MobView::Internal::ResetForTests() {
  AliveList().clear();
  Markers().clear();
}

void MobView::SetEntity(Platform::Entity entity) {
  _entity = entity;
  Battle::Entities::MobData mob;
  if (entity != Platform::Entity{} && ECS::EntityExtensions::TryGetComponent(entity, mob)) {
    transform()->SetPosition(mob.Position);
  }
  if (entity == Platform::Entity{}) return;
  if (std::find(AliveList().begin(), AliveList().end(), this) == AliveList().end())
    AliveList().push_back(this);
  _myPlayer = Battle::EntitiesWorld::GetPlayerFromId(Battle::EntitiesWorld::GetIdFromMob(entity));
}

MobView* MobView::FindMobView(Platform::Entity pawn, ESearchType searchType) {
  for (MobView* view : AliveList()) {
    if (view->_entity == Platform::Entity{} || view->_entity != pawn) continue;
    switch (searchType) {
      case ESearchType::Any:
        return view;
      case ESearchType::Enabled:
        if (view->gameObject()->activeSelf()) return view;
        break;
      case ESearchType::Disabled:
        if (!view->gameObject()->activeSelf()) return view;
        break;
      default:
        return nullptr;
    }
  }
  return nullptr;
}

MobView* MobView::FindMobView(Platform::Entity pawn, ViewVariant variant) {
  for (MobView* view : AliveList()) {
    if (view->_entity == pawn && view->Variant() == variant) return view;
  }
  return nullptr;
}

void MobView::SetSiblingForNewMobView(MobView& view) {
  auto& markers = Markers();
  const bool whole = markers.size() == 6 &&
                     std::all_of(markers.begin(), markers.end(), [](const auto& m) { return m.IsAlive(); });
  if (!whole) {
    for (auto& marker : markers) {
      if (Platform::GameObject* object = marker.Get()) Platform::Destroy(object);
    }
    markers.clear();
    for (const char* name :
         {"", "--- === [MOBS VIEWS] === ---", "", "", "--- ^^^ [MOBS VIEWS] ^^^ ---", ""}) {
      markers.emplace_back(Platform::GameObject::Create(name, view.gameObject()->scene()));
    }
  }
  Platform::GameObject* anchor = markers[3].Get();
  view.transform()->SetParent(nullptr);
  view.transform()->SetSiblingIndex(anchor->transform().GetSiblingIndex());
}

ShootEntityView* MobView::ItemView() const {
  return _itemView.Get();
}

void MobView::PutItemInHandRoot(ShootEntityView* itemView) {
  ShootEntityView* previous = _itemView.Get();
  if (previous != nullptr && previous != itemView) Assets::PutItemViewOf(*previous);
  _itemView = itemView;
  if (itemView == nullptr) return;
  Platform::Transform* holder = _handHolderR.Get();
  itemView->transform()->SetParent(holder != nullptr ? holder : transform(), false);
}

Platform::Task<void> MobView::OnDeath(Battle::Entities::MobDeathEvent) {
  _entity = {};
  co_return;
}

void MobView::LeaveAliveList() {
  std::erase(AliveList(), this);
}

void MobView::Dispose() {
  LeaveAliveList();
  _entity = {};
  Platform::Destroy(gameObject());
}

void MobView::OnDestroy() {
  LeaveAliveList();
  EntityView::OnDestroy();
}

void MobView::Describe(Platform::ClassBuilder<MobView>& c) {
  c.Name("Korvane.View.Entities.MobView").Base<EntityView>().Field("_handHolderR", &MobView::_handHolderR);
}

void MobViewSkin::Describe(Platform::ClassBuilder<MobViewSkin>& c) {
  c.Name("Korvane.View.Entities.MobViewSkin");
}

}  // namespace Korvane::View::Entities
