// Tests of the logger's filter and its one-time settings load (file and preferences).
#include "framework/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Lumora::Utils::Logger {
namespace {

namespace fs = std::filesystem;

// Drives Debug through its public calls and checks what arrives in a LogCapture. Each fixture test
// gets its own directory, which serves as the streaming assets path and holds the preferences
// file. The logger reads its settings once, on first use, so a test has to write the file or
// preferences before it first touches Debug, and call ResetForTests to have them read again. That
// load logs a message of its own, which most tests drop through Load() before counting entries.
// ToString of a module mask is tested apart, without the fixture.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::path(KORVANE_TEST_TMP) /
           ("logger_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of an aborted run would otherwise supply a settings file to a test that expects
    // none.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    Platform::Folders::SetStreamingAssetsPath(_dir.string());
    Platform::Preferences::SetFilePath((_dir / "prefs.json").string());
    // An earlier test may have loaded settings already; without this reset they would stay in
    // force and the new paths would not be read.
    Debug::Internal::ResetForTests();
  }
  void TearDown() override {
    Debug::Internal::ResetForTests();
    Platform::Preferences::ResetForTests();
    Platform::Folders::ResetForTests();
    fs::remove_all(_dir);
  }
  void WriteSettings(const std::string& text) {
    // Binary mode keeps "\r\n" and "\n" exactly as the test wrote them. The temporary stream
    // closes at the end of the statement, so the text is on disk before a load can follow, and a
    // second call replaces the earlier content.
    std::ofstream(_dir / "LogSettings.txt", std::ios::binary) << text;
  }
  // Triggers the load, then forgets what the load itself logged.
  void Load() {
    (void)Debug::EnabledModules();
    _capture.Clear();
  }

  fs::path _dir;
  Platform::LogCapture _capture;
};

TEST_F(LoggerTest, DefaultsWithoutFileOrPreferences) {
  // This first query triggers the load. The default mask has bits 1 to 30 set and bit 0 clear.
  EXPECT_EQ(static_cast<std::int32_t>(Debug::EnabledModules()), 0x7FFFFFFE);
  EXPECT_FALSE(Debug::EnableTraceLog());
  // Two settings were queried but only one message came, so the second query did not load again.
  ASSERT_EQ(_capture.Count(), 1u);
  EXPECT_EQ(_capture.Entries()[0].Message,
            "[Debug]-[LoadSettings] No settings file found, default log settings, modules 2147483646, trace "
            "log False");
  _capture.Clear();

  int context = 0;
  Debug::LogBoot("boot", &context);
  // Calls without a module count as Modules::Undefined, which the default mask leaves out: the
  // warning and the plain message are dropped, while the error passes regardless of the mask.
  Debug::LogWarning("warning");
  Debug::Log("plain");
  Debug::LogError("error");
  const auto entries = _capture.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Message, "boot");
  EXPECT_EQ(entries[0].Type, Platform::LogType::Log);
  EXPECT_EQ(entries[0].Context, &context);
  EXPECT_EQ(entries[1].Message, "error");
  EXPECT_EQ(entries[1].Type, Platform::LogType::Error);
}

TEST_F(LoggerTest, PreferencesSetMaskAndTrace) {
  Platform::Preferences::SetInt("LogModules",
                                static_cast<std::int32_t>(Modules::Undefined | Modules::Combat));
  Platform::Preferences::SetInt("EnableTraceLog", 1);
  Load();
  // Passes because the mask from the preferences includes Undefined; under the default mask the
  // same call is silent.
  Debug::Log("trace of undefined");
  Debug::LogBoot("boot is off");
  Debug::Log(Modules::Combat, LogType::Trace, "combat trace");
  const auto entries = _capture.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Message, "trace of undefined");
  EXPECT_EQ(entries[0].Type, Platform::LogType::Log);  // trace goes out as Log
  EXPECT_EQ(entries[1].Message, "combat trace");
}

TEST_F(LoggerTest, FilterTable) {
  Platform::Preferences::SetInt("LogModules", static_cast<std::int32_t>(Modules::Combat));
  Load();
  struct Row {
    Modules module;
    LogType level;
    bool shown;
  };
  // Combat is the only enabled module and trace is off. Log and Warning need a module bit in the
  // mask, Trace also needs the trace switch, and Error, Assert and Exception pass for a disabled
  // module too. The last row shows that one shared bit is enough for a combined module.
  const Row rows[] = {
      {Modules::Combat, LogType::Log, true},
      {Modules::Combat, LogType::Warning, true},
      {Modules::Combat, LogType::Trace, false},
      {Modules::Combat, LogType::Error, true},
      {Modules::Network, LogType::Error, true},
      {Modules::Network, LogType::Assert, true},
      {Modules::Network, LogType::Exception, true},
      {Modules::Network, LogType::Warning, false},
      {Modules::Network, LogType::Log, false},
      {Modules::Network, LogType::Trace, false},
      {Modules::Network | Modules::Combat, LogType::Log, true},
  };
  for (const auto& row : rows) {
    _capture.Clear();
    Debug::Log(row.module, row.level, "m");
    EXPECT_EQ(_capture.Count(), row.shown ? 1u : 0u)
        << static_cast<int>(row.module) << " level " << static_cast<int>(row.level);
    if (row.shown) {
      // The captured type and the requested level are compared by number, so the shown levels must
      // keep equal values in both enumerations.
      EXPECT_EQ(static_cast<int>(_capture.Entries()[0].Type), static_cast<int>(row.level));
    }
  }
}

