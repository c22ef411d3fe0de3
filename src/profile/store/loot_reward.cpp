// Loot rolls: reward lists, the piece pool and the weighted draw of a box's entries. Main thread.
#include "profile/store/loot_reward.h"

#include <bitset>
#include <cmath>
#include <limits>

#include "framework/enumerable_extensions.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/loot_section.h"
#include "messaging/serializer.h"

namespace Korvane::Profile::Loot {

using GDI::EResource;
using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// [SECTION] LootReward

bool LootReward::IsFree(const LootItem& item) {
  // Decides which slots Add may overwrite. A temporary weapon, a lootbox or a skin holds its slot
  // even with a value of 0, because the item itself is the reward; for other kinds a value of 0
  // means nothing is there.
  switch (item.Reward) {
    case RewardType::None:
      return true;
    case RewardType::TempWeapon:
    case RewardType::Lootbox:
    case RewardType::Skin:
      return false;
    default:
      return item.Value == 0;
  }
}

// Puts the item into the first free slot without merging it with an equal one. When all slots are
// taken the item is dropped and only an error is logged, so callers get no sign of the loss.
void LootReward::Add(const LootItem& item) {
  for (LootItem& slot : Items) {
    if (IsFree(slot)) {
      slot = item;
      return;
    }
  }
  Debug::LogError(Modules::Profile, "[Loot] - Add: There is no place in LootBox for new item");
}

std::vector<LootItem> LootReward::NonEmptyItems() const {
  std::vector<LootItem> result;
  for (const LootItem& item : Items) {
    if (!item.IsEmpty()) result.push_back(item);
  }
  return result;
}

LootReward& LootReward::operator+=(const LootReward& other) {
  // NonEmptyItems returns a separate list, so adding a reward to itself does not walk over slots
  // while they are being filled.
  for (const LootItem& item : other.NonEmptyItems()) Add(item);
  return *this;
}

std::string LootReward::ToString() const {
  std::string text;
  for (const LootItem& item : NonEmptyItems()) {
    if (!text.empty()) text += ", ";
    text += item.ToString();
  }
  return text;
}

bool LootReward::HaveImmediatelyLootboxInLoot() const {
  for (const LootItem& item : Items) {
    if (item.Reward != RewardType::Lootbox) continue;
    // The cast gives null for an entity without info or with info of another kind, and such an
    // item is passed over.
    const auto* info = dynamic_cast<const GDI::Loot::LootBoxInfo*>(item.EntityType.Info());
    if (info != nullptr && info->LootboxType == GDI::Loot::ELootboxType::ImmediatelyOpen) return true;
  }
  return false;
}

// An empty name writes the fields straight into the current object with no wrapper of their own;
// Load has to be given the same choice.
void LootReward::Save(Lumora::AsyncApi::ISerializer& s, std::string_view name) const {
  if (!name.empty()) s.StartObject(name);
  std::uint8_t count = 0;
  while (count < MaxItems && !Items[count].IsEmpty()) ++count;
  // The count covers the unbroken run of non-empty items from the first slot on. For an empty
  // reward this byte is all that is written: neither the lootbox type nor the array follows, and
  // Load skips both in the same way.
  s.SetByte("count", count);
  if (count != 0) {
    s.Align2();
    s.SetUInt16("lootboxType", Lootbox.RawUid());
    s.StartArray("loot");
    for (std::uint8_t i = 0; i < count; ++i) {
      // Load makes the same alignment call before each entry, so the two loops have to change
      // together.
      s.Align4();
      s.StartArrayEntry();
      s.SetInt32("value", Items[i].Value);
      s.SetUInt16("entityType", Items[i].EntityType.RawUid());
      s.SetByte("rewardType", static_cast<std::uint8_t>(Items[i].Reward));
    }
    s.EndArray();
  }
  if (!name.empty()) s.EndObject();
}

void LootReward::Load(Lumora::AsyncApi::ISerializer& s, std::string_view name) {
  if (!name.empty()) s.StartObject(name);
  const std::uint8_t count = s.GetByte("count");
  // The count comes from stored data and becomes the bound for writing into the fixed slots, so it
  // is checked before the first entry is read.
  if (count > MaxItems) {
    throw Lumora::FormatException("Loot reward count " + std::to_string(count) + " is above " +
                                  std::to_string(MaxItems));
  }
  if (count != 0) {
    s.Align2();
    Lootbox = GDI::EntityType::FromUid(s.GetUInt16("lootboxType"));
    s.StartArray("loot");
    for (std::uint8_t i = 0; i < count; ++i) {
      s.Align4();
      s.StartArrayEntry();
      LootItem item;
      item.Value = s.GetInt32("value");
      item.EntityType = GDI::EntityType::FromUid(s.GetUInt16("entityType"));
      item.Reward = static_cast<RewardType>(s.GetByte("rewardType"));
      Items[i] = item;
    }
    s.EndArray();
  }
  if (!name.empty()) s.EndObject();
}

// Starts from a new reward because Load sets just the slots up to the count and, for a count of 0,
// leaves the lootbox type as it was.
LootReward LootReward::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  LootReward reward;
  reward.Load(serializer, {});
  return reward;
}

