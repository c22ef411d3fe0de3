// What the game view reaches in the libraries above it, as interfaces declared here: the item-view
// catalogue and its localization tables (battle presentation), the client battle world view's main
// player UI, and the overlay's notification queue (lobby shell). Their components implement them and
// are registered by their own libraries at start-up; the game view's asset references the components,
// and the game view casts them to these interfaces. Main thread only.
#pragma once

#include <string>

#include "core/game_core_engine.h"

namespace Korvane::GDI {
class LocalizationInfo;
}
namespace Lumora::UI {
class UIManager;
}

namespace Korvane {

// The item-view catalogue (`ItemViews`): its start-up and the localization tables held by its UI
// catalogue.
class IItemViews {
 public:
  virtual ~IItemViews() = default;
  virtual void Init() = 0;
  // The tables every screen translates with; null while the catalogue has none.
  virtual GDI::LocalizationInfo* Localization() = 0;
};

// The client's battle world (`GameWorldView`) as the game view reads it.
class IGameWorldView {
 public:
  virtual ~IGameWorldView() = default;
  // The battle HUD's window manager (`MainPlayerUI`), or null before the HUD exists.
  virtual Lumora::UI::UIManager* MainPlayerUI() const = 0;
};

// The queue of in-game notification banners (`UINotificationQueue`).
class IGameNotifications {
 public:
  virtual ~IGameNotifications() = default;
  virtual void AddInQ(Common::Engine::GameNotificationType type, const std::string& text) = 0;
};

}  // namespace Korvane
