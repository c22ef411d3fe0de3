// The battle HUD's layout record; see hud_positions.h.
#include "core/hud_positions.h"

#include <cmath>

#include <nlohmann/json.hpp>

// Holds one vector per control in arrays indexed by EControl, so the enum, Names and this table
// must share one order. A new record starts as a copy of these defaults, and FromJson overwrites
// an entry of such a copy only when all four of its numbers pass. FromSetting turns a text that
// cannot be read into the whole default layout.
const std::array<glm::vec4, HUDPositions::ControlCount>& HUDPositions::Defaults() {
  static const std::array<glm::vec4, ControlCount> defaults = {
      glm::vec4{-297, 347, 1, 1}, glm::vec4{117, 620, 1, 1},  glm::vec4{-117, 145, 1, 1},
      glm::vec4{-510, 110, 1, 1}, glm::vec4{-650, 110, 1, 1}, glm::vec4{-450, 110, 1, 1},
      glm::vec4{-500, 110, 1, 1}, glm::vec4{-110, 534, 1, 1}, glm::vec4{117, 260, 1, 1},
      glm::vec4{-117, 260, 1, 1}, glm::vec4{555, 110, 1, 1},  glm::vec4{726, 110, 1, 1},
      glm::vec4{890, 110, 1, 1},  glm::vec4{362, -215, 1, 1}, glm::vec4{70, 500, 1, 1},
      glm::vec4{-107, 210, 1, 1}};
  return defaults;
}

HUDPositions::HUDPositions() : Entries(Defaults()) {}

std::string HUDPositions::ToJson() const {
  // The ordered type keeps insertion order; plain nlohmann::json would sort the controls by name.
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < ControlCount; ++i) {
    const glm::vec4& e = Entries[i];
    root[std::string(Names[i])] = {{"x", e.x}, {"y", e.y}, {"z", e.z}, {"w", e.w}};
  }
  return root.dump();
}

std::optional<HUDPositions> HUDPositions::FromJson(std::string_view text) {
  if (text.size() > MaxStoredBytes) return std::nullopt;
  // With exceptions switched off by the last argument, a syntax error comes back as a discarded
  // value, tested next.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  HUDPositions layout;
  for (std::size_t i = 0; i < ControlCount; ++i) {
    const auto found = root.find(std::string(Names[i]));
    if (found == root.end() || !found->is_object()) continue;
    // Filled apart from the layout, so a control that fails at its third number does not keep two
    // new ones beside two defaults.
    glm::vec4 entry;
    bool complete = true;
    const char* keys[4] = {"x", "y", "z", "w"};
    for (int k = 0; k < 4 && complete; ++k) {
      const auto value = found->find(keys[k]);
      complete = value != found->end() && value->is_number();
      if (!complete) break;
      // Checked as a double first: a value beyond float's range must not be narrowed.
      const double v = value->get<double>();
      const bool isScale = k >= 2;
      // Positions may be negative and include both limits; scales exclude 0 but include 10.
      complete = std::isfinite(v) && (isScale ? v > 0.0 && v <= MaxScale : std::abs(v) <= MaxPosition);
      if (complete) entry[k] = static_cast<float>(v);
    }
    if (complete) layout.Entries[i] = entry;
  }
  return layout;
}

HUDPositions HUDPositions::FromSetting(std::string_view text) {
  if (text.empty()) return HUDPositions();
  return FromJson(text).value_or(HUDPositions());
}
