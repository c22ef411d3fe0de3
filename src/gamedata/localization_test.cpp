// Tests of the localization tables: versions, table files and names, lookups per language, the stored
// tables at start, storing, and the download from a local HTTPS server into a temporary data folder.
#include "gamedata/localization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/web_request_test_server.h"

namespace Korvane::GDI {
namespace {

namespace fs = std::filesystem;
using Pair = LocalizationAsset::Pair;

// Turns a version literal into a LocaleVersion for the tests below. Text that does not parse
// records a failure naming it and yields a default version, so the test carries on instead of
// reading an empty optional.
LocaleVersion V(std::string_view text) {
  auto v = LocaleVersion::Parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(LocaleVersion());
}

TEST(LocaleVersion, ParsesTwoToFourPartsAndComparesPartByPart) {
  // The refused forms are no text, one part, five parts, an empty part in the middle or in front,
  // letters, a minus sign, a trailing space, and a first part too large for 32 bits.
  for (const char* bad : {"", "1", "1.2.3.4.5", "1..2", "a.b", "1.-2", ".1", "1.2 ", "99999999999.1"})
    EXPECT_FALSE(LocaleVersion::Parse(bad).has_value()) << bad;
  EXPECT_EQ(V("1.5").ToString(), "1.5");
  // Parts are held as numbers, so the leading zero of "01" is gone when printed. The count of
  // parts is kept: "1.5" above is not padded to four.
  EXPECT_EQ(V("01.5.0.7").ToString(), "1.5.0.7");
  // A missing part ranks below a written zero, so "1.5" and "1.5.0" are two versions and the
  // shorter is the older one.
  EXPECT_LT(V("1.5"), V("1.5.0"));
  EXPECT_LT(V("1.4.2.0"), V("1.5.0.0"));
  // As text "1.10" would sort before "1.9"; by parts, 9 is less than 10.
  EXPECT_LT(V("1.9"), V("1.10"));
  EXPECT_EQ(V("1.5.0.0"), V("1.5.0.0"));
  EXPECT_GT(V("2.0"), V("1.99.99.99"));
}

TEST(LocalizationAsset, RecordsAreKeyTabTextTab) {
  // A record counts only once the tab after its text is there. In the third case the line break
  // after "v" and its tab is no separator, so it becomes the first character of the next key, and
  // "dangling" is dropped because it has no closed text. The two characters backslash and n stay
  // as they are at this stage.
  const struct {
    std::string text;
    std::vector<std::pair<std::string, std::string>> records;
  } cases[] = {
      {"a\tx\tb\ty\\n2\t", {{"a", "x"}, {"b", "y\\n2"}}},
      {"\xEF\xBB\xBFk\tv\t", {{"k", "v"}}},
      {"k\tv\t\nnext\tline\nbreak\tdangling\t", {{"k", "v"}, {"\nnext", "line\nbreak"}}},
      {"no tabs at all", {}},
      {"k\tunfinished", {}},
      {"\t\t", {{"", ""}}},
  };
  // Key and Value are copied into standard string pairs, which gtest can compare and print in a
  // failure.
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const Pair& p : LocalizationAsset::ParseRecords(c.text)) got.emplace_back(p.Key, p.Value);
    EXPECT_EQ(got, c.records) << c.text;
  }
}

