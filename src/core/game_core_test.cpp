// Tests of the game core: design-data choice by "_version", the version reader, the download of newer
// copies from a local HTTPS server, the UTC reference point and the build record.
#include "core/game_core.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/game_storage_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/task_scheduler.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Common::Core {
namespace {

namespace fs = std::filesystem;
using Lumora::Utils::Logger::Debug;

// Binary mode keeps the bytes as they are, so texts can be compared exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped design data with its "_version" set to the given value.
std::string DesignData(int version) {
  // Read from disk once per process; each call then edits its own copy, so callers cannot affect
  // one another.
  static const std::string shipped = ReadText(fs::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
  std::string text = shipped;
  const std::string marker = "\"_version\": \"1\"";
  const auto at = text.find(marker);
  // An EXPECT, because gtest's ASSERT macros need a function returning void. If the marker is
  // gone, the replace below throws std::out_of_range, so the test stops there as well.
  EXPECT_NE(at, std::string::npos) << "the shipped design data changed its version line";
  text.replace(at, marker.size(), "\"_version\": \"" + std::to_string(version) + "\"");
  return text;
}

// Points the resources, data and streaming folders at a private directory and resets the static
// state around each test. The core is made on demand, so a test can place its files first.
class GameCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::path(KORVANE_TEST_TMP) / ("game_core_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "resources");
    fs::create_directories(_dir / "streaming");
    std::ofstream(_dir / "streaming" / "LogSettings.txt") << "EnableTraceLog=true\nUndefined=true\n";
    Platform::Folders::SetResourcesPath((_dir / "resources").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Folders::SetStreamingAssetsPath((_dir / "streaming").string());
    Debug::Internal::ResetForTests();
    GameCore::Internal::ResetForTests();
  }
  void TearDown() override {
    // The statics hold plain pointers to the core, so it is destroyed before they are reset and
    // before its folders disappear.
    _core.reset();
    GameCore::Internal::ResetForTests();
    Platform::WebRequestManager::ResetDefaultForTests();
    Platform::TaskScheduler::Main().Reset();
    Platform::Folders::ResetForTests();
    Debug::Internal::ResetForTests();
    fs::remove_all(_dir);
  }

  // Opening the stream truncates the file, so a second call replaces the earlier design data
  // completely.
  void WriteBuiltIn(const std::string& text) { std::ofstream(_dir / "resources" / "_GDInfo.json") << text; }
  void WriteLocal(const std::string& text) {
    // A test may place a local copy before Init has created the data folder.
    fs::create_directories(_dir / "data");
    std::ofstream(_dir / "data" / "_GDInfo.json") << text;
  }
  std::string Local() const { return ReadText(_dir / "data" / "_GDInfo.json"); }
  // Names in the data folder other than the local copy (temporaries left behind).
  std::vector<std::string> Leftovers() const {
    // The folder must exist, since directory_iterator throws otherwise; in these tests Init has
    // created it by then.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_dir / "data")) {
      const std::string name = entry.path().filename().string();
      if (name != "_GDInfo.json") names.push_back(name);
    }
    return names;
  }
  // Returns the same core until a test resets _core; the next call then makes a new one, which
  // stands for a restart of the game.
  GameCore& Core() {
    if (!_core) _core = std::make_unique<GameCore>();
    return *_core;
  }

  fs::path _dir;
  std::unique_ptr<GameCore> _core;
};

// Each case is a fresh start against a built-in version 120. Only 121 is strictly higher and wins;
// 119, an equal 120 and the versions that read as 0 all leave the built-in copy in use.
TEST_F(GameCoreTest, LocalCopyWinsOnlyWithAStrictlyHigherVersion) {
  struct Case {
    const char* what;
    std::optional<std::string> local;
    int expected;
  } cases[] = {
      {"no local copy", std::nullopt, 120},
      {"equal versions", DesignData(120), 120},
      {"higher local", DesignData(121), 121},
      {"lower local", DesignData(119), 120},
      {"null version", R"({"Korvane.GDI.GDInfo": {"_version": null}})", 120},
      {"no version", R"({"Korvane.GDI.GDInfo": {"_team": "False"}})", 120},
      {"empty file", std::string(), 120},
  };
  WriteBuiltIn(DesignData(120));
  for (const auto& c : cases) {
    // Removes the previous case's local copy, which could otherwise win in a case that writes
    // none.
    fs::remove_all(_dir / "data");
    // An empty string still writes a file of zero length; only nullopt means that there is no
    // local copy.
    if (c.local) WriteLocal(*c.local);
    _core.reset();
    Core().Init();
    ASSERT_NE(GameCore::Info(), nullptr) << c.what;
    EXPECT_EQ(GameCore::InfoVersion(), c.expected) << c.what;
    EXPECT_EQ(Game::InfoVersion(), c.expected) << c.what;
    // The design data keeps its own static pointer to the active root, which has to move together
    // with the core's.
    EXPECT_EQ(GDI::GDInfo::Internal::InfoRef, GameCore::Info()) << "the design data's own lookups follow";
  }
  EXPECT_EQ(GameCore::SaveDir(), (_dir / "data").string());
  EXPECT_TRUE(fs::is_directory(_dir / "data"));
}

// The reader works in document order and at any depth, so an inner 5 ahead of an outer 7 gives 5.
// Numbers and numeric texts count, signs included; 1.5, "12a" and 99999999999, which does not fit
// 32 bits, give 0. What follows the value is not read, so broken text after a 3 does no harm.
TEST(GameCoreVersion, ReadsTheFirstVersionValueOnly) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"", 0},
      {R"({"_version": 120})", 120},
      {R"({"_version": "121"})", 121},
      {R"({"_version": "+7"})", 7},
      {R"({"_version": -4})", -4},
      {R"({"_version": null})", 0},
      {R"({"_version": 1.5})", 0},
      {R"({"_version": "12a"})", 0},
      {R"({"_version": true})", 0},
      {R"({"_version": {"a": 1}})", 0},
      {R"({"_version": 99999999999})", 0},
      {R"({"inner": {"_version": 5}, "_version": 7})", 5},
      {R"({"list": [{"x": 1}], "_version": 9})", 9},
      {R"({"_version": 3, this is never read)", 3},
      {R"({"a": 1})", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCore::GetGdInfoVersionFromJson(c.text), c.expected) << c.text;
  // In these texts the error comes before any version value has been completed, so the reader
  // cannot stop early and has to throw.
  for (const char* bad : {R"({"a": [1, })", "not json", R"({"a" "_version": 3})"}) {
    EXPECT_THROW(GameCore::GetGdInfoVersionFromJson(bad), Lumora::FormatException) << bad;
  }
}

