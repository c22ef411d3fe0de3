// Built-in resources of the engine stand-in: text assets loaded by name from the resources folder
// (Folders::ResourcesPath(), content/resources by default). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace Platform {

// A text asset: the file's bytes as text (UTF-8 expected, not checked).
class TextAsset final : public EngineObject {
 public:
  TextAsset(std::string name, std::string text) : name(std::move(name)), _text(std::move(text)) {}
  std::string name;
  const std::string& text() const { return _text; }

 private:
  std::string _text;
};

namespace Resources {

// The text asset "<name>" (looked up as <name>.json, <name>.txt, <name>.bytes, then <name>), or nullptr
// when there is none. The name may not leave the resources folder ("..", absolute paths): nullptr.
std::shared_ptr<TextAsset> LoadText(std::string_view name);

}  // namespace Resources

}  // namespace Platform
