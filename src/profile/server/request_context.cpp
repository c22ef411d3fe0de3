// The request context's whole-profile push and save, and the controllers' section helpers.
#include "profile/server/request_context.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"

namespace Korvane::Profile {

// The profile and the storage come in as references and are kept as pointers, so a context built
// here has both, while the client API may be null. Nothing is checked at this point; a missing
// client shows when RequireClientApi is called.
RequestContext::RequestContext(Store::PlayerProfile& profile, Api::IProfileClientApi* clientApi,
                               Store::IProfileStorage& storage)
    : _profile(&profile), _clientApi(clientApi), _storage(&storage) {}

// The pointer is null only in a default-constructed context. The method is const yet returns a
// mutable profile, because the context borrows the profile and changes through any copy reach the
// same object.
Store::PlayerProfile& RequestContext::PlayerProfile() const {
  if (_profile == nullptr) throw Lumora::InvalidOperationException("[RequestContext] no player profile");
  return *_profile;
}

Store::IProfileStorage& RequestContext::Storage() const {
  if (_storage == nullptr) throw Lumora::InvalidOperationException("[RequestContext] no profile storage");
  return *_storage;
}

// Unlike the two accessors above, this can also throw on a context built with a profile and a
// storage, since the client API is optional. Callers that can work without a client use ClientApi
// and test for null.
Api::IProfileClientApi& RequestContext::RequireClientApi() const {
  if (_clientApi == nullptr) throw Lumora::InvalidOperationException("[RequestContext] no client API");
  return *_clientApi;
}

void RequestContext::SyncAllProfileToClient() const {
  Lumora::Utils::Logger::Debug::Log(
      "[RequestContext] [SyncAllProfileToClient] send all profile to client...");
  // Client and profile are both resolved before the first message, so a context lacking either one
  // throws with nothing sent.
  Api::IProfileClientApi& client = RequireClientApi();
  const Store::PlayerProfile& p = PlayerProfile();
  client.SyncInfo(p.Info());
  client.SyncArsenal(p.Arsenal());
  client.SyncLoot(p.Loot());
  client.SyncCharacters(p.Characters());
  client.SyncQuests(p.Quests());
  client.SyncMatches(p.Matches());
  client.SyncResources(p.Resources());
  client.SyncStats(p.Stats());
  client.SyncSync(p.Sync());
}

void RequestContext::SaveAllProfileToStorage() const {
  const Store::PlayerProfile& p = PlayerProfile();
  // Needs no client API. If one of the saves below throws, the sections after it are not saved by
  // this call.
  Store::IProfileStorage& storage = Storage();
  p.SaveInfo(storage);
  p.SaveStats(storage);
  p.SaveResources(storage);
  p.SaveLoot(storage);
  p.SaveCharacters(storage);
  p.SaveArsenal(storage);
  p.SaveQuests(storage);
  p.SaveMatches(storage);
  p.SaveSync(storage);
}

}  // namespace Korvane::Profile

namespace Korvane::Profile::Controllers {

// Returns the live section, so a controller's change takes effect in memory at once; it reaches
// the storage and the client only when Save and Push are called for that section.
Store::ResourcesStore& ControllerBase::Resources() const {
  return Profile().ResourcesMut();
}

Store::StatsStore& ControllerBase::Stats() const {
  return Profile().StatsMut();
}

// Sections go out in list order and a section listed twice is saved twice. The switch has no
// default, so a new ESection value needs a case here and in Push, or it is passed over silently.
void ControllerBase::Save(std::initializer_list<ESection> sections) const {
  const Store::PlayerProfile& p = Profile();
  Store::IProfileStorage& storage = Storage();
  for (ESection section : sections) {
    switch (section) {
      case ESection::Info:
        p.SaveInfo(storage);
        break;
      case ESection::Stats:
        p.SaveStats(storage);
        break;
      case ESection::Resources:
        p.SaveResources(storage);
        break;
      case ESection::Loot:
        p.SaveLoot(storage);
        break;
      case ESection::Sync:
        p.SaveSync(storage);
        break;
      case ESection::Arsenal:
        p.SaveArsenal(storage);
        break;
      case ESection::Characters:
        p.SaveCharacters(storage);
        break;
      case ESection::Quests:
        p.SaveQuests(storage);
        break;
      case ESection::Matches:
        p.SaveMatches(storage);
        break;
    }
  }
}

// The client is resolved before the loop, so without one even an empty list throws. The
// StatsController methods call Save first, which means an exception from the storage keeps their
// section pushes from going out.
void ControllerBase::Push(std::initializer_list<ESection> sections) const {
  const Store::PlayerProfile& p = Profile();
  Api::IProfileClientApi& client = ClientApi();
  for (ESection section : sections) {
    switch (section) {
      case ESection::Info:
        client.SyncInfo(p.Info());
        break;
      case ESection::Stats:
        client.SyncStats(p.Stats());
        break;
      case ESection::Resources:
        client.SyncResources(p.Resources());
        break;
      case ESection::Loot:
        client.SyncLoot(p.Loot());
        break;
      case ESection::Sync:
        client.SyncSync(p.Sync());
        break;
      case ESection::Arsenal:
        client.SyncArsenal(p.Arsenal());
        break;
      case ESection::Characters:
        client.SyncCharacters(p.Characters());
        break;
      case ESection::Quests:
        client.SyncQuests(p.Quests());
        break;
      case ESection::Matches:
        client.SyncMatches(p.Matches());
        break;
    }
  }
}

}  // namespace Korvane::Profile::Controllers
