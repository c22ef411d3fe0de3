// The view of one character (a pawn or a bot): a third-person body view or the local player's
// first-person hands view. Views are found only through the class-wide list of alive views; a view's
// entity is cleared at its death. This holds the binding, the lookups and the hand; the per-frame update,
// skins and events come with the character views. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/world/entities_world.h"
#include "gamedata/mob_view_skin.h"
#include "platform/ecs_entity.h"
#include "platform/game_object.h"
#include "platform/task.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::Battle::Entities {
struct MobData;
}

namespace Korvane::View::Entities {

class ShootEntityView;

class MobView : public EntityView {
 public:
  enum class ESearchType : std::int32_t { Any = 0, Enabled = 1, Disabled = 2 };

  Platform::ObjectRef<Platform::Transform> _handHolderR;  // the right hand's item holder

  // Setting a non-empty entity binds the view: placed at the mob, added to the alive list.
  Platform::Entity Entity() const { return _entity; }
  void SetEntity(Platform::Entity entity);
  Platform::Entity MyPlayer() const { return _myPlayer; }
  ShootEntityView* ItemView() const;

  static const std::vector<MobView*>& AllMobViews() { return AliveList(); }
  static MobView* FindMobView(Platform::Entity pawn, ESearchType searchType);
  static MobView* FindMobView(Platform::Entity pawn, ViewVariant variant);

  // Keeps new character views together in the scene listing, between two marker objects made on first
  // use (remade when gone).
  static void SetSiblingForNewMobView(MobView& view);
  // The weapon view goes into the right hand; the one it replaces goes back to its pool.
  void PutItemInHandRoot(ShootEntityView* itemView);
  void InitItemInHand() {}
  void PresentationUpdate(Platform::Entity, Battle::Entities::MobData&) {}
  // The death sequence starts by clearing the entity: a dying view keeps running without one.
  Platform::Task<void> OnDeath(Battle::Entities::MobDeathEvent death);
  void OnKill(const Battle::Entities::MobDeathEvent&) {}

  // Leaves the alive list and destroys the view's object.
  void Dispose() override;

  static void Describe(Platform::ClassBuilder<MobView>& c);

  struct Internal {
    // Forgets the alive list and the sibling markers (tests).
    static void ResetForTests();
  };

 protected:
  void OnDestroy() override;

 private:
  static std::vector<MobView*>& AliveList();
  void LeaveAliveList();

  Platform::Entity _entity{};
  Platform::Entity _myPlayer{};
  Platform::ObjectRef<ShootEntityView> _itemView;
};

// Dresses a character in its skins. This holds only the skin record it was given.
class MobViewSkin : public Platform::MonoBehaviour {
 public:
  GDI::Entities::MobViewSkinData _skinData;
  bool _hasSkin = false;

  void ApplySkinData(const GDI::Entities::MobViewSkinData& skin) {
    _skinData = skin;
    _hasSkin = true;
  }

  static void Describe(Platform::ClassBuilder<MobViewSkin>& c);
};

}  // namespace Korvane::View::Entities
