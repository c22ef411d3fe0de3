// Log lines of the design-data code, routed to the framework logger. Main thread.
#pragma once

#include <exception>
#include <string_view>

namespace Korvane::GDI::Log {

// context: the object the line is about (a section, an item), or nullptr.
void Error(std::string_view message, const void* context = nullptr);
void Exception(const std::exception& error, const void* context = nullptr);

}  // namespace Korvane::GDI::Log