// The three copies fail at different stages. The first breaks while its version is being read; the
// other two claim 200, which beats 120, and fail only on import, for a section of the wrong kind
// and for an unknown root type. Each must end on the built-in copy with a logged message.
TEST_F(GameCoreTest, UnusableLocalCopyFallsBackToTheBuiltInOne) {
  WriteBuiltIn(DesignData(120));
  const char* cases[] = {
      "{ broken before any version",
      R"({"Korvane.GDI.GDInfo": {"_version": "200", "_levels": 5}})",
      R"({"Korvane.GDI.NoSuchRoot": {"_version": "200"}})",
  };
  for (const char* local : cases) {
    WriteLocal(local);
    // A new capture for each case, so a message from an earlier one cannot satisfy the check.
    Platform::LogCapture log;
    _core.reset();
    Core().Init();
    ASSERT_NE(GameCore::Info(), nullptr) << local;
    EXPECT_EQ(GameCore::InfoVersion(), 120) << local;
    EXPECT_TRUE(log.Contains("[GameCore] - SetGdInfo: local design data")) << local;
  }
}

TEST_F(GameCoreTest, NoUsableDesignDataIsAClearErrorAndKeepsThePreviousRoot) {
  Platform::LogCapture log;
  // Neither file exists. Init has already made this core the current one when it throws, which is
  // why the static SetGdInfo below works without a second Init.
  EXPECT_THROW(Core().Init(), Lumora::InvalidOperationException);
  EXPECT_EQ(GameCore::Info(), nullptr);

  WriteBuiltIn(DesignData(120));
  GameCore::SetGdInfo();
  GDI::GDInfo* first = GameCore::Info();
  ASSERT_NE(first, nullptr);
  // The version reads as 130 but the import fails, and there is no local copy to turn to, so the
  // reload as a whole must fail.
  WriteBuiltIn(R"({"Korvane.GDI.GDInfo": {"_version": "130", "_levels": 5}})");
  EXPECT_ANY_THROW(GameCore::SetGdInfo());
  // Comparing pointers, not versions, shows that the very same root is still active and was not
  // rebuilt.
  EXPECT_EQ(GameCore::Info(), first) << "a failed reload keeps the old root";
  EXPECT_EQ(GDI::GDInfo::Internal::InfoRef, first);
}

