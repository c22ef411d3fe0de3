// Design data JSON: the generic importer that builds a design-data tree from its JSON text through a class
// catalogue, and the exporter that writes a tree back in the same form. Main thread; no shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/type_catalogue.h"

namespace Korvane::GDI::ServerSettings {

// Value kinds of a declared type (the numbers are the reader's own).
enum class ObjectType : std::uint8_t {
  Class = 0,
  Collection = 1,
  Record = 2,
  Primitive = 3,
  Enum = 4,
  AnimationCurve = 5
};

// The error a failed load ends with; the underlying error is nested (std::rethrow_if_nested, Inner()).
class GameSettingsParseException : public std::runtime_error, public std::nested_exception {
 public:
  GameSettingsParseException()
      : std::runtime_error("Game settings parse error. Please re-export settings ") {}
  // Message of the underlying error ("" when there is none).
  std::string InnerMessage() const;
};

class ServerSettingsImporter {
 public:
  // Nesting of class, record and collection nodes; deeper text is refused (the walk is recursive).
  static constexpr int MaxDepth = 128;

  // Builds the tree of the text. created receives every class object made, parent before its fields, in
  // creation order (borrowed from the tree). Failures: a malformed text throws Lumora::FormatException
  // with the JSON reader's message; any error while building throws GameSettingsParseException with the
  // cause nested. Nothing of a failed load survives (created is left empty).
  static std::unique_ptr<Platform::Object> Load(std::string_view text,
                                                const Platform::ClassCatalogue& catalogue,
                                                std::vector<Platform::Object*>& created);

  static ObjectType GetTokenType(const Platform::TypeDesc& type);

  // The class, then its bases up to the root; an absent class is an argument error naming "from".
  static std::vector<const Platform::ClassInfo*> EnumerateTypesUp(const Platform::ClassInfo* from);
  static std::vector<const Platform::ClassInfo*> EnumerateTypesDown(const Platform::ClassInfo* from);
};

class ServerSettingsExporter {
 public:
  // The class node of obj (null for nullptr); the root call writes the whole tree. Throws
  // Lumora::NotSupportedException "Unsupported type ..." for a class or enumeration not in the catalogues.
  static nlohmann::ordered_json SerializeClass(const Platform::Object* obj,
                                               const Platform::ClassCatalogue& catalogue);
  // The text of the whole tree: the class node indented by 2 spaces.
  static std::string Export(const Platform::Object& root, const Platform::ClassCatalogue& catalogue);

  // Where the built-in text asset is kept.
  static std::string ResourceFolderPath();
};

// Invariant-culture text of numbers and bools as the design data stores them (shared with tests).
namespace InvariantText {
std::string FormatSingle(float value);  // shortest text that reads back to the same value
std::string FormatDouble(double value);
}  // namespace InvariantText

}  // namespace Korvane::GDI::ServerSettings
