// The host's pawn sync straight from the pawn records (the host side of the transcoder; main thread). Kept
// apart from the transcoder's other messages: it is the one that knows the entity records.
#include <algorithm>
#include <type_traits>

#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_wire_gather_wide.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/battle_wire_wide.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Api {

template <class S>
void BattleClientApiTranscoder<S>::SyncMobsFromRecords(const Entities::MobData* const* mobs,
                                                       const Movement::MoveData* const* moves,
                                                       std::size_t count, NetMobData* scratch, float time,
                                                       std::uint16_t sender) {
  this->StartMessage();
  const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(count, MaxMobs));
  Lumora::AsyncApi::WithFieldCursor(this->Serializer, [mobs, moves, n, scratch, time](auto& s) {
    // The fields SyncMobs writes, in its order.
    s.Align4();
    s.SetSingle("ModePlayTime", time);
    s.SetByte("length", n);
    s.StartArray("mobs");
    std::size_t done = 0;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(s)>, Lumora::AsyncApi::BinaryFieldCursor>) {
      // Where NetMobData::SaveList would take the wide writer (an odd offset, room for the longest
      // records and the spare byte after them), pairs go straight from the pawns.
      if (WideGather::Active() && WideSyncWriters::Active() && s.PaddingTo(2, 2) != 0 &&
          static_cast<std::size_t>(s.RemainingBytes()) >
              std::size_t{n} * static_cast<std::size_t>(NetMobData::MaxBinaryBytes)) [[likely]] {
        std::uint8_t* const start = s.Position();
        std::uint8_t* at = start;
        done = WideGather::WritePairs(at, mobs, moves, n);
        s.Block(static_cast<std::int32_t>(at - start), "mobs");
      }
    }
    // The rest (an unusual pawn's pair on, an odd last pawn, no wide forms) through the records; pairs
    // leave the next pawn at an odd offset again, as SaveList expects of a list it continues.
    if (done < n) {
      NetMobData::Gather(mobs + done, moves + done, n - done, scratch);
      NetMobData::SaveList(s, scratch, n - done);
    }
    s.EndArray();
  });
  Finish(EBattleClientApiMessage::SyncMobs, Lumora::AsyncApi::EChannel::Unreliable, sender);
}

template void BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>::SyncMobsFromRecords(
    const Entities::MobData* const*, const Movement::MoveData* const*, std::size_t, NetMobData*, float,
    std::uint16_t);

}  // namespace Korvane::Battle::Api
