// Analytics records of the install, hardware, preload, lobby, progress-slice, ping, login, notification,
// UI-place and frame-rate events, and the common sections nearly every event carries. Plain values; each
// lists its fields in JSON order in Visit (see pulsegrid_json.h). Main thread only.
#pragma once

#include <cstdint>

#include "framework/config/guid.h"
#include "telemetry/analytics/pulsegrid_json.h"

namespace Korvane::Integrations::PulsegridDataModel {

namespace Common {
struct TechSection {
  static constexpr std::int32_t VERSION = 6;  // not written
  std::int32_t Version = 0;
  Text AppKey;
  bool IsProfileServer = false;
  std::int64_t EventDate = 0;
  template <class V>
  void Visit(V& v) const {
    v("Version", Version);
    v("AppKey", AppKey);
    v("IsProfileServer", IsProfileServer);
    v("EventDate", EventDate);
  }
};
}  // namespace Common

namespace Common {
struct ApplicationSection {
  Text Version;
  Text VersionGD;
  template <class V>
  void Visit(V& v) const {
    v("Version", Version);
    v("VersionGD", VersionGD);
  }
};
}  // namespace Common

namespace Common {
struct UserSection {
  Text AdvertisingId;
  Text IDFV;
  Text InstallId;
  std::int64_t GameUserId = 0;
  Text PlayerName;
  Text AppsflyerId;
  template <class V>
  void Visit(V& v) const {
    v("AdvertisingId", AdvertisingId);
    v("IDFV", IDFV);
    v("InstallId", InstallId);
    v("GameUserId", GameUserId);
    v("PlayerName", PlayerName);
    v("AppsflyerId", AppsflyerId);
  }
};
}  // namespace Common

namespace Common {
struct UserProgressSection {
  std::uint32_t UserLevel = 0;
  std::uint32_t UserRank = 0;
  std::uint32_t UserLeague = 0;
  template <class V>
  void Visit(V& v) const {
    v("UserLevel", UserLevel);
    v("UserRank", UserRank);
    v("UserLeague", UserLeague);
  }
};
}  // namespace Common

namespace Common {
struct HardwareSection {
  Text DeviceType;
  Text OSVersion;
  Text UserAgent;
  template <class V>
  void Visit(V& v) const {
    v("DeviceType", DeviceType);
    v("OSVersion", OSVersion);
    v("UserAgent", UserAgent);
  }
};
}  // namespace Common

namespace Common {
struct NetworkSection {
  Text Ip;
  bool Wifi = false;
  template <class V>
  void Visit(V& v) const {
    v("Ip", Ip);
    v("Wifi", Wifi);
  }
};
}  // namespace Common

namespace Common {
struct ConnectionSection {
  Text ConnectionType;
  template <class V>
  void Visit(V& v) const {
    v("ConnectionType", ConnectionType);
  }
};
}  // namespace Common

namespace Common {
struct TransitionSection {
  Text MediaSource;
  Text SourceIdentificator;
  Text ReflinkName;
  Text Param1;
  Text Param2;
  Text Param3;
  Text AppsflyerId;
  template <class V>
  void Visit(V& v) const {
    v("MediaSource", MediaSource);
    v("SourceIdentificator", SourceIdentificator);
    v("ReflinkName", ReflinkName);
    v("Param1", Param1);
    v("Param2", Param2);
    v("Param3", Param3);
    v("AppsflyerId", AppsflyerId);
  }
};
}  // namespace Common

namespace Common {
struct LoadSection {
  std::int32_t Step = 0;
  std::int64_t Time = 0;
  template <class V>
  void Visit(V& v) const {
    v("Step", Step);
    v("Time", Time);
  }
};
}  // namespace Common

namespace Common {
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  template <class V>
  void Visit(V& v) const {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};
}  // namespace Common

namespace Common {
struct XYStruct {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  template <class V>
  void Visit(V& v) const {
    v("X", X);
    v("Y", Y);
  }
};
}  // namespace Common

namespace Lobby {
struct GameSection {
  std::uint32_t Level = 0;
  Text CategoryBabyStep;
  std::int32_t BabyStep = 0;
  template <class V>
  void Visit(V& v) const {
    v("Level", Level);
    v("CategoryBabyStep", CategoryBabyStep);
    v("BabyStep", BabyStep);
  }
};
}  // namespace Lobby

namespace Lobby {
struct IdentifiersSection {
  Text SessionKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
  }
};
}  // namespace Lobby

namespace Lobby {
struct SessionSection {
  std::int64_t SessionDate = 0;
  bool IsInstall = false;
  bool Login = false;
  bool Launch = false;
  template <class V>
  void Visit(V& v) const {
    v("SessionDate", SessionDate);
    v("IsInstall", IsInstall);
    v("Login", Login);
    v("Launch", Launch);
  }
};
}  // namespace Lobby

