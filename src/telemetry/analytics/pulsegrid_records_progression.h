// Analytics records of the progression, economy and battle events (weapon and equipment updates, tutorial
// steps, contracts, perk resets, purchases, loot boxes, battles, custom events). Plain values; each lists
// its fields in JSON order in Visit (see pulsegrid_json.h). Main thread only.
#pragma once

#include <cstdint>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"
#include "telemetry/analytics/pulsegrid_records.h"

namespace Korvane::Integrations::PulsegridDataModel {

namespace BabyStep {
// Step 0, StepCompleteDate 0 and CancelTutorial false are the starting values, and Visit passes
// them on without testing them. A record that was never filled therefore still reports step 0 and
// "not cancelled", so the code that fills it has to set each value it means to send.
struct GameSection {
  bool CancelTutorial = false;
  std::int64_t StepCompleteDate = 0;
  Text CategoryBabyStep;
  Text StepName;
  std::int32_t Step = 0;
  // A template, so the same field list serves whatever visitor type it is called with, and const,
  // so visiting leaves the record unchanged. The string is the output key and the argument is the
  // member. The compiler does not compare the two: renaming a member leaves its key as it was, and
  // a mistyped key still compiles.
  template <class V>
  void Visit(V& v) const {
    v("CancelTutorial", CancelTutorial);
    v("StepCompleteDate", StepCompleteDate);
    v("CategoryBabyStep", CategoryBabyStep);
    v("StepName", StepName);
    v("Step", Step);
  }
};
}  // namespace BabyStep

namespace BabyStep {
// Both keys are Text, so the caller supplies them already formatted. Other identifier sections,
// such as the one in Contract::Taken, hold Lumora::Guid instead, and changing the type here would
// hand the visitor a different argument type.
struct IdentifiersSection {
  Text SessionKey;
  Text BabyStepKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("BabyStepKey", BabyStepKey);
  }
};
}  // namespace BabyStep

// Combines the shared Common sections with the two sections of the tutorial event. A section is
// passed to the visitor whole, under its member name, so its own Visit fixes the inner order: the
// step number ends up under Game, then Step.
struct BabyStepPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  // The qualified path matters because IdentifiersSection and GameSection are declared again in
  // several sibling namespaces with different fields. The path is what selects the tutorial
  // version.
  PulsegridDataModel::BabyStep::IdentifiersSection Identifiers;
  PulsegridDataModel::BabyStep::GameSection Game;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Game", Game);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

