// Stored forms of the engine and framework value types that design-data fields hold: two- and
// three-component float vectors and the tenths multiplier ByteMult. Plain values; any thread.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/small_types.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// The engine's two-component float vector as a design-data record ("x", "y").
struct Vector2Record {
  float x = 0;
  float y = 0;

  constexpr Vector2Record() = default;
  constexpr Vector2Record(float x_, float y_) : x(x_), y(y_) {}
  glm::vec2 ToGlm() const { return {x, y}; }
  friend constexpr bool operator==(const Vector2Record&, const Vector2Record&) = default;

  static void Describe(Platform::ClassBuilder<Vector2Record>& c);
};

// The engine's three-component float vector as a design-data record ("x", "y", "z").
struct Vector3Record {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3Record() = default;
  constexpr Vector3Record(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  glm::vec3 ToGlm() const { return {x, y, z}; }
  friend constexpr bool operator==(const Vector3Record&, const Vector3Record&) = default;

  static void Describe(Platform::ClassBuilder<Vector3Record>& c);
};

// ByteMult as a design-data record ("_data", tenths); converts to ByteMult and float wherever read.
struct ByteMultRecord : Lumora::Utils::ByteMult {
  constexpr ByteMultRecord() = default;
  constexpr explicit ByteMultRecord(std::uint8_t raw) : ByteMult(raw) {}

  static void Describe(Platform::ClassBuilder<ByteMultRecord>& c);
};

}  // namespace Korvane::GDI
