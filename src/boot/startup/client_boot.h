// What the client roles install before their first scene: the classes their scenes and bundles name, the
// bundle manager as the core's content loader, and the first scene itself (the boot component with the
// network settings and the game-root template). Main thread only; once per process.
#pragma once

#include <string>
#include <string_view>

#include "profile/server/profile_game.h"

namespace Korvane::Boot {

class GameLoader;

struct ClientBootSettings {
  // `offline` forces offline mode; `client` keeps the configured one.
  bool ForceOffline = false;
  // Base address of the analytics collector; empty: the built-in one.
  std::string AnalyticsHost;
  // The player's boot screen ("BootClientView"), whose login dialog waits for the player's clicks (a
  // test scenario's among them). Off: the headless boot screen, which answers the dialog as a guest.
  bool InteractiveLogin = false;
  // For the lines that say what became of the saved profile once it is loaded and when its saves fail:
  // the role's name and the data folder as the player gave it. An empty role: no line.
  std::string Role;
  std::string DataDir;
};

// The start-up line of a profile load: what the data folder's saved profile came to.
std::string ProfileLoadLine(std::string_view role, std::string_view dataDir,
                            const Profile::Game::CacheLoadReport& report);
// The line when the profile's saves start failing, and when one works again.
std::string ProfileSaveLine(std::string_view role, std::string_view dataDir,
                            const Profile::Game::SaveReport& report);

// Component classes of the client (the game view and its widgets, audio, the headless boot screen) and
// the battle world systems its in-process host runs. Idempotent.
void RegisterClientClasses();

// The client's first scene in the active scene: one object with the network settings and the boot
// component, whose game-root template (inactive) carries the core root, the state manager, the profile
// layer, the analytics client, the log forwarder, the network manager and the network facade. Returns the
// boot component; it starts with the next frame.
GameLoader& CreateClientBootScene(const ClientBootSettings& settings);

}  // namespace Korvane::Boot
