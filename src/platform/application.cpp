// Recorded state of the application stand-in. Main thread only.
#include "platform/application.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <exception>
#include <utility>

#include "platform/log_output.h"

namespace Platform {

namespace {

// One record serves all four kinds. Pause and focus listeners fill OnState; quit and low-memory
// listeners fill OnQuit. Raise filters by Kind, so each call touches only the function its kind
// has filled.
struct Listener {
  Application::ListenerId Id = 0;
  int Kind = 0;  // 0 pause, 1 focus, 2 quit, 3 low memory
  std::function<void(bool)> OnState;
  std::function<void(int)> OnQuit;
};

// Everything except the quit request sits in this one struct, so a reset can replace it whole,
// defaults included.
struct State {
  RuntimePlatform Platform = RuntimePlatform::LinuxPlayer;
  std::string Version = "1.0.0";
  bool Paused = false;
  bool Focused = true;
  bool Quitting = false;
  bool Playing = true;
  int ExitCode = 0;
  Application::AdvertisingIdAnswer AdvertisingId;
  std::vector<std::string> ScreenVisits;
  std::array<float, 2> Pointer{};
  std::vector<Listener> Listeners;
  Application::ListenerId NextId = 1;
};

// INT_MIN: no request. Lock-free, so a signal handler may set it.
std::atomic<int> g_quitRequest{INT_MIN};
// Stops the build on a platform where the atomic would need a lock, since a signal handler may not
// wait for one.
static_assert(std::atomic<int>::is_always_lock_free);

// Only leaves a request with exit code 0. Running listeners here would be unsafe in a signal
// handler, so the quit itself waits for code that takes the request.
extern "C" void OnQuitSignal(int) {
  g_quitRequest.store(0);
}

State& Values() {
  // Built on first use, so static initialisers in other files may call in at any time.
  static State state;
  return state;
}

Application::ListenerId Add(Listener listener) {
  // Ids count up from 1, which leaves 0 free to mean that no listener was added.
  listener.Id = Values().NextId++;
  const auto id = listener.Id;
  Values().Listeners.push_back(std::move(listener));
  return id;
}

// A copy of the list: listeners may add or remove listeners while they run.
template <class Call>
void Raise(int kind, Call&& call) {
  // A listener removed during the raise is still called in this round, and one added during it is
  // first called in the next.
  const std::vector<Listener> listeners = Values().Listeners;
  for (const Listener& listener : listeners) {
    if (listener.Kind != kind) continue;
    // Caught per listener: one that throws is logged and those after it still run.
    try {
      call(listener);
    } catch (...) {
      LogOutput::LogException(std::current_exception());
    }
  }
}

}  // namespace

std::string ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
    case RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
  }
  // Reached by a value without a case above, which prints as its number.
  return std::to_string(static_cast<std::int32_t>(platform));
}

RuntimePlatform Application::GetPlatform() {
  return Values().Platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
  Values().Platform = platform;
}
const std::string& Application::Version() {
  return Values().Version;
}
void Application::SetVersion(std::string version) {
  Values().Version = std::move(version);
}

Application::ListenerId Application::AddPauseListener(std::function<void(bool)> listener) {
  // The leading 0 is a placeholder that Add replaces with the real id; the second number is the
  // kind that Raise looks for.
  return Add({0, 0, std::move(listener), {}});
}
Application::ListenerId Application::AddFocusListener(std::function<void(bool)> listener) {
  return Add({0, 1, std::move(listener), {}});
}
Application::ListenerId Application::AddQuitListener(std::function<void(int)> listener) {
  return Add({0, 2, {}, std::move(listener)});
}
Application::ListenerId Application::AddLowMemoryListener(std::function<void()> listener) {
  // Checked before wrapping: the lambda below is never empty itself, so an empty function inside
  // it would go unnoticed until the call. The 0 returned matches no listener.
  if (!listener) return 0;
  // The wrapper fits a function without arguments into OnQuit's signature and ignores the number
  // passed.
  return Add({0, 3, {}, [call = std::move(listener)](int) { call(); }});
}
void Application::RaiseLowMemory() {
  Raise(3, [](const Listener& l) { l.OnQuit(0); });
}
void Application::RemoveListener(ListenerId id) {
  auto& listeners = Values().Listeners;
  // An id that is unknown or already removed erases nothing, so removing twice does no harm.
  std::erase_if(listeners, [id](const Listener& l) { return l.Id == id; });
}