namespace LoginPlatform {
struct IdentifiersSection {
  Text SessionKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
  }
};
}  // namespace LoginPlatform

namespace LoginPlatform {
struct PlatformSection {
  Text Platform;
  std::int64_t LoginDate = 0;
  template <class V>
  void Visit(V& v) const {
    v("Platform", Platform);
    v("LoginDate", LoginDate);
  }
};
}  // namespace LoginPlatform

namespace LoginPlatform {
struct UserDataSection {
  Text FirstName;
  Text LastName;
  Text MiddleName;
  Text Email;
  template <class V>
  void Visit(V& v) const {
    v("FirstName", FirstName);
    v("LastName", LastName);
    v("MiddleName", MiddleName);
    v("Email", Email);
  }
};
}  // namespace LoginPlatform

namespace LoginPlatform {
struct UserSection {
  std::int64_t GameUserId = 0;
  Text InstallId;
  Text PlatformId;
  Text AdvertisingId;
  Text PlayerName;
  template <class V>
  void Visit(V& v) const {
    v("GameUserId", GameUserId);
    v("InstallId", InstallId);
    v("PlatformId", PlatformId);
    v("AdvertisingId", AdvertisingId);
    v("PlayerName", PlayerName);
  }
};
}  // namespace LoginPlatform

namespace LoginSocial {
struct IdentifiersSection {
  Text SessionKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
  }
};
}  // namespace LoginSocial

namespace LoginSocial {
struct SocialNetworkSection {
  Text SocialNetwork;
  std::int64_t LoginDate = 0;
  template <class V>
  void Visit(V& v) const {
    v("SocialNetwork", SocialNetwork);
    v("LoginDate", LoginDate);
  }
};
}  // namespace LoginSocial

namespace LoginSocial {
struct UserDataSection {
  Text FirstName;
  Text LastName;
  template <class V>
  void Visit(V& v) const {
    v("FirstName", FirstName);
    v("LastName", LastName);
  }
};
}  // namespace LoginSocial

namespace LoginSocial {
struct UserSection {
  std::int64_t GameUserId = 0;
  Text InstallId;
  Text SocialId;
  Text AdvertisingId;
  Text PlayerName;
  template <class V>
  void Visit(V& v) const {
    v("GameUserId", GameUserId);
    v("InstallId", InstallId);
    v("SocialId", SocialId);
    v("AdvertisingId", AdvertisingId);
    v("PlayerName", PlayerName);
  }
};
}  // namespace LoginSocial

namespace OsNotification {
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("EventKey", EventKey);
  }
};
}  // namespace OsNotification

namespace OsNotification {
struct MessageSection {
  Lumora::Guid EventKey;
  Lumora::Guid MessageKey;
  std::int32_t NotificationShowDate = 0;
  Text Language;
  Text MessageType;
  Text MessageId;
  Text Message;
  bool NotificationClick = false;
  template <class V>
  void Visit(V& v) const {
    v("EventKey", EventKey);
    v("MessageKey", MessageKey);
    v("NotificationShowDate", NotificationShowDate);
    v("Language", Language);
    v("MessageType", MessageType);
    v("MessageId", MessageId);
    v("Message", Message);
    v("NotificationClick", NotificationClick);
  }
};
}  // namespace OsNotification

namespace OsNotification {
struct NotificationSection {
  List<MessageSection> Messages;
  template <class V>
  void Visit(V& v) const {
    v("Messages", Messages);
  }
};
}  // namespace OsNotification

namespace UI {
namespace Actions {
struct ActionsSection {
  Lumora::Guid PlaceKey;
  std::int64_t ActionDate = 0;
  Text PlaceName;
  Text Action;
  float XPosition = 0.0f;
  float YPosition = 0.0f;
  template <class V>
  void Visit(V& v) const {
    v("PlaceKey", PlaceKey);
    v("ActionDate", ActionDate);
    v("PlaceName", PlaceName);
    v("Action", Action);
    v("XPosition", XPosition);
    v("YPosition", YPosition);
  }
};
}  // namespace Actions
}  // namespace UI

namespace UI {
namespace Places {
struct ActionsSection {
  std::int64_t JoinPlaceDate = 0;
  Text Place;
  template <class V>
  void Visit(V& v) const {
    v("JoinPlaceDate", JoinPlaceDate);
    v("Place", Place);
  }
};
struct IdentifiersSection {
  Lumora::Guid SessionKey;
  Lumora::Guid EventKey;
  template <class V>
  void Visit(V& v) const {
    v("SessionKey", SessionKey);
    v("EventKey", EventKey);
  }
};
}  // namespace Places
}  // namespace UI

