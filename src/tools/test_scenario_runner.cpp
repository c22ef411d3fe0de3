// Test scenario runner; see test_scenario_runner.h. Main thread only.
#include "tools/test_scenario_runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>

#include "core/content_loader.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/launch_intent.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/run_summary.h"
#include "tools/test_lab_classes.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::Tools {

namespace {

using Platform::GameObject;
using Platform::LogType;
using GameObjectHandle = Platform::ObjectRef<GameObject>;

struct RunnerState {
  bool running = false;
  bool finished = false;  // the last run reached its end
  int failedLines = 0;
  std::optional<TestScenarioRunner::Failure> firstFailure;
  std::string lastError;  // the last error line of the current line
  int lineNumber = 0;     // the line the run is on (0: none yet)
  std::string line;
};

RunnerState& State() {
  static RunnerState state;
  return state;
}

// The log output, remembering the current line's last error so a failed run can name why it failed.
void Log(LogType type, std::string_view message, const void* context = nullptr) {
  if (type == LogType::Error) State().lastError = message;
  Platform::LogOutput::Log(type, message, context);
}

std::string ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

const char* Bool(bool value) {
  return value ? "True" : "False";
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}
std::int64_t UtcNowMs() {
  return Platform::Clock::Default().UtcNowUnixMilliseconds();
}

// "MM/dd/yyyy HH:mm:ss", the culture-independent default text of a date-time.
std::string FormatUtc(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Components of active objects in the live scenes (the persistent scene last), hierarchy order.
template <class T>
void CollectActive(const GameObject& object, std::vector<T*>& out) {
  if (!object.activeInHierarchy()) return;
  object.GetComponents(out);
  for (const Platform::Transform* child : object.transform().Children())
    CollectActive(*child->gameObject(), out);
}

template <class T>
std::vector<T*> FindAll(const Platform::SceneManager& scenes) {
  std::vector<T*> out;
  for (const Platform::Scene* scene : scenes.LiveScenes()) {
    for (const GameObject* root : scene->GetRootGameObjects()) CollectActive(*root, out);
  }
  return out;
}

// Whether the object answers to a script's name: its own name, or a path "Parent/Child" whose last piece
// is its name and whose earlier pieces are the names of its parents, nearest last. A path tells apart the
// objects that share a name ("ActivePerk1/Active", "ExplosiveAmmoButton/Active").
bool Answers(const GameObject& object, std::string_view name) {
  const GameObject* current = &object;
  while (true) {
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (current == nullptr || current->name != last) return false;
    if (slash == std::string_view::npos) return true;
    name = name.substr(0, slash);
    const Platform::Transform* parent = current->transform().parent();
    current = parent != nullptr ? parent->gameObject() : nullptr;
  }
}

// The first active object (hierarchy order, scene by scene) that answers to the name; null when none.
const GameObject* FindActiveNamed(const GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (Answers(object, name)) return &object;
  for (const Platform::Transform* child : object.transform().Children())
    if (const GameObject* found = FindActiveNamed(*child->gameObject(), name)) return found;
  return nullptr;
}

const GameObject* FindActiveNamed(const Platform::SceneManager& scenes, std::string_view name) {
  for (const Platform::Scene* scene : scenes.LiveScenes()) {
    for (const GameObject* root : scene->GetRootGameObjects())
      if (const GameObject* found = FindActiveNamed(*root, name)) return found;
  }
  return nullptr;
}

// The first active text label that answers to the name; null when none.
const Platform::TextLabel* FindActiveText(const Platform::SceneManager& scenes, std::string_view name) {
  for (const Platform::TextLabel* label : FindAll<Platform::TextLabel>(scenes))
    if (Answers(*label->gameObject(), name)) return label;
  return nullptr;
}

// Development aid: a circle of line segments around a screen point (z 0), drawn for `seconds`.
void DrawCircle(glm::vec2 center, float radius, float seconds) {
  constexpr int Segments = 12;
  constexpr std::array<float, 4> Green{0.0f, 1.0f, 0.0f, 1.0f};
  for (int i = 0; i < Segments; ++i) {
    const float a0 = 6.2831853f * static_cast<float>(i) / Segments;
    const float a1 = 6.2831853f * static_cast<float>(i + 1) / Segments;
    Platform::LogOutput::DrawLine({center.x + radius * std::cos(a0), center.y + radius * std::sin(a0), 0.0f},
                                  {center.x + radius * std::cos(a1), center.y + radius * std::sin(a1), 0.0f},
                                  Green, seconds);
  }
}

glm::vec2 MoveTowards(glm::vec2 current, glm::vec2 target, float maxDistance) {
  const glm::vec2 offset = target - current;
  const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + offset / distance * maxDistance;
}

// One run of a script: owns the script's copy, its name and its start time; borrows the scene manager,
// which lives for the process. Kept alive by its own coroutine.
class ScenarioRun {
 public:
  ScenarioRun(Platform::SceneManager& scenes, std::string name, std::string_view text)
      : _scenes(scenes), _name(std::move(name)) {
    std::size_t start = 0;
    int number = 1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        if (i > start) {
          _lines.emplace_back(text.substr(start, i - start));
          _lineNumbers.push_back(number);
        }
        if (i < text.size() && text[i] == '\n') ++number;
        start = i + 1;
      }
    }
  }

