// Tests of the profile cache file: first start, current and legacy files, the uid rebind, damaged and
// old-layout files (no save after a failed load), the size edges, a write failing half-way, read-only
// loads and the null storage. Tasks are driven by stepping the frame loop's clock.
#include "profile/store/profile_storage_disk.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include "testing/alloc_counter.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/game_core.h"
#include "core/shipped_design_data_test.h"
#include "core/stored_data.h"
#include "gamedata/loot_section.h"
#include "messaging/config_serializer.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/task_scheduler.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

namespace fs = std::filesystem;
using Storage = ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>;

class ProfileStorageDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    Testing::SetUtcNow(2026, 4, 8, 12);
    design.tree.Section(&GDI::GDInfo::_loot);
    design.Use();
    _dir =
        fs::path(KORVANE_TEST_TMP) /
        ("profile_storage_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    Common::Core::GameCore::SetSaveDir((_dir / "save").string());
    Storage::SetUpdater({});
  }
  void TearDown() override {
    Storage::SetUpdater({});
    Platform::TaskScheduler::Main().Reset();
    fs::remove_all(_dir);
  }

  // Steps frames until the task ends (bounded); rethrows its failure.
  static void Run(Platform::Task<void> task) {
    for (int i = 0; i < 200 && !task.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.05);
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
  }
  static bool Fails(Platform::Task<void> task) {
    try {
      Run(task);
      return false;
    } catch (const std::exception&) {
      return true;
    }
  }
  fs::path Current() const { return _dir / "save" / "cache.cfg"; }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Text(const fs::path& path) {
    const std::string raw = Bytes(path);
    std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
    const auto text = CacheFile::Unwrap(bytes);
    return std::string(text.begin(), text.end());
  }
  // A profile written into a file in the current layout, or with its Info version replaced.
  void WriteProfile(const fs::path& path, const PlayerProfile& profile, const char* version = nullptr) {
    Lumora::AsyncApi::ConfigSerializer serializer;
    std::vector<std::uint8_t> buffer(CacheFile::BufferSize);
    const std::int32_t n = Storage::WriteProfile(serializer, profile, buffer.data(), CacheFile::BufferSize);
    std::string text(buffer.begin(), buffer.begin() + n);
    if (version != nullptr) {
      const auto at = text.find("Version : 21120us");
      text.replace(at, 17, version);
    }
    const auto wrapped = Common::Core::Security::Secure(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    WriteBytes(path, std::string(wrapped.begin(), wrapped.end()));
  }
  PlayerProfile Fresh(std::uint64_t uid) {
    PlayerProfile p;
    p.InfoMut().Uid = uid;
    p.SetupFreshProfile();
    p.InfoMut().Name = "Ann";
    return p;
  }

  Testing::ProfileDesignData design;
  fs::path _dir;
};

TEST_F(ProfileStorageDiskTest, FirstStartStoresAnEmptyProfileAndTheNextLoadReadsIt) {
  Storage storage;
  PlayerProfile p;
  Platform::LogCapture log;
  Run(storage.Load(p, 77));
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Load: Storing new Profile with Id: 77"));
  EXPECT_TRUE(fs::exists(Current()));
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.Uid(), 77u);

  PlayerProfile again;
  Run(Storage().Load(again, 77));
  EXPECT_FALSE(again.IsEmpty());
  EXPECT_EQ(again.Uid(), 77u);
}

TEST_F(ProfileStorageDiskTest, EverySectionSaveWritesTheWholeProfileInOrder) {
  Storage storage;
  PlayerProfile p = Fresh(5);
  p.ResourcesMut().SetHardMoneyMut(321);
  p.ArsenalMut().Weapon(4).SetCards(9);
  p.MatchesMut()._lastResetTime = 17;
  Run(storage.SaveResources(p));
  const std::string text = Text(Current());
  std::size_t at = 0;
  for (const char* name : CacheFile::SectionNames) {
    const std::size_t found = text.find("\t" + std::string(name) + " : {");
    ASSERT_NE(found, std::string::npos) << name;
    EXPECT_GT(found, at) << name;
    at = found;
  }

  PlayerProfile loaded;
  Run(Storage().Load(loaded, 5));
  EXPECT_EQ(loaded.Resources().HardMoney(), 321u);
  EXPECT_EQ(loaded.Arsenal().Weapon(4).Cards(), 9);
  EXPECT_EQ(loaded.Matches()._lastResetTime, 17);
  EXPECT_EQ(loaded.NickName(), "Ann");
  EXPECT_EQ(loaded.Characters().EquippedWeaponIndex, p.Characters().EquippedWeaponIndex);
  EXPECT_EQ(loaded.Loot().RewardBox, p.Loot().RewardBox);
}