struct UserProgressSlicePackage {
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
  struct Perk {
    Text ProgressSliceKey;
    Text PerkKey;
    Text Character;
    std::int32_t EntityId = 0;
    Text EntityName;
    std::int32_t Level = 0;
    template <class V>
    void Visit(V& v) const {
      v("ProgressSliceKey", ProgressSliceKey);
      v("PerkKey", PerkKey);
      v("Character", Character);
      v("EntityId", EntityId);
      v("EntityName", EntityName);
      v("Level", Level);
    }
  };
  struct AbilitiesSection {
    List<Perk> Perks;
    template <class V>
    void Visit(V& v) const {
      v("Perks", Perks);
    }
  };
  struct Weapon {
    Text ProgressSliceKey;
    Text WeaponKey;
    bool Equipped = false;
    Text Subcategory;
    std::int32_t EntityId = 0;
    Text EntityName;
    std::int32_t Level = 0;
    PulsegridDataModel::UserProgressSlicePackage::Attachments Attachments;
    template <class V>
    void Visit(V& v) const {
      v("ProgressSliceKey", ProgressSliceKey);
      v("WeaponKey", WeaponKey);
      v("Equipped", Equipped);
      v("Subcategory", Subcategory);
      v("EntityId", EntityId);
      v("EntityName", EntityName);
      v("Level", Level);
      v("Attachments", Attachments);
    }
  };
  struct Equipment {
    Text ProgressSliceKey;
    Text EquipmentKey;
    bool Equipped = false;
    std::int32_t EntityId = 0;
    Text EntityName;
    std::int32_t ArmorLevel = 0;
    std::int32_t ArmorPoints = 0;
    template <class V>
    void Visit(V& v) const {
      v("ProgressSliceKey", ProgressSliceKey);
      v("EquipmentKey", EquipmentKey);
      v("Equipped", Equipped);
      v("EntityId", EntityId);
      v("EntityName", EntityName);
      v("ArmorLevel", ArmorLevel);
      v("ArmorPoints", ArmorPoints);
    }
  };
  struct ArsenalSection {
    List<Weapon> Weapons;
    List<Equipment> Equipments;
    template <class V>
    void Visit(V& v) const {
      v("Weapons", Weapons);
      v("Equipments", Equipments);
    }
  };
  struct AuthSection {
    Text FacebookId;
    Text VkontakteId;
    Text AppleId;
    Text GameCenterId;
    Text PlayServiceId;
    Text LoginType;
    template <class V>
    void Visit(V& v) const {
      v("FacebookId", FacebookId);
      v("VkontakteId", VkontakteId);
      v("AppleId", AppleId);
      v("GameCenterId", GameCenterId);
      v("PlayServiceId", PlayServiceId);
      v("LoginType", LoginType);
    }
  };
  struct Contract {
    Text ProgressSliceKey;
    Text ContractKey;
    Text ConditionKey;
    Text Category;
    Text ConditionName;
    std::int32_t ConditionCompleteCount = 0;
    std::int32_t ConditionTotalCount = 0;
    Text Complexity;
    Text Status;
    template <class V>
    void Visit(V& v) const {
      v("ProgressSliceKey", ProgressSliceKey);
      v("ContractKey", ContractKey);
      v("ConditionKey", ConditionKey);
      v("Category", Category);
      v("ConditionName", ConditionName);
      v("ConditionCompleteCount", ConditionCompleteCount);
      v("ConditionTotalCount", ConditionTotalCount);
      v("Complexity", Complexity);
      v("Status", Status);
    }
  };
  struct ContractsSection {
    std::int32_t ContractRegularResetTime = 0;
    std::int32_t ContractMissionResetTime = 0;
    List<Contract> Contracts;
    template <class V>
    void Visit(V& v) const {
      v("ContractRegularResetTime", ContractRegularResetTime);
      v("ContractMissionResetTime", ContractMissionResetTime);
      v("Contracts", Contracts);
    }
  };
  struct GameSection {
    Text Character;
    template <class V>
    void Visit(V& v) const {
      v("Character", Character);
    }
  };
  struct HudElements {
    Common::Vector3 FireButton;
    Common::Vector3 AimButton;
    Common::Vector3 ReloadButton;
    Common::Vector3 ExplosiveAmmoButton;
    Common::Vector3 MedkitButton;
    Common::Vector3 NanobotsButton;
    Common::Vector3 CoverButton;
    Common::Vector3 MoveLeft;
    Common::Vector3 MoveRight;
    Common::Vector3 ActivePerk1;
    Common::Vector3 ActivePerk2;
    Common::Vector3 ActivePerk3;
    Common::Vector3 Wind;
    template <class V>
    void Visit(V& v) const {
      v("FireButton", FireButton);
      v("AimButton", AimButton);
      v("ReloadButton", ReloadButton);
      v("ExplosiveAmmoButton", ExplosiveAmmoButton);
      v("MedkitButton", MedkitButton);
      v("NanobotsButton", NanobotsButton);
      v("CoverButton", CoverButton);
      v("MoveLeft", MoveLeft);
      v("MoveRight", MoveRight);
      v("ActivePerk1", ActivePerk1);
      v("ActivePerk2", ActivePerk2);
      v("ActivePerk3", ActivePerk3);
      v("Wind", Wind);
    }
  };
  struct IdentifiersSection {
    Text SessionKey;
    Text EventKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
      v("EventKey", EventKey);
    }
  };
  struct LootboxSlot {
    Text ProgressSliceKey;
    Text LootboxKey;
    std::int32_t SlotId = 0;
    Text Type;
    std::int32_t EntityId = 0;
    Text EntityName;
    Text State;
    std::int32_t TimeLeft = 0;
    Text Currency;
    std::uint32_t Cost = 0;
    template <class V>
    void Visit(V& v) const {
      v("ProgressSliceKey", ProgressSliceKey);
      v("LootboxKey", LootboxKey);
      v("SlotId", SlotId);
      v("Type", Type);
      v("EntityId", EntityId);
      v("EntityName", EntityName);
      v("State", State);
      v("TimeLeft", TimeLeft);
      v("Currency", Currency);
      v("Cost", Cost);
    }
  };
  struct LootboxesSection {
    std::int32_t LootBoxesSlots = 0;
    std::int32_t LootBoxexSlotsBusy = 0;
    List<LootboxSlot> Lootboxes;
    template <class V>
    void Visit(V& v) const {
      v("LootBoxesSlots", LootBoxesSlots);
      v("LootBoxexSlotsBusy", LootBoxexSlotsBusy);
      v("Lootboxes", Lootboxes);
    }
  };
  struct PointLevel {
    std::int32_t Current = 0;
    std::int32_t UpperLevel = 0;
    template <class V>
    void Visit(V& v) const {
      v("Current", Current);
      v("UpperLevel", UpperLevel);
    }
  };
  struct ProgressSection {
    PointLevel Experience;
    PointLevel RankPoints;
    std::int32_t UserLevel = 0;
    std::int32_t UserRank = 0;
    std::uint32_t UserLeague = 0;
    template <class V>
    void Visit(V& v) const {
      v("Experience", Experience);
      v("RankPoints", RankPoints);
      v("UserLevel", UserLevel);
      v("UserRank", UserRank);
      v("UserLeague", UserLeague);
    }
  };
  struct ResourcesSection {
    std::uint32_t SoftMoney = 0;
    std::uint32_t HardMoney = 0;
    std::int32_t QualityPoints = 0;
    std::int32_t Wexel = 0;
    std::int32_t PerkPoints = 0;
    std::uint32_t TechPoints = 0;
    std::int32_t Drones = 0;
    std::int32_t PiercingAmmo = 0;
    std::uint32_t Medkits = 0;
    template <class V>
    void Visit(V& v) const {
      v("SoftMoney", SoftMoney);
      v("HardMoney", HardMoney);
      v("QualityPoints", QualityPoints);
      v("Wexel", Wexel);
      v("PerkPoints", PerkPoints);
      v("TechPoints", TechPoints);
      v("Drones", Drones);
      v("PiercingAmmo", PiercingAmmo);
      v("Medkits", Medkits);
    }
  };
  struct SettingsSection {
    Text GraphicQuality;
    float SoundLevel = 0.0f;
    float MusicLevel = 0.0f;
    float FistPersonSensivity = 0.0f;
    float ThirdPersonSensivity = 0.0f;
    Text ZoomType;
    std::int32_t ScopeType = 0;
    PulsegridDataModel::UserProgressSlicePackage::HudElements HudElements;
    Common::XYStruct ScreenResolution;
    bool StickersOn = false;
    bool FpsOn = false;
    bool ShowLatency = false;
    template <class V>
    void Visit(V& v) const {
      v("GraphicQuality", GraphicQuality);
      v("SoundLevel", SoundLevel);
      v("MusicLevel", MusicLevel);
      v("FistPersonSensivity", FistPersonSensivity);
      v("ThirdPersonSensivity", ThirdPersonSensivity);
      v("ZoomType", ZoomType);
      v("ScopeType", ScopeType);
      v("HudElements", HudElements);
      v("ScreenResolution", ScreenResolution);
      v("StickersOn", StickersOn);
      v("FpsOn", FpsOn);
      v("ShowLatency", ShowLatency);
    }
  };
  struct StatisticsSection {
    float KillDeath = 0.0f;
    std::int32_t WinStreak = 0;
    std::uint32_t Wins = 0;
    std::uint32_t Headshots = 0;
    std::uint32_t Kills = 0;
    std::int32_t BestStreak = 0;
    float Accuracy = 0.0f;
    std::int32_t HighScore = 0;
    template <class V>
    void Visit(V& v) const {
      v("KillDeath", KillDeath);
      v("WinStreak", WinStreak);
      v("Wins", Wins);
      v("Headshots", Headshots);
      v("Kills", Kills);
      v("BestStreak", BestStreak);
      v("Accuracy", Accuracy);
      v("HighScore", HighScore);
    }
  };
  struct TutorialSection {
    Text CategoryBabyStep;
    std::int32_t BabyStep = 0;
    Text BabyStepName;
    template <class V>
    void Visit(V& v) const {
      v("CategoryBabyStep", CategoryBabyStep);
      v("BabyStep", BabyStep);
      v("BabyStepName", BabyStepName);
    }
  };
  IdentifiersSection Identifiers;
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  AuthSection Auth;
  ResourcesSection Resources;
  LootboxesSection Lootboxes;
  StatisticsSection Statistics;
  ProgressSection Progress;
  TutorialSection Tutorial;
  SettingsSection Settings;
  GameSection Game;
  ArsenalSection Arsenal;
  ContractsSection Contracts;
  AbilitiesSection Abilities;
  Common::UserProgressSection UserProgress;
  Common::NetworkSection Network;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Identifiers", Identifiers);
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Auth", Auth);
    v("Resources", Resources);
    v("Lootboxes", Lootboxes);
    v("Statistics", Statistics);
    v("Progress", Progress);
    v("Tutorial", Tutorial);
    v("Settings", Settings);
    v("Game", Game);
    v("Arsenal", Arsenal);
    v("Contracts", Contracts);
    v("Abilities", Abilities);
    v("UserProgress", UserProgress);
    v("Network", Network);
    v("Connection", Connection);
  }
};

