// The HUD layout's two sides in one component: in editing mode (the layout editor screen) the player
// selects a control by starting its drag, moves and scales it, then applies, cancels or resets; in
// applying mode (the battle HUD) it loads the stored layout and reloads whenever the setting changes. The
// controls bind their anchored position and local scale to its 32 properties. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/hud_positions.h"
#include "framework/event.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

class HudEditTable : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using EControl = HUDPositions::EControl;

  // [SECTION] Editor fields
  bool _isCustomize = false;
  std::vector<Platform::ObjectRef<Platform::RectTransform>> _elements;  // the editor's controls

  // [SECTION] State
  HUDPositions _hudPositionsData;
  Platform::ObjectRef<Platform::GameObject> _selectedObj;
  float _currentScale = 1.0f;

  // [SECTION] Layout properties: (x, y, 0) and (z, w, 1) of an entry; writes only while editing.
  glm::vec3 Position(EControl control) const;
  glm::vec3 Scale(EControl control) const;
  void SetPosition(EControl control, glm::vec3 value);
  void SetScale(EControl control, glm::vec3 value);
  template <EControl C>
  glm::vec3 PositionOf() const {
    return Position(C);
  }
  template <EControl C>
  glm::vec3 ScaleOf() const {
    return Scale(C);
  }
  template <EControl C>
  void SetPositionOf(glm::vec3 value) {
    SetPosition(C, value);
  }
  template <EControl C>
  void SetScaleOf(glm::vec3 value) {
    SetScale(C, value);
  }

  // [SECTION] Editor properties
  float ScaleSlider() const { return _currentScale; }
  void SetScaleSlider(float value);
  std::int32_t ScaleValue() const { return static_cast<std::int32_t>(_currentScale * 100.0f); }
  bool AnySelected() const { return _selectedObj.IsAlive(); }
  bool IsFreePosition() const;
  bool IsAllInFreePosition() const;
  std::int32_t ButtonState(Platform::GameObject* control) const;

  // [SECTION] Operations
  void StartDragButton(Platform::GameObject* control);
  // Apply and reset store the setting and save the preferences at once; a failed save logs and keeps
  // the shown layout.
  void Apply();
  void Cancel() { RefreshPositionsData(); }
  void ResetToDefault();
  void RefreshPositionsData();
  void OnHudPositionChanged(const std::string& text);

  // Two controls overlap when their centres are closer than half the sum of their diameters (width ×
  // |horizontal scale|: a mirrored control still covers its place).
  static bool Overlap(const Platform::RectTransform& a, const Platform::RectTransform& b);

  static void Describe(Platform::ClassBuilder<HudEditTable>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Load(std::string_view text);
  void Store(const std::string& text);

  Lumora::EventToken _changedToken = 0;
};
