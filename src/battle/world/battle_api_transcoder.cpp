// Client-to-host battle messages. Main thread only.
#include "battle/world/battle_api_transcoder.h"

#include "framework/errors.h"
#include "framework/string_format.h"
#include "integrations/tracegrid.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Api {

using Integrations::Tracegrid;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::MessageHeader;

// A byte cannot index past the 256 names, and the array does not move, so the returned reference
// lives as long as this object. A built name holds at least the dot, which is why empty can mean
// not built yet. With the prefix RecvMsgSize, id 104 gives RecvMsgSize.Input.
const std::string& MessageMetricNames::Get(std::uint8_t id, const char* name) {
  std::string& cached = _names[id];
  if (cached.empty()) cached = Lumora::StringFormat("{0}.{1}", _prefix, name);
  return cached;
}

const char* ToString(EBattleApiMessage id) {
  switch (id) {
    case EBattleApiMessage::Ping:
      return "Ping";
    case EBattleApiMessage::StartPlay:
      return "StartPlay";
    case EBattleApiMessage::RequestBattleEnd:
      return "RequestBattleEnd";
    case EBattleApiMessage::Input:
      return "Input";
    case EBattleApiMessage::BuyMedkit:
      return "BuyMedkit";
    case EBattleApiMessage::BuyAmmo:
      return "BuyAmmo";
    case EBattleApiMessage::ForceRespawn:
      return "ForceRespawn";
    case EBattleApiMessage::ReadyRespawn:
      return "ReadyRespawn";
    case EBattleApiMessage::ResultsReceived:
      return "ResultsReceived";
    case EBattleApiMessage::RunCheat:
      return "RunCheat";
  }
  // There is no default case, so a compiler can warn about an enumerator without a name.
  // ReadMessage treats null as an unknown message and throws.
  return nullptr;
}

// [SECTION] Encoding

template <class S>
void BattleApiTranscoder<S>::StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) {
  this->StartMessage();
  auto& s = this->Serializer;
  // The reader makes the same Align8 call before Uid. The padding is part of the body, so the two
  // calls must be changed together.
  s.Align8();
  s.SetUInt64("Uid", uid);
  s.SetUInt32("MatchSession", matchSession);
  s.SetBoolean("TestPlayer", testPlayer);
  (void)this->SendMessage(static_cast<std::uint8_t>(EBattleApiMessage::StartPlay), EChannel::Reliable);
}

// Common body of the five requests that carry nothing but a player id. The id is turned into the
// host's space before writing, so the host can use it without knowing which client space it came
// from.
template <class S>
void BattleApiTranscoder<S>::SendRoomId(EBattleApiMessage id, PlayerId roomId) {
  const PlayerId host = PlayerId::GetHostId(roomId);
  this->StartMessage();
  this->Serializer.SetUInt16("roomId", host.Raw());
  (void)this->SendMessage(static_cast<std::uint8_t>(id), EChannel::Reliable);
}

template <class S>
void BattleApiTranscoder<S>::RequestBattleExit(PlayerId mob) {
  SendRoomId(EBattleApiMessage::RequestBattleEnd, mob);
}
template <class S>
void BattleApiTranscoder<S>::ForceRespawn(PlayerId roomId) {
  SendRoomId(EBattleApiMessage::ForceRespawn, roomId);
}
template <class S>
void BattleApiTranscoder<S>::ReadyRespawn(PlayerId roomId) {
  SendRoomId(EBattleApiMessage::ReadyRespawn, roomId);
}
template <class S>
void BattleApiTranscoder<S>::BuyMedKit(PlayerId roomId) {
  SendRoomId(EBattleApiMessage::BuyMedkit, roomId);
}
template <class S>
void BattleApiTranscoder<S>::BuyAmmo(PlayerId roomId) {
  SendRoomId(EBattleApiMessage::BuyAmmo, roomId);
}

// The field order is the format: ReadMessage reads the same fields in the same order. The floats
// come first, then the 16-bit id, then the five bytes. It goes out unreliably, so a receiver has
// to cope with gaps between inputs.
template <class S>
void BattleApiTranscoder<S>::SendInput(const NetInputData& in) {
  const PlayerId host = PlayerId::GetHostId(in.PlayerRoomId);
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetSingle("fireDirection_x", in.FireDirection.x);
  s.SetSingle("fireDirection_y", in.FireDirection.y);
  s.SetSingle("fireDirection_z", in.FireDirection.z);
  s.SetSingle("rotYaw", in.RotYaw);
  s.SetSingle("rotPitch", in.RotPitch);
  s.SetSingle("modeTime", in.ClientTime);
  s.SetSingle("timeOfInput", in.RealTimeOfInput);
  s.SetUInt16("playerRoomId", host.Raw());
  s.SetByte("flagSet1", in.FlagSet1);
  s.SetByte("flagSet2", in.FlagSet2.Value);
  s.SetByte("flagSet3", in.FlagSet3);
  s.SetByte("inputTick", in.InputTick);
  s.SetByte("gotoGroup", in.GoToGroup);
  (void)this->SendMessage(static_cast<std::uint8_t>(EBattleApiMessage::Input), EChannel::Unreliable);
}

template <class S>
void BattleApiTranscoder<S>::ResultsReceived() {
  (void)this->SendEmptyMessage(static_cast<std::uint8_t>(EBattleApiMessage::ResultsReceived),
                               EChannel::Reliable);
}