TEST_F(ProfileStorageDiskTest, CurrentFileWinsAndALegacyFileIsOnlyRead) {
  EXPECT_EQ(Storage::GetUserFilePath(true, 1, {}),
            (_dir / "save").string() + "/Cache/0000-0000-00000010.cache.cfg");
  EXPECT_EQ(Storage::GetUserFilePath(true, 4660, {}),
            (_dir / "save").string() + "/Cache/0000-0000-00002143.cache.cfg");
  const fs::path legacy = Storage::GetUserFilePath(true, 9, {});
  PlayerProfile old = Fresh(9);
  old.ResourcesMut().SetSoftMoneyMut(111);
  WriteProfile(legacy, old);

  PlayerProfile p;
  Run(Storage().Load(p, 9));
  EXPECT_EQ(p.Resources().SoftMoney(), 111u);
  EXPECT_FALSE(fs::exists(Current()));  // nothing written

  PlayerProfile current = Fresh(9);
  current.ResourcesMut().SetSoftMoneyMut(222);
  WriteProfile(Current(), current);
  PlayerProfile q;
  Run(Storage().Load(q, 9));
  EXPECT_EQ(q.Resources().SoftMoney(), 222u);
}

TEST_F(ProfileStorageDiskTest, AFileOfAnotherUidIsReboundAndRewritten) {
  PlayerProfile a = Fresh(1);
  a.ResourcesMut().SetSoftMoneyMut(444);
  WriteProfile(Current(), a);
  PlayerProfile p;
  Run(Storage().Load(p, 2));
  EXPECT_EQ(p.Uid(), 2u);
  EXPECT_EQ(p.Resources().SoftMoney(), 444u);
  EXPECT_NE(Text(Current()).find("Uid : 2ul,"), std::string::npos);

  // Read-only: read and rebound in memory, never written.
  const std::string before = Bytes(Current());
  PlayerProfile r;
  Run(Storage(true).Load(r, 3));
  EXPECT_EQ(r.Uid(), 3u);
  EXPECT_EQ(Bytes(Current()), before);
}

TEST_F(ProfileStorageDiskTest, DamagedFilesFailTheLoadAndAreNeverReplaced) {
  PlayerProfile stored = Fresh(8);
  WriteProfile(Current(), stored);
  const std::string good = Bytes(Current());
  std::string flipped = good;
  flipped[0] = static_cast<char>(flipped[0] ^ 0x10);
  for (const std::string& damaged : {good.substr(0, good.size() / 2), flipped, std::string()}) {
    WriteBytes(Current(), damaged);
    Storage storage;
    PlayerProfile p;
    p.InfoMut().Name = "kept";
    Platform::LogCapture log;
    EXPECT_TRUE(Fails(storage.Load(p, 8)));
    EXPECT_EQ(storage.LastLoadFailure(), ELoadFailure::Unreadable);
    EXPECT_EQ(p.NickName(), "kept");  // unchanged

    p.SetupFreshProfile();
    EXPECT_TRUE(Fails(storage.SaveArsenal(p)));
    EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Save: refused, the last load failed"));
    EXPECT_EQ(Bytes(Current()), damaged);

    // A later good load makes saving work again.
    WriteBytes(Current(), good);
    Run(storage.Load(p, 8));
    EXPECT_FALSE(storage.LastLoadFailed());
    Run(storage.SaveArsenal(p));
  }
}