struct ActionUIActionsPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  UI::Places::IdentifiersSection Identifiers;
  UI::Actions::ActionsSection Actions;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Actions", Actions);
    v("Connection", Connection);
  }
};

struct ActionUIPlacesPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  UI::Places::IdentifiersSection Identifiers;
  UI::Places::ActionsSection Actions;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Actions", Actions);
    v("Connection", Connection);
  }
};

struct FpsBattlePackage {
  struct FpsSection {
    std::int64_t FpsBeginDate = 0;
    Text Map;
    Text GraphicQuality;
    template <class V>
    void Visit(V& v) const {
      v("FpsBeginDate", FpsBeginDate);
      v("Map", Map);
      v("GraphicQuality", GraphicQuality);
    }
  };
  struct IdentifiersSection {
    Text SessionKey;
    Text BattleKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
      v("BattleKey", BattleKey);
    }
  };
  struct SampleStruct {
    std::int32_t StateTime = 0;
    std::int32_t FpsMin = 0;
    std::int32_t FpsMinTime = 0;
    std::int32_t FpsMax = 0;
    std::int32_t FpsMaxTime = 0;
    std::int32_t FpsMain = 0;
    template <class V>
    void Visit(V& v) const {
      v("StateTime", StateTime);
      v("FpsMin", FpsMin);
      v("FpsMinTime", FpsMinTime);
      v("FpsMax", FpsMax);
      v("FpsMaxTime", FpsMaxTime);
      v("FpsMain", FpsMain);
    }
  };
  struct SamplesSection {
    SampleStruct Main;
    SampleStruct Scope;
    SampleStruct Third;
    template <class V>
    void Visit(V& v) const {
      v("Main", Main);
      v("Scope", Scope);
      v("Third", Third);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  IdentifiersSection Identifiers;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  FpsSection Fps;
  SamplesSection Samples;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Fps", Fps);
    v("Samples", Samples);
    v("Connection", Connection);
  }
};

