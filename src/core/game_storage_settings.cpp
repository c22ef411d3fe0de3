// Storage kinds and locations of the profile and battle storages, decided once per process. Main thread only.
#include "core/game_storage_settings.h"

#include "core/battle_server_environment.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/folders.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::Utils::Logger::Debug;

// Resolves the kind and location of two storages in Init and hands out copies of the result
// afterwards. Init fills a fresh object, types before locations because a default location depends
// on the type, and stores it in _ref as its last step. The save folder lives outside that object,
// in the static returned here, so it can be set before Init. A Disk default copies the folder's
// text during Init, so a later SetSaveFolder does not move a location already resolved.
std::string& SaveFolderRef() {
  static std::string folder;
  return folder;
}

// The subfolder is joined as plain text and must bring its own leading slash: save folder "/data"
// with "/Users/" gives "/data/Users/". Ram has no location, so its result is empty.
std::string DefaultLocation(EStorageType type, std::string_view dbDefault, std::string_view diskSubfolder) {
  switch (type) {
    case EStorageType::DB:
      return std::string(dbDefault);
    case EStorageType::Ram:
      return std::string();
    case EStorageType::Disk:
      return GameStorageSettings::SaveFolder() + std::string(diskSubfolder);
  }
  // Reached only by a number outside the three enumerators, which the enum's underlying type can
  // hold; 7 gives "Unknown storage type 7".
  throw Lumora::ArgumentOutOfRangeException("type", "Unknown storage type " + ToString(type));
}

}  // namespace

std::string ToString(EStorageType type) {
  switch (type) {
    case EStorageType::Disk:
      return "Disk";
    case EStorageType::Ram:
      return "Ram";
    case EStorageType::DB:
      return "DB";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

void GameStorageSettings::Init() {
  auto settings = std::make_unique<GameStorageSettings>();

  if (Environment::ProfileStorageType) {
    settings->_profileStorage.Type = *Environment::ProfileStorageType;
    Debug::LogBoot("[GameStorageSettings] - SetStorageTypes: Profile: " +
                   ToString(settings->_profileStorage.Type));
  }
  if (Environment::BattleStorageType) {
    settings->_battleStorage.Type = *Environment::BattleStorageType;
    Debug::LogBoot("[GameStorageSettings] - SetStorageTypes: Battle: " +
                   ToString(settings->_battleStorage.Type));
  }

  auto& profile = settings->_profileStorage;
  // An override that is present but empty counts as absent. A non-empty one is used as it stands,
  // without the save folder in front, whatever the type.
  if (Environment::ProfileStorageLocation && !Environment::ProfileStorageLocation->empty()) {
    profile._customLocation = *Environment::ProfileStorageLocation;
  }
  if (profile._customLocation.empty()) {
    profile._customLocation = DefaultLocation(profile.Type, DefaultProfileDbLocation, "/Users/");
  }
  Debug::LogBoot("[GameStorageSettings] - SetStorageLocations: Profile: " +
                 LocationForLog(profile._customLocation));

  auto& battle = settings->_battleStorage;
  if (Environment::BattleStorageLocation && !Environment::BattleStorageLocation->empty()) {
    battle._customLocation = *Environment::BattleStorageLocation;
  }
  if (battle._customLocation.empty()) {
    battle._customLocation = DefaultLocation(battle.Type, DefaultBattleDbLocation, "/Battle/");
  }
  Debug::LogBoot("[GameStorageSettings] - SetStorageLocations: Battle: " +
                 LocationForLog(battle._customLocation));

  // Replaces the instance only once it is complete, so an exception thrown above leaves the
  // earlier one, or none, in place.
  _ref = std::move(settings);
}

GameStorageSettings::StorageSetting GameStorageSettings::ProfileStorage() {
  return _ref ? _ref->_profileStorage : StorageSetting{};
}

GameStorageSettings::StorageSetting GameStorageSettings::BattleStorage() {
  return _ref ? _ref->_battleStorage : StorageSetting{};
}

void GameStorageSettings::SetSaveFolder(std::string folder) {
  // An empty folder brings back the platform fallback in SaveFolder.
  SaveFolderRef() = std::move(folder);
}
std::string GameStorageSettings::SaveFolder() {
  // Not set yet (the game core sets it when it starts): the same persistent data folder it would set, so
  // the disk locations never resolve at the file-system root.
  return SaveFolderRef().empty() ? Platform::Folders::PersistentDataPath() : SaveFolderRef();
}

void GameStorageSettings::ResetForTests() {
  _ref.reset();
  SaveFolderRef().clear();
}

}  // namespace Korvane::Common::Core
