// Object, component, interactable and canvas-group binders; see object_binders.h. Main thread only.
#include "uikit/binders/object_binders.h"

#include <cmath>

namespace Lumora::Binding {

// Switches game objects, behaviours and selectables, and sets canvas-group alpha, from one bound
// value per binder. Awake fills in missing references where a binder has a default, optionally
// hides its objects, and only then passes the getter to Init, so this preparation cannot undo what
// a bind has shown. Bind reads the getter once and writes the outcome to the targets. Binders with
// optional targets skip unset references, while those built around one required target go through
// Require and throw.
void SetActiveIfSet(const GameObjectRef& ref, bool active) {
  if (Platform::GameObject* object = ref.Get()) object->SetActive(active);
}

namespace {
void SetAll(const std::vector<GameObjectRef>& objects, bool active) {
  for (const GameObjectRef& ref : objects) SetActiveIfSet(ref, active);
}
}  // namespace

// Serves derived enumeration binders such as GameObjectEnumBinder, which supply only Bind.
void EnumBinder::Awake() {
  Init(_getter);
}

// [SECTION] Booleans

void GameObjectBooleanBinder::Describe(Platform::ClassBuilder<GameObjectBooleanBinder>& c) {
  c.Name("Lumora.Binding.GameObjectBooleanBinder")
      .Base<ABinder>()
      .Field("_disableObjectsOnAwake", &GameObjectBooleanBinder::_disableObjectsOnAwake)
      .Field("_true", &GameObjectBooleanBinder::_true)
      .Field("_false", &GameObjectBooleanBinder::_false);
}
void GameObjectBooleanBinder::Awake() {
  // Keeps both objects hidden until a bind picks one. It has to precede Init, or it could switch
  // off the object a bind had just shown.
  if (_disableObjectsOnAwake) {
    SetActiveIfSet(_true, false);
    SetActiveIfSet(_false, false);
  }
  Init(_getter);
}
void GameObjectBooleanBinder::Bind(bool) {
  // Read once, so both objects are driven by the same value even if the source would answer
  // differently a second time.
  const bool v = _getter();
  SetActiveIfSet(_true, v);
  SetActiveIfSet(_false, !v);
}

void GameObjectsBooleanBinder::Describe(Platform::ClassBuilder<GameObjectsBooleanBinder>& c) {
  c.Name("Lumora.Binding.GameObjectsBooleanBinder")
      .Base<ABinder>()
      .Field("_true", &GameObjectsBooleanBinder::_true)
      .Field("_false", &GameObjectsBooleanBinder::_false)
      .Field("_disableObjectsOnAwake", &GameObjectsBooleanBinder::_disableObjectsOnAwake);
}
void GameObjectsBooleanBinder::Awake() {
  if (_disableObjectsOnAwake) {
    SetAll(_true, false);
    SetAll(_false, false);
  }
  Init(_getter);
}
void GameObjectsBooleanBinder::Bind(bool) {
  const bool v = _getter();
  SetAll(_true, v);
  // The false list is written last, so an object present in both lists ends up with !v.
  SetAll(_false, !v);
}

void GameObjectEnableBinder::Describe(Platform::ClassBuilder<GameObjectEnableBinder>& c) {
  c.Name("Lumora.Binding.GameObjectEnableBinder")
      .Base<ABinder>()
      .Field("_gameObject", &GameObjectEnableBinder::_gameObject)
      .Field("_disableObjectsOnAwake", &GameObjectEnableBinder::_disableObjectsOnAwake)
      .Field("_revert", &GameObjectEnableBinder::_revert);
}
void GameObjectEnableBinder::Awake() {
  // The default must be in place before the next step, which then hides the binder's own object
  // when no other was set.
  if (!_gameObject) _gameObject = gameObject();
  if (_disableObjectsOnAwake) SetActiveIfSet(_gameObject, false);
  Init(_getter);
}
void GameObjectEnableBinder::Bind(bool) {
  // The inequality works as an optional negation: true with _revert unset gives active, true with
  // _revert set gives inactive. An unset reference throws here.
  Require(_gameObject).SetActive(_getter() != _revert);
}

void GameObjectStringBinder::Describe(Platform::ClassBuilder<GameObjectStringBinder>& c) {
  c.Name("Lumora.Binding.GameObjectStringBinder")
      .Base<ABinder>()
      .Field("_comparison", &GameObjectStringBinder::_comparison)
      .Field("_equals", &GameObjectStringBinder::_equals)
      .Field("_notEquals", &GameObjectStringBinder::_notEquals);
}
void GameObjectStringBinder::Awake() {
  Init(_getter);
}
void GameObjectStringBinder::Bind(bool) {
  // An exact, case-sensitive comparison: "Gold" does not match "gold". An empty _comparison
  // matches empty text.
  const bool equal = _getter() == _comparison;
  SetActiveIfSet(_equals, equal);
  SetActiveIfSet(_notEquals, !equal);
}

// [SECTION] States and enumerations

void GameObjectEnumBinder::BindPair::Describe(Platform::ClassBuilder<BindPair>& c) {
  c.Name("Lumora.Binding.GameObjectEnumBinder+BindPair")
      .Field("EnumVal", &BindPair::EnumVal)
      .Field("Value", &BindPair::Value);
}
void GameObjectEnumBinder::Describe(Platform::ClassBuilder<GameObjectEnumBinder>& c) {
  c.Name("Lumora.Binding.GameObjectEnumBinder")
      .Base<ABinder>()
      .Field("_stateObjects", &GameObjectEnumBinder::_stateObjects);
}
void GameObjectEnumBinder::Bind(bool) {
  const std::int32_t v = _getter();
  Platform::GameObject* chosen = nullptr;
  // The first pair with the value wins, even when its object is gone; chosen then stays null and
  // the remaining objects are all switched off.
  for (const BindPair& pair : _stateObjects) {
    if (pair.EnumVal == v) {
      chosen = pair.Value.Get();
      break;
    }
  }
  // Compares objects, not values, so an object listed for several values is not switched off by
  // its other entries. With pairs (1, A), (2, A), (3, B) and v = 2, both A entries set it active
  // and B goes off. If two objects share one value, only the first is shown.
  for (const BindPair& pair : _stateObjects) {
    if (Platform::GameObject* object = pair.Value.Get()) object->SetActive(object == chosen);
  }
}

void GameObjectStateBinder::Describe(Platform::ClassBuilder<GameObjectStateBinder>& c) {
  c.Name("Lumora.Binding.GameObjectStateBinder")
      .Base<ABinder>()
      .Field("_stateObjects", &GameObjectStateBinder::_stateObjects);
}
void GameObjectStateBinder::Awake() {
  _newStates.reserve(4);
  Init(_getter);
}
void GameObjectStateBinder::Bind(bool) {
  const std::int32_t v = _getter();
  // Drops the entries of the previous bind, whose raw pointers may belong to objects no longer in
  // the list.
  _newStates.clear();
  // The wanted states are worked out in the map before any object is touched. All start as false,
  // and a separate pass marks the selected one, so duplicates cannot cancel it: for the list A, B,
  // A and v = 0, A ends as true although its last entry is not selected.
  for (const GameObjectRef& ref : _stateObjects) {
    if (Platform::GameObject* object = ref.Get()) _newStates[object] = false;
  }
  for (std::size_t i = 0; i < _stateObjects.size(); ++i) {
    // Comparing in 64 bits keeps the sign of v, so a negative or too large state matches no index
    // and every listed object is switched off.
    if (Platform::GameObject* object = _stateObjects[i].Get();
        object != nullptr && static_cast<std::int64_t>(i) == v)
      _newStates[object] = true;
  }
  for (const GameObjectRef& ref : _stateObjects) {
    Platform::GameObject* object = ref.Get();
    if (object == nullptr) continue;
    const bool wanted = _newStates[object];
    // Objects already in the wanted state are left alone, which also makes the second entry of a
    // duplicate do nothing.
    if (object->activeSelf() != wanted) object->SetActive(wanted);
  }
}

void GameObjectStatePairBinder::Pair::Describe(Platform::ClassBuilder<Pair>& c) {
  c.Name("Lumora.Binding.GameObjectStatePairBinder+Pair")
      .Field("True", &Pair::True)
      .Field("False", &Pair::False);
}
void GameObjectStatePairBinder::Describe(Platform::ClassBuilder<GameObjectStatePairBinder>& c) {
  c.Name("Lumora.Binding.GameObjectStatePairBinder")
      .Base<ABinder>()
      .Field("_stateObjects", &GameObjectStatePairBinder::_stateObjects);
}
void GameObjectStatePairBinder::Awake() {
  Init(_getter);
}
void GameObjectStatePairBinder::Bind(bool) {
  const std::int32_t v = _getter();
  // Skips unset references and objects already in the requested state.
  auto show = [](const GameObjectRef& ref, bool active) {
    if (Platform::GameObject* object = ref.Get(); object != nullptr && object->activeSelf() != active)
      object->SetActive(active);
  };
  // Puts every pair into its unselected look first, then the block below flips the chosen one. An
  // object shared by several pairs therefore ends as the selected pair wants it. The chosen pair
  // passes through the unselected look on each bind, even when v has not changed.
  for (const Pair& pair : _stateObjects) {
    show(pair.False, true);
    show(pair.True, false);
  }
  // With three pairs, v = 1 flips the middle one, while -1 or 3 leaves all of them unselected. The
  // sign is tested before the conversion to an unsigned index.
  if (v >= 0 && static_cast<std::size_t>(v) < _stateObjects.size()) {
    show(_stateObjects[static_cast<std::size_t>(v)].True, true);
    show(_stateObjects[static_cast<std::size_t>(v)].False, false);
  }
}

// [SECTION] Comparisons

void GameObjectsEnableByIntBinder::Describe(Platform::ClassBuilder<GameObjectsEnableByIntBinder>& c) {
  c.Name("Lumora.Binding.GameObjectsEnableByIntBinder")
      .Base<ABinder>()
      .Field("_gameObjects", &GameObjectsEnableByIntBinder::_gameObjects)
      .Field("_compareType", &GameObjectsEnableByIntBinder::_compareType)
      .Field("_targetValue", &GameObjectsEnableByIntBinder::_targetValue)
      .Field("_disableObjectsOnAwake", &GameObjectsEnableByIntBinder::_disableObjectsOnAwake);
}
void GameObjectsEnableByIntBinder::Awake() {
  // An empty list means the binder's own object. Filling the list here lets the hiding step and
  // Bind work without a special case.
  if (_gameObjects.empty()) _gameObjects.emplace_back(gameObject());
  if (_disableObjectsOnAwake) SetAll(_gameObjects, false);
  Init(_getter);
}
void GameObjectsEnableByIntBinder::Bind(bool) {
  // One comparison decides for the whole list, so its objects are shown or hidden together.
  SetAll(_gameObjects, Lumora::Utils::ECompareTypeExtensions::Compare(_compareType, _getter(), _targetValue));
}

void GameObjectsEnableBySingleBinder::Describe(Platform::ClassBuilder<GameObjectsEnableBySingleBinder>& c) {
  c.Name("Lumora.Binding.GameObjectsEnableBySingleBinder")
      .Base<ABinder>()
      .Field("_gameObjects", &GameObjectsEnableBySingleBinder::_gameObjects)
      .Field("_compareType", &GameObjectsEnableBySingleBinder::_compareType)
      .Field("_targetValue", &GameObjectsEnableBySingleBinder::_targetValue)
      .Field("_disableObjectsOnAwake", &GameObjectsEnableBySingleBinder::_disableObjectsOnAwake);
}
void GameObjectsEnableBySingleBinder::Awake() {
  if (_gameObjects.empty()) _gameObjects.emplace_back(gameObject());
  if (_disableObjectsOnAwake) SetAll(_gameObjects, false);
  Init(_getter);
}
void GameObjectsEnableBySingleBinder::Bind(bool) {
  const float v = _getter();
  // Stays false for a _compareType outside the four named values, which hides the objects.
  bool active = false;
  switch (_compareType) {
    case ECompareType::Equal:
      // The tolerance absorbs float rounding: 1.000005 counts as equal to 1. It is absolute, so
      // for targets above 128, where neighbouring floats are more than 0.00001 apart, only an
      // exact match is equal.
      active = std::fabs(v - _targetValue) < 0.00001f;
      break;
    case ECompareType::NotEqual:
      active = std::fabs(v - _targetValue) > 0.00001f;
      break;
    case ECompareType::MoreThan:
      // The ordering tests use no tolerance, so 1.000005 against 1 satisfies both Equal and
      // MoreThan.
      active = v > _targetValue;
      break;
    case ECompareType::LessThan:
      active = v < _targetValue;
      break;
  }
  SetAll(_gameObjects, active);
}

// [SECTION] Components

void BehaviourEnabledBooleanBinder::Describe(Platform::ClassBuilder<BehaviourEnabledBooleanBinder>& c) {
  c.Name("Lumora.Binding.BehaviourEnabledBooleanBinder")
      .Base<ABinder>()
      .Field("_true", &BehaviourEnabledBooleanBinder::_true)
      .Field("_false", &BehaviourEnabledBooleanBinder::_false);
}
void BehaviourEnabledBooleanBinder::Awake() {
  Init(_getter);
}
void BehaviourEnabledBooleanBinder::Bind(bool) {
  const bool v = _getter();
  // Only the component is enabled or disabled; its game object keeps its active state. Either side
  // may be left unset.
  if (Platform::Behaviour* b = _true.Get()) b->SetEnabled(v);
  if (Platform::Behaviour* b = _false.Get()) b->SetEnabled(!v);
}

void InteractableEnableBinder::Describe(Platform::ClassBuilder<InteractableEnableBinder>& c) {
  c.Name("Lumora.Binding.InteractableEnableBinder")
      .Base<ABinder>()
      .Field("_selectable", &InteractableEnableBinder::_selectable)
      .Field("_revert", &InteractableEnableBinder::_revert);
}
void InteractableEnableBinder::Awake() {
  // An assigned reference is kept. If none is assigned and the own object has no such component,
  // the error appears in Bind through Require, not here.
  TakeOwn(_selectable, *this);
  Init(_getter);
}
void InteractableEnableBinder::Bind(bool) {
  // _revert negates the value: with it set, a bound true makes the control non-interactable.
  Require(_selectable).SetInteractable(_getter() != _revert);
}

void CanvasGroupAlphaBinder::Describe(Platform::ClassBuilder<CanvasGroupAlphaBinder>& c) {
  c.Name("Lumora.Binding.CanvasGroupAlphaBinder")
      .Base<ABinder>()
      .Field("_widget", &CanvasGroupAlphaBinder::_widget);
}
void CanvasGroupAlphaBinder::Awake() {
  TakeOwn(_widget, *this);
  Init(_getter);
}
void CanvasGroupAlphaBinder::Bind(bool) {
  // The bound number is stored as it is, with no clamping in this binder, so the source should
  // deliver it in the range the canvas group expects.
  Require(_widget).alpha = _getter();
}

}  // namespace Lumora::Binding