struct FpsLobbyPackage {
  struct IdentifiersSection {
    Text SessionKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
    }
  };
  struct SampleStruct {
    std::int32_t FpsMain = 0;
    template <class V>
    void Visit(V& v) const {
      v("FpsMain", FpsMain);
    }
  };
  struct FpsSection {
    std::int64_t FpsBeginDate = 0;
    Text Place;
    SampleStruct Samples;
    template <class V>
    void Visit(V& v) const {
      v("FpsBeginDate", FpsBeginDate);
      v("Place", Place);
      v("Samples", Samples);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  IdentifiersSection Identifiers;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  FpsSection Fps;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Fps", Fps);
    v("Connection", Connection);
  }
};

struct HardwarePackage {
  struct IdentifiersSection {
    Text SessionKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
    }
  };
  struct HardwareSection {
    struct DeviceTType {
      Text Manufacturer;
      Text DeviceModel;
      Text DeviceName;
      Text DeviceType;
      Text DeviceUniqueIdentifier;
      std::int32_t ProcessorCount = 0;
      std::int32_t ProcessorFrequency = 0;
      Text ProcessorType;
      std::int32_t SystemMemorySize = 0;
      Text Language;
      Common::XYStruct ScreenResolution;
      template <class V>
      void Visit(V& v) const {
        v("Manufacturer", Manufacturer);
        v("DeviceModel", DeviceModel);
        v("DeviceName", DeviceName);
        v("DeviceType", DeviceType);
        v("DeviceUniqueIdentifier", DeviceUniqueIdentifier);
        v("ProcessorCount", ProcessorCount);
        v("ProcessorFrequency", ProcessorFrequency);
        v("ProcessorType", ProcessorType);
        v("SystemMemorySize", SystemMemorySize);
        v("Language", Language);
        v("ScreenResolution", ScreenResolution);
      }
    };
    struct FeaturesType {
      bool SupportsVibration = false;
      bool SupportsAccelerometer = false;
      bool SupportsGyroscope = false;
      template <class V>
      void Visit(V& v) const {
        v("SupportsVibration", SupportsVibration);
        v("SupportsAccelerometer", SupportsAccelerometer);
        v("SupportsGyroscope", SupportsGyroscope);
      }
    };
    struct GraphicalType {
      std::int32_t GraphicsDeviceId = 0;
      Text GraphicsDeviceName;
      Text GraphicsDeviceType;
      Text GraphicsDeviceVendor;
      std::int32_t GraphicsDeviceVendorId = 0;
      Text GraphicsDeviceVersion;
      std::int32_t GraphicsMemorySize = 0;
      bool GraphicsMultiThreaded = false;
      std::int32_t GraphicsShaderLevel = 0;
      Text RenderingThreadingMode;
      std::int32_t SupportedRandomWriteTargetCount = 0;
      std::int32_t SupportedRenderTargetCount = 0;
      bool Supports2DArrayTextures = false;
      bool Supports32BitsIndexBuffer = false;
      bool Supports3DRenderTextures = false;
      bool Supports3DTextures = false;
      bool SupportsAsyncCompute = false;
      bool SupportsAsyncGpuReadback = false;
      bool SupportsComputeShaders = false;
      bool SupportsCubemapArrayTextures = false;
      bool SupportsGeometryShaders = false;
      bool SupportsGraphicsFence = false;
      bool SupportsHardwareQuadTopology = false;
      bool SupportsInstancing = false;
      bool SupportsMipStreaming = false;
      bool SupportsMotionVectors = false;
      bool SupportsMultisampleAutoResolve = false;
      std::int32_t SupportsMultisampledTextures = 0;
      bool SupportsRawShadowDepthSampling = false;
      bool SupportsRayTracing = false;
      bool SupportsSeparatedRenderTargetsBlend = false;
      bool SupportsSetConstantBuffer = false;
      bool SupportsShadows = false;
      bool SupportsSparseTextures = false;
      bool SupportsTessellationShaders = false;
      std::int32_t SupportsTextureWrapMirrorOnce = 0;
      Text CopyTextureSupport;
      std::int32_t MaxCubemapSize = 0;
      std::int32_t MaxTextureSize = 0;
      bool UsesReversedZBuffer = false;
      bool HasDynamicUniformArrayIndexingInFragmentShaders = false;
      bool HasHiddenSurfaceRemovalOnGpu = false;
      bool HasMipMaxLevel = false;
      bool MinConstantBufferOffsetAlignment = false;
      Text NpotSupport;
      template <class V>
      void Visit(V& v) const {
        v("GraphicsDeviceId", GraphicsDeviceId);
        v("GraphicsDeviceName", GraphicsDeviceName);
        v("GraphicsDeviceType", GraphicsDeviceType);
        v("GraphicsDeviceVendor", GraphicsDeviceVendor);
        v("GraphicsDeviceVendorId", GraphicsDeviceVendorId);
        v("GraphicsDeviceVersion", GraphicsDeviceVersion);
        v("GraphicsMemorySize", GraphicsMemorySize);
        v("GraphicsMultiThreaded", GraphicsMultiThreaded);
        v("GraphicsShaderLevel", GraphicsShaderLevel);
        v("RenderingThreadingMode", RenderingThreadingMode);
        v("SupportedRandomWriteTargetCount", SupportedRandomWriteTargetCount);
        v("SupportedRenderTargetCount", SupportedRenderTargetCount);
        v("Supports2DArrayTextures", Supports2DArrayTextures);
        v("Supports32BitsIndexBuffer", Supports32BitsIndexBuffer);
        v("Supports3DRenderTextures", Supports3DRenderTextures);
        v("Supports3DTextures", Supports3DTextures);
        v("SupportsAsyncCompute", SupportsAsyncCompute);
        v("SupportsAsyncGpuReadback", SupportsAsyncGpuReadback);
        v("SupportsComputeShaders", SupportsComputeShaders);
        v("SupportsCubemapArrayTextures", SupportsCubemapArrayTextures);
        v("SupportsGeometryShaders", SupportsGeometryShaders);
        v("SupportsGraphicsFence", SupportsGraphicsFence);
        v("SupportsHardwareQuadTopology", SupportsHardwareQuadTopology);
        v("SupportsInstancing", SupportsInstancing);
        v("SupportsMipStreaming", SupportsMipStreaming);
        v("SupportsMotionVectors", SupportsMotionVectors);
        v("SupportsMultisampleAutoResolve", SupportsMultisampleAutoResolve);
        v("SupportsMultisampledTextures", SupportsMultisampledTextures);
        v("SupportsRawShadowDepthSampling", SupportsRawShadowDepthSampling);
        v("SupportsRayTracing", SupportsRayTracing);
        v("SupportsSeparatedRenderTargetsBlend", SupportsSeparatedRenderTargetsBlend);
        v("SupportsSetConstantBuffer", SupportsSetConstantBuffer);
        v("SupportsShadows", SupportsShadows);
        v("SupportsSparseTextures", SupportsSparseTextures);
        v("SupportsTessellationShaders", SupportsTessellationShaders);
        v("SupportsTextureWrapMirrorOnce", SupportsTextureWrapMirrorOnce);
        v("CopyTextureSupport", CopyTextureSupport);
        v("MaxCubemapSize", MaxCubemapSize);
        v("MaxTextureSize", MaxTextureSize);
        v("UsesReversedZBuffer", UsesReversedZBuffer);
        v("HasDynamicUniformArrayIndexingInFragmentShaders", HasDynamicUniformArrayIndexingInFragmentShaders);
        v("HasHiddenSurfaceRemovalOnGpu", HasHiddenSurfaceRemovalOnGpu);
        v("HasMipMaxLevel", HasMipMaxLevel);
        v("MinConstantBufferOffsetAlignment", MinConstantBufferOffsetAlignment);
        v("NpotSupport", NpotSupport);
      }
    };
    struct OSType {
      Text OperatingSystem;
      Text OperatingSystemFamily;
      Text Api;
      Text Version;
      Text Platform;
      template <class V>
      void Visit(V& v) const {
        v("OperatingSystem", OperatingSystem);
        v("OperatingSystemFamily", OperatingSystemFamily);
        v("Api", Api);
        v("Version", Version);
        v("Platform", Platform);
      }
    };
    DeviceTType Device;
    FeaturesType Features;
    GraphicalType Graphical;
    OSType OS;
    template <class V>
    void Visit(V& v) const {
      v("Device", Device);
      v("Features", Features);
      v("Graphical", Graphical);
      v("OS", OS);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  IdentifiersSection Identifiers;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  HardwareSection Hardware;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Hardware", Hardware);
  }
};