TEST(LocalizationAsset, LookupsDuplicatesAndLineBreaks) {
  LocalizationAsset table;
  table._code = "en";
  // Key "a" comes twice with different texts, to show which one a lookup returns.
  table._strings = {{"a", "first"}, {"b", "two\\nlines"}, {"a", "second"}};
  // The capture has to exist before the first lookup, because the duplicate key is reported while
  // that lookup builds the cache.
  Platform::LogCapture log;
  // Checked before any lookup: without a cache the table prints as "null". After the first
  // GetString it prints its code and the number of distinct keys, 2 for the three pairs above.
  EXPECT_EQ(table.ToString(), "null");
  EXPECT_EQ(table.GetString("a"), "first");
  EXPECT_TRUE(log.Contains("[LocalizationAsset] - InitCache: The same key 'a' already exist, locale en"));
  // The stored backslash and n become a real line break in the text a lookup returns, not when the
  // records are parsed.
  EXPECT_EQ(table.GetString("b"), "two\nlines");
  EXPECT_EQ(table.ToString(), "Localization en, lines 2");

  // A missing key is answered with the key itself and a log line, so a caller of GetString gets
  // text to show even for a gap.
  EXPECT_EQ(table.GetString("absent"), "absent");
  EXPECT_TRUE(log.Contains("[L10n] - Missed Key: 'absent', locale en"));
  // The old content makes it visible that a failed TryGetString clears the output string instead
  // of leaving it untouched.
  std::string text = "stale";
  EXPECT_FALSE(table.TryGetString("", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(table.TryGetString("absent", text));
  EXPECT_TRUE(table.TryGetString("a", text));
  EXPECT_EQ(text, "first");
}

TEST(LocalizationAsset, FixerCopiesTextsOnlyWithTheTeamSwitch) {
  // Nothing hands this object to the tables, yet its _team switch decides their texts, so it is
  // set up before the first lookup.
  GDInfo root;
  root.Init();
  // Makes a fresh table for each setting of the switch, so texts cached by the first table cannot
  // carry over to the second.
  const auto makeTable = [] {
    auto table = std::make_unique<LocalizationAsset>();
    table->_code = "en";
    table->_strings = {{"x", "X"}, {"y", "Y"}};
    table->_hack = std::make_unique<LocalizationHackFixerAsset>();
    // Swaps: each pair reads the texts as they were before any pair applied.
    table->_hack->_keys = {{"x", "y"}, {"y", "x"}, {"missing", "z"}};
    return table;
  };
  auto off = makeTable();
  EXPECT_EQ(off->GetString("x"), "X");
  root._team = true;
  auto on = makeTable();
  Platform::LogCapture log;
  // Applied one after another in place, the pairs would give "Y" for both keys: x takes Y, then y
  // takes the new x. Reading the old texts gives x "Y" and y "X".
  EXPECT_EQ(on->GetString("x"), "Y");
  EXPECT_EQ(on->GetString("y"), "X");
  // The third pair names keys the table does not have. It is logged and does not stop the two
  // pairs before it.
  EXPECT_TRUE(log.Contains("'missing'"));
}

TEST(LocalizationInfo, FileNamesReadBackAsTables) {
  // Writing a name puts the code in upper case, while reading one below returns the code in the
  // case it was written in.
  EXPECT_EQ(LocalizationInfo::GetFileName("en", V("1.5.0.0")), "EN_1.5.0.0.tsv");
  const auto ru = LocalizationInfo::ReadFileName("ru_1.5.tsv");
  EXPECT_EQ(ru.Code, "ru");
  ASSERT_TRUE(ru.Version.has_value());
  EXPECT_EQ(*ru.Version, V("1.5"));
  // Spaces around the code and the version are trimmed before parsing; LocaleVersion::Parse on its
  // own refuses "1.2 " with its trailing space.
  const auto spaced = LocalizationInfo::ReadFileName(" TR _ 2.0 .tsv");
  EXPECT_EQ(spaced.Code, "TR");
  EXPECT_TRUE(spaced.Version.has_value());
  // A name that cannot be read gives an empty Version rather than an error, and a caller has to
  // test for that before using it.
  EXPECT_FALSE(LocalizationInfo::ReadFileName("readme.txt").Version.has_value());
  EXPECT_FALSE(LocalizationInfo::ReadFileName("EN_beta.tsv").Version.has_value());
}

// A temporary persistent data folder and an info with three small built-in tables of version 1.4.2.0.
class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    _root = fs::path(KORVANE_TEST_TMP) / ("localization_" + std::to_string(::getpid()) + "_" + test->name());
    // Process ids come round again, so a folder left by a run that ended before TearDown may
    // already have this name.
    fs::remove_all(_root);
    fs::create_directories(_root);
    // This has to come before MakeInfo, whose Init looks for stored tables in the Localization
    // folder below this path.
    Platform::Folders::SetPersistentDataPath(_root.string());
    Platform::DeviceInfo::ResetForTests();
  }
  void TearDown() override {
    Platform::Folders::ResetForTests();
    Platform::DeviceInfo::ResetForTests();
    // With an error code the removal reports a failure quietly instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(_root, ignored);
  }

  // Each table holds the one key "hello" with a text that names its language, so a lookup shows
  // which table answered. Files meant to be found at start must be written before this call, since
  // Init reads the folder unless init is false.
  std::unique_ptr<LocalizationInfo> MakeInfo(std::string version = "1.4.2.0", bool init = true) {
    auto info = std::make_unique<LocalizationInfo>();
    // The version is set before Init, which compares the stored files with it.
    info->Version = std::move(version);
    const char* codes[] = {"en", "ru", "tr"};
    std::unique_ptr<LocalizationAsset>* slots[] = {&info->_en, &info->_ru, &info->_tr};
    for (int i = 0; i < 3; ++i) {
      *slots[i] = std::make_unique<LocalizationAsset>();
      (*slots[i])->_code = codes[i];
      (*slots[i])->_strings = {{"hello", std::string("built-in ") + codes[i]}};
    }
    if (init) info->Init(false);
    return info;
  }

  fs::path Store() const { return _root / "Localization"; }
  // Creates the folder on demand, so a test that never calls this starts without one. Binary mode
  // writes the bytes just as given, with no change to line ends.
  void WriteStored(const std::string& name, const std::string& text) const {
    fs::create_directories(Store());
    std::ofstream(Store() / name, std::ios::binary) << text;
  }
  std::set<std::string> StoredNames() const {
    std::set<std::string> names;
    std::error_code ignored;
    // When the folder does not exist, the error code turns the iterator into an end iterator, and
    // the result is an empty set instead of an exception.
    for (const auto& e : fs::directory_iterator(Store(), ignored)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path _root;
};

TEST_F(LocalizationFixture, CurrentLocaleFollowsTheLanguageOnEveryLookup) {
  auto info = MakeInfo();
  using L = Platform::SystemLanguage;
  L language = L::English;
  // The source reads the local variable by reference. The same info object is used for all cases,
  // so a language remembered from an earlier lookup would fail the next one.
  info->LanguageSource = [&] { return language; };
  // Belarusian and Ukrainian share the Russian table; German and Unknown have no table and get the
  // English one.
  const std::pair<L, const char*> cases[] = {{L::English, "built-in en"},    {L::Russian, "built-in ru"},
                                             {L::Belarusian, "built-in ru"}, {L::Ukrainian, "built-in ru"},
                                             {L::Turkish, "built-in tr"},    {L::German, "built-in en"},
                                             {L::Unknown, "built-in en"}};
  for (const auto& [lang, text] : cases) {
    language = lang;
    EXPECT_EQ(info->GetString("hello"), text) << Platform::ToString(lang);
  }
  // Without a source the language comes from the current DeviceInfo, which TearDown resets so that
  // Turkish does not leak into other tests.
  info->LanguageSource = nullptr;
  Platform::DeviceInfo device;
  device.Language = L::Turkish;
  Platform::DeviceInfo::SetCurrent(device);
  EXPECT_EQ(info->GetString("hello"), "built-in tr");
  // The entity form looks up the key that ToLocaleString builds. These small tables hold only
  // "hello", so both sides miss and return that same key.
  EXPECT_EQ(info->GetString(EntityType(0x1103), "Name"),
            info->GetString(EntityType(0x1103).ToLocaleString("Name")));
}

TEST_F(LocalizationFixture, NewerStoredTablesAreLoadedAndBadNamesSkipped) {
  WriteStored("ru_1.5.tsv", "hello\tновый\t");
  WriteStored("de_1.5.tsv", "hello\tneu\t");
  WriteStored("readme.txt", "notes");
  Platform::LogCapture log;
  auto info = MakeInfo();
  EXPECT_EQ(info->LocalizationVersion(), V("1.5"));
  EXPECT_EQ(info->_ru->GetString("hello"), "новый");
  EXPECT_EQ(info->_en->GetString("hello"), "built-in en");  // no newer file: built-in texts
  // The name of the German file reads well, but the info has no table for that code, so it is
  // refused like a name without a version.
  EXPECT_TRUE(
      log.Contains("[LocalizationInfo]-[LoadLocalization] error Incorrect local code or version: de, 1.5 "
                   "while load localization file de_1.5.tsv, skip it"));
  EXPECT_TRUE(log.Contains("while load localization file readme.txt, skip it"));
  EXPECT_TRUE(log.Contains("[LocalizationInfo]-[Init] Used loaded localization, version 1.5"));
  EXPECT_EQ(StoredNames().size(), 3u);  // something newer was found: nothing deleted
  // A second unforced Init does nothing.
  info->Init(false);
  EXPECT_EQ(info->_ru->GetString("hello"), "новый");
}

// A download that a kill stopped before its rename leaves a temporary beside the tables; the next start
// removes it (and only it) whether or not a newer table is kept.
TEST_F(LocalizationFixture, UnfinishedDownloadsAreRemovedAtStart) {
  WriteStored("ru_1.5.tsv", "hello\tновый\t");
  // This text has no closing tab, as after a write that was cut off, and the name carries the
  // higher version 1.6, so reading it as a table would show.
  WriteStored(".ru_1.6.tsv.tmp.Ab12Cd", "hello\tполови");
  WriteStored("readme.txt", "notes");
  Platform::LogCapture log;
  auto info = MakeInfo();
  // The notes file stays here because ru_1.5.tsv is newer than the built-in tables, and the folder
  // is cleared only when nothing newer is found.
  EXPECT_EQ(StoredNames(), (std::set<std::string>{"readme.txt", "ru_1.5.tsv"}));
  EXPECT_EQ(info->_ru->GetString("hello"), "новый");
  EXPECT_FALSE(log.Contains(".tmp.")) << "the temporary is never read as a table";
}

TEST_F(LocalizationFixture, OlderStoredTablesAreDeletedAtStart) {
  WriteStored("EN_1.5.0.0.tsv", "hello\tstored\t");
  WriteStored("readme.txt", "notes");
  Platform::LogCapture log;
  auto info = MakeInfo("1.6.0.0");
  EXPECT_EQ(info->LocalizationVersion(), V("1.6.0.0"));
  EXPECT_EQ(info->_en->GetString("hello"), "built-in en");
  // Clearing takes the whole content of the folder, the notes file included.
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(log.Contains(
      "[LocalizationInfo]-[LoadLocalization] new localizations not found, cleared localization folder"));
  EXPECT_TRUE(log.Contains("[LocalizationInfo]-[Init] Used embedded localization, version 1.6.0.0"));
}

TEST_F(LocalizationFixture, StoreReplacesOnlyTheSameLanguage) {
  auto info = MakeInfo();
  // Written after MakeInfo, so the pass at start neither loads nor deletes these files.
  WriteStored("EN_1.3.tsv", "old");
  WriteStored("en_1.5.0.0.tsv", "old too");
  WriteStored("RU_1.3.tsv", "russian");
  WriteStored("EN_notes.tsv", "unreadable name");
  EXPECT_TRUE(info->StoreLocalization("en", V("1.6"), "hello\tnew\t"));
  // Both older English files go, whatever the case of their code. EN_notes.tsv stays because its
  // version cannot be read, so it does not count as an English table.
  EXPECT_EQ(StoredNames(), (std::set<std::string>{"EN_1.6.tsv", "RU_1.3.tsv", "EN_notes.tsv"}));
  std::ifstream in(Store() / "EN_1.6.tsv");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "hello\tnew\t");

  // Gives the parameter name carried by the exception. A call that does not throw gives "no
  // error", which matches none of the expected names. A missing argument throws, whereas a failure
  // on disk only returns false.
  const auto paramOf = [&](auto&& call) -> std::string {
    try {
      call();
    } catch (const Lumora::ArgumentException& e) {
      return e.ParamName();
    }
    return "no error";
  };
  EXPECT_EQ(paramOf([&] { info->StoreLocalization(std::nullopt, V("1.6"), "x"); }), "code");
  EXPECT_EQ(paramOf([&] { info->StoreLocalization("en", std::nullopt, "x"); }), "version");
  EXPECT_EQ(paramOf([&] { info->StoreLocalization("en", V("1.6"), std::nullopt); }), "data");
}

TEST_F(LocalizationFixture, StoreFailureKeepsTheOldFileAndLogs) {
  auto info = MakeInfo();
  WriteStored("EN_1.5.tsv", "hello\tkept\t");
  fs::create_directories(Store() / "EN_1.6.tsv" / "inside");  // a folder in the way: the rename fails
  Platform::LogCapture log;
  EXPECT_FALSE(info->StoreLocalization("en", V("1.6"), "hello\tnew\t"));
  EXPECT_TRUE(log.Contains("[LocalizationInfo]-[StoreLocalization] error "));
  // The length is that of the data passed in: five letters, a tab, three letters and a tab make
  // 10.
  EXPECT_TRUE(log.Contains("while storing localization data length 10, code en, version 1.6"));
  // The old English table may go only once the new one has its final name; otherwise a failed
  // store would leave the language without a stored file.
  EXPECT_TRUE(StoredNames().contains("EN_1.5.tsv"));
}

// The download against a local HTTPS server that serves tables of any version under /localization.
class LocalizationDownload : public LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    _server.Server().Get(
        R"(/localization/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
          // The first group of the pattern is the file name after the folder, such as
          // "EN_1.5.0.0.tsv".
          const std::string name = req.matches[1];
          {
            // The handler runs on a thread of the server while the test thread may read the list
            // through Requests.
            std::lock_guard lock(_mutex);
            _requests.push_back(name);
          }
          // The match is on the start of the name and minds case, so tests set these codes in
          // upper case, as in the file names.
          if (name.starts_with(_failingCode)) {
            res.status = 404;
            return;
          }
          if (name.starts_with(_cutShortCode)) {  // 200, but the body ends inside its first record
            res.set_content("hello\tdownlo", "text/tab-separated-values");
            return;
          }
          if (name.starts_with(_emptyCode)) {
            res.set_content("", "text/tab-separated-values");
            return;
          }
          // The text repeats the first two letters of the name: a request for "TR_1.5.0.0.tsv" is
          // answered with "downloaded TR", so a mix-up of tables would show.
          res.set_content("hello\tdownloaded " + name.substr(0, 2) + "\t", "text/tab-separated-values");
        });
    _server.Start();
    Platform::Testing::TestHttpsServer::TrustIn(_manager);
  }
  // The server stops first, so no handler is still adding requests during the clean-up; the base
  // class removes the folder last.
  void TearDown() override {
    _server.Stop();
    Platform::TaskScheduler::Main().Reset();
    LocalizationFixture::TearDown();
  }

  // Call this after MakeInfo and before the download. The info only borrows the manager, which
  // belongs to the fixture.
  void Prepare(LocalizationInfo& info) {
    info.LocalizationDownloadPath = _server.Url("/localization");
    info.RequestManager = &_manager;
  }
  // Drives the task on the test thread: each turn polls the requests and then steps one frame, so
  // that work waiting for either can go on. After 400 turns a stuck task fails the test instead of
  // hanging it.
  void Run(const Platform::Task<void>& task) {
    Platform::Clock clock;
    Platform::FrameLoop loop(clock);
    for (int i = 0; i < 400 && !task.IsCompleted(); ++i) {
      _manager.WaitAndPoll(20);
      loop.StepFrame(0.016);
    }
    ASSERT_TRUE(task.IsCompleted());
  }
  // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
  std::vector<std::string> Requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }

  Platform::Testing::TestHttpsServer _server;
  Platform::WebRequestManager _manager;
  std::mutex _mutex;
  std::vector<std::string> _requests;
  // "none" is the start of no file name the download asks for, so by default each request gets a
  // full table.
  std::string _failingCode = "none";
  std::string _cutShortCode = "none";
  std::string _emptyCode = "none";
};