// The two numbers and the id come before the name, whose length varies. The name is passed on as
// an optional, so a missing one stays distinct from an empty one.
template <class S>
void BattleApiTranscoder<S>::RunCheat(PlayerId playerId, std::optional<std::string_view> name,
                                      std::int32_t val1, std::int32_t val2) {
  const PlayerId host = PlayerId::GetHostId(playerId);
  this->StartMessage();
  auto& s = this->Serializer;
  s.SetInt32("val1", val1);
  s.SetInt32("val2", val2);
  s.SetUInt16("pid", host.Raw());
  s.SetString("name", name);
  (void)this->SendMessage(static_cast<std::uint8_t>(EBattleApiMessage::RunCheat), EChannel::Reliable);
}

// [SECTION] Decoding

template <class S>
PlayerId BattleApiTranscoder<S>::ReadRoomId(std::string_view key) {
  // Raw ids come from strangers: outside the id space the request is dropped before any call.
  return CheckedRawId(this->Serializer.GetUInt16(key));
}

// The name look-up comes first and doubles as the check of the id: an unknown one throws before a
// timer or counter is touched. A throw while decoding also leaves the size counters below
// unchanged.
template <class S>
void BattleApiTranscoder<S>::ReadMessage(MessageHeader header) {
  const auto id = static_cast<EBattleApiMessage>(header.MessageType);
  const char* name = ToString(id);
  if (name == nullptr) Lumora::AsyncApi::Detail::ThrowUnknownMessageId(header.MessageType);
  auto& s = this->Serializer;
  {
    // Covers both the decoding and the receiver's own work; the inner block ends the timer before
    // the sizes are counted.
    auto timer = Tracegrid::Timer(_execNames.Get(header.MessageType, name));
    switch (id) {
      // Nothing to read and nobody to call, but the message is still timed and counted.
      case EBattleApiMessage::Ping:
        break;
      case EBattleApiMessage::StartPlay: {
        s.Align8();
        // Read into locals first: C++ does not fix the order in which function arguments are
        // evaluated, so reads placed in the call could take the fields in the wrong order.
        const std::uint64_t uid = s.GetUInt64("Uid");
        const std::uint32_t matchSession = s.GetUInt32("MatchSession");
        const bool testPlayer = s.GetBoolean("TestPlayer");
        this->Receiver->StartPlay(uid, matchSession, testPlayer);
        break;
      }
      case EBattleApiMessage::RequestBattleEnd:
        this->Receiver->RequestBattleExit(ReadRoomId("roomId"));
        break;
      case EBattleApiMessage::BuyMedkit:
        this->Receiver->BuyMedKit(ReadRoomId("roomId"));
        break;
      case EBattleApiMessage::BuyAmmo:
        this->Receiver->BuyAmmo(ReadRoomId("roomId"));
        break;
      case EBattleApiMessage::ForceRespawn:
        this->Receiver->ForceRespawn(ReadRoomId("roomId"));
        break;
      case EBattleApiMessage::ReadyRespawn:
        this->Receiver->ReadyRespawn(ReadRoomId("roomId"));
        break;
      case EBattleApiMessage::Input: {
        // Filled completely before the receiver is called, so an input that fails part way, for
        // example on its player id, has no effect.
        NetInputData in;
        in.FireDirection.x = s.GetSingle("fireDirection_x");
        in.FireDirection.y = s.GetSingle("fireDirection_y");
        in.FireDirection.z = s.GetSingle("fireDirection_z");
        in.RotYaw = s.GetSingle("rotYaw");
        in.RotPitch = s.GetSingle("rotPitch");
        in.ClientTime = s.GetSingle("modeTime");
        in.RealTimeOfInput = s.GetSingle("timeOfInput");
        in.PlayerRoomId = ReadRoomId("playerRoomId");
        in.FlagSet1 = s.GetByte("flagSet1");
        in.FlagSet2.Value = s.GetByte("flagSet2");
        in.FlagSet3 = s.GetByte("flagSet3");
        in.InputTick = s.GetByte("inputTick");
        in.GoToGroup = s.GetByte("gotoGroup");
        this->Receiver->SendInput(in);
        break;
      }
      case EBattleApiMessage::ResultsReceived:
        this->Receiver->ResultsReceived();
        break;
      case EBattleApiMessage::RunCheat: {
        const std::int32_t val1 = s.GetInt32("val1");
        const std::int32_t val2 = s.GetInt32("val2");
        const PlayerId pid = ReadRoomId("pid");
        // Owns the characters for the length of the call; the receiver gets a view of them and
        // must copy what it wants to keep.
        const std::optional<std::string> cheat = s.GetString("name");
        this->Receiver->RunCheat(pid, cheat ? std::optional<std::string_view>(*cheat) : std::nullopt, val1,
                                 val2);
        break;
      }
    }
  }
  // Header and body together, counted once under the message's own name and once under the bare
  // prefix, which holds the total.
  const auto size = static_cast<std::int32_t>(header.SizeWithHeader());
  Tracegrid::Increment(_recvNames.Get(header.MessageType, name), size);
  Tracegrid::Increment(_recvNames.Total(), size);
}

// The member templates are defined in this file, so a further serializer needs its own line here
// or its users fail to link.
template class BattleApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

}  // namespace Korvane::Battle::Api
