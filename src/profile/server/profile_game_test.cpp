// Tests of the profile game root: start-up (device id, cache load, damaged and old files), requests through
// the in-process server and match maker, channel switching, and the local battle profile access.
#include "profile/server/profile_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/battle_results.h"
#include "core/stored_data.h"
#include "framework/errors.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "messaging/binary_serializer.h"
#include "messaging/resend_messages_stack.h"
#include "profile/server/battle_rewards.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/local_battle_profile_api.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game_test_support_test.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile {
namespace {

using Lumora::AsyncApi::ApiResponse;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EMessageStatus;
using Testing::ProfileGameTest;
using CacheStorage = Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>;

// Passed to StartMatch and set in the battle results. The offline match test expects this same
// number back as MatchId, so requests and expectations must share the constant.
constexpr std::uint16_t DeathMatch = 0xC001;

// Gives nullopt for a task that is still running, cancelled or faulted, so GetResult is called
// just on a success. An optional without a value never equals a status, so comparing the result
// with Ok fails the check instead of throwing.
std::optional<EMessageStatus> StatusOf(const ApiTask& task) {
  if (!task.IsCompletedSuccessfully()) return std::nullopt;
  return task.GetResult().Status;
}

// [SECTION] Start-up

TEST_F(ProfileGameTest, FirstStartStoresADeviceIdAndSavesAFreshProfile) {
  StartRoot();
  const std::uint64_t id = Game::DeviceProfileId();
  // The limit itself is a valid id: 2147483647 passes, 2147483646 would not.
  EXPECT_GE(id, Game::MinDeviceProfileId);
  // The 64-bit id is stored as two 32-bit integers, so both halves must be there for the id to be
  // read back.
  EXPECT_TRUE(Platform::Preferences::HasKey(Game::DeviceProfileIdHighKey));
  EXPECT_TRUE(Platform::Preferences::HasKey(Game::DeviceProfileIdLowKey));
  const Store::PlayerProfile* cache = Game::Internal::GetProfileCacheRef();
  ASSERT_NE(cache, nullptr);
  EXPECT_GT(cache->Arsenal().BoughtWeaponsCount(), 0) << "set up fresh";
  EXPECT_EQ(cache->Uid(), id);
  // The stored copy is checked as well as the one in memory: the cache being set up does not show
  // that the save took place.
  const Store::PlayerProfile stored = StoredProfile(id);
  EXPECT_FALSE(stored.IsEmpty());
  EXPECT_EQ(stored.Uid(), id);
  EXPECT_EQ(Game::LobbyWorld()->Name(), "Lobby");
  EXPECT_NE(Platform::World::DefaultWorld(), Game::LobbyWorld());
  ASSERT_NE(Game::ProfileApi(), nullptr);
  ASSERT_NE(Game::MatchMakerApi(), nullptr);
}

// Walks the limit from both sides by writing the two halves straight into the preferences. No root
// is started here, since the device id accessors work from the preferences without an instance.
TEST_F(ProfileGameTest, StoredIdsBelowTheLimitCountAsNone) {
  struct Case {
    std::int32_t High, Low;
    bool Kept;
  };
  // With a high half of 0, the low half 2147483646 is one below the limit and is replaced, while
  // 2147483647 is kept. High 1 and low 5 make 4294967301. A low half of -1 is the bit pattern of
  // 4294967295, which is above the limit and so is kept.
  for (const Case& c : {Case{0, 0, false}, Case{0, 2147483646, false}, Case{0, 2147483647, true},
                        Case{1, 5, true}, Case{0, -1, true}}) {
    Platform::Preferences::SetInt(Game::DeviceProfileIdHighKey, c.High);
    Platform::Preferences::SetInt(Game::DeviceProfileIdLowKey, c.Low);
    // Each half goes through uint32 first so that a negative low half is not sign-extended. Low -1
    // must give 4294967295; widened directly it would set all 64 bits and wipe out the high half.
    const std::uint64_t stored =
        std::uint64_t{static_cast<std::uint32_t>(c.High)} << 32 | static_cast<std::uint32_t>(c.Low);
    const std::uint64_t id = Game::DeviceProfileId();
    EXPECT_EQ(id == stored, c.Kept) << c.High << ":" << c.Low;
    EXPECT_GE(id, Game::MinDeviceProfileId);
    // A second read must return the same id. Without the store, each call on a refused id would
    // generate another one and the player's identity would change between calls.
    EXPECT_EQ(Game::DeviceProfileId(), id) << "a new id is stored";
  }
}

TEST_F(ProfileGameTest, ADamagedCacheFileIsKeptAsideAndAFreshProfileSaved) {
  const std::string damaged = "not a profile at all";
  { std::ofstream(CacheFile(), std::ios::binary) << damaged; }
  StartRoot();
  // The renamed file must hold the exact original bytes, so nothing of the player's data is lost
  // when the fresh profile takes its name.
  const std::vector<char> aside = Bytes(CacheFile() + std::string(Game::DamagedFileSuffix));
  EXPECT_EQ(std::string(aside.begin(), aside.end()), damaged);
  EXPECT_GT(Game::Internal::GetProfileCacheRef()->Arsenal().BoughtWeaponsCount(), 0);
  EXPECT_GT(StoredProfile(Game::DeviceProfileId()).Arsenal().BoughtWeaponsCount(), 0);
  EXPECT_EQ(CountLog("could not be read; kept as"), 1u);
}

// Two starts over one file: in the first the updater throws, and the file must survive untouched;
// in the second the updater works, and the same file is converted. The second half depends on the
// first having left the file in place.
TEST_F(ProfileGameTest, AnOldLayoutWhoseUpdateFailsIsLeftInPlaceAndNeverOverwritten) {
  // A current profile written with the older layout's version number.
  Store::PlayerProfile old = Store::PlayerProfile::CreateEmpty();
  old.InfoMut().Uid = 4'000'000'000ull;
  // The written text must contain the current layout number, because the search below looks for it
  // as 21120 and then swaps it.
  old.StatsMut().Version = Store::ProfileLayoutVersion;
  std::vector<std::uint8_t> buffer(Store::CacheFile::BufferSize);
  Lumora::AsyncApi::ConfigSerializer writer;
  const std::int32_t size =
      CacheStorage::WriteProfile(writer, old, buffer.data(), Store::CacheFile::BufferSize);
  // The buffer is larger than the text, so just the size reported by the writer is copied; the
  // unused tail must not end up in the file.
  std::string text(buffer.begin(), buffer.begin() + size);
  const std::size_t version = text.find("21120");
  ASSERT_NE(version, std::string::npos);
  // Five characters replace five, so the rest of the text keeps its place and the version is the
  // one difference from a current profile.
  text.replace(version, 5, "21110");
  std::mutex lock;
  std::filesystem::create_directories(dir / "data");
  Store::CacheFile::WrapAndReplace(
      CacheFile(),
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), lock);
  // Taken before the start and compared after a request has been answered, to show that neither
  // the start nor a later save touched the file.
  const std::vector<char> before = Bytes(CacheFile());
  // Failing as an old match file cut short would make it fail: a format error of the update, not of the
  // file, which is kept for the updater to try again next start.
  CacheStorage::SetUpdater([](std::uint64_t, std::int32_t, const std::string&) {
    throw Lumora::FormatException("Secured data is damaged");
  });