// [SECTION] RewardBox

const EResource RewardBox::TrackedResources[10] = {
    EResource::MoneySoft,       EResource::MoneyHard,     EResource::MoneyWexel,
    EResource::PointsPerk,      EResource::PointsQuality, EResource::PointsTech,
    EResource::SkinWeapon,      EResource::SkinCharacter, EResource::ConsumablePiercingAmmo,
    EResource::ConsumableMedKit};

// The one mapping from resource to counter, shared by GetPieces and SetPieces, which therefore
// throw for a resource without a pool. Its cases match the tracked resources; a resource added
// there needs a case here, or ReplenishPool will throw.
std::uint8_t& RewardBox::Pool(EResource resource) {
  switch (resource) {
    case EResource::MoneySoft:
      return SoftMoneyPieces;
    case EResource::MoneyHard:
      return HardMoneyPieces;
    case EResource::MoneyWexel:
      return WexelsPieces;
    case EResource::PointsQuality:
      return QualityPointsPieces;
    case EResource::PointsPerk:
      return PerkPointsPieces;
    case EResource::PointsTech:
      return TechPointsPieces;
    case EResource::ConsumableMedKit:
      return ConsumablesMedKitPieces;
    case EResource::ConsumablePiercingAmmo:
      return ConsumablesAmmoPieces;
    case EResource::SkinWeapon:
      return SkinWeaponPieces;
    case EResource::SkinCharacter:
      return SkinCharacterPieces;
    default:
      throw Lumora::ArgumentOutOfRangeException(
          "type", "Resource " + std::to_string(static_cast<int>(resource)) + " has no pool");
  }
}

std::uint8_t RewardBox::GetPieces(EResource resource) const {
  // Pool returns a writable reference and so is not const; the cast is used only to read the byte.
  return const_cast<RewardBox*>(this)->Pool(resource);
}

void RewardBox::SetPieces(EResource resource, std::int32_t pieces) {
  // Clamping happens in 32 bits before the narrowing, so taking 5 pieces from a pool of 3 leaves 0
  // instead of wrapping to 254.
  Pool(resource) = static_cast<std::uint8_t>(std::clamp<std::int32_t>(pieces, 0, MaxPoolPieces));
}

// Adds one full box to what is left in each pool instead of resetting it, so a surplus carries
// over up to the cap.
void RewardBox::ReplenishPool(const GDI::Loot::LootGdInfoSection& section) {
  for (EResource resource : TrackedResources)
    SetPieces(resource, GetPieces(resource) + section.GetMaxPieces(resource));
  const std::uint32_t total = section.TotalFullBoxPieces();
  // Keeps the raw count within one full box at a hundred units per piece: with a total of 50, 5200
  // becomes 200. The test above avoids a remainder by zero.
  if (total != 0) PiecesRewardedRaw = static_cast<std::uint16_t>(PiecesRewardedRaw % (total * 100u));
}

// Refills all pools, not only the low one, when this resource is below its maximum. With 3 pieces
// of 10, the first pass brings it to 13 and the second finds enough and returns. The limit of two
// passes ends the loop even if the cap keeps a pool under its maximum.
void RewardBox::CheckPool(const GDI::Loot::LootGdInfoSection& section, EResource resource) {
  for (int refill = 0; refill < 2; ++refill) {
    if (GetPieces(resource) >= section.GetMaxPieces(resource)) return;
    ReplenishPool(section);
    Debug::Log(Modules::Profile,
               "[RewardBox] - CheckPool: pool was low of " + std::to_string(static_cast<int>(resource)) +
                   " and refilled, pieces rewarded raw is " + std::to_string(PiecesRewardedRaw));
  }
}

