// Tests of the Redis protocol client against a real redis-server on 127.0.0.1.
#include "core/redis_client.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "core/redis_fixture_test.h"
#include "platform/clock.h"

namespace Korvane::Common::Core {
namespace {

using Testing::SharedRedis;

class RedisClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SharedRedis().FlushAll()); }
};

TEST_F(RedisClientTest, StoresTextsAndHashesVerbatim) {
  auto client = SharedRedis().Connect();
  // Keys and values travel as argument vectors: separators and protocol bytes stay data.
  const std::string key = "a key\r\n*1\r\n$8\r\nFLUSHALL\r\n";
  const std::string value = std::string("v\0al\r\nue", 8);
  client->SetWithExpiry(key, value, 60);
  EXPECT_TRUE(client->Exists(key));
  EXPECT_EQ(client->Get(key), value);
  EXPECT_GT(client->Ttl(key), 0);
  EXPECT_LE(client->Ttl(key), 60);
  EXPECT_FALSE(client->Exists("missing"));
  EXPECT_EQ(client->Get("missing"), std::nullopt);
  EXPECT_EQ(client->Ttl("missing"), -2);

  client->HashSet("h", "f1", "one");
  client->HashSet("h", "f 2", "two");
  client->HashSet("h", "f1", "uno");
  EXPECT_EQ(client->HashGet("h", "f1"), "uno");
  EXPECT_EQ(client->HashGet("h", "nope"), std::nullopt);
  auto all = client->HashGetAll("h");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(client->HashGetAll("nohash").size(), 0u);
}

TEST_F(RedisClientTest, SelectsTheDatabase) {
  auto db3 = SharedRedis().Connect(3);
  db3->SetWithExpiry("k", "three", 60);
  EXPECT_FALSE(SharedRedis().Connect(0)->Exists("k"));
  EXPECT_EQ(SharedRedis().Connect(3)->Get("k"), "three");
}

TEST_F(RedisClientTest, RejectsAZeroExpiryAsTheStoreDoes) {
  auto client = SharedRedis().Connect();
  EXPECT_THROW(client->SetWithExpiry("k", "v", 0), RedisException);
  // The connection stays usable after an error reply.
  EXPECT_TRUE(client->Ping());
}

TEST_F(RedisClientTest, HashSetNoWaitCompletesOnPollOrBeforeTheNextCommand) {
  auto client = SharedRedis().Connect();
  std::vector<bool> answers;
  client->HashSetNoWait("h", "a", "1", [&](bool ok, const std::string&) { answers.push_back(ok); });
  client->HashSetNoWait("h", "b", "2", [&](bool ok, const std::string&) { answers.push_back(ok); });
  EXPECT_EQ(client->PendingReplies(), 2u);
  // A blocking command first collects the owed answers, in order.
  EXPECT_EQ(client->HashGet("h", "b"), "2");
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));

  client->SetWithExpiry("text", "v", 60);
  bool failed = false;
  client->HashSetNoWait("text", "a", "1", [&](bool ok, const std::string& error) {
    failed = !ok && !error.empty();  // wrong type: HSET on a text key
  });
  for (int i = 0; i < 100000 && client->PendingReplies() > 0; ++i) client->PollReplies();
  if (client->PendingReplies() > 0) client->WaitPendingReplies();
  EXPECT_TRUE(failed);
}

TEST(RedisClientConnect, FailuresThrowWithoutThePassword) {
  // Nothing listens on a port we just released.
  RedisClient::Options closed;
  closed.Host = "127.0.0.1";
  closed.Port = Testing::PickFreePort();
  EXPECT_THROW(RedisClient{closed}, RedisException);

  Testing::RedisTestServer guarded("s3cret-Pass");
  ASSERT_TRUE(guarded.Start());
  EXPECT_TRUE(guarded.Connect()->Ping());
  RedisClient::Options wrong;
  wrong.Host = "127.0.0.1";
  wrong.Port = guarded.Port();
  wrong.Password = "not-the-Pass-xyz";
  try {
    RedisClient client(wrong);
    FAIL() << "login with a wrong password succeeded";
  } catch (const RedisException& e) {
    EXPECT_EQ(std::string(e.what()).find("not-the-Pass-xyz"), std::string::npos) << e.what();
  }
}