  std::optional<Game::CacheLoadReport> report;
  // CacheLoaded is static and this handler holds a reference to a local, so it is set before the
  // start, during which the load runs, and cleared before the test ends.
  Game::CacheLoaded = [&](const Game::CacheLoadReport& r) { report = r; };
  StartRoot();
  CacheStorage::SetUpdater({});
  Game::CacheLoaded = nullptr;
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Outcome, Game::ECacheLoadOutcome::KeptNotSaved);
  EXPECT_EQ(report->StoredLayout, 21110);
  EXPECT_GT(Game::Internal::GetProfileCacheRef()->Arsenal().BoughtWeaponsCount(), 0) << "fresh, in memory";
  // A changed icon would normally lead to a save of the cache. The request must still complete on
  // the in-memory profile, while the unchanged file bytes below show that the save was refused.
  auto icon = Game::ProfileApi()->ChangeProfileIcon(3);
  ASSERT_TRUE(FramesUntil([&] { return icon.IsCompleted(); }));
  EXPECT_EQ(Bytes(CacheFile()), before);
  EXPECT_FALSE(std::filesystem::exists(CacheFile() + std::string(Game::DamagedFileSuffix)));
  EXPECT_EQ(CountLog("could not be updated; it is kept"), 1u);

  // The next start converts it.
  bool updated = false;
  // The updater has to save its result itself. It writes through a storage object of its own, and
  // the start is then expected to carry on with what was saved, which the name "Converted" proves.
  CacheStorage::SetUpdater([&](std::uint64_t uid, std::int32_t version, const std::string&) {
    EXPECT_EQ(version, 21110);
    // Works on a copy, since the lambda captures the older profile by reference, and gives it the
    // uid the updater was called with in place of 4000000000.
    Store::PlayerProfile converted = old;
    converted.InfoMut().Uid = uid;
    converted.InfoMut().Name = "Converted";
    CacheStorage().SaveNow(converted);
    updated = true;
  });
  Game::CacheLoaded = [&](const Game::CacheLoadReport& r) { report = r; };
  RestartRoot();
  CacheStorage::SetUpdater({});
  Game::CacheLoaded = nullptr;
  EXPECT_TRUE(updated);
  EXPECT_EQ(report->Outcome, Game::ECacheLoadOutcome::Converted);
  EXPECT_EQ(Game::Internal::GetProfileCacheRef()->Info().Name, "Converted") << "loaded as the start ends";
}