namespace BattleFinish {
// Nothing in an entry says whether the resource was gained or used up; that follows from which
// list of ResourcesStruct holds it. An entry with Count 50 looks the same in Earned and in Spent.
struct EarnedStruct {
  Text Category;
  Text Subcategory;
  std::int32_t Count = 0;
  template <class V>
  void Visit(V& v) const {
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("Count", Count);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
// Has the same three fields as EarnedStruct but is a separate type, so entries cannot be put in
// the wrong list by accident, and a field added to one does not appear in the other.
struct SpentStruct {
  Text Category;
  Text Subcategory;
  std::int32_t Count = 0;
  template <class V>
  void Visit(V& v) const {
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("Count", Count);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
// The two lists are independent: their lengths need not match and entries are not paired by
// position. Visit passes both even when they are empty, with Spent ahead of Earned.
struct ResourcesStruct {
  List<PulsegridDataModel::BattleFinish::SpentStruct> Spent;
  List<PulsegridDataModel::BattleFinish::EarnedStruct> Earned;
  template <class V>
  void Visit(V& v) const {
    v("Spent", Spent);
    v("Earned", Earned);
  }
};
}  // namespace BattleFinish

namespace Common {
// Shared by the game sections of BattleFinish, BattleStart and BattleStats, so a field added or
// renamed here changes all three payloads at once. BattleTryPackage has its own smaller struct and
// is not affected.
struct GameModeStruct {
  Text BattleType;
  Text GameMode;
  Text GameLines;
  Text GameModePlayers;
  std::int32_t Difficulty = 0;
  std::int32_t GameTime = 0;
  std::int32_t GameTimeDefault = 0;
  Text Map;
  // The Min and Max pairs are passed as stored, with no check that Min is the lower one. The
  // default pair 0 and 0 cannot be told apart from a range that was really set to 0 through 0.
  std::int32_t LockLevelMin = 0;
  std::int32_t LockLevelMax = 0;
  std::int32_t WindMin = 0;
  std::int32_t WindMax = 0;
  // Five fixed slots instead of a list, so the five keys are passed to the visitor even when fewer
  // are in use. A sixth slot would need both a new member and a new line in Visit.
  Text BotAIType1;
  Text BotAIType2;
  Text BotAIType3;
  Text BotAIType4;
  Text BotAIType5;
  template <class V>
  void Visit(V& v) const {
    v("BattleType", BattleType);
    v("GameMode", GameMode);
    v("GameLines", GameLines);
    v("GameModePlayers", GameModePlayers);
    v("Difficulty", Difficulty);
    v("GameTime", GameTime);
    v("GameTimeDefault", GameTimeDefault);
    v("Map", Map);
    v("LockLevelMin", LockLevelMin);
    v("LockLevelMax", LockLevelMax);
    v("WindMin", WindMin);
    v("WindMax", WindMax);
    v("BotAIType1", BotAIType1);
    v("BotAIType2", BotAIType2);
    v("BotAIType3", BotAIType3);
    v("BotAIType4", BotAIType4);
    v("BotAIType5", BotAIType5);
  }
};
}  // namespace Common

namespace BattleFinish {
// BattleType appears twice in this section, once here and once inside GameMode, and no code here
// keeps the two equal. Setting Game.BattleType leaves Game.GameMode.BattleType at its default, so
// the filling code has to set both.
struct GameSection {
  Text BattleType;
  // The start date is repeated in the finish record, so a duration can be worked out from this
  // record alone: start 1000 and finish 1600 give 600. That holds only if both are filled in the
  // same unit; the difference itself is not stored.
  std::int64_t BattleStartDate = 0;
  std::int64_t BattleFinishDate = 0;
  Text BattleStatus;
  Text FinishStatus;
  PulsegridDataModel::Common::GameModeStruct GameMode;
  PulsegridDataModel::BattleFinish::ResourcesStruct Resources;
  Text BattleKind;
  // Signed here, while BattleStart and BattleTryPackage hold BattleNum as an unsigned 32-bit
  // value. Numbers from 0 to 2147483647 are the same in both forms.
  std::int32_t BattleNum = 0;
  template <class V>
  void Visit(V& v) const {
    v("BattleType", BattleType);
    v("BattleStartDate", BattleStartDate);
    v("BattleFinishDate", BattleFinishDate);
    v("BattleStatus", BattleStatus);
    v("FinishStatus", FinishStatus);
    v("GameMode", GameMode);
    v("Resources", Resources);
    v("BattleKind", BattleKind);
    v("BattleNum", BattleNum);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
// Commando, Spy and Agent are separate integers, not entries of a list, so another kind of
// character needs its own member and its own line in Visit.
struct Character {
  Text Join;
  std::int32_t Commando = 0;
  std::int32_t Spy = 0;
  std::int32_t Agent = 0;
  template <class V>
  void Visit(V& v) const {
    v("Join", Join);
    v("Commando", Commando);
    v("Spy", Spy);
    v("Agent", Agent);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
// One integer per attachment slot, where 0 is also the value of a slot nobody set.
// BattleStats::Player carries the same five slots in flat form, so Scope here corresponds to
// WeaponAttachmentScope there.
struct Attachments {
  std::int32_t Scope = 0;
  std::int32_t Trigger = 0;
  std::int32_t Barrel = 0;
  std::int32_t Magazine = 0;
  std::int32_t Stock = 0;
  template <class V>
  void Visit(V& v) const {
    v("Scope", Scope);
    v("Trigger", Trigger);
    v("Barrel", Barrel);
    v("Magazine", Magazine);
    v("Stock", Stock);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
struct Weapon {
  Text Subcategory;
  std::int32_t EntityId = 0;
  Text EntityName;
  std::int32_t Level = 0;
  // The type is written with its full path because the member has the same name. Inside a class a
  // name must keep one meaning, so a plain "Attachments Attachments" is not valid C++. The same
  // applies to Character, Weapon, Used, KillStreaks and Actions further down.
  PulsegridDataModel::BattleFinish::Attachments Attachments;
  template <class V>
  void Visit(V& v) const {
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Level", Level);
    v("Attachments", Attachments);
  }
};
}  // namespace BattleFinish

namespace BattleFinish {
// Groups the character and weapon state so that the output nests several levels deep; a scope
// value, for example, is reached through GameStats, Weapon, Attachments and Scope.
struct GameStats {
  PulsegridDataModel::BattleFinish::Character Character;
  PulsegridDataModel::BattleFinish::Weapon Weapon;
  std::int32_t LivePlayers = 0;
  template <class V>
  void Visit(V& v) const {
    v("Character", Character);
    v("Weapon", Weapon);
    v("LivePlayers", LivePlayers);
  }
};
}  // namespace BattleFinish

namespace Lootbox {
// The common reward entry, held in lists by the battle finish, battle achievements, battle
// statistics, contract delivery, loot box opening and user progress records. A change here reaches
// all of those payloads. Each entry carries its own event and session keys, so it can be tied to
// its event without the enclosing package.
struct Reward {
  // Declaring the constructor below removes the implicit default constructor, so it is asked for
  // again here. It leaves EntityId and Amount at 0. With constructors declared, the struct also
  // cannot be filled by a brace list of its fields.
  Reward() = default;
  // A fresh RewardKey; with an entity, its id, extended text, kind name and subcategory text.
  Reward(Lumora::Guid instanceKey, Lumora::Guid eventKey, Lumora::Guid sessionKey, Lumora::Guid advertId,
         GDI::EntityType entity, std::int32_t amount);
  // These four keys have one type and stand in the order of the constructor's first four
  // parameters. Arguments given in the wrong order would still compile, so the order at the call
  // has to be checked by eye.
  Lumora::Guid InstanceKey;
  Lumora::Guid EventKey;
  Lumora::Guid SessionKey;
  Lumora::Guid AdvertisingId;
  // Not a constructor parameter: the constructor with arguments makes it. A default-constructed
  // entry gets just a default Guid, so a reward filled field by field needs a key assigned if
  // entries are to be told apart.
  Lumora::Guid RewardKey;
  Text Category;
  Text Subcategory;
  std::int32_t EntityId = 0;
  Text EntityName;
  Text Type;
  std::int32_t Amount = 0;
  template <class V>
  void Visit(V& v) const {
    v("InstanceKey", InstanceKey);
    v("EventKey", EventKey);
    v("SessionKey", SessionKey);
    v("AdvertisingId", AdvertisingId);
    v("RewardKey", RewardKey);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Type", Type);
    v("Amount", Amount);
  }
};
}  // namespace Lootbox

// Nested types come before the data members because the sections are held by value and must be
// complete when a member uses them. For the same reason StatisticsSection follows Used,
// KillStreaks and Actions. The nested IdentifiersSection is also used by
// BattleAchievementsPackage.
struct BattleFinishPackage {
  // Points, place and rewards of the finished battle. BattleAchievementsPackage declares its own
  // section of the same name with an additional date, and the two types are not interchangeable.
  struct AchievementsSection {
    std::int32_t BattlePoints = 0;
    std::int32_t BattlePlace = 0;
    List<PulsegridDataModel::Lootbox::Reward> Rewards;
    template <class V>
    void Visit(V& v) const {
      v("BattlePoints", BattlePoints);
      v("BattlePlace", BattlePlace);
      v("Rewards", Rewards);
    }
  };
  // Raw values only; no ratio is stored. A reader who divides Hits by Shots gets 0.25 for 10 and
  // 40, and has to handle Shots 0, which is the default.
  struct Actions {
    std::int32_t Movements = 0;
    std::int32_t Deaths = 0;
    std::int32_t Kills = 0;
    std::int32_t AimUsed = 0;
    std::int32_t Hits = 0;
    std::int32_t HitsHead = 0;
    std::int32_t Shots = 0;
    std::int32_t CoverJoin = 0;
    std::int32_t CoverJoinTime = 0;
    template <class V>
    void Visit(V& v) const {
      v("Movements", Movements);
      v("Deaths", Deaths);
      v("Kills", Kills);
      v("AimUsed", AimUsed);
      v("Hits", Hits);
      v("HitsHead", HitsHead);
      v("Shots", Shots);
      v("CoverJoin", CoverJoin);
      v("CoverJoinTime", CoverJoinTime);
    }
  };
  // BattleKey and PlayerBattleKey are separate keys, and BattleStats::Player carries both names
  // too, though as Guid instead of Text. Because BattleAchievementsPackage uses this very type, a
  // key added here shows up in that payload as well.
  struct IdentifiersSection {
    Text SessionKey;
    Text BattleKey;
    Text PlayerBattleKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
      v("BattleKey", BattleKey);
      v("PlayerBattleKey", PlayerBattleKey);
    }
  };
  // Independent counters: no code here derives one from another or subtracts one from another.
  // Kill is also separate from Kills in Actions, and nothing in the record forces the two to
  // agree.
  struct KillStreaks {
    std::int32_t Kill = 0;
    std::int32_t Finish = 0;
    std::int32_t Assist = 0;
    std::int32_t ClearKill = 0;
    std::int32_t Liquidation = 0;
    std::int32_t Headshot = 0;
    std::int32_t KillseriesX = 0;
    std::int32_t DoubleKill = 0;
    std::int32_t TripleKill = 0;
    std::int32_t UltraKill = 0;
    std::int32_t Revenge = 0;
    std::int32_t Rescue = 0;
    template <class V>
    void Visit(V& v) const {
      v("Kill", Kill);
      v("Finish", Finish);
      v("Assist", Assist);
      v("ClearKill", ClearKill);
      v("Liquidation", Liquidation);
      v("Headshot", Headshot);
      v("KillseriesX", KillseriesX);
      v("DoubleKill", DoubleKill);
      v("TripleKill", TripleKill);
      v("UltraKill", UltraKill);
      v("Revenge", Revenge);
      v("Rescue", Rescue);
    }
  };
  // SoftMoney and Xp are unsigned while PoolRewards is signed. A negative number assigned to an
  // unsigned field wraps, so -1 would be passed on as 4294967295; the filling code has to keep
  // both at 0 or above.
  struct OfflineRestrictionSection {
    std::int32_t PoolRewards = 0;
    std::uint32_t SoftMoney = 0;
    std::uint32_t Xp = 0;
    template <class V>
    void Visit(V& v) const {
      v("PoolRewards", PoolRewards);
      v("SoftMoney", SoftMoney);
      v("Xp", Xp);
    }
  };
  struct Used {
    std::int32_t Medkits = 0;
    std::int32_t Ammo = 0;
    std::int32_t PiercingAmmo = 0;
    template <class V>
    void Visit(V& v) const {
      v("Medkits", Medkits);
      v("Ammo", Ammo);
      v("PiercingAmmo", PiercingAmmo);
    }
  };
  // Naming BattleFinishPackage inside its own definition works because the three nested types are
  // already declared above. The grouping gives paths such as Statistics, KillStreaks, Headshot,
  // which BattleStats::Player flattens to KillStreakHeadshot.
  struct StatisticsSection {
    PulsegridDataModel::BattleFinishPackage::Used Used;
    PulsegridDataModel::BattleFinishPackage::KillStreaks KillStreaks;
    PulsegridDataModel::BattleFinishPackage::Actions Actions;
    template <class V>
    void Visit(V& v) const {
      v("Used", Used);
      v("KillStreaks", KillStreaks);
      v("Actions", Actions);
    }
  };
  // These sections are held by value, so copying the package copies its sections too. Game and
  // GameStats come from the BattleFinish namespace, while Identifiers, Statistics, Achievements
  // and OfflineRestriction are nested types of this package.
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::BattleFinishPackage::IdentifiersSection Identifiers;
  PulsegridDataModel::BattleFinish::GameSection Game;
  PulsegridDataModel::BattleFinish::GameStats GameStats;
  PulsegridDataModel::BattleFinishPackage::StatisticsSection Statistics;
  PulsegridDataModel::BattleFinishPackage::AchievementsSection Achievements;
  PulsegridDataModel::BattleFinishPackage::OfflineRestrictionSection OfflineRestriction;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::NetworkSection Network;
  PulsegridDataModel::Common::ConnectionSection Connection;
  // Visit is the sole link between members and output. A member added above without a line here
  // compiles and is silently left out of the payload, and moving a line here changes the key order
  // whatever the declaration order is.
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Game", Game);
    v("GameStats", GameStats);
    v("Statistics", Statistics);
    v("Achievements", Achievements);
    v("OfflineRestriction", OfflineRestriction);
    v("UserProgress", UserProgress);
    v("Network", Network);
    v("Connection", Connection);
  }
};

// Sends the battle result without the Game, GameStats and Statistics sections. It must stay below
// BattleFinishPackage, whose nested IdentifiersSection it holds by value, and that reuse gives
// both events the same key layout for matching them by BattleKey.
struct BattleAchievementsPackage {
  // Adds AchievementsDate in front of the three fields that
  // BattleFinishPackage::AchievementsSection also has. The types are separate, so a field wanted
  // in both events has to be added twice.
  struct AchievementsSection {
    std::int64_t AchievementsDate = 0;
    std::int32_t BattlePoints = 0;
    std::int32_t BattlePlace = 0;
    List<PulsegridDataModel::Lootbox::Reward> Rewards;
    template <class V>
    void Visit(V& v) const {
      v("AchievementsDate", AchievementsDate);
      v("BattlePoints", BattlePoints);
      v("BattlePlace", BattlePlace);
      v("Rewards", Rewards);
    }
  };
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::BattleFinishPackage::IdentifiersSection Identifiers;
  PulsegridDataModel::BattleAchievementsPackage::AchievementsSection Achievements;
  PulsegridDataModel::Common::NetworkSection Network;
  PulsegridDataModel::Common::ConnectionSection Connection;
  // UserProgress is last in this package, after Network and Connection, whereas
  // BattleFinishPackage puts it before them. The order belongs to each package, so a field list
  // should not be copied from one to the other unchanged.
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Achievements", Achievements);
    v("Network", Network);
    v("Connection", Connection);
    v("UserProgress", UserProgress);
  }
};

namespace BattleStart {
// Has no BattleType of its own, unlike the finish and statistics game sections; the battle type of
// a starting battle is found inside GameMode.
struct GameSection {
  std::int64_t BattleStartDate = 0;
  PulsegridDataModel::Common::GameModeStruct GameMode;
  Text BattleKind;
  std::uint32_t BattleNum = 0;
  template <class V>
  void Visit(V& v) const {
    v("BattleStartDate", BattleStartDate);
    v("GameMode", GameMode);
    v("BattleKind", BattleKind);
    v("BattleNum", BattleNum);
  }
};
}  // namespace BattleStart

namespace BattleStart {
// Carries ContractKey where the finish record's identifiers carry PlayerBattleKey. SessionKey and
// BattleKey are the two keys that start and finish have in common, so those are the ones that can
// match the two events.
struct IdentifiersSection {
  Text SessionKey;
  Text ContractKey;
  Text BattleKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ContractKey", ContractKey);
    v("BattleKey", BattleKey);
  }
};
}  // namespace BattleStart

// Follows the same outline as BabyStepPackage, with Identifiers and Game taken from the
// BattleStart namespace. There is no Network section here, although the finish package has one.
struct BattleStartPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::BattleStart::IdentifiersSection Identifiers;
  PulsegridDataModel::BattleStart::GameSection Game;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Game", Game);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

namespace BattleStats {
// Visit passes UserLevel, Boiler and AutoTestKey even when IsAutoTest is false, so a reader has to
// look at the flag before giving the other values any meaning.
struct AutoTest {
  bool IsAutoTest = false;
  std::int32_t UserLevel = 0;
  std::int32_t Boiler = 0;
  Lumora::Guid AutoTestKey;
  template <class V>
  void Visit(V& v) const {
    v("IsAutoTest", IsAutoTest);
    v("UserLevel", UserLevel);
    v("Boiler", Boiler);
    v("AutoTestKey", AutoTestKey);
  }
};
}  // namespace BattleStats

namespace BattleStats {
// One player's whole result as a flat row: prefixes replace the nested sections of
// BattleFinishPackage. Used, KillStreaks, Actions and the weapon attachments become UsedMedkits,
// KillStreakKill, ActionShots, WeaponAttachmentScope and so on. A counter added to the nested form
// has to be added here separately, under its prefixed name.
struct Player {
  Lumora::Guid AutoTestKey;
  Lumora::Guid BattleKey;
  Lumora::Guid PlayerBattleKey;
  Lumora::Guid SessionKey;
  Text PlayerType;
  Lumora::Guid AdvertisingId;
  std::int64_t GameUserId = 0;
  Text InstallId;
  Text PlayerName;
  Text BotAIType;
  std::int32_t TeamId = 0;
  // JoinTime, LeaveTime and GameTime are three stored values, and none is computed from the others
  // here. LeaveTime is 0 until it is assigned, so subtracting JoinTime from an unset LeaveTime
  // gives a negative number.
  std::int32_t JoinTime = 0;
  std::int32_t LeaveTime = 0;
  std::int32_t GameTime = 0;
  Text BattleStatus;
  Text FinishStatus;
  // The weapon fields repeat BattleFinish::Weapon under a prefix, which keeps them apart from the
  // player's own fields in the same row: WeaponLevel next to UserLevel, for example.
  Text WeaponSubcategory;
  std::int32_t WeaponEntityId = 0;
  Text WeaponEntityName;
  std::int32_t WeaponLevel = 0;
  std::int32_t WeaponAttachmentScope = 0;
  std::int32_t WeaponAttachmentTrigger = 0;
  std::int32_t WeaponAttachmentBarrel = 0;
  std::int32_t WeaponAttachmentMagazine = 0;
  std::int32_t WeaponAttachmentStock = 0;
  std::int32_t UserHp = 0;
  std::int32_t UserArmor = 0;
  std::int32_t UserDamage = 0;
  std::int32_t UserLevel = 0;
  std::int32_t UserRank = 0;
  std::int32_t UserLeague = 0;
  std::int32_t UsedMedkits = 0;
  std::int32_t UsedAmmo = 0;
  std::int32_t UsedPiercingAmmo = 0;
  // The twelve KillStreak fields match the members of BattleFinishPackage::KillStreaks one for one
  // and in the same order, which makes a missing counter easy to spot when the two are compared.
  std::int32_t KillStreakKill = 0;
  std::int32_t KillStreakFinish = 0;
  std::int32_t KillStreakAssist = 0;
  std::int32_t KillStreakClearKill = 0;
  std::int32_t KillStreakLiquidation = 0;
  std::int32_t KillStreakHeadshot = 0;
  std::int32_t KillStreakKillseriesX = 0;
  std::int32_t KillStreakDoubleKill = 0;
  std::int32_t KillStreakTripleKill = 0;
  std::int32_t KillStreakUltraKill = 0;
  std::int32_t KillStreakRevenge = 0;
  std::int32_t KillStreakRescue = 0;
  std::int32_t ActionMovements = 0;
  std::int32_t ActionDeaths = 0;
  std::int32_t ActionKills = 0;
  std::int32_t ActionAimUsed = 0;
  std::int32_t ActionHits = 0;
  std::int32_t ActionHitsHead = 0;
  std::int32_t ActionShots = 0;
  std::int32_t ActionCoverJoin = 0;
  std::int32_t ActionCoverJoinTime = 0;
  std::int32_t BattlePoints = 0;
  // A second points value that the battle finish and achievements sections do not have. It is
  // stored apart from BattlePoints, and no code here adds anything up to obtain it.
  std::int32_t BattlePointsTotal = 0;
  std::int32_t BattlePlace = 0;
  // The one list in an otherwise flat row. Since players are themselves list entries, a reward
  // sits two lists deep: Battle, Players, an entry, Rewards, an entry.
  List<PulsegridDataModel::Lootbox::Reward> Rewards;
  template <class V>
  void Visit(V& v) const {
    v("AutoTestKey", AutoTestKey);
    v("BattleKey", BattleKey);
    v("PlayerBattleKey", PlayerBattleKey);
    v("SessionKey", SessionKey);
    v("PlayerType", PlayerType);
    v("AdvertisingId", AdvertisingId);
    v("GameUserId", GameUserId);
    v("InstallId", InstallId);
    v("PlayerName", PlayerName);
    v("BotAIType", BotAIType);
    v("TeamId", TeamId);
    v("JoinTime", JoinTime);
    v("LeaveTime", LeaveTime);
    v("GameTime", GameTime);
    v("BattleStatus", BattleStatus);
    v("FinishStatus", FinishStatus);
    v("WeaponSubcategory", WeaponSubcategory);
    v("WeaponEntityId", WeaponEntityId);
    v("WeaponEntityName", WeaponEntityName);
    v("WeaponLevel", WeaponLevel);
    v("WeaponAttachmentScope", WeaponAttachmentScope);
    v("WeaponAttachmentTrigger", WeaponAttachmentTrigger);
    v("WeaponAttachmentBarrel", WeaponAttachmentBarrel);
    v("WeaponAttachmentMagazine", WeaponAttachmentMagazine);
    v("WeaponAttachmentStock", WeaponAttachmentStock);
    v("UserHp", UserHp);
    v("UserArmor", UserArmor);
    v("UserDamage", UserDamage);
    v("UserLevel", UserLevel);
    v("UserRank", UserRank);
    v("UserLeague", UserLeague);
    v("UsedMedkits", UsedMedkits);
    v("UsedAmmo", UsedAmmo);
    v("UsedPiercingAmmo", UsedPiercingAmmo);
    v("KillStreakKill", KillStreakKill);
    v("KillStreakFinish", KillStreakFinish);
    v("KillStreakAssist", KillStreakAssist);
    v("KillStreakClearKill", KillStreakClearKill);
    v("KillStreakLiquidation", KillStreakLiquidation);
    v("KillStreakHeadshot", KillStreakHeadshot);
    v("KillStreakKillseriesX", KillStreakKillseriesX);
    v("KillStreakDoubleKill", KillStreakDoubleKill);
    v("KillStreakTripleKill", KillStreakTripleKill);
    v("KillStreakUltraKill", KillStreakUltraKill);
    v("KillStreakRevenge", KillStreakRevenge);
    v("KillStreakRescue", KillStreakRescue);
    v("ActionMovements", ActionMovements);
    v("ActionDeaths", ActionDeaths);
    v("ActionKills", ActionKills);
    v("ActionAimUsed", ActionAimUsed);
    v("ActionHits", ActionHits);
    v("ActionHitsHead", ActionHitsHead);
    v("ActionShots", ActionShots);
    v("ActionCoverJoin", ActionCoverJoin);
    v("ActionCoverJoinTime", ActionCoverJoinTime);
    v("BattlePoints", BattlePoints);
    v("BattlePointsTotal", BattlePointsTotal);
    v("BattlePlace", BattlePlace);
    v("Rewards", Rewards);
  }
};
}  // namespace BattleStats

namespace BattleStats {
// Wraps a single list so that the players appear under Battle and then Players in the output.
// Holding the list directly in the package would remove one level and change the path.
struct BattleSection {
  List<PulsegridDataModel::BattleStats::Player> Players;
  template <class V>
  void Visit(V& v) const {
    v("Players", Players);
  }
};
}  // namespace BattleStats

namespace BattleStats {
// Has no BattleStatus or FinishStatus, because this record describes a battle with several players
// and those two fields sit in each Player row, where they can differ.
struct GameSection {
  Text BattleType;
  std::int64_t BattleStartDate = 0;
  std::int64_t BattleFinishDate = 0;
  PulsegridDataModel::Common::GameModeStruct GameMode;
  PulsegridDataModel::BattleStats::AutoTest AutoTest;
  template <class V>
  void Visit(V& v) const {
    v("BattleType", BattleType);
    v("BattleStartDate", BattleStartDate);
    v("BattleFinishDate", BattleFinishDate);
    v("GameMode", GameMode);
    v("AutoTest", AutoTest);
  }
};
}  // namespace BattleStats

namespace BattleStats {
// Holds no SessionKey: a session belongs to a player, and the key is found in each Player row
// instead. BattleKey is repeated in those rows too, and it is up to the filling code to give them
// the same value.
struct IdentifiersSection {
  Lumora::Guid BattleKey;
  template <class V>
  void Visit(V& v) const {
    v("BattleKey", BattleKey);
  }
};
}  // namespace BattleStats

// Covers the battle as a whole, so the User, UserProgress and Connection sections of the other
// battle packages are absent. Player details are reached through Battle.
struct BattleStatsPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::BattleStats::IdentifiersSection Identifiers;
  PulsegridDataModel::BattleStats::GameSection Game;
  PulsegridDataModel::BattleStats::BattleSection Battle;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("Game", Game);
    v("Battle", Battle);
  }
};

// A class nested in another cannot be forward declared before the enclosing class is defined,
// while a struct at namespace scope can. The fields are a subset of Common::GameModeStruct in a
// different order: Difficulty comes last here but precedes GameTime there.
struct BattleTryGameModeStruct {
  Text GameMode;
  std::int32_t GameTime = 0;
  Text Map;
  std::int32_t Difficulty = 0;
  template <class V>
  void Visit(V& v) const {
    v("GameMode", GameMode);
    v("GameTime", GameTime);
    v("Map", Map);
    v("Difficulty", Difficulty);
  }
};

// Uses its own small connection, game mode, game and identifier types. Changes to
// Common::ConnectionSection or Common::GameModeStruct therefore do not reach this payload and have
// to be made here as well if they are wanted.
struct BattleTryPackage {
  // Hides the name of Common::ConnectionSection inside this package. The Connection key is the
  // same as in the other packages, but what lies beneath it is this pair of fields.
  struct ConnectionSection {
    Text ConnectionType;
    Text Address;
    template <class V>
    void Visit(V& v) const {
      v("ConnectionType", ConnectionType);
      v("Address", Address);
    }
  };
  // Defined outside so the facade can declare BattleTry below the records.
  using GameModeStruct = BattleTryGameModeStruct;
  // Has the same four keys as BattleStart::GameSection, but GameMode goes through the alias above
  // and so carries four fields instead of the full set.
  struct GameSection {
    std::int64_t BattleStartDate = 0;
    PulsegridDataModel::BattleTryPackage::GameModeStruct GameMode;
    Text BattleKind;
    std::uint32_t BattleNum = 0;
    template <class V>
    void Visit(V& v) const {
      v("BattleStartDate", BattleStartDate);
      v("GameMode", GameMode);
      v("BattleKind", BattleKind);
      v("BattleNum", BattleNum);
    }
  };
  // The BattleStart identifiers without ContractKey; the remaining two keys have the same names
  // and types, so an attempt and a start can be compared by SessionKey and BattleKey.
  struct IdentifiersSection {
    Text SessionKey;
    Text BattleKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
      v("BattleKey", BattleKey);
    }
  };
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  // Identifiers stands ahead of User here, and UserProgress ahead of Game, unlike in
  // BattleStartPackage. Visit repeats this order.
  PulsegridDataModel::BattleTryPackage::IdentifiersSection Identifiers;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::BattleTryPackage::GameSection Game;
  PulsegridDataModel::BattleTryPackage::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Game", Game);
    v("Connection", Connection);
  }
};

namespace Contract {
// Holds the data of one condition, so a contract with three conditions takes three entries with
// one ContractKey and different ConditionKey values. The struct has the name of its namespace:
// inside that namespace a plain Contract means the struct, which is why later paths start from
// PulsegridDataModel.
struct Contract {
  Lumora::Guid EventKey;
  Lumora::Guid ContractKey;
  Lumora::Guid ConditionKey;
  bool Current = false;
  // The state of the single condition, while Status further down is a separate field of the entry.
  // The record does not derive one from the other, so both have to be filled.
  Text ConditionStatus;
  Text Category;
  Text ConditionName;
  // Stored as two counts and not as a share: 3 of 5 is passed on as 3 and 5. A reader working out
  // a percentage has to allow for a total of 0, which is the default.
  std::int32_t ConditionCompleteCount = 0;
  std::int32_t ConditionTotalCount = 0;
  Text Complexity;
  Text Status;
  template <class V>
  void Visit(V& v) const {
    v("EventKey", EventKey);
    v("ContractKey", ContractKey);
    v("ConditionKey", ConditionKey);
    v("Current", Current);
    v("ConditionStatus", ConditionStatus);
    v("Category", Category);
    v("ConditionName", ConditionName);
    v("ConditionCompleteCount", ConditionCompleteCount);
    v("ConditionTotalCount", ConditionTotalCount);
    v("Complexity", Complexity);
    v("Status", Status);
  }
};
}  // namespace Contract

namespace Contract {
namespace ConditionCompleted {
// The list is sent under the key Conditions although its element type is Contract; the delivered
// and taken events send the same element type under Contracts. Status here belongs to the section,
// in addition to the two status fields in each entry.
struct DetailsSection {
  std::int32_t ContractRegularResetTime = 0;
  std::int32_t ContractMissionResetTime = 0;
  Text Status;
  List<PulsegridDataModel::Contract::Contract> Conditions;
  template <class V>
  void Visit(V& v) const {
    v("ContractRegularResetTime", ContractRegularResetTime);
    v("ContractMissionResetTime", ContractMissionResetTime);
    v("Status", Status);
    v("Conditions", Conditions);
  }
};
}  // namespace ConditionCompleted
}  // namespace Contract

namespace Contract {
namespace ConditionCompleted {
// Unlike the delivered and taken events there is no ContractKey at this level. The contract is
// identified through the ContractKey of the entries in Details.Conditions.
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("EventKey", EventKey);
  }
};
}  // namespace ConditionCompleted
}  // namespace Contract

