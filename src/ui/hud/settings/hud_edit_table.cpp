// The HUD layout editor and applier; see hud_edit_table.h.
#include "ui/hud/settings/hud_edit_table.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "platform/preferences.h"

namespace {

using Lumora::Utils::Logger::Debug;

// Asked for on each use and not kept. It may be null, and each caller in this file checks for
// that.
Korvane::Common::Engine::GameSettings* Settings() {
  return Korvane::Common::Engine::Game::Settings();
}

}  // namespace

// [SECTION] Layout properties

glm::vec3 HudEditTable::Position(EControl control) const {
  return glm::vec3(_hudPositionsData.Position(control), 0.0f);
}

glm::vec3 HudEditTable::Scale(EControl control) const {
  return _hudPositionsData.Scale(control);
}

// The guard keeps a battle HUD's bound controls from writing into the layout they are meant to
// follow. Just x and y are taken, so the scale in z and w survives: (5, 6, 99) reads back as (5,
// 6, 0).
void HudEditTable::SetPosition(EControl control, glm::vec3 value) {
  if (!_isCustomize) return;
  glm::vec4& entry = _hudPositionsData.Entry(control);
  entry.x = value.x;
  entry.y = value.y;
}

// The scale's x and y go to the entry's z and w, since x and y hold the position. (2, 3, 7) reads
// back as (2, 3, 1).
void HudEditTable::SetScale(EControl control, glm::vec3 value) {
  if (!_isCustomize) return;
  glm::vec4& entry = _hudPositionsData.Entry(control);
  entry.z = value.x;
  entry.w = value.y;
}

// [SECTION] Editor properties

void HudEditTable::SetScaleSlider(float value) {
  Platform::GameObject* selected = _selectedObj.Get();
  if (selected == nullptr) return;  // the slider acts on the selected control only
  _currentScale = value;
  // Scales the object and not the layout entry; the entry follows through the control's own
  // binding, which calls SetScale.
  selected->transform().localScale = glm::vec3(value);
  RebindProperty("ScaleValue");
}

// Two controls 100 wide overlap at a distance of 99.9 but not at 100, as the comparison is strict.
// Local positions are relative to each control's parent, so the result has meaning only for
// controls placed in the same parent space.
bool HudEditTable::Overlap(const Platform::RectTransform& a, const Platform::RectTransform& b) {
  const glm::vec3 pa = a.gameObject()->transform().localPosition;
  const glm::vec3 pb = b.gameObject()->transform().localPosition;
  const float da = a.RectSize().x * std::abs(a.gameObject()->transform().localScale.x);
  const float db = b.RectSize().x * std::abs(b.gameObject()->transform().localScale.x);
  return glm::length(glm::vec2(pa) - glm::vec2(pb)) < (da + db) / 2.0f;
}

// Having nothing selected counts as free. The selected control must be skipped in the loop: at
// distance 0 from itself it would overlap.
bool HudEditTable::IsFreePosition() const {
  const Platform::GameObject* selected = _selectedObj.Get();
  if (selected == nullptr) return true;
  const auto* own = selected->GetComponent<Platform::RectTransform>();
  if (own == nullptr) return true;
  for (const auto& element : _elements) {
    const Platform::RectTransform* other = element.Get();
    if (other == nullptr || other->gameObject() == selected || !other->gameObject()->activeInHierarchy())
      continue;
    if (Overlap(*own, *other)) return false;
  }
  return true;
}

// Visits each pair once, as the inner loop starts after i: three elements give 0-1, 0-2 and 1-2.
// Unlike IsFreePosition it does not skip inactive controls, since those hold a place in the layout
// too.
bool HudEditTable::IsAllInFreePosition() const {
  for (std::size_t i = 0; i < _elements.size(); ++i) {
    const Platform::RectTransform* a = _elements[i].Get();
    if (a == nullptr) continue;
    for (std::size_t j = i + 1; j < _elements.size(); ++j) {
      const Platform::RectTransform* b = _elements[j].Get();
      if (b != nullptr && Overlap(*a, *b)) return false;
    }
  }
  return true;
}

// Gives 0 in applying mode, 1 for the selected control and 2 for another. Without the null check,
// a null control would equal an empty selection and show as selected.
std::int32_t HudEditTable::ButtonState(Platform::GameObject* control) const {
  if (!_isCustomize) return 0;
  return control != nullptr && control == _selectedObj.Get() ? 1 : 2;
}

// [SECTION] Operations

void HudEditTable::StartDragButton(Platform::GameObject* control) {
  if (control == nullptr) return;
  // Selected before the slider is set, because SetScaleSlider returns early with no selection.
  // That call also writes the horizontal scale to all axes. The full rebind then updates the
  // ButtonState of the other controls as well.
  _selectedObj = control;
  SetScaleSlider(control->transform().localScale.x);
  RebindAll();
}