// The profile cache file of a real first start with its saved bytes damaged where they still decode: kept
// aside byte for byte with one line, and a fresh profile replaces it.
TEST_F(ProfileGameTest, ADamagedCacheFileThatStillDecodesIsKeptAsideAndReplaced) {
  StartRoot();
  const std::uint64_t uid = Game::DeviceProfileId();
  const std::vector<char> saved = Bytes(CacheFile());
  // Guards the iterator arithmetic below: stepping back by the trailer size in a shorter file
  // would run before its beginning.
  ASSERT_GT(saved.size(), Store::CacheFile::TrailerSize);
  // Same length, other money: the secured bytes of an edited text with the saved file's trailer.
  std::vector<std::uint8_t> raw(saved.begin(), saved.end() - Store::CacheFile::TrailerSize);
  std::vector<std::uint8_t> text = Common::Core::Security::Unsecure(raw);
  std::string edited(text.begin(), text.end());
  const std::size_t at = edited.find("SoftMoney : ");
  ASSERT_NE(at, std::string::npos);
  // "SoftMoney : " is 12 characters long, so this is the first digit of the amount. It becomes 9,
  // or 8 if it was 9 already, so the value always changes and the length never does: 500 turns
  // into 900, and 900 into 800.
  edited[at + 12] = edited[at + 12] == '9' ? '8' : '9';
  std::vector<std::uint8_t> damaged = Common::Core::Security::Secure(
      std::span(reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size()));
  // The trailer still belongs to the bytes before the edit. The text itself remains well formed,
  // so the start has to notice that the two do not go together.
  damaged.insert(damaged.end(), saved.end() - Store::CacheFile::TrailerSize, saved.end());
  {
    // The inner block closes the stream, so all bytes are on disk before the root reads the file.
    std::ofstream(CacheFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  }

  // Drops the lines of the first start, so the count below covers the restart alone.
  log.Clear();
  RestartRoot();
  const std::vector<char> aside = Bytes(CacheFile() + std::string(Game::DamagedFileSuffix));
  EXPECT_EQ(std::vector<std::uint8_t>(aside.begin(), aside.end()), damaged);
  EXPECT_EQ(CountLog("could not be read; kept as"), 1u);
  // The id lives in the preferences and not in the profile file, so replacing a damaged file must
  // not give the player a new one.
  EXPECT_EQ(Game::DeviceProfileId(), uid);
  EXPECT_EQ(StoredProfile(uid).Resources().SoftMoney(),
            Game::Internal::GetProfileCacheRef()->Resources().SoftMoney())
      << "a fresh profile was saved in its place";
}

// The once-a-day push-notification box: claimed today, it stays claimed after the program restarts, and
// the next day it can be claimed again.
TEST_F(ProfileGameTest, APushRewardBoxClaimedTodayIsNotGrantedAgainAfterARestart) {
  // A first run sets the player up; the content then names a box this player can take as the push reward.
  StartRoot();
  // 0 stands for no box found, and the assertion after the loop stops the test in that case.
  std::uint16_t box = 0;
  for (const auto& item : Store::CurrentInfo().Loot()->Types()) {
    const auto* info = dynamic_cast<const GDI::Loot::LootBoxInfo*>(item.get());
    // AddLootBox changes the profile it is tried on, so each candidate gets a new copy of the
    // cache. Trying on the cache itself would alter the loot compared later, and one shared copy
    // would carry earlier boxes into later tries.
    Store::PlayerProfile scratch = *Game::Internal::GetProfileCacheRef();
    if (info != nullptr && !scratch.LootMut().AddLootBox(info->Type(), scratch.LootSections()).IsEmpty()) {
      box = info->Type().RawUid();
      break;
    }
  }
  ASSERT_NE(box, 0);
  {
    // Edits the test's own copy of the game content. The running root is not expected to notice;
    // the restart further down comes after this block so that the new reward entry is in force.
    const auto path = dir / "resources" / "_GDInfo.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string design = text.str();
    // Must match the content file character for character, including the comma. The first match is
    // replaced by an array with one reward entry naming the chosen box.
    const std::string none = "\"_rewards\": [],";
    const std::size_t at = design.find(none);
    ASSERT_NE(at, std::string::npos);
    design.replace(
        at, none.size(),
        R"("_rewards": [{"Korvane.GDI.LocalNotificationInfo+FirebaseReward": {"Key": "push_test", )"
        R"("LootBox": {"Korvane.GDI.EntityType": {"_uid": ")" +
            std::to_string(box) + R"("}}}}],)");
    std::ofstream(path, std::ios::trunc) << design;
  }
  // Sends one claim and returns its status. The five further frames run after the reply because
  // the cache is saved after it; a restart without them could read a file that lacks the claim.
  const auto addBox = [&] {
    auto task = Game::ProfileApi()->AddBox(GDI::EntityType(box));
    EXPECT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    FramesUntil([] { return false; }, 5);  // the cache's save of the synced sections
    return StatusOf(task);
  };
  // The return type is plain auto, so each call gives a copy. The values kept below are therefore
  // snapshots that later claims cannot change.
  const auto loot = [] { return Game::Internal::GetProfileCacheRef()->Loot(); };

  RestartRoot();
  const Store::LootStore before = loot();
  EXPECT_EQ(addBox(), EMessageStatus::Ok);
  const Store::LootStore granted = loot();
  EXPECT_NE(granted, before);
  // The same day's second claim is refused while the root is still running; the claim after the
  // next restart checks the same rule from stored data.
  EXPECT_EQ(addBox(), EMessageStatus::Locked);

  RestartRoot();
  EXPECT_EQ(loot(), granted);
  EXPECT_EQ(addBox(), EMessageStatus::Locked) << "claimed before the restart";
  EXPECT_EQ(loot(), granted);

  // 86,400,000 ms is 24 × 60 × 60 × 1000, exactly one day after the manual clock's starting time.
  Platform::Clock::Default().SetUtcNowUnixMilliseconds(Platform::Clock::DefaultManualUtcMs + 86'400'000);
  EXPECT_EQ(addBox(), EMessageStatus::Ok) << "a new day";
}

