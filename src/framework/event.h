// A small multicast event: subscribe (returns a token), unsubscribe, raise. A throwing handler is logged
// through the framework logger and the others still run. Subscribing or unsubscribing from inside a
// handler is safe: handlers added during a raise run from the next raise on, handlers removed during a
// raise are not called any more. Raising allocates nothing. Single-threaded (owner's thread); the event must
// outlive its raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/logger.h"

namespace Lumora {

// 0 is never handed out, so a default token is "not subscribed".
using EventToken = std::uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // An empty handler is not stored and yields token 0.
  EventToken Subscribe(Handler handler) {
    if (!handler) return 0;
    const EventToken token = ++_lastToken;
    _entries.push_back(Entry{token, std::make_unique<Handler>(std::move(handler))});
    return token;
  }

  // Returns whether the token was subscribed. Unknown tokens and 0 are ignored.
  bool Unsubscribe(EventToken token) {
    if (token == 0) return false;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
      if (_entries[i].token != token) continue;
      if (_raiseDepth > 0) {
        _entries[i].token = 0;  // dead until the outermost raise compacts
        _hasDead = true;
      } else {
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return true;
    }
    return false;
  }

  // Calls every live handler in subscription order.
  void Raise(Args... args) {
    const std::size_t count = _entries.size();
    ++_raiseDepth;
    for (std::size_t i = 0; i < count; ++i) {
      if (_entries[i].token == 0) continue;
      // The handler lives on the heap, so it stays put while a nested Subscribe grows the list.
      Handler* handler = _entries[i].handler.get();
      try {
        (*handler)(args...);
      } catch (...) {
        Utils::Logger::Debug::LogException(std::current_exception());
      }
    }
    if (--_raiseDepth == 0 && _hasDead) Compact();
  }

  void Clear() {
    if (_raiseDepth > 0) {
      for (auto& e : _entries) e.token = 0;
      _hasDead = true;
    } else {
      _entries.clear();
    }
  }

  std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& e : _entries) n += e.token != 0 ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    EventToken token;  // 0: removed during a raise, erased afterwards
    std::unique_ptr<Handler> handler;
  };

  void Compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.token == 0; });
    _hasDead = false;
  }

  std::vector<Entry> _entries;
  EventToken _lastToken = 0;
  int _raiseDepth = 0;
  bool _hasDead = false;
};

// Unsubscribes on destruction; movable, not copyable.
template <typename... Args>
class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
      : _event(&event), _token(event.Subscribe(std::move(handler))) {}
  ~EventSubscription() { Reset(); }
  EventSubscription(EventSubscription&& other) noexcept
      : _event(std::exchange(other._event, nullptr)), _token(std::exchange(other._token, 0)) {}
  EventSubscription& operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _event = std::exchange(other._event, nullptr);
      _token = std::exchange(other._token, 0);
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;

  void Reset() {
    if (_event != nullptr) _event->Unsubscribe(_token);
    _event = nullptr;
    _token = 0;
  }

 private:
  Event<Args...>* _event = nullptr;
  EventToken _token = 0;
};

}  // namespace Lumora
