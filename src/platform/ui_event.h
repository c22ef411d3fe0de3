// Listener list of the UI widget stand-ins (a button's click, a toggle's value change): add returns a
// token, remove takes it, invoke calls the listeners present when it started. Listeners added during an
// invoke wait for the next one; removed ones are not called again. A throwing listener is logged through
// the log output and the others still run. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/log_output.h"

namespace Platform {

template <class... Args>
class UIEvent {
 public:
  using Token = std::uint64_t;  // 0: none

  UIEvent() = default;
  UIEvent(const UIEvent&) = delete;
  UIEvent& operator=(const UIEvent&) = delete;

  Token AddListener(std::function<void(Args...)> listener) {
    if (!listener) return 0;
    _listeners.push_back({++_last, std::move(listener)});
    return _last;
  }
  void RemoveListener(Token token) {
    for (auto& entry : _listeners) {
      if (entry.token == token && token != 0) entry.token = 0;
    }
    if (_invoking == 0) Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : _listeners) entry.token = 0;
    if (_invoking == 0) Compact();
  }
  std::size_t ListenerCount() const {
    std::size_t n = 0;
    for (const auto& entry : _listeners) n += entry.token != 0 ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    const std::size_t count = _listeners.size();
    ++_invoking;
    for (std::size_t i = 0; i < count; ++i) {
      if (_listeners[i].token == 0) continue;
      try {
        _listeners[i].call(args...);
      } catch (...) {
        LogOutput::LogException(std::current_exception());
      }
    }
    if (--_invoking == 0) Compact();
  }

 private:
  struct Entry {
    Token token;
    std::function<void(Args...)> call;
  };
  void Compact() {
    std::erase_if(_listeners, [](const Entry& e) { return e.token == 0; });
  }

  std::vector<Entry> _listeners;
  Token _last = 0;
  int _invoking = 0;
};

}  // namespace Platform
