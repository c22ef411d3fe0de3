// Tests of a camera's temporary render: it renders once with the mask given into a target of the size,
// leaves no target or mask changed behind, and releases the temporary; and the canvas's event camera.
#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/render_texture.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

TEST(TemporaryRender, RendersOnceAndPutsTheCameraBack) {
  RenderTexture::ResetForTests();
  GameObject* object = GameObject::Create("EventCamera");
  auto* camera = object->AddComponent<Camera>();
  camera->cullingMask = 0x55;
  RenderIntoTemporary(*camera, 640, 360, 0);
  EXPECT_EQ(camera->RenderCount(), 1);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_EQ(camera->cullingMask, 0x55);
  EXPECT_EQ(RenderTexture::TemporaryCount(), 0u) << "the temporary is released";
  EXPECT_EQ(TemporaryRenderCount(), 1);
  EXPECT_EQ(LastTemporaryRender().width, 640);
  EXPECT_EQ(LastTemporaryRender().height, 360);
  EXPECT_EQ(LastTemporaryRender().cullingMask, 0);

  GameObject* overlay = GameObject::Create("Overlay");
  auto* canvas = overlay->AddComponent<Canvas>();
  EXPECT_EQ(canvas->eventCamera(), nullptr);
  canvas->SetEventCamera(camera);
  EXPECT_EQ(canvas->eventCamera(), camera);
  DestroyImmediate(object);
  EXPECT_EQ(canvas->eventCamera(), nullptr) << "a camera destroyed with its object is no event camera";
  DestroyImmediate(overlay);
  RenderTexture::ResetForTests();
}

}  // namespace
}  // namespace Platform
