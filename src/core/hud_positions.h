// The battle HUD's layout: sixteen controls, each an anchored position (x, y) in canvas units and a
// horizontal and vertical scale (z, w). A new record holds the default layout; the persisted setting
// "HudPositions" keeps it as JSON. Plain value record; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct HUDPositions {
  enum class EControl : std::uint8_t {
    FireButton,
    AimButton,
    ReloadButton,
    ExplosiveAmmoButton,
    MedkitButton,
    NanobotsButton,
    DroneButton,
    CoverButton,
    MoveLeft,
    MoveRight,
    ActivePerk1,
    ActivePerk2,
    ActivePerk3,
    Wind,
    ZoomSlider,
    OpenMapButton,
  };
  static constexpr std::size_t ControlCount = 16;
  // The stored names, in stored order.
  static constexpr std::array<std::string_view, ControlCount> Names = {
      "FireButton",  "AimButton",   "ReloadButton", "ExplosiveAmmoButton", "MedkitButton", "NanobotsButton",
      "DroneButton", "CoverButton", "MoveLeft",     "MoveRight",           "ActivePerk1",  "ActivePerk2",
      "ActivePerk3", "Wind",        "ZoomSlider",   "OpenMapButton"};

  // The stored text is a preference read at every HUD start: the real one is under 2 KiB, so a longer
  // text is not read. Positions beyond ±10,000 canvas units lie far off any screen; scales outside
  // (0, 10] would hide or swamp a control. An entry holding such a number keeps its default.
  static constexpr std::size_t MaxStoredBytes = 16 * 1024;
  static constexpr double MaxPosition = 10000.0;
  static constexpr double MaxScale = 10.0;

  HUDPositions();

  std::array<glm::vec4, ControlCount> Entries;  // (x, y, x-scale, y-scale)

  glm::vec4& Entry(EControl control) { return Entries[static_cast<std::size_t>(control)]; }
  const glm::vec4& Entry(EControl control) const { return Entries[static_cast<std::size_t>(control)]; }
  glm::vec2 Position(EControl control) const { return {Entry(control).x, Entry(control).y}; }
  glm::vec3 Scale(EControl control) const { return {Entry(control).z, Entry(control).w, 1.0f}; }

  glm::vec2 FireButtonPosition() const { return Position(EControl::FireButton); }
  glm::vec3 FireButtonScale() const { return Scale(EControl::FireButton); }
  glm::vec2 AimButtonPosition() const { return Position(EControl::AimButton); }
  glm::vec3 AimButtonScale() const { return Scale(EControl::AimButton); }
  glm::vec2 ReloadButtonPosition() const { return Position(EControl::ReloadButton); }
  glm::vec3 ReloadButtonScale() const { return Scale(EControl::ReloadButton); }
  glm::vec2 ExplosiveAmmoButtonPosition() const { return Position(EControl::ExplosiveAmmoButton); }
  glm::vec3 ExplosiveAmmoButtonScale() const { return Scale(EControl::ExplosiveAmmoButton); }
  glm::vec2 MedkitButtonPosition() const { return Position(EControl::MedkitButton); }
  glm::vec3 MedkitButtonScale() const { return Scale(EControl::MedkitButton); }
  glm::vec2 NanobotsButtonPosition() const { return Position(EControl::NanobotsButton); }
  glm::vec3 NanobotsButtonScale() const { return Scale(EControl::NanobotsButton); }
  glm::vec2 DroneButtonPosition() const { return Position(EControl::DroneButton); }
  glm::vec3 DroneButtonScale() const { return Scale(EControl::DroneButton); }
  glm::vec2 CoverButtonPosition() const { return Position(EControl::CoverButton); }
  glm::vec3 CoverButtonScale() const { return Scale(EControl::CoverButton); }
  glm::vec2 MoveLeftPosition() const { return Position(EControl::MoveLeft); }
  glm::vec3 MoveLeftScale() const { return Scale(EControl::MoveLeft); }
  glm::vec2 MoveRightPosition() const { return Position(EControl::MoveRight); }
  glm::vec3 MoveRightScale() const { return Scale(EControl::MoveRight); }
  glm::vec2 ActivePerk1Position() const { return Position(EControl::ActivePerk1); }
  glm::vec3 ActivePerk1Scale() const { return Scale(EControl::ActivePerk1); }
  glm::vec2 ActivePerk2Position() const { return Position(EControl::ActivePerk2); }
  glm::vec3 ActivePerk2Scale() const { return Scale(EControl::ActivePerk2); }
  glm::vec2 ActivePerk3Position() const { return Position(EControl::ActivePerk3); }
  glm::vec3 ActivePerk3Scale() const { return Scale(EControl::ActivePerk3); }
  glm::vec2 WindPosition() const { return Position(EControl::Wind); }
  glm::vec3 WindScale() const { return Scale(EControl::Wind); }
  glm::vec2 ZoomSliderPosition() const { return Position(EControl::ZoomSlider); }
  glm::vec3 ZoomSliderScale() const { return Scale(EControl::ZoomSlider); }
  glm::vec2 OpenMapButtonPosition() const { return Position(EControl::OpenMapButton); }
  glm::vec3 OpenMapButtonScale() const { return Scale(EControl::OpenMapButton); }

  // One object, the sixteen names in order, each {"x", "y", "z", "w"}.
  std::string ToJson() const;
  // The layout of a stored text; never throws. A text over MaxStoredBytes or that is no JSON object gives
  // none; a control that is missing, holds fewer than the four numbers or a number out of its limits
  // keeps its default (a stored layout of an older build still loads). Unknown keys are ignored.
  static std::optional<HUDPositions> FromJson(std::string_view text);
  // Empty text: the defaults; otherwise FromJson, the defaults where it gives none.
  static HUDPositions FromSetting(std::string_view text);

  static const std::array<glm::vec4, ControlCount>& Defaults();

  friend bool operator==(const HUDPositions&, const HUDPositions&) = default;
};