namespace Contract {
namespace Delivered {
// Adds a date and a reward list to the fields of the taken event. The rewards are Lootbox::Reward
// entries with numeric ids and keys of their own, not the Contract::RewardStruct used by
// ContractPackage.
struct DetailsSection {
  std::int64_t ContractDeliveredDate = 0;
  std::int32_t ContractRegularResetTime = 0;
  std::int32_t ContractMissionResetTime = 0;
  List<PulsegridDataModel::Contract::Contract> Contracts;
  List<PulsegridDataModel::Lootbox::Reward> Rewards;
  template <class V>
  void Visit(V& v) const {
    v("ContractDeliveredDate", ContractDeliveredDate);
    v("ContractRegularResetTime", ContractRegularResetTime);
    v("ContractMissionResetTime", ContractMissionResetTime);
    v("Contracts", Contracts);
    v("Rewards", Rewards);
  }
};
}  // namespace Delivered
}  // namespace Contract

namespace Contract {
namespace Delivered {
// The contract entries and the reward entries in Details each have an EventKey too. They can be
// tied to this event only if the filling code gives them the same Guid; nothing in these types
// copies it down.
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid ContractKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ContractKey", ContractKey);
    v("EventKey", EventKey);
  }
};
}  // namespace Delivered
}  // namespace Contract

