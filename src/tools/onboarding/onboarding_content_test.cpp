// The shipped onboarding: every scene that holds triggers or hints loads with what it names, every trigger
// and hint id is a unique lower-case GUID text, no combinator or next-hint chain leads back to itself, no
// blocking hint sits on a control that cannot close it; and the main menu's play-button hint shows after
// the first match.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/content_loader.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_battle.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"
#include "tools/onboarding/trigger_catalogue.h"
#include "tools/onboarding/ui_hints.h"
#include "tools/test_scenario_runner.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {
namespace {

using UI::Hints::HintShowType;
using UI::Hints::UIHint;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The scene keys of the catalogue whose files name an onboarding class.
std::vector<std::string> OnboardingScenes() {
  const std::filesystem::path bundles =
      std::filesystem::path(Platform::Folders::StreamingAssetsPath()) / "Bundles";
  std::vector<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bundles)) {
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() != "scenes") continue;
    const std::string text = ReadAll(entry.path());
    if (text.find("Korvane.View.Triggers.") != std::string::npos ||
        text.find("Korvane.View.UI.Hints.") != std::string::npos) {
      keys.push_back(entry.path().stem().string());
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

template <class C>
std::vector<C*> All(Platform::Scene& scene) {
  std::vector<C*> found;
  for (Platform::GameObject* root : scene.GetRootGameObjects()) {
    for (C* c : root->GetComponentsInChildren<C>(true)) found.push_back(c);
  }
  return found;
}

class OnboardingContent : public Testing::OnboardingTest {
 protected:
  void SetUp() override {
    OnboardingTest::SetUp();
    // The game view installs the localizer in the program; the hint texts show their keys here.
    Lumora::Binding::ABinder::LocalizerFunc = [](const std::string& key) { return key; };
  }
  void TearDown() override {
    Lumora::Binding::ABinder::ResetStaticsForTests();
    OnboardingWindows::Internal::IsOpened = nullptr;
    OnboardingTest::TearDown();
  }
  Platform::Scene& Load(const std::string& key) {
    return _scenes.LoadSceneFromJson(
        key, ReadAll(Common::Core::BuiltInContentLoader::BundleFilePath(key, "scenes")));
  }
  // The error lines and exceptions logged so far.
  std::string Errors() const {
    std::string text;
    for (const auto& entry : _log.Entries()) {
      if (entry.Type == Platform::LogType::Error || entry.IsException) text += entry.Message + "\n";
    }
    return text;
  }
};

TEST_F(OnboardingContent, IdsAreUniqueLowerCaseGuidsChainsEndAndBlockingHintsCanClose) {
  const std::vector<std::string> keys = OnboardingScenes();
  ASSERT_GE(keys.size(), 2u) << "the onboarding battle and the main menu";
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  std::set<std::string> triggerIds;
  std::set<std::string> hintIds;
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    Platform::Scene& scene = Load(key);
    Frame();
    EXPECT_EQ(Errors(), "");

    for (TriggerBase* trigger : All<TriggerBase>(scene)) {
      EXPECT_TRUE(std::regex_match(trigger->TriggerId(), guid))
          << trigger->name() << ": " << trigger->TriggerId();
      EXPECT_TRUE(triggerIds.insert(trigger->TriggerId()).second) << "repeated id " << trigger->TriggerId();
      // A combinator must not reach itself through the triggers it lists.
      std::vector<const TriggerBase*> path{trigger};
      std::function<void(const TriggerBase*)> walk = [&](const TriggerBase* at) {
        const auto* combinator = dynamic_cast<const CombinatorTrigger*>(at);
        if (combinator == nullptr) return;
        for (const auto& listed : combinator->Triggers) {
          const TriggerBase* next = listed.Get();
          if (next == nullptr) continue;
          ASSERT_TRUE(std::find(path.begin(), path.end(), next) == path.end())
              << "combinator loop at " << next->name();
          path.push_back(next);
          walk(next);
          path.pop_back();
        }
      };
      walk(trigger);
    }
    for (UIHint* hint : All<UIHint>(scene)) {
      EXPECT_TRUE(std::regex_match(hint->_guid, guid)) << hint->name() << ": " << hint->_guid;
      EXPECT_TRUE(hintIds.insert(hint->_guid).second) << "repeated hint id " << hint->_guid;
      std::set<const UIHint*> seen{hint};
      for (const UIHint* next = hint->NextHint(); next != nullptr; next = next->NextHint()) {
        ASSERT_TRUE(seen.insert(next).second) << "next-hint loop at " << next->name();
      }
      if (hint->ShowType() == HintShowType::Default) {
        const bool closable = hint->gameObject()->GetComponent<Platform::Button>() != nullptr ||
                              hint->gameObject()->GetComponent<Platform::Slider>() != nullptr;
        EXPECT_TRUE(closable) << hint->name() << ": a blocking hint on a control nothing can close";
      }
      EXPECT_NE(hint->Manager(), nullptr) << hint->name();
    }
    _scenes.UnloadScene(scene);
    Frame();
  }
}

