// The profile layer of the game root (Profile::Game): creates the "Lobby" world, the client's profile cache
// and its disk storage, the reply distributor and match-maker cache, and the whole in-process profile server
// and match maker behind binary loopbacks; makes those local channels the current profile and match-maker
// APIs and loads the cached profile. The network layer later swaps the current APIs between these and the
// online channels; every screen reaches the lobby servers through ProfileApi() and MatchMakerApi(). It also
// keeps the device profile id in the preferences.
//
// One per process (a component of the root object, created after the engine-side root); main thread only.
// The class-wide accessors read the live instance and answer nothing (null, 0) without one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common_game.h"
#include "messaging/transceiver.h"

namespace Platform {
class World;
}
namespace Lumora::AsyncApi {
class BinaryLoopBack;
class BinarySerializer;
class ConfigSerializer;
}  // namespace Lumora::AsyncApi
namespace Korvane::Common::Core {
class IBattleStorage;
class BattleData;
}  // namespace Korvane::Common::Core
namespace Korvane::Common::Engine {
class ResendMessagesStack;
class ClientMessageResender;
}  // namespace Korvane::Common::Engine
namespace Korvane::Lobby::Core {
class MatchMaker;
}
namespace Korvane::Battle {
class IBattleProfileApi;
}
namespace Korvane::Profile::Store {
class PlayerProfile;
class IProfileStorage;
template <class TSerializer>
class ProfileStorageDisk;
}  // namespace Korvane::Profile::Store
namespace Korvane::Profile::Api {
class IProfileApi;
class IMatchMakerApi;
template <class TSerializer>
class ProfileApiTranscoder;
template <class TSerializer>
class ProfileClientApiTranscoder;
template <class TSerializer>
class MmApiTranscoder;
template <class TSerializer>
class MmClientApiTranscoder;
}  // namespace Korvane::Profile::Api

namespace Korvane::Profile {

class ProfileClientDistributor;
class MatchMakerCache;
class ProfileApiSyncPoint;
class ProfileApiRouter;
class ILoginVerifier;
class LocalBattleProfileApi;

class Game : public Common::Engine::Game {
 public:
  using ResendMessagesStack = Common::Engine::ResendMessagesStack;
  using StatusHandler = std::function<void(Lumora::AsyncApi::EMessageStatus)>;

  // Ids below this are not device profile ids (and 0 counts as none).
  static constexpr std::uint64_t MinDeviceProfileId = 2147483647;
  static constexpr std::string_view DeviceProfileIdHighKey = "DeviceProfileId_High";
  static constexpr std::string_view DeviceProfileIdLowKey = "DeviceProfileId_Low";
  // Suffix a damaged profile cache file is renamed with before a fresh profile replaces it.
  static constexpr std::string_view DamagedFileSuffix = ".damaged";

  // What the start-up's load of the profile cache came to.
  enum class ECacheLoadOutcome : std::uint8_t {
    NewProfile,        // no stored file: a fresh profile was set up and saved
    Loaded,            // the stored profile of the current layout
    Converted,         // a stored profile of an older layout, converted and saved in the current one
    DamagedKeptAside,  // unreadable: renamed aside, a fresh profile saved in its place
    KeptNotSaved,      // not loaded and kept as it is (a failed conversion, or it could not be moved
                       // aside): the session runs on a fresh profile that is never saved
  };
  struct CacheLoadReport {
    ECacheLoadOutcome Outcome = ECacheLoadOutcome::NewProfile;
    std::int32_t StoredLayout = -1;  // the layout number the stored file held; -1: none or unreadable
    std::string File;                // the stored file read (empty for a new profile)
    std::string KeptAs;              // DamagedKeptAside: the name the file was moved to
  };
  // Called once when the start-up's load has ended, after any damaged file was moved aside and a fresh
  // profile set up; the start-up sets it to tell the player what became of the saved profile.
  static inline std::function<void(const CacheLoadReport&)> CacheLoaded;
  // The report of the last load ended (none before).
  static const std::optional<CacheLoadReport>& LastCacheLoad() { return _lastCacheLoad; }