// While no design data is loaded, the version comes from a configured root, and UseTeamGdInfo
// picks which: 40 from the regular one, 41 from the beta one. A failed Init must not disturb this,
// since it leaves Info empty.
TEST_F(GameCoreTest, InfoVersionBeforeTheFirstLoadComesFromTheConfiguredRoots) {
  auto regular = std::make_shared<GDI::GDInfo>();
  regular->SetVersion(40);
  auto team = std::make_shared<GDI::GDInfo>();
  team->SetVersion(41);
  Core()._editorGdInfoRef = regular;
  Core()._editorGdInfoBetaRef = team;
  EXPECT_EQ(GameCore::InfoVersion(), 40) << "before Init";
  EXPECT_THROW(Core().Init(), Lumora::InvalidOperationException);  // nothing loadable: stays empty
  EXPECT_EQ(GameCore::InfoVersion(), 40);
  GameCore::UseTeamGdInfo = true;
  EXPECT_EQ(GameCore::InfoVersion(), 41);
}

// Milliseconds are cut down to whole seconds: 1577836859900 gives 1577836859, less the reference
// 1577836800 is 59. A time before the reference gives 0, where an unsigned difference would wrap
// to a huge number.
TEST(GameCoreTime, CountsWholeSecondsFromTheReferencePoint) {
  Platform::Clock& clock = Platform::Clock::Default();
  const std::pair<std::int64_t, std::uint32_t> cases[] = {
      {1577836859900, 59},         // 2020-01-01 00:00:59.9
      {1577836800000, 0},          // the reference point itself
      {1577836799000, 0},          // before it
      {1704067200000, 126230400},  // 2024-01-01
  };
  for (const auto& [unixMs, expected] : cases) {
    clock.SetUtcNowUnixMilliseconds(unixMs);
    EXPECT_EQ(GameCore::UtcNowTime(), expected) << unixMs;
  }
  // The clock is process-wide, so the fixed time must not leak into later tests.
  Platform::Clock::ResetDefault();
}

TEST(BuildInfo, ReadsTheRecordAndFormatsItsTexts) {
  BuildInfo info = BuildInfo::FromJson(
      R"({"Version": "1.4.2", "Build": "311", "CreationDate": "2024-05-06 07:08:09", "Revision": "ab12", "Pipeline": "release"})");
  // FromJson fills only the plain fields; the two info strings exist after this call.
  info.BuildInfoString();
  EXPECT_EQ(info.InfoString, "release 1.4.2");
  EXPECT_EQ(info.InfoStringLong, "release 1.4.2 311 : 2024-05-06 07:08:09 ab12");
  EXPECT_THROW(BuildInfo::FromJson("[1]"), Lumora::FormatException);
  // A number is refused even for a version: the fields accept JSON strings, and nothing is
  // converted.
  EXPECT_THROW(BuildInfo::FromJson(R"({"Version": 3})"), Lumora::FormatException);
}

// [SECTION] Download

