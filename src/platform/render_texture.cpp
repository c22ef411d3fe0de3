// Render target stand-in and the camera's headless render; see render_texture.h. Main thread only.
#include "platform/render_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/ui_widgets.h"

namespace Platform {

namespace {

// Keeps the active target, the owned temporaries and the render counters in one static record, and
// does the pixel work on plain byte buffers. A target starts zero-filled, takes a camera's
// background colour in Camera::Render and is copied out by ReadPixels, which reads whichever
// target is active at that moment. RenderIntoTemporary goes through the camera's own target
// instead of the active one. A temporary lives from GetTemporary until ReleaseTemporary or
// ResetForTests, after which pointers to it dangle.
struct RenderState {
  RenderTexture* active = nullptr;
  std::vector<std::unique_ptr<RenderTexture>> temporaries;
  int readBacks = 0;
  int temporaryRenders = 0;
  TemporaryRender lastTemporaryRender;
};

RenderState& State() {
  static RenderState state;
  return state;
}

std::uint8_t ToByte(float channel) {
  // NaN is replaced first, since clamp would let it through and lround has no meaningful result
  // for it. A channel of 0.5 becomes lround(127.5) = 128.
  const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(width), _height(height), _depth(depthBits) {
  // Checked before the casts below, where a negative side would turn into a huge size.
  if (width <= 0 || height <= 0) throw std::invalid_argument("render texture sides must be positive");
  _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

void RenderTexture::Fill(const Color& color) {
  const std::uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (std::size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], rgba, 4);
}

RenderTexture* RenderTexture::active() {
  return State().active;
}
void RenderTexture::SetActive(RenderTexture* target) {
  State().active = target;
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
  auto& temporaries = State().temporaries;
  // The pool holds unique_ptrs, so growing the vector moves the owners and not the targets:
  // pointers handed out earlier stay valid.
  temporaries.push_back(std::make_unique<RenderTexture>(width, height, depthBits));
  return temporaries.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* target) {
  RenderState& state = State();
  // Keeps the active pointer from outliving the target. A pointer that is not in the pool erases
  // nothing below.
  if (state.active == target) state.active = nullptr;
  std::erase_if(state.temporaries, [target](const auto& t) { return t.get() == target; });
}

std::size_t RenderTexture::TemporaryCount() {
  return State().temporaries.size();
}
int RenderTexture::ReadBackCount() {
  return State().readBacks;
}
void RenderTexture::ResetForTests() {
  State() = RenderState{};
}

void ReadPixels(Texture2D& into, RectInt source, int destX, int destY) {
  const RenderTexture* from = RenderTexture::active();
  if (from == nullptr) throw std::invalid_argument("ReadPixels without an active render target");
  if (into.format() != TextureFormat::RGBA32)
    throw std::invalid_argument("ReadPixels needs an RGBA32 texture");
  if (source.x < 0 || source.y < 0 || source.width < 0 || source.height < 0 ||
      source.x + source.width > from->width() || source.y + source.height > from->height() || destX < 0 ||
      destY < 0 || destX + source.width > into.width() || destY + source.height > into.height())
    throw std::invalid_argument("ReadPixels rectangle out of bounds");
  auto target = into.GetPixelData<std::uint8_t>(0);
  const auto pixels = from->Pixels();
  const auto rowBytes = static_cast<std::size_t>(source.width) * 4;
  for (int row = 0; row < source.height; ++row) {
    // Byte offset of the row's first pixel: in a target 10 wide, x 2 and row 3 give (3 * 10 + 2) *
    // 4 = 128.
    const auto src = (static_cast<std::size_t>(source.y + row) * static_cast<std::size_t>(from->width()) +
                      static_cast<std::size_t>(source.x)) *
                     4;
    const auto dst = (static_cast<std::size_t>(destY + row) * static_cast<std::size_t>(into.width()) +
                      static_cast<std::size_t>(destX)) *
                     4;
    std::memcpy(&target[dst], &pixels[src], rowBytes);
  }
  ++State().readBacks;
}

void RenderIntoTemporary(Camera& camera, int width, int height, std::int32_t cullingMask) {
  RenderTexture* target = RenderTexture::GetTemporary(width, height, 24);
  RenderTexture* const previousTarget = camera.targetTexture;
  const std::int32_t previousMask = camera.cullingMask;
  camera.targetTexture = target;
  camera.cullingMask = cullingMask;
  camera.Render();
  // Put back before the release, so the camera is not left pointing at a freed target.
  camera.targetTexture = previousTarget;
  camera.cullingMask = previousMask;
  RenderTexture::ReleaseTemporary(target);
  RenderState& state = State();
  ++state.temporaryRenders;
  state.lastTemporaryRender = {width, height, cullingMask};
}

int TemporaryRenderCount() {
  return State().temporaryRenders;
}
TemporaryRender LastTemporaryRender() {
  return State().lastTemporaryRender;
}

void Camera::Render() {
  // Counted even when nothing is filled: without a target, or with other clear flags, no pixel
  // changes.
  ++_renders;
  if (targetTexture != nullptr && clearFlags == CameraClearFlags::SolidColor)
    targetTexture->Fill(backgroundColor);
}

}  // namespace Platform