void Application::SetPaused(bool paused) {
  // Stored before the raise, so a listener that asks IsPaused sees the new value. Setting the same
  // value again still raises.
  Values().Paused = paused;
  Raise(0, [paused](const Listener& l) { l.OnState(paused); });
}
void Application::SetFocused(bool focused) {
  Values().Focused = focused;
  Raise(1, [focused](const Listener& l) { l.OnState(focused); });
}
bool Application::IsPaused() {
  return Values().Paused;
}
bool Application::IsFocused() {
  return Values().Focused;
}
void Application::Quit(int exitCode) {
  // The first quit wins. If a listener calls Quit(1) while Quit(0) is raising, the call returns
  // here, the exit code stays 0 and the listeners are not raised a second time.
  if (Values().Quitting) return;
  Values().Quitting = true;
  Values().ExitCode = exitCode;
  Raise(2, [exitCode](const Listener& l) { l.OnQuit(exitCode); });
}
bool Application::IsQuitting() {
  return Values().Quitting;
}
int Application::ExitCode() {
  return Values().ExitCode;
}
bool Application::IsPlaying() {
  // Turns false as soon as quitting starts, so quit listeners already see the application as not
  // playing.
  return Values().Playing && !Values().Quitting;
}
void Application::SetPlaying(bool playing) {
  Values().Playing = playing;
}

void Application::RequestQuit(int exitCode) {
  // INT_MIN marks "none": such a code is stored as the next value up.
  g_quitRequest.store(exitCode == INT_MIN ? INT_MIN + 1 : exitCode);
}
std::optional<int> Application::TakeQuitRequest() {
  // Reads and clears in one atomic step. With a separate load and store, a signal arriving between
  // them would have its request overwritten and lost.
  const int code = g_quitRequest.exchange(INT_MIN);
  if (code == INT_MIN) return std::nullopt;
  return code;
}
bool Application::QuitRequested() {
  return g_quitRequest.load() != INT_MIN;
}
void Application::InstallQuitSignals() {
  // Replaces the default action, which ends the process at once, with a request the program picks
  // up itself.
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

bool Application::RequestAdvertisingIdentifierAsync(const AdvertisingIdCallback& callback) {
  // Works on a copy, so a callback that sets a new answer does not change the values it was
  // handed.
  const AdvertisingIdAnswer answer = Values().AdvertisingId;
  if (!answer.Supported) return false;
  // Runs before this function returns, not later. When the answer is unsupported the callback is
  // not called, and false is the only sign.
  if (callback) callback(answer.AdvertisingId, answer.TrackingEnabled, answer.Error);
  return true;
}
void Application::SetAdvertisingIdAnswer(AdvertisingIdAnswer answer) {
  Values().AdvertisingId = std::move(answer);
}

void Application::ReportScreenVisit(std::string_view screenName) {
  Values().ScreenVisits.emplace_back(screenName);
}
const std::vector<std::string>& Application::ScreenVisits() {
  return Values().ScreenVisits;
}
std::array<float, 2> Application::PointerPosition() {
  return Values().Pointer;
}
void Application::SetPointerPosition(std::array<float, 2> position) {
  Values().Pointer = position;
}

void Application::ResetForTests() {
  // Drops all listeners and restarts ids at 1, so an id kept from before the reset may name a new
  // listener.
  Values() = State{};
  // The request lives outside State, so it needs its own reset, or one left by an earlier test
  // would carry over.
  g_quitRequest.store(INT_MIN);
}

}  // namespace Platform
