// What one battle gave one player: the temporary weapon that ran out, the level-up and rank-up rewards and
// up to 8 immediate match rewards; written by the battle host with the binary serializer and read back by
// the end-of-battle window. Plain value record; any thread.
#pragma once

#include "framework/struct_array.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/loot_reward.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Controllers {

struct BattleRewards {
  static constexpr std::int32_t MaxMatchRewards = 8;

  Store::ArsenalStore::TempWeapon EndedTempWeapon;  // 0 uses left; empty when none ended
  Loot::LootReward LevelUpReward;
  Loot::LootReward RankUpReward;
  Lumora::Utils::StructBuffer::StructArray<Loot::LootReward, MaxMatchRewards> MatchRewards;

  // The temporary weapon's own fields, "LevelUpReward", "RankUpReward", then objects "0" to "7".
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const BattleRewards&, const BattleRewards&) = default;
};

}  // namespace Korvane::Profile::Controllers