// [SECTION] Faults: each time the store serves again without a new client, and nothing waits forever.

class RedisClientFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    ASSERT_TRUE(_server.Start());
  }
  void TearDown() override { Platform::Clock::ResetDefault(); }

  std::unique_ptr<RedisClient> Connect() const {
    RedisClient::Options options;
    options.Host = "127.0.0.1";
    options.Port = _server.Port();
    options.Database = 1;  // the database is selected again on every new connection
    options.CommandTimeout = std::chrono::milliseconds(150);
    return std::make_unique<RedisClient>(options);
  }

  Testing::RedisTestServer _server;
};

TEST_F(RedisClientFaultTest, AKilledConnectionIsOpenedAgainAndTheCallRetried) {
  auto client = Connect();
  client->SetWithExpiry("k", "v", 60);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(_server.KillClients());
    EXPECT_EQ(client->Get("k"), "v");
    EXPECT_EQ(client->Reconnects(), round);
  }
  // An owed answer on a killed connection fails instead of never arriving; the next send reconnects.
  std::vector<bool> answers;
  client->HashSetNoWait("h", "a", "1", [&](bool ok, const std::string&) { answers.push_back(ok); });
  client->WaitPendingReplies();
  ASSERT_TRUE(_server.KillClients());
  client->HashSetNoWait("h", "b", "2", [&](bool ok, const std::string&) { answers.push_back(ok); });
  client->WaitPendingReplies();
  EXPECT_EQ(client->HashGet("h", "a"), "1");
  EXPECT_EQ(client->PendingReplies(), 0u);
  ASSERT_EQ(answers.size(), 2u);  // every owed answer is told, either way
  EXPECT_TRUE(answers.front());
}

TEST_F(RedisClientFaultTest, AStalledStoreTimesOutAndServesAgainWhenItResumes) {
  auto client = Connect();
  client->SetWithExpiry("k", "v", 60);
  _server.Pause();

  std::string owedError;
  bool owedDone = false;
  client->HashSetNoWait("h", "a", "1", [&](bool ok, const std::string& error) {
    owedDone = true;
    if (!ok) owedError = error;
  });
  EXPECT_EQ(client->PollReplies(), 0);
  EXPECT_FALSE(owedDone);
  Platform::Clock::Default().AdvanceRealTime(0.2);  // past the 150 ms an answer may take
  EXPECT_EQ(client->PollReplies(), 1);
  EXPECT_TRUE(owedDone);
  EXPECT_NE(owedError.find("no answer within 150 ms"), std::string::npos) << owedError;

  try {
    client->Get("k");
    ADD_FAILURE() << "a read from a stopped store succeeded";
  } catch (const RedisException& e) {
    EXPECT_NE(std::string(e.what()).find("no answer within 150 ms"), std::string::npos) << e.what();
  }

  _server.Resume();
  EXPECT_EQ(client->Get("k"), "v");
  EXPECT_TRUE(client->Ping());
}

TEST_F(RedisClientFaultTest, AStoreRestartedOnTheSamePortIsUsedAgain) {
  auto client = Connect();
  client->SetWithExpiry("k", "v", 60);
  const auto port = _server.Port();
  _server.Stop();
  EXPECT_THROW(client->Ping(), RedisException);
  bool failed = false;
  client->HashSetNoWait("h", "a", "1", [&](bool ok, const std::string&) { failed = !ok; });
  EXPECT_TRUE(failed);  // told at once: nothing listens

  ASSERT_TRUE(_server.Restart());
  ASSERT_EQ(_server.Port(), port);
  EXPECT_EQ(client->Get("k"), std::nullopt);  // a store without persistence starts empty
  client->SetWithExpiry("k", "again", 60);
  EXPECT_EQ(_server.Connect(1)->Get("k"), "again");
}

