// The shipped lobby scene as this library's tests load it. Tests only.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/object_search.h"
#include "platform/scene.h"
#include "ui/lobby/shell/lobby.h"

namespace Korvane::Testing {

// The text of "1.MainMenu" without its settings window template: that window's class belongs to the HUD
// library above this one, so its catalogue entry is missing here and the scene would not load. The HUD's
// tests load the scene whole.
inline std::string ShippedLobbySceneWithoutHudWindows() {
  std::ifstream file(std::string(KORVANE_CONTENT_DIR) +
                     "/streaming_assets/Bundles/lobby/scenes/1.MainMenu.json");
  std::stringstream read;
  read << file.rdbuf();
  std::string text = read.str();
  const std::string settings = R"({"asset": "GameSettingsWindow"},)";
  if (const std::size_t at = text.find(settings); at != std::string::npos) text.erase(at, settings.size());
  return text;
}

// Loads that scene beside the test's own (kept in `scene` for the unload), lets `settle` run the
// fixture's first frames, and returns the scene's lobby; null when it holds none.
inline View::UI::Lobby* LoadShippedLobby(Platform::SceneManager& scenes, Platform::Scene*& scene,
                                         const std::function<void()>& settle) {
  scene = &scenes.LoadSceneFromJson("1.MainMenu", ShippedLobbySceneWithoutHudWindows(),
                                    Platform::LoadSceneMode::Additive);
  settle();
  std::vector<View::UI::Lobby*> found;
  Platform::FindObjectsOfType(scenes, found);
  return found.empty() ? nullptr : found.front();
}

}  // namespace Korvane::Testing
