// The answering routines of the lobby servers: run one decoded request, wait for its result and answer it
// with exactly one status message carrying the request's id and sequence number (ServerFail when the
// request fails). Started and not awaited: the frame belongs to the task scheduler until it ends. Main
// thread only; nothing is kept between requests.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "framework/logger.h"
#include "messaging/transceiver.h"
#include "profile/server/match_maker_api.h"
#include "profile/server/profile_api.h"

namespace Korvane::Profile {

using RequestHandler = std::function<Lumora::AsyncApi::ApiTask(Lumora::AsyncApi::MessageHeader)>;

namespace Detail {
void LogMsid(std::uint32_t msid);
void LogNoClientApi(std::string_view helper);
}  // namespace Detail

struct ProfileAwaitHelper {
  // TClientApi: the reply transcoder, with StatusMessage(msg, status, msgSid).
  template <class TClientApi>
  static Platform::Task<void> ReceiveAsync(Lumora::AsyncApi::MessageHeader header, RequestHandler handler,
                                           TClientApi* clientApi) {
    using Lumora::AsyncApi::EMessageStatus;
    const auto msg = static_cast<Api::EProfileApiMessage>(header.MessageType);
    EMessageStatus status = EMessageStatus::ServerFail;
    try {
      const Lumora::AsyncApi::ApiResponse response = co_await handler(header);
      status = response.Status;
    } catch (...) {
      Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    }
    Detail::LogMsid(header.ProfileMsgSid());
    if (clientApi == nullptr) {
      Detail::LogNoClientApi("[ProfileAwaitHelper]");
      co_return;
    }
    try {
      clientApi->StatusMessage(msg, status, header.ProfileMsgSid());
    } catch (...) {
      Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    }
  }
};

struct MmAwaitHelper {
  using MmRequestHandler =
      std::function<Lumora::AsyncApi::ApiTask(Lumora::AsyncApi::MessageHeader, std::string_view)>;

  template <class TClientApi>
  static Platform::Task<void> ReceiveAsyc(Lumora::AsyncApi::MessageHeader header, std::string countryCode,
                                          MmRequestHandler handler, TClientApi* clientApi) {
    using Lumora::AsyncApi::EMessageStatus;
    const auto msg = static_cast<Api::EMatchMakerMessage>(header.MessageType);
    EMessageStatus status = EMessageStatus::ServerFail;
    try {
      const Lumora::AsyncApi::ApiResponse response = co_await handler(header, countryCode);
      status = response.Status;
    } catch (...) {
      Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    }
    if (clientApi == nullptr) {
      Detail::LogNoClientApi("[MmAwaitHelper]");
      co_return;
    }
    try {
      clientApi->StatusMessage(msg, status, header.ProfileMsgSid());
    } catch (...) {
      Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    }
  }
};

}  // namespace Korvane::Profile
