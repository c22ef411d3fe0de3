// Input and screen state; see input.h. Main thread only.
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace Platform {
namespace {

// Keeps input and screen values in one process-wide state that setters fill and getters read.
// Presses are stored as the number of the frame they count for, not as flags, so they expire by
// themselves when the clock moves on and nothing has to clear them. Setters clean their values, so
// getters return them as stored.
constexpr std::size_t TrackedKeys = 512;  // key codes the stand-in knows lie below this

struct InputState {
  bool held[TrackedKeys] = {};
  // 0 can mean none because a press is stored as the frame count plus one.
  std::int64_t downFrame[TrackedKeys] = {};  // frame whose start saw the key go down; 0: none
  float horizontal = 0.0f;
  float vertical = 0.0f;
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  glm::vec2 scroll{0.0f};
  bool mouse[3] = {};
  std::int64_t primaryDownFrame = 0;  // as downFrame, for the primary pointer
  int screenWidth = 1920;
  int screenHeight = 1080;
  int touchCount = 0;
};

InputState& State() {
  static InputState state;
  return state;
}

// The remainder keeps the index inside the arrays for any key value; codes below 512 map to
// themselves.
std::size_t Slot(KeyCode key) {
  return static_cast<std::size_t>(key) % TrackedKeys;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  return key != KeyCode::None && State().held[Slot(key)];
}

// A key set down while the count is 5 stores 6, so this is true only while the count is 6.
bool Input::GetKeyDown(KeyCode key) {
  if (key == KeyCode::None) return false;
  const std::int64_t frame = State().downFrame[Slot(key)];
  return frame != 0 && frame == Clock::Default().FrameCount();
}

float Input::GetAxis(std::string_view axisName) {
  if (axisName == "Horizontal") return State().horizontal;
  if (axisName == "Vertical") return State().vertical;
  if (axisName == "Mouse X") return State().mouseX;
  if (axisName == "Mouse Y") return State().mouseY;
  return 0.0f;
}

bool Input::GetMouseButton(int button) {
  return button >= 0 && button < 3 && State().mouse[button];
}

void Input::SetKey(KeyCode key, bool held) {
  if (key == KeyCode::None) return;
  InputState& state = State();
  const std::size_t slot = Slot(key);
  // Only the change from up to down marks a press, so repeated calls for a held key do not renew
  // it. Release leaves the mark alone: a key pressed and released between two frames still reads
  // as down in the next one.
  if (held && !state.held[slot]) state.downFrame[slot] = Clock::Default().FrameCount() + 1;
  state.held[slot] = held;
}

void Input::SetAxis(std::string_view axisName, float value) {
  // NaN is caught first because std::clamp would pass it through. An infinite value becomes 1 or
  // -1 here, but 0 for the mouse axes below.
  const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
  if (axisName == "Horizontal") State().horizontal = clamped;
  if (axisName == "Vertical") State().vertical = clamped;
  const float unbounded = std::isfinite(value) ? value : 0.0f;
  if (axisName == "Mouse X") State().mouseX = unbounded;
  if (axisName == "Mouse Y") State().mouseY = unbounded;
}

glm::vec2 Input::mouseScrollDelta() {
  return State().scroll;
}

void Input::SetMouseScrollDelta(glm::vec2 delta) {
  State().scroll = {std::isfinite(delta.x) ? delta.x : 0.0f, std::isfinite(delta.y) ? delta.y : 0.0f};
}

void Input::SetMouseButton(int button, bool held) {
  if (button >= 0 && button < 3) State().mouse[button] = held;
}

// The screen size shares this state but is reset by Screen, so it is carried over the wipe.
void Input::ResetForTests() {
  const int width = State().screenWidth;
  const int height = State().screenHeight;
  State() = InputState{};
  State().screenWidth = width;
  State().screenHeight = height;
}

bool Input::GetPrimaryPointerDown() {
  const std::int64_t frame = State().primaryDownFrame;
  return frame != 0 && frame == Clock::Default().FrameCount();
}

void Input::SetPrimaryPointerDown() {
  State().primaryDownFrame = Clock::Default().FrameCount() + 1;
}

int Input::touchCount() {
  return State().touchCount;
}

void Input::SetTouchCount(int count) {
  State().touchCount = count > 0 ? count : 0;
}

int Screen::width() {
  return State().screenWidth;
}
int Screen::height() {
  return State().screenHeight;
}

void Screen::SetResolution(int width, int height) {
  State().screenWidth = std::max(1, width);
  State().screenHeight = std::max(1, height);
}

void Screen::ResetForTests() {
  SetResolution(1920, 1080);
}

}  // namespace Platform
