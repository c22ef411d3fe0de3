// The in-process profile server's end of the offline channel: lends the server a working copy of the
// client's profile cache (taken at the first request, and again after the copy was cleared), and stamps
// the header of every reply. Its request context (working profile, reply transcoder, a storage that stores
// nothing) is shared with the in-process router and the local battle profile API. Owned by the profile
// game root; main thread only.
#pragma once

#include <memory>

#include "messaging/transceiver.h"
#include "profile/server/request_context.h"

namespace Korvane::Profile::Store {
class PlayerProfile;
class IProfileStorage;
}  // namespace Korvane::Profile::Store

namespace Korvane::Profile {

class ProfileApiSyncPoint final : public Lumora::AsyncApi::DefaultTransceiver {
 public:
  using MessageHeader = Lumora::AsyncApi::MessageHeader;

  // Both borrowed: the reply transcoder and the client's profile cache outlive the sync point.
  ProfileApiSyncPoint(Api::IProfileClientApi* clientApi, const Store::PlayerProfile& profileCache);
  ~ProfileApiSyncPoint() override;

  // A copy: every copy shares the working profile, client API and storage.
  RequestContext GetRequestContext() const { return _requestContext; }
  // The working profile (the in-process server's own).
  Store::PlayerProfile& RequestProfile() { return *_requestProfile; }

  // Fills an empty working profile from the cache, then hands the request on; a failure in either step is
  // logged and the request dropped (the client's resend window times it out).
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  // Writes the header into the buffer's first 8 bytes and hands the reply down; answers Ok at once.
  Lumora::AsyncApi::ApiTask Send(Lumora::AsyncApi::EChannel channel, MessageHeader header,
                                 std::span<std::uint8_t> buffer, std::int32_t bytesToSend) override;

 private:
  const Store::PlayerProfile* _profileCache;
  std::unique_ptr<Store::PlayerProfile> _requestProfile;
  std::unique_ptr<Store::IProfileStorage> _nullStorage;
  RequestContext _requestContext;
};

}  // namespace Korvane::Profile
