// The offline channel's server-side sync point; see profile_api_sync_point.h. Main thread only.
#include "profile/server/profile_api_sync_point.h"

#include "framework/logger.h"
#include "messaging/binary_serializer.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Profile {

using Lumora::Utils::Logger::Debug;

// The context is built from the working profile and the storage, so both must exist before it.
// Members are initialised in the order of their declaration, not of this list; keep the context
// declared last in the header.
ProfileApiSyncPoint::ProfileApiSyncPoint(Api::IProfileClientApi* clientApi,
                                         const Store::PlayerProfile& profileCache)
    : DefaultTransceiver("[ProfileApiSyncPoint]"),
      _profileCache(&profileCache),
      _requestProfile(std::make_unique<Store::PlayerProfile>(Store::PlayerProfile::CreateEmpty())),
      _nullStorage(std::make_unique<Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer>>()),
      _requestContext(*_requestProfile, clientApi, *_nullStorage) {}

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// deleting them needs the full types.
ProfileApiSyncPoint::~ProfileApiSyncPoint() = default;

void ProfileApiSyncPoint::Receive(MessageHeader header, std::span<const std::uint8_t> buffer,
                                  std::int32_t bodyOffset) {
  try {
    // A profile that is already filled is left alone, so changes made by earlier requests stay
    // visible to later ones. The version is set after the copy so that the copy cannot overwrite
    // it.
    if (_requestProfile->IsEmpty()) {
      Store::PlayerProfile::Internal::CopyProfile(*_profileCache, *_requestProfile);
      _requestProfile->StatsMut().Version = Store::ProfileLayoutVersion;
    }
    DefaultTransceiver::Receive(header, buffer, bodyOffset);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

Lumora::AsyncApi::ApiTask ProfileApiSyncPoint::Send(Lumora::AsyncApi::EChannel channel, MessageHeader header,
                                                    std::span<std::uint8_t> buffer,
                                                    std::int32_t bytesToSend) {
  // The header must be in the buffer before the reply goes down.
  header.Write(buffer);
  auto sending = DefaultTransceiver::Send(channel, header, buffer, bytesToSend);
  (void)sending;  // the reply is not awaited: the client's window completes the request
  return Lumora::AsyncApi::CompletedApiTask();
}

}  // namespace Korvane::Profile
