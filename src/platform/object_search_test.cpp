// Tests of the engine-service stand-ins the game view relies on: the search for active components (only
// active objects and enabled behaviours, the dont-destroy scene included), the main camera, and the
// low-memory notification's listeners.
#include "platform/object_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/application.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

class Marker : public MonoBehaviour {};

TEST(ObjectSearch, FindsComponentsOnActiveObjectsOnlyEnabledBehavioursAndKeptObjects) {
  SceneManager scenes;
  GameObject* a = GameObject::Create("A", &scenes.ActiveScene());
  Marker* onA = a->AddComponent<Marker>();
  GameObject* child = GameObject::Create("Child", &scenes.ActiveScene());
  // Child is no longer a root, so the search reaches it only by descending from A.
  child->transform().SetParent(&a->transform());
  Marker* onChild = child->AddComponent<Marker>();
  GameObject* off = GameObject::Create("Off", &scenes.ActiveScene());
  off->AddComponent<Marker>();
  off->SetActive(false);
  GameObject* disabled = GameObject::Create("Disabled", &scenes.ActiveScene());
  // The object itself stays active, so only the search's own enabled check leaves this marker out.
  disabled->AddComponent<Marker>()->SetEnabled(false);
  GameObject* kept = GameObject::Create("Kept", &scenes.ActiveScene());
  Marker* onKept = kept->AddComponent<Marker>();
  // Moves the object out of the active scene; it is found only if the live scenes include the
  // dont-destroy one.
  DontDestroyOnLoad(*kept);
  Scene& second = scenes.CreateScene("Second");
  Marker* onSecond = GameObject::Create("B", &second)->AddComponent<Marker>();

  std::vector<Marker*> found{nullptr};  // the search clears what was there
  FindObjectsOfType(scenes, found);
  // Six markers exist and two are filtered out (Off, Disabled). A null left over from the seed
  // would make five. Together with the membership checks below this fixes the exact set, but not
  // its order.
  EXPECT_EQ(found.size(), 4u);
  for (Marker* m : {onA, onChild, onKept, onSecond})
    EXPECT_NE(std::find(found.begin(), found.end(), m), found.end()) << m->name();
}

TEST(ObjectSearch, TheMainCameraIsTheFirstActiveMarkedOne) {
  SceneManager scenes;
  EXPECT_EQ(Camera::main(scenes), nullptr);
  // Created first and active but unmarked, so the search must pass over it in both later checks.
  GameObject::Create("Plain", &scenes.ActiveScene())->AddComponent<Camera>();
  GameObject* hidden = GameObject::Create("Hidden", &scenes.ActiveScene());
  hidden->AddComponent<Camera>()->isMainCamera = true;
  hidden->SetActive(false);
  EXPECT_EQ(Camera::main(scenes), nullptr);
  Camera* main = GameObject::Create("Main", &scenes.ActiveScene())->AddComponent<Camera>();
  main->isMainCamera = true;
  EXPECT_EQ(Camera::main(scenes), main);
  EXPECT_EQ(main->rect.size, glm::vec2(1.0f, 1.0f)) << "the whole screen by default";
}

TEST(LowMemory, ListenersHearEachWarningUntilRemoved) {
  // Listeners are registered through static calls, so the state is reset at both ends of the test.
  Application::ResetForTests();
  LogCapture log;
  int heard = 0;
  const Application::ListenerId id = Application::AddLowMemoryListener([&] { ++heard; });
  Application::AddLowMemoryListener([] { throw std::runtime_error("listener failed"); });
  Application::SetPaused(true);  // other notifications do not reach it
  Application::RaiseLowMemory();
  Application::RaiseLowMemory();
  // Two warnings give two; a count from the pause would make three. Reaching this line also shows
  // that the exception did not escape RaiseLowMemory.
  EXPECT_EQ(heard, 2) << "a throwing listener does not stop the others";
  EXPECT_TRUE(log.Contains("listener failed"));
  // Removes only the counting listener, so the third warning must leave the count at two.
  Application::RemoveListener(id);
  Application::RaiseLowMemory();
  EXPECT_EQ(heard, 2);
  // An empty function is refused, and 0 is returned in place of a listener id.
  EXPECT_EQ(Application::AddLowMemoryListener({}), 0u);
  Application::ResetForTests();
}

}  // namespace
}  // namespace Platform
