// Test support: the design-data check. Holds a loaded design-data root (and the built-in localization
// tables) against the rules that read it and names every finding by the object it is about: every match
// can be hosted, a scored match needs more than one kill to win, every box and reward grants something,
// every level and rank can be reached with the shipped rewards, every id and text key resolves. The map
// side of hosting (seats against a map's groups, a whole match played) is checked over the loaded scenes
// by the battle host's tests. Test thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/bot_settings.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/localization.h"
#include "gamedata/loot_section.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/owned_items.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI::TestSupport {

// Walks a loaded design-data root and collects one line of text for each broken rule. Run() calls
// four groups of rules in turn, and they report through Find(). Grants go through WhyNothing(),
// which returns a reason or an empty string; it and BoxGrants() call each other for boxes inside
// boxes, down to a fixed depth. A missing section ends or shortens just the group that reads it,
// so the other groups still run. The root and the tables are not owned and must outlive the
// checker.
class DesignDataCheck {
 public:
  // tables may be null: the text keys are then not checked.
  DesignDataCheck(const GDInfo& info, const LocalizationInfo* tables) : _info(info), _tables(tables) {}

  // Every rule below; the findings, each "<object>: <what is wrong>".
  std::vector<std::string> Run() {
    // Lets Run() be called again without repeating the earlier findings; the caller gets a copy of
    // the list.
    _findings.clear();
    Matches();
    Boxes();
    Rewards();
    Progression();
    return _findings;
  }

  // The most one kill adds to a player's (and its team's) score: the best kill kind, a head shot, a revenge
  // and a rescue, and the whole damage share. A series needs a second kill.
  static int MostScoreOfOneKill(const BattleInfo& b) {
    // A kill is of one kind, so just the largest kind counts, while the extras add up. For
    // instance kinds of 40, 10, 20 and 30 with extras of 5, 5, 10 and 50 give 40 + 70 = 110. The
    // int{} casts give std::max a single type.
    const int kind = std::max({int{b.Finish}, int{b.Kill}, int{b.ClearKill}, int{b.Liquidation}});
    return kind + b.Headshot + b.Revange + b.Rescue + b.DamageScore;
  }

  static std::string Name(const TypeInfo& item) {
    // Gives for example "match 0xC005 'Hotel scored team battle'". Tests search for this text, so
    // a change of format has to be made there too.
    return Lumora::StringFormat("{0} 0x{1} '{2}'", KindName(item.Type()), Hex(item.Type()), item.Name());
  }