// The process ends inside a write of the first start (the fault hook throws there, leaving the file as
// the write before left it): whichever write it is, the file on disk is never a profile left unset.
TEST_F(ProfileGameTest, ANewPlayersFirstSaveAlreadyHoldsASetUpProfile) {
  // Failing the first write can leave no file at all; failing the second leaves the result of the
  // first. Together they show that the first write already holds a set-up profile and is not an
  // empty one completed by a later save.
  for (int failingWrite : {1, 2}) {
    SCOPED_TRACE(failingWrite);
    // Each round must be a new player's start, so both the profile file and the stored device id
    // are cleared. Removing a file that does not exist is no error here.
    std::filesystem::remove(CacheFile());
    Platform::Preferences::ResetForTests();
    Platform::Preferences::SetFilePath((dir / "preferences.json").string());
    int writes = 0;
    // Counts the writes and throws at the chosen one. It runs before the file is replaced, so the
    // previous content stays on disk.
    Store::CacheFile::SetBeforeReplaceForTests([&](const std::string&) {
      if (++writes == failingWrite) throw Lumora::InvalidOperationException("killed inside the write");
    });
    Game* started = &StartRoot();
    // The hook refers to locals of this loop round, so it is taken out before they go out of scope
    // and before the root is destroyed.
    Store::CacheFile::SetBeforeReplaceForTests({});
    const std::uint64_t id = Game::DeviceProfileId();
    // No file is an acceptable outcome of a failed first write: the next start would simply set up
    // a new profile.
    if (std::filesystem::exists(CacheFile())) {
      const Store::PlayerProfile stored = StoredProfile(id);
      EXPECT_GT(stored.Arsenal().BoughtWeaponsCount(), 0) << "the first file written is set up";
      EXPECT_GT(stored.Stats().Level(), 0);
    }
    Platform::DestroyImmediate(started->gameObject());
    // The fixture's pointer would otherwise refer to the destroyed root when the next round
    // starts.
    root = nullptr;
  }
}

TEST_F(ProfileGameTest, TheLoadReportNamesWhatTheStoredProfileCameTo) {
  std::vector<Game::CacheLoadReport> reports;
  Game::CacheLoaded = [&](const Game::CacheLoadReport& r) { reports.push_back(r); };
  Game* first = &StartRoot();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Outcome, Game::ECacheLoadOutcome::NewProfile);
  // Destroying the root leaves the preferences and the cache file alone, so the second start finds
  // the file that the first one saved and reports Loaded instead of NewProfile.
  Platform::DestroyImmediate(first->gameObject());

  StartRoot();
  Game::CacheLoaded = nullptr;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].Outcome, Game::ECacheLoadOutcome::Loaded);
  EXPECT_EQ(reports[1].StoredLayout, Store::ProfileLayoutVersion);
  EXPECT_EQ(reports[1].File, CacheFile());
}

// A stored text that decodes but ends inside a block is damaged, whatever layout it names: kept aside,
// not converted into a smaller profile nor left in place refusing every save.
TEST_F(ProfileGameTest, ACutShortOldLayoutFileIsKeptAsideAsDamaged) {
  Store::PlayerProfile old = Store::PlayerProfile::CreateEmpty();
  old.InfoMut().Uid = 4'000'000'000ull;
  std::vector<std::uint8_t> buffer(Store::CacheFile::BufferSize);
  Lumora::AsyncApi::ConfigSerializer writer;
  const std::int32_t size =
      CacheStorage::WriteProfile(writer, old, buffer.data(), Store::CacheFile::BufferSize);
  std::string text(buffer.begin(), buffer.begin() + size);
  // If the number were not found, replace would be given npos and throw std::out_of_range, so a
  // changed layout number ends the test here.
  text.replace(text.find("21120"), 5, "21110");
  // The text is cut before it is wrapped, so the wrapping is made for the shortened text and the
  // missing end is all that gives the damage away.
  text.resize(text.size() / 2);
  std::mutex lock;
  Store::CacheFile::WrapAndReplace(
      CacheFile(),
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), lock);
  const std::vector<char> before = Bytes(CacheFile());
  bool updaterRan = false;
  // The updater just records that it was called. An old layout number alone would lead to it, so
  // the flag shows that the completeness of the text is checked before its version.
  CacheStorage::SetUpdater([&](std::uint64_t, std::int32_t, const std::string&) { updaterRan = true; });
  std::optional<Game::CacheLoadReport> report;
  Game::CacheLoaded = [&](const Game::CacheLoadReport& r) { report = r; };

  StartRoot();
  CacheStorage::SetUpdater({});
  Game::CacheLoaded = nullptr;
  EXPECT_FALSE(updaterRan) << "a cut-short text is refused before any conversion";
  EXPECT_EQ(Bytes(CacheFile() + std::string(Game::DamagedFileSuffix)), before);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->Outcome, Game::ECacheLoadOutcome::DamagedKeptAside);
  EXPECT_EQ(report->KeptAs, CacheFile() + std::string(Game::DamagedFileSuffix));
  EXPECT_GT(StoredProfile(Game::DeviceProfileId()).Arsenal().BoughtWeaponsCount(), 0);
  EXPECT_EQ(CountLog("could not be read; kept as"), 1u);
}

