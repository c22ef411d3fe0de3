// Errors of the config model and its text codec. Thrown on the thread that uses the tree.
#pragma once

#include <string>

#include "framework/errors.h"

namespace Lumora::Config {

// A named-child operation on a collection or scalar, or a positional one on an object or scalar.
class InvalidCastException : public Lumora::Exception {
 public:
  explicit InvalidCastException(std::string message = "Specified cast is not valid.")
      : Lumora::Exception(std::move(message)) {}
};

// Raised by the text writer for a value it cannot write faithfully.
class ConfigSerializerException : public Lumora::Exception {
 public:
  explicit ConfigSerializerException(std::string message) : Lumora::Exception(std::move(message)) {}
};

namespace Internal {
// Out of line so that hot paths keep only a call on their cold branch.
[[noreturn]] void ThrowOutOfRange(const char* paramName);
[[noreturn]] void ThrowInvalidCast();
}  // namespace Internal

}  // namespace Lumora::Config
