// Both ends of both match-maker directions. MmApiTranscoder writes the lobby's requests (client end) and
// decodes them for the served match maker, answered through MmAwaitHelper (server end); MmClientApiTranscoder
// writes the match maker's replies (server end) and decodes them for the lobby (client end). Generic over
// the serializer: JSON online, binary on the offline loopback. One per channel; main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/logger.h"
#include "integrations/tracegrid.h"
#include "messaging/transcoder.h"
#include "profile/server/await_helpers.h"
#include "profile/server/lobby_wire.h"
#include "profile/server/match_maker_api.h"

namespace Korvane::Profile::Api {

namespace Detail {
// Carries match-maker calls over a channel by turning each interface call into a message and each
// message back into the same call. On the way out a method starts a message, writes its fields
// into the inherited Serializer and hands the id to Send. On the way in Receive passes to the base
// class, and ReadMessage decodes the fields and calls the Receiver. Requests take one more step:
// the await helper runs ReceiveAsync and answers its status through ClientApi. Field order and
// alignment are a contract between writer and reader, since the binary form holds values without
// names.
void LogUnsupportedEncoding(std::string_view transcoder, Lumora::AsyncApi::ENetworkEncoding encoding);
void LogMm(std::string_view text);
void LogMmReceiveError(std::uint8_t messageType);
void LogMmForeignUid(std::uint64_t uid, std::optional<std::uint64_t> served);
}  // namespace Detail

// [SECTION] Replies

template <class TSerializer>
class MmClientApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IMatchMakerClientApi>,
                                    public IMatchMakerClientApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IMatchMakerClientApi>;
  using MessageHeader = Lumora::AsyncApi::MessageHeader;
  using EChannel = Lumora::AsyncApi::EChannel;
  using Msg = EMatchMakerClientMessage;

 public:
  // "matchesCount" is one byte.
  static constexpr std::size_t MaxMatches = 255;

  // A writing end needs the sender, and may pass a null receiver. ReadMessage uses the receiver
  // without checking it, so a transcoder built that way must not be given messages to decode.
  MmClientApiTranscoder(Lumora::AsyncApi::ISender* sender, IMatchMakerClientApi* receiver)
      : Base(sender, receiver) {}
  explicit MmClientApiTranscoder(IMatchMakerClientApi* receiver) : Base(receiver) {}

  void SetSender(Lumora::AsyncApi::ISender* sender) override { Base::SetSender(sender); }

  // The interface form has no request to refer to, so it sends sequence number 0.
  void StatusMessage(EMatchMakerMessage msg, Lumora::AsyncApi::EMessageStatus status) override {
    StatusMessage(msg, status, 0);
  }
  // msgSid is the sequence number of the request being answered. It travels in the reply's header
  // rather than its body, which is how the sender of request 5 can match the status to it.
  void StatusMessage(EMatchMakerMessage msg, Lumora::AsyncApi::EMessageStatus status, std::uint32_t msgSid) {
    this->StartMessage();
    this->Serializer.SetByte("msg", static_cast<std::uint8_t>(msg));
    this->Serializer.SetByte("status", static_cast<std::uint8_t>(status));
    Send(Msg::StatusMessage, msgSid, EChannel::Reliable);
  }
  void ConnectToBattle(Common::Core::BattleConnectData data) override {
    this->StartMessage();
    data.Save(this->Serializer);
    Send(Msg::ConnectToBattle, 0, EChannel::Reliable);
  }
  // More than 255 matches cannot be counted in the message: the list is cut to its first 255.
  void ReceiveMatchesEnvironment(std::vector<MatchAppearance> matches, float timeToRefresh) override {
    auto& s = this->Serializer;
    this->StartMessage();
    // ReadMessage makes the same Align4 call before reading refreshTime. Removing one of the two
    // would shift the binary fields whenever the position is not already a multiple of four.
    s.Align4();
    s.SetSingle("refreshTime", timeToRefresh);
    // The cap must come before the cast to one byte. With 300 matches the count is 255; without
    // the cap 300 would wrap to 44 while the loop wrote 300 entries.
    const std::size_t count = std::min(MaxMatches, matches.size());
    s.SetByte("matchesCount", static_cast<std::uint8_t>(count));
    // The index lets each entry have its own field names in JSON, such as "type0" and
    // "appearance0".
    for (std::size_t i = 0; i < count; ++i) matches[i].Save(s, static_cast<std::int32_t>(i));
    Send(Msg::Matches, 0, EChannel::Reliable);
  }

