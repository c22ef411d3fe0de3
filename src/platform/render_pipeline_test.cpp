// Tests of the render-pipeline stand-in: the first active volume is found, inactive ones are skipped.
#include "platform/render_pipeline.h"

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {
namespace {

TEST(RenderPipelineStandIn, FindsTheFirstActiveVolumeOnly) {
  SceneManager& scenes = SceneManager::Main();
  EXPECT_EQ(Volume::FindFirst(scenes), nullptr);
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Volume>();
  hidden->SetActive(false);
  GameObject* shown = GameObject::Create("Shown");
  auto* volume = shown->AddComponent<Volume>();
  volume->profile = std::make_shared<VolumeProfile>();
  volume->profile->components.push_back(std::make_shared<DepthOfField>());
  EXPECT_EQ(Volume::FindFirst(scenes), volume);
  EXPECT_NE(dynamic_cast<DepthOfField*>(volume->profile->components.front().get()), nullptr);
  DestroyImmediate(hidden);
  DestroyImmediate(shown);
}

}  // namespace
}  // namespace Platform