// Averages how far each pool stands above or below one full box: 15 pieces of 10 count as 0.5, 5
// of 10 as -0.5. Resources with a maximum of 0 are left out, and if none remain the answer is NaN,
// which the draw turns into no extra weight.
float RewardBox::ComputeAverageFill(const GDI::Loot::LootGdInfoSection& section) const {
  float sum = 0;
  int count = 0;
  for (EResource resource : TrackedResources) {
    const std::uint8_t max = section.GetMaxPieces(resource);
    if (max == 0) continue;
    sum += static_cast<float>(GetPieces(resource)) / static_cast<float>(max) - 1.0f;
    ++count;
  }
  return count == 0 ? std::numeric_limits<float>::quiet_NaN() : sum / static_cast<float>(count);
}

LootReward RewardBox::OpenBox(const GDI::Loot::LootBoxInfo& info, std::uint8_t amount,
                              const GDI::Loot::LootGdInfoSection& section) {
  // The amount is brought into range first, so the share taken below always leaves a remainder of
  // zero or more.
  if (amount > MaxAmount) {
    Debug::LogError(Modules::Profile,
                    "[RewardBox] - OpenBox: Incorrect count " + std::to_string(amount) + ". Cut to 20");
    amount = MaxAmount;
  } else if (amount == 0) {
    Debug::LogError(Modules::Profile,
                    "[RewardBox] - OpenBox: Incorrect count " + std::to_string(amount) + ". Cut to 1");
    amount = 1;
  }
  LootReward reward;
  const GDI::Loot::LootList* list = info.PickRandomMandatoryList();
  // The mandatory list is served first and never takes more than the amount. For 5 draws and a
  // list limit of 2, two come from the list and three from the general loot; without a list all
  // five do.
  const std::uint8_t listShare = std::min<std::uint8_t>(list != nullptr ? list->MaxLootToGet() : 0, amount);
  const bool bypass = GDI::Loot::LootBoxInfo::BypassRewardBox();
  // Drawn before the general loot so that these items are the first to claim slots in the reward.
  if (list != nullptr) PickRewardsFromList(list->Loot, listShare, bypass, reward, section);
  PickRewardsFromList(info.Loot, static_cast<std::uint8_t>(amount - listShare), bypass, reward, section);
  Debug::Log(Modules::Profile, "[RewardBox] - OpenBox: produced lootbox " + reward.ToString());
  return reward;
}

void RewardBox::PickRewardsFromList(const std::vector<LootItem>& list, std::uint8_t number, bool bypass,
                                    LootReward& reward, const GDI::Loot::LootGdInfoSection& section) {
  if (list.empty() || number == 0) return;
  // Entries past the 255th are never drawn, which also keeps each index inside the bitset below.
  const std::size_t length = std::min<std::size_t>(list.size(), 255);
  std::uint8_t topWeight = 0;
  for (std::size_t i = 0; i < length; ++i) topWeight = std::max(topWeight, list[i].Weight);

  // Pool-driven extra weight of a resource entry; NaN or infinite ratios give none.
  auto bonus = [&](const LootItem& item, float averageFill) -> std::int64_t {
    if (item.Reward != RewardType::Resource || bypass) return 0;
    const std::uint8_t max = section.GetMaxPieces(item.Resource());
    if (max == 0) return 0;
    const float fill = static_cast<float>(GetPieces(item.Resource())) / static_cast<float>(max) - 1.0f;
    // An average of exactly 0 would divide by zero, so it counts as a neutral ratio, which yields
    // no bonus.
    const float ratio = averageFill == 0.0f ? 1.0f : fill / averageFill;
    // Only a ratio above 1 adds weight. A pool of 20 pieces with a maximum of 10 has fill 1.0;
    // against an average of 0.5 the ratio is 2, so with a top weight of 40 the entry gains 40.
    const float extra = (std::max(ratio, 1.0f) - 1.0f) * static_cast<float>(topWeight);
    if (!std::isfinite(extra)) return 0;
    // The cap keeps the sum small: 255 entries at about a million each come to some 255 million,
    // which fits the 32-bit bound of the random call.
    return static_cast<std::int64_t>(std::min(extra, 1.0e6f));
  };

  std::bitset<256> taken;
  for (std::uint8_t draw = 0; draw < number; ++draw) {
    // Entries are drawn without repetition until the list is used up, then all become available
    // again. With 3 entries and 7 draws the marks are cleared at draws 0, 3 and 6.
    if (draw % length == 0) taken.reset();
    // Computed once per draw: the previous draw may have changed the pools, while both loops below
    // need the same figure for their weights to agree.
    const float averageFill = ComputeAverageFill(section);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (!taken[i]) total += list[i].Weight + bonus(list[i], averageFill);
    }
    const auto bound =
        static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
    // Walks the weights until the random number is used up. With weights 5, 3 and 2 and a number
    // of 6, the first entry leaves 1 and the second brings it to -2, so the second is chosen.
    std::int64_t r = Lumora::Utils::RandomManager::Next(0, bound);
    LootItem chosen;
    for (std::size_t i = 0; i < length; ++i) {
      if (taken[i]) continue;
      r -= list[i].Weight + bonus(list[i], averageFill);
      if (r < 0) {
        chosen = list[i];
        taken[i] = true;
        break;
      }
    }

    switch (chosen.Reward) {
      case RewardType::TempWeapon:
        // The entry's entity type is not passed on; the reward carries just the kind and the
        // value.
        reward.Add(LootItem(RewardType::TempWeapon, GDI::EntityType::None, chosen.Value));
        break;
      case RewardType::Lootbox:
      case RewardType::WeaponCard:
      case RewardType::SkinCard:
      case RewardType::Weapon:
      case RewardType::Equipment:
      case RewardType::Skin:
        reward.Add(LootItem(chosen.Reward, chosen.EntityType, chosen.Value));
        break;
      default: {
        const EResource resource = chosen.Resource();
        reward.Add(LootItem(resource, chosen.Value));
        // Under the bypass the maximum counts as 0, so the reward is given but the pools stay
        // untouched.
        const std::uint8_t max = bypass ? 0 : section.GetMaxPieces(resource);
        if (max == 0) break;
        const std::uint8_t perPiece = section.GetAmountPerPiece(resource);
        // Whole pieces only: a value of 250 at 100 per piece takes 2. A resource with no amount
        // per piece takes none, which also avoids dividing by zero.
        const std::int32_t pieces = perPiece == 0 ? 0 : chosen.Value / perPiece;
        SetPieces(resource, GetPieces(resource) - pieces);
        // Runs straight after the withdrawal, so the next draw computes its weights from refilled
        // pools.
        CheckPool(section, resource);
        // Only reports. The item is already in the reward and the pool has already been charged,
        // with the shortfall clamped to 0.
        if (pieces > 2 * max) {
          Debug::LogError(Modules::Profile, "[RewardBox] - OpenBox: Rewarded too many pieces " +
                                                std::to_string(pieces) + " of resource " +
                                                std::to_string(static_cast<int>(resource)));
        }
        break;
      }
    }
  }
}