struct InstallClientPackage {
  struct GameSection {
    std::uint32_t Level = 0;
    Text CategoryBabyStep;
    std::int32_t BabyStep = 0;
    template <class V>
    void Visit(V& v) const {
      v("Level", Level);
      v("CategoryBabyStep", CategoryBabyStep);
      v("BabyStep", BabyStep);
    }
  };
  struct IdentifiersSection {
    Text SessionKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
    }
  };
  struct SessionSection {
    std::int64_t InstallDate = 0;
    template <class V>
    void Visit(V& v) const {
      v("InstallDate", InstallDate);
    }
  };
  struct UserSection {
    Text Language;
    Text AdvertisingId;
    Text IDFV;
    Text PlayerName;
    template <class V>
    void Visit(V& v) const {
      v("Language", Language);
      v("AdvertisingId", AdvertisingId);
      v("IDFV", IDFV);
      v("PlayerName", PlayerName);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  IdentifiersSection Identifiers;
  UserSection User;
  Common::UserProgressSection UserProgress;
  Common::HardwareSection Hardware;
  SessionSection Session;
  Common::TransitionSection Transition;
  GameSection Game;
  Common::NetworkSection Network;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Hardware", Hardware);
    v("Session", Session);
    v("Transition", Transition);
    v("Game", Game);
    v("Network", Network);
  }
};

