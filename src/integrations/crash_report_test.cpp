// Tests of the crash reporter: a process that ends on a fatal signal or an unhandled exception leaves a
// crash file with the reason, the metadata and the last 20 log lines; the next start mentions it in one
// line and keeps it as the previous report. Each crash runs in a child process (death tests), so the
// handlers and the log tap never stay installed in the test process.
#include "integrations/crash_report.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/log_output.h"

namespace Korvane::Integrations {
namespace {

namespace fs = std::filesystem;

// The process ends as it would have without the reporter: by the signal, or by a sanitizer's handler that
// takes the signal over and exits with an error.
bool EndedByCrash(int status) {
  return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::path(KORVANE_TEST_TMP) / ("crash_report_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  std::string Folder() const { return _dir.string(); }
  static std::string Text(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // In the child: installed, 25 numbered log lines and the three metadata entries.
  void Prepare() const {
    CrashReport::Install(Folder());
    for (int i = 1; i <= 25; ++i)
      Platform::LogOutput::Log(Platform::LogType::Log, "line " + std::to_string(i) + "\nsecond half");
    CrashReport::SetCustomKey("Player", "Newcomer");
    CrashReport::SetCustomKey("Uid", "5000000000");
    CrashReport::SetCustomKey("Date", "12/29/2026 01:00:00");
  }
  void ExpectReport(const std::string& reason) const {
    const std::string report = Text(_dir / CrashReport::CrashFileName);
    ASSERT_FALSE(report.empty()) << "no crash file";
    EXPECT_NE(report.find("reason: " + reason), std::string::npos) << report;
    for (const char* entry : {"Player: Newcomer", "Uid: 5000000000", "Date: 12/29/2026 01:00:00"})
      EXPECT_NE(report.find(entry), std::string::npos) << entry;
    // The last 20 lines, oldest first, each on one line; the five before them are gone.
    EXPECT_EQ(report.find("line 5 "), std::string::npos) << report;
    const std::size_t first = report.find("[Log] line 6 second half\n");
    const std::size_t last = report.find("[Log] line 25 second half\n");
    ASSERT_NE(first, std::string::npos) << report;
    ASSERT_NE(last, std::string::npos) << report;
    EXPECT_LT(first, last);
    EXPECT_LT(report.size(), 20u * CrashReport::MaxLineBytes + CrashReport::MaxMetadataBytes + 512);
  }

  fs::path _dir;
};

TEST_F(CrashReportTest, AFatalSignalLeavesTheReasonTheMetadataAndTheLastTwentyLines) {
  struct Case {
    int Signal;
    const char* Reason;
  };
  for (const Case& c : {Case{SIGSEGV, "signal SIGSEGV"}, Case{SIGABRT, "signal SIGABRT"}}) {
    SCOPED_TRACE(c.Reason);
    fs::remove(_dir / CrashReport::CrashFileName);
    EXPECT_EXIT(
        {
          Prepare();
          std::raise(c.Signal);
        },
        EndedByCrash, "");
    ExpectReport(c.Reason);
  }
}

TEST_F(CrashReportTest, AnUnhandledExceptionIsReportedWithItsText) {
  EXPECT_EXIT(
      {
        Prepare();
        std::thread([] { throw std::runtime_error("the lobby window is gone"); }).join();
      },
      EndedByCrash, "");
  ExpectReport("unhandled exception: the lobby window is gone");
}

TEST_F(CrashReportTest, TheNextStartMentionsTheReportOnceAndKeepsOnlyTheNewest) {
  { std::ofstream(_dir / CrashReport::PreviousCrashFileName) << "an older report"; }
  { std::ofstream(_dir / CrashReport::CrashFileName) << "korvane crash report\nreason: signal SIGSEGV\n"; }
  EXPECT_EXIT(
      {
        CrashReport::Install(Folder());
        Platform::LogOutput::Flush();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "the previous run ended in a crash; its report is .*crash.previous.txt");
  EXPECT_FALSE(fs::exists(_dir / CrashReport::CrashFileName)) << "mentioned once: the next start is quiet";
  EXPECT_EQ(Text(_dir / CrashReport::PreviousCrashFileName),
            "korvane crash report\nreason: signal SIGSEGV\n");
}

// The tap passes the frame's flush on: a quiet line held by the sink below reaches its file at the flush,
// not only with the next error line.
TEST_F(CrashReportTest, TheTapPassesTheFlushOnToTheSinkBelow) {
  const fs::path file = _dir / "held.log";
  EXPECT_EXIT(
      {
        std::FILE* out = std::fopen(file.c_str(), "w");
        static Platform::BufferedStreamSink held(out);
        Platform::LogOutput::SetSink(&held);
        CrashReport::Install(Folder());
        Platform::LogOutput::Log(Platform::LogType::Log, "a quiet line");
        const bool heldBack = Text(file).empty();
        Platform::LogOutput::Flush();
        std::_Exit(heldBack && Text(file).find("[Log] a quiet line") != std::string::npos ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Korvane::Integrations