  // The lobby's error notice when the profile cannot be saved (a full disk, a failing device).
  static constexpr std::string_view ProfileNotSavedKey = "Common/Dict/ProfileNotSaved";
  // seconds; while saves keep failing the notice comes again at most this often
  static constexpr double SaveNoticeIntervalSeconds = 60;
  struct SaveReport {
    bool Saved = false;  // false: saves started failing; true: a save worked again after failures
    std::string Error;   // what failed (the first failure)
  };
  // Called when the profile's saves start failing and when one works again; the start-up sets it to tell
  // the player on standard output.
  static inline std::function<void(const SaveReport&)> SavesChanged;
  // Whether any save of the profile failed in this process (a run whose progress may not be kept).
  static bool SavesFailed();

  Game();
  ~Game() override;

  // [SECTION] Accessors (of the live instance)
  static Store::IProfileStorage* ProfileStorage();
  static void SetProfileStorage(Store::IProfileStorage* storage);
  // Never null while an instance lives: the local APIs stand in until the network layer sets others.
  static Api::IProfileApi* ProfileApi();
  static Api::IMatchMakerApi* MatchMakerApi();
  static ResendMessagesStack* ProfileResenderMessagesStack();
  static ResendMessagesStack* MatchMakerResenderMessagesStack();
  static Battle::IBattleProfileApi* LocalBattleProfileApi();
  static Store::PlayerProfile* LocalHostProfile();
  static ProfileClientDistributor* ProfileDistributor();
  static MatchMakerCache* GetMatchMakerCache();
  static Platform::World* LobbyWorld();

  // [SECTION] Channel switching (the network manager's connection check)
  // Makes the pair current; a different window than the current one is cleaned up first (its pending
  // requests cancelled), the same window keeps them.
  static void SetProfileApi(Api::IProfileApi* api, ResendMessagesStack& messageStack);
  static void SetMatchMakerApi(Api::IMatchMakerApi* api, ResendMessagesStack& messageStack);
  static void ResetProfileApi();
  static void ResetMatchMakerApi();

  // The handler fires once with the status of the last request sent on the current window. Removing one
  // is not supported: it logs an error.
  static void AddLastProfileMessageResult(StatusHandler handler);
  static void RemoveLastProfileMessageResult();
  static void AddLastMatchMakerMessageResult(StatusHandler handler);
  static void RemoveLastMatchMakerMessageResult();

  // [SECTION] Device profile id
  // The stored id, or a new one stored first when none is (ids up to 2147483646 count as none).
  static std::uint64_t DeviceProfileId();
  static void SetDeviceProfileId(std::uint64_t value);
  static std::uint64_t GenerateNewUid();

  // Vouches for platform logins bound through the in-process server; none: they answer Locked. Borrowed;
  // kept for a server built later (the start-up installs it before the game root exists).
  static void SetLoginVerifier(ILoginVerifier* verifier);

  // The battle start event of a battle the client hosts itself (its map by scene name, its number the
  // profile's MatchPlayed + 1).
  static void AnalyticsOfflineBattleStart(
      std::uint64_t uid, const Common::Core::BattleData& battle, const Store::PlayerProfile& playerProfile,
      std::optional<std::string_view> installId, std::uint8_t protocolVersion,
      std::optional<std::string_view> appVersion, std::optional<std::string_view> appKey,
      std::optional<std::string_view> advertisingId, std::optional<std::string_view> sessionKey,
      std::optional<std::string_view> contractKey);

  struct Internal {
    // The profile cache itself (not a copy), for code that must change it in place; null without an
    // instance.
    static Store::PlayerProfile* GetProfileCacheRef();
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using Binary = Lumora::AsyncApi::BinarySerializer;