struct LobbyPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  Lobby::IdentifiersSection Identifiers;
  Common::HardwareSection Hardware;
  Lobby::SessionSection Session;
  Common::TransitionSection Transition;
  Common::NetworkSection Network;
  Common::ConnectionSection Connection;
  Lobby::GameSection Game;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Identifiers", Identifiers);
    v("Hardware", Hardware);
    v("Session", Session);
    v("Transition", Transition);
    v("Network", Network);
    v("Connection", Connection);
    v("Game", Game);
  }
};

struct LoginPlatformPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  LoginPlatform::UserSection User;
  Common::UserProgressSection UserProgress;
  LoginPlatform::IdentifiersSection Identifiers;
  LoginPlatform::PlatformSection Platform;
  LoginPlatform::UserDataSection UserData;
  Common::NetworkSection Network;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Identifiers", Identifiers);
    v("Platform", Platform);
    v("UserData", UserData);
    v("Network", Network);
  }
};

struct LoginSocialPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  LoginSocial::UserSection User;
  Common::UserProgressSection UserProgress;
  LoginSocial::IdentifiersSection Identifiers;
  LoginSocial::SocialNetworkSection SocialNetwork;
  LoginSocial::UserDataSection UserData;
  Common::NetworkSection Network;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Identifiers", Identifiers);
    v("SocialNetwork", SocialNetwork);
    v("UserData", UserData);
    v("Network", Network);
  }
};

