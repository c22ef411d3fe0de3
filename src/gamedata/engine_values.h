// The engine's axis-aligned box and colour as the design data stores them: records tagged with the
// engine stand-in's type names (vectors: value_records.h). Plain values.
#pragma once

#include "gamedata/value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// Axis-aligned box: centre and half sizes.
struct BoundsRecord {
  Vector3Record center;
  Vector3Record extents;

  friend constexpr bool operator==(const BoundsRecord&, const BoundsRecord&) = default;
  static void Describe(Platform::ClassBuilder<BoundsRecord>& c) {
    c.Name("Platform.Bounds").Field("center", &BoundsRecord::center).Field("extents", &BoundsRecord::extents);
  }
};

// Colour components 0 … 1.
struct ColorRecord {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  friend constexpr bool operator==(const ColorRecord&, const ColorRecord&) = default;
  static void Describe(Platform::ClassBuilder<ColorRecord>& c) {
    c.Name("Platform.Color")
        .Field("r", &ColorRecord::r)
        .Field("g", &ColorRecord::g)
        .Field("b", &ColorRecord::b)
        .Field("a", &ColorRecord::a);
  }
};

}  // namespace Korvane::GDI
