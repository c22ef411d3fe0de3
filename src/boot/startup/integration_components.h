// The integration components the client's game root carries (login providers behind Auth, attribution,
// tracker, the two placeholders, the metrics component) and the social login's verifier that the
// in-process profile server consults before it binds a platform login. Main thread only.
#pragma once

namespace Platform {
class GameObject;
}
namespace Korvane::Profile {
class ILoginVerifier;
}

namespace Korvane::Boot {

// Catalogue entries of every integration component. Idempotent.
void RegisterIntegrationClasses();

// Adds the components to the game root being built; Auth's provider references point at this object's.
void AddClientIntegrations(Platform::GameObject& game);

// Vouches for a Facebook, Apple or Play Games login that a provider of this process answered with the
// same user id; every other login is refused. Lives for the process.
Profile::ILoginVerifier& SocialLoginVerifier();

}  // namespace Korvane::Boot
