// Info section of the player profile (user id, nickname, icon, rename count, login keys) and the short
// summary of another stored profile sent when a login is already bound elsewhere. Plain value records;
// main thread (the rename price reads the current design data).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/price.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Store {

struct InfoStore {
  // A stored name equal to this reads as the empty text.
  static constexpr std::string_view UnnamedMarker = "??^@ -unnamed- @^??";

  std::uint64_t Uid = 0;
  std::uint16_t Version = 0;
  std::uint16_t LastSliceDays = 0;
  std::uint16_t LastSliceSeconds = 0;
  std::uint16_t ProfileIconIndex = 0;
  std::uint16_t RenameNicknameCount = 0;
  std::optional<std::string> Name;  // absent and empty are different
  std::optional<std::string> FacebookId;
  std::optional<std::string> VkontakteId;
  std::optional<std::string> AppleId;
  std::optional<std::string> GameCenterId;
  std::optional<std::string> PlayServiceId;
  std::optional<std::string> AdvertisingId;
  std::optional<std::string> DeviceId;
  std::optional<std::string> PublicId;

  // The next nickname change: free up to the design free count, then (count − free) × base price ×
  // multiplier rounded half to even; the product is taken in 64 bits and held to the amount's range.
  GDI::Loot::Price CalculateRenameNicknamePrice() const;

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static InfoStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const InfoStore&, const InfoStore&) = default;
};

// Lower case by culture-invariant simple case mapping of every code point (non-ASCII letters too).
std::string ToLowerInvariant(std::string_view utf8);

struct ProfileDuplicateData {
  std::uint32_t SoftMoney = 0;
  std::uint32_t HardMoney = 0;
  std::uint16_t Wexel = 0;
  std::uint8_t Level = 0;
  std::uint8_t Rank = 0;
  std::uint8_t BuyedWeapons = 0;
  std::optional<std::string> NickName;

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static ProfileDuplicateData CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const ProfileDuplicateData&, const ProfileDuplicateData&) = default;
};

}  // namespace Korvane::Profile::Store
