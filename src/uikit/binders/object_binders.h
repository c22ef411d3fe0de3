// Widget binders that switch objects and components on and off, by a boolean, a text, an integer
// state, an enumeration or a comparison; and the interactable and canvas-group alpha binders.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/math_utils.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Lumora::Binding {

using GameObjectRef = Platform::ObjectRef<Platform::GameObject>;

// Base of the enumeration binders: the value is read as its number.
class EnumBinder : public ABinder {
 protected:
  void Awake() override;
  Getter<std::int32_t> _getter;
};

// Authoring-side switch of the enumeration binders with pair lists; no run-time role.
class ParamsEnumBinder : public EnumBinder {
 public:
  bool _autoGenerateAllEnumPairs = false;
  virtual std::string ParamsArrayFieldName() const { return "_stateObjects"; }
};

class GameObjectBooleanBinder : public ABinder {
 public:
  bool _disableObjectsOnAwake = false;
  GameObjectRef _true;
  GameObjectRef _false;
  static void Describe(Platform::ClassBuilder<GameObjectBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class GameObjectsBooleanBinder : public ABinder {
 public:
  std::vector<GameObjectRef> _true;
  std::vector<GameObjectRef> _false;
  bool _disableObjectsOnAwake = false;
  static void Describe(Platform::ClassBuilder<GameObjectsBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class GameObjectEnableBinder : public ABinder {
 public:
  GameObjectRef _gameObject;  // own object when not set
  bool _disableObjectsOnAwake = false;
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<GameObjectEnableBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class GameObjectStringBinder : public ABinder {
 public:
  std::string _comparison;
  GameObjectRef _equals;
  GameObjectRef _notEquals;
  static void Describe(Platform::ClassBuilder<GameObjectStringBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::string> _getter;
};

class GameObjectEnumBinder : public ParamsEnumBinder {
 public:
  struct BindPair {
    std::int32_t EnumVal = 0;
    GameObjectRef Value;
    static void Describe(Platform::ClassBuilder<BindPair>& c);
  };
  std::vector<BindPair> _stateObjects;
  static void Describe(Platform::ClassBuilder<GameObjectEnumBinder>& c);

 protected:
  void Bind(bool init) override;
};

// The list index selects the active object; each object changes at most once per bind.
class GameObjectStateBinder : public ABinder {
 public:
  std::vector<GameObjectRef> _stateObjects;
  static void Describe(Platform::ClassBuilder<GameObjectStateBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  std::unordered_map<Platform::GameObject*, bool> _newStates;
  Getter<std::int32_t> _getter;
};

class GameObjectStatePairBinder : public ABinder {
 public:
  struct Pair {
    GameObjectRef True;
    GameObjectRef False;
    static void Describe(Platform::ClassBuilder<Pair>& c);
  };
  std::vector<Pair> _stateObjects;
  static void Describe(Platform::ClassBuilder<GameObjectStatePairBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _getter;
};

class GameObjectsEnableByIntBinder : public ABinder {
 public:
  std::vector<GameObjectRef> _gameObjects;  // empty: the own object
  Lumora::Utils::ECompareType _compareType = Lumora::Utils::ECompareType::Equal;
  std::int32_t _targetValue = 0;
  bool _disableObjectsOnAwake = false;
  static void Describe(Platform::ClassBuilder<GameObjectsEnableByIntBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _getter;
};

class GameObjectsEnableBySingleBinder : public ABinder {
 public:
  enum class ECompareType : std::int32_t { Equal = 0, NotEqual = 1, MoreThan = 2, LessThan = 3 };
  std::vector<GameObjectRef> _gameObjects;  // empty: the own object
  ECompareType _compareType = ECompareType::Equal;
  float _targetValue = 0.0f;
  bool _disableObjectsOnAwake = false;
  static void Describe(Platform::ClassBuilder<GameObjectsEnableBySingleBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<float> _getter;
};

class BehaviourEnabledBooleanBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Behaviour> _true;
  Platform::ObjectRef<Platform::Behaviour> _false;
  static void Describe(Platform::ClassBuilder<BehaviourEnabledBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class InteractableEnableBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Selectable> _selectable;  // own when not set
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<InteractableEnableBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class CanvasGroupAlphaBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::CanvasGroup> _widget;  // own when not set
  static void Describe(Platform::ClassBuilder<CanvasGroupAlphaBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<float> _getter;
};

// The own component of type T when the reference is not set.
template <class T>
void TakeOwn(Platform::ObjectRef<T>& ref, const Platform::Component& self) {
  if (!ref) ref = self.gameObject()->GetComponent<T>();
}
// The referenced object, or a null-reference error (logged by the safe bind).
template <class T>
T& Require(const Platform::ObjectRef<T>& ref) {
  T* object = ref.Get();
  if (object == nullptr) throw NullReferenceException();
  return *object;
}
void SetActiveIfSet(const GameObjectRef& ref, bool active);

}  // namespace Lumora::Binding
