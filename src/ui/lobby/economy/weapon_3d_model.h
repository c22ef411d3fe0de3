// The holder of one weapon's 3D model inside a lobby screen, in front of the UI camera that renders the
// layer "UI3dModel": loads the weapon's view, strips what only a battle needs, places and centres it.
// A weapon card owns one. The model is the holder's only child; the holder destroys it when another
// weapon is shown. Main thread only; loads and waits continue on the frame loop.
#pragma once

#include <functional>

#include "gamedata/owned_items.h"
#include "platform/component.h"
#include "platform/task.h"

namespace Korvane::View::Entities {
class ShootEntityView;
}

namespace Korvane::View::UI::ViewModels {

class Weapon3DModel final : public Platform::MonoBehaviour {
 public:
  // Game seconds the holder stays empty after each change of weapon.
  static constexpr double PlaceDelaySeconds = 0.3;
  static constexpr const char* ModelLayer = "UI3dModel";

  bool _centringByWeaponBounds = true;
  GDI::WeaponItem _weaponItem;

  // No child: nothing shown yet or a load under way.
  bool IsUpdating() const;
  // Shows the item's weapon. A newer call supersedes this one: after the waits it destroys what it
  // loaded and places nothing; so does a holder destroyed meanwhile. A failed load of the live call ends
  // it with that error.
  Platform::Task<void> UpdateModel(GDI::WeaponItem item);
  // Places a loaded view in the holder; nothing for none.
  void Update3DModel(Entities::ShootEntityView* view);

  // Where the views come from: the item-view catalogue of the game view unless a test installs its own.
  using Loader = std::function<Platform::Task<Entities::ShootEntityView*>(GDI::WeaponItem)>;
  struct Internal {
    static inline Loader Load;
    static void ResetForTests() { Load = nullptr; }
  };

  static void Describe(Platform::ClassBuilder<Weapon3DModel>& c);

 protected:
  void OnDestroy() override;

 private:
  void DestroyChildren();
  static Platform::Task<Entities::ShootEntityView*> LoadView(GDI::WeaponItem item);

  Platform::CancellationTokenSource _cancelSource;
};

}  // namespace Korvane::View::UI::ViewModels