  static Platform::Task<void> Play(std::shared_ptr<ScenarioRun> self) {
    ScenarioRun& run = *self;
    run._startMs = UtcNowMs();
    Log(LogType::Log,
        fmt::format("[TestScenarioRunner] - StartScenario: started scenario {}, lines {}, start time {} utc",
                    run._name, run._lines.size(), FormatUtc(run._startMs)));
    for (std::size_t index = 0; index < run._lines.size(); ++index) {
      const std::string& line = run._lines[index];
      auto parsed = TestScenarioRunner::Parse(line);
      run._lineStart = RealNow();
      run._lineDeadline = run._lineStart + TestScenarioRunner::LineBoundSeconds;
      State().lastError.clear();
      State().lineNumber = run._lineNumbers[index];
      State().line = line;
      bool ok = false;
      try {
        Platform::Task<bool> step = run.Process(std::move(parsed.first), std::move(parsed.second));
        ok = co_await step;
      } catch (...) {
        State().lastError = ExceptionText(std::current_exception());
        Platform::LogOutput::LogException(std::current_exception());
      }
      if (!ok) {
        ++State().failedLines;
        if (!State().firstFailure)
          State().firstFailure = TestScenarioRunner::Failure{
              run._lineNumbers[index], line,
              State().lastError.empty() ? std::string("the line failed") : State().lastError};
      }
      Platform::Task<void> after = LongWait();
      co_await after;
    }
    Log(LogType::Log, "[TestScenarioRunner] - StartScenario: finished scenario " + run._name +
                          ", executed time " + run.TimeSpent());
    State().running = false;
    State().finished = true;
  }

 private:
  static Platform::Task<void> LongWait() {
    return Platform::Delay(TestScenarioRunner::LongWaitMilliseconds / 1000.0, Platform::EDelayType::Realtime);
  }

  std::string TimeSpent() const { return TestScenarioRunner::FormatTimeSpan(UtcNowMs() - _startMs); }
  double LineTimeLeft() const { return _lineDeadline - RealNow(); }
  void LogBound(std::string_view what) const {
    Log(LogType::Error,
        fmt::format("{} [TestScenarioRunner] - {}: the line did not end within {} s", TimeSpent(), what,
                    std::max(TestScenarioRunner::LineBoundSeconds, _lineDeadline - _lineStart)));
  }

  // True when the line did what it says (no-op lines included); false when it failed.
  Platform::Task<bool> Process(std::string command, std::vector<std::string> params) {
    if (command.empty() || command.starts_with("//")) co_return true;
    Log(LogType::Log, "[TestScenarioRunner] - Process: processing " + command + "...");
    const std::string lower = Lower(command);
    if (lower == "log") {
      std::string joined;
      for (const std::string& p : params) joined += (joined.empty() ? "" : " ") + p;
      Log(LogType::Log, TimeSpent() + " [TestScenarioRunner]: " + joined);
      co_return true;
    }
    if (lower == "ifshown") {
      Platform::Task<bool> step = ProcessIfShown(std::move(params));
      const bool ok = co_await step;
      co_return ok;
    }
    Platform::Task<bool> step = lower == "click"     ? ProcessClick(std::move(params))
                                : lower == "clickat" ? ProcessClickAt(std::move(params))
                                : lower == "wait"    ? ProcessWait(std::move(params))
                                : lower == "pause"   ? ProcessPause(std::move(params))
                                : lower == "drag"    ? ProcessDrag(std::move(params))
                                : lower == "type"    ? Platform::Task<bool>::FromResult(ProcessType(params))
                                : lower == "expect"  ? Platform::Task<bool>::FromResult(ProcessExpect(params))
                                : lower == "read"    ? Platform::Task<bool>::FromResult(ProcessRead(params))
                                : lower == "waitfor" ? ProcessWaitFor(std::move(params))
                                                     : Platform::Task<bool>::FromResult(true);
    const bool ok = co_await step;
    co_return ok;
  }

