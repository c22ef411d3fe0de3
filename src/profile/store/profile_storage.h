// Persistence contract of a player profile: load by user id, one save per section (an implementation may
// store more or nothing), remove a user. Implemented by the disk and null storages; main thread.
#pragma once

#include <cstdint>

#include "platform/task.h"

namespace Korvane::Profile::Store {

class PlayerProfile;

class IProfileStorage {
 public:
  virtual ~IProfileStorage() = default;

  // Fills the profile with the stored profile of the user (creating it when there is none).
  virtual Platform::Task<void> Load(PlayerProfile& profile, std::uint64_t uid) = 0;
  virtual Platform::Task<void> SaveInfo(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveStats(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveResources(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveLoot(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveSync(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveArsenal(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveCharacters(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveQuests(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> SaveMatches(const PlayerProfile& playerProfile) = 0;
  virtual Platform::Task<void> RemoveUser(std::uint64_t uid) = 0;
};

}  // namespace Korvane::Profile::Store
