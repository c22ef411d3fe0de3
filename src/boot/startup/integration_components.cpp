// Integration components of the client's game root and the social login verifier; see
// integration_components.h. Main thread only.
#include "boot/startup/integration_components.h"

#include <optional>

#include "integrations/apps_flyer_integration.h"
#include "platform/game_object.h"
#include "profile/server/request_context.h"
#include "profile/store/connection_id.h"
#include "social/attribution.h"
#include "social/auth.h"
#include "telemetry/metrics/tracegrid_integration.h"

namespace Korvane::Boot {

namespace {

using Profile::Store::ETypeConnection;

std::optional<Integrations::ELoginProvider> ProviderOf(ETypeConnection type) {
  switch (type) {
    case ETypeConnection::Facebook:
      return Integrations::ELoginProvider::Facebook;
    case ETypeConnection::Apple:
      return Integrations::ELoginProvider::Apple;
    case ETypeConnection::PlayService:
      return Integrations::ELoginProvider::PlayGames;
    default:
      return std::nullopt;  // no provider of this process signs these in
  }
}

class SocialVerifier final : public Profile::ILoginVerifier {
 public:
  // The in-process server serves this process's one player, so a login its provider answered is that
  // player's; the key must be the very user id the provider gave.
  bool Vouches(const Profile::Store::ConnectionId& id, std::uint64_t) override {
    const auto provider = ProviderOf(id.Type());
    return provider && Integrations::Auth::HasSignedIn(*provider, id.Key());
  }
};

}  // namespace

void RegisterIntegrationClasses() {
  static const bool done = [] {
    Integrations::RegisterSocialClasses();
    Platform::ComponentCatalogue().Add<Integrations::TracegridIntegration>();
    return true;
  }();
  (void)done;
}

void AddClientIntegrations(Platform::GameObject& game) {
  auto* fb = game.AddComponent<Integrations::FBIntegration>();
  auto* apple = game.AddComponent<Integrations::AppleAuthIntegration>();
  auto* social = game.AddComponent<Integrations::SocialIntegration>();
  auto* auth = game.AddComponent<Integrations::Auth>();
  auth->_fb = fb;
  auth->_appleAuth = apple;
  auth->_social = social;
  game.AddComponent<Integrations::AppsFlyerIntegration>();
  game.AddComponent<Integrations::MyTrackerIntegration>();
  game.AddComponent<Integrations::Ads>();
  game.AddComponent<Integrations::IronSourceIntegration>();
  // Off on a client (its designer switch): it disables itself; the battle host's own copy runs the agent.
  game.AddComponent<Integrations::TracegridIntegration>();
}

Profile::ILoginVerifier& SocialLoginVerifier() {
  static SocialVerifier verifier;
  return verifier;
}

}  // namespace Korvane::Boot
