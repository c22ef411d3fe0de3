// Colours and sprites of the UI stand-in: an RGBA colour in linear 0..1 floats, and a sprite (a named
// rectangle of a texture with a pivot). State only; nothing is drawn.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/texture.h"
#include "platform/type_catalogue.h"

namespace Platform {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  bool operator==(const Color&) const = default;
  static Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static Color Clear() { return {}; }

  static void Describe(ClassBuilder<Color>& c) {
    c.Name("Platform.UI.Color")
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
  }
};

// Sprites are shared assets: holders keep a shared_ptr, widgets show a borrowed pointer. One class serves
// the UI and the content bundles (a bundle's textures carry their sprites as sub-objects).
class Sprite final : public EngineObject {
 public:
  std::string name;
  std::shared_ptr<Texture2D> texture;  // none for sprites named only by key, or until an atlas arrives
  glm::vec4 rect{0.0f};                // x, y, width, height in texture pixels
  glm::vec2 pivot{0.5f, 0.5f};         // normalized within rect
  float pixelsPerUnit = 100.0f;

  static std::shared_ptr<Sprite> Create(std::string name, glm::vec4 rect = {0, 0, 1, 1}) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->rect = rect;
    return sprite;
  }
  // A sprite of a texture (defined with the bundles).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect, glm::vec2 pivot,
                                        float pixelsPerUnit);

  // The sprite registered under key; scene data names sprites this way. Without a registered one a
  // key-only sprite is made once and kept, so every holder of one key shares one sprite. Main thread.
  static std::shared_ptr<Sprite> ByKey(std::string_view key) {
    auto& table = Table();
    if (auto found = table.find(key); found != table.end()) return found->second;
    auto made = Create(std::string(key));
    table.emplace(made->name, made);
    return made;
  }
  // Makes ByKey(sprite->name) answer this sprite.
  static void Register(std::shared_ptr<Sprite> sprite) {
    const std::string key = sprite->name;
    Table().insert_or_assign(key, std::move(sprite));
  }

 private:
  static std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> table;
    return table;
  }
};

// Sprite fields of scene data are keys (null: no sprite).
template <>
struct ValueTraits<std::shared_ptr<Sprite>> {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{
        0, nullptr,
        [](void* s, std::string_view key) { *static_cast<std::shared_ptr<Sprite>*>(s) = Sprite::ByKey(key); },
        [](void* s) { static_cast<std::shared_ptr<Sprite>*>(s)->reset(); },
        &CopyPlainValue<std::shared_ptr<Sprite>>};
    return &ops;
  }
};

}  // namespace Platform
