// UI widget records; see ui_widgets.h. Main thread only.
#include "platform/ui_widgets.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/object_search.h"
#include "platform/screen.h"

namespace Platform {

// Computes rectangle layout, camera projections and text edits from the plain fields of the UI
// records. The RectTransform queries all start from WorldRect, which walks up the parents on each
// call, so a changed anchor or size shows at once. Cameras enter and leave a shared registry in
// their constructors and destructor. Typed text passes through validation and UTF-8 encoding
// before SetText stores it and raises the change event.
void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
  c.Name("Platform.RectTransform")
      .Field("m_AnchoredPosition", &RectTransform::anchoredPosition)
      .Field("m_SizeDelta", &RectTransform::sizeDelta)
      .Field("m_Pivot", &RectTransform::pivot)
      .Field("m_AnchorMin", &RectTransform::anchorMin)
      .Field("m_AnchorMax", &RectTransform::anchorMax);
}

Rect RectTransform::WorldRect() const {
  const Transform* up = gameObject()->transform().parent();
  // Objects without a RectTransform between the two are passed over.
  const RectTransform* parent =
      up != nullptr ? up->gameObject()->GetComponentInParent<RectTransform>() : nullptr;
  Rect rect;
  // The root of a layout has nothing to anchor to, so its anchors are ignored and sizeDelta is the
  // whole size.
  if (parent == nullptr) {
    rect.size = sizeDelta;
    rect.min = anchoredPosition - pivot * sizeDelta;
    return rect;
  }
  // Recursion up to the root; the cost grows with the nesting depth.
  const Rect outer = parent->WorldRect();
  const glm::vec2 lo = outer.min + anchorMin * outer.size;
  const glm::vec2 hi = outer.min + anchorMax * outer.size;
  // sizeDelta adds to the span between the anchors; with equal anchors the span is zero and
  // sizeDelta is the size itself.
  rect.size = (hi - lo) + sizeDelta;
  // Places the pivot at the same fraction of the anchor span, shifts it by the anchored position,
  // then steps back to the corner. In a 400 x 400 parent at the origin, anchors (0.75, 0.5), size
  // (20, 200) and pivot 0.5 give 300 - 10 = 290 and 200 - 100 = 100.
  rect.min = lo + (hi - lo) * pivot + anchoredPosition - pivot * rect.size;
  return rect;
}

Rect RectTransform::rect() const {
  const Rect world = WorldRect();
  // The same size with the pivot as origin: size (20, 200) and pivot 0.5 start at (-10, -100).
  return Rect{-pivot * world.size, world.size};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
  const Rect world = WorldRect();
  const glm::vec2 lo = world.min;
  const glm::vec2 hi = world.max();
  // Clockwise from the lower left; callers index the corners by this order.
  corners[0] = glm::vec3(lo.x, lo.y, 0.0f);
  corners[1] = glm::vec3(lo.x, hi.y, 0.0f);
  corners[2] = glm::vec3(hi.x, hi.y, 0.0f);
  corners[3] = glm::vec3(hi.x, lo.y, 0.0f);
}

glm::vec2 RectTransform::InverseTransformPoint(glm::vec2 screen) const {
  const Rect world = WorldRect();
  return screen - (world.min + pivot * world.size);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* camera,
                                                              glm::vec2& localPoint) {
  // The hook is asked only when a camera is given and the hook is set. On a miss localPoint keeps
  // its old value.
  if (camera != nullptr && RayMissesPlane && RayMissesPlane(rect, screenPoint, camera)) return false;
  localPoint = rect.InverseTransformPoint(screenPoint);
  return true;
}

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Name("Platform.Camera")
      .Field("m_FieldOfView", &Camera::fieldOfView)
      .Field("isMainCamera", &Camera::isMainCamera)
      .Field("m_CullingMask", &Camera::cullingMask)
      .Field("m_EventMask", &Camera::eventMask)
      .Field("m_RenderPostProcessing", &Camera::renderPostProcessing);
}

