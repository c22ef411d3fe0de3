// The application's quit request: noted from any thread or signal, handed out once, and a quit only when
// its owner calls Quit (listeners hear that once, with the exit code).
#include "platform/application.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Platform {
namespace {

TEST(ApplicationQuit, ARequestIsHandedOutOnceAndQuitsNothingByItself) {
  Application::ResetForTests();
  int heard = -1;
  int calls = 0;
  Application::AddQuitListener([&](int code) {
    heard = code;
    ++calls;
  });
  EXPECT_FALSE(Application::TakeQuitRequest().has_value());
  Application::InstallQuitSignals();
  std::raise(SIGTERM);
  EXPECT_TRUE(Application::IsPlaying()) << "a request alone does not quit";
  EXPECT_EQ(Application::TakeQuitRequest(), 0);
  EXPECT_FALSE(Application::TakeQuitRequest().has_value());
  Application::RequestQuit(3);
  EXPECT_EQ(Application::TakeQuitRequest(), 3);

  Application::Quit(0);
  Application::Quit(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(Application::ExitCode(), 0);
  EXPECT_FALSE(Application::IsPlaying());
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  Application::ResetForTests();
}

}  // namespace
}  // namespace Platform
