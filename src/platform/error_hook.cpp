// Default reporting of errors that reached no caller.
#include "platform/error_hook.h"

#include <cstdio>
#include <string>

#include "platform/log_output.h"

namespace Platform {

void ErrorHook::Report(std::exception_ptr error) const noexcept {
  try {
    if (_handler) {
      _handler(error);
      return;
    }
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    LogOutput::Flush();  // the log lines before this error stay before it
    std::fprintf(stderr, "%s: %s\n", _label, what.c_str());
  } catch (...) {
  }
}

}  // namespace Platform
