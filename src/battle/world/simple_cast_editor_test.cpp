// Tests of the editor helpers: a test segment selects the first hosted hierarchy it hits and draws its
// lines, and clears the selection when switched off.
#include "battle/world/simple_cast_editor.h"

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Korvane::Battle::SimpleCast {
namespace {

TEST(SimpleCastEditor, TheTestSegmentSelectsTheFirstHostHit) {
  Platform::LogCapture lines;
  auto* near = Platform::GameObject::Create("Near")->AddComponent<TransformHost>();
  near->transform()->SetPosition({0, 0, 5});
  auto* far = Platform::GameObject::Create("Far")->AddComponent<TransformHost>();
  far->transform()->SetPosition({0, 0, 10});
  for (TransformHost* host : {near, far}) {
    Transform& root = host->Root();
    EXPECT_EQ(root.Name(), host->name());
    Collider::Create<SphereCollider>(&root, 1.0f);
  }
  auto* test = Platform::GameObject::Create("Probe")->AddComponent<TestLinecast>();
  far->Selected = near->Root().Collider();  // stale: cleared by the next cast
  test->gameObject()->SetActive(true);
  Platform::SceneManager::Main().Update();
  EXPECT_EQ(near->Selected, near->Root().Collider());
  ASSERT_FALSE(lines.Lines().empty());
  EXPECT_EQ(lines.Lines().back().Color[1], 0.0f) << "red";
  EXPECT_NEAR(lines.Lines().back().End[2], 4.0f, 1e-4f);

  test->transform()->SetPosition({5, 0, 0});  // now beside both
  Platform::SceneManager::Main().Update();
  EXPECT_EQ(near->Selected, nullptr);
  EXPECT_EQ(lines.Lines().back().Color[1], 1.0f) << "yellow";
  EXPECT_NEAR(lines.Lines().back().End[2], 20.0f, 1e-4f);

  test->transform()->SetPosition({0, 0, 0});
  Platform::SceneManager::Main().Update();
  test->SetEnabled(false);
  EXPECT_EQ(near->Selected, nullptr);
  Platform::SceneManager::ResetMainForTests();
}

}  // namespace
}  // namespace Korvane::Battle::SimpleCast
