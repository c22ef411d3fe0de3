// Toggles of the window framework: GoToggle (a UI toggle switched by clicks, alone or in a group),
// GoToggleGroup (exactly one member on, its index bound two-way to a view model), the boolean binder
// of one GoToggle, the binder of the engine toggle group's index, and the image alpha hit threshold.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Lumora::UI {

class GoToggleGroup;

class GoToggle : public Platform::MonoBehaviour, public Platform::IPointerClickHandler {
 public:
  Platform::ObjectRef<GoToggleGroup> _toggleGroup;
  std::int32_t _toggleGroupIndex = 0;
  Platform::ObjectRef<Platform::Toggle> Toggle;  // own when not set
  bool _state = false;

  std::int32_t ToggleGroupIndex() const { return _toggleGroupIndex; }
  // Records the state, sets the UI toggle and announces the state once more: listeners always hear it.
  void SetState(bool on);
  void OnPointerClick(Platform::PointerEventData& eventData) override;

  static void Describe(Platform::ClassBuilder<GoToggle>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class GoToggleGroup : public Lumora::Binding::ABinder {
 public:
  GoToggleGroup();
  void SwitchTo(std::int32_t index);
  void SwitchTo(const GoToggle& toggle) { SwitchTo(toggle.ToggleGroupIndex()); }
  void AddToggle(GoToggle& toggle);
  void RemoveToggle(GoToggle& toggle);
  std::size_t ToggleCount() const { return _toggles.size(); }

  static void Describe(Platform::ClassBuilder<GoToggleGroup>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  std::vector<Platform::ObjectRef<GoToggle>> _toggles;  // enabled members, in enabling order
  std::vector<Platform::ObjectRef<GoToggle>> _walk;     // scratch copy of SwitchTo
  Lumora::Binding::Getter<std::int32_t> _getter;
  Lumora::Binding::Setter<std::int32_t> _setter;
};

class GoToggleBooleanBinder : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<GoToggle> _toggle;  // own when not set
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<GoToggleBooleanBinder>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<bool> _getter;
  Lumora::Binding::Setter<bool> _setter;
  Platform::ObjectRef<Platform::Toggle> _listened;
  Platform::UIEvent<bool>::Token _token = 0;
};

// The toggles are the direct children of the group's object that carry a UI toggle; a toggle's index is
// its position among all the children.
class ToggleGroupBinder : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<Platform::ToggleGroup> _toggleGroup;  // own when not set
  static void Describe(Platform::ClassBuilder<ToggleGroupBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<std::int32_t> _getter;
  Lumora::Binding::Setter<std::int32_t> _setter;
};

// Touches on pixels of the own image whose alpha is below 0.5 no longer hit it.
class AlphaHitTestMinimumThreshold : public Platform::MonoBehaviour {
 public:
  static void Describe(Platform::ClassBuilder<AlphaHitTestMinimumThreshold>& c);

 protected:
  void Start() override;
};

}  // namespace Lumora::UI