class GameCoreDownloadTest : public GameCoreTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it names the folders that WriteBuiltIn and Init use
    // below.
    GameCoreTest::SetUp();
    _https.Server().Get(
        R"(/gd/(.*)/(.*)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
          // The handler runs on a server thread while the test changes the answer from the main
          // thread, so both take the lock.
          std::lock_guard lock(_mutex);
          // Records application version and requested version as one text, such as "2.7.0|125".
          // The patterns also match nothing, so an empty requested version leaves the part after
          // the bar empty.
          _requested.push_back(std::string(req.matches[1]) + "|" + std::string(req.matches[2]));
          res.status = _status;
          res.set_content(_body, "application/json");
        });
    _https.Start();
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    WriteBuiltIn(DesignData(120));
    // Every download test therefore starts with version 120 running and no local copy on disk.
    Core().Init();
    GameCore::AppVersion = "2.7.0";
  }
  void TearDown() override {
    // The web request manager is dropped before the server stops, so no client request is left
    // talking to a server that is going away.
    Platform::WebRequestManager::ResetDefaultForTests();
    _https.Stop();
    GameCoreTest::TearDown();
  }
  void Serve(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _status = status;
    _body = std::move(body);
  }
  // Drives a download to its end on the main thread: each round lets the network deliver its
  // events, then runs a frame so that waiting tasks can continue. The limit of 400 rounds turns a
  // task that never finishes into a test failure instead of a hang.
  void Run(Platform::Task<void> task) {
    for (int i = 0; i < 400 && !task.IsCompleted(); ++i) {
      Platform::WebRequestManager::Default().WaitAndPoll(20);
      Platform::FrameLoop::Main().RunFrame();
    }
    ASSERT_TRUE(task.IsCompleted());
    // Rethrows an error held by the task, so a failed reload fails the test, while a download
    // error, which is only logged, does not.
    task.GetResult();
  }

  // Guards the fields shared with the server threads: the answer, the list of requests and the
  // release flag.
  std::mutex _mutex;
  std::condition_variable _released;
  bool _release = false;
  int _status = 200;
  std::string _body;
  std::vector<std::string> _requested;
  Platform::Testing::TestHttpsServer _https;
};

TEST_F(GameCoreTest, InitGivesTheStoragesTheSaveFolder) {
  WriteBuiltIn(DesignData(120));
  Core().Init();
  EXPECT_EQ(GameStorageSettings::SaveFolder(), (_dir / "data").string());
  EXPECT_EQ(GameCore::SaveDir(), (_dir / "data").string());
  // The storages' save folder is separate static state that TearDown does not reset, so the test
  // does it here.
  GameStorageSettings::ResetForTests();
}

TEST_F(GameCoreDownloadTest, NewerCopyIsStoredAndLoaded) {
  Serve(200, DesignData(125));
  GameCore::RemoteGdDataPath = _https.Url("/gd/{0}/{1}.json");
  Platform::LogCapture log;
  Run(GameCore::LoadAndUpdateGdInfo("125"));
  EXPECT_EQ(GameCore::InfoVersion(), 125);
  // Reads the file itself, to show that the new copy is on disk as well as in memory.
  EXPECT_EQ(GameCore::GetGdInfoVersionFromJson(Local()), 125);
  EXPECT_EQ(_requested, (std::vector<std::string>{"2.7.0|125"}));
  EXPECT_TRUE(log.Contains("Loaded gdInfo in "));
  // Storing the copy must leave no temporary file beside it.
  EXPECT_TRUE(Leftovers().empty());
}

// Storing and choosing are separate steps. The 110 copy passes the trial start and is stored
// without its version being compared; the reload then weighs 110 against the built-in 120 and
// stays with 120.
TEST_F(GameCoreDownloadTest, LowerCopyIsStoredButNotLoaded) {
  Serve(200, DesignData(110));
  GameCore::RemoteGdDataPath = _https.Url("/gd/{0}/{1}.json");
  Run(GameCore::LoadAndUpdateGdInfo(""));
  EXPECT_EQ(GameCore::InfoVersion(), 120);
  EXPECT_EQ(GameCore::GetGdInfoVersionFromJson(Local()), 110);
  EXPECT_EQ(_requested, (std::vector<std::string>{"2.7.0|"}));
}

// Imports, but Init refuses it: the first map carries a weapon id, so two sections hold one kind.
std::string TwoSectionsOfOneKind(int version) {
  std::string text = DesignData(version);
  const auto maps = text.find("Korvane.GDI.MapsGdInfoSection");
  const std::string firstMap = "\"_uid\": \"32769\"";
  // The search starts at the maps section, so an equal id earlier in the text is not touched. If
  // the section name is missing, maps is npos, this search finds nothing either, and the check
  // below reports it.
  const auto at = text.find(firstMap, maps);
  EXPECT_NE(at, std::string::npos) << "the shipped maps changed";
  text.replace(at, firstMap.size(), "\"_uid\": \"4607\"");
  return text;
}