// A newer build's file (a version above the current layout) and a file whose Info has no version are read
// on with the current keys, and the load counts as a good one (saves work).
TEST_F(ProfileStorageDiskTest, FilesOfAnUnknownVersionAreReadOn) {
  struct Case {
    const char* version;  // the Info version item as written
    const char* logged;
  } cases[] = {
      {"Version : 30000us", "[ProfileStorageDisk] - Incorrect version readed 30000"},
      {"Versio : 21120us", "[ProfileStorageDisk] - Incorrect version readed -1"},
      {"Version : 0us", "[ProfileStorageDisk] - Incorrect version readed 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    PlayerProfile stored = Fresh(8);
    stored.ResourcesMut().SetSoftMoneyMut(4321);
    WriteProfile(Current(), stored, c.version);
    Platform::LogCapture log;
    Storage storage;
    PlayerProfile p;
    Run(storage.Load(p, 8));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(storage.LastLoadFailure(), ELoadFailure::None);
    EXPECT_EQ(p.Resources().SoftMoney(), 4321u);
    EXPECT_EQ(p.NickName(), "Ann");
    Run(storage.SaveAll(p));
    PlayerProfile again;
    Run(Storage().Load(again, 8));
    EXPECT_EQ(again.Info().Version, ProfileLayoutVersion) << "saved in the current layout";
  }
}

// Every write that fails (here a full disk, through the store's write hook) leaves the old file, is counted
// and heard by the listener, and a later write that works is heard too.
TEST_F(ProfileStorageDiskTest, AFullDiskFailsTheSaveKeepsTheOldFileAndIsHeard) {
  Storage storage;
  PlayerProfile p = Fresh(3);
  Run(storage.SaveAll(p));
  const std::string before = Bytes(Current());
  std::vector<CacheFile::WriteOutcome> heard;
  CacheFile::SetWriteListener([&](const CacheFile::WriteOutcome& outcome) { heard.push_back(outcome); });
  CacheFile::ResetWritesForTests();
  CacheFile::SetWriteHookForTests([](const std::string& path, std::string_view, std::string* error) {
    *error = "cannot write " + path + ".tmp: No space left on device";
    return false;
  });
  p.ResourcesMut().SetSoftMoneyMut(999);
  Platform::LogCapture log;
  EXPECT_TRUE(Fails(storage.SaveResources(p)));
  EXPECT_TRUE(Fails(storage.SaveArsenal(p)));
  CacheFile::SetWriteHookForTests({});
  EXPECT_EQ(Bytes(Current()), before);
  EXPECT_EQ(CacheFile::FailedWrites(), 2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[0].Written);
  EXPECT_EQ(heard[0].Path, Current().string());
  EXPECT_NE(heard[0].Error.find("No space left on device"), std::string::npos);
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - WriteToFile: cannot write"));

  Run(storage.SaveResources(p));  // space again: the whole profile goes in
  CacheFile::SetWriteListener({});
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_TRUE(heard[2].Written);
  PlayerProfile loaded;
  Run(Storage().Load(loaded, 3));
  EXPECT_EQ(loaded.Resources().SoftMoney(), 999u);
  CacheFile::ResetWritesForTests();
}

// The file a save writes carries an integrity trailer: of every single-bit flip of a real cache file, each
// either fails the load as damaged or (a flip in the trailer's marker, which leaves the file as an older
// program wrote it) loads the very same profile. Nothing damaged loads silently.
TEST_F(ProfileStorageDiskTest, EveryBitFlipOfASavedFileIsRefusedOrLoadsTheSameProfile) {
  Common::Core::Testing::UseShippedDesignData();  // a player's real first profile: contracts and all
  PlayerProfile p = Fresh(0x0102030405060708ull);
  p.ResourcesMut().SetSoftMoneyMut(1234);
  p.ResourcesMut().SetHardMoneyMut(56);
  p.StatsMut()._level = 7;
  p.ArsenalMut().Weapon(4).SetCards(9);
  Run(Storage().SaveAll(p));
  const std::string good = Bytes(Current());
  PlayerProfile original;
  Run(Storage().Load(original, p.Uid()));
  ASSERT_EQ(original.Resources().SoftMoney(), 1234u);

  std::size_t refused = 0, same = 0;
  std::vector<std::string> silent;
  Platform::LogCapture log;  // two error lines per refused file
  for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::string flipped = good;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    WriteBytes(Current(), flipped);
    Storage storage;
    PlayerProfile loaded;
    if (Fails(storage.Load(loaded, p.Uid()))) {
      ++refused;
      EXPECT_EQ(Bytes(Current()), flipped) << "a refused file is left as it was";
    } else if (loaded == original) {
      ++same;
    } else if (silent.size() < 5) {
      silent.push_back("bit " + std::to_string(bit));
    }
    if (bit % 4096 == 0) log.Clear();
  }
  EXPECT_TRUE(silent.empty()) << "loaded with other values: " << ::testing::PrintToString(silent);
  EXPECT_EQ(refused + same, good.size() * 8);
  EXPECT_GT(refused, good.size() * 7) << "nearly every flip is caught";
}