float Camera::aspect() const {
  const float w = static_cast<float>(Screen::width()) * rect.size.x;
  const float h = static_cast<float>(Screen::height()) * rect.size.y;
  // An empty viewport has no aspect; 1 keeps the divisions by it finite.
  return w > 0.0f && h > 0.0f ? w / h : 1.0f;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  const Transform* t = transform();
  const glm::vec3 local = t != nullptr ? glm::inverse(t->rotation()) * (world - t->position()) : world;
  // A point in the camera's plane would divide by zero, so it reports the centre with depth 0.
  if (local.z == 0.0f) return {0.5f, 0.5f, 0.0f};
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float ndcY = local.y / (local.z * tanHalf);
  const float ndcX = local.x / (local.z * tanHalf * aspect());
  // Maps -1..1 to 0..1 and keeps the signed depth, by which a caller can tell a point behind the
  // camera.
  return {0.5f + 0.5f * ndcX, 0.5f + 0.5f * ndcY, local.z};
}

float Camera::HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspectRatio) {
  if (!(aspectRatio > 0.0f)) return horizontalDegrees;
  // Scales the tangent of the half angle, not the angle: 90 degrees at aspect 2 gives 2 *
  // atan(0.5), about 53.1 degrees.
  return glm::degrees(2.0f * std::atan(std::tan(glm::radians(horizontalDegrees) * 0.5f) / aspectRatio));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = *transform();
  const glm::quat q = t.rotation();
  const glm::vec3 v = world - t.position();
  // Distance along the camera's forward axis, +Z; negative behind the camera.
  const float depth = glm::dot(v, q * glm::vec3(0.0f, 0.0f, 1.0f));
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float w = static_cast<float>(pixelWidth), h = static_cast<float>(pixelHeight);
  // In the camera's plane (depth 0) the projection has no place: the screen centre stands in.
  if (depth == 0.0f || !(halfHeight > 0.0f)) return {w * 0.5f, h * 0.5f, depth};
  const float x = glm::dot(v, q * glm::vec3(1.0f, 0.0f, 0.0f)) / (depth * halfHeight * PixelAspect());
  // At a field of view of 90 degrees halfHeight is 1, so a point 5 up at depth 10 gives 0.5 and
  // lands at three quarters of the pixel height.
  const float y = glm::dot(v, q * glm::vec3(0.0f, 1.0f, 0.0f)) / (depth * halfHeight);
  return {(x + 1.0f) * 0.5f * w, (y + 1.0f) * 0.5f * h, depth};
}

glm::mat4 Camera::worldToCameraMatrix() const {
  // The camera looks along +Z while glm::perspective by default expects the view along -Z, so Z is
  // flipped after the move into camera space.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) *
         glm::inverse(transform()->localToWorldMatrix());
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), PixelAspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::cullingMatrix() const {
  // While a matrix has been set by hand, culling no longer follows the transform or the field of
  // view.
  return _hasCullingMatrix ? _cullingMatrix : projectionMatrix() * worldToCameraMatrix();
}

void Camera::SetCullingMatrix(const glm::mat4& matrix) {
  _cullingMatrix = matrix;
  _hasCullingMatrix = true;
}

namespace {

std::vector<Camera*>& CameraRegistry() {
  static auto* cameras = new std::vector<Camera*>();  // never destroyed: cameras may go after exit began
  return *cameras;
}

}  // namespace

Camera::Camera() {
  CameraRegistry().push_back(this);
}

Camera::Camera(const Camera& other) : Component(other) {
  *this = other;  // the fields; the base's assignment copies no identity or owner
  // A copied camera is a new object and needs an entry of its own, which copying the fields does
  // not give.
  CameraRegistry().push_back(this);
}

Camera::~Camera() {
  // Keeps pointers to destroyed cameras out of All().
  std::erase(CameraRegistry(), this);
}

// Returns the live registry, so creating or destroying a camera while iterating over it
// invalidates the loop.
const std::vector<Camera*>& Camera::All() {
  return CameraRegistry();
}

Camera* Camera::main(SceneManager& scenes) {
  std::vector<Camera*> cameras;
  FindObjectsOfType(scenes, cameras);
  for (Camera* camera : cameras) {
    // With several flagged cameras the first one the search finds wins.
    if (camera->isMainCamera) return camera;
  }
  return nullptr;
}

