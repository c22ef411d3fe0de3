// Colours and sprites of the UI stand-in: an RGBA colour in linear 0..1 floats, and a sprite (a named
// rectangle of a texture with a pivot). State only; nothing is drawn.
#pragma once

#include <memory>
#include <string>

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
    c.Name("UnityEngine.Color")
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
  }
};

// Sprites are shared assets: holders keep a shared_ptr, widgets show a borrowed pointer.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;  // none for sprites named only by key
  glm::vec4 rect{0.0f};                // x, y, width, height in texture pixels
  glm::vec2 pivot{0.5f, 0.5f};         // normalized within rect

  static std::shared_ptr<Sprite> Create(std::string name, glm::vec4 rect = {0, 0, 1, 1}) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->rect = rect;
    return sprite;
  }
};

}  // namespace Platform