TEST_F(LocalizationDownload, NewerVersionIsDownloadedStoredAndUsed) {
  auto info = MakeInfo();
  Prepare(*info);
  Platform::LogCapture log;
  auto task = info->DownloadLocalization("1.5.0.0");
  Run(task);
  // Run only waits for the end; GetResult throws the error if the task ended with one.
  task.GetResult();
  // A vector, not a set, so the order is checked as well: English, Russian, Turkish.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"EN_1.5.0.0.tsv", "RU_1.5.0.0.tsv", "TR_1.5.0.0.tsv"}));
  EXPECT_EQ(StoredNames(), (std::set<std::string>{"EN_1.5.0.0.tsv", "RU_1.5.0.0.tsv", "TR_1.5.0.0.tsv"}));
  EXPECT_EQ(info->LocalizationVersion(), V("1.5.0.0"));
  EXPECT_EQ(info->_tr->GetString("hello"), "downloaded TR");
  EXPECT_TRUE(log.Contains("[LocalizationInfo]-[DownloadLocalization] loading localization from " +
                           _server.Url("/localization/EN_1.5.0.0.tsv") + "..."));
  EXPECT_TRUE(log.Contains("[LocalizationInfo]-[DownloadLocalization] loaded and stored localization from " +
                           _server.Url("/localization/RU_1.5.0.0.tsv") + " in "));

  // After a restart the stored tables are used again.
  auto restarted = MakeInfo();
  EXPECT_EQ(restarted->LocalizationVersion(), V("1.5.0.0"));
  EXPECT_EQ(restarted->_en->GetString("hello"), "downloaded EN");
}