TEST_F(OnboardingContent, MainMenuBlocksOnThePlayButtonAfterTheFirstMatchOnly) {
  Profile->InfoMut().Name = "Ann";
  Profile->StatsMut().Wins = 1;
  OnboardingWindows::Internal::IsOpened = [](const Lumora::UI::UIWindow*) { return true; };
  Platform::Scene& scene = Load("Onboarding.MainMenu");
  for (int i = 0; i < 10; ++i) Frame(0.1);
  auto* manager = All<UI::Hints::UIHintManager>(scene).front();
  ASSERT_NE(manager->CurrentHint(), nullptr);
  EXPECT_EQ(manager->CurrentHint()->HintSettings()->name(), "PlayButton");
  ASSERT_NE(manager->HighlightedControl(), nullptr);
  EXPECT_EQ(manager->HighlightedControl()->name, "Copy of PlayButton");
  const auto labels = manager->CurrentHint()->gameObject()->GetComponentsInChildren<Platform::TextLabel>();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.front()->text(), "Common/BattleCondition_6") << "the widget shows the hint's text";
  EXPECT_EQ(Errors(), "");
  _scenes.UnloadScene(scene);
  Frame();

  // Forever: a second visit shows nothing.
  Platform::Scene& again = Load("Onboarding.MainMenu");
  for (int i = 0; i < 10; ++i) Frame(0.1);
  EXPECT_EQ(All<UI::Hints::UIHintManager>(again).front()->CurrentHint(), nullptr);
}

// A test-lab script passes the blocking hint as a player would: the highlighted copy's name holds spaces,
// so "click" cannot name it, and "clickat" on its place hits the copy (the hint canvas lies on top); its
// click closes the hint and reaches the real play button.
TEST_F(OnboardingContent, TheRunnersClickAtPassesTheMainMenuHintThroughItsCopy) {
  Profile->InfoMut().Name = "Ann";
  Profile->StatsMut().Wins = 1;
  OnboardingWindows::Internal::IsOpened = [](const Lumora::UI::UIWindow*) { return true; };
  // The runner's waits run on a frame loop's task scheduler; the scenes leave the loop before it goes.
  Platform::FrameLoop loop{Platform::Clock::Default()};
  _scenes.AttachTo(loop);
  const struct Detach {
    Platform::SceneManager& scenes;
    ~Detach() { scenes.Detach(); }
  } detach{_scenes};
  Platform::Scene& scene = Load("Onboarding.MainMenu");
  for (int i = 0; i < 10; ++i) loop.StepFrame(0.1);
  auto* manager = All<UI::Hints::UIHintManager>(scene).front();
  ASSERT_NE(manager->CurrentHint(), nullptr);
  Platform::GameObject* copy = manager->HighlightedControl();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->name, "Copy of PlayButton");
  int played = 0;
  auto* control = manager->CurrentHint()->HintSettings()->gameObject()->GetComponent<Platform::Button>();
  ASSERT_NE(control, nullptr);
  control->onClick.AddListener([&played] { ++played; });

  const Platform::Rect place = copy->GetComponent<Platform::RectTransform>()->WorldRect();
  const glm::vec2 centre = place.min + place.size * 0.5f;
  const std::string script = "clickat " + std::to_string(centre.x / Platform::Screen::width()) + " " +
                             std::to_string(centre.y / Platform::Screen::height());
  const Platform::TextAsset asset("PassTheHint", script);
  auto* runner = Make("Runner")->AddComponent<Tools::TestScenarioRunner>();
  const Platform::Task<void> run = runner->StartScenario(&asset);
  for (int i = 0; i < 100 && Tools::TestScenarioRunner::IsRunning(); ++i) loop.StepFrame(0.1);
  EXPECT_FALSE(Tools::TestScenarioRunner::IsRunning());
  EXPECT_EQ(LogCount("click to Copy of PlayButton, result True"), 1u) << Errors();
  EXPECT_EQ(Tools::TestScenarioRunner::FailedLines(), 0);
  EXPECT_EQ(played, 1) << "the copy passes its click to the real play button";
  EXPECT_EQ(manager->CurrentHint(), nullptr) << "the hint closed";
  Tools::TestScenarioRunner::ResetForTests();
}

TEST_F(OnboardingContent, OnboardingBattleGreetsTheMatchStart) {
  Platform::Scene& scene = Load("Onboarding.Battle");
  Platform::GameObject* holder = Make("WorldView", nullptr, false);  // its state only: never started
  auto* view = holder->AddComponent<GameWorldView>();
  view->IsReadyForPlay = true;
  OnboardingBattle::Internal::WorldView = [view] { return view; };
  for (int i = 0; i < 15; ++i) Frame(0.1);
  auto* manager = All<UI::Hints::UIHintManager>(scene).front();
  ASSERT_NE(manager->CurrentHint(), nullptr);
  EXPECT_EQ(manager->CurrentHint()->HintSettings()->name(), "MatchStartHint");
  EXPECT_EQ(Errors(), "");
  // The battle ends: its world view goes before the scene beside it, whose triggers then leave its events
  // without touching them.
  Platform::DestroyImmediate(holder);
  OnboardingBattle::Internal::ResetForTests();
  _scenes.UnloadScene(scene);
  Frame();
}

}  // namespace
}  // namespace Korvane::View::Triggers
