// Updater chain of stored profile layouts: reads an old profile file with the store of the layout that
// wrote it, converts it one layout at a time to the current layout and saves it as the current file.
// Stateless; runs on the thread of the profile load that calls it (through the store's updater hook).
//
// Built so far: layouts 20270 and 21110 (versions 20270 to 21119). Older versions fail the update with a
// clear error, which leaves the file as it is and makes the current store refuse saves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/task.h"
#include "profile/migrations/v20270/profile_layout.h"
#include "profile/migrations/v21110/profile_layout.h"
#include "profile/store/player_profile.h"

namespace Korvane::Lobby::Core::Profile::Update {

using CurrentProfile = ::Korvane::Profile::Store::PlayerProfile;

template <class TSerializer>
class Updater {
 public:
  // Stateless: the chain is static, so a task outliving a temporary Updater holds no dangling object.
  static constexpr std::int32_t LastOldVersion = 21119;

  // Reads `file` (the file the current store chose), converts it and saves it with the current store under
  // `uid`. Versions above 21119 do nothing; below 1 the task fails.
  static Platform::Task<void> Update(std::uint64_t uid, std::int32_t fromVersion, std::string file);

  static CurrentProfile ReadVLast(std::uint64_t uid, std::uint32_t version, const std::string& file) {
    return ReadV21_120(uid, version, file);
  }
  static V20270::PlayerProfile ReadV20_270(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V21110::PlayerProfile ReadV21_110(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static CurrentProfile ReadV21_120(std::uint64_t uid, std::uint32_t version, const std::string& file);

  static void UpdateProfile(const V20270::PlayerProfile& from, V21110::PlayerProfile& to);
  static void UpdateProfile(const V21110::PlayerProfile& from, CurrentProfile& to);

  // The section carried by its keys through compact JSON text: shared keys keep their values, keys the
  // target alone reads come out 0 or empty (one warning each), keys the source alone writes are dropped.
  template <class TFrom, class TTo>
  static void SafeCopyJson(const TFrom& from, TTo& to);
};

// Installs the chain as the updater of the config-text profile store; the app calls it at start-up,
// before the first profile load.
void InstallProfileUpdater();

}  // namespace Korvane::Lobby::Core::Profile::Update
