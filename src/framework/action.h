// A parameterless callback with an identity, so that scheduled callbacks can be found and removed again:
// two Actions are equal when they call the same function on the same object. Plain value.
#pragma once

#include <functional>
#include <utility>

namespace Lumora {

class Action {
 public:
  Action() = default;

  // A free function; its identity is the function.
  Action(void (*function)())
      : _object(nullptr), _invoke(&CallFree), _function(reinterpret_cast<void*>(function)) {}

  // A member function on an object: Action::Of<&Window::Hide>(this). Allocates nothing.
  template <auto Method, typename T>
  static Action Of(T* object) {
    Action a;
    a._object = const_cast<void*>(static_cast<const void*>(object));
    a._invoke = &CallMember<Method, T>;
    a._function = reinterpret_cast<void*>(&CallMember<Method, T>);
    return a;
  }

  // Any callable, with an explicit identity: equal to another Action made with the same key and tag.
  static Action Keyed(const void* key, const void* tag, std::function<void()> callable) {
    Action a;
    a._object = const_cast<void*>(key);
    a._function = const_cast<void*>(tag);
    a._callable = std::move(callable);
    return a;
  }

  explicit operator bool() const { return _invoke != nullptr || static_cast<bool>(_callable); }
  void operator()() const {
    if (_callable) {
      _callable();
    } else if (_invoke != nullptr) {
      _invoke(_object, _function);
    }
  }

  friend bool operator==(const Action& a, const Action& b) {
    return a._object == b._object && a._function == b._function &&
           static_cast<bool>(a._callable) == static_cast<bool>(b._callable);
  }

 private:
  using Invoker = void (*)(void* object, void* function);

  static void CallFree(void*, void* function) { reinterpret_cast<void (*)()>(function)(); }
  template <auto Method, typename T>
  static void CallMember(void* object, void*) {
    (static_cast<T*>(object)->*Method)();
  }

  void* _object = nullptr;
  Invoker _invoke = nullptr;
  void* _function = nullptr;  // identity of the function (and the free function itself)
  std::function<void()> _callable;
};

}  // namespace Lumora
