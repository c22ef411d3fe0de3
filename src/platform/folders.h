// Well-known folders of the engine stand-in: streaming assets, persistent data and built-in resources.
// Process-wide, each settable (tests point them at temp dirs); any thread.
#pragma once

#include <string>

namespace Platform::Folders {

// Read-only data shipped beside the program ("LogSettings.txt" and the like).
// Default: <content>/streaming_assets.
std::string StreamingAssetsPath();
void SetStreamingAssetsPath(std::string path);

// Writable per-user data (caches, downloaded design data, preferences).
// Default: $XDG_DATA_HOME/korvane, else $HOME/.local/share/korvane, else ./korvane_data.
std::string PersistentDataPath();
void SetPersistentDataPath(std::string path);

// Built-in text assets loaded by name. Default: <content>/resources.
std::string ResourcesPath();
void SetResourcesPath(std::string path);

// The repository's content folder the defaults above are built from.
std::string ContentPath();

// Back to the defaults above.
void ResetForTests();

}  // namespace Platform::Folders
