// The consumable pack card (name, icon, price text, the player's stock of the pack's consumable, buy
// or its lock, an optional 3D model) and the plain consumable row of scenes. Buying follows the
// purchase pattern (purchase_request.h); the profile cache is read in place. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "audio/audio_library.h"
#include "gamedata/entity_type.h"
#include "gamedata/price.h"
#include "platform/component.h"
#include "platform/ui_color.h"
#include "ui/lobby/economy/card_3d_model.h"
#include "uikit/binding/binder.h"

class OrbitRotateDragPanel;
namespace Korvane::GDI::Perks::Consumables {
class ConsumablePackInfo;
class ConsumableSettings;
}  // namespace Korvane::GDI::Perks::Consumables

namespace Korvane::View::UI::ViewModels {

class ConsumableViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class EProductAction : std::int32_t { Buy = 0, BuyLock = 1 };
  enum class EProductLockedBy : std::int32_t { Price = 0, Count = 1 };
  // Stocks above this cannot grow (the profile clamps them to 0..9999).
  static constexpr std::int32_t StockLimit = 9998;

  // [SECTION] Set in the scene
  Platform::ObjectRef<OrbitRotateDragPanel> _orbitDragPanel;
  bool _useOnly2D = false;
  Lumora::Audio::AudioItem OnBuySound;
  std::function<void(GDI::EntityType)> OnSelectAction;  // set by the list that made the card
  bool IsSelected = false;

  // Binds the card to a pack; an id without its design item leaves an empty card (logged).
  void Setup(GDI::EntityType pack);
  void UpdateSelected(GDI::EntityType selected);
  void ResetWeapon3DRotation();

  // [SECTION] Commands
  void SelectConsumablePack();
  void Buy();
  void BuyLocked();
  void OpenLeaguesAndRanks() {}

  // [SECTION] Bindable
  GDI::EntityType ConsumablePack() const { return _consumablePack; }
  std::string Name() const;
  std::string Description() const;
  Platform::Sprite* Icon() const;
  GDI::Loot::Price PackPrice() const;
  // "<sprite="currency" name="{key}"> {amount}"
  std::string Price() const;
  std::int32_t PriceAmount() const { return static_cast<std::int32_t>(PackPrice().Amount); }
  Platform::Sprite* PriceCurrencyIcon() const;
  std::int32_t CountAmount() const;
  std::int32_t HaveCount() const;
  EProductAction CurrentAction() const;
  EProductLockedBy BuyLockedBy() const;
  bool IsSelectedMark() const { return IsSelected; }

  const Card3DModel& Model() const { return _model; }

  static void Describe(Platform::ClassBuilder<ConsumableViewModel>& c);

 private:
  GDI::EntityType _consumablePack;
  const GDI::Perks::Consumables::ConsumablePackInfo* _consumablePackInfo = nullptr;  // design data
  Card3DModel _model;
};

// A consumable row placed in scenes: no bindings, only its display state.
class ConsumableItem final : public Platform::MonoBehaviour {
 public:
  // A missing settings object is an argument error naming "perk".
  void Init(const GDI::Perks::Consumables::ConsumableSettings* settings, bool selected, std::int32_t count);
  bool IsEnabled() const { return _isEnabled; }
  std::int32_t Count() const { return _count; }
  const std::string& LevelName() const { return _levelName; }
  std::int32_t Level() const { return 1; }  // the base buff level

  static void Describe(Platform::ClassBuilder<ConsumableItem>& c);

 private:
  bool _isEnabled = false;
  std::int32_t _count = 0;
  std::string _levelName;
};

// Puts the card's enumerations into the enumeration catalogue (idempotent).
void RegisterConsumableCardEnums();

}  // namespace Korvane::View::UI::ViewModels
