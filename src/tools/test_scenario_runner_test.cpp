// Tests of the test scenario runner on the manual clock: script splitting and timing, the commands
// against stand-in widgets, the line bound, the launch intent and the run's verdict.
#include "tools/test_scenario_runner.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "core/content_loader.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/launch_intent.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/ui_event_system.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/test_lab_classes.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::Tools {
namespace {

using Platform::GameObject;

// Records every pointer event it gets, with the game time of its arrival.
class PointerProbe final : public Platform::MonoBehaviour,
                           public Platform::IPointerDownHandler,
                           public Platform::IPointerUpHandler,
                           public Platform::IBeginDragHandler,
                           public Platform::IDragHandler,
                           public Platform::IEndDragHandler {
 public:
  // Positions and deltas are in screen pixels. The time is the game clock's, so a drag measured
  // from these events reflects the time scale rather than real seconds.
  struct Event {
    std::string Kind;
    glm::vec2 Position;
    glm::vec2 Delta;
    double GameTime;
  };
  // Shared so that a test can read it after the probe is gone.
  std::shared_ptr<std::vector<Event>> record = std::make_shared<std::vector<Event>>();
  const std::vector<Event>& events() const { return *record; }
  void OnPointerDown(Platform::PointerEventData& d) override { Add("down", d); }
  void OnPointerUp(Platform::PointerEventData& d) override { Add("up", d); }
  void OnBeginDrag(Platform::PointerEventData& d) override { Add("begin", d); }
  void OnDrag(Platform::PointerEventData& d) override { Add("drag", d); }
  void OnEndDrag(Platform::PointerEventData& d) override { Add("end", d); }
  // Collapses runs of the same kind, because the number of drag events depends on the frame step.
  // For example down, begin, drag, drag, drag, up, end comes back as five entries. A kind that
  // returns after another one is listed again, so the order stays visible.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& e : *record)
      if (out.empty() || out.back() != e.Kind) out.push_back(e.Kind);
    return out;
  }
  // Gives the earliest event of that kind, or null when none came. The pointer leads into the
  // vector, so a later event may leave it dangling; read it before stepping more frames.
  const Event* First(const std::string& kind) const {
    for (const auto& e : *record)
      if (e.Kind == kind) return &e;
    return nullptr;
  }

 private:
  void Add(const char* kind, const Platform::PointerEventData& d) {
    record->push_back({kind, d.position, d.delta, Platform::Clock::Default().Time()});
  }
};

// Drives the runner with a hand-stepped frame loop. The run state, failure count and battle probe
// are reached through static functions, as are the clock, screen, intent and application. Both
// SetUp and TearDown therefore reset shared state, so that a test can't see what an earlier one
// left behind.
class RunnerTest : public ::testing::Test {
 protected:
  // The derived fixtures inherit this, so it is called once for each of their suites too, and the
  // registration has to bear being repeated within one process.
  static void SetUpTestSuite() { RegisterTestLabClasses(); }
  void SetUp() override {
    // Steps still queued by an earlier test go first, before the clock they wait on is replaced.
    Platform::TaskScheduler::Main().Reset();
    Platform::Clock::ResetDefault();
    // Lifts the cap on a single frame's delta far above the largest step used here, 1 s. With a
    // lower cap, game time would fall behind real time on long frames and the drag timings would
    // no longer add up.
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);
    Platform::Screen::ResetForTests();
    // Scripts give positions as fractions of the screen, and this size makes them easy to convert:
    // 0.1 0.2 is pixel (100, 100), and 0.9 0.5 is pixel (900, 250). Canvas and Widget have the
    // same size written into their numbers, so all three must change together.
    Platform::Screen::SetResolution(1000, 500);
    Platform::LaunchIntent::ResetForTests();
    Platform::Application::ResetForTests();
    TestScenarioRunner::ResetForTests();
    // From here on a stepped frame also drives the components in the scenes, such as a runner's
    // Start.
    _scenes.AttachTo(_loop);
  }
  // Pending steps are dropped before the probe is cleared. A probe may capture a local of the test
  // body by reference, and that local is already gone here, so no step may be left that could call
  // it.
  void TearDown() override {
    Platform::TaskScheduler::Main().Reset();
    TestScenarioRunner::BattleLoadedProbe() = nullptr;
    TestScenarioRunner::ResetForTests();
    Platform::LaunchIntent::ResetForTests();
    Platform::Application::ResetForTests();
  }

  // Makes a canvas that covers the whole 1000 by 500 screen, centred at (500, 250). It goes into
  // the active scene unless another is given. The order decides which canvas is on top when
  // several lie under the same point.
  GameObject* Canvas(const std::string& name, int order, Platform::Scene* scene = nullptr) {
    GameObject* canvas = GameObject::Create(name, scene != nullptr ? scene : &_scenes.ActiveScene());
    auto* rect = canvas->AddComponent<Platform::RectTransform>();
    rect->anchoredPosition = {500.0f, 250.0f};
    rect->sizeDelta = {1000.0f, 500.0f};
    canvas->AddComponent<Platform::GraphicRaycaster>()->sortingOrder = order;
    return canvas;
  }
  // A widget object (with an image) centred at `at` (pixels) of the given size under the canvas.
  GameObject* Widget(GameObject* canvas, const std::string& name, glm::vec2 at, glm::vec2 size) {
    GameObject* object = GameObject::Create(name, canvas->scene());
    object->transform().SetParent(&canvas->transform());
    auto* rect = object->AddComponent<Platform::RectTransform>();
    // Turns the pixel position into an offset from the canvas centre: (100, 100) becomes (-400,
    // -150). This holds for a parent centred at (500, 250), as Canvas makes it. Under another
    // widget the object lands elsewhere, which does no harm where the test finds it by name.
    rect->anchoredPosition = at - glm::vec2{500.0f, 250.0f};
    rect->sizeDelta = size;
    object->AddComponent<Platform::Image>();
    return object;
  }
  // The listener keeps a reference to the counter, so the counter must outlive any click on the
  // button. Tests declare their counters as locals and finish the run before leaving the body.
  Platform::Button* CountedButton(GameObject* canvas, const std::string& name, int& clicks,
                                  glm::vec2 at = {100.0f, 100.0f}) {
    auto* button = Widget(canvas, name, at, {50.0f, 50.0f})->AddComponent<Platform::Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }

  // Starts the script on a runner of its own; the asset lives as long as the test.
  const Platform::Task<void>& Run(const std::string& text, const std::string& name = "S") {
    // The runner gets a raw pointer to the script, so the asset is kept here. Holding it by shared
    // pointer means its address doesn't change when the vector grows.
    _assets.push_back(std::make_shared<Platform::TextAsset>(name, text));
    GameObject* holder = GameObject::Create("Runner", &_scenes.ActiveScene());
    _runner = holder->AddComponent<TestScenarioRunner>();
    // The script starts inside this call, before any frame: the first line's work up to its first
    // wait is already done when Run returns. The task is kept so that a test can ask for its
    // result later.
    _runs.push_back(_runner->StartScenario(_assets.back().get()));
    return _runs.back();
  }
  // Frames of `step` real seconds until the run ends or `seconds` pass.
  void Pump(double seconds, double step = 0.25) {
    // Stops as soon as the run is over, so a generous number of seconds costs nothing for a short
    // script. When the run is still going, Pump(3) with the default step means twelve frames.
    for (double t = 0; t < seconds && TestScenarioRunner::IsRunning(); t += step) _loop.StepFrame(step);
  }
  std::vector<std::string> Messages() const { return _log.Messages(); }
  // Compares the whole message, time stamp included, so a match also proves when the line was
  // logged. The stamp counts from the start of the run, so a second run in the same test begins at
  // 0:00:00 again.
  bool Logged(const std::string& line) const {
    for (const auto& m : _log.Messages())
      if (m == line) return true;
    return false;
  }
  // Counts errors and exceptions alike; a plain log line with the same text doesn't count. The
  // capture lives as long as the test and isn't emptied by ResetForTests, so after a second run
  // the count covers both runs.
  std::size_t ErrorsContaining(const std::string& part) const {
    std::size_t n = 0;
    // The whole condition is a bool and adds 0 or 1 to the count.
    for (const auto& e : _log.Entries())
      n += (e.Type == Platform::LogType::Error || e.IsException) && e.Message.find(part) != std::string::npos;
    return n;
  }

  // Members are destroyed in reverse order, so the tasks go before the script assets they were
  // started with, and the scenes go before the loop they are attached to. Keep that order when
  // adding a member.
  Platform::FrameLoop _loop{Platform::Clock::Default()};
  Platform::SceneManager _scenes;
  Platform::LogCapture _log;
  std::vector<std::shared_ptr<Platform::TextAsset>> _assets;
  // The runner of the latest Run call; earlier ones stay in the scene on their own holders.
  TestScenarioRunner* _runner = nullptr;
  std::deque<Platform::Task<void>> _runs;  // deque: handed-out references stay valid
};