void WorldTextLabel::Describe(ClassBuilder<WorldTextLabel>& c) {
  c.Name("TMPro.TextMeshPro").Field("m_text", &WorldTextLabel::_text);
}

void Graphic::Describe(ClassBuilder<Graphic>& c) {
  c.Name("Platform.UI.Graphic").Field("m_RaycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(ClassBuilder<Image>& c) {
  c.Name("Platform.UI.Image")
      .Base<Graphic>()
      .Field("m_FillAmount", &Image::_fillAmount)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

void Image::SetFillAmount(float value) {
  _fillAmount = std::isnan(value) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, value));
}

void RawImage::Describe(ClassBuilder<RawImage>& c) {
  c.Name("Platform.UI.RawImage").Base<Graphic>();
}

void CanvasGroup::Describe(ClassBuilder<CanvasGroup>& c) {
  c.Name("Platform.CanvasGroup")
      .Field("m_Alpha", &CanvasGroup::alpha)
      .Field("m_Interactable", &CanvasGroup::interactable)
      .Field("m_BlocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
  c.Name("TMPro.TextMeshProUGUI").Base<Graphic>().Field("m_text", &TextLabel::_text);
}

void TextLabel::SetText(std::string_view value) {
  _text.assign(value);  // keeps its capacity: a number label redrawn every frame allocates nothing
  // Counts each call, even when the text is unchanged.
  ++_redraws;
}

void TextInput::Describe(ClassBuilder<TextInput>& c) {
  c.Name("TMPro.TMP_InputField").Field("m_Text", &TextInput::_text);
}

void TextInput::SetText(const std::string& value) {
  // An equal text raises no event, so a listener may write the text back without a loop.
  if (value == _text) return;
  _text = value;
  onValueChanged.Invoke(_text);
}

namespace {

// Byte offsets of each code point of a UTF-8 text (a stray byte counts as one), then its size.
std::vector<std::size_t> CodePointStarts(std::string_view utf8) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
  // The closing entry makes the end of the text a valid insert position: a 1-byte and a 3-byte
  // character give 0, 1, 4.
  starts.push_back(utf8.size());
  return starts;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte carries the high bits and each following byte six more: U+0436 becomes D0 B6.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next code point at i (advanced past it); a malformed sequence gives U+FFFD for one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot start one.
  const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text counts as malformed too. Stepping at least one byte
  // keeps TypeText's loop moving.
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask drops the length bits of the lead byte: for three bytes 0x7F >> 3 leaves the low
  // four.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

bool TextInput::Type(char32_t addedChar, int charIndex) {
  const std::vector<std::size_t> starts = CodePointStarts(_text);
  const int count = static_cast<int>(starts.size()) - 1;
  // Any index outside the text means its end; the validator sees the corrected index.
  if (charIndex < 0 || charIndex > count) charIndex = count;
  char32_t accepted = addedChar;
  if (onValidateInput) accepted = onValidateInput(_text, charIndex, addedChar);
  // Zero refuses the character; text and listeners stay untouched.
  if (accepted == 0) return false;
  std::string inserted;
  AppendUtf8(inserted, accepted);
  std::string next = _text;
  // Turns the code point index into a byte offset, so a multi-byte character is never split.
  next.insert(starts[static_cast<std::size_t>(charIndex)], inserted);
  SetText(next);
  return true;
}

// Goes one code point at a time, so each is validated against the text the earlier ones left.
// Returns how many were accepted.
int TextInput::TypeText(std::string_view utf8) {
  int accepted = 0;
  for (std::size_t i = 0; i < utf8.size();)
    if (Type(NextCodePoint(utf8, i))) ++accepted;
  return accepted;
}

std::string Dropdown::SelectedText() const {
  // The sign is checked before the cast, which would turn a negative index into a huge one.
  if (value < 0 || static_cast<std::size_t>(value) >= options.size()) return {};
  return options[static_cast<std::size_t>(value)].text;
}

void Dropdown::Describe(ClassBuilder<Dropdown>& c) {
  c.Name("TMPro.TMP_Dropdown").Field("m_Value", &Dropdown::value);
}

}  // namespace Platform