namespace Contract {
// A plain pair of texts without keys, counts or status, used by Contract::DetailsSection. The
// other contract events describe their conditions with the fuller Contract::Contract entries.
struct QuestParams {
  Text Condition;
  Text Complexity;
  template <class V>
  void Visit(V& v) const {
    v("Condition", Condition);
    v("Complexity", Complexity);
  }
};
}  // namespace Contract

namespace Contract {
// EntityId is Text here but a 32-bit integer in Lootbox::Reward, so a numeric id has to be
// formatted before it is stored. The entry has no keys and is identified by its place in the list.
struct RewardStruct {
  Text Category;
  Text Subcategory;
  Text EntityId;
  Text EntityName;
  std::int32_t Amount = 0;
  template <class V>
  void Visit(V& v) const {
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Amount", Amount);
  }
};
}  // namespace Contract

namespace Contract {
// Belongs directly to Contract and is a different type from the DetailsSection in each of the
// inner namespaces. Reward is a list despite its singular key. Step is Text, whereas the
// tutorial's Step is an integer.
struct DetailsSection {
  List<PulsegridDataModel::Contract::QuestParams> QuestParameters;
  std::int64_t ContractDate = 0;
  List<PulsegridDataModel::Contract::RewardStruct> Reward;
  Text Step;
  template <class V>
  void Visit(V& v) const {
    v("QuestParameters", QuestParameters);
    v("ContractDate", ContractDate);
    v("Reward", Reward);
    v("Step", Step);
  }
};
}  // namespace Contract

