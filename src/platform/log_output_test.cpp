// The buffered stderr output: what is held, what forces a write, and that nothing is lost or reordered on
// a clean exit or between frames of the run loop.
#include "platform/log_output.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/frame_loop.h"

namespace Platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A sink over a temporary file whose written bytes the test reads back.
class BufferedStreamSinkTest : public ::testing::Test {
 protected:
  std::string Written() const {
    std::fflush(_file.get());
    const long end = std::ftell(_file.get());
    std::string text(static_cast<std::size_t>(end), '\0');
    std::rewind(_file.get());
    const std::size_t read = std::fread(text.data(), 1, text.size(), _file.get());
    text.resize(read);
    std::fseek(_file.get(), 0, SEEK_END);
    return text;
  }

  std::unique_ptr<std::FILE, FileCloser> _file{std::tmpfile()};
};

TEST_F(BufferedStreamSinkTest, OrdinaryLinesWaitAndEveryUrgentKindWritesThemAllInOrder) {
  struct Case {
    const char* name;
    void (*log)(BufferedStreamSink&);
    const char* line;
  };
  const Case cases[] = {
      {"error", [](BufferedStreamSink& s) { s.Log(LogType::Error, "bad", nullptr); }, "[Error] bad\n"},
      {"assert", [](BufferedStreamSink& s) { s.Log(LogType::Assert, "bad", nullptr); }, "[Assert] bad\n"},
      {"exception type", [](BufferedStreamSink& s) { s.Log(LogType::Exception, "bad", nullptr); },
       "[Exception] bad\n"},
      {"exception log", [](BufferedStreamSink& s) { s.LogException("bad", nullptr); }, "[Exception] bad\n"},
  };
  std::string expected;
  BufferedStreamSink sink(_file.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Log(LogType::Log, std::string("before ") + c.name, nullptr);
    sink.Log(LogType::Warning, "careful", nullptr);
    EXPECT_EQ(Written(), expected);
    expected += std::string("[Log] before ") + c.name + "\n[Warning] careful\n" + c.line;
    c.log(sink);
    EXPECT_EQ(Written(), expected);
  }
}

TEST_F(BufferedStreamSinkTest, AFullBufferIsWrittenAndFlushOrDestructionWritesTheRest) {
  std::string expected;
  {
    BufferedStreamSink sink(_file.get(), 100);
    for (int i = 0; i < 50; ++i) {
      const std::string message = "line " + std::to_string(i);
      sink.Log(LogType::Log, message, nullptr);
      expected += "[Log] " + message + "\n";
      const std::string written = Written();
      // Always a whole prefix of the lines, never more than the capacity behind.
      ASSERT_EQ(expected.compare(0, written.size(), written), 0);
      ASSERT_LT(expected.size() - written.size(), 100u);
    }
    sink.Log(LogType::Log, "flushed", nullptr);
    expected += "[Log] flushed\n";
    sink.Flush();
    EXPECT_EQ(Written(), expected);
    sink.Log(LogType::Log, "last", nullptr);
    expected += "[Log] last\n";
  }
  EXPECT_EQ(Written(), expected);
}

TEST_F(BufferedStreamSinkTest, AfterSetUnbufferedEachLineIsWrittenAtOnce) {
  BufferedStreamSink sink(_file.get());
  sink.Log(LogType::Log, "held", nullptr);
  sink.SetUnbuffered();
  sink.Log(LogType::Log, "late", nullptr);
  EXPECT_EQ(Written(), "[Log] held\n[Log] late\n");
}

// The child ends without any flush of its own: what reaches stderr came from the exit handler.
TEST(LogOutputDeathTest, HeldStderrLinesAreWrittenOnACleanExit) {
  EXPECT_EXIT(
      {
        LogOutput::SetSink(nullptr);
        LogOutput::Log(LogType::Log, "first held line");
        LogOutput::Log(LogType::Warning, "second held line");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[Log\\] first held line\n\\[Warning\\] second held line\n");
}

// _Exit skips the exit handlers, so the line is there only if the loop flushed after the frame.
TEST(LogOutputDeathTest, TheRunLoopWritesAFramesLinesBeforeTheNextFrame) {
  EXPECT_EXIT(
      {
        LogOutput::SetSink(nullptr);
        FrameLoop& loop = FrameLoop::Main();
        loop.SetTargetFrameRate(0);
        loop.AddHandler(EFramePhase::Update, [] { LogOutput::Log(LogType::Log, "logged in the frame"); });
        int frames = 0;
        loop.Run([&] {
          if (frames++ == 1) std::_Exit(0);
          return true;
        });
      },
      ::testing::ExitedWithCode(0), "\\[Log\\] logged in the frame\n");
}

// The run's log file: the previous run's kept as ".1", lines in the file once flushed (the installed sink
// is flushed by LogOutput::Flush, as the run loop does each frame), the last error remembered.
TEST(LogFileSink, KeepsThePreviousRunsLogAndRemembersTheLastError) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(KORVANE_TEST_TMP) / ("log_file_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "korvane.log").string();
  const auto text = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const char* run : {"first", "second", "third"}) {
    LogFileSink sink;
    std::string error;
    ASSERT_TRUE(sink.Open(path, false, &error)) << error;
    LogOutput::SetSink(&sink);
    LogOutput::Log(LogType::Log, std::string("run ") + run);
    LogOutput::Flush();
    EXPECT_EQ(text(path), std::string("[Log] run ") + run + "\n") << "in the file by the flush";
    EXPECT_EQ(sink.LastError(), "");
    LogOutput::Log(LogType::Error, "the step failed");
    LogOutput::Log(LogType::Warning, "a warning after it");
    EXPECT_EQ(sink.LastError(), "[Error] the step failed");
    LogOutput::SetSink(nullptr);
  }
  EXPECT_EQ(text(path + ".1"), "[Log] run second\n[Error] the step failed\n[Warning] a warning after it\n");
  EXPECT_FALSE(fs::exists(path + ".2")) << "one previous log is kept";

  LogFileSink blocked;
  std::string error;
  EXPECT_FALSE(blocked.Open((dir / "missing" / "korvane.log").string(), false, &error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Platform
