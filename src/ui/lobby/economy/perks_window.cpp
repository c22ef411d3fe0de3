// The perks window, perk view model and binder; see perks_window.h.
#include "ui/lobby/economy/perks_window.h"

#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/perk_settings.h"
#include "platform/log_output.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

// Opens the perks window and feeds perk data to bound views. A binder turns the number from its
// getter into an entity type, checks that it is a perk and passes it to the view model's Setup.
// The view model stores the pointer and rebinds, and its properties then read name, description
// and icon from that perk. A null perk is a valid state, which views see through IsNull.
Lumora::UI::UIManager::WindowHandle PerksWindow::Open() {
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, {}, Lumora::UI::UIManager::EOpenType::Open);
}

void PerksWindow::Describe(Platform::ClassBuilder<PerksWindow>& c) {
  c.Name("Korvane.View.UI.PerksWindow").Base<Lumora::UI::UIWindow>();
}

namespace ViewModels {

namespace {

// Throws when no localizer is installed, so texts must not be bound before the game has set one.
std::string Localize(const std::string& key) {
  if (!Common::Engine::Game::LocalizerFunc)
    throw Lumora::InvalidOperationException("[PerkViewModel] - no localizer for " + key);
  return Common::Engine::Game::LocalizerFunc(key);
}

}  // namespace

// The perk is kept as a plain pointer and not copied, so it has to outlive its use here. Null
// clears the model.
void PerkViewModel::Setup(const GDI::Perks::BuffSettings* perk) {
  _perk = perk;
  MakeBindReadyAndRebindAll();
}

GDI::EntityType PerkViewModel::Type() const {
  return _perk != nullptr ? _perk->Type() : GDI::EntityType::None;
}

// Without a perk there is nothing to name: its texts stay empty.
std::string PerkViewModel::Name() const {
  return _perk != nullptr ? Localize(Type().LocalizeNameKey()) : std::string();
}

std::string PerkViewModel::Description() const {
  return _perk != nullptr ? Localize(Type().LocalizeDescriptionKey()) : std::string();
}

Platform::Sprite* PerkViewModel::Icon() const {
  // dynamic_cast of a null pointer gives null, so absent item views and views of another kind both
  // end in no icon.
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr && _perk != nullptr ? views->UIInfo().GetPerkIcon(_perk->Kind) : nullptr;
}

// With no perk only IsNull is rebound, so a view must use it to hide the rest; the other
// properties are not pushed again.
void PerkViewModel::MakeBindReadyAndRebindAll() {
  if (_perk != nullptr) {
    APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
    return;
  }
  SetReadyForBind(true);
  RebindProperty("IsNull");
}

void PerkViewModel::Describe(Platform::ClassBuilder<PerkViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.ViewModels.PerkViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("IsNull", &PerkViewModel::IsNull, bindable)
      .Property("Type", &PerkViewModel::Type, bindable)
      .Property("Name", &PerkViewModel::Name, bindable)
      .Property("Description", &PerkViewModel::Description, bindable)
      .Property("Icon", &PerkViewModel::Icon, bindable)
      .Method("OpenLeaguesAndRanks", &PerkViewModel::OpenLeaguesAndRanks, {"Callable"});
}

void PerkViewModelBinder::Awake() {
  // A model set in scene data wins; the search on this object is only a fallback, and it may find
  // nothing.
  if (_perkViewModel.Get() == nullptr) _perkViewModel = gameObject()->GetComponent<PerkViewModel>();
  Init(_getter);
}

// Each failure logs and returns without calling Setup, so the model keeps the perk it had before.
// Only an allowed None clears it.
void PerkViewModelBinder::Bind(bool) {
  PerkViewModel* model = _perkViewModel.Get();
  // The cast keeps the low 16 bits, the width of a type's uid.
  const GDI::EntityType type = GDI::EntityType::FromUid(static_cast<std::uint16_t>(_getter()));
  auto fail = [this, type](const char* pattern) {
    Platform::LogOutput::Log(Platform::LogType::Error, Lumora::StringFormat(pattern, type.ToString()), this);
  };
  // None is handled before Exists so that an allowed empty value clears the model and is not
  // reported as an unknown type.
  if (type == GDI::EntityType::None) {
    if (!AllowNull) return fail("[PerkViewModelBinder] - Bind: entityType {0} is none");
    if (model != nullptr) model->Setup(nullptr);
    return;
  }
  if (!type.Exists()) return fail("[PerkViewModelBinder] - Bind: entityType {0} not exist");
  // An existing type can belong to something other than a perk; the cast then gives null and the
  // mismatch is logged.
  const auto* perk = dynamic_cast<const GDI::Perks::BuffSettings*>(type.Info());
  if (perk == nullptr) return fail("[PerkViewModelBinder] - Bind: entityType {0} is not BuffSettings type");
  if (model != nullptr) model->Setup(perk);
}

void PerkViewModelBinder::Describe(Platform::ClassBuilder<PerkViewModelBinder>& c) {
  c.Name("Korvane.View.UI.ViewModels.PerkViewModelBinder")
      .Base<ABinder>()
      .Field("_perkViewModel", &PerkViewModelBinder::_perkViewModel)
      .Field("AllowNull", &PerkViewModelBinder::AllowNull);
}

}  // namespace ViewModels

}  // namespace Korvane::View::UI
