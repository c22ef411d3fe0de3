// Both ends of the profile reply direction: on the server each IProfileClientApi call is written as one
// message and handed to the sender (not awaited); on the client each received message is decoded and the
// same call made on the served API (the reply distributor). Generic over the serializer: JSON online,
// binary on the offline loopback. One per channel; main thread only; one message written at a time.
#pragma once

#include <algorithm>
#include <string>

#include "framework/logger.h"
#include "integrations/tracegrid.h"
#include "messaging/transcoder.h"
#include "profile/server/lobby_wire.h"
#include "profile/server/profile_api.h"

namespace Korvane::Profile::Api {

// Writing goes from an API call through StartMessage and the field setters to Send; reading goes
// from Receive through the base class to ReadMessage and on to the receiver. The binary form
// carries no field names, so each writer and its case in ReadMessage must handle the same fields,
// with the same alignment, in the same order. Change them together.
template <class TSerializer>
class ProfileClientApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IProfileClientApi>,
                                         public IProfileClientApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IProfileClientApi>;
  using MessageHeader = Lumora::AsyncApi::MessageHeader;
  using EChannel = Lumora::AsyncApi::EChannel;
  using Msg = EProfileClientApiMessage;

 public:
  // Rows a leaderboard message carries: "topCount" is one byte.
  static constexpr std::size_t MaxTopRows = 255;

  ProfileClientApiTranscoder(Lumora::AsyncApi::ISender* sender, IProfileClientApi* receiver)
      : Base(sender, receiver) {}
  // For an end that gets its sender later through SetSender. The receiver may be null on an end
  // that only writes.
  explicit ProfileClientApiTranscoder(IProfileClientApi* receiver) : Base(receiver) {}

  void SetSender(Lumora::AsyncApi::ISender* sender) override { Base::SetSender(sender); }

  // [SECTION] Server end: writing

  void StatusMessage(EProfileApiMessage msg, EMessageStatus status) override {
    // The interface call knows no request, so the status goes out with sequence number 0.
    StatusMessage(msg, status, 0);
  }
  // Not part of IProfileClientApi, so it can be called only through the transcoder type. msgSid
  // travels in the header's ApiData, not in the body, and tells the client which request is
  // answered.
  void StatusMessage(EProfileApiMessage msg, EMessageStatus status, std::uint32_t msgSid) {
    this->StartMessage();
    this->Serializer.SetByte("msg", static_cast<std::uint8_t>(msg));
    this->Serializer.SetByte("status", static_cast<std::uint8_t>(status));
    Send(Msg::StatusMessage, msgSid, EChannel::Reliable);
  }
  void SyncInfo(InfoStore info) override { SendSection(Msg::SyncInfo, info); }
  void SyncStats(StatsStore stats) override { SendSection(Msg::SyncStats, stats); }
  void SyncResources(ResourcesStore resources) override { SendSection(Msg::SyncResources, resources); }
  void SyncLoot(LootStore loot) override {
    this->StartMessage();
    loot.Save(this->Serializer, true);  // box times relative to now: the receiver re-anchors them
    Send(Msg::SyncLoot, 0, EChannel::Reliable);
  }
  void SyncSync(SyncStore sync) override { SendSection(Msg::SyncSync, sync); }
  void SyncArsenal(ArsenalStore arsenal) override { SendSection(Msg::SyncArsenal, arsenal); }
  void SyncCharacters(CharactersStore characters) override { SendSection(Msg::SyncCharacters, characters); }
  void SyncQuests(QuestsStore quests) override { SendSection(Msg::SyncQuests, quests); }
  void SyncMatches(MatchStore matches) override { SendSection(Msg::SyncMatches, matches); }
  void SyncWeapon(WeaponItem weapon) override {
    this->StartMessage();
    // The whole item travels as its packed 64-bit raw value and is rebuilt with FromRaw on the
    // other end.
    this->Serializer.SetUInt64("weapon", weapon.GetRaw());
    Send(Msg::SyncArsenalWeapon, 0, EChannel::Reliable);
  }
  void SyncLeaderboard(EntityType id, ScoreResult leaderboard) override {
    auto& s = this->Serializer;
    this->StartMessage();
    // Puts the 16-bit id on an even offset; ReadLeaderboard makes the same call before reading it.
    s.Align2();
    s.SetUInt16("id", id.RawUid());
    // Clamped before the cast to a byte. With 300 rows, 255 are sent; without the clamp the count
    // would wrap to 44 while the loop wrote 300 rows, and the reader would take row data for the
    // fields that follow.
    const std::size_t topCount = std::min(MaxTopRows, leaderboard.Top.size());
    s.SetByte("topCount", static_cast<std::uint8_t>(topCount));
    s.StartArray("Top");
    for (std::size_t i = 0; i < topCount; ++i) {
      s.StartArrayEntry();
      Wire::SaveScoreItem(s, leaderboard.Top[i]);
    }
    s.EndArray();
    Wire::SaveScoreItem(s, leaderboard.Me);  // the own row stands outside any object
    s.Align4();
    s.SetInt32("totalScores", leaderboard.TotalScores);
    Send(Msg::SyncLeaderboard, 0, EChannel::Reliable);
  }
  void GainedLoot(EGainLootMessageType msg, LootReward lootResult) override {
    this->StartMessage();
    // The reward is written before msg, the reverse of the parameter order, because the reader
    // expects it that way.
    lootResult.Save(this->Serializer, "");
    this->Serializer.SetByte("msg", static_cast<std::uint8_t>(msg));
    Send(Msg::GainedResources, 0, EChannel::Reliable);
  }
  void DuplicateInfo(std::uint64_t uid, ProfileDuplicateData duplicateData) override {
    this->StartMessage();
    this->Serializer.SetUInt64("uid", uid);
    duplicateData.Save(this->Serializer);
    Send(Msg::DuplicateInfo, 0, EChannel::Reliable);
  }