  // Loads the cache on the main thread and returns with it loaded: the storage reads, converts an older
  // layout and writes before its first wait, so the start needs no other thread and nothing the frame
  // loop runs. A file that cannot be read is renamed aside and a fresh profile saved; a failed update
  // keeps the file (the updater tries it again next start) and runs on a fresh profile in memory (the
  // storage refuses saves).
  void LoadProfileCache(std::uint64_t deviceStoredId);
  // Hears every write of the profile file and tells the player when saves fail and when they work again.
  static void WatchSaves();
  void SetUpFreshProfileIfEmpty();
  // damaged: the file's bytes or text could not be read (as opposed to a failed conversion).
  // Returns whether it set up (and saved) a fresh profile.
  bool HandleFailedLoad(std::uint64_t deviceStoredId, bool damaged, CacheLoadReport& report);
  static void ReportCacheLoad(CacheLoadReport report);
  void BuildLocalProfileChannel();
  void BuildLocalMatchMakerChannel();
  void RegisterReceiver(std::function<void()> action);
  static void Switch(ResendMessagesStack*& currentStack, ResendMessagesStack& messageStack);

  std::shared_ptr<Platform::World> _lobbyWorld;
  std::unique_ptr<Store::PlayerProfile> _profileCache;
  std::unique_ptr<Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>> _cacheStorage;
  std::unique_ptr<ProfileClientDistributor> _profileClientDistributor;
  std::unique_ptr<MatchMakerCache> _matchMakerCache;
  std::unique_ptr<ResendMessagesStack> _localProfileMessageStack;
  std::unique_ptr<ResendMessagesStack> _localMatchMakerMessageStack;

  // Local profile channel.
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _profileRequests;                // L1
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _profileReplies;                 // L2
  std::unique_ptr<Api::ProfileClientApiTranscoder<Binary>> _profileReplyTranscoder;  // C
  std::unique_ptr<ProfileApiSyncPoint> _syncPoint;                                   // S
  std::unique_ptr<::Korvane::Profile::LocalBattleProfileApi> _localBattleProfileApi;
  std::unique_ptr<ProfileApiRouter> _router;
  std::unique_ptr<Api::ProfileApiTranscoder<Binary>> _localProfileApi;      // T
  std::unique_ptr<Common::Engine::ClientMessageResender> _profileResender;  // R

  // Local match-maker channel.
  std::unique_ptr<Store::IProfileStorage> _matchMakerProfileStorage;  // reads the cache file, never writes
  std::unique_ptr<Common::Core::IBattleStorage> _battleStorage;
  std::unique_ptr<Lobby::Core::MatchMaker> _matchMaker;
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _mmRequests;           // M1
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _mmReplies;            // M2
  std::unique_ptr<Lumora::AsyncApi::IReceiver> _mmServedUid;               // stamps the cache's uid on T2
  std::unique_ptr<Api::MmClientApiTranscoder<Binary>> _mmReplyTranscoder;  // C2
  std::unique_ptr<Api::MmApiTranscoder<Binary>> _localMatchMakerApi;       // T2
  std::unique_ptr<Common::Engine::ClientMessageResender> _mmResender;      // R2

  static inline std::optional<CacheLoadReport> _lastCacheLoad;
  static inline bool _savesFailing = false;
  static inline double _lastSaveNotice = 0;  // real seconds since start-up
  static inline Game* _ref = nullptr;
  static inline ILoginVerifier* _loginVerifier = nullptr;
  static inline Store::IProfileStorage* _profileStorage = nullptr;
  static inline Api::IProfileApi* _profileApi = nullptr;
  static inline Api::IMatchMakerApi* _matchMakerApi = nullptr;
  static inline ResendMessagesStack* _profileResenderMessagesStack = nullptr;
  static inline ResendMessagesStack* _matchMakerResenderMessagesStack = nullptr;
};

}  // namespace Korvane::Profile
