// Tests of the audio and bundle stand-ins where they hold rules of their own: a simple play ends by itself
// on the clock and a pause holds its position; a packed bundle never names a path outside itself.
#include <gtest/gtest.h>

#include "platform/asset_bundle.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {
namespace {

TEST(AudioSourceStandIn, SimplePlayEndsAfterTheClipLengthAndPauseHoldsThePosition) {
  Clock::ResetDefault();
  SceneManager scenes;
  auto* source = GameObject::Create("S", &scenes.ActiveScene())->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, nothing plays";
  source->clip = std::make_shared<AudioClip>("c", 1.0f);
  source->Play();
  Clock::Default().StepFrame(0.6);
  source->Pause();
  Clock::Default().StepFrame(5.0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6f, 1e-5);
  source->UnPause();
  Clock::Default().StepFrame(0.3);
  EXPECT_TRUE(source->isPlaying());
  Clock::Default().StepFrame(0.2);
  EXPECT_FALSE(source->isPlaying()) << "the clip's second has passed";
  source->loop = true;
  source->Play();
  Clock::Default().StepFrame(10.0);
  EXPECT_TRUE(source->isPlaying());
}

TEST(AssetBundleStandIn, PackedBundlesNamingPathsOutsideThemselvesAreRefused) {
  const char* refused[] = {
      R"({"bundle": "b", "files": {"../outside.json": "{}"}})",
      R"({"bundle": "b", "files": {"/etc/passwd": "x"}})",
      R"({"bundle": "b", "files": {"assets\\x.txt": "x"}})",
      R"({"bundle": "../b", "files": {}})",
      R"({"bundle": "b", "files": {"assets/x.txt": 5}})",
      R"({"files": {}})",
      "not json",
  };
  for (const char* packed : refused) EXPECT_EQ(AssetBundle::LoadFromMemory(packed), nullptr) << packed;
  auto bundle = AssetBundle::LoadFromMemory(R"({"bundle": "b", "files": {"assets/x.txt": "hi"}})");
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->Contains("x"));
}

}  // namespace
}  // namespace Platform