// A newer build's file (or one with no version) is read on as the player's profile, never set aside.
TEST_F(ProfileGameTest, AFileOfAnUnknownVersionIsLoadedNotSetAside) {
  // The first text names a layout above the current one. The second misspells the field name, so
  // the file has no Version field at all.
  for (const char* version : {"Version : 30000us", "Versio : 21120us"}) {
    SCOPED_TRACE(version);
    Store::PlayerProfile stored = Store::PlayerProfile::CreateEmpty();
    stored.InfoMut().Uid = 4'000'000'000ull;
    // The start sets up a fresh profile over an empty cache, so the stored one has to be set up
    // already for its survival to be visible. The name is given afterwards and marks it as the
    // player's own.
    stored.SetupFreshProfile();
    stored.InfoMut().Name = "Newer";
    std::vector<std::uint8_t> buffer(Store::CacheFile::BufferSize);
    Lumora::AsyncApi::ConfigSerializer writer;
    const std::int32_t size =
        CacheStorage::WriteProfile(writer, stored, buffer.data(), Store::CacheFile::BufferSize);
    std::string text(buffer.begin(), buffer.begin() + size);
    // "Version : 21120us" is 17 characters. The misspelt variant has 16, so the text becomes one
    // character shorter in that round.
    text.replace(text.find("Version : 21120us"), 17, version);
    std::mutex lock;
    Store::CacheFile::WrapAndReplace(
        CacheFile(),
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), lock);
    std::optional<Game::CacheLoadReport> report;
    Game::CacheLoaded = [&](const Game::CacheLoadReport& r) { report = r; };
    // The first round has no root yet; in the second, the one from the first round is still
    // running and has to be restarted to read the new file.
    root != nullptr ? RestartRoot() : StartRoot();
    Game::CacheLoaded = nullptr;
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Outcome, Game::ECacheLoadOutcome::Loaded);
    EXPECT_EQ(Game::Internal::GetProfileCacheRef()->Info().Name, "Newer");
    EXPECT_FALSE(std::filesystem::exists(CacheFile() + std::string(Game::DamagedFileSuffix)));
  }
}

// A full disk (every write of the temporary failing, through the store's write hook): the player is told
// once when saves start failing (the start-up's line and the lobby's error notice), again when one works,
// and the run counts as one whose saves failed.
TEST_F(ProfileGameTest, AFullDiskIsToldToThePlayerAndNoticedInTheLobby) {
  StartRoot();
  // The failure flag belongs to the process and stays set once a save has failed, so the test
  // first makes sure that no earlier failure is being counted.
  ASSERT_FALSE(Game::SavesFailed());
  std::vector<Game::SaveReport> reports;
  Game::SavesChanged = [&](const Game::SaveReport& r) { reports.push_back(r); };
  std::vector<std::pair<Common::Engine::GameNotificationType, std::string>> notices;
  // The token is kept so that the handler, which refers to the local list of notices, can be
  // removed before the list is gone.
  const Lumora::EventToken token =
      Common::Engine::Game::AddGameLog([&](Common::Engine::GameNotificationType type,
                                           const std::string& text) { notices.emplace_back(type, text); });
  // Reports failure with an error text and writes nothing, as a full disk would. The text must
  // come through to the save report, where it is looked for below.
  Store::CacheFile::SetWriteHookForTests([](const std::string& path, std::string_view, std::string* error) {
    *error = "cannot write " + path + ".tmp: No space left on device";
    return false;
  });
  const std::vector<char> before = Bytes(CacheFile());
  // Three different icons make three real changes, and so several failing saves, all well within
  // the notice interval. One report and one notice are expected for the lot.
  for (std::uint8_t icon : {2, 3, 4}) {
    auto change = Game::ProfileApi()->ChangeProfileIcon(icon);
    ASSERT_TRUE(FramesUntil([&] { return change.IsCompleted(); }));
    FramesUntil([] { return false; }, 5);  // the cache's save of the synced sections
  }
  EXPECT_EQ(Bytes(CacheFile()), before);
  EXPECT_TRUE(Game::SavesFailed());
  ASSERT_EQ(reports.size(), 1u) << "one line when saves start failing, not one per save";
  EXPECT_FALSE(reports[0].Saved);
  EXPECT_NE(reports[0].Error.find("No space left on device"), std::string::npos);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, Common::Engine::GameNotificationType::Error);
  EXPECT_EQ(notices[0].second, Game::ProfileNotSavedKey);

  // Still failing a minute later: the notice comes again.
  FramesUntil([] { return false; }, 2, Game::SaveNoticeIntervalSeconds);
  // The notice is raised when a save fails, not by the passing of time, so another change is
  // needed once the interval is over.
  auto later = Game::ProfileApi()->ChangeProfileIcon(5);
  ASSERT_TRUE(FramesUntil([&] { return later.IsCompleted(); }));
  FramesUntil([] { return false; }, 5);
  EXPECT_EQ(notices.size(), 2u);
  // Reports mark a change between failing and working. Saves are still failing, so the repeated
  // notice brings no second report.
  EXPECT_EQ(reports.size(), 1u);

  Store::CacheFile::SetWriteHookForTests({});
  auto freed = Game::ProfileApi()->ChangeProfileIcon(6);
  ASSERT_TRUE(FramesUntil([&] { return freed.IsCompleted(); }));
  FramesUntil([] { return false; }, 5);
  Common::Engine::Game::RemoveGameLog(token);
  Game::SavesChanged = nullptr;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports[1].Saved);
  // Icons 2 to 5 never reached the disk. One working save is enough to catch up because it writes
  // the profile's current state, not the single change that failed.
  EXPECT_EQ(StoredProfile(Game::DeviceProfileId()).Info().ProfileIconIndex, 6)
      << "the whole profile is saved";
  EXPECT_TRUE(Game::SavesFailed()) << "the run still had saves that failed";
}