// Files written before the trailer (plain secured bytes) still load, and the secured form's own reader
// still reads a file with the trailer, as a program that does not know it would.
TEST_F(ProfileStorageDiskTest, FilesWithoutTheTrailerLoadAndOlderReadersIgnoreIt) {
  PlayerProfile old = Fresh(12);
  old.ResourcesMut().SetSoftMoneyMut(777);
  WriteProfile(Current(), old);  // Security::Secure only, as before the trailer
  PlayerProfile loaded;
  Run(Storage().Load(loaded, 12));
  EXPECT_EQ(loaded.Resources().SoftMoney(), 777u);

  loaded.ResourcesMut().SetSoftMoneyMut(778);
  Run(Storage().SaveAll(loaded));
  const std::string raw = Bytes(Current());
  std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
  ASSERT_EQ(CacheFile::TrailerMatches(bytes), true);
  const std::vector<std::uint8_t> text = Common::Core::Security::Unsecure(bytes);
  PlayerProfile read;
  Lumora::AsyncApi::ConfigSerializer serializer;
  Storage::ReadCurrentLayout(serializer, text, read);
  EXPECT_EQ(read.Resources().SoftMoney(), 778u);
}

TEST_F(ProfileStorageDiskTest, OlderLayoutsGoThroughTheUpdater) {
  PlayerProfile old = Fresh(4);
  old.ResourcesMut().SetSoftMoneyMut(600);
  const fs::path legacy = Storage::GetUserFilePath(true, 4, {});
  WriteProfile(legacy, old, "Version : 21000us");
  const std::string oldBytes = Bytes(legacy);

  // None installed: the load fails and nothing is written.
  PlayerProfile p;
  Storage plain;
  EXPECT_TRUE(Fails(plain.Load(p, 4)));
  EXPECT_FALSE(fs::exists(Current()));

  // A failing update leaves the file and refuses saves; the failure is the update's, not the file's.
  Storage::SetUpdater([](std::uint64_t, std::int32_t, const std::string&) {
    throw Lumora::FormatException("Secured data is damaged");
  });
  Platform::LogCapture log;
  Storage failing;
  EXPECT_TRUE(Fails(failing.Load(p, 4)));
  EXPECT_EQ(failing.LastLoadFailure(), ELoadFailure::UpdateFailed);
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Updating profile failed: Secured data is damaged"));
  EXPECT_TRUE(Fails(failing.SaveAll(p)));
  EXPECT_EQ(Bytes(legacy), oldBytes);

  // A working update writes the current file before it returns; the load then reads it without waiting.
  std::uint64_t seenUid = 0;
  std::int32_t seenVersion = 0;
  std::string seenFile;
  Storage::SetUpdater([&](std::uint64_t uid, std::int32_t version, const std::string& file) {
    seenUid = uid;
    seenVersion = version;
    seenFile = file;
    PlayerProfile converted = old;
    converted.ResourcesMut().SetSoftMoneyMut(601);
    Storage writer;
    writer.SaveNow(converted);
  });
  Storage storage;
  Platform::Task<void> load = storage.Load(p, 4);
  EXPECT_TRUE(load.IsCompleted()) << "the start has the converted profile at once";
  Run(load);
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Updating profile from version 21000 to 21120"));
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - Profile updated succesfully"));
  EXPECT_EQ(seenUid, 4u);
  EXPECT_EQ(seenVersion, 21000);
  EXPECT_EQ(seenFile, legacy.string());
  EXPECT_EQ(p.Resources().SoftMoney(), 601u);

  // Read-only loads never run the updater (it writes).
  fs::remove(Current());
  seenUid = 0;
  EXPECT_TRUE(Fails(Storage(true).Load(p, 4)));
  EXPECT_EQ(seenUid, 0u);
}