TEST_F(LoggerTest, SettingsFileLines) {
  struct Row {
    std::string file;
    Modules mask;
    bool trace;
  };
  // Lines apply in order, so a later false clears what an earlier true set: "Boot, Lobby=true"
  // then "Lobby=false" leaves Boot. Names ignore case, and a number is taken as a mask, 6 giving
  // Boot and Profile. A doubled "=" is tolerated, but a second value voids the line. A leading
  // space spoils the EnableTraceLog key, and unknown names, values such as "yes" and empty keys
  // change nothing.
  const Row rows[] = {
      {"EnableTraceLog=true\n", static_cast<Modules>(0), true},
      {"Boot=true\nBoot=false\n", static_cast<Modules>(0), false},
      {"Boot=true=false\n", static_cast<Modules>(0), false},
      {"Boot==true\n", Modules::Boot, false},
      {"network=True\r\nBattle = true \n", Modules::Network | Modules::Battle, false},
      {"Boot, Lobby=true\nLobby=false\n", Modules::Boot, false},
      {"6=true\n", Modules::Boot | Modules::Profile, false},
      {"enabletracelog= TRUE\n", static_cast<Modules>(0), true},
      {" EnableTraceLog=true\nNoSuch=true\nBoot=yes\n=true\n\n", static_cast<Modules>(0), false},
  };
  for (const auto& row : rows) {
    // Without a reset for each row, the settings of the first row would answer for all of them.
    Debug::Internal::ResetForTests();
    WriteSettings(row.file);
    EXPECT_EQ(Debug::EnabledModules(), row.mask) << row.file;
    EXPECT_EQ(Debug::EnableTraceLog(), row.trace) << row.file;
  }
}

TEST_F(LoggerTest, FileMaskStartsFromZeroSoOnlyErrorsShow) {
  // A file that names no module leaves the mask at 0 instead of the default, so even Boot goes
  // silent.
  WriteSettings("EnableTraceLog=true\n");
  Load();
  Debug::LogBoot("boot");
  Debug::LogUtil("util");
  Debug::LogError(Modules::Network, "net error");
  Debug::Log(Modules::Battle, LogType::Assert, "assert");
  const auto messages = _capture.Messages();
  EXPECT_EQ(messages, (std::vector<std::string>{"net error", "assert"}));
}

TEST_F(LoggerTest, LoadMessageNamesModules) {
  WriteSettings("Boot=true\nUtils=true\n");
  (void)Debug::EnabledModules();
  // Load() is not used here because it would clear the very message under test.
  EXPECT_EQ(_capture.Messages(),
            (std::vector<std::string>{
                "[Debug]-[LoadSettings] Loaded log settings, modules Boot, Utils, trace log False"}));
}

TEST_F(LoggerTest, ExceptionsAreNeverFiltered) {
  WriteSettings("Boot=true\n");
  Load();
  int context = 0;
  // Network is not in the mask, yet the exception arrives with its what() text and its context.
  Debug::LogException(Modules::Network, std::runtime_error("boom"), &context);
  try {
    // An int is not a std::exception and has no what(), which leads to the fixed text "Unknown
    // exception".
    throw 42;
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
  const auto entries = _capture.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].IsException);
  EXPECT_EQ(entries[0].Message, "boom");
  EXPECT_EQ(entries[0].Context, &context);
  EXPECT_EQ(entries[1].Message, "Unknown exception");
}

TEST_F(LoggerTest, ShortcutsUseTheirModules) {
  struct Row {
    const char* name;
    // A function pointer carries no default arguments, so the calls below must pass the context
    // explicitly.
    void (*call)(std::string_view, Context);
    Modules module;
  };
  const Row rows[] = {
      {"boot", Debug::LogBoot, Modules::Boot},          {"lobby", Debug::LogLobby, Modules::Lobby},
      {"network", Debug::LogNetwork, Modules::Network}, {"move", Debug::LogMove, Modules::Movement},
      {"combat", Debug::LogCombat, Modules::Combat},    {"analytic", Debug::LogAnalytic, Modules::Analytics},
      {"util", Debug::LogUtil, Modules::Utils},
  };
  // Two loads pin down each shortcut: it must show when only its own module is enabled and stay
  // silent when only Undefined is.
  for (const auto& row : rows) {
    Debug::Internal::ResetForTests();
    // The module is written as its number, so the row needs no copy of its name in the settings
    // file.
    WriteSettings(std::to_string(static_cast<int>(row.module)) + "=true\n");
    Load();
    row.call(row.name, nullptr);
    EXPECT_EQ(_capture.Count(), 1u) << row.name;
    Debug::Internal::ResetForTests();
    WriteSettings(std::to_string(static_cast<int>(Modules::Undefined)) + "=true\n");
    Load();
    row.call(row.name, nullptr);
    EXPECT_EQ(_capture.Count(), 0u) << row.name;
  }
}

TEST_F(LoggerTest, AssertDoesNothingAndDrawLinePassesThrough) {
  // Loading up front keeps the load's own message out of the zero count below.
  Load();
  Debug::Assert(false, "ignored");
  Debug::DrawLine({1, 2, 3}, {4, 5, 6}, {1, 0, 0, 1}, 2.5f);
  EXPECT_EQ(_capture.Count(), 0u);
  // Drawn lines are captured in a list of their own and do not add to Count().
  const auto lines = _capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].End[2], 6.0f);
  EXPECT_EQ(lines[0].Duration, 2.5f);
}

TEST(LoggerModules, TextForm) {
  EXPECT_EQ(ToString(static_cast<Modules>(0)), "0");
  EXPECT_EQ(ToString(Modules::Boot | Modules::AI), "Boot, AI");
  // This mask is expected as a decimal number and not as a list of names, the same form the
  // default load message uses.
  EXPECT_EQ(ToString(static_cast<Modules>(0x7FFFFFFE)), "2147483646");
}

}  // namespace
}  // namespace Lumora::Utils::Logger