// [SECTION] Requests through the local servers

TEST_F(ProfileGameTest, ARequestIsAnsweredByTheLocalServerAndTheCacheFileChanges) {
  StartRoot();
  const std::uint64_t uid = Game::Internal::GetProfileCacheRef()->Uid();
  std::optional<EMessageStatus> delivered;
  // Subscribed before the request is sent, so its reply cannot arrive unheard.
  Game::ProfileDistributor()->SubscribeOnce(Api::EProfileApiMessage::ChangeProfileIcon,
                                            [&](EMessageStatus status) { delivered = status; });
  auto task = Game::ProfileApi()->ChangeProfileIcon(7);
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(StatusOf(task), EMessageStatus::Ok);
  EXPECT_EQ(delivered, EMessageStatus::Ok);
  // The cache and the local server's profile are separate objects. The server changes its own, and
  // the reply brings the change into the cache, which is then saved; the checks below follow the
  // icon through all three places.
  EXPECT_EQ(Game::Internal::GetProfileCacheRef()->Info().ProfileIconIndex, 7);
  EXPECT_EQ(Game::LocalHostProfile()->Info().ProfileIconIndex, 7);
  EXPECT_EQ(Game::LocalHostProfile()->Stats().Version, Store::ProfileLayoutVersion);
  EXPECT_EQ(StoredProfile(uid).Info().ProfileIconIndex, 7);
}

TEST_F(ProfileGameTest, TheLocalServerKeepsItsOwnProfileUntilItIsCleared) {
  StartRoot();
  auto first = Game::ProfileApi()->ChangeProfileIcon(2);
  ASSERT_TRUE(FramesUntil([&] { return first.IsCompleted(); }));
  // The server took its copy at the first request and does not look at the cache again, so this 9
  // is unknown to it. The sync sends back the server's 2, which overwrites the 9.
  Game::Internal::GetProfileCacheRef()->InfoMut().ProfileIconIndex = 9;  // changed by other means
  auto second = Game::ProfileApi()->SyncProfile();
  ASSERT_TRUE(FramesUntil([&] { return second.IsCompleted(); }));
  EXPECT_EQ(Game::LocalHostProfile()->Info().ProfileIconIndex, 2);
  EXPECT_EQ(Game::Internal::GetProfileCacheRef()->Info().ProfileIconIndex, 2) << "the sync wrote it back";

  Game::Internal::GetProfileCacheRef()->InfoMut().ProfileIconIndex = 9;
  // An empty server profile is filled from the cache on the next request. That is why the same
  // sync now keeps the 9 that it replaced before.
  Store::PlayerProfile::Internal::ClearProfile(*Game::LocalHostProfile());
  auto third = Game::ProfileApi()->SyncProfile();
  ASSERT_TRUE(FramesUntil([&] { return third.IsCompleted(); }));
  EXPECT_EQ(Game::LocalHostProfile()->Info().ProfileIconIndex, 9) << "a fresh copy of the cache";
}

TEST_F(ProfileGameTest, APlatformLoginBoundOfflineIsLockedWithoutAVerifier) {
  StartRoot();
  auto task =
      Game::ProfileApi()->ConnectWithId(Store::ConnectionId(Store::ETypeConnection::PlayService, "play-key"),
                                        std::nullopt, Api::EBoolean::None);
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(StatusOf(task), EMessageStatus::Locked);
  // The refusal must also leave the cache alone: a login id stored there would look bound although
  // nobody vouched for it.
  EXPECT_FALSE(Game::Internal::GetProfileCacheRef()->Info().PlayServiceId.has_value());
}

