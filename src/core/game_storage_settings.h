// Which kind of storage and which location the profile storage and the battle storage use, decided once
// per process from the battle-server environment and built-in defaults. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Korvane::Common::Core {

enum class EStorageType : std::int32_t { Disk = 0, Ram = 1, DB = 2 };

// "Disk", "Ram", "DB"; the decimal number for a value without a name.
std::string ToString(EStorageType type);

class GameStorageSettings {
 public:
  // Defaults of the DB kind: a document database and the key-value store, both on the local machine.
  static constexpr std::string_view DefaultProfileDbLocation = "mongodb://127.0.0.1:27017";
  static constexpr std::string_view DefaultBattleDbLocation = "127.0.0.1:6379";

  struct StorageSetting {
    EStorageType Type = EStorageType::Disk;
    std::string _customLocation;
    std::int32_t _customDBIndex = 0;  // nothing sets it

    const std::string& Location() const { return _customLocation; }
    void SetLocation(std::string location) { _customLocation = std::move(location); }
    std::int32_t DbIndex() const { return _customDBIndex; }
  };

  // Creates the instance, applies the environment's storage types, then the locations. An unknown type
  // throws Lumora::ArgumentOutOfRangeException. A second Init replaces the first.
  static void Init();
  // Copies of the two settings; the defaults (Disk, no location) before Init.
  static StorageSetting ProfileStorage();
  static StorageSetting BattleStorage();

  // The persistent data folder that Disk locations live under; the game core sets it when it starts, and
  // until then it is the platform's persistent data folder.
  static void SetSaveFolder(std::string folder);
  static std::string SaveFolder();

  static void ResetForTests();

 private:
  StorageSetting _profileStorage;
  StorageSetting _battleStorage;
  static inline std::unique_ptr<GameStorageSettings> _ref;
};

}  // namespace Korvane::Common::Core