// Unlike the loot reward, this always opens an object of its own. Load repeats the same names in
// the same order, so a new counter has to be added at the same place in both.
void RewardBox::Save(Lumora::AsyncApi::ISerializer& s, std::string_view name) const {
  s.StartObject(name);
  s.Align2();
  s.SetUInt16("PiecesRewarded", PiecesRewardedRaw);
  s.SetByte("SoftMoney", SoftMoneyPieces);
  s.SetByte("HardMoney", HardMoneyPieces);
  s.SetByte("Wexels", WexelsPieces);
  s.SetByte("QualityPoints", QualityPointsPieces);
  s.SetByte("PerkPoints", PerkPointsPieces);
  s.SetByte("TechPoints", TechPointsPieces);
  s.SetByte("ConsumablesAmmo", ConsumablesAmmoPieces);
  s.SetByte("ConsumablesMedKit", ConsumablesMedKitPieces);
  s.SetByte("SkinSchemesCharacter", SkinCharacterPieces);
  s.SetByte("SkinSchemesWeapon", SkinWeaponPieces);
  s.EndObject();
}

void RewardBox::Load(Lumora::AsyncApi::ISerializer& s, std::string_view name) {
  s.StartObject(name);
  s.Align2();
  // Taken as stored; the remainder is applied only when a pool is next refilled.
  PiecesRewardedRaw = s.GetUInt16("PiecesRewarded");
  SoftMoneyPieces = s.GetByte("SoftMoney");
  HardMoneyPieces = s.GetByte("HardMoney");
  WexelsPieces = s.GetByte("Wexels");
  QualityPointsPieces = s.GetByte("QualityPoints");
  PerkPointsPieces = s.GetByte("PerkPoints");
  TechPointsPieces = s.GetByte("TechPoints");
  ConsumablesAmmoPieces = s.GetByte("ConsumablesAmmo");
  ConsumablesMedKitPieces = s.GetByte("ConsumablesMedKit");
  SkinCharacterPieces = s.GetByte("SkinSchemesCharacter");
  SkinWeaponPieces = s.GetByte("SkinSchemesWeapon");
  s.EndObject();
}

}  // namespace Korvane::Profile::Loot