  // "ifshown NAME LINE...": runs the rest of the line as a line of its own when an object of that name
  // (or path) is active, and passes without it when none is. For a window the game opens by chance (a
  // loot box's random draw), which the script closes when it came. A missing line fails.
  Platform::Task<bool> ProcessIfShown(std::vector<std::string> params) {
    if (params.size() < 2) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessIfShown: error param");
      co_return false;
    }
    const bool shown = FindActiveNamed(_scenes, params[0]) != nullptr;
    Log(LogType::Log, fmt::format("{} [TestScenarioRunner] - ProcessIfShown ({}): {}", TimeSpent(), params[0],
                                  shown ? "shown, the line runs" : "not shown, the line is skipped"));
    if (!shown) co_return true;
    std::string command = std::move(params[1]);
    params.erase(params.begin(), params.begin() + 2);
    Platform::Task<bool> step = Process(std::move(command), std::move(params));
    const bool ok = co_await step;
    co_return ok;
  }

  Platform::Task<bool> ProcessClick(std::vector<std::string> params) {
    if (params.empty()) co_return true;
    const std::string& name = params[0];
    const std::int32_t occurrence =
        params.size() >= 2 ? TestScenarioRunner::ParseWhole(params[1]).value_or(1) : 1;
    GameObject* target = nullptr;
    std::int32_t counter = 1;
    for (Platform::Button* button : FindAll<Platform::Button>(_scenes)) {
      if (button->gameObject()->name != name) continue;
      if (counter == occurrence) {
        target = button->gameObject();
        break;
      }
      ++counter;
    }
    if (target == nullptr) {
      Log(LogType::Error,
          "[TestScenarioRunner] - ProcessClick: ProcessClick (" + name + "): no widget found");
      co_return false;
    }
    const GameObjectHandle handle(target);
    const std::string targetName = target->name;
    Platform::Task<bool> click = ClickWidget(handle, Platform::PointerEventData{});
    const bool result = co_await click;
    Log(result ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessClick ({}): click to {}, result {}", TimeSpent(), name,
                    targetName, Bool(result)),
        handle.Get());
    co_return result;
  }

  // "type NAME TEXT...": types the text (the parameters after the name, joined by spaces) at the end of
  // the first active text input of that name, character by character as a keyboard would, so the
  // input's validation applies. Fails when there is no such input or it refused a character.
  bool ProcessType(const std::vector<std::string>& params) {
    if (params.size() < 2) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessType: error param");
      return false;
    }
    std::string text;
    for (std::size_t i = 1; i < params.size(); ++i) text += (i > 1 ? " " : "") + params[i];
    for (Platform::TextInput* input : FindAll<Platform::TextInput>(_scenes)) {
      if (input->gameObject()->name != params[0]) continue;
      input->SetText({});
      const int typed = input->TypeText(text);
      const bool ok = input->text() == text;
      Log(ok ? LogType::Log : LogType::Error,
          fmt::format("{} [TestScenarioRunner] - ProcessType ({}): typed {} characters, result {}",
                      TimeSpent(), params[0], typed, Bool(ok)));
      return ok;
    }
    Log(LogType::Error, "[TestScenarioRunner] - ProcessType (" + params[0] + "): no widget found");
    return false;
  }

  // "expect NAME shown|hidden": whether an object of that name (or path, see Answers) is active in the
  // live scenes. "expect NAME text WORDS..." and "expect NAME nottext WORDS...": whether the first active
  // text of that name shows the words (joined by single spaces), or shows something else. The check of
  // what a step should have shown or taken away (a badge, a popup, a name); fails when it does not hold.
  bool ProcessExpect(const std::vector<std::string>& params) {
    const std::string state = params.size() >= 2 ? Lower(params[1]) : std::string();
    if (state == "text" || state == "nottext") return ExpectText(params, state == "text");
    if (params.size() != 2 || (state != "shown" && state != "hidden")) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessExpect: error param");
      return false;
    }
    const bool shown = FindActiveNamed(_scenes, params[0]) != nullptr;
    const bool ok = shown == (state == "shown");
    Log(ok ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessExpect ({} {}): result {}", TimeSpent(), params[0],
                    state, Bool(ok)));
    return ok;
  }

  bool ExpectText(const std::vector<std::string>& params, bool equal) {
    std::string words;
    for (std::size_t i = 2; i < params.size(); ++i) words += (i > 2 ? " " : "") + params[i];
    const char* what = equal ? "text" : "nottext";
    const Platform::TextLabel* label = FindActiveText(_scenes, params[0]);
    if (label == nullptr) {
      Log(LogType::Error, fmt::format("{} [TestScenarioRunner] - ProcessExpect ({} {}): no text found",
                                      TimeSpent(), params[0], what));
      return false;
    }
    const bool ok = (label->text() == words) == equal;
    Log(ok ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessExpect ({} {} \"{}\"): shows \"{}\", result {}",
                    TimeSpent(), params[0], what, words, label->text(), Bool(ok)),
        label->gameObject());
    return ok;
  }

  // "read NAME": logs what the first active text of that name (or path) shows, so the log holds the
  // value a player would read (the match clock, a killer's name). Fails when there is no such text or it
  // shows nothing.
  bool ProcessRead(const std::vector<std::string>& params) {
    if (params.size() != 1) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessRead: error param");
      return false;
    }
    const Platform::TextLabel* label = FindActiveText(_scenes, params[0]);
    if (label == nullptr) {
      Log(LogType::Error, "[TestScenarioRunner] - ProcessRead (" + params[0] + "): no text found");
      return false;
    }
    const bool ok = !label->text().empty();
    Log(ok ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessRead ({}): \"{}\", result {}", TimeSpent(), params[0],
                    label->text(), Bool(ok)),
        label->gameObject());
    return ok;
  }

  // "waitfor NAME shown|hidden [seconds]": checks every frame until an object of that name (or path) is
  // active, or none is; for screens that come when the game decides (a death, the end of a match). Fails
  // at the line bound, or past the given real seconds when the script names a longer wait (a whole match).
  Platform::Task<bool> ProcessWaitFor(std::vector<std::string> params) {
    const std::string state = params.size() == 2 || params.size() == 3 ? Lower(params[1]) : std::string();
    const std::optional<float> bound =
        params.size() == 3 ? TestScenarioRunner::ParseFraction(params[2]) : std::optional<float>(0.0f);
    if ((state != "shown" && state != "hidden") || !bound || *bound < 0.0f) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessWaitFor: error param");
      co_return false;
    }
    if (*bound > 0.0f) _lineDeadline = std::max(_lineDeadline, RealNow() + static_cast<double>(*bound));
    const std::string where = fmt::format("ProcessWaitFor ({} {})", params[0], state);
    const double started = RealNow();
    while ((FindActiveNamed(_scenes, params[0]) != nullptr) != (state == "shown")) {
      if (LineTimeLeft() <= 0.0) {
        LogBound(where);
        co_return false;
      }
      co_await Platform::NextFrame();
    }
    Log(LogType::Log,
        fmt::format("{} [TestScenarioRunner] - {}: after {:.1f} s", TimeSpent(), where, RealNow() - started));
    co_return true;
  }

  Platform::Task<bool> ProcessClickAt(std::vector<std::string> params) {
    if (params.size() != 2) co_return true;
    const auto x = TestScenarioRunner::ParseFraction(params[0]);
    const auto y = TestScenarioRunner::ParseFraction(params[1]);
    if (!x || !y) co_return true;
    const glm::vec2 point{*x * static_cast<float>(Platform::Screen::width()),
                          *y * static_cast<float>(Platform::Screen::height())};
    const GameObjectHandle hit = RaycastWidget(point);
    if (!hit) {
      Log(LogType::Error, fmt::format("{} [TestScenarioRunner] - ProcessClickAt ({}, {}): no widgets found",
                                      TimeSpent(), *x, *y));
      co_return false;
    }
    const std::string hitName = hit->name;
    Platform::PointerEventData data;
    data.position = point;
    Platform::Task<bool> click = ClickWidget(hit, data);
    const bool result = co_await click;
    Log(result ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessClickAt ({}, {}): click to {}, result {}", TimeSpent(),
                    *x, *y, hitName, Bool(result)),
        hit.Get());
    co_return result;
  }

  // Down, the tiny wait, up and click, each to the target only; true when all three found a handler. A
  // target destroyed meanwhile gets nothing more and the click fails.
  static Platform::Task<bool> ClickWidget(GameObjectHandle target, Platform::PointerEventData data) {
    bool down = false;
    if (GameObject* t = target.Get()) down = Platform::ExecuteEvents::PointerDown(*t, data);
    Platform::Task<void> tiny =
        Platform::Delay(TestScenarioRunner::TinyWaitSeconds, Platform::EDelayType::Realtime);
    co_await tiny;
    bool up = false;
    bool click = false;
    if (GameObject* t = target.Get()) up = Platform::ExecuteEvents::PointerUp(*t, data);
    if (GameObject* t = target.Get()) click = Platform::ExecuteEvents::PointerClick(*t, data);
    co_return down&& up&& click;
  }

  // The topmost graphic under the point: raycasters by canvas order, highest first (so a canvas drawn on
  // top, such as the hints', hides what lies under it); the first with a hit decides.
  GameObjectHandle RaycastWidget(glm::vec2 point) {
    std::vector<Platform::GraphicRaycaster*> raycasters = Platform::GraphicRaycaster::All(_scenes);
    Platform::Scene* persistent = &_scenes.DontDestroyOnLoadScene();
    std::erase_if(raycasters, [persistent](const auto* r) { return r->gameObject()->scene() == persistent; });
    std::stable_sort(raycasters.begin(), raycasters.end(),
                     [](const auto* a, const auto* b) { return a->sortingOrder > b->sortingOrder; });
    std::vector<Platform::Graphic*> hits;
    for (const Platform::GraphicRaycaster* raycaster : raycasters) {
      hits.clear();
      raycaster->Raycast(point, hits);
      if (!hits.empty()) {
        DrawCircle(point, 2.0f, 1.0f);
        return GameObjectHandle(hits.front()->gameObject());
      }
    }
    Platform::LogOutput::DrawLine({point.x, point.y, 0.0f}, {point.x, point.y, 100.0f},
                                  {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    return {};
  }

  Platform::Task<bool> ProcessWait(std::vector<std::string> params) {
    if (params.empty()) {
      Log(LogType::Error, TimeSpent() + " [TestScenarioRunner] - ProcessWait: error param");
      co_return false;
    }
    const std::string what = Lower(params[0]);
    std::function<bool()> loaded;
    if (what == "lobby") {
      // A scene change leaves no state manager for a moment: that counts as not loaded yet.
      loaded = [this] {
        using Common::Engine::StateManager;
        const auto managers = FindAll<StateManager>(_scenes);
        return !managers.empty() &&
               managers.front()->CurrentLoadKind() == StateManager::LoadKind::LoadLobby &&
               managers.front()->Stage() == 255;
      };
    } else if (what == "battle") {
      loaded = [this] {
        const auto& probe = TestScenarioRunner::BattleLoadedProbe();
        return probe && probe(_scenes);
      };
    } else {
      co_return true;
    }
    while (!loaded()) {
      const double left = LineTimeLeft();
      if (left <= 0.0) {
        LogBound("ProcessWait (" + what + ")");
        co_return false;
      }
      Platform::Task<void> poll = Platform::Delay(
          std::min(left, TestScenarioRunner::LongWaitMilliseconds / 1000.0), Platform::EDelayType::Realtime);
      co_await poll;
    }
    Log(LogType::Log, TimeSpent() + " [TestScenarioRunner]: " + what + " loaded");
    if (what == "lobby") {
      RunConsole::Line("lobby reached");
    } else {
      const std::string battle = RunSummary::BattleInPlay();
      RunConsole::Line(battle.empty() ? std::string("battle started") : "battle started: " + battle);
    }
    Platform::Task<void> after = LongWait();
    co_await after;
    co_return true;
  }

  Platform::Task<bool> ProcessPause(std::vector<std::string> params) {
    if (params.size() != 1) co_return true;
    const auto seconds = TestScenarioRunner::ParseFraction(params[0]);
    if (!seconds) co_return true;
    Log(LogType::Log, fmt::format("{} [TestScenarioRunner] - ProcessPause ({} sec, time scale {})",
                                  TimeSpent(), params[0], Platform::Clock::Default().TimeScale()));
    float wanted = *seconds;
    if (wanted < 0.0f) {
      Log(LogType::Log, TimeSpent() + " [TestScenarioRunner] - ProcessPause: a negative pause waits 0 ms");
      wanted = 0.0f;
    }
    // Clamped before the conversion, so a huge pause cannot overflow the milliseconds.
    const bool beyondBound = wanted > static_cast<float>(TestScenarioRunner::LineBoundSeconds);
    const float clamped = std::min(wanted, static_cast<float>(TestScenarioRunner::LineBoundSeconds));
    const auto milliseconds = static_cast<std::int64_t>(clamped * 1000.0f);  // truncated toward zero
    Platform::Task<void> pause =
        Platform::Delay(static_cast<double>(milliseconds) / 1000.0, Platform::EDelayType::Realtime);
    co_await pause;
    if (beyondBound) {
      LogBound("ProcessPause");
      co_return false;
    }
    co_return true;
  }

  Platform::Task<bool> ProcessDrag(std::vector<std::string> params) {
    if (params.size() < 4) co_return true;
    std::array<float, 4> f{};
    for (std::size_t i = 0; i < 4; ++i) {
      const auto value = TestScenarioRunner::ParseFraction(params[i]);
      if (!value) co_return true;
      f[i] = *value;
    }
    // Every parameter is checked before anything is sent, so a bad speed never leaves the pointer pressed.
    std::int32_t speedIndex = 4;
    if (params.size() == 5) {
      const auto parsed = TestScenarioRunner::ParseWhole(params[4]);
      if (!parsed) throw Lumora::FormatException("Input string was not in a correct format.");
      speedIndex = *parsed;
    }
    const auto width = static_cast<float>(Platform::Screen::width());
    const auto height = static_cast<float>(Platform::Screen::height());
    const glm::vec2 from{f[0] * width, f[1] * height};
    const glm::vec2 to{f[2] * width, f[3] * height};
    const std::string where = fmt::format("({}, {} -> {}, {})", f[0], f[1], f[2], f[3]);
    const GameObjectHandle target = RaycastWidget(from);
    if (!target) {
      Log(LogType::Error,
          fmt::format("{} [TestScenarioRunner] - ProcessDrag {}: no widgets found", TimeSpent(), where));
      co_return false;
    }
    Platform::PointerEventData start;
    start.position = from;
    Platform::ExecuteEvents::PointerDown(*target.Get(), start);
    const bool began = Platform::ExecuteEvents::BeginDrag(*target.Get(), start);
    Log(began ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessDrag {}: start dragging {}, handler {}", TimeSpent(),
                    where, target->name, Bool(began)),
        target.Get());
    const float speed = TestScenarioRunner::SpeedIndexToDragSpeed(speedIndex, Platform::Screen::width());
    glm::vec2 position = from;
    bool bounded = false;
    while (position != to) {
      if (LineTimeLeft() <= 0.0) {
        bounded = true;
        break;
      }
      co_await Platform::NextFrame();
      GameObject* t = target.Get();
      if (t == nullptr) {
        Log(LogType::Error, fmt::format("{} [TestScenarioRunner] - ProcessDrag {}: the target was destroyed",
                                        TimeSpent(), where));
        co_return false;
      }
      const glm::vec2 next = MoveTowards(position, to, speed * Platform::Clock::Default().DeltaTime());
      Platform::PointerEventData step;
      step.position = next;
      step.delta = next - position;
      position = next;
      Platform::ExecuteEvents::Drag(*t, step);
      DrawCircle(next, 2.0f, 0.0f);
    }
    GameObject* t = target.Get();
    if (t == nullptr) {
      Log(LogType::Error, fmt::format("{} [TestScenarioRunner] - ProcessDrag {}: the target was destroyed",
                                      TimeSpent(), where));
      co_return false;
    }
    // Past the bound the pointer is still let go where it stands, so nothing stays pressed.
    Platform::PointerEventData finish;
    finish.position = bounded ? position : to;
    Platform::ExecuteEvents::PointerUp(*t, finish);
    const bool ended = Platform::ExecuteEvents::EndDrag(*t, finish);
    Log(ended ? LogType::Log : LogType::Error,
        fmt::format("{} [TestScenarioRunner] - ProcessDrag {}: finish dragging, handler {}", TimeSpent(),
                    where, Bool(ended)),
        t);
    if (bounded) {
      LogBound("ProcessDrag " + where);
      co_return false;
    }
    co_return began&& ended;
  }

  Platform::SceneManager& _scenes;
  std::string _name;
  std::vector<std::string> _lines;
  std::vector<int> _lineNumbers;  // of each entry of _lines in the script, from 1
  std::int64_t _startMs = 0;      // _startTime, Unix milliseconds UTC
  double _lineStart = 0.0;        // real seconds: when the current line began
  double _lineDeadline = 0.0;     // real seconds: the current line fails past it
};