// [SECTION] Pure pieces

TEST(TestScenarioRunnerText, ParseSplitsAtSpacesOnly) {
  using Parsed = std::pair<std::string, std::vector<std::string>>;
  // A run of spaces counts as one separator and leaves no empty parameter. A line of spaces alone
  // gives an empty command with no parameters.
  EXPECT_EQ(TestScenarioRunner::Parse("log hello    world"), (Parsed{"log", {"hello", "world"}}));
  EXPECT_EQ(TestScenarioRunner::Parse("   "), Parsed{});
  EXPECT_EQ(TestScenarioRunner::Parse("  // note"), (Parsed{"//", {"note"}}));
  EXPECT_EQ(TestScenarioRunner::Parse("click\tPlay"), (Parsed{"click\tPlay", {}})) << "tabs do not separate";
}

// Each text goes through both parsers, since one may refuse what the other takes. "0.5" is no
// whole number but a good fraction, and 2147483648 is one past the 32-bit range yet still fits a
// float. 1e50 is too big for a float, so it is refused instead of becoming infinity.
TEST(TestScenarioRunnerText, NumbersTakeTheOrdinaryFormsOnly) {
  // An empty optional means that the parser must refuse the text; it isn't the same as zero.
  struct Case {
    const char* text;
    std::optional<std::int32_t> whole;
    std::optional<float> fraction;
  };
  const Case cases[] = {
      {"2", 2, 2.0f},
      {" -7 ", -7, -7.0f},
      {"+3", 3, 3.0f},
      {"0.5", {}, 0.5f},
      {"1e-3", {}, 0.001f},
      {".25", {}, 0.25f},
      {"2147483647", INT32_MAX, 2147483647.0f},
      {"-2147483648", INT32_MIN, -2147483648.0f},
      {"2147483648", {}, 2147483648.0f},
      {"NaN", {}, {}},
      {"Infinity", {}, {}},
      {"-Infinity", {}, {}},
      {"1e50", {}, {}},
      {"0x10", {}, {}},
      {"", {}, {}},
      {"1.2.3", {}, {}},
      {"e5", {}, {}},
      {"5e", {}, {}},
      {"x", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestScenarioRunner::ParseWhole(c.text), c.whole) << c.text;
    EXPECT_EQ(TestScenarioRunner::ParseFraction(c.text), c.fraction) << c.text;
  }
}

TEST(TestScenarioRunnerText, TimeSpanAndDragSpeedTables) {
  // The spans are in milliseconds. 65'250 is 1 min 5.25 s, and the fraction loses its trailing
  // zeros. 93'784'500 is one day, 2 h, 3 min and 4.5 s: the day goes in front and the hour after
  // it isn't padded, giving 1:2:03:04.5.
  const std::pair<std::int64_t, const char*> spans[] = {
      {0, "0:00:00"}, {65'250, "0:01:05.25"}, {3'723'004, "1:02:03.004"}, {93'784'500, "1:2:03:04.5"}};
  for (const auto& [ms, text] : spans) EXPECT_EQ(TestScenarioRunner::FormatTimeSpan(ms), text) << ms;
  // Speeds for a size of 1000. An index outside 1 to 5 falls back to the speed of index 3, here
  // 100, and is not an error.
  const std::pair<std::int32_t, float> speeds[] = {{1, 10.0f},   {2, 40.0f},  {3, 100.0f},  {4, 250.0f},
                                                   {5, 1000.0f}, {0, 100.0f}, {-1, 100.0f}, {6, 100.0f}};
  for (const auto& [index, speed] : speeds)
    EXPECT_FLOAT_EQ(TestScenarioRunner::SpeedIndexToDragSpeed(index, 1000), speed) << index;
}

// Detection gives -1 for "run nothing", and the action is checked before the extra: an intent with
// another action is ignored even though it carries a scenario number.
TEST(TestScenarioRunnerIntent, DetectionAndTheCommandLineOption) {
  Platform::LaunchIntent::ResetForTests();
  EXPECT_EQ(TestScenarioRunner::DetectTestScenario(), -1) << "no intent";
  Platform::LaunchIntent::Set({"android.intent.action.MAIN", {{"scenario", 3}}});
  EXPECT_EQ(TestScenarioRunner::DetectTestScenario(), -1) << "another action";
  Platform::LaunchIntent::Set({std::string(TestScenarioRunner::TestLoopAction), {}});
  EXPECT_EQ(TestScenarioRunner::DetectTestScenario(), 0) << "no extra selects scenario 0";

  // The option is stricter than ParseWhole, which accepts spaces around a number: " 1" is refused
  // here. A bare option selects scenario 0, while an empty value is an error. "-1" is accepted as
  // a number and detected as -1, the same answer as without an intent.
  const std::pair<std::optional<std::string_view>, std::optional<std::int32_t>> options[] = {
      {std::nullopt, 0}, {"1", 1}, {"-1", -1}, {"2147483648", {}}, {"one", {}}, {"", {}}, {" 1", {}}};
  for (const auto& [value, expected] : options) {
    // Cleared for each value, since otherwise the intent of the last good value would still be
    // there when a bad one is checked to have set nothing.
    Platform::LaunchIntent::ResetForTests();
    EXPECT_EQ(SetTestLoopIntentFromOption(value), expected.has_value()) << value.value_or("(bare)");
    if (expected)
      EXPECT_EQ(TestScenarioRunner::DetectTestScenario(), *expected);
    else
      EXPECT_FALSE(Platform::LaunchIntent::Current().has_value()) << "nothing set for a bad value";
  }
  Platform::LaunchIntent::ResetForTests();
}

// [SECTION] Scripts

TEST_F(RunnerTest, EveryNonEmptyLineRunsThenCostsOneSecond) {
  // Three of the lines hold text, so they start at 0, 1 and 2 s and the run ends at 3 s. The empty
  // lines cost nothing. The line ends mix both styles, and the carriage return must not stay on
  // the last word, or the exact comparison of "hello world" would fail.
  const Platform::Task<void>& run = Run("log hello   world\r\n\r\n   // a note\r\nLOG Done\n\n", "Smoke");
  Pump(10);
  ASSERT_TRUE(run.IsCompleted());
  const std::vector<std::string> expected = {
      "[TestScenarioRunner] - StartScenario: started scenario Smoke, lines 3, start time 01/01/2024 00:00:00 "
      "utc",
      "[TestScenarioRunner] - Process: processing log...",
      "0:00:00 [TestScenarioRunner]: hello world",
      "[TestScenarioRunner] - Process: processing LOG...",
      "0:00:02 [TestScenarioRunner]: Done",
      "[TestScenarioRunner] - StartScenario: finished scenario Smoke, executed time 0:00:03",
  };
  EXPECT_EQ(Messages(), expected) << "the comment line logs nothing but still costs its second";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 0);
}

// Occurrences count from 1. The three failed lines are the wrong case in "play" and the
// occurrences 0 and -1. A click without a name adds no failure.
TEST_F(RunnerTest, ClickFindsTheNthButtonByExactName) {
  GameObject* canvas = Canvas("Canvas", 0);
  int first = 0, second = 0, other = 0;
  CountedButton(canvas, "Play", first);
  CountedButton(canvas, "Play", second);
  CountedButton(canvas, "Other", other);
  // The last command also proves that the run goes on after failed lines. A click result carries
  // the stamp of the frame after the press, which is why the first one reads 0.25 s with this
  // step.
  Run("click Play 2\nclick play\nclick Play 0\nclick Play -1\nclick Play x\nclick\nCLICK Other\n");
  Pump(20);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1) << "a malformed occurrence counts as 1";
  EXPECT_EQ(other, 1) << "commands match in any case";
  EXPECT_TRUE(Logged("0:00:00.25 [TestScenarioRunner] - ProcessClick (Play): click to Play, result True"));
  EXPECT_EQ(ErrorsContaining("ProcessClick (play): no widget found"), 1u) << "names match exactly";
  EXPECT_EQ(ErrorsContaining("ProcessClick (Play): no widget found"), 2u) << "occurrences 0 and -1";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 3);
}

