// Immediate-mode panel stand-in. Main thread only.
#include "platform/debug_panel.h"

#include <algorithm>

namespace Platform {

void DebugPanel::Begin() {
  _controls.clear();
}

void DebugPanel::Label(std::string_view text) {
  _controls.push_back({Control::EKind::Label, std::string(text), 0, false});
}

bool DebugPanel::Take(std::vector<std::string>& list, std::string_view label) {
  const auto it = std::find(list.begin(), list.end(), label);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool DebugPanel::Toggle(std::string_view label, bool value) {
  if (Take(_flipped, label)) value = !value;
  _controls.push_back({Control::EKind::Toggle, std::string(label), 0, value});
  return value;
}

bool DebugPanel::Button(std::string_view label, float width) {
  const bool pressed = Take(_pressed, label);
  _controls.push_back({Control::EKind::Button, std::string(label), width, pressed});
  return pressed;
}

bool DebugPanel::HasLabel(std::string_view text) const {
  return std::any_of(_controls.begin(), _controls.end(),
                     [text](const Control& c) { return c.Kind == Control::EKind::Label && c.Text == text; });
}

}  // namespace Platform
