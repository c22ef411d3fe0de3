// Stand-in for the engine's immediate-mode on-screen interface: each draw pass records the labels, toggles
// and buttons it was given; tests read them and press buttons or flip toggles by label for the next pass.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class DebugPanel {
 public:
  struct Control {
    enum class EKind { Label, Toggle, Button } Kind = EKind::Label;
    std::string Text;
    float Width = 0;  // units; 0 for automatic
    bool Value = false;
  };

  // Starts a draw pass: the controls of the previous pass are forgotten.
  void Begin();
  void Label(std::string_view text);
  // The toggle's value after this pass (flipped when a test asked for it).
  bool Toggle(std::string_view label, bool value);
  // True when a test pressed the button since the last pass.
  bool Button(std::string_view label, float width = 0);

  const std::vector<Control>& Controls() const { return _controls; }
  bool HasLabel(std::string_view text) const;
  void Press(std::string_view label) { _pressed.emplace_back(label); }
  void Flip(std::string_view label) { _flipped.emplace_back(label); }

 private:
  bool Take(std::vector<std::string>& list, std::string_view label);
  std::vector<Control> _controls;
  std::vector<std::string> _pressed;
  std::vector<std::string> _flipped;
};

// The in-game debug console (an on-screen log view) and the engine logger's switch: the console is only
// initialised here, and the logger's switch and level are recorded, not applied, so test logs stay whole.
struct DebugConsole {
  DebugConsole() = delete;
  static void Initialize() { ++State().Initialisations; }
  static bool IsInitialized() { return State().Initialisations > 0; }
  static int Initialisations() { return State().Initialisations; }
  // The engine logger: enabled, and the least severe type it lets through (Log: everything).
  static void SetLoggerEnabled(bool enabled) { State().LoggerEnabled = enabled; }
  static bool LoggerEnabled() { return State().LoggerEnabled; }
  static void SetLoggerFilter(int logType) { State().LoggerFilter = logType; }
  static int LoggerFilter() { return State().LoggerFilter; }
  static void ResetForTests() { State() = {}; }
  // The console on screen: started by Initialize, stopped when the player switches it off by hand.
  static void Stop() { ++State().Stops; }
  static int Stops() { return State().Stops; }
  static bool IsRunning() { return State().Initialisations > State().Stops; }

 private:
  struct Record {
    int Initialisations = 0;
    bool LoggerEnabled = true;
    int LoggerFilter = 3;  // LogType::Log
    int Stops = 0;
  };
  static Record& State() {
    static Record record;
    return record;
  }
};

}  // namespace Platform
