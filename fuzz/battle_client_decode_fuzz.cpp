// Fuzz harness: the client's decode of the host's battle messages from outside bytes. The first byte
// picks the message type, the rest is its body. Every reader must stay inside the body whatever its
// counts, ids and flags say, and refuse bad input with an error rather than a read past the end.
#include <vector>

#include "battle/world/battle_client_api_transcoder.h"
#include "fuzz_support.h"
#include "messaging/binary_serializer.h"

namespace {

using namespace Korvane::Battle;
using namespace Korvane::Battle::Api;

// Takes every call and keeps nothing.
class NullReceiver final : public IBattleClientApi {
 public:
  void StatusMessage(EBattleApiMessage, EMessageStatus) override {}
  void Welcome(std::uint32_t, std::uint16_t, std::uint8_t, const Lumora::Guid&, std::uint8_t, std::uint8_t,
               const GameModes::BattleMatchSetting&, glm::vec3, std::span<const NetPlayerData>) override {}
  void MobDeathEvent(const Entities::MobDeathEvent&, std::uint16_t) override {}
  void TakeRewards(std::span<const std::uint8_t>, std::uint16_t, std::uint16_t) override {}
  void TakeResults(const Korvane::Common::Core::BattleResults&, std::uint16_t,
                   std::optional<std::string_view>) override {}
  void TakeKillStreaks(PlayerId, Lumora::Utils::Int16Flags, std::uint16_t, std::uint8_t,
                       std::uint16_t) override {}
  void TakeContractCounters(PlayerId, const ContractCounters&, std::uint16_t) override {}
  void TakeEventCounters(PlayerId, const EventCounters&, std::uint16_t) override {}
  void SyncPlayer(const NetPlayerData&, std::uint16_t) override {}
  void PingInfo() override {}
  void SyncMobs(std::span<const NetMobData>, float, std::uint16_t) override {}
  void SyncTargets(std::span<const NetTargetData>, float, std::uint16_t) override {}
  void SyncGameMode(const NetGameModeData&, std::uint16_t) override {}
  void SyncShot(const NetShotData&, float, std::uint16_t) override {}
  void InputNetLatencySync(PlayerId, float, std::uint16_t) override {}
  void Log(const InlineText62&, std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t,
           std::uint16_t, std::span<const BotLog>, std::uint16_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size - 1 > static_cast<std::size_t>(Lumora::AsyncApi::MessageHeader::MaxBodySize))
    return 0;
  static NullReceiver receiver;
  static BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer> client(&receiver);
  // The body exactly as long as what arrived, after the header's 8 bytes (as the transports hand it up).
  std::vector<std::uint8_t> buffer(Lumora::AsyncApi::MessageHeader::SizeHeader + size - 1);
  std::copy(data + 1, data + size, buffer.begin() + Lumora::AsyncApi::MessageHeader::SizeHeader);
  Lumora::AsyncApi::MessageHeader header;
  header.SetEncoding(Lumora::AsyncApi::ENetworkEncoding::Binary);
  header.MessageType = data[0];
  header.BodySize = static_cast<std::uint16_t>(size - 1);
  return Korvane::Fuzz::RunOne(
      [&] { client.Receive(header, buffer, Lumora::AsyncApi::MessageHeader::SizeHeader); });
}
