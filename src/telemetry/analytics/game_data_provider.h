// The player-data source of the analytics client, implemented by the client game root and registered
// with Analytics::SetGameDataProvider; and the login outcome and provider names the login events read.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "telemetry/analytics/pulsegrid_records.h"

namespace Korvane::Integrations {

enum class SocialNetwork : std::int32_t { FB = 0, VK = 1 };
// Hides the ::Platform namespace inside Korvane::Integrations: write ::Platform:: for the engine there.
enum class Platform : std::int32_t { PlayServices = 0, GameCenter = 1, SignInWithApple = 2 };
enum class UserProgressType : std::int32_t { Level = 0, League = 1, Rank = 2, Experience = 3 };

std::string_view ToString(SocialNetwork network);
std::string_view ToString(Platform platform);

// The outcome of one login: an empty Error means success.
struct LoginResult {
  std::string Error;
  std::string ErrorReason;
  std::string ErrorDescription;
  std::string AccessToken;
  std::string UserId;
  std::string FirstName;
  std::string LastName;
  std::string MiddleName;
  std::string ShortName;
  std::string Name;
  std::string Nickname;
  std::string NamePrefix;
  std::string NameSuffix;
  std::string Email;
  std::optional<bool> Underage;
  // The provider's proof of the login (access token, identity token or server auth code), for the caller
  // to hand to the profile server; never logged or sent to analytics.
  std::string Proof;
};

class IGameDataProvider {
 public:
  using UserProgressSection = PulsegridDataModel::Common::UserProgressSection;
  using UserSection = PulsegridDataModel::Common::UserSection;
  using Slice = PulsegridDataModel::UserProgressSlicePackage;

  virtual ~IGameDataProvider() = default;
  virtual UserProgressSection GetUserProgress(std::int64_t userId) = 0;
  virtual UserSection GetUser(std::int64_t userId) = 0;
  virtual Slice::ResourcesSection GetUserResources() = 0;
  virtual Slice::LootboxesSection GetUserLootboxes(const std::string& progressSliceKey) = 0;
  virtual Slice::StatisticsSection GetUserStatistics() = 0;
  virtual Slice::ProgressSection GetUserTotalProgress() = 0;
  virtual Slice::SettingsSection GetUserSettings() = 0;
  virtual Slice::ContractsSection GetUserContracts(const std::string& progressSliceKey) = 0;
  virtual Slice::ArsenalSection GetUserArsenal(const std::string& progressSliceKey) = 0;
  virtual Slice::AbilitiesSection GetUserAbilities(const std::string& progressSliceKey) = 0;
  virtual Slice::AuthSection GetUserAuth() = 0;
  virtual std::string GetQualitySetting() = 0;
  virtual std::string GetUserCharacter() = 0;
  virtual std::string GetLanguage() = 0;
  virtual bool IsOnline() = 0;
  virtual std::uint64_t GetUserId() = 0;
  virtual std::uint16_t GetGDVersion() = 0;
  virtual bool CollectFpsActive() = 0;
  virtual bool IsProfileServer() = 0;
  virtual std::string PlayerName() = 0;
};

}  // namespace Korvane::Integrations