TEST_F(ProfileStorageDiskTest, TextsUpTo65535BytesSaveAndLargerOnesWriteNothing) {
  Storage storage;
  PlayerProfile p = Fresh(6);
  Run(storage.SaveAll(p));
  // Config values hold at most 9999 characters: login ids filled in turn until the text has 65535 bytes.
  const std::array fields = {&InfoStore::FacebookId,   &InfoStore::VkontakteId,   &InfoStore::AppleId,
                             &InfoStore::GameCenterId, &InfoStore::PlayServiceId, &InfoStore::AdvertisingId,
                             &InfoStore::DeviceId,     &InfoStore::PublicId};
  for (auto field : fields) p.InfoMut().*field = std::string();
  Lumora::AsyncApi::ConfigSerializer probe;
  std::vector<std::uint8_t> buffer(CacheFile::BufferSize);
  auto size = [&] { return Storage::WriteProfile(probe, p, buffer.data(), CacheFile::BufferSize); };
  std::int32_t remaining = 65535 - size();
  for (auto field : fields) {
    const std::int32_t take = std::min(remaining, 9000);
    p.InfoMut().*field = std::string(static_cast<std::size_t>(take), 'k');
    remaining -= take;
  }
  ASSERT_EQ(size(), 65535);
  Run(storage.SaveAll(p));
  PlayerProfile loaded;
  Run(Storage().Load(loaded, 6));
  InfoStore expected = p.Info();
  expected.Version = ProfileLayoutVersion;
  EXPECT_EQ(loaded.Info(), expected);

  const std::string before = Bytes(Current());
  p.InfoMut().PublicId->push_back('k');
  ASSERT_EQ(size(), 65536);
  Platform::LogCapture log;
  EXPECT_TRUE(Fails(storage.SaveAll(p)));
  EXPECT_TRUE(log.Contains("cannot be secured, nothing written"));
  EXPECT_EQ(Bytes(Current()), before);
}

TEST_F(ProfileStorageDiskTest, AWriteFailingHalfWayKeepsTheOldFile) {
  Storage storage;
  PlayerProfile p = Fresh(3);
  Run(storage.SaveAll(p));
  const std::string before = Bytes(Current());
  std::string noise(9000, 'a');  // letters that do not compress well: a larger file than the old one
  std::uint32_t state = 1;
  for (char& c : noise) c = static_cast<char>('a' + (state = state * 1103515245u + 12345u) % 26);
  p.InfoMut().DeviceId = noise;
  Platform::LogCapture log;
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = before.size() + 8;  // the write stops part way
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const bool failed = Fails(storage.SaveAll(p));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(log.Contains("[ProfileStorageDisk] - WriteToFile: cannot write"));
  EXPECT_EQ(Bytes(Current()), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(_dir / "save"), fs::directory_iterator()),
            1);  // no temporary
}

TEST_F(ProfileStorageDiskTest, OversizedFilesAreRefusedBeforeReading) {
  WriteBytes(Current(),
             std::string(Common::Core::Security::WorkBufferSize + Common::Core::Security::ScrambleHeaderSize +
                             CacheFile::TrailerSize + 1,
                         'z'));
  PlayerProfile p;
  EXPECT_TRUE(Fails(Storage().Load(p, 1)));
}

TEST_F(ProfileStorageDiskTest, NullStorageStoresNothingAndWaits) {
  ProfileStorageNull<Lumora::AsyncApi::ConfigSerializer> null;
  PlayerProfile p = Fresh(2);
  const PlayerProfile before = p;
  auto task = null.Load(p, 2);
  Platform::FrameLoop::Main().StepFrame(0.05);
  EXPECT_FALSE(task.IsCompleted());
  Platform::FrameLoop::Main().StepFrame(0.06);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(p, before);
  Run(null.SaveArsenal(p));
  EXPECT_FALSE(fs::exists(Current()));
  EXPECT_TRUE(null.RemoveUser(2).IsCompleted());
}

TEST_F(ProfileStorageDiskTest, ASaveAllocatesOnlyItsSecuredCopyOnceWarm) {
  PlayerProfile p;
  p.InfoMut().Uid = 42;
  p.SetupFreshProfile();
  p.InfoMut().Name = "A name longer than the short-string buffer";
  Lumora::AsyncApi::ConfigSerializer serializer;
  std::vector<std::uint8_t> buffer(CacheFile::BufferSize);
  std::vector<std::uint8_t> wrapped;
  const auto save = [&] {
    const std::int32_t n = Storage::WriteProfile(serializer, p, buffer.data(), CacheFile::BufferSize);
    wrapped = Common::Core::Security::Secure(std::span(buffer.data(), static_cast<std::size_t>(n)));
  };
  // The check that builds the tree beside the stream is a test-build aid with pools of its own.
  Lumora::AsyncApi::ConfigSerializer::CheckStreamingWrites = false;
  for (int i = 0; i < 3; ++i) save();  // scratch buffers and texts reach their sizes
  ::Testing::AllocationCounter counter;
  save();
  const std::size_t allocations = counter.Stop();
  Lumora::AsyncApi::ConfigSerializer::CheckStreamingWrites = true;
  // The text is written into the caller's buffer; the secured form is the one exact-size copy.
  EXPECT_LE(allocations, 2u);
  EXPECT_FALSE(wrapped.empty());
}

}  // namespace
}  // namespace Korvane::Profile::Store