TEST_F(ProfileGameTest, StartMatchOfflineConnectsToTheOfflineHost) {
  StartRoot();
  const std::uint64_t uid = Game::Internal::GetProfileCacheRef()->Uid();
  auto task = Game::MatchMakerApi()->StartMatch(DeathMatch, uid, "install", 6, "1.0.5", "app", "adv", "af",
                                                "session", "contract", 0, "default");
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(StatusOf(task), EMessageStatus::Ok);
  // The reply's connection data is kept in the match-maker cache, so it is read there once the
  // task has completed; the task's result is used for the status.
  const auto& connect = Game::GetMatchMakerCache()->LastBattleDataReceived;
  EXPECT_EQ(connect.Host, std::optional<std::string>("Offline"));
  EXPECT_EQ(connect.Port, 0);
  EXPECT_EQ(connect.MatchId, DeathMatch);
  EXPECT_EQ(Bytes(CacheFile()).empty(), false);
}

TEST_F(ProfileGameTest, StartMatchForAnotherUidIsRefused) {
  StartRoot();
  // One more than the player's uid is enough: the local match maker serves the uid of the cache
  // and answers Locked to others.
  const std::uint64_t other = Game::Internal::GetProfileCacheRef()->Uid() + 1;
  auto task = Game::MatchMakerApi()->StartMatch(DeathMatch, other, "install", 6, "1.0.5", "app", "adv", "af",
                                                "session", "contract", 0, "default");
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(StatusOf(task), EMessageStatus::Locked);
}

// [SECTION] Channel switching

TEST_F(ProfileGameTest, SwitchingToTheSameWindowKeepsPendingRequestsAndAnotherCancelsThem) {
  StartRoot();
  // Kept because ProfileApi() returns another object after a switch; the test still has to send
  // through the local channel and later recognise it.
  Api::IProfileApi* local = Game::ProfileApi();
  Api::Testing::RecordingProfileApi online;
  Common::Engine::ResendMessagesStack onlineStack;

  auto kept = local->ChangeProfileIcon(4);
  // The API changes but the window stays the same, so the request already under way is not
  // cancelled and its reply still completes the task.
  Game::SetProfileApi(&online, *Game::ProfileResenderMessagesStack());
  ASSERT_TRUE(FramesUntil([&] { return kept.IsCompleted(); }));
  EXPECT_EQ(StatusOf(kept), EMessageStatus::Ok);

  Game::ResetProfileApi();
  auto cancelled = local->ChangeProfileIcon(5);
  // A different window cancels what is pending on the old one during the call itself, so the task
  // is already completed, without success, before another frame runs.
  Game::SetProfileApi(&online, onlineStack);
  EXPECT_TRUE(cancelled.IsCompleted());
  EXPECT_FALSE(cancelled.IsCompletedSuccessfully());
  EXPECT_EQ(Game::ProfileApi(), &online);
  EXPECT_EQ(Game::ProfileResenderMessagesStack(), &onlineStack);

  // Sent while the online pair is current: the local server never sees it.
  auto online1 = Game::ProfileApi()->ChangeProfileIcon(6);
  // Gives the local server enough frames to answer if the request had reached it by mistake;
  // checking at once would prove nothing.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(online.Calls, std::vector<std::string>{"ChangeProfileIcon(6)"});
  EXPECT_NE(Game::LocalHostProfile()->Info().ProfileIconIndex, 6);

  // Also ends the use of the recording API and its stack, which are locals of this test, before
  // they are destroyed. The request after it shows that the local window works again after its
  // cancellation.
  Game::ResetProfileApi();
  EXPECT_EQ(Game::ProfileApi(), local);
  auto again = Game::ProfileApi()->ChangeProfileIcon(8);
  ASSERT_TRUE(FramesUntil([&] { return again.IsCompleted(); }));
  EXPECT_EQ(StatusOf(again), EMessageStatus::Ok);
  EXPECT_EQ(Game::LocalHostProfile()->Info().ProfileIconIndex, 8);
}

TEST_F(ProfileGameTest, TheLastMessageResultFiresOnceForTheLastRequest) {
  StartRoot();
  // The handler attaches to the last request sent on the window, so the request has to come first.
  auto task = Game::ProfileApi()->ChangeProfileIcon(1);
  std::vector<EMessageStatus> results;
  Game::AddLastProfileMessageResult([&](EMessageStatus status) { results.push_back(status); });
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  // Extra frames after completion would reveal a second call of the handler.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(results, std::vector<EMessageStatus>{EMessageStatus::Ok});
  // Removal is not supported and just logs. The message is matched literally, spelling included.
  Game::RemoveLastMatchMakerMessageResult();
  EXPECT_EQ(CountLog("[Game] - LastMatchMakerMessageResult: Can nor remove subscription"), 1u);
}

// [SECTION] Local battle profile access

