// The perks screen and its two small pieces: the window (laid out in the scene, filled by perk view models
// and binders), the view model of one perk (type, name, icon, description) that the equipment cards also
// set directly, and the binder that reads a perk type from its bound source and sets up a perk view model
// with it. Main thread only.
#pragma once

#include <string>

#include "gamedata/entity_type.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}
namespace Korvane::GDI::Perks {
class BuffSettings;
}

namespace Korvane::View::UI {

class PerksWindow final : public Lumora::UI::UIWindow {
 public:
  Lumora::UI::UIManager::WindowHandle Open();
  static void Describe(Platform::ClassBuilder<PerksWindow>& c);
};

namespace ViewModels {

class PerkViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // perk may be null (the model then shows IsNull).
  void Setup(const GDI::Perks::BuffSettings* perk);
  bool IsNull() const { return _perk == nullptr; }
  GDI::EntityType Type() const;
  // Through the game root's localizer; without one the bind fails (logged by the binder).
  std::string Name() const;
  std::string Description() const;
  Platform::Sprite* Icon() const;
  void OpenLeaguesAndRanks() {}
  const GDI::Perks::BuffSettings* Perk() const { return _perk; }

  // With a perk the base form; without one only "IsNull" is rebound.
  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<PerkViewModel>& c);

 private:
  const GDI::Perks::BuffSettings* _perk = nullptr;  // borrowed from the design data
};

class PerkViewModelBinder final : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<PerkViewModel> _perkViewModel;  // empty: the one on this object
  bool AllowNull = false;

  static void Describe(Platform::ClassBuilder<PerkViewModelBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<std::int32_t> _getter;  // the perk type's 16-bit id
};

}  // namespace ViewModels

}  // namespace Korvane::View::UI