namespace Contract {
// Text keys and no EventKey, in contrast to the Guid-based identifiers of the inner namespaces.
// Inside those namespaces their own IdentifiersSection hides this one.
struct IdentifiersSection {
  Text SessionKey;
  Text ContractKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ContractKey", ContractKey);
  }
};
}  // namespace Contract

namespace Contract {
namespace Taken {
// The reset times and entries of the delivered event, without a date or rewards. It is a separate
// type, so a field added to one event does not turn up in the other.
struct DetailsSection {
  std::int32_t ContractRegularResetTime = 0;
  std::int32_t ContractMissionResetTime = 0;
  List<PulsegridDataModel::Contract::Contract> Contracts;
  template <class V>
  void Visit(V& v) const {
    v("ContractRegularResetTime", ContractRegularResetTime);
    v("ContractMissionResetTime", ContractMissionResetTime);
    v("Contracts", Contracts);
  }
};
}  // namespace Taken
}  // namespace Contract

namespace Contract {
namespace Taken {
// Identical in content to Delivered::IdentifiersSection yet a distinct type, so a value of one
// cannot be assigned to the other and the keys are copied one by one.
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid ContractKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ContractKey", ContractKey);
    v("EventKey", EventKey);
  }
};
}  // namespace Taken
}  // namespace Contract