TEST_F(GameCoreDownloadTest, FailedDownloadsKeepTheWorkingCopyAndStillReload) {
  const std::string working = DesignData(125);
  WriteLocal(working);
  // The local copy was written after SetUp had run Init, so an explicit reload is needed to bring
  // 125 into use.
  GameCore::SetGdInfo();
  // A precondition: if 125 were not active here, the later checks would say nothing about the kept
  // copy.
  ASSERT_EQ(GameCore::InfoVersion(), 125);
  const std::string full = DesignData(130);
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::string address;
  } cases[] = {
      {"cut short", 200, full.substr(0, full.size() / 2), "/gd/{0}/{1}.json"},
      {"not design data", 200, R"({"Korvane.GDI.GDInfo": {"_version": "140", "_levels": 5}})",
       "/gd/{0}/{1}.json"},
      {"imports but fails Init", 200, TwoSectionsOfOneKind(130), "/gd/{0}/{1}.json"},
      {"error status", 500, DesignData(150), "/gd/{0}/{1}.json"},
      {"bad address pattern", 200, DesignData(150), "/gd/{0}/{1.json"},
  };
  // Each case fails at another point: parsing, import, Init of the trial root, the HTTP status,
  // and the address pattern with its unclosed brace. The bodies with the bad status and the bad
  // address are valid 150 data, so 125 staying active proves they were refused for those reasons
  // alone.
  for (const auto& c : cases) {
    Serve(c.status, c.body);
    GameCore::RemoteGdDataPath = _https.Url(c.address);
    Platform::LogCapture log;
    Run(GameCore::LoadAndUpdateGdInfo("1"));
    // Compares the whole text, so a partly overwritten file would show up too.
    EXPECT_EQ(Local(), working) << c.what;
    EXPECT_EQ(GameCore::InfoVersion(), 125) << c.what << ": reloaded from the kept copy";
    // This line belongs to the reload, which runs even though the download failed.
    EXPECT_TRUE(log.Contains("Loaded gdInfo in ")) << c.what;
    EXPECT_TRUE(Leftovers().empty()) << c.what;
  }
  // The kept copy still serves a later start.
  _core.reset();
  // A new core stands for the next start of the game and has only the files on disk to go by.
  Core().Init();
  EXPECT_EQ(GameCore::InfoVersion(), 125);
}

// The shipped design data whose on-boarding match group carries another id: it imports and its Init runs,
// yet a start (the first battle of a new player) finds no group.
std::string WithoutOnboardingGroup(int version) {
  // The new id has as many characters as the old one and only the first match changes, so the rest
  // of the data stays as shipped.
  std::string text = DesignData(version);
  const std::string group = "\"_uid\": \"50944\"";
  const auto at = text.find(group);
  EXPECT_NE(at, std::string::npos) << "the shipped on-boarding group changed";
  text.replace(at, group.size(), "\"_uid\": \"51199\"");
  return text;
}

