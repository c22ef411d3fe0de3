// The network manager's view of the profile game root; see profile_game_layer.h. Main thread only.
#include "network/profile_game_layer.h"

#include "framework/errors.h"
#include "messaging/json_serializer.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/mm_transcoders.h"
#include "profile/server/profile_api_transcoder.h"
#include "profile/server/profile_client_api_transcoder.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"

namespace Korvane::Network {

using Lumora::AsyncApi::JsonSerializer;
using ProfileRoot = Profile::Game;

namespace {

// The cast goes sideways, from the receiver base to an API interface the same object may also
// implement, and gives null when it does not. The const_cast lets the const queries below share
// this helper; they only compare the pointer.
template <class TApi>
TApi* ApiOf(const Lumora::AsyncApi::IReceiver& request) {
  return dynamic_cast<TApi*>(const_cast<Lumora::AsyncApi::IReceiver*>(&request));
}

// Turns the null of a failed cast into an exception, so the setters below never hand the root a
// null API.
template <class TApi>
TApi& RequireApi(Lumora::AsyncApi::IReceiver& request) {
  TApi* api = ApiOf<TApi>(request);
  if (api == nullptr) throw Lumora::ArgumentException("The transcoder serves no lobby API", "request");
  return *api;
}

}  // namespace

IProfileLayer::LobbyTranscoders ProfileGameLayer::CreateProfileTranscoders() {
  // Both members have the same pointer type, so the compiler would accept them swapped: Request
  // comes first, Reply second, as LobbyTranscoders declares them.
  return {std::make_unique<Profile::Api::ProfileApiTranscoder<JsonSerializer>>(),
          std::make_unique<Profile::Api::ProfileClientApiTranscoder<JsonSerializer>>(
              ProfileRoot::ProfileDistributor())};
}

IProfileLayer::LobbyTranscoders ProfileGameLayer::CreateMatchMakerTranscoders() {
  // Same order as for the profile channel, but the reply end feeds the match-maker cache instead
  // of the distributor.
  return {std::make_unique<Profile::Api::MmApiTranscoder<JsonSerializer>>(),
          std::make_unique<Profile::Api::MmClientApiTranscoder<JsonSerializer>>(
              ProfileRoot::GetMatchMakerCache())};
}

bool ProfileGameLayer::IsProfileApiInUse(const Lumora::AsyncApi::IReceiver& request) const {
  auto* api = ApiOf<Profile::Api::IProfileApi>(request);
  // The null check matters: a receiver that is no profile API casts to null, which would otherwise
  // equal a null current API and count as in use.
  return api != nullptr && ProfileRoot::ProfileApi() == api;
}

bool ProfileGameLayer::IsMatchMakerApiInUse(const Lumora::AsyncApi::IReceiver& request) const {
  auto* api = ApiOf<Profile::Api::IMatchMakerApi>(request);
  return api != nullptr && ProfileRoot::MatchMakerApi() == api;
}

void ProfileGameLayer::SetProfileApi(Lumora::AsyncApi::IReceiver& request,
                                     Common::Engine::ResendMessagesStack& stack) {
  // RequireApi runs before the root is called, so a wrong receiver throws with the current API and
  // stack unchanged. The root takes addresses, not ownership: the caller keeps the transcoder and
  // stack alive while they are in use.
  ProfileRoot::SetProfileApi(&RequireApi<Profile::Api::IProfileApi>(request), stack);
}

void ProfileGameLayer::SetMatchMakerApi(Lumora::AsyncApi::IReceiver& request,
                                        Common::Engine::ResendMessagesStack& stack) {
  ProfileRoot::SetMatchMakerApi(&RequireApi<Profile::Api::IMatchMakerApi>(request), stack);
}

void ProfileGameLayer::ResetProfileApi() {
  ProfileRoot::ResetProfileApi();
}

void ProfileGameLayer::ResetMatchMakerApi() {
  ProfileRoot::ResetMatchMakerApi();
}

Profile::Api::IProfileApi* ProfileGameLayer::ProfileApi() {
  return ProfileRoot::ProfileApi();
}

Profile::Api::IMatchMakerApi* ProfileGameLayer::MatchMakerApi() {
  return ProfileRoot::MatchMakerApi();
}

Platform::World* ProfileGameLayer::LobbyWorld() {
  return ProfileRoot::LobbyWorld();
}

void ProfileGameLayer::ClearLocalHostProfile() {
  // Without a local host profile there is nothing to empty, and the call does nothing.
  if (Profile::Store::PlayerProfile* host = ProfileRoot::LocalHostProfile())
    Profile::Store::PlayerProfile::Internal::ClearProfile(*host);
}

}  // namespace Korvane::Network
