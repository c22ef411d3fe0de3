// The profile layer of the game root; see profile_game.h. Main thread only.
#include "profile/server/profile_game.h"

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "core/async_receive.h"
#include "core/battle_data.h"
#include "core/battle_storage_factory.h"
#include "core/battle_storage_ram.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_storage_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "messaging/binary_loop_back.h"
#include "messaging/binary_serializer.h"
#include "messaging/client_message_resender.h"
#include "messaging/config_serializer.h"
#include "messaging/resend_messages_stack.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/run_seed.h"
#include "profile/server/local_battle_profile_api.h"
#include "profile/server/match_maker.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/mm_transcoders.h"
#include "profile/server/profile_api_router.h"
#include "profile/server/profile_api_sync_point.h"
#include "profile/server/profile_api_transcoder.h"
#include "profile/server/profile_client_api_transcoder.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Profile {

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::BinaryLoopBack;
using Lumora::AsyncApi::ConfigSerializer;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using CacheStorage = Store::ProfileStorageDisk<ConfigSerializer>;

namespace {

void LogProfile(const std::string& line) {
  Debug::Log(Modules::Profile, line);
}

// Stands where the match maker was not built (an unknown storage type stopped the start): every request
// answers ServerFail, so no screen holds a null API.
class UnavailableMatchMaker final : public Api::IMatchMakerApi {
 public:
  // Created at the first call and kept until the program ends, so a pointer handed out by
  // MatchMakerApi() stays valid after the Game is gone.
  static UnavailableMatchMaker& Instance() {
    static UnavailableMatchMaker instance;
    return instance;
  }
  ApiTask StartMatch(std::uint16_t, std::uint64_t, std::optional<std::string_view>, std::uint8_t,
                     std::optional<std::string_view>, std::optional<std::string_view>,
                     std::optional<std::string_view>, std::optional<std::string_view>,
                     std::optional<std::string_view>, std::optional<std::string_view>, std::int32_t,
                     std::string_view) override {
    return Refuse();
  }
  ApiTask GetMatches(std::uint8_t) override { return Refuse(); }
  ApiTask RunCheat(std::optional<std::string_view>, std::int32_t, std::int32_t) override { return Refuse(); }

