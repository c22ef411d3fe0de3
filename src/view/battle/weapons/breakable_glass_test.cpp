// Tests of breakable glass: the broken pane shows, the pane and its collider go, and a pane without a
// broken object logs its error and still goes.
#include "view/battle/weapons/breakable_glass.h"

#include <gtest/gtest.h>

#include "framework/logger.h"
#include "platform/log_output.h"
#include "platform/physics.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "view/battle/world/battle_view_classes.h"

namespace Korvane::View::Shooting {
namespace {

TEST(BreakableGlass, BreakShowsTheBrokenPaneAndRemovesTheGlass) {
  // The component's name must be known before the scene is loaded, since the JSON below refers to
  // it by that name.
  RegisterBattleViewClasses();
  Platform::Preferences::ResetForTests();
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  // Has to exist before the glass breaks, as the messages are counted from it afterwards.
  Platform::LogCapture log;
  Platform::SceneManager scenes;
  // Pane names the inactive object Broken as its replacement; Bare leaves the field out and so
  // takes the error path.
  Platform::Scene& scene = scenes.LoadSceneFromJson("Glass", R"({"objects": [
      {"name": "Broken", "active": false},
      {"name": "Pane", "components": [{"type": "Platform.BoxCollider"},
        {"type": "Korvane.View.Shooting.BreakableGlass", "fields": {"BrokenGlass": "Broken"}}]},
      {"name": "Bare", "components": [{"type": "Platform.BoxCollider"},
        {"type": "Korvane.View.Shooting.BreakableGlass"}]}]})");
  const auto roots = scene.GetRootGameObjects();
  // The roots are used by index in the order of the JSON, so the count is asserted first.
  ASSERT_EQ(roots.size(), 3u);
  Platform::GameObject* broken = roots[0];
  // Both panes must end up inactive with a disabled collider; the missing reference may only add
  // the log message.
  for (Platform::GameObject* pane : {roots[1], roots[2]}) {
    auto* glass = pane->GetComponent<BreakableGlass>();
    auto* collider = pane->GetComponent<Platform::Collider>();
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(collider, nullptr);
    glass->BreakGlass();
    EXPECT_FALSE(pane->activeSelf()) << pane->name;
    EXPECT_FALSE(collider->enabled) << pane->name;
  }
  EXPECT_TRUE(broken->activeSelf());
  std::size_t errors = 0;
  for (const auto& m : log.Messages()) errors += m.find("No broken glass reference at") != std::string::npos;
  // Exactly one error for two panes shows that the linked one logged nothing.
  EXPECT_EQ(errors, 1u);
  EXPECT_TRUE(log.Contains("No broken glass reference at Bare"));
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}

}  // namespace
}  // namespace Korvane::View::Shooting
