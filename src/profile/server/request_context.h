// The frame every profile controller works in: the per-request context (a value whose copies share the
// profile, the client API, the storage and the server end's own state), the controllers' base class and
// the login verifier the server end may install. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "framework/config/guid.h"
#include "messaging/transceiver.h"

namespace Korvane::Profile::Store {
class PlayerProfile;
class IProfileStorage;
class ConnectionId;
struct ResourcesStore;
struct StatsStore;
}  // namespace Korvane::Profile::Store
namespace Korvane::Profile::Api {
class IProfileClientApi;
}
namespace Korvane::Profile::Controllers {
class AppliedBattleLog;
}

namespace Korvane::Profile {

// Vouches that a platform login key (Facebook, Vkontakte, Apple, GameCenter, PlayService) belongs to the
// player asking to bind it. Installed by whoever builds the server end (the social login); with none
// installed platform logins are refused. The connect request carries no proof, so a verifier answers
// from what its own login flow established for that player.
class ILoginVerifier {
 public:
  virtual ~ILoginVerifier() = default;
  virtual bool Vouches(const Store::ConnectionId& id, std::uint64_t uid) = 0;
};

// What one server end keeps across requests that is not the player's profile.
struct ServerEndState {
  ILoginVerifier* LoginVerifier = nullptr;  // borrowed; the builder keeps it alive
  // Battle results applied, by (user id, battle key): a repeat answers as the first (match controller).
  std::shared_ptr<Controllers::AppliedBattleLog> AppliedBattles;
};

// The client's analytics identity; no part of this system fills it, so in-process events carry it empty.
struct AnalyticsIdentity {
  Lumora::Guid Session;
  Lumora::Guid AppKey;
  Lumora::Guid InstallId;
  std::string AppVersion;
  std::string IDFV;
  std::uint16_t GDVersion = 0;
  std::string ClientIp;
  std::string AppsFlyerId;
};

class RequestContext {
 public:
  RequestContext() = default;
  // Profile, client API (may be absent) and storage are borrowed: the server end's owner keeps them alive.
  RequestContext(Store::PlayerProfile& profile, Api::IProfileClientApi* clientApi,
                 Store::IProfileStorage& storage);

  std::uint64_t MessageBits = 0;    // carried, not read
  std::uint32_t MessageOffset = 0;  // carried, not read

  // Throw Lumora::InvalidOperationException on an empty context.
  Store::PlayerProfile& PlayerProfile() const;
  Store::IProfileStorage& Storage() const;
  Api::IProfileClientApi* ClientApi() const { return _clientApi; }
  // Throws Lumora::InvalidOperationException when the context has no client API.
  Api::IProfileClientApi& RequireClientApi() const;

  const AnalyticsIdentity& Analytics() const { return _analytics; }
  void SetAnalytics(AnalyticsIdentity identity) { _analytics = std::move(identity); }
  Lumora::Guid AnalyticsSession() const { return _analytics.Session; }
  std::string AnalyticsSessionStr() const { return _analytics.Session.ToString(); }
  Lumora::Guid AnalyticsAppKey() const { return _analytics.AppKey; }
  std::string AnalyticsAppKeyStr() const { return _analytics.AppKey.ToString(); }
  Lumora::Guid AnalyticsInstallId() const { return _analytics.InstallId; }
  std::string AnalyticsInstallIdStr() const { return _analytics.InstallId.ToString(); }
  const std::string& AnalyticsAppVersion() const { return _analytics.AppVersion; }
  const std::string& AnalyticsIDFV() const { return _analytics.IDFV; }
  std::uint16_t AnalyticsGDVersion() const { return _analytics.GDVersion; }
  const std::string& AnalyticsClientIp() const { return _analytics.ClientIp; }
  const std::string& AppsFlyerId() const { return _analytics.AppsFlyerId; }

  // Shared by every copy of this context; set through any copy (the router's included).
  ServerEndState& ServerEnd() const { return *_serverEnd; }
  void SetLoginVerifier(ILoginVerifier* verifier) const { _serverEnd->LoginVerifier = verifier; }

  // Info, arsenal, loot, characters, quests, matches, resources, stats, sync; needs a client API.
  void SyncAllProfileToClient() const;
  // Info, stats, resources, loot, characters, arsenal, quests, matches, sync.
  void SaveAllProfileToStorage() const;

 private:
  Store::PlayerProfile* _profile = nullptr;
  Api::IProfileClientApi* _clientApi = nullptr;
  Store::IProfileStorage* _storage = nullptr;
  AnalyticsIdentity _analytics;
  std::shared_ptr<ServerEndState> _serverEnd = std::make_shared<ServerEndState>();
};

}  // namespace Korvane::Profile

namespace Korvane::Profile::Controllers {

// The profile sections, for the controllers' saves and pushes.
enum class ESection : std::uint8_t {
  Info,
  Stats,
  Resources,
  Loot,
  Sync,
  Arsenal,
  Characters,
  Quests,
  Matches
};

class ControllerBase {
 public:
  ControllerBase() = default;
  explicit ControllerBase(RequestContext context) : Context(std::move(context)) {}

  RequestContext Context;

  Store::PlayerProfile& Profile() const { return Context.PlayerProfile(); }
  Store::ResourcesStore& Resources() const;
  Store::StatsStore& Stats() const;
  Api::IProfileClientApi& ClientApi() const { return Context.RequireClientApi(); }
  Store::IProfileStorage& Storage() const { return Context.Storage(); }

 protected:
  // Each section's save through the storage, in the order given.
  void Save(std::initializer_list<ESection> sections) const;
  // Each section's sync message with a copy of the section, in the order given.
  void Push(std::initializer_list<ESection> sections) const;
  static Lumora::AsyncApi::ApiTask Answer(Lumora::AsyncApi::EMessageStatus status) {
    return Lumora::AsyncApi::CompletedApiTask(status);
  }
};

}  // namespace Korvane::Profile::Controllers
