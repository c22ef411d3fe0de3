// A settable sink for errors that no caller can receive (a throwing system, an unobserved task failure).
// The platform sits below the logger, so higher layers install a handler; until then errors go to stderr.
#pragma once

#include <exception>
#include <functional>

namespace Platform {

class ErrorHook {
 public:
  using Handler = std::function<void(std::exception_ptr)>;

  // label: the stderr prefix used while no handler is installed.
  explicit ErrorHook(const char* label) : _label(label) {}
  ErrorHook(const ErrorHook&) = delete;
  ErrorHook& operator=(const ErrorHook&) = delete;

  void Set(Handler handler) { _handler = std::move(handler); }  // empty restores the default

  // Never throws: a failing handler must not take the frame down.
  void Report(std::exception_ptr error) const noexcept;

 private:
  const char* _label;
  Handler _handler;
};

}  // namespace Platform