// Four of the eight lines fail: the badge expected hidden, the expect without a state, the missing
// input and the type without text. An object that doesn't exist passes as hidden, so a misspelt
// name in such a line goes unnoticed.
TEST_F(RunnerTest, TypeFillsTheNamedInputThroughItsValidationAndExpectChecksWhatIsShown) {
  GameObject* canvas = Canvas("Canvas", 0);
  auto* input =
      Widget(canvas, "Name", {100.0f, 100.0f}, {200.0f, 50.0f})->AddComponent<Platform::TextInput>();
  input->SetText("old");
  GameObject* badge = Widget(canvas, "Badge", {300.0f, 100.0f}, {20.0f, 20.0f});
  // The inner widget stays active itself and only its parent is switched off. This shows that the
  // state looked at is the one in the hierarchy.
  GameObject* hiddenParent = Widget(canvas, "Closed", {300.0f, 300.0f}, {20.0f, 20.0f});
  Widget(hiddenParent, "Inner", {300.0f, 300.0f}, {10.0f, 10.0f});
  hiddenParent->SetActive(false);
  Run("type Name Sniper Joe\nexpect Badge shown\nexpect Inner hidden\nexpect Nowhere hidden\n"
      "expect Badge hidden\nexpect Badge\ntype Missing x\ntype Name\n");
  Pump(20);
  EXPECT_EQ(input->text(), "Sniper Joe") << "the old text is replaced, the words joined by one space";
  EXPECT_TRUE(Logged("0:00:00 [TestScenarioRunner] - ProcessType (Name): typed 10 characters, result True"));
  EXPECT_EQ(ErrorsContaining("ProcessExpect (Badge hidden): result False"), 1u);
  EXPECT_EQ(ErrorsContaining("ProcessExpect: error param"), 1u);
  EXPECT_EQ(ErrorsContaining("ProcessType (Missing): no widget found"), 1u);
  EXPECT_EQ(ErrorsContaining("ProcessType: error param"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 4) << "an inactive parent hides its children";
  (void)badge;

  // A refused character fails the line: the input's validation is the keyboard's.
  TestScenarioRunner::ResetForTests();
  // Returning zero refuses the character. The rest of the text still goes in, so the input ends up
  // as "hi" although the line fails.
  input->onValidateInput = [](const std::string&, int, char32_t c) { return c == U'!' ? char32_t{0} : c; };
  Run("type Name hi!\n");
  Pump(5);
  EXPECT_EQ(input->text(), "hi");
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

// A path names an object through its parents, for the controls whose parts share names; "read" logs a
// text as shown and "expect ... text|nottext" compares it; "waitfor" waits, frame by frame, for a screen
// the game opens or closes when it decides.
TEST_F(RunnerTest, ReadExpectTextAndWaitForFindObjectsByNameOrPath) {
  // Each line before the waitfor takes just its one second, so line n of the script starts at n -
  // 1 seconds. The fifth line, the first read, is logged at 0:00:04, and waitfor, the twelfth,
  // starts at 0:00:11.
  GameObject* canvas = Canvas("Canvas", 0);
  GameObject* perk1 = Widget(canvas, "Perk1", {100.0f, 100.0f}, {50.0f, 50.0f});
  GameObject* perk2 = Widget(canvas, "Perk2", {200.0f, 100.0f}, {50.0f, 50.0f});
  // Both children are named Active and differ in state only, so a lookup by the bare name couldn't
  // serve both expectations.
  Widget(perk1, "Active", {100.0f, 100.0f}, {10.0f, 10.0f})->SetActive(false);
  Widget(perk2, "Active", {200.0f, 100.0f}, {10.0f, 10.0f});
  // Built by hand and not with Widget, so that the object carries a text label and no image.
  GameObject* name = GameObject::Create("Killer", canvas->scene());
  name->transform().SetParent(&canvas->transform());
  name->AddComponent<Platform::RectTransform>();
  auto* label = name->AddComponent<Platform::TextLabel>();
  label->SetText("Jinx 546");
  GameObject* window = Widget(canvas, "Window", {300.0f, 300.0f}, {50.0f, 50.0f});
  window->SetActive(false);
  Run("expect Perk2/Active shown\nexpect Perk1/Active hidden\nexpect Canvas/Perk2/Active shown\n"
      "expect Perk1/Active shown\nread Killer\nread Canvas/Killer\nexpect Killer text Jinx 546\n"
      "expect Killer nottext Mistery\nexpect Killer nottext Jinx 546\nread Missing\nread\n"
      "waitfor Window shown\nlog opened\nwaitfor Window\n");
  // Steps up to the frame in which waitfor begins, so that the window can be opened a known number
  // of frames later. The limit of 60 frames, 15 s, keeps the loop from running forever if the line
  // isn't reached.
  for (int i = 0; i < 60 && !Logged("[TestScenarioRunner] - Process: processing waitfor..."); ++i)
    _loop.StepFrame(0.25);
  // Two frames pass with the window closed and the third sees it open: 11 s plus 3 x 0.25 s gives
  // the stamp 0:00:11.75, and the waited 0.75 s is printed as 0.8.
  _loop.StepFrame(0.25);
  _loop.StepFrame(0.25);
  window->SetActive(true);  // the game opens the window a while into the line
  _loop.StepFrame(0.25);
  Pump(20);
  EXPECT_TRUE(Logged("0:00:04 [TestScenarioRunner] - ProcessRead (Killer): \"Jinx 546\", result True"));
  EXPECT_TRUE(
      Logged("0:00:06 [TestScenarioRunner] - ProcessExpect (Killer text \"Jinx 546\"): shows \"Jinx "
             "546\", result True"));
  EXPECT_EQ(ErrorsContaining("ProcessExpect (Perk1/Active shown): result False"), 1u)
      << "the path tells the two objects named Active apart";
  EXPECT_EQ(ErrorsContaining("ProcessExpect (Killer nottext \"Jinx 546\"): shows \"Jinx 546\", result False"),
            1u);
  EXPECT_EQ(ErrorsContaining("ProcessRead (Missing): no text found"), 1u);
  EXPECT_EQ(ErrorsContaining("ProcessRead: error param"), 1u);
  EXPECT_TRUE(Logged("0:00:11.75 [TestScenarioRunner] - ProcessWaitFor (Window shown): after 0.8 s"))
      << "checked every frame";
  EXPECT_EQ(ErrorsContaining("ProcessWaitFor: error param"), 1u);
  // The five are Perk1/Active expected shown, the nottext that does match, the read of a missing
  // object, the read without a name and the waitfor without a state.
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 5);

  // A window that never comes fails its line at the bound.
  TestScenarioRunner::ResetForTests();
  window->SetActive(false);
  Run("waitfor Window shown\n");
  // Runs past the bound by five seconds, with frames of 1 s to keep the number of steps low.
  Pump(TestScenarioRunner::LineBoundSeconds + 5, 1.0);
  EXPECT_EQ(ErrorsContaining("ProcessWaitFor (Window shown): the line did not end within 300 s"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);

  // A longer wait the script names: the window coming after the usual bound still passes the line.
  TestScenarioRunner::ResetForTests();
  // The number after the state replaces the 300 s bound for that line only. The window opens after
  // about 400 s, which the usual bound would have failed. The second line fails at once on its bad
  // bound, so it is the one failed line.
  Run("waitfor Window shown 600\nwaitfor Window hidden x\n");
  Pump(400, 1.0);
  window->SetActive(true);
  Pump(10, 1.0);
  EXPECT_EQ(ErrorsContaining("ProcessWaitFor (Window shown): the line did not end"), 1u)
      << "only the first run's";
  EXPECT_EQ(ErrorsContaining("ProcessWaitFor: error param"), 2u) << "a bound that is no number";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

// "ifshown" runs the rest of its line only while the named object (or path) is active, and passes
// without it otherwise: the script's step for a window the game opens by chance. The line it runs counts
// as the line, so a failing one fails it.
TEST_F(RunnerTest, IfShownRunsItsLineOnlyWhileTheObjectIsActive) {
  // The first run has the window closed. Its two complete lines are skipped and pass, even the one
  // that names a missing button. The other two lack a line to run or a name and fail regardless of
  // the window.
  GameObject* canvas = Canvas("Canvas", 0);
  GameObject* window = Widget(canvas, "Window", {300.0f, 300.0f}, {200.0f, 200.0f});
  int closes = 0, others = 0;
  CountedButton(window, "Close", closes, {300.0f, 300.0f});
  CountedButton(canvas, "Other", others, {700.0f, 100.0f});
  window->SetActive(false);
  Run("ifshown Window click Close\nifshown Window click Missing\nifshown Window\nifshown\n");
  Pump(20);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(
      Logged("0:00:00 [TestScenarioRunner] - ProcessIfShown (Window): not shown, the line is skipped"));
  EXPECT_EQ(ErrorsContaining("ProcessClick (Missing)"), 0u) << "a skipped line does not run";
  EXPECT_EQ(ErrorsContaining("ProcessIfShown: error param"), 2u) << "a missing line fails, shown or not";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 2);

  TestScenarioRunner::ResetForTests();
  window->SetActive(true);
  // Here the window is open, so each inner command runs in full. The third and fourth lines fail
  // through their inner click and expect, which makes the two failed lines. The others pass, the
  // last one through two nested conditions.
  Run("ifshown Window click Close\nifshown Canvas/Window click Close\nifshown Window click Missing\n"
      "ifshown Window expect Other hidden\nifshown Window ifshown Other click Other\n");
  Pump(20);
  EXPECT_EQ(closes, 2) << "by name and by path";
  EXPECT_EQ(others, 1) << "the line may be another ifshown";
  EXPECT_TRUE(Logged("0:00:00 [TestScenarioRunner] - ProcessIfShown (Window): shown, the line runs"));
  EXPECT_EQ(ErrorsContaining("ProcessClick (Missing): no widget found"), 1u);
  EXPECT_EQ(ErrorsContaining("ProcessExpect (Other hidden): result False"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 2);
}

TEST_F(RunnerTest, ClickAtHitsTheTopmostCanvasAndSkipsThePersistentScene) {
  int under = 0, persistent = 0;
  GameObject* game = Canvas("Game", 0);
  // The button is stretched over the whole screen, so any point that nothing covers on a higher
  // canvas hits it.
  CountedButton(game, "Under", under, {500.0f, 250.0f})
      ->gameObject()
      ->GetComponent<Platform::RectTransform>()
      ->sizeDelta = {1000.0f, 500.0f};
  // Listed after the game canvas but drawn over it: unsorted raycasters would hit the button under it.
  GameObject* hints = Canvas("Hints", 100);
  Widget(hints, "Blocker", {100.0f, 100.0f}, {100.0f, 100.0f});
  GameObject* kept = Canvas("Kept", 1000, &_scenes.DontDestroyOnLoadScene());
  CountedButton(kept, "Overlay", persistent, {500.0f, 250.0f});
  // The first click goes to pixel (100, 100), where the blocker lies, and the second to (900,
  // 450), where the button is free. The second is stamped 1.5 s: 0.25 s for the first click's
  // wait, one second after the line and 0.25 s for its own wait. The last position is off the
  // screen.
  Run("clickat 0.1 0.2\nclickat 0.9 0.9\nclickat 0.5\nclickat 0.5 0.5 0.5\nclickat NaN 0.5\nclickat 2 2\n");
  Pump(20);
  EXPECT_TRUE(
      Logged("0:00:00.25 [TestScenarioRunner] - ProcessClickAt (0.1, 0.2): click to Blocker, result False"))
      << "the hint canvas's image hides the button";
  EXPECT_TRUE(
      Logged("0:00:01.5 [TestScenarioRunner] - ProcessClickAt (0.9, 0.9): click to Under, result True"));
  EXPECT_EQ(under, 1);
  EXPECT_EQ(persistent, 0) << "raycasters of the persistent scene are skipped";
  EXPECT_EQ(ErrorsContaining("ProcessClickAt (2, 2): no widgets found"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 2) << "wrong counts of numbers and NaN are silent no-ops";
  // Both colours must turn up among the captured debug lines, in whatever order they were drawn.
  bool red = false, green = false;
  for (const auto& line : _log.Lines()) {
    red |= line.Color[0] == 1.0f && line.Color[1] == 0.0f;
    green |= line.Color[1] == 1.0f && line.Color[0] == 0.0f;
  }
  EXPECT_TRUE(red && green) << "hits and misses are marked as debug lines";
}

// A click is a press, a short wait and then the release and click. The button is destroyed inside
// that wait, so the runner has to notice that its target is gone before it sends the rest.
TEST_F(RunnerTest, AClickTargetDestroyedDuringItsTinyWaitFails) {
  GameObject* canvas = Canvas("Canvas", 0);
  int clicks = 0;
  Platform::Button* button = CountedButton(canvas, "Play", clicks);
  Run("click Play\n");
  EXPECT_TRUE(button->IsPressed()) << "pointer down was sent at once";
  Platform::Destroy(button->gameObject());
  Pump(5);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ErrorsContaining("ProcessClick (Play): click to Play, result False"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

TEST_F(RunnerTest, WaitLobbyPollsTheStateManagerAndCountsAMissingOneAsNotYet) {
  // The name after wait matches in any case, like the command itself.
  Run("wait LOBBY\nlog after\n");
  Pump(3.0);
  GameObject* root = GameObject::Create("Root", &_scenes.ActiveScene());
  auto* manager = root->AddComponent<Common::Engine::StateManager>();
  manager->SetCurrentLoadKind(Common::Engine::StateManager::LoadKind::LoadLobby);
  manager->SetProgress(Common::Engine::StateManager::MenuLoadingStageKind::LoadMainMenu, 0.5f);
  // The manager now exists but reports a stage short of Finish. That must not count as loaded,
  // however many polls see it.
  Pump(2.0);
  EXPECT_FALSE(Logged("0:00:04 [TestScenarioRunner]: lobby loaded")) << "still loading";
  // Finish is set at 5 s but logged at 6 s, because the wait looks once a second and not every
  // frame. The wait then holds for one more second and the line costs its own, so the next log
  // comes at 8 s.
  manager->SetProgress(Common::Engine::StateManager::MenuLoadingStageKind::Finish, 1.0f);
  Pump(10);
  EXPECT_TRUE(Logged("0:00:06 [TestScenarioRunner]: lobby loaded"));
  EXPECT_TRUE(Logged("0:00:08 [TestScenarioRunner]: after"))
      << "one more second inside wait, one after the line";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 0);
}

// The probe turns true at 2.5 s and is seen at the poll at 3 s. With the extra second inside the
// wait and the one after the line, the bare wait runs at 5 s, the unknown one at 6 s and the log
// at 7 s. An unknown name is not a failure, but a missing one is.
TEST_F(RunnerTest, WaitBattleUsesTheInstalledProbe) {
  bool bound = false;
  TestScenarioRunner::BattleLoadedProbe() = [&bound](const Platform::SceneManager&) { return bound; };
  Run("wait battle\nwait\nwait somewhere\nlog after\n");
  Pump(2.5);
  bound = true;
  Pump(20);
  EXPECT_TRUE(Logged("0:00:03 [TestScenarioRunner]: battle loaded"));
  EXPECT_EQ(ErrorsContaining("0:00:05 [TestScenarioRunner] - ProcessWait: error param"), 1u);
  EXPECT_TRUE(Logged("0:00:07 [TestScenarioRunner]: after")) << "an unknown wait returns at once";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

TEST_F(RunnerTest, BattleCountsAsLoadedWhileAControllerIsBoundToItsPlayer) {
  using View::Spectator::PlayerController;
  TestScenarioRunner::InstallBattleLoadedProbe();
  EXPECT_FALSE(TestScenarioRunner::BattleLoadedProbe()) << "nothing until a controller is bound";
  // Battle worlds are shared beyond this test, so their state is reset before and after it.
  Battle::EntitiesWorld::Internal::Reset();
  const auto world = Battle::EntitiesWorld::CreateBattleWorld(true);
  const Platform::Entity player =
      Battle::EntitiesWorld::CreatePlayer(world->GetEntityManager(), 0, [](Battle::Entities::PlayerId id) {
        Battle::PlayerData data;
        data.Id = id;
        return data;
      });
  GameObject* rig = GameObject::Create("Rig", &_scenes.ActiveScene());
  auto* controller = rig->AddComponent<PlayerController>();
  // The rig is put together in code, so the camera reference is filled in by hand before Init.
  controller->_cameraController = rig->AddComponent<View::Spectator::CameraController>();
  Battle::PlayerData data = world->GetEntityManager().GetComponentData<Battle::PlayerData>(player);
  controller->Init(nullptr, player, data);
  ASSERT_TRUE(TestScenarioRunner::BattleLoadedProbe());
  EXPECT_TRUE(TestScenarioRunner::BattleLoadedProbe()(_scenes));
  // Destroyed at once and not at the end of the frame, as no frame is stepped before the probe is
  // asked again. The probe itself stays installed and has to answer false.
  Platform::DestroyImmediate(rig);
  EXPECT_FALSE(TestScenarioRunner::BattleLoadedProbe()(_scenes)) << "the battle's controller is gone";
  // Static, so it would outlast this test and reach into the next one if it were left set.
  PlayerController::PlayerLoaded = nullptr;
  Platform::World::DisposeAllWorlds();
  Platform::World::SetDefaultWorld(nullptr);
  Battle::EntitiesWorld::Internal::Reset();
}

// The wait starts at 1 s, after the first log, and its 300 s end at 301 s, which is 0:05:01. The
// log follows one second later, so a wait that fails doesn't add the extra second that a
// successful one takes.
TEST_F(RunnerTest, AWaitThatNeverEndsFailsAtTheLineBound) {
  Run("log before\n\nwait battle\nlog after\n");  // no probe installed: the battle never loads
  Pump(400, 1.0);
  EXPECT_EQ(ErrorsContaining(
                "0:05:01 [TestScenarioRunner] - ProcessWait (battle): the line did not end within 300 s"),
            1u);
  EXPECT_TRUE(Logged("0:05:02 [TestScenarioRunner]: after")) << "the script goes on";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
  // What a failed run names: the script's own line number (the empty line counts), its text and why.
  const auto& failure = TestScenarioRunner::FirstFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->LineNumber, 3);
  EXPECT_EQ(failure->Line, "wait battle");
  EXPECT_EQ(failure->Reason,
            "0:05:01 [TestScenarioRunner] - ProcessWait (battle): the line did not end within 300 s");
}

// A run passes only by reaching its end with every line passed; a quit in the middle fails the line the
// run is on, and nothing more is counted when the run is not going.
TEST_F(RunnerTest, ARunPassesOnlyAtItsEndWithEveryLinePassed) {
  // A clean failure count isn't enough to pass. With no run at all there are zero failed lines,
  // and the verdict is still false.
  EXPECT_FALSE(TestScenarioRunner::Passed()) << "no run yet";
  TestScenarioRunner::Interrupt();
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 0) << "no run to interrupt";

  // The pause starts at 1 s and would last until 6 s, so after 3 s the run is in the middle of its
  // second line. That is the line the interrupt must name.
  Run("log one\npause 5\nlog two\n");
  Pump(3);
  ASSERT_TRUE(TestScenarioRunner::IsRunning());
  EXPECT_FALSE(TestScenarioRunner::Passed()) << "not at its end yet";
  TestScenarioRunner::Interrupt();
  EXPECT_FALSE(TestScenarioRunner::IsRunning());
  EXPECT_FALSE(TestScenarioRunner::Passed());
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
  ASSERT_TRUE(TestScenarioRunner::FirstFailure().has_value());
  EXPECT_EQ(TestScenarioRunner::FirstFailure()->LineNumber, 2);
  EXPECT_EQ(TestScenarioRunner::FirstFailure()->Line, "pause 5");
  EXPECT_EQ(TestScenarioRunner::FirstFailure()->Reason, "the run was interrupted before the line ended");
  EXPECT_EQ(ErrorsContaining("[TestScenarioRunner] - Interrupt: line 2 (pause 5): the run was interrupted"),
            1u);
  Platform::TaskScheduler::Main().Reset();  // the quit drops the run's pending steps

  TestScenarioRunner::ResetForTests();
  Run("log one\nlog two\n");
  Pump(10);
  EXPECT_TRUE(TestScenarioRunner::Passed());
  TestScenarioRunner::Interrupt();
  EXPECT_TRUE(TestScenarioRunner::Passed()) << "a quit after the end changes nothing";

  TestScenarioRunner::ResetForTests();
  // The unknown wait passes and the click fails, yet the run goes on to its end. The verdict has
  // to come from the failed line, since reaching the end alone would pass.
  Run("wait nothing-of-the-kind\nclick Missing\nlog after\n");
  Pump(10);
  EXPECT_FALSE(TestScenarioRunner::IsRunning());
  EXPECT_FALSE(TestScenarioRunner::Passed()) << "its end reached with a failed line";
}

TEST_F(RunnerTest, PausesWaitRealTimeTruncatedClampedAndBounded) {
  Platform::Clock::Default().SetTimeScale(0.0f);  // the time scale does not stretch a pause
  // The starts are easy to trace. 2.5 s of pause and 1 s for the line put "a" at 3.5 s. The long
  // pause starts at 8.5 s and is cut 300 s later, at 0:05:08.5. Logging "d" and the two ignored
  // pauses take 1 s each after that, so "e" comes at 0:05:12.5.
  Run("pause 2.5\nlog a\npause 0.0009\nlog b\npause -3\nlog c\npause 1e9\nlog d\npause NaN\npause 1 2\nlog "
      "e\n");
  Pump(400);
  EXPECT_TRUE(Logged("0:00:00 [TestScenarioRunner] - ProcessPause (2.5 sec, time scale 0)"));
  EXPECT_TRUE(Logged("0:00:03.5 [TestScenarioRunner]: a"));
  EXPECT_TRUE(Logged("0:00:05.5 [TestScenarioRunner]: b")) << "0.0009 s is 0 ms";
  EXPECT_TRUE(Logged("0:00:06.5 [TestScenarioRunner] - ProcessPause: a negative pause waits 0 ms"));
  EXPECT_TRUE(Logged("0:00:07.5 [TestScenarioRunner]: c"));
  EXPECT_EQ(
      ErrorsContaining("0:05:08.5 [TestScenarioRunner] - ProcessPause: the line did not end within 300 s"),
      1u);
  EXPECT_TRUE(Logged("0:05:12.5 [TestScenarioRunner]: e")) << "NaN and two parameters are no-ops";
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

// [SECTION] Drags

class DragTest : public RunnerTest {
 protected:
  // The panel fills the screen, so a drag may start at any fraction and still hits the probe.
  PointerProbe* Probe() {
    GameObject* canvas = Canvas("Canvas", 0);
    return Widget(canvas, "Panel", {500.0f, 250.0f}, {1000.0f, 500.0f})->AddComponent<PointerProbe>();
  }
  // Neither event may be missing, because the pointers aren't checked. Assert the kinds first, as
  // the speed test does.
  double DragSeconds(const PointerProbe& probe) {
    return probe.First("end")->GameTime - probe.First("begin")->GameTime;
  }
};

TEST_F(DragTest, SpeedsFollowTheTableOnGameTime) {
  // The way is 0.8 of 1000 pixels, 800 pixels. Without a speed it takes 3.2 s, or 250 pixels a
  // second, and index 5 takes 0.8 s at 1000 a second. With a surplus parameter the given speed is
  // ignored and the default is used. That default is index 4, not the value an index outside the
  // table gives.
  const std::pair<const char*, double> cases[] = {
      {"drag 0.1 0.5 0.9 0.5", 3.2}, {"drag 0.1 0.5 0.9 0.5 5", 0.8}, {"drag 0.1 0.5 0.9 0.5 5 extra", 3.2}};
  for (const auto& [line, seconds] : cases) {
    PointerProbe* probe = Probe();
    TestScenarioRunner::ResetForTests();
    Run(line);
    Pump(30, 0.1);
    // Stops the test here if an event is missing, before the time and the last position are read
    // from the record.
    ASSERT_EQ(probe->Kinds(), (std::vector<std::string>{"down", "begin", "drag", "up", "end"})) << line;
    // The end can only fall on a frame, so the tolerance is one frame of 0.1 s plus a little for
    // rounding.
    EXPECT_NEAR(DragSeconds(*probe), seconds, 0.1 + 1e-6) << line;
    EXPECT_EQ(probe->events().back().Position, glm::vec2(900.0f, 250.0f));
    glm::vec2 sum{0.0f};
    for (const auto& e : probe->events())
      if (e.Kind == "drag") sum += e.Delta;
    EXPECT_NEAR(sum.x, 800.0f, 1e-3f) << "the deltas add up to the way";
    // Removes the whole canvas and not just the panel. Otherwise the next case would have two
    // full-screen panels under its start point and the drag might go to the old one.
    Platform::DestroyImmediate(probe->gameObject()->transform().parent()->gameObject());
  }
  EXPECT_TRUE(
      Logged("0:00:00 [TestScenarioRunner] - ProcessDrag (0.1, 0.5 -> 0.9, 0.5): start dragging Panel, "
             "handler True"));
}

// A zero distance still sends the full press and release, so the target isn't left with a drag
// that was begun and never ended. It passes, as nothing went wrong.
TEST_F(DragTest, ADragInPlaceSendsNoDragEvent) {
  PointerProbe* probe = Probe();
  Run("drag 0.3 0.3 0.3 0.3\n");
  Pump(5, 0.1);
  EXPECT_EQ(probe->Kinds(), (std::vector<std::string>{"down", "begin", "up", "end"}));
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 0);
}

// The speed is read before the pointer goes down. If it were read later, the failing line would
// leave the panel pressed with no release to follow.
TEST_F(DragTest, ABadSpeedSendsNothing) {
  PointerProbe* probe = Probe();
  Run("drag 0.1 0.5 0.9 0.5 fast\ndrag 0.1 0.5 NaN 0.5\ndrag 0.1 0.5 0.9\n");
  Pump(10, 0.1);
  EXPECT_TRUE(probe->events().empty()) << "the pointer is never left pressed";
  EXPECT_EQ(ErrorsContaining("Input string was not in a correct format."), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1) << "malformed positions are silent no-ops";
}

TEST_F(DragTest, ADragThatCannotMoveEndsAtTheBoundAndLetsGo) {
  PointerProbe* probe = Probe();
  // Drags move on game time, which now stands still, while the line bound runs on real time. The
  // bound is therefore the one way for this line to end.
  Platform::Clock::Default().SetTimeScale(0.0f);
  Run("drag 0.1 0.5 0.9 0.5\n");
  Pump(400, 1.0);
  EXPECT_EQ(probe->events().back().Kind, "end") << "up and end-drag are sent, so nothing stays pressed";
  EXPECT_EQ(ErrorsContaining("the line did not end within 300 s"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

TEST_F(DragTest, ATargetDestroyedDuringTheDragGetsNothingMore) {
  PointerProbe* probe = Probe();
  Run("drag 0.1 0.5 0.9 0.5\n");
  // One second into a drag of 3.2 s, so the target is lost with the button down and part of the
  // way still to go.
  Pump(1.0, 0.1);
  ASSERT_EQ(probe->Kinds().back(), "drag");
  // Takes a share in the record before the probe goes, so that the events can still be counted
  // afterwards. The probe itself must not be touched again.
  const auto record = probe->record;
  const std::size_t seen = record->size();
  Platform::Destroy(probe->gameObject());
  Pump(10, 0.1);
  EXPECT_EQ(record->size(), seen);
  EXPECT_EQ(ErrorsContaining("ProcessDrag (0.1, 0.5 -> 0.9, 0.5): the target was destroyed"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

// There is no canvas in the scene, so the search under the start point comes back empty and no
// pointer event is sent.
TEST_F(DragTest, NothingUnderTheStartFails) {
  Run("drag 0.1 0.5 0.9 0.5\n");
  Pump(5, 0.1);
  EXPECT_EQ(ErrorsContaining("ProcessDrag (0.1, 0.5 -> 0.9, 0.5): no widgets found"), 1u);
  EXPECT_EQ(TestScenarioRunner::FailedLines(), 1);
}

// [SECTION] The component, the intent and the verdict

class RunnerComponentTest : public RunnerTest {
 protected:
  // Builds a runner as a scene would hold it, with its list and index already set. An index of -1
  // means that it starts nothing by itself. The scripts are named Scenario0, Scenario1 and so on,
  // by their place in the list.
  TestScenarioRunner* Authored(int index, std::vector<std::string> scripts) {
    GameObject* holder = GameObject::Create("TestScenarioRunner", &_scenes.ActiveScene());
    // Inactive while it is being filled, since Awake on an active object would run as soon as the
    // component is added, before the index and the list are set, and detection would then be
    // overwritten.
    holder->SetActive(false);
    auto* runner = holder->AddComponent<TestScenarioRunner>();
    runner->ScenarioIndex = index;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      _assets.push_back(std::make_shared<Platform::TextAsset>("Scenario" + std::to_string(i), scripts[i]));
      runner->Scenarios.emplace_back(_assets.back().get());
    }
    holder->SetActive(true);  // Awake detects
    return runner;
  }
};

TEST_F(RunnerComponentTest, ATestLoopStartRunsTheChosenScriptAndQuitsWithItsVerdict) {
  // Both scripts stand at place 1 and the decoy at 0, so running the wrong one would show. The
  // number is the exit code: 0 when every line passed, 1 when one failed.
  const std::pair<const char*, int> cases[] = {{"log fine\n", 0}, {"click Missing\n", 1}};
  for (const auto& [script, exitCode] : cases) {
    Platform::Application::ResetForTests();
    TestScenarioRunner::ResetForTests();
    ASSERT_TRUE(SetTestLoopIntentFromOption("1"));
    TestScenarioRunner* runner = Authored(-1, {"log other\n", script});
    EXPECT_EQ(runner->ScenarioIndex, 1) << "detection replaces the authored index";
    _loop.StepFrame(0.25);  // Start
    EXPECT_TRUE(
        Logged("[TestScenarioRunner] - DetectTestScenario: Get scenario index 1 from "
               "com.google.intent.action.TEST_LOOP"));
    Platform::Destroy(runner->gameObject());  // the run outlives its component
    Pump(5);
    EXPECT_TRUE(Platform::Application::IsQuitting()) << script;
    EXPECT_EQ(Platform::Application::ExitCode(), exitCode) << script;
    EXPECT_TRUE(_log.Contains("finished scenario Scenario1")) << script;
  }
}

// A scenario that can't be found ends the application on the first frame with exit code 1. An
// automated start then sees a failure and doesn't wait for a run that won't begin.
TEST_F(RunnerComponentTest, AnIndexOutsideTheListFromTheCommandLineExitsOne) {
  ASSERT_TRUE(SetTestLoopIntentFromOption("5"));
  Authored(-1, {"log a\n"});
  _loop.StepFrame(0.25);
  EXPECT_EQ(ErrorsContaining("[TestScenarioRunner] - Runner: scenario 5 is not in the list of 1 scenarios"),
            1u);
  EXPECT_TRUE(Platform::Application::IsQuitting());
  EXPECT_EQ(Platform::Application::ExitCode(), 1);
}

// Without an intent the first runner has nothing to start, and the second runs its own script. Its
// end must leave the application running, because quitting belongs to a start by intent.
TEST_F(RunnerComponentTest, WithoutAnIntentOnlyAnAuthoredIndexRunsAndTheAppKeepsRunning) {
  Authored(-1, {"log a\n"});
  _loop.StepFrame(0.25);
  EXPECT_FALSE(TestScenarioRunner::IsRunning());
  Authored(0, {"log a\n"});
  _loop.StepFrame(0.25);
  EXPECT_TRUE(TestScenarioRunner::IsRunning());
  Pump(5);
  EXPECT_TRUE(_log.Contains("finished scenario Scenario0"));
  EXPECT_FALSE(Platform::Application::IsQuitting());
}

TEST_F(RunnerComponentTest, OneRunAtATimeAndAMissingScriptIsAnArgumentError) {
  Run("pause 2\n");
  // The refusal comes through the task: the call itself returns, and the error is thrown when the
  // result is asked for. The first run goes on undisturbed. The reference stays good because of
  // the deque.
  const Platform::Task<void>& second = Run("log b\n");
  EXPECT_THROW(second.GetResult(), Lumora::InvalidOperationException);
  Pump(5);
  TestScenarioRunner::ResetForTests();
  // This error also waits in the task, which is why the call can stand outside the try block.
  Platform::Task<void> missing = _runner->StartScenario(nullptr);
  try {
    missing.GetResult();
    ADD_FAILURE() << "no error";
  } catch (const Lumora::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "scenario");
  }
  std::size_t started = 0;
  for (const auto& m : Messages()) started += m.find("started scenario") != std::string::npos;
  EXPECT_EQ(started, 1u) << "neither the refused run nor the missing script started";
}

// [SECTION] The shipped scenarios, against stand-in screens

// Stands in for the screens the scenarios click: each named button moves a state manager between the
// lobby and a loaded battle as the real screens would.
class ShippedScenarios : public RunnerComponentTest {
 protected:
  using StateManager = Common::Engine::StateManager;
  // The base set-up must come first, since it attaches the scenes and resets the shared state on
  // which the objects below are built.
  void SetUp() override {
    RunnerComponentTest::SetUp();
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
    // Kept in the persistent scene, so it survives when a test removes the screens from the active
    // scene, and loading another scene doesn't take it away.
    _manager =
        GameObject::Create("GameRoot", &_scenes.DontDestroyOnLoadScene())->AddComponent<StateManager>();
    // Replaces the real probe, as there is no battle world here: the manager's load kind and stage
    // alone decide. It captures the fixture, and the base TearDown clears it before the fixture
    // goes.
    TestScenarioRunner::BattleLoadedProbe() = [this](const Platform::SceneManager&) {
      return _manager->CurrentLoadKind() == StateManager::LoadKind::LoadBattle && _manager->Stage() == 255;
    };
    GameObject* canvas = Canvas("Screens", 0);
    // The HUD's camera drag panel lies under every control.
    Widget(canvas, "CameraDragPanel", {500.0f, 250.0f}, {1000.0f, 500.0f})->AddComponent<PointerProbe>();
    const auto battle = [this] {
      _manager->SetCurrentLoadKind(StateManager::LoadKind::LoadBattle);
      _manager->SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);
    };
    const auto lobby = [this] {
      _manager->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
      _manager->SetProgress(StateManager::MenuLoadingStageKind::Finish, 1.0f);
    };
    // These need to exist and take a click, but nothing depends on what they do, so they get an
    // empty action. All the buttons share one spot, which works because click looks for them by
    // name.
    for (const char* name : {"ContinueAsGuest", "RightButton", "MoveRight", "MoveLeft", "AimButton",
                             "FireButton", "CoverButton", "ReloadButton"})
      Button(canvas, name, {});
    Button(canvas, "LeftButton", battle);  // the login ends in the onboarding battle
    Button(canvas, "PlayButton", battle);
    Button(canvas, "ContinueButton", lobby);
  }
  void TearDown() override {
    // Undoes the asset loader installed in SetUp, so that later suites don't load through it.
    Platform::SceneAssets::SetLoader(nullptr);
    RunnerComponentTest::TearDown();
  }
  void Button(GameObject* canvas, const char* name, std::function<void()> onClick) {
    auto* button = Widget(canvas, name, {900.0f, 450.0f}, {10.0f, 10.0f})->AddComponent<Platform::Button>();
    // An empty function must not be added as a listener, because calling it would throw when the
    // button is clicked.
    if (onClick) button->onClick.AddListener(std::move(onClick));
  }
  // The intent has to be set before this call, because the runner detects it as it awakes during
  // the load. Gives null when the scene or the runner in it isn't found, so callers assert on the
  // result before going on.
  TestScenarioRunner* LoadRunnerScene() {
    Common::Core::BuiltInContentLoader loader(_scenes);
    Platform::Task<void> load = StartTestScenarioRunner(loader);
    load.GetResult();  // the built-in loader finishes at once
    Platform::Scene* scene = _scenes.GetSceneByName(TestScenarioSceneName);
    if (scene == nullptr) return nullptr;
    auto runners = scene->GetRootGameObjects().front()->GetComponentsInChildren<TestScenarioRunner>();
    return runners.empty() ? nullptr : runners.front();
  }
  // Goes on until the application quits, with a limit of 4000 frames of 0.25 s, or 1000 s of
  // script time. That leaves room for lines that run into the 300 s bound. A runner with nothing
  // to do uses up all the frames.
  void RunToTheEnd() {
    _loop.StepFrame(0.25);  // Start
    for (int i = 0; i < 4000 && !Platform::Application::IsQuitting(); ++i) _loop.StepFrame(0.25);
  }
  std::vector<std::string> Matching(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& m : Messages())
      if (m.find(part) != std::string::npos) out.push_back(m);
    return out;
  }

  StateManager* _manager = nullptr;
};

// The order of the list is what a scenario number selects, so moving a script changes what an
// existing command line runs.
TEST_F(ShippedScenarios, TheRunnerSceneHoldsEveryScriptAndDoesNothingWithoutAnIntent) {
  TestScenarioRunner* runner = LoadRunnerScene();
  ASSERT_NE(runner, nullptr);
  ASSERT_EQ(runner->Scenarios.size(), 4u);
  EXPECT_EQ(runner->Scenarios[0]->name, "Scenario_FirstSession");
  EXPECT_EQ(runner->Scenarios[1]->name, "Scenario_ReturningPlayer");
  EXPECT_EQ(runner->Scenarios[2]->name, "Scenario_Lobby");
  EXPECT_EQ(runner->Scenarios[3]->name, "Scenario_Battle");
  for (const auto& script : runner->Scenarios) {
    std::istringstream lines(script->text());
    for (std::string line; std::getline(lines, line);) {
      // Checks the commands in lower case only, although the runner would take any case. A new
      // command has to be added to this list before a shipped script may use it.
      const auto [command, params] = TestScenarioRunner::Parse(line);
      EXPECT_TRUE(command.empty() || command.starts_with("//") || command == "log" || command == "click" ||
                  command == "clickat" || command == "wait" || command == "pause" || command == "drag" ||
                  command == "type" || command == "expect" || command == "read" || command == "waitfor" ||
                  command == "ifshown")
          << script->name << ": " << line;
    }
  }
  RunToTheEnd();
  EXPECT_FALSE(TestScenarioRunner::IsRunning());
  EXPECT_FALSE(Platform::Application::IsQuitting());
}

TEST_F(ShippedScenarios, FirstSessionPlaysThroughTheStandInsAndQuitsWithZero) {
  _manager->SetCurrentLoadKind(StateManager::LoadKind::LoadBattle);
  _manager->SetProgress(StateManager::GameLoadingStageKind::LoadingMap, 0.5f);  // boot has not finished
  ASSERT_TRUE(SetTestLoopIntentFromOption(std::nullopt));                       // a bare --scenario: 0
  ASSERT_NE(LoadRunnerScene(), nullptr);
  RunToTheEnd();
  EXPECT_TRUE(Platform::Application::IsQuitting());
  EXPECT_EQ(Platform::Application::ExitCode(), 0)
      << ::testing::PrintToString(Matching("[TestScenarioRunner]"));
  const auto loads = Matching(" loaded");
  // The order is the point of this list, as it traces the session through battle, lobby, match and
  // back to the lobby. The ends are compared because each message starts with its own time stamp.
  const std::vector<std::string> expected = {"battle loaded", "onboarding battle loaded",
                                             "lobby loaded",  "battle loaded",
                                             "match loaded",  "lobby loaded"};
  ASSERT_EQ(loads.size(), expected.size()) << ::testing::PrintToString(loads);
  for (std::size_t i = 0; i < loads.size(); ++i) EXPECT_TRUE(loads[i].ends_with(expected[i])) << loads[i];
  EXPECT_EQ(Matching("result False").size(), 0u);
  EXPECT_EQ(Matching("click to PlayButton, result True").size(), 1u) << "the lobby's play button";
}

// Counts the loads instead of listing them: the lobby must be reached twice, before and after the
// one battle.
TEST_F(ShippedScenarios, ReturningPlayerRunsLobbyBattleResultsLobby) {
  _manager->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
  ASSERT_TRUE(SetTestLoopIntentFromOption("1"));
  ASSERT_NE(LoadRunnerScene(), nullptr);
  RunToTheEnd();
  EXPECT_EQ(Platform::Application::ExitCode(), 0)
      << ::testing::PrintToString(Matching("[TestScenarioRunner]"));
  EXPECT_EQ(Matching("lobby loaded").size(), 2u);
  EXPECT_EQ(Matching("battle loaded").size(), 1u);
  EXPECT_TRUE(_log.Contains("finished scenario Scenario_ReturningPlayer"));
}

TEST_F(ShippedScenarios, AMissingScreenFailsItsLineAndTheRunEndsWithOne) {
  _manager->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
  // The canvas is the one root object in the active scene at this point. The state manager lives
  // in the persistent scene and stays, so it is the screens that are missing and not the loading
  // state.
  Platform::DestroyImmediate(_scenes.ActiveScene().GetRootGameObjects().front());  // no screens at all
  ASSERT_TRUE(SetTestLoopIntentFromOption("1"));
  ASSERT_NE(LoadRunnerScene(), nullptr);
  RunToTheEnd();
  EXPECT_TRUE(Platform::Application::IsQuitting()) << "bounded: the run ends instead of hanging";
  EXPECT_EQ(Platform::Application::ExitCode(), 1);
  EXPECT_EQ(ErrorsContaining("ProcessClick (PlayButton): no widget found"), 1u);
  // Follows from the failed click: with no play button pressed, no battle ever loads, so the next
  // wait uses up its full bound. Although two lines fail, the first failure keeps naming the
  // click, which is the cause.
  EXPECT_EQ(ErrorsContaining("ProcessWait (battle): the line did not end within 300 s"), 1u);
  ASSERT_TRUE(TestScenarioRunner::FirstFailure().has_value());
  EXPECT_EQ(TestScenarioRunner::FirstFailure()->Line, "click PlayButton") << "the first failed line";
}

}  // namespace
}  // namespace Korvane::Tools
