// Cold throw helpers of the config model. Any thread.
#include "framework/config/config_errors.h"

namespace Lumora::Config::Internal {

void ThrowOutOfRange(const char* paramName) {
  throw Lumora::ArgumentOutOfRangeException(paramName);
}

void ThrowInvalidCast() {
  throw InvalidCastException();
}

}  // namespace Lumora::Config::Internal
