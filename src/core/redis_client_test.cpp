// Tests of the Redis protocol client against a real redis-server on 127.0.0.1.
#include "core/redis_client.h"

#include <gtest/gtest.h>

#include "core/redis_fixture_test.h"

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

}  // namespace
}  // namespace Korvane::Common::Core