// Awaits a run started by Runner, logs what it threw, and quits with the run's verdict when asked.
Platform::Task<void> Drive(Platform::Task<void> run, bool quitWhenDone) {
  try {
    co_await run;
  } catch (...) {
    if (!State().firstFailure)
      State().firstFailure = TestScenarioRunner::Failure{0, {}, ExceptionText(std::current_exception())};
    Platform::LogOutput::LogException(std::current_exception());
    ++State().failedLines;
  }
  if (quitWhenDone) Platform::Application::Quit(State().failedLines > 0 ? 1 : 0);
}

}  // namespace

std::int32_t TestScenarioRunner::DetectTestScenario() {
  const auto& intent = Platform::LaunchIntent::Current();
  if (!intent.has_value() || intent->Action != TestLoopAction) return -1;
  const std::int32_t index = intent->GetIntExtra(ScenarioExtra, 0);
  Log(LogType::Log, fmt::format("[{0}] - {1}: Get scenario index {2} from {3}", "TestScenarioRunner",
                                "DetectTestScenario", index, intent->Action));
  return index;
}

void TestScenarioRunner::Awake() {
  const auto& intent = Platform::LaunchIntent::Current();
  _launchedByIntent = intent.has_value() && intent->Action == TestLoopAction;
  const std::int32_t detected = DetectTestScenario();
  if (detected != -1) ScenarioIndex = detected;
}

