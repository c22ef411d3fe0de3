// Log lines of the design-data code, routed to the framework logger. Main thread.
#include "gamedata/gd_log.h"

#include "framework/logger.h"

namespace Korvane::GDI::Log {

using Lumora::Utils::Logger::Debug;

void Error(std::string_view message, const void* context) {
  Debug::LogError(message, context);
}

void Exception(const std::exception& error, const void* context) {
  Debug::LogException(error, context);
}

}  // namespace Korvane::GDI::Log
