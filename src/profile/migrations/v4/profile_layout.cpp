// Keyed stored form of profile layout 4, its accessors and its contract draw. Thread of the profile load.
#include "profile/migrations/v4/profile_layout.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/store/profile_common.h"
#include "profile/store/quests_store.h"

namespace Korvane::Lobby::Core::Profile::Update::V4 {

namespace L = Layout;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;

// [SECTION] Contracts

namespace {

// Far more than a pack of six needs; a design with fewer distinct conditions ends the draw.
constexpr int MaxConditionDraws = 64;

// Sets up the contracts of a new layout 4 profile and draws their conditions from the design data.
// SetupFreshProfileState stores the two reset times and resets three packs; Reset clears a pack
// and fills it slot by slot through ResetCondition. Each draw is checked against the other slots
// of the same pack only, so two packs are not compared with each other. The design data has to be
// loaded with contracts first, or the draw throws.
std::uint32_t SecondsFromRef(const Lumora::DateTime& utc) {
  return L::ClampToUInt32(Korvane::Profile::Store::ProfileTime::SecondsFromRef(utc));
}

const GDI::Quests::QuestsInfo& Quests() {
  const GDI::Quests::QuestsInfo* quests = Korvane::Profile::Store::CurrentInfo().Quests();
  if (quests == nullptr) throw Lumora::InvalidOperationException("The design data has no contracts");
  return *quests;
}

}  // namespace

Lumora::DateTime QuestsStore::NearMondayTime() {
  return Korvane::Profile::Store::QuestsStore::NearMondayTime();
}

Lumora::DateTime QuestsStore::TomorrowTime() {
  return Korvane::Profile::Store::QuestsStore::TomorrowTime();
}

void QuestsStore::SetupFreshProfileState() {
  TimeResetContracts = SecondsFromRef(NearMondayTime());
  TimeResetTasks = SecondsFromRef(TomorrowTime());
  Reset(ContractsCuba, EQuestGroup::Cuba, true);
  Reset(ContractsHotel, EQuestGroup::Hotel, true);
  Reset(ContractsAirport, EQuestGroup::Airport, true);
}

// With all false, Score and ClaimedBits survive and only the items are drawn anew.
void QuestsStore::Reset(ContractsPackData& pack, EQuestGroup group, bool all) {
  if (all) {
    pack.Score = 0;
    pack.ClaimedBits = 0;
  }
  // Emptied before the first draw; otherwise old conditions in later slots would count as held and
  // be avoided.
  pack.Items = {};
  for (std::uint8_t i = 0; i < ContractsPackData::ItemsCount; ++i) ResetCondition(pack, group, i);
}

// Replaces one slot and leaves the rest of the pack alone, so it also works on a pack that is
// already filled.
void QuestsStore::ResetCondition(ContractsPackData& pack, EQuestGroup group, std::uint8_t index) {
  L::RequireIndex(index, 0, ContractsPackData::ItemsCount - 1, "index");
  // Clearing the slot first keeps its own old condition from counting as held, so that condition
  // may be drawn again.
  pack.Items[index] = QuestData();
  // Integer division pairs the slots: 0 and 1 get complexity 0, 2 and 3 get 1, 4 and 5 get 2.
  const auto complexity = static_cast<EQuestComplexity>(index / 2);
  const GDI::Quests::QuestsInfo& quests = Quests();
  auto held = [&pack](std::uint16_t uid) {
    return std::any_of(pack.Items.begin(), pack.Items.end(),
                       [uid](const QuestData& q) { return q.IsActive() && q.Uid() == uid; });
  };
  std::uint16_t uid = quests.GetRandomConditionUid(group, complexity);
  // The draw above is the first, so at most 64 are made in total. If the last one is still held,
  // it is logged and used anyway, which leaves the slot filled with a duplicate.
  for (int draw = 1; draw < MaxConditionDraws && held(uid); ++draw)
    uid = quests.GetRandomConditionUid(group, complexity);
  if (held(uid)) {
    Lumora::Utils::Logger::Debug::LogError(
        Lumora::Utils::Logger::Modules::Profile,
        "[QuestsStore] - ResetCondition: too few conditions of complexity " +
            std::to_string(static_cast<int>(complexity)) + ", condition " + std::to_string(uid) +
            " taken twice");
  }
  pack.Items[index].SetCondition(uid);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V4