TEST_F(LocalizationDownload, VersionNotNewerMakesNoRequest) {
  auto info = MakeInfo();
  Prepare(*info);
  Platform::LogCapture log;
  // The same version, a shorter one that ranks below it for lack of a third part, and a plainly
  // older one.
  for (const char* version : {"1.4.2.0", "1.4", "1.0.0.0"}) {
    auto task = info->DownloadLocalization(version);
    Run(task);
    task.GetResult();
  }
  EXPECT_TRUE(
      log.Contains("[LocalizationInfo]-[DownloadLocalization] do not downloading localization from cloud "
                   "because requested version 1.4.2.0 is not new"));
  EXPECT_TRUE(Requests().empty());

  // 2.0 is newer than the built-in tables, so here only the reachability check can hold the
  // requests back.
  info->IsNetworkReachable = [] { return false; };
  auto offline = info->DownloadLocalization("2.0");
  Run(offline);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(LocalizationDownload, OneFailedLanguageKeepsItsOldTable) {
  WriteStored("RU_1.5.tsv", "hello\tstored ru\t");
  auto info = MakeInfo();
  ASSERT_EQ(info->_ru->GetString("hello"), "stored ru");
  Prepare(*info);
  _failingCode = "RU";
  Platform::LogCapture log;
  auto task = info->DownloadLocalization("1.6");
  Run(task);
  task.GetResult();
  // The failed Russian request, second in order, does not stop the Turkish one after it.
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(StoredNames(), (std::set<std::string>{"EN_1.6.tsv", "RU_1.5.tsv", "TR_1.6.tsv"}));
  EXPECT_EQ(info->_ru->GetString("hello"), "stored ru");
  EXPECT_EQ(info->_en->GetString("hello"), "downloaded EN");
  // The info moves to 1.6 although its Russian texts are still those of 1.5, so this version does
  // not tell that each table has reached it.
  EXPECT_EQ(info->LocalizationVersion(), V("1.6"));
  EXPECT_TRUE(log.Contains("RU_1.6.tsv failed"));
}

TEST_F(LocalizationDownload, AnAnswerWithoutRecordsIsRefusedAndTheOldTableKept) {
  WriteStored("EN_1.5.tsv", "hello\tstored en\t");
  WriteStored("TR_1.5.tsv", "hello\tstored tr\t");
  auto info = MakeInfo();
  Prepare(*info);
  // Both answers come with status 200, so only the missing records tell them from a good table.
  _cutShortCode = "EN";
  _emptyCode = "TR";
  Platform::LogCapture log;
  auto task = info->DownloadLocalization("1.6");
  Run(task);
  task.GetResult();
  EXPECT_EQ(StoredNames(), (std::set<std::string>{"EN_1.5.tsv", "RU_1.6.tsv", "TR_1.5.tsv"}));
  EXPECT_EQ(info->_en->GetString("hello"), "stored en");
  EXPECT_EQ(info->_tr->GetString("hello"), "stored tr");
  EXPECT_EQ(info->_ru->GetString("hello"), "downloaded RU");
  EXPECT_TRUE(log.Contains("EN_1.6.tsv holds no records; the stored table is kept"));
  EXPECT_TRUE(log.Contains("TR_1.6.tsv holds no records; the stored table is kept"));
}

TEST_F(LocalizationDownload, UnreachableServerLeavesEverythingAsItWas) {
  auto info = MakeInfo();
  info->RequestManager = &_manager;
  // A loopback port on which no server is expected, so the connection itself fails and no HTTP
  // status comes back.
  info->LocalizationDownloadPath = "https://127.0.0.1:1/localization";
  auto task = info->DownloadLocalization("1.5");
  Run(task);
  // A network failure ends the task normally, without an exception, unlike the bad version
  // argument in the next test.
  task.GetResult();
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(info->LocalizationVersion(), V("1.4.2.0"));
  EXPECT_EQ(info->_en->GetString("hello"), "built-in en");
}

TEST_F(LocalizationDownload, MissingOrUnreadableVersionFailsTheTask) {
  auto info = MakeInfo();
  Prepare(*info);
  for (std::optional<std::string> version :
       {std::optional<std::string>(), std::optional<std::string>("next")}) {
    // The call stands outside the try block: a bad version does not throw here but is kept in the
    // task until GetResult.
    auto task = info->DownloadLocalization(version);
    Run(task);
    try {
      task.GetResult();
      // Reached only when GetResult does not throw, which would otherwise let the test pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const Lumora::ArgumentException& e) {
      EXPECT_EQ(e.ParamName(), "versionToDownload");
    }
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(LocalizationFixture, BuiltInTablesShipForEveryLanguage) {
  auto info = LocalizationInfo::CreateBuiltIn();
  ASSERT_TRUE(info->_en && info->_ru && info->_tr);
  EXPECT_TRUE(LocaleVersion::Parse(info->Version).has_value());
  for (LocalizationAsset* table : info->EnumerateLocalizations()) {
    EXPECT_FALSE(table->_strings.empty()) << table->_code;
    // Each table carries the same version as the info that holds it.
    EXPECT_EQ(table->Version, info->LocalizationVersion());
  }
  // English answers every key the program names; other tables may be partial (absent keys show the key).
  std::string text;
  for (const char* key : {"Lobby/MatchCards/DeathMatch", "soft", "Tips/Cover", "Notifications/LootBox/Title",
                          "!GDInfo/Maps:0:1/Name", "!GDInfo/Skin:0:0/Name", "!GDInfo/Misc:1:1/Name"}) {
    EXPECT_TRUE(info->_en->TryGetString(key, text)) << key;
    EXPECT_NE(text, key);
  }
  EXPECT_TRUE(info->_ru->TryGetString("soft", text));
  // Guards against a Russian table that merely repeats the word "Credits" for this key.
  EXPECT_NE(text, "Credits");
  // Records follow each other directly: no key starts with a line break.
  for (LocalizationAsset* table : info->EnumerateLocalizations())
    for (const auto& pair : table->_strings) EXPECT_FALSE(pair.Key.starts_with("\n")) << pair.Key;
}

}  // namespace
}  // namespace Korvane::GDI