struct OsNotificationPackage {
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  OsNotification::IdentifiersSection Identifiers;
  OsNotification::NotificationSection Notification;
  Common::UserProgressSection UserProgress;
  Common::NetworkSection Network;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("Identifiers", Identifiers);
    v("Notification", Notification);
    v("UserProgress", UserProgress);
    v("Network", Network);
    v("Connection", Connection);
  }
};

struct PingPackage {
  struct IdentifiersSection {
    Text SessionKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
    }
  };
  struct SessionSection {
    std::int64_t PingDate = 0;
    template <class V>
    void Visit(V& v) const {
      v("PingDate", PingDate);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  IdentifiersSection Identifiers;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  SessionSection Details;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("Identifiers", Identifiers);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Details", Details);
    v("Connection", Connection);
  }
};

struct PreloadPackage {
  struct IdentifiersSection {
    Text SessionKey;
    template <class V>
    void Visit(V& v) const {
      v("SessionKey", SessionKey);
    }
  };
  struct SessionSection {
    std::int64_t SessionDate = 0;
    template <class V>
    void Visit(V& v) const {
      v("SessionDate", SessionDate);
    }
  };
  Common::TechSection Tech;
  Common::ApplicationSection Application;
  Common::UserSection User;
  Common::UserProgressSection UserProgress;
  IdentifiersSection Identifiers;
  Common::HardwareSection Hardware;
  SessionSection Session;
  Common::TransitionSection Transition;
  Common::LoadSection Load;
  Common::NetworkSection Network;
  Common::ConnectionSection Connection;
  template <class V>
  void Visit(V& v) const {
    v("Tech", Tech);
    v("Application", Application);
    v("User", User);
    v("UserProgress", UserProgress);
    v("Identifiers", Identifiers);
    v("Hardware", Hardware);
    v("Session", Session);
    v("Transition", Transition);
    v("Load", Load);
    v("Network", Network);
    v("Connection", Connection);
  }
};

}  // namespace Korvane::Integrations::PulsegridDataModel

namespace Korvane::Integrations::PulsegridDataModel {

// One part of an event: the main record (Subevent null) or a sub-event list, carried as JSON text.
struct SubeventStruct {
  Text Subevent;
  Text Data;
  template <class V>
  void Visit(V& v) const {
    v("Subevent", Subevent);
    v("Data", Data);
  }
};

// All parts of one event, in sending order.
struct WrapperMessage {
  List<SubeventStruct> Records;
  // Appends a sub-event; nothing when Records is absent or empty (never after WrapSubevents).
  void AddSubEvent(std::string eventName, std::string json) {
    if (!Records || Records->empty()) return;
    Records->push_back({std::move(eventName), std::move(json)});
  }
  template <class V>
  void Visit(V& v) const {
    v("Records", Records);
  }
};

}  // namespace Korvane::Integrations::PulsegridDataModel