void TestScenarioRunner::Start() {
  Runner();
}

void TestScenarioRunner::Runner() {
  const auto count = static_cast<std::int64_t>(Scenarios.size());
  if (ScenarioIndex < 0 || ScenarioIndex >= count) {
    // Authored indexes outside the list mean "no run"; one asked for by the test lab is a failed start.
    if (_launchedByIntent) {
      Log(LogType::Error,
          fmt::format("[TestScenarioRunner] - Runner: scenario {} is not in the list of {} scenarios",
                      ScenarioIndex, count));
      Platform::Application::Quit(1);
    }
    return;
  }
  Platform::Task<void> run = StartScenario(Scenarios[static_cast<std::size_t>(ScenarioIndex)].Get());
  static_cast<void>(Drive(std::move(run), _launchedByIntent));  // fire and forget: Drive logs every failure
}

Platform::Task<void> TestScenarioRunner::StartScenario(const Platform::TextAsset* scenario) {
  if (scenario == nullptr || scenario->IsDestroyRequested())
    return Platform::Task<void>::FromException(
        std::make_exception_ptr(Lumora::ArgumentNullException("scenario")));
  if (State().running)
    return Platform::Task<void>::FromException(std::make_exception_ptr(Lumora::InvalidOperationException(
        "[TestScenarioRunner] - StartScenario: a scenario is already running")));
  State() = RunnerState{};
  State().running = true;
  Platform::SceneManager& scenes = gameObject() != nullptr && gameObject()->scene() != nullptr
                                       ? gameObject()->scene()->Manager()
                                       : Platform::SceneManager::Main();
  return ScenarioRun::Play(std::make_shared<ScenarioRun>(scenes, scenario->name, scenario->text()));
}

