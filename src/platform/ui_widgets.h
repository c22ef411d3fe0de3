// UI widget records of the engine stand-in, state only (nothing is drawn): rectangle transforms,
// graphics and images, canvas groups, text labels and input fields, and the animator record. Tests and
// binders set and read their values. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animator.h"  // the animator record, once declared here
#include "platform/component_collision.h"
#include "platform/game_object.h"
#include "platform/physics.h"  // BoxCollider, shared with the scene queries
#include "platform/texture.h"
#include "platform/ui_color.h"
#include "platform/ui_event.h"

namespace Platform {

// An axis-aligned rectangle in canvas units (one unit per screen pixel, origin bottom-left).
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 max() const { return min + size; }
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
  }
};

// The UI placement of an object (beside its transform): anchors, pivot, size and anchored position.
// A rectangle without a parent rectangle is a canvas: its pivot stands at anchoredPosition on screen.
class RectTransform : public Component {
 public:
  // The rectangle on screen, from the anchors within the parent's rectangle.
  Rect WorldRect() const;
  // The rectangle in its own space: the pivot at the origin.
  Rect rect() const;
  // The rectangle's size; without stretching anchors it is sizeDelta, found without the parents.
  glm::vec2 RectSize() const { return anchorMin == anchorMax ? sizeDelta : WorldRect().size; }
  // Corners on screen (z 0): bottom left, top left, top right, bottom right.
  void GetWorldCorners(glm::vec3 corners[4]) const;
  // A screen point in this rectangle's own space (pivot at the origin).
  glm::vec2 InverseTransformPoint(glm::vec2 screen) const;

  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};

  static void Describe(ClassBuilder<RectTransform>& c);
};

class Camera;

// Screen points and rectangles. The canvases of the stand-in are screen overlays: one canvas unit per
// pixel, whatever the camera.
struct RectTransformUtility {
  // The screen point in the rectangle's own space; false when it does not map onto the rectangle's plane
  // (never, for overlay canvases).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                 const Camera* camera, glm::vec2& localPoint);
  // [SECTION] Misses: a camera's ray that does not meet a world-space rectangle's plane. The overlay
  // canvases of the stand-in never miss; tests install this to make a conversion through a camera fail.
  static inline std::function<bool(const RectTransform&, glm::vec2, const Camera*)> RayMissesPlane;
};

// Something drawn with a colour; raycast targets take pointer events.
class Material;

class Graphic : public MonoBehaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Its own material (not a copy), whose properties animations set; null: the default UI material.
  std::shared_ptr<Material> material;

  static void Describe(ClassBuilder<Graphic>& c);
};

class Image : public Graphic {
 public:
  // Sprites are borrowed: their holders keep them alive.
  Sprite* sprite = nullptr;
  Sprite* overrideSprite = nullptr;  // shown instead of sprite while set
  float alphaHitTestMinimumThreshold = 0.0f;

  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float value);  // clamped to 0..1; NaN counts as 0

  static void Describe(ClassBuilder<Image>& c);

 private:
  float _fillAmount = 1.0f;
};

// An image showing a whole texture (borrowed: its holder keeps it alive).
class RawImage : public Graphic {
 public:
  Texture2D* texture = nullptr;
  static void Describe(ClassBuilder<RawImage>& c);
};

class SceneManager;
class RenderTexture;

enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera record: where it looks from is its object's transform. Nothing is drawn: a render clears its
// target with the background colour (solid-colour mode) and counts itself (see render_texture.h).
class Camera : public Component {
 public:
  Camera();
  Camera(const Camera& other);
  Camera& operator=(const Camera& other) = default;
  ~Camera() override;
  // Every camera component that exists, in the order they were made: the per-frame passes walk this
  // rather than every object of the loaded scenes.
  static const std::vector<Camera*>& All();

  float fieldOfView = 60.0f;
  bool enabled = true;
  Rect rect{{0.0f, 0.0f}, {1.0f, 1.0f}};   // viewport, in screen fractions
  bool isMainCamera = false;               // stands for the engine's "MainCamera" tag
  RenderTexture* targetTexture = nullptr;  // borrowed; null: the screen
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
  void Render();
  int RenderCount() const { return _renders; }

