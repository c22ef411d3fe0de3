// Application stand-in: the runtime platform and version, pause, focus and quit notifications, the
// platform's advertising-id request, the engine analytics service's screen visits and the pointer position
// of the current input module. Process-wide and recorded so tests can drive and read it; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The engine's runtime platforms, with the engine's numbers.
enum class RuntimePlatform : std::int32_t {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

// The enumerator's name; a value outside the list gives its number.
std::string ToString(RuntimePlatform platform);

class Application {
 public:
  Application() = delete;
  using ListenerId = std::uint64_t;

  // [SECTION] Identity
  // Default: LinuxPlayer (this program's own build).
  static RuntimePlatform GetPlatform();
  static void SetPlatform(RuntimePlatform platform);
  // The application's version text; default "1.0.0".
  static const std::string& Version();
  static void SetVersion(std::string version);

  // [SECTION] Pause, focus and quit
  // Listeners get the new state; added while raising, a listener first hears the next change.
  static ListenerId AddPauseListener(std::function<void(bool paused)> listener);
  static ListenerId AddFocusListener(std::function<void(bool focused)> listener);
  static ListenerId AddQuitListener(std::function<void(int exitCode)> listener);
  // The operating system's low-memory warning; RaiseLowMemory is the engine's notification.
  static ListenerId AddLowMemoryListener(std::function<void()> listener);
  static void RaiseLowMemory();
  static void RemoveListener(ListenerId id);
  // The engine's notifications: each call raises its listeners, also when the state does not change (the
  // engine repeats them too). A throwing listener is logged and the others still run.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  static bool IsPaused();
  static bool IsFocused();
  // Asks for a quit with the exit code main returns; listeners hear it once.
  static void Quit(int exitCode);
  static bool IsQuitting();
  static int ExitCode();
  // Whether the engine is playing: true from start until a quit is asked for or SetPlaying(false) (the
  // editor's stop; tests end endless routines with it).
  static bool IsPlaying();
  static void SetPlaying(bool playing);
  // A quit request (a signal, a supervisor) is only noted here: whoever owns the process's end takes it on
  // the main thread and calls Quit once its work is safe. Any thread, also signal handlers.
  static void RequestQuit(int exitCode);
  // The pending request's exit code, handed out once; main thread.
  static std::optional<int> TakeQuitRequest();
  // Whether a request is pending (not yet taken); any thread.
  static bool QuitRequested();
  // SIGTERM and SIGINT request a quit with exit code 0.
  static void InstallQuitSignals();

  // [SECTION] Advertising identifier
  using AdvertisingIdCallback =
      std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
  struct AdvertisingIdAnswer {
    bool Supported = false;  // false: the request is refused and the callback never runs
    std::string AdvertisingId;
    bool TrackingEnabled = false;
    std::string Error;  // empty: success
  };
  // True when the platform supports the request; the stand-in then answers at once with the scripted value.
  static bool RequestAdvertisingIdentifierAsync(const AdvertisingIdCallback& callback);
  static void SetAdvertisingIdAnswer(AdvertisingIdAnswer answer);

  // [SECTION] Engine analytics service and input
  static void ReportScreenVisit(std::string_view screenName);
  static const std::vector<std::string>& ScreenVisits();
  // Pixels from the screen's bottom-left corner.
  static std::array<float, 2> PointerPosition();
  static void SetPointerPosition(std::array<float, 2> position);

  // Everything back to its default; listeners are dropped.
  static void ResetForTests();
};

}  // namespace Platform
