// Updater chain of stored profile layouts: reads an old profile file with the store of the layout that
// wrote it, converts it one layout at a time to the current layout and saves it as the current file.
// Stateless; runs on the thread of the profile load that calls it (through the store's updater hook).
//
// A failed update writes nothing: the file keeps its layout and the current store refuses saves.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/task.h"
#include "profile/migrations/v1/profile_layout.h"
#include "profile/migrations/v2/profile_layout.h"
#include "profile/migrations/v20270/profile_layout.h"
#include "profile/migrations/v21110/profile_layout.h"
#include "profile/migrations/v3/profile_layout.h"
#include "profile/migrations/v4/profile_layout.h"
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
  // The same, done before it returns and without the store's pause after its write (the store's load calls
  // this, so the start-up has the converted profile at once); throws, writing nothing, on failure.
  static void UpdateNow(std::uint64_t uid, std::int32_t fromVersion, const std::string& file);

  static CurrentProfile ReadVLast(std::uint64_t uid, std::uint32_t version, const std::string& file) {
    return ReadV21_120(uid, version, file);
  }
  static V1::PlayerProfile ReadV1(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V2::PlayerProfile ReadV2(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V3::PlayerProfile ReadV3(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V4::PlayerProfile ReadV4(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V20270::PlayerProfile ReadV20_270(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static V21110::PlayerProfile ReadV21_110(std::uint64_t uid, std::uint32_t version, const std::string& file);
  static CurrentProfile ReadV21_120(std::uint64_t uid, std::uint32_t version, const std::string& file);

  static void UpdateProfile(const V1::PlayerProfile& from, V2::PlayerProfile& to);
  static void UpdateProfile(const V2::PlayerProfile& from, V3::PlayerProfile& to);
  // The contracts are drawn anew (the design data's contract packs are read).
  static void UpdateProfile(const V3::PlayerProfile& from, V4::PlayerProfile& to);
  // Throws Lumora::InvalidOperationException when the design data lacks the rank table, an armour piece
  // or the fresh-profile data it reads.
  static void UpdateProfile(const V4::PlayerProfile& from, V20270::PlayerProfile& to);
  static void UpdateProfile(const V20270::PlayerProfile& from, V21110::PlayerProfile& to);
  static void UpdateProfile(const V21110::PlayerProfile& from, CurrentProfile& to);

  // The section carried by its keys through compact JSON text: shared keys keep their values, keys the
  // target alone reads come out 0 or empty (one warning each), keys the source alone writes are dropped.
  template <class TFrom, class TTo>
  static void SafeCopyJson(const TFrom& from, TTo& to);
  // The section's fields laid onto the target position for position. Only for records of one shared
  // template (the same members in the same order, whatever layout number they write) that hold no
  // texts; anything else is copied member by member by its conversion.
  template <template <std::uint16_t> class TSection, std::uint16_t From, std::uint16_t To>
  static void SafeCopyBinary(const TSection<From>& from, TSection<To>& to) {
    static_assert(
        std::is_trivially_copyable_v<TSection<From>> && sizeof(TSection<From>) == sizeof(TSection<To>),
        "a byte copy needs plain records of the same layout");
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(TSection<From>));
  }
  // The typed loot box of a layout-2 loot index; None for other indexes and ids the design data lacks.
  static GDI::EntityType ConvertIndexLootToEntityType(std::uint8_t index);
  // The highest upgrade level of the armour piece that the player's level (or rank, for a rank piece)
  // unlocks; 0 when the first upgrade is locked.
  static std::uint8_t MaxAvailableLevel(GDI::EWear wear, std::uint8_t element, std::uint8_t level,
                                        std::uint8_t rank);

 private:
  // The checks and log line of an update, then the converted profile under `uid`.
  static CurrentProfile Convert(std::uint64_t uid, std::int32_t fromVersion, const std::string& file);
};

// Installs the chain as the updater of the config-text profile store; the app calls it at start-up,
// before the first profile load.
void InstallProfileUpdater();

}  // namespace Korvane::Lobby::Core::Profile::Update