// A copy that imports but lacks what a start reads is refused when downloaded (the local copy is not
// replaced), and one an earlier build installed is passed over at start for the built-in copy.
TEST_F(GameCoreDownloadTest, ACopyThatCannotStartTheGameIsRefused) {
  struct Case {
    const char* what;
    std::string body;
    const char* finding;
  } cases[] = {
      {"a version and nothing else", R"({"Korvane.GDI.GDInfo":{"_version":"999"}})",
       "the matches section is missing"},
      {"no on-boarding group", WithoutOnboardingGroup(999), "the on-boarding match group"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The second half of the previous round left its own local copy, which would make the "not
    // installed" check below fail.
    fs::remove(_dir / "data" / "_GDInfo.json");
    Serve(200, c.body);
    GameCore::RemoteGdDataPath = _https.Url("/gd/{0}/{1}.json");
    Platform::LogCapture log;
    // The body claims 999 and imports, so only the start check stands between it and the local
    // copy.
    Run(GameCore::LoadAndUpdateGdInfo(""));
    EXPECT_FALSE(fs::exists(_dir / "data" / "_GDInfo.json")) << "not installed";
    EXPECT_EQ(GameCore::InfoVersion(), 120);
    EXPECT_TRUE(log.Contains("the design data cannot start the game")) << c.what;
    EXPECT_TRUE(log.Contains(c.finding)) << c.what;

    // Writes the same body straight to disk, bypassing the download check. At the next start 999
    // beats 120 and is tried first, so the start itself must refuse it and fall back.
    WriteLocal(c.body);
    _core.reset();
    Core().Init();
    EXPECT_EQ(GameCore::InfoVersion(), 120) << "the built-in copy starts";
    EXPECT_TRUE(log.Contains("failed to load, the built-in copy is used"));
  }
  // StartProblems needs the current root, and Info is exactly that: the built-in copy the last
  // Init settled on.
  EXPECT_TRUE(GameCore::StartProblems(*GameCore::Info()).empty()) << "the shipped design data starts";
}

TEST_F(GameCoreDownloadTest, AServerThatNeverAnswersTimesOut) {
  // The handler holds the answer back until the test ends; the download gives up first.
  _https.Server().Get("/hang.json", [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(_mutex);
    // Waiting releases the lock, so the test can set the flag meanwhile. The 20 seconds are an
    // upper bound that frees the server thread even if the test never reaches its release; they
    // must stay well above the 1 second download limit.
    _released.wait_for(lock, std::chrono::seconds(20), [this] { return _release; });
    res.set_content(DesignData(150), "application/json");
  });
  GameCore::DownloadTimeoutSeconds = 1;
  GameCore::RemoteGdDataPath = _https.Url("/hang.json");
  Platform::LogCapture log;
  Run(GameCore::LoadAndUpdateGdInfo(""));
  {
    std::lock_guard lock(_mutex);
    // Set under the lock and before notify_all, so the handler cannot miss it between testing the
    // flag and going to sleep, and need not sit out its 20 seconds.
    _release = true;
  }
  _released.notify_all();
  EXPECT_EQ(GameCore::InfoVersion(), 120);
  // A timeout counts as a download error: it is logged, and the reload still runs on the copies at
  // hand.
  EXPECT_TRUE(log.Contains("Loaded gdInfo in "));
  EXPECT_FALSE(fs::exists(_dir / "data" / "_GDInfo.json"));
}

TEST_F(GameCoreDownloadTest, NoAddressOrPlainHttpOnlyReloads) {
  // Version 126 beats the running 120, so a change of version proves that the reload took place
  // without any download.
  WriteLocal(DesignData(126));  // appears after Init: only the reload picks it up
  Platform::LogCapture log;
  Run(GameCore::LoadAndUpdateGdInfo(""));
  EXPECT_EQ(GameCore::InfoVersion(), 126);
  EXPECT_TRUE(log.Contains("no design data address received yet"));
  EXPECT_TRUE(log.Contains("Loaded gdInfo in "));

  Serve(200, DesignData(140));
  // The port is that of the running server, so the address differs from a working one in its
  // scheme. The served 140 would win if it were fetched, and 126 staying in use shows that it was
  // not.
  GameCore::RemoteGdDataPath = "http://127.0.0.1:" + std::to_string(_https.Port()) + "/gd/{0}/{1}.json";
  Run(GameCore::LoadAndUpdateGdInfo(""));
  EXPECT_EQ(GameCore::InfoVersion(), 126);
  EXPECT_TRUE(_requested.empty()) << "an http address is refused before any traffic";
  EXPECT_TRUE(log.Contains("Insecure connection not allowed"));
}

TEST_F(GameCoreDownloadTest, WithoutACoreNothingHappens) {
  // Destroying the core leaves no current one, so there is nothing to update.
  _core.reset();
  GameCore::RemoteGdDataPath = _https.Url("/gd/{0}/{1}.json");
  auto task = GameCore::LoadAndUpdateGdInfo("");
  // The task is already complete when the call returns, so the test needs no Run and no frame.
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(_requested.empty());
}

}  // namespace
}  // namespace Korvane::Common::Core