void HudEditTable::Store(const std::string& text) {
  Korvane::Common::Engine::GameSettings* settings = Settings();
  if (settings == nullptr) {
    Debug::LogError("[HudEditTable] - no game settings: the layout was not stored");
    return;
  }
  // Set raises Changed, so an open battle HUD shows the new layout before the save is tried, and
  // keeps it if the save fails.
  settings->HudPositions.Set(text);
  // At once, not at the deferred save: a crash right after must find the new layout or the old one.
  if (!Platform::Preferences::Save())
    Debug::LogError("[HudEditTable] - the layout could not be saved; the shown one stays");
}

void HudEditTable::Apply() {
  Store(_hudPositionsData.ToJson());
  RefreshPositionsData();
}

// Writes the defaults out as a stored layout of their own, so a later Cancel returns to them and
// not to the layout from before the reset.
void HudEditTable::ResetToDefault() {
  _hudPositionsData = HUDPositions();
  Store(_hudPositionsData.ToJson());
  RefreshPositionsData();
}

// The common way in for apply, cancel, reset and a changed setting. The scale is assigned
// directly, because SetScaleSlider would resize the control still selected. Rebinding comes last,
// so the bindings read the new state.
void HudEditTable::Load(std::string_view text) {
  _hudPositionsData = HUDPositions::FromSetting(text);
  _currentScale = 1.0f;
  _selectedObj = nullptr;
  RebindAll();
}

void HudEditTable::RefreshPositionsData() {
  const Korvane::Common::Engine::GameSettings* settings = Settings();
  Load(settings != nullptr ? std::string_view(settings->HudPositions.Get()) : std::string_view());
}

void HudEditTable::OnHudPositionChanged(const std::string& text) {
  Load(text);
}

// [SECTION] Lifecycle

void HudEditTable::Awake() {
  // _isCustomize must be set before Awake runs. The editor loads once and does not subscribe, so a
  // change to the setting from elsewhere cannot wipe out edits in progress.
  RefreshPositionsData();
  if (_isCustomize) return;
  if (Korvane::Common::Engine::GameSettings* settings = Settings()) {
    // The callback holds a handle and not a bare this, so a call that comes after the component is
    // gone finds null and does nothing.
    const Platform::ObjectRef<HudEditTable> self(this);
    _changedToken = settings->HudPositions.Changed.Subscribe([self](const std::string& text) {
      if (HudEditTable* alive = self.Get()) alive->OnHudPositionChanged(text);
    });
  }
}

// After the frame's updates, so the warning and apply's availability follow each drag.
void HudEditTable::LateUpdate() {
  if (!_isCustomize) return;
  static constexpr std::string_view names[] = {"IsFreePosition", "IsAllInFreePosition"};
  RebindProperty(names);
}

void HudEditTable::OnDestroy() {
  // A zero token means that Awake made no subscription, as in the editor.
  if (_changedToken == 0) return;
  if (Korvane::Common::Engine::GameSettings* settings = Settings())
    settings->HudPositions.Changed.Unsubscribe(_changedToken);
  _changedToken = 0;
}

// [SECTION] Catalogue

namespace {

// Registers the positions first and then the scales, one of each per control, under names such as
// FireButtonPosition. The index picks both the name and the enum value, so HUDPositions::Names
// must keep the order of EControl.
template <std::size_t... I>
void DescribeLayout(Platform::ClassBuilder<HudEditTable>& c, std::index_sequence<I...>) {
  const std::initializer_list<std::string> b = {"Bindable"};
  (c.Property(std::string(HUDPositions::Names[I]) + "Position",
              &HudEditTable::PositionOf<static_cast<HUDPositions::EControl>(I)>,
              &HudEditTable::SetPositionOf<static_cast<HUDPositions::EControl>(I)>, b),
   ...);
  (c.Property(std::string(HUDPositions::Names[I]) + "Scale",
              &HudEditTable::ScaleOf<static_cast<HUDPositions::EControl>(I)>,
              &HudEditTable::SetScaleOf<static_cast<HUDPositions::EControl>(I)>, b),
   ...);
}

}  // namespace

// Bindings find members by these strings, and RebindProperty passes some of them too, so a renamed
// property must change in both places.
void HudEditTable::Describe(Platform::ClassBuilder<HudEditTable>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  c.Name("HudEditTable")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_isCustomize", &HudEditTable::_isCustomize)
      .Field("_elements", &HudEditTable::_elements);
  DescribeLayout(c, std::make_index_sequence<HUDPositions::ControlCount>());
  c.Property("ScaleSlider", &HudEditTable::ScaleSlider, &HudEditTable::SetScaleSlider, b)
      .Property("ScaleValue", &HudEditTable::ScaleValue, b)
      .Property("AnySelected", &HudEditTable::AnySelected, b)
      .Property("IsFreePosition", &HudEditTable::IsFreePosition, b)
      .Property("IsAllInFreePosition", &HudEditTable::IsAllInFreePosition, b)
      .Method("ButtonState", &HudEditTable::ButtonState, b)
      .Method("StartDragButton", &HudEditTable::StartDragButton, call)
      .Method("Apply", &HudEditTable::Apply, call)
      .Method("Cancel", &HudEditTable::Cancel, call)
      .Method("ResetToDefault", &HudEditTable::ResetToDefault, call);
}