 private:
  static std::string Hex(EntityType id) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    // Takes four bits at a time from the top, which keeps leading zeros: 49157 becomes C, 0, 0, 5.
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(id.RawUid() >> shift) & 15];
    return text;
  }
  static std::string KindName(EntityType id) {
    switch (id.Category()) {
      case EnityKind::Match:
        return "match";
      case EnityKind::Loot:
        return "box";
      default:
        return "item";
    }
  }
  // Returns void, so a void rule can report and leave in one statement, as in "return Find(...)".
  void Find(const std::string& where, const std::string& what) { _findings.push_back(where + ": " + what); }

  template <class T>
  const T* Typed(EntityType id) const {
    TypeInfo* item = nullptr;
    // Null means either that the id is unknown or that its item is of another class; callers
    // report both in the same words.
    return _info.TryGet(id, item) ? dynamic_cast<const T*>(item) : nullptr;
  }
  void Key(const std::string& where, const std::string& key) {
    if (_tables == nullptr) return;
    // Each table is asked on its own, so a key absent from all three gives three findings.
    for (const LocalizationAsset* table : {_tables->_en.get(), _tables->_ru.get(), _tables->_tr.get()}) {
      std::string text;
      // An empty text counts as missing. The null test comes first because the lookup needs a
      // table, and the const_cast is there because the lookup is made through a non-const pointer.
      if (table == nullptr || !const_cast<LocalizationAsset*>(table)->TryGetString(key, text) || text.empty())
        Find(where, "text key '" + key + "' is not in the " + (table ? table->_code : "?") + " table");
    }
  }

  // [SECTION] Matches

  // The extension each hosted mode's system reads; none for a mode no system drives.
  static bool Hosted(EGameMode mode) {
    // A mode not listed here counts as not hosted, so a new one is reported until it is added.
    switch (mode) {
      case EGameMode::DeathMatch:
      case EGameMode::TeamDeathMatch:
      case EGameMode::Duel:
      case EGameMode::ScoredDeathMatch:
      case EGameMode::ScoredTeamDeathMatch:
      case EGameMode::DeathMatchLastStand:
      case EGameMode::PveShootTargets:
      case EGameMode::RoyalSandbox:
        return true;
      default:
        return false;
    }
  }
  // A null extension fails for the modes that need one, because dynamic_cast of null gives null.
  static bool ExtensionFits(EGameMode mode, const Matches::MatchInfoExt* ext) {
    switch (mode) {
      case EGameMode::DeathMatch:
        // Plain death match may go without an extension, but one that is present must be of the
        // right class.
        return ext == nullptr || dynamic_cast<const Matches::MatchInfoExtDM*>(ext) != nullptr;
      case EGameMode::ScoredDeathMatch:
      case EGameMode::ScoredTeamDeathMatch:  // the win score is read from it
        return dynamic_cast<const Matches::MatchInfoExtDM*>(ext) != nullptr;
      case EGameMode::DeathMatchLastStand:
        return dynamic_cast<const Matches::MatchInfoExtLastStand*>(ext) != nullptr;
      case EGameMode::PveShootTargets:
        return dynamic_cast<const Matches::MatchInfoExtPvE*>(ext) != nullptr;
      case EGameMode::RoyalSandbox:
        return dynamic_cast<const Matches::MatchInfoExtRoyalSandbox*>(ext) != nullptr;
      default:
        // Modes without a case above are not held to any extension class.
        return true;
    }
  }

  // The method shares its name with the Matches namespace. Lookup before "::" ignores functions,
  // so Matches::MatchInfo still finds the type.
  void Matches() {
    const auto* section = _info.Matches();
    if (section == nullptr) return Find("_matches", "the matches section is missing");
    const BattleInfo* battle = _info.BattleInfo();
    for (const auto& item : section->Types()) {
      const auto* match = dynamic_cast<const Matches::MatchInfo*>(item.get());
      // The section also holds leaderboards; Rewards() looks at those.
      if (match == nullptr) continue;
      const std::string where = Name(*match);
      const EGameMode mode = match->Mode();
      Key(where, match->Type().LocalizeNameKey());
      if (!Hosted(mode)) {
        Find(where, Lumora::StringFormat("mode {0} is played by no game-mode system: its session never "
                                         "leaves Init",
                                         static_cast<int>(mode)));
        // The rules below depend on the mode being hosted, so they would add nothing useful for
        // this match.
        continue;
      }
      Key(where, EGameModeExtensions::GetNameLocalizationKey(mode));
      if (!ExtensionFits(mode, match->Ext()))
        Find(where, "its extension is not of the type its mode reads: the host refuses the session");
      const auto* map = Typed<MapInfo>(match->MapId());
      // Tested before its fields are read; the match's remaining rules run even without a map.
      if (map == nullptr) {
        Find(where, "map " + match->MapId().ToString() + " is not in the maps section");
      } else {
        Key(where, map->Type().LocalizeNameKey());
        if (map->MapAssetRef.SceneName().empty()) Find(where, "its map names no scene");
      }
      MatchVariants(*match, where);
      // Without battle data the score of one kill is unknown, so the rule is left out.
      if (EGameModeExtensions::IsScoreBased(mode) && battle != nullptr) WinScore(*match, *battle, where);
      // An extension of the wrong class gives null here and is not reported twice, as
      // ExtensionFits() has already named it.
      if (const auto* stand = dynamic_cast<const Matches::MatchInfoExtLastStand*>(match->Ext());
          stand != nullptr && mode == EGameMode::DeathMatchLastStand && stand->LifesCount == 0)
        Find(where, "a last stand without lives ends at once");
      if (const auto* pve = dynamic_cast<const Matches::MatchInfoExtPvE*>(match->Ext());
          pve != nullptr && mode == EGameMode::PveShootTargets) {
        if (pve->TargetTypes.empty()) Find(where, "the shooting range names no target");
        for (EntityType target : pve->TargetTypes)
          if (!_info.Exists(target)) Find(where, "target " + target.ToString() + " does not exist");
      }
      // The weapon is looked up only if players or bots are told to use it; otherwise the field
      // may hold anything.
      if ((match->_predefinedWeaponForPlayers || match->_predefinedWeaponForBots) &&
          Typed<ShootTypeInfo>(match->PredefinedWeapon().Type()) == nullptr)
        Find(where, "its predefined weapon does not exist");
      const auto* multipliers = match->GetMultipliers(1);
      if (multipliers == nullptr || !(multipliers->KBattleScoreToXp > 0))
        Find(where, "its battles give no experience (no experience per battle score)");
    }
  }

  void MatchVariants(const Matches::MatchInfo& match, const std::string& where) {
    const auto& variants = match.GetMatchSettings();
    if (variants.empty()) return Find(where, "it has no setting variant");
    // Both ends are included: level 0 and the last level each need a variant.
    for (int level = 0; level <= LevelsInfo::LevelsCount(); ++level) {
      if (!match.HaveSettingsForLevel(static_cast<std::uint8_t>(level))) {
        Find(where, Lumora::StringFormat("no variant for level {0}: its bots cannot be chosen", level));
        // Stops at the first gap, so a match that lacks many levels gives one finding.
        break;
      }
    }
    const bool teamLess = EGameModeExtensions::IsTeamLess(match.Mode());
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const auto& v = variants[i];
      const std::string at = where + Lumora::StringFormat(" variant {0}", i);
      if (v.Duration == 0) Find(at, "its duration is 0");
      const int code = static_cast<int>(v.Players);
      // Codes up to 10 are free-for-all counts and higher ones team formats.
      const bool plain = code <= 10;
      // Reports when the two flags disagree: a team-less mode with code 12 has plain false and
      // teamLess true. Duel is exempt from this rule.
      if (match.Mode() != EGameMode::Duel && plain != teamLess)
        Find(at, teamLess ? "a team-less mode with a team format" : "a team mode with a free-for-all count");
      if (v.BotTypes.empty()) Find(at, "it names no bot type");
      for (const auto& bot : v.BotTypes)
        if (Typed<AI::BotInfo>(bot.BotType) == nullptr)
          Find(at, "bot type " + bot.BotType.ToString() + " is not in the bots section");
    }
  }

  void WinScore(const Matches::MatchInfo& match, const BattleInfo& battle, const std::string& where) {
    const auto* dm = dynamic_cast<const Matches::MatchInfoExtDM*>(match.Ext());
    if (dm == nullptr) return;  // reported as a wrong extension
    const int oneKill = MostScoreOfOneKill(battle);
    // Equality is already a fault: if one kill can score 50, a win score of 50 is reported and 51
    // passes.
    if (dm->WinScore <= oneKill)
      Find(where, Lumora::StringFormat("win score {0} is reached by one kill (one kill scores up to {1})",
                                       dm->WinScore, oneKill));
  }

  // [SECTION] Grants

  // Empty when the entry gives the player something; else why it gives nothing.
  std::string WhyNothing(const Loot::LootItem& item, int depth = 0) {
    using Loot::RewardType;
    // An empty result from any case means the entry gives something. A reward value without a case
    // leaves the switch and reaches the last return.
    switch (item.Reward) {
      case RewardType::None:
      case RewardType::HealthPoints:
        return "an entry that gives nothing";
      case RewardType::Resource: {
        // Tested before the kind of resource, so an entry of zero is reported by its amount even
        // if the resource is unknown too.
        if (item.Value <= 0)
          return Lumora::StringFormat("{0} of resource {1}", item.Value, static_cast<int>(item.Resource()));
        switch (item.Resource()) {
          case EResource::MoneySoft:
          case EResource::MoneyHard:
          case EResource::MoneyWexel:
          case EResource::PointsQuality:
          case EResource::PointsPerk:
          case EResource::PointsTech:
          case EResource::ConsumableMedKit:
          case EResource::ConsumablePiercingAmmo:
          case EResource::ConsumableDrones:
            return {};
          default:
            return Lumora::StringFormat("resource {0} has no place in the profile",
                                        static_cast<int>(item.Resource()));
        }
      }
      case RewardType::TempWeapon: {
        // An entry that names a weapon needs just that weapon. With None the lists per tier are
        // used instead, and a single tier with a null or empty list is enough to fail the entry.
        if (item.EntityType != EntityType::None)
          return Typed<ShootTypeInfo>(item.EntityType)
                     ? ""
                     : "temporary weapon " + item.EntityType.ToString() + " does not exist";
        const auto* weapons = _info.Weapons();
        if (weapons == nullptr) return "no weapons section for the temporary weapon";
        for (std::size_t tier = 0; tier < weapons->TempWeaponsPerTier.size(); ++tier) {
          const auto& list = weapons->TempWeaponsPerTier[tier];
          if (!list || list->TemporaryWeapons.empty())
            return Lumora::StringFormat("tier {0} has no temporary weapon", tier);
        }
        return {};
      }
      case RewardType::Lootbox: {
        const auto* box = Typed<Loot::LootBoxInfo>(item.EntityType);
        if (box == nullptr) return "box " + item.EntityType.ToString() + " does not exist";
        // Checked even though the box was found: an item with element 0 can exist in the section,
        // as 0xB100 does in the test, and still be no grant.
        if (item.EntityType.Element() == 0)
          return Name(*box) + " has element 0: it is placed as an empty box";
        // The depth grows by one for each nested box. At depth 4 the box is accepted without
        // looking inside, which ends the recursion for a box that contains itself.
        return depth < 4 && !BoxGrants(*box, depth + 1) ? Name(*box) + " gives nothing" : "";
      }
      case RewardType::WeaponCard:
      case RewardType::Weapon: {
        if (Typed<ShootTypeInfo>(item.EntityType) == nullptr)
          return "weapon " + item.EntityType.ToString() + " does not exist";
        const std::uint8_t index = item.EntityType.Element();
        // Slots run from 1 to 59, so element 0 and anything from 60 up is refused.
        if (index < 1 || index > 59) return "weapon index " + std::to_string(index) + " has no arsenal slot";
        // Value means two things here: a number of cards for WeaponCard, and packed weapon data
        // for Weapon. That is why the sign is tested only for cards.
        if (item.Reward == RewardType::WeaponCard && item.Value <= 0) return "0 weapon cards";
        if (item.Reward == RewardType::Weapon &&
            !WeaponData::FromRaw(static_cast<std::uint32_t>(item.Value)).IsBought())
          return "a weapon whose body level is 0 (not owned)";
        return {};
      }
      case RewardType::SkinCard:
      case RewardType::Skin:
        // Only existence is tested, not the class of the item. The amount matters for cards alone.
        if (!_info.Exists(item.EntityType)) return "skin " + item.EntityType.ToString() + " does not exist";
        if (item.Reward == RewardType::SkinCard && item.Value <= 0) return "0 skin cards";
        return {};
      case RewardType::Equipment:
        if (!_info.Exists(item.EntityType))
          return "equipment " + item.EntityType.ToString() + " does not exist";
        // For equipment Value is the level, and level 0 counts as nothing.
        return item.Value > 0 ? "" : "equipment level 0";
    }
    return "an unknown reward type";
  }

  // A box gives something on every opening: each list that can be drawn gives, and so does its own loot.
  bool BoxGrants(const Loot::LootBoxInfo& box, int depth) {
    // One giving entry in Loot is enough by itself. Without one, each mandatory list needs a
    // giving entry of its own.
    bool any = false;
    for (const auto& entry : box.Loot) any = any || WhyNothing(entry, depth).empty();
    // Starts false for a box without lists, since otherwise an empty box would count as giving.
    bool everyList = !box.MandatoryLootLists.empty();
    for (const auto& list : box.MandatoryLootLists) {
      bool listGives = false;
      // A null list leaves listGives false. With lists A and B where only A gives, everyList ends
      // false.
      if (list)
        for (const auto& entry : list->Loot) listGives = listGives || WhyNothing(entry, depth).empty();
      everyList = everyList && listGives;
    }
    return any || everyList;
  }

  void Boxes() {
    const auto* loot = _info.Loot();
    if (loot == nullptr) return Find("_loot", "the loot section is missing");
    for (const auto& item : loot->Types()) {
      const auto* box = dynamic_cast<const Loot::LootBoxInfo*>(item.get());
      if (box == nullptr) continue;
      const std::string where = Name(*box);
      Key(where, box->Type().LocalizeNameKey());
      // A box with neither entries nor lists would pass both loops below in silence, so it is
      // reported here.
      if (box->Loot.empty() && box->MandatoryLootLists.empty()) Find(where, "it holds no entry");
      // Stricter than BoxGrants(): each entry that gives nothing is reported, even if others in
      // the same box give something.
      for (std::size_t i = 0; i < box->Loot.size(); ++i)
        if (const std::string why = WhyNothing(box->Loot[i]); !why.empty())
          Find(where, Lumora::StringFormat("entry {0} gives nothing: {1}", i, why));
      for (std::size_t l = 0; l < box->MandatoryLootLists.size(); ++l) {
        const auto& list = box->MandatoryLootLists[l];
        // The null test also guards the loop below, which reads the list.
        if (!list || list->Loot.empty()) {
          Find(where, Lumora::StringFormat("list {0} is empty: drawing it gives nothing", l));
          continue;
        }
        for (std::size_t i = 0; i < list->Loot.size(); ++i)
          if (const std::string why = WhyNothing(list->Loot[i]); !why.empty())
            Find(where, Lumora::StringFormat("list {0} entry {1} gives nothing: {2}", l, i, why));
      }
    }
  }

  void Reward(const std::string& where, const Loot::LootItem& item) {
    // Starts at depth 0, so nested boxes get their full depth.
    if (const std::string why = WhyNothing(item); !why.empty()) Find(where, "gives nothing: " + why);
  }

  void Rewards() {
    if (const auto* loot = _info.Loot()) {
      // Days are shown from 1, so index 3 appears as "daily reward 4"; the tiers below are shown
      // from 0.
      for (std::size_t day = 0; day < loot->DailyRewardLoot.size(); ++day)
        Reward(Lumora::StringFormat("daily reward {0}", day + 1), loot->DailyRewardLoot[day]);
      for (std::size_t tier = 0; tier < loot->PerTierShopBox.size(); ++tier)
        Reward(Lumora::StringFormat("shop box of tier {0}", tier), loot->PerTierShopBox[tier]);
    }
    if (const auto* quests = _info.Quests()) {
      for (auto c :
           {Quests::EQuestComplexity::Easy, Quests::EQuestComplexity::Middle, Quests::EQuestComplexity::Hard})
        Reward(Lumora::StringFormat("contract reward of complexity {0}", static_cast<int>(c)),
               quests->GetRewardByComplexity(c));
      Reward("daily task reward", quests->TaskConditionReward());
      Reward("daily task list reward", quests->TaskDailyReward());
      // Goes through pointers to the three packs, so none of them is copied.
      for (const auto* pack :
           {&quests->_contractsEasyCuba, &quests->_contractsMidHotel, &quests->_contractsHardAirport})
        for (const auto& step : pack->RewardLine())
          Reward(Lumora::StringFormat("contract line step at {0}", step.QuestScore), step.Reward);
    }
    const auto* section = _info.Matches();
    // Leaves without a finding because Matches() has already reported the missing section; a
    // missing loot section is likewise reported by Boxes().
    if (section == nullptr) return;
    for (const auto& item : section->Types()) {
      if (const auto* board = dynamic_cast<const Matches::LeaderboardInfo*>(item.get())) {
        Key(Name(*board), board->NameLocalizationKey());
        // A leaderboard's rewards are checked below through the matches that use it, so here just
        // its name key is.
        continue;
      }
      const auto* match = dynamic_cast<const Matches::MatchInfo*>(item.get());
      if (match == nullptr) continue;
      const std::string where = Name(*match);
      if (const auto* immediate = match->Rewards()) {
        for (const auto* list : {&immediate->Rewards, &immediate->NightRewards})
          for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]) Reward(where + Lumora::StringFormat(" reward {0}", i), (*list)[i]->Reward);
      }
      // A board used by several matches is checked again for each, and its findings carry the name
      // of that match.
      for (const auto* board : match->GetAllAffectedBoards()) {
        if (board == nullptr) continue;
        for (std::size_t g = 0; g < board->Rewards.size(); ++g) {
          const auto& group = board->Rewards[g];
          const Loot::LootItem* rewards[] = {&group.Reward1, &group.Reward2, &group.Reward3};
          bool any = false;
          for (const auto* r : rewards) {
            if (r->IsEmpty()) continue;  // each of the three may be empty
            // Set for a filled reward even if it turns out to give nothing. Reward() then reports
            // it, and the group is not reported a second time below.
            any = true;
            Reward(where + Lumora::StringFormat(" leaderboard group {0}", g), *r);
          }
          // Single rewards may be empty, but not all three at once.
          if (!any) Find(where + Lumora::StringFormat(" leaderboard group {0}", g), "it gives nothing");
          if (!group.NameLocalizationKey.empty())
            Key(where + Lumora::StringFormat(" leaderboard group {0}", g), group.NameLocalizationKey);
        }
      }
    }
  }

  // [SECTION] Levels and ranks

  void Progression() {
    if (const auto* levels = _info.Levels()) {
      // Starts at 1 because each level is compared with the one before. Growth must be strict: 100
      // followed by 100 is reported.
      for (int level = 1; level <= LevelsInfo::LevelsCount(); ++level)
        if (levels->GetExperience(level) <= levels->GetExperience(level - 1))
          Find(Lumora::StringFormat("level {0}", level), "it needs no more experience than the level before");
      for (std::uint8_t tier = 0; tier < LevelsInfo::TierCount(); ++tier) {
        Reward(Lumora::StringFormat("level-up box of tier {0}", tier), levels->GetCommonBox(tier));
        Reward(Lumora::StringFormat("tier-up box of tier {0}", tier), levels->GetTierBox(tier));
      }
    } else {
      Find("_levels", "the level table is missing");
    }
    const auto* ranks = _info.Ranks();
    if (ranks == nullptr) return Find("_ranks", "the rank table is missing");
    const auto& table = ranks->Ranks();
    // One match that turns battle score into glory is enough for the whole rank table, so the flag
    // is worked out once before the loop.
    bool gloryFromScore = false;
    if (const auto* section = _info.Matches())
      for (const auto& item : section->Types())
        if (const auto* match = dynamic_cast<const Matches::MatchInfo*>(item.get()))
          if (const auto* m = match->GetMultipliers(1))
            gloryFromScore = gloryFromScore || m->KBattleScoreToGlory > 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string where = Lumora::StringFormat("rank {0}", i);
      Key(where, table[i].LocalizeNameKey);
      // Comes after the name key, which the last rank needs too, and before the lines that read
      // table[i + 1], which it does not have.
      if (i + 1 == table.size()) break;  // the last rank is never left
      // Reported under the later rank, i + 1, as its threshold is the one that fails to rise.
      if (table[i + 1].RankPoints <= table[i].RankPoints)
        Find(Lumora::StringFormat("rank {0}", i + 1), "it needs no more glory than the rank before");
      // A rank can be left through points for a win or through glory from score; it is out of
      // reach only if both are absent.
      if (table[i].WinPoints <= 0 && !gloryFromScore)
        Find(where, "no battle adds glory: the next rank is out of reach");
      Reward(where + " (its reward is given on leaving it)", table[i].Reward);
    }
  }

  const GDInfo& _info;
  const LocalizationInfo* _tables;
  std::vector<std::string> _findings;
};

}  // namespace Korvane::GDI::TestSupport
