// Toggles and the alpha threshold; see toggles.h. Main thread only.
#include "uikit/widgets/toggles.h"

#include <algorithm>
#include <exception>

#include "framework/errors.h"
#include "platform/log_output.h"

namespace Lumora::UI {

// [SECTION] GoToggle

void GoToggle::Describe(Platform::ClassBuilder<GoToggle>& c) {
  c.Name("Lumora.UI.GoToggle")
      .Field("_toggleGroup", &GoToggle::_toggleGroup)
      .Field("_toggleGroupIndex", &GoToggle::_toggleGroupIndex)
      .Field("Toggle", &GoToggle::Toggle)
      .Field("_state", &GoToggle::_state);
}

void GoToggle::Awake() {
  if (!Toggle) Toggle = gameObject()->GetComponent<Platform::Toggle>();
  // A click on this object is this component's to handle; the toggle only shows the state it is given.
  if (Platform::Toggle* toggle = Toggle.Get(); toggle != nullptr && toggle->gameObject() == gameObject())
    toggle->flipOnClick = false;
}

// Membership follows enabling: a disabled toggle is out of the group's list, so SwitchTo leaves
// its state alone until it is enabled again and a later switch reaches it.
void GoToggle::OnEnable() {
  if (GoToggleGroup* group = _toggleGroup.Get()) group->AddToggle(*this);
}

void GoToggle::OnDisable() {
  if (GoToggleGroup* group = _toggleGroup.Get()) group->RemoveToggle(*this);
}

void GoToggle::SetState(bool on) {
  // Stored before the UI toggle is touched, so a listener that reads _state during the calls below
  // sees the new value. Without a UI toggle this is all that happens.
  _state = on;
  if (Platform::Toggle* toggle = Toggle.Get()) {
    toggle->SetIsOn(on);
    toggle->onValueChanged.Invoke(on);
  }
}

// In a group the click selects this index instead of flipping, so clicking the member that is
// already on leaves it on. Only a toggle without a group can be clicked off.
void GoToggle::OnPointerClick(Platform::PointerEventData&) {
  if (GoToggleGroup* group = _toggleGroup.Get())
    group->SwitchTo(_toggleGroupIndex);
  else
    SetState(!_state);
}

// [SECTION] GoToggleGroup

GoToggleGroup::GoToggleGroup() {
  _toggles.reserve(10);
  _walk.reserve(10);
}

void GoToggleGroup::Describe(Platform::ClassBuilder<GoToggleGroup>& c) {
  c.Name("Lumora.UI.GoToggleGroup").Base<ABinder>();
}

void GoToggleGroup::Awake() {
  // The getter and setter then stay empty: Bind does nothing and SwitchTo only sets the members.
  if (SourceComponent() == nullptr) return;  // a plain group: nothing to look up
  Init(_getter);
  Init(_setter, false);
}

void GoToggleGroup::Bind(bool) {
  // Goes through SwitchTo, so the value just read is also handed to _setter when there is one.
  if (_getter) SwitchTo(_getter());
}

void GoToggleGroup::AddToggle(GoToggle& toggle) {
  _toggles.emplace_back(&toggle);
}

void GoToggleGroup::RemoveToggle(GoToggle& toggle) {
  // Compared by instance ID, so no reference has to be resolved. A toggle that is not in the list
  // is ignored.
  auto it = std::find_if(_toggles.begin(), _toggles.end(),
                         [&](const auto& ref) { return ref.InstanceId() == toggle.GetInstanceID(); });
  if (it != _toggles.end()) _toggles.erase(it);
}

void GoToggleGroup::SwitchTo(std::int32_t index) {
  // A listener may enable or disable members mid-walk: walk a copy, so every member gets its state.
  const bool outer = _walk.empty();
  // A listener may call SwitchTo again while the outer loop is still reading _walk. Refilling
  // _walk would invalidate that loop's iterators, so the nested call uses its own vector.
  std::vector<Platform::ObjectRef<GoToggle>> local;
  std::vector<Platform::ObjectRef<GoToggle>>& walk = outer ? _walk : local;
  walk.assign(_toggles.begin(), _toggles.end());
  for (const auto& ref : walk) {
    // A member destroyed by an earlier listener resolves to null and is passed over. An index that
    // no member has turns them all off.
    if (GoToggle* toggle = ref.Get()) toggle->SetState(toggle->ToggleGroupIndex() == index);
  }
  // Marks the buffer as free for the next outermost call; its capacity stays.
  if (outer) _walk.clear();
  if (!_setter) return;
  // The members have switched by now. A failing setter is logged and does not reach the caller,
  // and the toggles keep their new states.
  try {
    _setter(index);
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception(), this);
  }
}

