// Both halves of the client-to-host direction of the battle protocol: each IBattleApi call becomes one
// message (header and binary body) handed to the sender; each received message becomes the same call on
// the receiver. The host side refuses ids outside the id space before any call. Reuses one buffer and its
// cached metric names: no allocation per message after warm-up. Main thread only; not reentrant.
#pragma once

#include <array>
#include <string>

#include "battle/world/battle_api.h"
#include "messaging/transcoder.h"

namespace Korvane::Battle::Api {

// "{prefix}.{message name}" per message id, built the first time the id is seen.
class MessageMetricNames {
 public:
  explicit MessageMetricNames(std::string_view prefix) : _prefix(prefix) {}
  const std::string& Get(std::uint8_t id, const char* name);
  const std::string& Total() const { return _prefix; }

 private:
  std::string _prefix;
  std::array<std::string, 256> _names;
};

template <class TSerializer>
class BattleApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IBattleApi>,
                                  public IBattleApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IBattleApi>;

 public:
  explicit BattleApiTranscoder(IBattleApi* receiver) : Base(receiver) {}
  BattleApiTranscoder(Lumora::AsyncApi::ISender* sender, IBattleApi* receiver) : Base(sender, receiver) {}

  // [SECTION] IBattleApi: player ids are written in the host's space (PlayerId::GetHostId).
  void StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) override;
  void RequestBattleExit(PlayerId mob) override;
  void SendInput(const NetInputData& netInput) override;
  void ForceRespawn(PlayerId roomId) override;
  void ReadyRespawn(PlayerId roomId) override;
  void BuyMedKit(PlayerId roomId) override;
  void BuyAmmo(PlayerId roomId) override;
  void ResultsReceived() override;
  void RunCheat(PlayerId playerId, std::optional<std::string_view> name, std::int32_t val1,
                std::int32_t val2) override;

 protected:
  void ReadMessage(Lumora::AsyncApi::MessageHeader header) override;

 private:
  void SendRoomId(EBattleApiMessage id, PlayerId roomId);
  PlayerId ReadRoomId(std::string_view key);

  MessageMetricNames _execNames{"MsgExecTime"};
  MessageMetricNames _recvNames{"RecvMsgSize"};
};

}  // namespace Korvane::Battle::Api