// Outside the Contract namespace the word Contract names the namespace, so the paths below reach
// ConditionCompleted and not the struct of the same name.
struct ContractConditionCompletedPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Contract::ConditionCompleted::IdentifiersSection Identifiers;
  PulsegridDataModel::Contract::ConditionCompleted::DetailsSection Details;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Details", Details);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

// Has the same outline as the condition-completed and taken packages. What sets them apart is the
// pair of section types under Identifiers and Details, so the C++ type picked by the caller
// decides which keys are sent.
struct ContractDeliveredPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Contract::Delivered::IdentifiersSection Identifiers;
  PulsegridDataModel::Contract::Delivered::DetailsSection Details;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Details", Details);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

// Uses the sections that sit directly in Contract: Text keys, QuestParams and RewardStruct. The
// other three contract packages use the inner namespaces with Guid keys and Contract entries, so
// data cannot be passed between the two styles without conversion.
struct ContractPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Contract::IdentifiersSection Identifiers;
  PulsegridDataModel::Contract::DetailsSection Details;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Details", Details);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

// The taken counterpart of ContractDeliveredPackage. Its details have no date field, so nothing in
// the contract sections says when the contracts were taken.
struct ContractTakenPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Contract::Taken::IdentifiersSection Identifiers;
  PulsegridDataModel::Contract::Taken::DetailsSection Details;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Details", Details);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

namespace CustomEvent {
// A custom event is described by a name and a date alone. There is no place for parameters, so
// anything that distinguishes two events has to be part of Name or of the keys.
struct EventSection {
  Text Name;
  std::int64_t CustomEventDate = 0;
  template <class V>
  void Visit(V& v) const {
    v("Name", Name);
    v("CustomEventDate", CustomEventDate);
  }
};
}  // namespace CustomEvent

namespace CustomEvent {
// BattleKey is passed on even for an event raised outside a battle, in which case it holds
// whatever the filling code left there; the record has no flag that says whether a battle was
// running.
struct IdentifiersSection {
  Text SessionKey;
  Text CustomEventKey;
  Text BattleKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("CustomEventKey", CustomEventKey);
    v("BattleKey", BattleKey);
  }
};
}  // namespace CustomEvent

// The event-specific part is sent under the key Event, where most other packages here use Game,
// Details, Action or ProgressDetails.
struct CustomEventPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::CustomEvent::IdentifiersSection Identifiers;
  PulsegridDataModel::CustomEvent::EventSection Event;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Event", Event);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

namespace EquipmentUpdate {
// Includes BattleKey, which the otherwise similar identifiers of WeaponUpdate do not have, so the
// two sections cannot share one type without changing a payload.
struct IdentifiersSection {
  Text SessionKey;
  Text BattleKey;
  Text EquipmentUpdateKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("BattleKey", BattleKey);
    v("EquipmentUpdateKey", EquipmentUpdateKey);
  }
};
}  // namespace EquipmentUpdate

namespace EquipmentUpdate {
struct ProgressDetailsSection {
  std::int64_t EquipmentUpdateDate = 0;
  Text Category;
  Text Subcategory;
  // Sixteen bits, so ids from 0 to 65535 fit, and a larger value is reduced modulo 65536 on
  // assignment: 65537 becomes 1. Lootbox::Reward and the loot box records hold EntityId in 32
  // bits. EquipmentUpdateId below has the same range.
  std::uint16_t EntityId = 0;
  Text EntityName;
  std::uint16_t EquipmentUpdateId = 0;
  template <class V>
  void Visit(V& v) const {
    v("EquipmentUpdateDate", EquipmentUpdateDate);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("EquipmentUpdateId", EquipmentUpdateId);
  }
};
}  // namespace EquipmentUpdate

// Sends its details under ProgressDetails, a key that WeaponUpdatePackage and UserProgressPackage
// also use. The fields beneath it differ, so a reader needs to know the event before interpreting
// them.
struct EquipmentUpdatePackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::EquipmentUpdate::IdentifiersSection Identifiers;
  PulsegridDataModel::EquipmentUpdate::ProgressDetailsSection ProgressDetails;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("ProgressDetails", ProgressDetails);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};

namespace Lootbox {
// The state of one loot box, used as a list entry in Receive::LootboxesStats. Like Contract, the
// struct repeats the name of its namespace, so inside that namespace a plain Lootbox no longer
// names the namespace and paths are written from PulsegridDataModel.
struct Lootbox {
  Lumora::Guid EventKey;
  Lumora::Guid LootboxKey;
  // Starts at 0, which looks the same as a slot numbered 0, so an entry needs its slot set
  // explicitly whichever way slots are counted.
  std::int32_t SlotId = 0;
  Text Type;
  std::int32_t EntityId = 0;
  Text EntityName;
  Text State;
  Text Currency;
  std::int32_t Cost = 0;
  std::int32_t TimeLeft = 0;
  template <class V>
  void Visit(V& v) const {
    v("EventKey", EventKey);
    v("LootboxKey", LootboxKey);
    v("SlotId", SlotId);
    v("Type", Type);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("State", State);
    v("Currency", Currency);
    v("Cost", Cost);
    v("TimeLeft", TimeLeft);
  }
};
}  // namespace Lootbox