  // Ends the body and hands it down; the sender's result is not awaited (a status reaches the client's
  // resend window, which completes the request).
  void Send(Msg type, std::uint32_t msgSid, EChannel channel) {
    // Ends every writer in this class, so StartMessage and all fields must come first. The
    // sequence number is cast to the signed type of the header field.
    const auto id = static_cast<std::uint8_t>(type);
    auto task = this->SendMessage(id, channel, static_cast<std::int32_t>(msgSid));
    (void)task;
    // Taken after SendMessage and before another message is started, since it is read from the
    // header still lying in the buffer. A body of 8 bytes counts as 16 with the 8-byte header.
    const std::int32_t size = Lumora::AsyncApi::MessageHeader::SizeHeader + _lastBodySize();
    // The size is added to the counter of this message type and to the total. The name is passed
    // as a function, so its text need not be built for every send.
    Integrations::Tracegrid::Increment(_sendNames.Get(id, [type] { return ToString(type); }), size);
    Integrations::Tracegrid::Increment(_sendNames.Total(), size);
  }

  // [SECTION] Client end: reading

  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    // System messages are logged and dropped here; they never reach the base class or the
    // receiver.
    if (header.IsSystemMessage()) {
      Lumora::Utils::Logger::Debug::LogError(
          "[ProfileClientApiTranscoder] - Receive: Can not handle system messages! sys msg type: " +
          std::to_string(header.MessageType));
      return;
    }
    if (Wire::NetworkLogOn()) {  // built only when written: the text costs more than the decoding
      Lumora::Utils::Logger::Debug::LogNetwork("[ProfileClientApiTranscoder] - ReceiveAsync: " +
                                               ToString(static_cast<Msg>(header.MessageType)));
    }
    Base::Receive(header, buffer, bodyOffset);
  }

  // The id is read as a request id, unlike in Receive, because the message that timed out is one
  // this end had sent. It is only logged; the receiver is not told.
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t>, std::int32_t) override {
    Lumora::Utils::Logger::Debug::LogError("[ProfileClientApiTranscoder] - ReceiveError: Message " +
                                           ToString(static_cast<EProfileApiMessage>(header.MessageType)) +
                                           " send timeout");
  }

 protected:
  void ReadMessage(MessageHeader header) override {
    auto& s = this->Serializer;
    // Checks the body before any field is read from it.
    Wire::CheckReceivedBody(s);
    IProfileClientApi& api = *this->Receiver;
    switch (static_cast<Msg>(header.MessageType)) {
      case Msg::StatusMessage: {
        // Read into a local first: C++ does not fix the order in which arguments are evaluated, so
        // two reads inside one call could take status before msg. The same holds for the other
        // cases that read more than one value.
        const auto msg = static_cast<EProfileApiMessage>(s.GetByte("msg"));
        api.StatusMessage(msg, static_cast<EMessageStatus>(s.GetByte("status")));
        return;
      }
      case Msg::SyncInfo:
        api.SyncInfo(LoadSection<InfoStore>());
        return;
      case Msg::SyncStats:
        api.SyncStats(LoadSection<StatsStore>());
        return;
      case Msg::SyncResources:
        api.SyncResources(LoadSection<ResourcesStore>());
        return;
      case Msg::SyncLoot: {
        LootStore loot{};
        // The flag must match the one given to Save in SyncLoot, otherwise relative box times
        // would be taken for absolute ones.
        loot.Load(s, true);
        api.SyncLoot(std::move(loot));
        return;
      }
      case Msg::SyncArsenal:
        api.SyncArsenal(LoadSection<ArsenalStore>());
        return;
      case Msg::SyncCharacters:
        api.SyncCharacters(LoadSection<CharactersStore>());
        return;
      case Msg::SyncQuests:
        api.SyncQuests(LoadSection<QuestsStore>());
        return;
      case Msg::SyncSync:
        api.SyncSync(LoadSection<SyncStore>());
        return;
      case Msg::SyncMatches:
        api.SyncMatches(LoadSection<MatchStore>());
        return;
      case Msg::SyncArsenalWeapon:
        api.SyncWeapon(WeaponItem::FromRaw(s.GetUInt64("weapon")));
        return;
      case Msg::SyncLeaderboard:
        ReadLeaderboard(api);
        return;
      case Msg::GainedResources: {
        LootReward reward{};
        reward.Load(s, "");  // the reward first, "msg" after it
        const auto msg = static_cast<EGainLootMessageType>(s.GetByte("msg"));
        api.GainedLoot(msg, std::move(reward));
        return;
      }
      case Msg::DuplicateInfo: {
        const std::uint64_t uid = s.GetUInt64("uid");
        ProfileDuplicateData data{};
        data.Load(s);
        api.DuplicateInfo(uid, std::move(data));
        return;
      }
    }
    // Reached only by ids without a case, as every case returns. Such a message is logged and
    // dropped without an exception.
    Lumora::Utils::Logger::Debug::LogError(
        "[ProfileClientApiTranscoder] - Receive: Unrecognized Message type: " +
        std::to_string(header.MessageType));
  }

 private:
  template <class TSection>
  void SendSection(Msg type, const TSection& section) {
    this->StartMessage();
    section.Save(this->Serializer);
    Send(type, 0, EChannel::Reliable);
  }
  template <class TSection>
  TSection LoadSection() {
    // Starts from a value-initialised section, so nothing from an earlier message can remain in
    // it.
    TSection section{};
    section.Load(this->Serializer);
    return section;
  }
  void ReadLeaderboard(IProfileClientApi& api) {
    auto& s = this->Serializer;
    s.Align2();
    const EntityType id = EntityType::FromUid(s.GetUInt16("id"));
    const std::uint8_t topCount = s.GetByte("topCount");
    // The count comes from the message, so it is checked against the array before memory is
    // reserved and rows are read.
    Wire::CheckArrayCount(s, "Top", topCount);
    ScoreResult result;
    result.Top.reserve(topCount);
    s.StartArray("Top");
    // A byte is wide enough for the index: with the largest count, 255, it stops at 255 and does
    // not wrap.
    for (std::uint8_t i = 0; i < topCount; ++i) {
      s.StartArrayEntry();
      result.Top.push_back(Wire::LoadScoreItem(s));
    }
    s.EndArray();
    // The own row follows the array and is not included in topCount.
    result.Me = Wire::LoadScoreItem(s);
    s.Align4();
    result.TotalScores = s.GetInt32("totalScores");
    api.SyncLeaderboard(id, std::move(result));
  }
  // Valid only once SendMessage has completed the header at the start of the buffer.
  std::int32_t _lastBodySize() {
    return Lumora::AsyncApi::MessageHeader::FromBuffer(this->Buffer(), 0).BodySize;
  }

  Wire::MetricNames _sendNames{"SendMsgSize"};
};

}  // namespace Korvane::Profile::Api
