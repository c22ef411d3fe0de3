// Stored fields of the vector and ByteMult records. The vector tags are the engine stand-in's type names.
#include "gamedata/value_records.h"

namespace Korvane::GDI {

void Vector2Record::Describe(Platform::ClassBuilder<Vector2Record>& c) {
  c.Name("Platform.Vector2").Field("x", &Vector2Record::x).Field("y", &Vector2Record::y);
}

void Vector3Record::Describe(Platform::ClassBuilder<Vector3Record>& c) {
  c.Name("Platform.Vector3")
      .Field("x", &Vector3Record::x)
      .Field("y", &Vector3Record::y)
      .Field("z", &Vector3Record::z);
}

void ByteMultRecord::Describe(Platform::ClassBuilder<ByteMultRecord>& c) {
  c.Name("Lumora.Utils.ByteMult")
      .Field("_data", static_cast<std::uint8_t ByteMultRecord::*>(&Lumora::Utils::ByteMult::_data));
}

}  // namespace Korvane::GDI