namespace Lootbox {
namespace Open {
// Describes the opened box and what it contained. LootboxKey is also present in the identifiers,
// and each reward has its own keys; these copies match only if the filling code sets them alike.
struct ActionSection {
  std::int64_t LootboxOpenDate = 0;
  // OpenTime and TotalTime are stored side by side and neither is computed from the other here.
  // The receive event has TotalTime but no OpenTime.
  std::int32_t OpenTime = 0;
  std::int32_t TotalTime = 0;
  Text Type;
  Text Type2;
  Lumora::Guid LootboxKey;
  Text Category;
  Text Subcategory;
  std::int32_t EntityId = 0;
  Text EntityName;
  List<PulsegridDataModel::Lootbox::Reward> Rewards;
  template <class V>
  void Visit(V& v) const {
    v("LootboxOpenDate", LootboxOpenDate);
    v("OpenTime", OpenTime);
    v("TotalTime", TotalTime);
    v("Type", Type);
    v("Type2", Type2);
    v("LootboxKey", LootboxKey);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Rewards", Rewards);
  }
};
}  // namespace Open
}  // namespace Lootbox

namespace Lootbox {
namespace Open {
// Distinct from Receive::IdentifiersSection even though the keys are the same. LootboxKey is what
// can connect the opening of a box with the event of receiving it.
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid LootboxKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("LootboxKey", LootboxKey);
    v("EventKey", EventKey);
  }
};
}  // namespace Open
}  // namespace Lootbox

namespace Lootbox {
namespace Receive {
// The opening's section without OpenTime and Rewards: at this point the record tells which box was
// received, and its contents are reported by LootboxOpenPackage.
struct ActionSection {
  std::int32_t ReceiveDate = 0;
  std::int32_t TotalTime = 0;
  Text Type;
  Text Type2;
  Lumora::Guid LootboxKey;
  Text Category;
  Text Subcategory;
  std::int32_t EntityId = 0;
  Text EntityName;
  template <class V>
  void Visit(V& v) const {
    v("ReceiveDate", ReceiveDate);
    v("TotalTime", TotalTime);
    v("Type", Type);
    v("Type2", Type2);
    v("LootboxKey", LootboxKey);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
  }
};
}  // namespace Receive
}  // namespace Lootbox

namespace Lootbox {
namespace Receive {
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid LootboxKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("LootboxKey", LootboxKey);
    v("EventKey", EventKey);
  }
};
}  // namespace Receive
}  // namespace Lootbox

namespace Lootbox {
namespace Receive {
// Declared under Receive but used by the open package as well, so a change here alters both
// events. Slots and busy slots are stored separately; with 4 slots and 3 busy, a reader has to
// work out the 1 free slot. Neither number is checked against the length of Lootboxes.
struct LootboxesStats {
  std::int32_t LootboxesSlots = 0;
  std::int32_t LootboxesSlotsBusy = 0;
  List<PulsegridDataModel::Lootbox::Lootbox> Lootboxes;
  template <class V>
  void Visit(V& v) const {
    v("LootboxesSlots", LootboxesSlots);
    v("LootboxesSlotsBusy", LootboxesSlotsBusy);
    v("Lootboxes", Lootboxes);
  }
};
}  // namespace Receive
}  // namespace Lootbox

// Takes its identifiers and action from Open but its slot overview from Receive. Compared with
// LootboxReceivePackage it also has a Resources section.
struct LootboxOpenPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Lootbox::Open::IdentifiersSection Identifiers;
  PulsegridDataModel::Lootbox::Open::ActionSection Action;
  PulsegridDataModel::Lootbox::Receive::LootboxesStats LootboxesStats;
  // Reuses the section nested in UserProgressSlicePackage, so a change to that type's fields
  // changes this payload too, although the two are different events.
  PulsegridDataModel::UserProgressSlicePackage::ResourcesSection Resources;
  PulsegridDataModel::Common::NetworkSection Network;
  PulsegridDataModel::Common::ConnectionSection Connection;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Action", Action);
    v("LootboxesStats", LootboxesStats);
    v("Resources", Resources);
    v("Network", Network);
    v("Connection", Connection);
    v("UserProgress", UserProgress);
  }
};

// Follows the order of the open package with Resources left out. UserProgress again closes the
// list, after Network and Connection.
struct LootboxReceivePackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Lootbox::Receive::IdentifiersSection Identifiers;
  PulsegridDataModel::Lootbox::Receive::ActionSection Action;
  PulsegridDataModel::Lootbox::Receive::LootboxesStats LootboxesStats;
  PulsegridDataModel::Common::NetworkSection Network;
  PulsegridDataModel::Common::ConnectionSection Connection;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Action", Action);
    v("LootboxesStats", LootboxesStats);
    v("Network", Network);
    v("Connection", Connection);
    v("UserProgress", UserProgress);
  }
};

namespace Perk {
namespace Reset {
// One perk affected by a reset. ResetKey ties the entry to the event and PerkKey is a key of the
// entry itself. The struct hides the outer Perk namespace inside Reset, hence the full path where
// the list below names it.
struct Perk {
  Lumora::Guid ResetKey;
  Lumora::Guid PerkKey;
  Text Character;
  Text Type;
  std::int32_t EntityId = 0;
  Text EntityName;
  std::int32_t Level = 0;
  template <class V>
  void Visit(V& v) const {
    v("ResetKey", ResetKey);
    v("PerkKey", PerkKey);
    v("Character", Character);
    v("Type", Type);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Level", Level);
  }
};
}  // namespace Reset
}  // namespace Perk

namespace Perk {
namespace Reset {
// Gives the perks their own level in the output, Abilities and then Perks. A reset with no perks
// still passes the empty list to the visitor.
struct AbilitiesSection {
  List<PulsegridDataModel::Perk::Reset::Perk> Perks;
  template <class V>
  void Visit(V& v) const {
    v("Perks", Perks);
  }
};
}  // namespace Reset
}  // namespace Perk

namespace Perk {
namespace Reset {
// Character is an integer in this section, while each entry under Abilities carries Character as
// Text. The two share a key name but not a type, so a reader cannot treat them as one column.
struct ActionSection {
  std::int32_t Character = 0;
  std::int32_t ResetDate = 0;
  template <class V>
  void Visit(V& v) const {
    v("Character", Character);
    v("ResetDate", ResetDate);
  }
};
}  // namespace Reset
}  // namespace Perk

namespace Perk {
namespace Reset {
// The ResetKey here is the one that the entries under Abilities repeat. Giving all of them the
// same Guid is left to the code that fills the package.
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid ResetKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ResetKey", ResetKey);
  }
};
}  // namespace Reset
}  // namespace Perk

// Action comes before Identifiers here, the reverse of the loot box packages, and Visit keeps that
// order.
struct PerkResetPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::Perk::Reset::ActionSection Action;
  PulsegridDataModel::Perk::Reset::IdentifiersSection Identifiers;
  PulsegridDataModel::Perk::Reset::AbilitiesSection Abilities;
  PulsegridDataModel::Common::NetworkSection Network;
  PulsegridDataModel::Common::ConnectionSection Connection;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Action", Action);
    v("Identifiers", Identifiers);
    v("Abilities", Abilities);
    v("Network", Network);
    v("Connection", Connection);
    v("UserProgress", UserProgress);
  }
};

namespace PurchaseInGame {
// Text keys, whereas the received items carry PurchaseKey as Lumora::Guid. The text has to be
// formatted from the same Guid for an item to be matched with its purchase.
struct IdentifiersSection {
  Text SessionKey;
  Text BattleKey;
  Text PurchaseKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("BattleKey", BattleKey);
    v("PurchaseKey", PurchaseKey);
  }
};
}  // namespace PurchaseInGame