 private:
  // The task is already completed, so the caller gets ServerFail at once. Nothing enters a
  // loopback or the resend stack, and no retry follows.
  static ApiTask Refuse() {
    Debug::LogError("[Game] - MatchMakerApi: the local match maker was not built");
    return Lumora::AsyncApi::CompletedApiTask(EMessageStatus::ServerFail);
  }
};

// The match-maker request loopback's receiver: before each request the local server learns the uid it
// serves, the profile cache's as it is now (it changes when a login binds another profile).
class ServedUidStamp final : public Lumora::AsyncApi::IReceiver {
 public:
  ServedUidStamp(Api::MmApiTranscoder<Lumora::AsyncApi::BinarySerializer>& server,
                 const Store::PlayerProfile& cache)
      : _server(server), _cache(cache) {}
  // The uid is written before the request is passed on, because the server transcoder handles it
  // inside Receive. Header, buffer and offset go through unchanged.
  void Receive(Lumora::AsyncApi::MessageHeader header, std::span<const std::uint8_t> buffer,
               std::int32_t bodyOffset) override {
    _server.ServedUid = _cache.Uid();
    _server.Receive(header, buffer, bodyOffset);
  }
  void ReceiveError(Lumora::AsyncApi::MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override {
    _server.ReceiveError(header, buffer, bodyOffset);
  }
  // The stamp sends nothing itself. Requests leave through the transcoder's own sender, set in
  // BuildLocalMatchMakerChannel.
  void SetSender(Lumora::AsyncApi::ISender*) override {}

 private:
  // Both are borrowed from the Game. The cache is held by reference so that a login's new uid is
  // seen without building the stamp again.
  Api::MmApiTranscoder<Lumora::AsyncApi::BinarySerializer>& _server;
  const Store::PlayerProfile& _cache;
};

// Looks for the current file and for the older per-user one. With the error_code overload a path
// that cannot be examined counts as absent and nothing is thrown.
bool StoredFileExists(std::uint64_t uid) {
  std::error_code ec;
  return std::filesystem::exists(CacheStorage::GetUserFilePath(false, uid, {}), ec) ||
         std::filesystem::exists(CacheStorage::GetUserFilePath(true, uid, {}), ec);
}

// The file the storage reads for the uid: the current one, else the older per-user one.
std::string StoredFile(std::uint64_t uid) {
  std::error_code ec;
  const std::string current = CacheStorage::GetUserFilePath(false, uid, {});
  // Falls back to the older path without checking it, so the result names a real file only after
  // StoredFileExists has answered true.
  return std::filesystem::exists(current, ec) ? current : CacheStorage::GetUserFilePath(true, uid, {});
}

// The layout number the file's text holds; -1 when it cannot be read or holds none.
std::int32_t StoredLayout(const std::string& path) {
  // The number just feeds the load report. A file that cannot be read or parsed gives -1 here, and
  // the storage's own load decides what becomes of it.
  try {
    const std::vector<std::uint8_t> text = Store::CacheFile::Unwrap(Store::CacheFile::ReadFileBounded(path));
    ConfigSerializer serializer;
    serializer.Read(text.data(), static_cast<std::int32_t>(text.size()));
    return CacheStorage::GetVersion(serializer);
  } catch (const std::exception&) {
    return -1;
  }
}

// Tries the plain suffix first, then ".1", ".2" and so on after it. If the plain name and ".1" are
// taken, the result ends in ".2", so earlier damaged copies are not overwritten.
std::string FreeAsideName(const std::string& path) {
  std::error_code ec;
  std::string aside = path + std::string(Game::DamagedFileSuffix);
  for (int n = 1; std::filesystem::exists(aside, ec); ++n)
    aside = path + std::string(Game::DamagedFileSuffix) + "." + std::to_string(n);
  return aside;
}

}  // namespace

// Constructor and destructor are defaulted here because the unique_ptr members need their complete
// types for deletion, and this is where those headers are included.
Game::Game() = default;
Game::~Game() = default;

// [SECTION] Start-up

void Game::Awake() {
  // Set first, since the static accessors answer null as long as there is no current Game.
  _ref = this;  // 1.
  // The world must exist before step 8: RegisterReceiver looks up its AsyncReceive system and
  // drops the action when there is none.
  _lobbyWorld = ECS::ECSBootstrapper::Create("Lobby", false, ECS::ECS_SystemFeatures::Lobby);

  _cacheStorage = std::make_unique<CacheStorage>();  // 2.
  // The static pointer only borrows the storage and SetProfileStorage can redirect it. The
  // distributor and the cache load use _cacheStorage directly and do not follow such a change.
  _profileStorage = _cacheStorage.get();
  _profileCache = std::make_unique<Store::PlayerProfile>(Store::PlayerProfile::CreateEmpty());

  _profileClientDistributor =
      std::make_unique<ProfileClientDistributor>(*_profileCache, *_cacheStorage);  // 3.
  // Passed as a function, so the distributor compares with the device's id as it is when a sync
  // arrives, even after SetDeviceProfileId has changed it.
  _profileClientDistributor->DeviceProfileId = [] { return DeviceProfileId(); };
  _matchMakerCache = std::make_unique<MatchMakerCache>(_profileCache.get());

  _localProfileMessageStack = std::make_unique<ResendMessagesStack>();  // 4.
  _localMatchMakerMessageStack = std::make_unique<ResendMessagesStack>();
  // Points at the local stacks before the APIs are set. Switch then finds the same stack at step 6
  // and at step 13 and cleans nothing up.
  _profileResenderMessagesStack = _localProfileMessageStack.get();
  _matchMakerResenderMessagesStack = _localMatchMakerMessageStack.get();

  // Not a plain read: on a first start this creates the id and saves it. The load below uses it to
  // find the player's file.
  const std::uint64_t deviceStoredId = DeviceProfileId();  // 5.
  LogProfile("[Game] - Awake: deviceStoredId: " + std::to_string(deviceStoredId));

  BuildLocalProfileChannel();  // 6.
  SetProfileApi(_localProfileApi.get(), *_localProfileMessageStack);

  // Installed before the load, because the load itself may write: a new player's first file or a
  // converted older layout.
  WatchSaves();
  // An exception that escaped here would end the start before the receivers are registered, and
  // neither local channel would work. It is logged, and the start goes on with what the cache
  // holds.
  try {  // 7.
    LoadProfileCache(deviceStoredId);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }

  // The actions capture raw pointers to members of this Game, so they must leave the pump before
  // those members are destroyed. OnDestroy does that by the key RegisterReceiver gave them.
  RegisterReceiver([l1 = _profileRequests.get()] { l1->ReadMessages(); });  // 8.
  RegisterReceiver([l2 = _profileReplies.get()] { l2->ReadMessages(); });
  RegisterReceiver([r = _profileResender.get()] { r->ProcessUnrespondedMessages(); });

  BuildLocalMatchMakerChannel();                                               // 9.-12.
  SetMatchMakerApi(_localMatchMakerApi.get(), *_localMatchMakerMessageStack);  // 13.
}

// Builds client and server in one process. The two transcoders each work at both ends:
// _localProfileApi encodes the client's requests and decodes them for the router, and
// _profileReplyTranscoder encodes the server's replies and decodes them for the distributor.
void Game::BuildLocalProfileChannel() {
  _profileRequests = std::make_unique<BinaryLoopBack>(1);
  _profileReplies = std::make_unique<BinaryLoopBack>(1);
  _profileReplyTranscoder =
      std::make_unique<Api::ProfileClientApiTranscoder<Binary>>(_profileClientDistributor.get());
  // The sync point and the reply transcoder need each other. The transcoder is therefore built
  // first, handed to the sync point, and given the sync point as its sender afterwards.
  _syncPoint = std::make_unique<ProfileApiSyncPoint>(_profileReplyTranscoder.get(), *_profileCache);
  _profileReplyTranscoder->SetSender(_syncPoint.get());
  _localBattleProfileApi = std::make_unique<::Korvane::Profile::LocalBattleProfileApi>(
      _syncPoint->GetRequestContext(), *_profileCache);
  _router = std::make_unique<ProfileApiRouter>(_syncPoint->GetRequestContext(), nullptr);
  // A verifier set before Awake was kept in the static member and reaches the new router here.
  _router->Context().SetLoginVerifier(_loginVerifier);
  _localProfileApi = std::make_unique<Api::ProfileApiTranscoder<Binary>>(_router.get());
  _localProfileApi->ClientApi = _profileReplyTranscoder.get();
  const Api::IProfileApi* local = _localProfileApi.get();
  // The condition is evaluated when the resender asks, not now. As soon as SetProfileApi installs
  // another API, it turns false for this local resender without any rewiring.
  _profileResender = std::make_unique<Common::Engine::ClientMessageResender>(
      *_localProfileMessageStack, [local] { return _profileApi == local; });

  // A request runs _localProfileApi, resender, _profileRequests, sync point, _localProfileApi
  // again, router. A reply runs _profileReplyTranscoder, sync point, _profileReplies, resender,
  // _profileReplyTranscoder again, distributor. The resender sits on both ways, which lets it
  // match replies to the requests it still holds.
  _profileRequests->SetReceiver(_syncPoint.get());
  _syncPoint->SetReceiver(_localProfileApi.get());
  _syncPoint->SetSender(_profileReplies.get());
  _profileReplies->SetReceiver(_profileResender.get());
  _localProfileApi->SetSender(_profileResender.get());
  _profileResender->SetSender(_profileRequests.get());
  _profileResender->SetReceiver(_profileReplyTranscoder.get());
}

// Mirrors the profile channel, with the served-uid stamp in the sync point's place. Both storage
// settings are checked before the match maker is built, so a throw leaves _localMatchMakerApi
// null, which ResetMatchMakerApi tests for.
void Game::BuildLocalMatchMakerChannel() {
  using Common::Core::EStorageType;
  const auto battleType = Common::Core::GameStorageSettings::BattleStorage().Type;  // 9.
  // Disk is handled like Ram: battles of the local match maker stay in memory for both. DB goes
  // through the factory.
  switch (battleType) {
    case EStorageType::Disk:
    case EStorageType::Ram:
      _battleStorage = std::make_unique<Common::Core::BattleStorageRam>();
      break;
    case EStorageType::DB:
      _battleStorage = Common::Core::CreateBattleStorage();
      break;
    default:
      throw Lumora::ArgumentOutOfRangeException("BattleStorage",
                                                Common::Core::ToString(battleType) + " unsupported");
  }
  const auto profileType = Common::Core::GameStorageSettings::ProfileStorage().Type;  // 10.
  // Compared as a number, so a value outside the enum is caught as well. The setting is merely
  // checked: for 0, 1 and 2 alike the storage built below is the disk one.
  if (static_cast<std::int32_t>(profileType) < 0 || static_cast<std::int32_t>(profileType) > 2)
    throw Lumora::ArgumentOutOfRangeException("ProfileStorage",
                                              Common::Core::ToString(profileType) + " unsupported");
  // Read-only: the match maker reads the same cache file the client's storage writes.
  _matchMakerProfileStorage = std::make_unique<CacheStorage>(true);

  _matchMaker = std::make_unique<Lobby::Core::MatchMaker>(_matchMakerProfileStorage.get(),
                                                          _battleStorage.get());  // 11.
  _mmRequests = std::make_unique<BinaryLoopBack>(1);
  _mmReplies = std::make_unique<BinaryLoopBack>(1);
  _mmReplyTranscoder =
      std::make_unique<Api::MmClientApiTranscoder<Binary>>(_mmReplies.get(), _matchMakerCache.get());
  // Starts with the loopback as its sender, which SetSender below replaces with the resender.
  // Without that call requests would bypass the resend stack.
  _localMatchMakerApi = std::make_unique<Api::MmApiTranscoder<Binary>>(_mmRequests.get(), _matchMaker.get());
  _localMatchMakerApi->ClientApi = _mmReplyTranscoder.get();
  const Api::IMatchMakerApi* local = _localMatchMakerApi.get();
  _mmResender = std::make_unique<Common::Engine::ClientMessageResender>(
      *_localMatchMakerMessageStack, [local] { return _matchMakerApi == local; });
  _mmServedUid = std::make_unique<ServedUidStamp>(*_localMatchMakerApi, *_profileCache);
  // The stamp must stand between the loopback and the transcoder. Wired straight through, the
  // server would answer without learning which uid it serves.
  _mmRequests->SetReceiver(_mmServedUid.get());
  _mmReplies->SetReceiver(_mmResender.get());
  _localMatchMakerApi->SetSender(_mmResender.get());
  _mmResender->SetSender(_mmRequests.get());
  _mmResender->SetReceiver(_mmReplyTranscoder.get());
  // Lets the match maker answer through the reply transcoder, whose messages end in the
  // match-maker cache after passing _mmReplies and the resender.
  _matchMaker->SetClientApi(_mmReplyTranscoder.get());

  // Registered last, when the chain is fully connected, so the pump cannot read into a half-wired
  // channel.
  RegisterReceiver([m1 = _mmRequests.get()] { m1->ReadMessages(); });  // 12.
  RegisterReceiver([m2 = _mmReplies.get()] { m2->ReadMessages(); });
  RegisterReceiver([r2 = _mmResender.get()] { r2->ProcessUnrespondedMessages(); });
}

// The action is stored under this Game as its key, the same one OnDestroy removes by. Without a
// world or a pump it is dropped with an error, and the loopback it would have read stays unread.
void Game::RegisterReceiver(std::function<void()> action) {
  auto* pump = _lobbyWorld != nullptr ? _lobbyWorld->GetExistingSystem<ECS::AsyncReceive>() : nullptr;
  if (pump == nullptr) {
    Debug::LogError("[Game] - Awake: the Lobby world has no receive pump");
    return;
  }
  pump->Receivers().Add(std::move(action), this);
}

// [SECTION] Profile cache load

void Game::LoadProfileCache(std::uint64_t deviceStoredId) {
  Store::PlayerProfile& cache = *_profileCache;
  // Asked before the load, because the load creates the file for a new player and the answer would
  // then be true for everyone.
  const bool stored = StoredFileExists(deviceStoredId);
  CacheLoadReport report;
  if (stored) {
    report.File = StoredFile(deviceStoredId);
    // Read before the load as well: a conversion rewrites the file, and the old layout number
    // would be lost to the report.
    report.StoredLayout = StoredLayout(report.File);
  } else {
    // Set up before the storage writes the new file: a crash between two saves must not leave a
    // never-set-up profile that every later start would load as the player's.
    try {
      cache.SetupFreshProfile();
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
  }
  // The storage reads the file (and converts an older layout) before its first wait, so the start has
  // the profile now; a task still running only waits out the pause after a save of what it read.
  try {
    // A task that has not finished is left alone. GetResult is asked of a completed one, to bring
    // its exception into the catch below.
    Platform::Task<void> load = _cacheStorage->Load(cache, deviceStoredId);
    if (load.IsCompleted()) load.GetResult();  // rethrows a failed read or a failed save of what it read
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  // A failed save is told by the save watch; only the read decides what became of the stored profile.
  const Store::ELoadFailure failure = _cacheStorage->LastLoadFailure();
  // Without a stored file the outcome is NewProfile even when the first save failed. A stored file
  // that loaded counts as Converted or Loaded by the layout noted earlier, and the remaining case
  // is filled in by HandleFailedLoad.
  if (!stored) {
    report.Outcome = ECacheLoadOutcome::NewProfile;
  } else if (failure == Store::ELoadFailure::None) {
    const bool older = CacheStorage::IsOlderLayout(report.StoredLayout);
    report.Outcome = older ? ECacheLoadOutcome::Converted : ECacheLoadOutcome::Loaded;
  }
  try {
    // True means a fresh profile is already in the cache and on its way to disk. A stored file
    // that loaded, or one that was kept in place, leaves it false, and the check for an empty
    // cache follows.
    bool setUp = !stored;  // the new player's profile was set up before its first save
    // Without a stored file a failure can only be the first save's (logged above): nothing to move aside.
    if (stored && failure != Store::ELoadFailure::None)
      setUp = HandleFailedLoad(deviceStoredId, failure == Store::ELoadFailure::Unreadable, report);
    if (!setUp) SetUpFreshProfileIfEmpty();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  // Stands outside the try blocks, so listeners hear the outcome even when the set-up above threw.
  ReportCacheLoad(std::move(report));
}

// The listener turns single write results into changes of state, kept in static members. For the
// results failed, failed, written, failed, SavesChanged is raised three times: false, true, false.
void Game::WatchSaves() {
  Store::CacheFile::SetWriteListener([](const Store::CacheFile::WriteOutcome& outcome) {
    if (outcome.Written) {
      // The ordinary case: a good save while none was failing stays silent.
      if (!_savesFailing) return;
      _savesFailing = false;
      LogProfile("[Game] - Save: the profile is saved again");
      if (SavesChanged) SavesChanged(SaveReport{true, {}});
      return;
    }
    const bool first = !_savesFailing;
    _savesFailing = true;
    const double now = Platform::Clock::Default().RealtimeSinceStartup();
    if (first) {
      Debug::LogError(Modules::Profile, "[Game] - Save: the profile could not be saved (" + outcome.Error +
                                            "); what is played now is lost unless a later save works");
      if (SavesChanged) SavesChanged(SaveReport{false, outcome.Error});
    }
    // The first failure of a series brings a notice whatever the clock says. Further ones have to
    // wait until SaveNoticeIntervalSeconds have passed since the last notice, so frequent saves do
    // not flood the player.
    if (first || now - _lastSaveNotice >= SaveNoticeIntervalSeconds) {
      _lastSaveNotice = now;
      Common::Engine::Game::LogError(ProfileNotSavedKey);
    }
  });
}

// Asks the file layer's own count instead of _savesFailing, so the answer does not depend on the
// watch being installed.
bool Game::SavesFailed() {
  return Store::CacheFile::FailedWrites() > 0;
}

// The report is stored before the handler runs, so it can be read later even with no handler set.
// A throwing handler is logged and does not stop the start.
void Game::ReportCacheLoad(CacheLoadReport report) {
  _lastCacheLoad = std::move(report);
  if (!CacheLoaded) return;
  try {
    CacheLoaded(*_lastCacheLoad);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

// Returns true when a fresh profile was set up and its saving started. On false the stored file is
// still in place and the caller fills the cache if it is empty.
bool Game::HandleFailedLoad(std::uint64_t deviceStoredId, bool damaged, CacheLoadReport& report) {
  const std::string file = StoredFile(deviceStoredId);
  // The cautious outcome is set first. Both early returns leave it standing, and it changes only
  // after the file has really been moved.
  report.Outcome = ECacheLoadOutcome::KeptNotSaved;
  // An older layout whose conversion failed (not its bytes) goes through the updater again next start.
  if (!damaged) {
    Debug::LogError(
        "[Game] - Awake: the stored profile " + file +
        " could not be updated; it is kept and this session runs on a fresh profile that is not saved");
    return false;
  }
  const std::string aside = FreeAsideName(file);
  std::error_code ec;
  // The rename must succeed before anything new is stored, since the fresh profile is saved for
  // the same uid. If it fails, the damaged file stays where it is.
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Debug::LogError("[Game] - Awake: the damaged profile " + file + " could not be moved aside (" +
                    ec.message() + "); it is kept and this session's profile is not saved");
    return false;
  }
  Debug::LogError("[Game] - Awake: the stored profile could not be read; kept as " + aside +
                  ", a fresh profile replaces it");
  // Filled in before the set-up, so that an exception from there, caught by LoadProfileCache,
  // still leaves a report naming the file put aside.
  report.Outcome = ECacheLoadOutcome::DamagedKeptAside;
  report.KeptAs = aside;
  // Set up before the storage stores the new file, as for a new player.
  _profileCache->SetupFreshProfile();
  Platform::Task<void> again =
      _cacheStorage->Load(*_profileCache, deviceStoredId);  // no file now: saves resume
  (void)again;
  return true;
}

// Covers a load that succeeded but gave an empty profile, and a failed one whose file was kept.
// Both need a playable profile in memory, but the second must not be written.
void Game::SetUpFreshProfileIfEmpty() {
  Store::PlayerProfile& cache = *_profileCache;
  if (!cache.IsEmpty()) return;
  cache.SetupFreshProfile();
  if (_cacheStorage->LastLoadFailed()) return;  // the stored file must not be replaced
  cache.SaveArsenal(*_cacheStorage);
}

// [SECTION] Destruction

void Game::OnDestroy() {
  // The statics belong to the current Game. One that has been replaced, or has already been
  // through here, must not clear what another one uses.
  if (_ref != this) return;
  Store::CacheFile::SetWriteListener({});
  if (_lobbyWorld != nullptr) {
    if (auto* pump = _lobbyWorld->GetExistingSystem<ECS::AsyncReceive>()) {
      // The key is shared by the receivers of both channels, up to six, so removal is repeated
      // until nothing is found under it. One left behind would call into freed loopbacks.
      while (pump->Receivers().RemoveByKey(this)) {
      }
    }
    if (_lobbyWorld->IsCreated()) {
      // Taken out of the frame loop before disposal, so that no frame runs a disposed world.
      _lobbyWorld->DetachFromFrameLoop();
      _lobbyWorld->Dispose();
    }
  }
  // The static pointers refer to objects this Game owns, so they are cleared while those still
  // exist.
  Internal::ResetForTests();
}

// [SECTION] Accessors

Store::IProfileStorage* Game::ProfileStorage() {
  return _ref != nullptr ? _profileStorage : nullptr;
}
void Game::SetProfileStorage(Store::IProfileStorage* storage) {
  // The storage is borrowed: the caller keeps it alive until it is replaced or the Game is
  // destroyed.
  _profileStorage = storage;
}
Api::IProfileApi* Game::ProfileApi() {
  return _ref != nullptr ? _profileApi : nullptr;
}
Api::IMatchMakerApi* Game::MatchMakerApi() {
  if (_ref == nullptr) return nullptr;
  // Null is possible only without a Game. While one exists, callers get either the API that was
  // set or the one that answers ServerFail.
  return _matchMakerApi != nullptr ? _matchMakerApi : &UnavailableMatchMaker::Instance();
}
Game::ResendMessagesStack* Game::ProfileResenderMessagesStack() {
  return _ref != nullptr ? _profileResenderMessagesStack : nullptr;
}
Game::ResendMessagesStack* Game::MatchMakerResenderMessagesStack() {
  return _ref != nullptr ? _matchMakerResenderMessagesStack : nullptr;
}
Battle::IBattleProfileApi* Game::LocalBattleProfileApi() {
  return _ref != nullptr ? _ref->_localBattleProfileApi.get() : nullptr;
}
Store::PlayerProfile* Game::LocalHostProfile() {
  // The sync point is checked too, because _ref is set at the start of Awake and the sync point is
  // built later in it.
  return _ref != nullptr && _ref->_syncPoint != nullptr ? &_ref->_syncPoint->RequestProfile() : nullptr;
}
ProfileClientDistributor* Game::ProfileDistributor() {
  return _ref != nullptr ? _ref->_profileClientDistributor.get() : nullptr;
}
MatchMakerCache* Game::GetMatchMakerCache() {
  return _ref != nullptr ? _ref->_matchMakerCache.get() : nullptr;
}
Platform::World* Game::LobbyWorld() {
  return _ref != nullptr ? _ref->_lobbyWorld.get() : nullptr;
}
Store::PlayerProfile* Game::Internal::GetProfileCacheRef() {
  return _ref != nullptr ? _ref->_profileCache.get() : nullptr;
}

// OnDestroy uses this as well. It deletes nothing: the pointers cleared here are borrowed, and the
// objects go with the Game that owns them. A login verifier has to be set again afterwards.
void Game::Internal::ResetForTests() {
  _ref = nullptr;
  _lastCacheLoad.reset();
  _savesFailing = false;
  _lastSaveNotice = 0;
  Store::CacheFile::SetWriteListener({});
  Store::CacheFile::ResetWritesForTests();
  _loginVerifier = nullptr;
  _profileStorage = nullptr;
  _profileApi = nullptr;
  _matchMakerApi = nullptr;
  _profileResenderMessagesStack = nullptr;
  _matchMakerResenderMessagesStack = nullptr;
}

// [SECTION] Channel switching

void Game::Switch(ResendMessagesStack*& currentStack, ResendMessagesStack& messageStack) {
  // Switching to the stack already in use must keep its waiting messages, so it is not cleaned up.
  // A different one is cleaned because its requests belong to the API being left.
  if (currentStack != &messageStack && currentStack != nullptr) {
    try {
      currentStack->CleanUp();
    } catch (const std::exception& error) {
      // Logged and not passed on: the caller still has to install the new stack and API, or the
      // two would not match.
      Debug::LogException(error);
    }
  }
  currentStack = &messageStack;
}

void Game::SetProfileApi(Api::IProfileApi* api, ResendMessagesStack& messageStack) {
  // The stack goes first, so while the old one is being cleaned up ProfileApi() still returns the
  // API its messages were sent through.
  Switch(_profileResenderMessagesStack, messageStack);
  _profileApi = api;
}

void Game::SetMatchMakerApi(Api::IMatchMakerApi* api, ResendMessagesStack& messageStack) {
  Switch(_matchMakerResenderMessagesStack, messageStack);
  _matchMakerApi = api;
}

void Game::ResetProfileApi() {
  if (_ref == nullptr) return;
  SetProfileApi(_ref->_localProfileApi.get(), *_ref->_localProfileMessageStack);
}

void Game::ResetMatchMakerApi() {
  if (_ref == nullptr) return;
  // Unlike the profile side, this API can be missing after a start stopped by a storage setting.
  // The API in use then stays in place.
  if (_ref->_localMatchMakerApi == nullptr) {
    Debug::LogError("[Game] - ResetMatchMakerApi: the local match maker was not built");
    return;
  }
  SetMatchMakerApi(_ref->_localMatchMakerApi.get(), *_ref->_localMatchMakerMessageStack);
}

// The handler attaches to the stack's last message, so it has to be added right after the request
// it is about. Without a Game it is dropped.
void Game::AddLastProfileMessageResult(StatusHandler handler) {
  if (ResendMessagesStack* stack = ProfileResenderMessagesStack())
    stack->SubscribeForLastMessage(std::move(handler));
}
// The stack is not touched: a handler once added stays until the stack itself lets it go.
void Game::RemoveLastProfileMessageResult() {
  Debug::LogError("[Game] - LastProfileMessageResult: Can nor remove subscription");
}
void Game::AddLastMatchMakerMessageResult(StatusHandler handler) {
  if (ResendMessagesStack* stack = MatchMakerResenderMessagesStack())
    stack->SubscribeForLastMessage(std::move(handler));
}
void Game::RemoveLastMatchMakerMessageResult() {
  Debug::LogError("[Game] - LastMatchMakerMessageResult: Can nor remove subscription");
}

// [SECTION] Device profile id

std::uint64_t Game::DeviceProfileId() {
  // Preferences store 32-bit ints, so the id is kept in two halves: 5,000,000,000 is high 1 and
  // low 705,032,704. The casts to unsigned matter, because a low half with its top bit set is
  // stored as a negative int and would otherwise spill ones into the high half.
  const auto high = static_cast<std::uint32_t>(Platform::Preferences::GetInt(DeviceProfileIdHighKey, 0));
  const auto low = static_cast<std::uint32_t>(Platform::Preferences::GetInt(DeviceProfileIdLowKey, 0));
  const std::uint64_t id = std::uint64_t{high} << 32 | low;
  // Anything below the minimum counts as no id. A fresh one is then stored at once, so the next
  // call returns the same number.
  if (id >= MinDeviceProfileId) return id;
  const std::uint64_t fresh = GenerateNewUid();
  SetDeviceProfileId(fresh);
  return fresh;
}

void Game::SetDeviceProfileId(std::uint64_t value) {
  LogProfile("<color=red>[Game] - DeviceProfileId: Set: " + std::to_string(value) + " </color>");
  // Stored as the signed int with the same bits: a half of 0xFFFFFFFF becomes -1, and the casts in
  // DeviceProfileId turn it back.
  Platform::Preferences::SetInt(DeviceProfileIdHighKey,
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
  Platform::Preferences::SetInt(DeviceProfileIdLowKey,
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  // At once: the profile is stored under this id, and a crash before the next pause must not lose it.
  Platform::Preferences::Save();
}

std::uint64_t Game::GenerateNewUid() {
  // The first 8 bytes of a random (version 4) GUID, sign bit cleared; from the run's seed when there is one.
  static std::mt19937_64 engine(Platform::RunSeed::For("Game.Uid"));
  std::uint64_t id = 0;
  // Draws again while the id is below the minimum, since DeviceProfileId would reject such an id
  // and replace it at the next read. The engine is static, so later calls continue its sequence
  // and do not repeat the first id.
  do {
    const std::uint64_t bits = engine();
    // Clearing the top bit keeps the id within the positive range of a signed 64-bit number: all
    // ones become 0x7FFFFFFFFFFFFFFF.
    id = bits & 0x7FFFFFFFFFFFFFFFull;
  } while (id < MinDeviceProfileId);
  LogProfile("[Game] - GenerateNewUid: Generated Id " + std::to_string(id));
  return id;
}

// Works before and after Awake: the static copy waits for a router built later, and an existing
// router gets the verifier now. The pointer is borrowed.
void Game::SetLoginVerifier(ILoginVerifier* verifier) {
  _loginVerifier = verifier;
  if (_ref != nullptr && _ref->_router != nullptr) _ref->_router->Context().SetLoginVerifier(verifier);
}

// [SECTION] Analytics

void Game::AnalyticsOfflineBattleStart(
    std::uint64_t uid, const Common::Core::BattleData& battle, const Store::PlayerProfile& playerProfile,
    std::optional<std::string_view> installId, std::uint8_t protocolVersion,
    std::optional<std::string_view> appVersion, std::optional<std::string_view> appKey,
    std::optional<std::string_view> advertisingId, std::optional<std::string_view> sessionKey,
    std::optional<std::string_view> contractKey) {
  // Reporting is a side matter, so an exception ends in the log and not in the battle that is
  // starting.
  try {
    const auto& setting = battle.MatchSetting;
    const auto* match = setting.MatchId().TypedInfo<GDI::Matches::MatchInfo>();
    // The match info is required, as it is passed on by reference. An unknown map is tolerated and
    // reported with an empty scene name.
    if (match == nullptr) {
      Debug::LogError("[Game] - AnalyticsOfflineBattleStart: match " + setting.MatchId().ToString() +
                      " is unknown");
      return;
    }
    const auto* map = setting.MapId().TypedInfo<GDI::MapInfo>();
    const std::string scene = map != nullptr ? map->MapScene() : std::string();
    // The battle now starting is not yet in the player's count, hence the + 1: with 7 matches
    // played, this one is reported as number 8.
    Lobby::Core::MatchMaker::ReportBattleStart(uid, battle, *match, playerProfile, installId, protocolVersion,
                                               appVersion, appKey, advertisingId, sessionKey, contractKey,
                                               playerProfile.Stats().MatchPlayed() + 1, scene);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

}  // namespace Korvane::Profile