Common::Core::BattleResults Results() {
  Common::Core::BattleResults results;
  results.MatchId = DeathMatch;
  results.WinState = Common::Core::BattleResults::EWinState::Win;
  results.Reward.Xp = 120;
  return results;
}

TEST_F(ProfileGameTest, BattleResultsApplyToACopyOfTheCacheAndTheRewardsReadBack) {
  StartRoot();
  // A copy and not a reference, so the comparisons below use the state before the battle results
  // were applied.
  const Store::PlayerProfile cache = *Game::Internal::GetProfileCacheRef();
  // No request has been made yet, so the server profile is still empty and applying the results
  // has to fill it from the cache first.
  ASSERT_TRUE(Game::LocalHostProfile()->IsEmpty());
  auto task = Game::LocalBattleProfileApi()->ApplyResultsAsync(cache.Uid(), Results());
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  const Store::PlayerProfile& host = *Game::LocalHostProfile();
  EXPECT_EQ(host.Uid(), cache.Uid());
  EXPECT_EQ(host.Stats().Version, Store::ProfileLayoutVersion);
  EXPECT_EQ(host.Stats().MatchPlayed(), cache.Stats().MatchPlayed() + 1);

  std::vector<std::uint8_t> bytes = task.GetResult();
  ASSERT_FALSE(bytes.empty());
  Lumora::AsyncApi::BinarySerializer reader;
  reader.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  Controllers::BattleRewards rewards;
  rewards.Load(reader);
  std::vector<std::uint8_t> again(LocalBattleProfileApi::RewardsBufferSize);
  Lumora::AsyncApi::BinarySerializer writer;
  writer.StartMessage(again.data(), static_cast<std::int32_t>(again.size()));
  rewards.Save(writer);
  // WriteEnd returns the number of bytes written, and the buffer is cut to it so that its unused
  // tail does not take part in the comparison.
  again.resize(static_cast<std::size_t>(writer.WriteEnd(again.data(), true)));
  // Loading and saving again must give identical bytes, which shows that the reader understood the
  // whole record and not just its beginning.
  EXPECT_EQ(again, bytes);
}

TEST_F(ProfileGameTest, BattleResultsOfAnotherUidFailAndChangeNothing) {
  StartRoot();
  const Store::PlayerProfile cache = *Game::Internal::GetProfileCacheRef();
  auto task = Game::LocalBattleProfileApi()->ApplyResultsAsync(cache.Uid() + 1, Results());
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  ASSERT_TRUE(task.IsFaulted());
  // The fault is stored in the task and thrown again by GetResult, so the caller sees the original
  // exception type.
  EXPECT_THROW(task.GetResult(), Lumora::InvalidOperationException);
  // The match count must not have gone up, in contrast to the test above, where it rises by one.
  EXPECT_EQ(Game::LocalHostProfile()->Stats().MatchPlayed(), cache.Stats().MatchPlayed());
}

// Needs no root: it fills a rewards record to its limits and passes it through the serializer
// twice, using the buffer size the battle profile access works with.
TEST(LocalBattleProfileApi, TheLargestRewardsRecordFitsItsBuffer) {
  Controllers::BattleRewards rewards;
  const auto fill = [](Loot::LootReward& reward) {
    reward.Lootbox = GDI::EntityType(0xB001);
    // Every slot gets a different amount, 1000 plus its index, so a lost or swapped item changes
    // the bytes compared at the end.
    for (std::int32_t i = 0; i < Loot::LootReward::MaxItems; ++i)
      reward.Items[i] =
          GDI::Loot::LootItem(GDI::Loot::RewardType::WeaponCard, GDI::EntityType(0x1101), 1000 + i);
  };
  fill(rewards.LevelUpReward);
  fill(rewards.RankUpReward);
  for (std::int32_t i = 0; i < Controllers::BattleRewards::MaxMatchRewards; ++i)
    fill(rewards.MatchRewards[i]);
  std::vector<std::uint8_t> buffer(LocalBattleProfileApi::RewardsBufferSize);
  Lumora::AsyncApi::BinarySerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  rewards.Save(writer);
  const std::int32_t size = writer.WriteEnd(buffer.data(), true);
  EXPECT_GT(size, 1024) << "the record the old 1024-byte buffer could not hold";
  Lumora::AsyncApi::BinarySerializer reader;
  reader.Read(buffer.data(), size);
  Controllers::BattleRewards back;
  back.Load(reader);
  std::vector<std::uint8_t> again(buffer.size());
  Lumora::AsyncApi::BinarySerializer rewriter;
  rewriter.StartMessage(again.data(), static_cast<std::int32_t>(again.size()));
  back.Save(rewriter);
  // The sizes must agree before both buffers are cut to that length; otherwise a longer second
  // record would be compared without its end.
  ASSERT_EQ(rewriter.WriteEnd(again.data(), true), size);
  again.resize(static_cast<std::size_t>(size));
  buffer.resize(static_cast<std::size_t>(size));
  EXPECT_EQ(again, buffer);
}

}  // namespace
}  // namespace Korvane::Profile
