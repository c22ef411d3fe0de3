// Input state of the engine stand-in: keys held and pressed this frame, the named axes and the mouse
// buttons, and the screen size that pointer positions are measured in. Tests set them; in the headless
// program nothing sets them, so every key, axis and button stays idle. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

namespace Platform {

enum class KeyCode : std::uint16_t {
  None = 0,
  Escape = 27,  // also the phone's back key
  Space = 32,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  F12 = 293,
  // Developer free-fly camera keys (engine key numbers).
  Plus = 43,
  Minus = 45,
  Alpha1 = 49,
  Alpha2 = 50,
  Alpha3 = 51,
  Alpha4 = 52,
  Alpha5 = 53,
  Alpha6 = 54,
  Alpha7 = 55,
  Alpha8 = 56,
  Alpha9 = 57,
  Equals = 61,
  E = 101,
  I = 105,
  L = 108,
  O = 111,
  Q = 113,
  R = 114,
  Keypad1 = 257,
  Keypad2 = 258,
  Keypad3 = 259,
  Keypad4 = 260,
  Keypad6 = 262,
  Keypad8 = 264,
  KeypadMinus = 269,
  KeypadPlus = 270,
  RightControl = 305,
  LeftControl = 306,
};

class Input {
 public:
  Input() = delete;

  // Held now.
  static bool GetKey(KeyCode key);
  // Went down in the current frame: a key set down between frames counts for the frame that follows
  // (the engine samples input when a frame begins), so the value is tied to Clock::Default's frame count.
  static bool GetKeyDown(KeyCode key);
  // "Horizontal" and "Vertical", -1..1; "Mouse X" and "Mouse Y", the mouse movement of this frame
  // (unbounded); any other name reads 0.
  static float GetAxis(std::string_view axisName);
  // 0 left, 1 right, 2 middle; other buttons are never held.
  static bool GetMouseButton(int button);
  // The mouse wheel's scroll of this frame (y: up is positive).
  static glm::vec2 mouseScrollDelta();

  // [SECTION] Driving (tests)
  static void SetKey(KeyCode key, bool held);
  // Clamped to -1..1 ("Mouse X" and "Mouse Y": not clamped); NaN counts as 0.
  static void SetAxis(std::string_view axisName, float value);
  static void SetMouseScrollDelta(glm::vec2 delta);   // non-finite parts count as 0
  static void SetMouseButton(int button, bool held);  // buttons outside 0..2 are ignored
  static void ResetForTests();

  // [SECTION] Primary pointer (the left mouse button or the first touch)
  // Went down in the current frame; like GetKeyDown, a press between frames counts for the next one.
  static bool GetPrimaryPointerDown();
  // Pointer input and tests report a press here.
  static void SetPrimaryPointerDown();

  // [SECTION] Touches: how many fingers touch the screen now, read by the frame; tests and the touch
  // source set it (the headless program has none, so it stays 0). Negative values count as 0.
  static int touchCount();
  static void SetTouchCount(int count);
};

// The screen in pixels (what pointer positions are measured in). Headless default: 1920 × 1080.
class Screen {
 public:
  Screen() = delete;
  static int width();
  static int height();
  static void SetResolution(int width, int height);  // tests; values below 1 count as 1
  static void ResetForTests();
};

}  // namespace Platform