  // Common exit for replies: it expects the fields to be written already, sends them, then counts
  // the size. The task is dropped because nothing here waits for the outcome of a reply.
  void Send(Msg type, std::uint32_t msgSid, EChannel channel) {
    const auto id = static_cast<std::uint8_t>(type);
    if (Wire::TraceLogOn()) Detail::LogMm("[MmClientApiTranscoder] - Send: " + ToString(type));
    auto task = this->SendMessage(id, channel, static_cast<std::int32_t>(msgSid));
    (void)task;
    // Read after SendMessage, from the header at the start of the buffer, so the metric covers
    // header and body together.
    const std::int32_t size = Lumora::AsyncApi::MessageHeader::FromBuffer(this->Buffer(), 0).SizeWithHeader();
    // Each message is counted twice, under its own name and in the total, so adding the total to
    // the named metrics would double the figure.
    Integrations::Tracegrid::Increment(_sendNames.Get(id, [type] { return ToString(type); }), size);
    Integrations::Tracegrid::Increment(_sendNames.Total(), size);
  }

  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    if (Wire::TraceLogOn())
      Detail::LogMm("[MmClientApiTranscoder] - ReceiveAsync: " +
                    ToString(static_cast<Msg>(header.MessageType)));
    Base::Receive(header, buffer, bodyOffset);
  }
  // A request that timed out is reported by the resend window's own result.
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}

 protected:
  void ReadMessage(MessageHeader header) override {
    auto& s = this->Serializer;
    Wire::CheckReceivedBody(s);
    switch (static_cast<Msg>(header.MessageType)) {
      case Msg::StatusMessage: {
        // Read into a local first, because C++ does not fix the order in which arguments are
        // evaluated. With both reads inside the call, the status byte could be taken for the
        // message byte in the binary form.
        const auto msg = static_cast<EMatchMakerMessage>(s.GetByte("msg"));
        this->Receiver->StatusMessage(msg,
                                      static_cast<Lumora::AsyncApi::EMessageStatus>(s.GetByte("status")));
        return;
      }
      case Msg::ConnectToBattle: {
        Common::Core::BattleConnectData data{};
        data.Load(s);
        this->Receiver->ConnectToBattle(std::move(data));
        return;
      }
      case Msg::Matches: {
        s.Align4();
        const float refreshTime = s.GetSingle("refreshTime");
        const std::uint8_t count = s.GetByte("matchesCount");
        // Checks the announced count against the entries before the vector is sized and filled. A
        // JSON body that says 2 but holds only "type0" throws here, and the receiver is not
        // called.
        Wire::CheckIndexedCount(s, "type", count);
        std::vector<MatchAppearance> matches(count);
        for (std::int32_t i = 0; i < count; ++i) matches[static_cast<std::size_t>(i)].Load(s, i);
        this->Receiver->ReceiveMatchesEnvironment(std::move(matches), refreshTime);
        return;
      }
    }
    // Each case above returns, so only an id without a case gets here. The exception goes up to
    // the channel's delivery.
    Lumora::AsyncApi::Detail::ThrowUnknownMessageId(header.MessageType);
  }

 private:
  Wire::MetricNames _sendNames{"SendMsgSize"};
};

// [SECTION] Requests