namespace PurchaseInGame {
// One item obtained by a purchase. PurchaseKey points back to the purchase, so several items can
// share it, and ReceiveKey is there to tell them apart. The part fields repeat those of
// WeaponUpdate::ProgressDetailsSection and stay at their defaults for items without a part.
struct Received_PurchaseDetails {
  Lumora::Guid PurchaseKey;
  Lumora::Guid ReceiveKey;
  Text Category;
  Text Subcategory;
  Text EntityId;
  Text EntityName;
  // A float, unlike the integer Amount of Lootbox::Reward. Whole numbers are exact up to 16777216;
  // above that neighbouring values merge, so 16777217 is stored as 16777216.
  float Amount = 0.0f;
  Text PartUpdated;
  std::int32_t PartUpdateId = 0;
  std::uint16_t PartUpdateLevelId = 0;
  Text PurchaseType;
  template <class V>
  void Visit(V& v) const {
    v("PurchaseKey", PurchaseKey);
    v("ReceiveKey", ReceiveKey);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("Amount", Amount);
    v("PartUpdated", PartUpdated);
    v("PartUpdateId", PartUpdateId);
    v("PartUpdateLevelId", PartUpdateLevelId);
    v("PurchaseType", PurchaseType);
  }
};
}  // namespace PurchaseInGame

namespace PurchaseInGame {
// One currency with one amount. PurchaseDetailsSection holds a single one of these, so a price
// paid in two currencies does not fit in one record.
struct Spent_PurchaseDetails {
  Text Currency;
  float Amount = 0.0f;
  template <class V>
  void Visit(V& v) const {
    v("Currency", Currency);
    v("Amount", Amount);
  }
};
}  // namespace PurchaseInGame

namespace PurchaseInGame {
// One payment against a list of items: buying a bundle of three fills Spent once and Received
// three times. The items carry no price of their own, so the cost cannot be split between them
// from this record.
struct PurchaseDetailsSection {
  Text Identifier;
  std::int64_t PurchaseDate = 0;
  PulsegridDataModel::PurchaseInGame::Spent_PurchaseDetails Spent;
  List<PulsegridDataModel::PurchaseInGame::Received_PurchaseDetails> Received;
  template <class V>
  void Visit(V& v) const {
    v("Identifier", Identifier);
    v("PurchaseDate", PurchaseDate);
    v("Spent", Spent);
    v("Received", Received);
  }
};
}  // namespace PurchaseInGame

// Here UserProgress follows Connection, while the equipment and weapon update packages put
// Connection last. Both orders occur among the packages, and Visit is what fixes the one sent.
struct PurchaseInGamePackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::PurchaseInGame::IdentifiersSection Identifiers;
  PulsegridDataModel::PurchaseInGame::PurchaseDetailsSection PurchaseDetails;
  PulsegridDataModel::Common::ConnectionSection Connection;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("PurchaseDetails", PurchaseDetails);
    v("Connection", Connection);
    v("UserProgress", UserProgress);
  }
};

namespace UserProgress {
// ProgressKey identifies the progress event, as WeaponUpdateKey and EquipmentUpdateKey do in their
// records. There is no BattleKey, so the event is not linked to a battle here.
struct IdentifiersSection {
  Text SessionKey;
  Text ProgressKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("ProgressKey", ProgressKey);
  }
};
}  // namespace UserProgress

namespace UserProgress {
// ProgressType says what kind of progress is meant and ProgressId gives its number, so the id has
// to be read together with the type: the same id may occur under two types.
struct ProgressDetailsSection {
  std::int64_t ProgressDate = 0;
  Text ProgressType;
  std::uint32_t ProgressId = 0;
  template <class V>
  void Visit(V& v) const {
    v("ProgressDate", ProgressDate);
    v("ProgressType", ProgressType);
    v("ProgressId", ProgressId);
  }
};
}  // namespace UserProgress

// The one full package in this set that brings rewards directly at the top level instead of inside
// a section. It also has no Common::UserProgressSection, which the other events carrying a User
// section include.
struct UserProgressPackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::UserProgress::IdentifiersSection Identifiers;
  PulsegridDataModel::UserProgress::ProgressDetailsSection ProgressDetails;
  PulsegridDataModel::Common::ConnectionSection Connection;
  List<PulsegridDataModel::Lootbox::Reward> Rewards;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("ProgressDetails", ProgressDetails);
    v("Connection", Connection);
    v("Rewards", Rewards);
  }
};

namespace WeaponUpdate {
// Just the session and the update itself; unlike the equipment identifiers there is no BattleKey
// to fill.
struct IdentifiersSection {
  Text SessionKey;
  Text WeaponUpdateKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("WeaponUpdateKey", WeaponUpdateKey);
  }
};
}  // namespace WeaponUpdate

namespace WeaponUpdate {
// Extends the fields known from the equipment update with the updated part and its level. EntityId
// and PartUpdateLevelId are limited to 0 through 65535, while PartUpdateId is a signed 32-bit
// value, so a part id may exceed what the other two can hold.
struct ProgressDetailsSection {
  std::int64_t WeaponUpdateDate = 0;
  Text Category;
  Text Subcategory;
  std::uint16_t EntityId = 0;
  Text EntityName;
  Text PartUpdated;
  std::int32_t PartUpdateId = 0;
  std::uint16_t PartUpdateLevelId = 0;
  template <class V>
  void Visit(V& v) const {
    v("WeaponUpdateDate", WeaponUpdateDate);
    v("Category", Category);
    v("Subcategory", Subcategory);
    v("EntityId", EntityId);
    v("EntityName", EntityName);
    v("PartUpdated", PartUpdated);
    v("PartUpdateId", PartUpdateId);
    v("PartUpdateLevelId", PartUpdateLevelId);
  }
};
}  // namespace WeaponUpdate

// Built like EquipmentUpdatePackage, section for section, with only the identifier and detail
// types replaced. Keeping both orders alike is a matter of editing the two Visit methods together.
struct WeaponUpdatePackage {
  PulsegridDataModel::Common::TechSection Tech;
  PulsegridDataModel::Common::ApplicationSection Application;
  PulsegridDataModel::Common::UserSection User;
  PulsegridDataModel::WeaponUpdate::IdentifiersSection Identifiers;
  PulsegridDataModel::WeaponUpdate::ProgressDetailsSection ProgressDetails;
  PulsegridDataModel::Common::UserProgressSection UserProgress;
  PulsegridDataModel::Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("ProgressDetails", ProgressDetails);
    v("UserProgress", UserProgress);
    v("Connection", Connection);
  }
};
// Accepted by their facade operations, which send nothing; the collector defines no fields for them.
struct ContractsResetPackage {
  // The empty Visit gives the record the same interface as the others, so generic code that calls
  // Visit compiles for it and simply receives no fields. The parameter is left unnamed because it
  // is not used, which avoids a warning.
  template <class V>
  void Visit(V&) const {}
};
// Without members there is nothing to fill in: an object of this type conveys only which operation
// is meant, through its type. A member added here would also need a named visitor parameter and a
// line in Visit.
struct LootboxBuyPackage {
  template <class V>
  void Visit(V&) const {}
};
// A separate type from LootboxBuyPackage although both are empty, so overloads and templates can
// still tell buying a slot from buying a box.
struct LootboxBuySlotPackage {
  template <class V>
  void Visit(V&) const {}
};

}  // namespace Korvane::Integrations::PulsegridDataModel
