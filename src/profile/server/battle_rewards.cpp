// Keyed form of the battle rewards.
#include "profile/server/battle_rewards.h"

#include "framework/runtime_helpers.h"
#include "messaging/serializer.h"

namespace Korvane::Profile::Controllers {

// The temporary weapon is written without a key of its own, so its fields sit beside the reward
// keys. Load repeats this order and these names; change both together.
void BattleRewards::Save(Lumora::AsyncApi::ISerializer& s) const {
  EndedTempWeapon.Save(s);
  LevelUpReward.Save(s, "LevelUpReward");
  RankUpReward.Save(s, "RankUpReward");
  const auto& names = Lumora::Utils::StringExtensions::IndexNames();
  // Every slot is written, used or not. The object named by index keeps the equal field names of
  // the rewards apart: the third reward lies under "2".
  for (std::int32_t i = 0; i < MaxMatchRewards; ++i) {
    s.StartObject(names[i]);
    MatchRewards[i].Save(s, "");
    s.EndObject();
  }
}

void BattleRewards::Load(Lumora::AsyncApi::ISerializer& s) {
  EndedTempWeapon.Load(s);
  LevelUpReward.Load(s, "LevelUpReward");
  RankUpReward.Load(s, "RankUpReward");
  const auto& names = Lumora::Utils::StringExtensions::IndexNames();
  for (std::int32_t i = 0; i < MaxMatchRewards; ++i) {
    s.StartObject(names[i]);
    MatchRewards[i].Load(s, "");
    s.EndObject();
  }
}

}  // namespace Korvane::Profile::Controllers