template <class TSerializer>
class MmApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IMatchMakerApi>,
                              public IMatchMakerApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IMatchMakerApi>;
  using MessageHeader = Lumora::AsyncApi::MessageHeader;
  using EChannel = Lumora::AsyncApi::EChannel;
  using ApiTask = Lumora::AsyncApi::ApiTask;
  using Msg = EMatchMakerMessage;

 public:
  // The country code the server end hands to the match maker: it never travels.
  static constexpr std::string_view DefaultCountryCode = "default";

  MmApiTranscoder(Lumora::AsyncApi::ISender* sender, IMatchMakerApi* receiver) : Base(sender, receiver) {}
  explicit MmApiTranscoder(IMatchMakerApi* receiver = nullptr) : Base(receiver) {}

  void SetSender(Lumora::AsyncApi::ISender* sender) override { Base::SetSender(sender); }

  // Server end: where replies go; set by whoever builds the server end, borrowed.
  MmClientApiTranscoder<TSerializer>* ClientApi = nullptr;
  // Server end: the uid of the client this end serves (offline the local profile's uid, handed down by
  // the channel's builder; a networked end its session's uid). A StartMatch naming another uid, or any
  // while none is set, answers Locked: the match maker would load, and seat, the profile it names.
  std::optional<std::uint64_t> ServedUid;

  // The wire order differs from the parameter order: uid and hash come first, then the match id.
  // ReceiveAsync reads in exactly this order, so a field has to be added or moved in both places.
  // The last parameter, the country code, is left unnamed because it is not sent.
  ApiTask StartMatch(std::uint16_t matchUid, std::uint64_t uid, std::optional<std::string_view> installId,
                     std::uint8_t protocolVersion, std::optional<std::string_view> appVersion,
                     std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
                     std::optional<std::string_view> appsFlyerId, std::optional<std::string_view> sessionKey,
                     std::optional<std::string_view> contractKey, std::int32_t clientHash,
                     std::string_view) override {
    auto& s = this->Serializer;
    this->StartMessage();
    // Places the uid on an eight-byte boundary, and ReceiveAsync aligns the same way before
    // reading it.
    s.Align8();
    s.SetUInt64("Uid", uid);
    s.SetInt32("hash", clientHash);
    s.SetUInt16("MatchId", matchUid);
    s.SetString("installId", installId);
    s.SetByte("protocolVersion", protocolVersion);
    s.SetString("appVersion", appVersion);
    s.SetString("appKey", appKey);
    s.SetString("advertisingId", advertisingId);
    s.SetString("appsFlyerId", appsFlyerId);
    s.SetString("sessionKey", sessionKey);
    // Unlike the other optional texts, a missing contract key is sent as empty text, so the
    // receiving end cannot tell "none" from "empty".
    s.SetString("contractKey", contractKey.value_or(std::string_view()));
    return Send(Msg::StartMatch, EChannel::Reliable);
  }
  ApiTask GetMatches(std::uint8_t level) override {
    this->StartMessage();
    this->Serializer.SetByte("level", level);
    return Send(Msg::GetMatches, EChannel::Reliable);
  }
  // Only the name is sent. The two numbers are dropped here and the server end passes zeros in
  // their place, so RunCheat("win", 5, 6) arrives as RunCheat("win", 0, 0).
  ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t, std::int32_t) override {
    this->StartMessage();
    this->Serializer.SetString("cheatName", name);
    return Send(Msg::RunCheat, EChannel::Reliable);
  }

  // Returns the task, unlike the Send for replies, so the caller can wait for the request's
  // result.
  ApiTask Send(Msg type, EChannel channel) {
    if (Wire::TraceLogOn()) Detail::LogMm("[MMApiTranscoder] - Send: " + ToString(type));
    return this->SendMessage(static_cast<std::uint8_t>(type), channel);
  }

  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    // Stops before the base class decodes anything, since this serializer cannot read the other
    // format. Such a message is logged and gets no reply.
    if (header.Encoding() != this->Serializer.Encoding()) {
      Detail::LogUnsupportedEncoding("[MMApiTranscoder]", header.Encoding());
      return;
    }
    Base::Receive(header, buffer, bodyOffset);
  }
  // Not supported on the server end; logged and ignored so a channel error cannot break a delivery.
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t>, std::int32_t) override {
    Detail::LogMmReceiveError(header.MessageType);
  }

  // Decodes one request and returns the task whose status becomes the answer. It does not send the
  // reply itself; ReadMessage hands it to the await helper for that.
  ApiTask ReceiveAsync(MessageHeader header, std::string_view countryCode) {
    const std::uint8_t id = header.MessageType;
    const auto type = static_cast<Msg>(id);
    if (Wire::TraceLogOn())
      Detail::LogMm("[MMApiTranscoder] - ReceiveAsync: " + ToString(type) +
                    " BodySize: " + std::to_string(header.BodySize));
    const std::int32_t size = header.SizeWithHeader();
    // Counted before the body is checked, so refused and unknown requests appear in the metrics
    // too.
    Integrations::Tracegrid::Increment(_recvNames.Get(id, [type] { return ToString(type); }), size);
    Integrations::Tracegrid::Increment(_recvNames.Total(), size);
    auto& s = this->Serializer;
    Wire::CheckReceivedBody(s);
    switch (type) {
      case Msg::StartMatch: {
        s.Align8();
        const std::uint64_t uid = s.GetUInt64("Uid");
        // The empty check must come first, as it guards the dereference. If 7 is served and the
        // message names 1234567890123, the answer is Locked; the remaining fields stay unread and
        // the match maker is not called.
        if (!ServedUid || *ServedUid != uid) {
          Detail::LogMmForeignUid(uid, ServedUid);
          return Lumora::AsyncApi::CompletedApiTask(Lumora::AsyncApi::EMessageStatus::Locked);
        }
        // Separate locals keep the reads in the writer's order, which reads placed directly in the
        // argument list would not guarantee.
        const std::int32_t hash = s.GetInt32("hash");
        const std::uint16_t matchId = s.GetUInt16("MatchId");
        const auto installId = s.GetString("installId");
        const std::uint8_t protocolVersion = s.GetByte("protocolVersion");
        const auto appVersion = s.GetString("appVersion");
        const auto appKey = s.GetString("appKey");
        const auto advertisingId = s.GetString("advertisingId");
        const auto appsFlyerId = s.GetString("appsFlyerId");
        const auto sessionKey = s.GetString("sessionKey");
        const auto contractKey = s.GetString("contractKey").value_or(std::string());
        return this->Receiver->StartMatch(matchId, uid, installId, protocolVersion, appVersion, appKey,
                                          advertisingId, appsFlyerId, sessionKey, contractKey, hash,
                                          countryCode);
      }
      case Msg::GetMatches:
        return this->Receiver->GetMatches(s.GetByte("level"));
      case Msg::RunCheat:
        return this->Receiver->RunCheat(s.GetString("cheatName"), 0, 0);
    }
    // Raised inside the await helper's call, so the sender of an unknown request still gets a
    // reply with its sequence number.
    Lumora::AsyncApi::Detail::ThrowUnknownMessageId(id);
  }

 protected:
  void ReadMessage(MessageHeader header) override {
    // The lambda captures this, so the transcoder must stay alive for as long as the helper may
    // call it. ClientApi is passed as it stands at this moment and therefore has to be set before
    // the first delivery.
    auto answering = MmAwaitHelper::ReceiveAsyc(
        header, std::string(DefaultCountryCode),
        [this](MessageHeader h, std::string_view country) { return ReceiveAsync(h, country); }, ClientApi);
    (void)answering;
  }

 private:
  Wire::MetricNames _recvNames{"RecvMsgSize"};
};

}  // namespace Korvane::Profile::Api