// A connection that a no-wait call opens logs in and selects its database without waiting: a store that
// stalls (or refuses) at login never holds the caller, and its command goes out only once both steps have
// been answered, so nothing reaches a store that refused the login or another database than the chosen one.
TEST(RedisClientNoWaitLogin, TheLoginStepsOfANewConnectionNeverHoldTheCaller) {
  Platform::Clock::ResetDefault();
  const std::string password = "p4ss-Word-in-the-store";
  Testing::RedisTestServer store(password);
  ASSERT_TRUE(store.Start());
  RedisClient::Options options;
  options.Host = "127.0.0.1";
  options.Port = store.Port();
  options.Password = password;
  options.Database = 2;
  options.CommandTimeout = std::chrono::milliseconds(150);
  RedisClient client(options);

  // The store stalls; the owed answer times out and the connection is dropped.
  store.Pause();
  bool firstDone = false;
  client.HashSetNoWait("h", "lost", "1", [&](bool, const std::string&) { firstDone = true; });
  Platform::Clock::Default().AdvanceRealTime(0.2);
  client.PollReplies();
  ASSERT_TRUE(firstDone);
  ASSERT_FALSE(client.Connected());

  // The next call opens a connection to the stalled store: the login and the database selection are sent,
  // the command is held, and the call returns with nothing answered yet.
  std::optional<bool> answer;
  client.HashSetNoWait("h", "f", "v", [&](bool ok, const std::string&) { answer = ok; });
  EXPECT_FALSE(answer.has_value()) << "told before the store could answer";
  EXPECT_EQ(client.PendingReplies(), 3u) << "login, database selection and the held command";
  EXPECT_EQ(client.PollReplies(), 0);

  store.Resume();
  client.WaitPendingReplies();
  EXPECT_EQ(answer, true);
  EXPECT_EQ(store.Connect(2)->HashGet("h", "f"), "v") << "written to the selected database";
  EXPECT_EQ(store.Connect(0)->HashGet("h", "f"), std::nullopt);

  struct Case {
    const char* name;
    std::string password;
    int database;
    const char* refusal;
  };
  const Case refused[] = {
      {"a wrong password", "not-the-Pass-xyz", 0, "Redis login on 127.0.0.1:"},
      {"a database the store does not have", password, 99, "Redis database select on 127.0.0.1:"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    RedisClient::Options other = options;
    other.Password = c.password;
    other.Database = c.database;
    other.ConnectLater = true;  // the blocking login at construction fails; the no-wait call connects
    RedisClient late(other);
    std::optional<std::string> failure;
    late.HashSetNoWait("refused", "f", "v", [&](bool ok, const std::string& error) {
      if (!ok) failure = error;
    });
    late.WaitPendingReplies();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(c.refusal), std::string::npos) << *failure;
    EXPECT_EQ(failure->find(c.password), std::string::npos) << "the password stays out of the message";
    EXPECT_EQ(late.PendingReplies(), 0u);
    for (int db : {0, 2}) EXPECT_EQ(store.Connect(db)->HashGet("refused", "f"), std::nullopt) << db;
  }
  Platform::Clock::ResetDefault();
}

// The fixture's server must not outlive a test program that aborts.
TEST(RedisTestServer, DiesWithItsTestProcess) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    Testing::RedisTestServer server;
    pid_t serverPid = server.Start() ? server.Pid() : -1;
    if (::write(pipeFds[1], &serverPid, sizeof(serverPid)) != sizeof(serverPid)) ::_exit(2);
    ::signal(SIGABRT, SIG_DFL);
    std::abort();  // no destructor runs
  }
  ::close(pipeFds[1]);
  pid_t serverPid = -1;
  ASSERT_EQ(::read(pipeFds[0], &serverPid, sizeof(serverPid)), static_cast<ssize_t>(sizeof(serverPid)));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(serverPid, 0);
  // The kernel delivers the parent-death signal at once; reaping by the adopting process may take a moment.
  auto gone = [serverPid] {
    if (::kill(serverPid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(serverPid) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return !stat || state == "Z";
  };
  bool dead = false;
  for (int i = 0; i < 500 && !(dead = gone()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(dead);
  if (!dead) ::kill(serverPid, SIGKILL);
}

}  // namespace
}  // namespace Korvane::Common::Core