  // [SECTION] Projection (field of view above: vertical, degrees). Pixel size of what it renders into.
  int pixelWidth = 1920;
  int pixelHeight = 1080;
  float PixelAspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f; }
  // Screen pixels of a world point (origin bottom left) and, in z, its depth along the view direction in
  // world units: z <= 0 lies behind the camera, where x and y are mirrored and mean nothing.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  // Culling and events, and the render pipeline's per-camera post-processing pass (battle camera).
  std::int32_t cullingMask = -1;  // layers drawn, one bit per layer (-1: every layer)
  std::int32_t eventMask = -1;    // layers that receive pointer events through this camera; 0: none
  bool renderPostProcessing = false;

  // [SECTION] Projection and culling (the begin-camera-rendering notice hands cameras over with these)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // World to view space, looking down view -z as the engine's cameras do.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;  // perspective of fieldOfView (vertical degrees) at PixelAspect
  // What culling uses: projection × world-to-camera unless set.
  glm::mat4 cullingMatrix() const;
  void SetCullingMatrix(const glm::mat4& matrix);
  void ResetCullingMatrix() { _hasCullingMatrix = false; }
  bool HasCustomCullingMatrix() const { return _hasCullingMatrix; }

  // The first camera marked main on an active object of the loaded scenes, or null.
  static Camera* main(SceneManager& scenes);
  static void Describe(ClassBuilder<Camera>& c);

  // Projection for the HUD (its crosshair and canvas scaler): the camera looks along its object's forward
  // axis; the aspect is the screen's width and height times the viewport rectangle's size.
  float aspect() const;  // 1 when the screen or the rectangle has no size
  // Viewport point (0 … 1 across the camera's rectangle, z the distance along the forward axis in metres);
  // a point in the camera's plane gives (0.5, 0.5, 0).
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  // Degrees; the vertical field of view that shows the horizontal one at the aspect.
  static float HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspectRatio);

 private:
  int _renders = 0;
  glm::mat4 _cullingMatrix{1.0f};
  bool _hasCullingMatrix = false;
};

// Alpha and interaction for a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  static void Describe(ClassBuilder<CanvasGroup>& c);
};

// A text label; RedrawCount counts the texts set, so tests see that a value was shown again.
class TextLabel : public Graphic {
 public:
  const std::string& text() const { return _text; }
  void SetText(std::string_view value);
  int RedrawCount() const { return _redraws; }

  static void Describe(ClassBuilder<TextLabel>& c);

 private:
  std::string _text;
  int _redraws = 0;
};

// A text drawn in the 3D scene (beside the UI's TextLabel); same recorded text.
class WorldTextLabel : public MonoBehaviour {
 public:
  const std::string& text() const { return _text; }
  void SetText(std::string_view value) { _text.assign(value); }

  static void Describe(ClassBuilder<WorldTextLabel>& c);

 private:
  std::string _text;
};

// A text input field: every change of its text raises onValueChanged with the whole new text. Typed
// characters pass the per-character validation first, when one is installed.
class TextInput : public MonoBehaviour {
 public:
  // (text, insertion index in code points, typed character) -> the character to insert, or 0 to refuse.
  using ValidateFn = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

  UIEvent<const std::string&> onValueChanged;
  ValidateFn onValidateInput;

  const std::string& text() const { return _text; }
  void SetText(const std::string& value);  // raises the event when the text changes
  // Types one character at a code-point index (-1: at the end); false when validation refused it.
  bool Type(char32_t addedChar, int charIndex = -1);
  // Types each code point of a UTF-8 text at the end; the count accepted.
  int TypeText(std::string_view utf8);

  static void Describe(ClassBuilder<TextInput>& c);

 private:
  std::string _text;
};

// A drop-down list: its option texts and the selected index.
class Dropdown : public MonoBehaviour {
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  std::int32_t value = 0;

  // The selected option's text; empty when the index is outside the options.
  std::string SelectedText() const;

  static void Describe(ClassBuilder<Dropdown>& c);
};

}  // namespace Platform