std::pair<std::string, std::vector<std::string>> TestScenarioRunner::Parse(std::string_view line) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ') {
      if (i > start) pieces.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.empty()) return {};
  std::string command = std::move(pieces.front());
  pieces.erase(pieces.begin());
  return {std::move(command), std::move(pieces)};
}

float TestScenarioRunner::SpeedIndexToDragSpeed(std::int32_t index, int screenWidth) {
  const auto w = static_cast<float>(screenWidth);
  switch (index) {
    case 1:
      return w / 100.0f;
    case 2:
      return w / 25.0f;
    case 3:
      return w / 10.0f;
    case 4:
      return w * 0.25f;
    case 5:
      return w;
    default:
      return w / 10.0f;
  }
}

std::string TestScenarioRunner::FormatTimeSpan(std::int64_t milliseconds) {
  std::string sign;
  if (milliseconds < 0) {
    sign = "-";
    milliseconds = -milliseconds;
  }
  const std::int64_t days = milliseconds / 86'400'000;
  const std::int64_t hours = milliseconds / 3'600'000 % 24;
  const std::int64_t minutes = milliseconds / 60'000 % 60;
  const std::int64_t seconds = milliseconds / 1000 % 60;
  std::string out = sign + (days > 0 ? fmt::format("{}:", days) : std::string()) +
                    fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
  if (const std::int64_t fraction = milliseconds % 1000; fraction != 0) {
    std::string digits = fmt::format("{:03}", fraction);
    while (digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  return out;
}

std::optional<std::int32_t> TestScenarioRunner::ParseWhole(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    if (value > 2'147'483'648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<float> TestScenarioRunner::ParseFraction(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only the ordinary decimal form: digits with an optional point and exponent. Named values ("NaN",
  // "Infinity") and hexadecimal forms are malformed here.
  std::size_t i = text.starts_with('-') ? 1 : 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  float value = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::function<bool(const Platform::SceneManager&)>& TestScenarioRunner::BattleLoadedProbe() {
  static std::function<bool(const Platform::SceneManager&)> probe;
  return probe;
}

bool TestScenarioRunner::IsRunning() {
  return State().running;
}
int TestScenarioRunner::FailedLines() {
  return State().failedLines;
}
const std::optional<TestScenarioRunner::Failure>& TestScenarioRunner::FirstFailure() {
  return State().firstFailure;
}
bool TestScenarioRunner::Passed() {
  return State().finished && State().failedLines == 0;
}

void TestScenarioRunner::Interrupt() {
  RunnerState& state = State();
  if (!state.running) return;
  const std::string reason = "the run was interrupted before the line ended";
  Log(LogType::Error, fmt::format("[TestScenarioRunner] - Interrupt: line {} ({}): {}", state.lineNumber,
                                  state.line, reason));
  ++state.failedLines;
  if (!state.firstFailure) state.firstFailure = Failure{state.lineNumber, state.line, reason};
  state.running = false;
}

void TestScenarioRunner::ResetForTests() {
  State() = RunnerState{};
}

void TestScenarioRunner::Describe(Platform::ClassBuilder<TestScenarioRunner>& c) {
  c.Name("Korvane.Tools.TestScenarioRunner")
      .Field("ScenarioIndex", &TestScenarioRunner::ScenarioIndex)
      .Field("Scenarios", &TestScenarioRunner::Scenarios);
}

bool SetTestLoopIntentFromOption(std::optional<std::string_view> value) {
  std::int32_t index = 0;
  if (value.has_value()) {
    // The whole option must be a number: a command-line value gets no surrounding blanks.
    const auto parsed = TestScenarioRunner::ParseWhole(*value);
    if (!parsed || Trim(*value).size() != value->size()) return false;
    index = *parsed;
  }
  Platform::Intent intent;
  intent.Action = std::string(TestScenarioRunner::TestLoopAction);
  intent.Extras.emplace(std::string(TestScenarioRunner::ScenarioExtra), index);
  Platform::LaunchIntent::Set(std::move(intent));
  return true;
}

void TestScenarioRunner::InstallBattleLoadedProbe() {
  using View::Spectator::PlayerController;
  PlayerController::PlayerLoaded = [](PlayerController& controller) {
    const Platform::ObjectRef<PlayerController> loaded(&controller);
    BattleLoadedProbe() = [loaded](const Platform::SceneManager&) {
      const PlayerController* live = loaded.Get();
      return live != nullptr && live->IsBoundToPlayer();
    };
  };
}

Platform::Task<void> StartTestScenarioRunner(Common::Core::IContentLoader& loader) {
  RegisterTestLabClasses();
  TestScenarioRunner::InstallBattleLoadedProbe();
  return loader.LoadScene(TestScenarioSceneName, true, Platform::LoadSceneMode::Additive, {});
}

}  // namespace Korvane::Tools