// [SECTION] Binders

void GoToggleBooleanBinder::Describe(Platform::ClassBuilder<GoToggleBooleanBinder>& c) {
  c.Name("Lumora.UI.GoToggleBooleanBinder")
      .Base<ABinder>()
      .Field("_toggle", &GoToggleBooleanBinder::_toggle)
      .Field("_revert", &GoToggleBooleanBinder::_revert);
}

void GoToggleBooleanBinder::Awake() {
  if (!_toggle) _toggle = gameObject()->GetComponent<GoToggle>();
  Init(_getter);
  Init(_setter, true);
  GoToggle* toggle = _toggle.Get();
  Platform::Toggle* ui = toggle != nullptr ? toggle->Toggle.Get() : nullptr;
  if (_setter && ui != nullptr) {
    // Remembers the exact toggle subscribed to, so OnDestroy removes the token from that one even
    // if _toggle or its Toggle has been replaced since.
    _listened = ui;
    // The listener holds a reference that turns null with the binder, not a bare this.
    const Platform::ObjectRef<GoToggleBooleanBinder> self(this);
    _token = ui->onValueChanged.AddListener([self](bool on) {
      // The comparison inverts when _revert is true: a toggle going on writes false. Bind applies
      // the same rule, so a value survives the round trip.
      if (GoToggleBooleanBinder* b = self.Get()) b->_setter(on != b->_revert);
    });
  }
}

void GoToggleBooleanBinder::OnDestroy() {
  if (Platform::Toggle* ui = _listened.Get()) ui->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}

void GoToggleBooleanBinder::Bind(bool) {
  GoToggle* toggle = _toggle.Get();
  if (toggle == nullptr) throw NullReferenceException();
  // SetState also fires the listener added in Awake. With _revert set, a source value of true
  // shows the toggle off, and the listener turns that off back into true.
  toggle->SetState(_getter() != _revert);
}

void ToggleGroupBinder::Describe(Platform::ClassBuilder<ToggleGroupBinder>& c) {
  c.Name("Lumora.UI.ToggleGroupBinder")
      .Base<ABinder>()
      .Field("_toggleGroup", &ToggleGroupBinder::_toggleGroup);
}

void ToggleGroupBinder::Awake() {
  if (!_toggleGroup) _toggleGroup = gameObject()->GetComponent<Platform::ToggleGroup>();
  Init(_getter);
  Init(_setter, false);
  Platform::ToggleGroup* group = _toggleGroup.Get();
  if (!_setter || group == nullptr) return;
  const auto& children = group->transform()->Children();
  // Children without a toggle still use up an index: a label followed by two toggles gives 1 and
  // 2. Each listener keeps the index it had here, so the children must hold their order
  // afterwards.
  for (std::size_t j = 0; j < children.size(); ++j) {
    Platform::Toggle* toggle = children[j]->gameObject()->GetComponent<Platform::Toggle>();
    if (toggle == nullptr) continue;
    const Platform::ObjectRef<ToggleGroupBinder> self(this);
    toggle->onValueChanged.AddListener([self, j](bool on) {
      // Only the toggle going on writes; the one going off stays silent, so its index is not
      // written.
      if (ToggleGroupBinder* b = self.Get(); b != nullptr && on) b->_setter(static_cast<std::int32_t>(j));
    });
  }
}

void ToggleGroupBinder::Bind(bool) {
  Platform::ToggleGroup* group = _toggleGroup.Get();
  if (group == nullptr) throw NullReferenceException();
  const std::int32_t index = _getter();
  const std::vector<Platform::Transform*> children = group->transform()->Children();  // listeners may reorder
  // The comparison is made in signed 64 bits, so a negative index matches no child and every
  // toggle is set off.
  for (std::size_t j = 0; j < children.size(); ++j) {
    if (Platform::Toggle* toggle = children[j]->gameObject()->GetComponent<Platform::Toggle>())
      toggle->SetIsOn(static_cast<std::int64_t>(j) == index);
  }
}

void AlphaHitTestMinimumThreshold::Describe(Platform::ClassBuilder<AlphaHitTestMinimumThreshold>& c) {
  c.Name("Lumora.UI.AlphaHitTestMinimumThreshold");
}

void AlphaHitTestMinimumThreshold::Start() {
  if (auto* image = gameObject()->GetComponent<Platform::Image>()) image->alphaHitTestMinimumThreshold = 0.5f;
}

}  // namespace Lumora::UI
