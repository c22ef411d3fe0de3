// Minimal client of a key-value store speaking the Redis protocol, over hiredis: the handful of commands the
// battle storage needs. Owned by BattleStorageRedis; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/errors.h"

struct redisContext;
struct redisReply;

namespace Korvane::Common::Core {

// A failure of the store: unreachable, refused login, lost connection, or an error reply to a command.
// The message never carries the password.
class RedisException : public Lumora::Exception {
 public:
  using Lumora::Exception::Exception;
};

class RedisClient {
 public:
  struct Options {
    std::string Host;
    std::uint16_t Port = 6379;
    std::string Password;  // empty: no login
    int Database = 0;
    // Both bound every blocking call, so a dead store stalls the main thread at most this long.
    std::chrono::milliseconds ConnectTimeout{2000};
    std::chrono::milliseconds CommandTimeout{2000};
  };

  // Answer of a command sent without waiting: true for a non-error reply; error holds the store's text.
  using Completion = std::function<void(bool ok, const std::string& error)>;

  // Connects, logs in when a password is given and selects the database; throws RedisException on failure.
  explicit RedisClient(const Options& options);
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // SET key value EX seconds; seconds must be at least 1 (the store rejects anything lower).
  void SetWithExpiry(std::string_view key, std::string_view value, std::int64_t seconds);
  bool Exists(std::string_view key);
  std::optional<std::string> Get(std::string_view key);
  // Seconds to live of a key: -1 without expiry, -2 when absent.
  std::int64_t Ttl(std::string_view key);
  std::vector<std::pair<std::string, std::string>> HashGetAll(std::string_view key);
  std::optional<std::string> HashGet(std::string_view key, std::string_view field);
  void HashSet(std::string_view key, std::string_view field, std::string_view value);
  bool Ping();

  // HSET sent at once without waiting for the answer; done runs from PollReplies (or before the next
  // blocking command, which first collects every answer still owed, in order).
  void HashSetNoWait(std::string_view key, std::string_view field, std::string_view value, Completion done);
  // Collects the answers that have arrived, never blocking. Returns how many completions ran.
  int PollReplies();
  // Blocks (bounded by the command time-out) until every owed answer has arrived.
  void WaitPendingReplies();
  std::size_t PendingReplies() const { return _pending.size(); }

  const Options& GetOptions() const { return _options; }

 private:
  struct ContextDeleter {
    void operator()(redisContext* context) const;
  };
  struct ReplyDeleter {
    void operator()(redisReply* reply) const;
  };
  using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

  // Every command goes as an argument vector: keys and values are never pasted into command text.
  ReplyPtr Command(std::initializer_list<std::string_view> args);
  void Append(std::initializer_list<std::string_view> args);
  ReplyPtr ReadReply();
  [[noreturn]] void ThrowContextError(std::string_view what);
  void Complete(redisReply* reply);

  Options _options;
  std::unique_ptr<redisContext, ContextDeleter> _context;
  std::deque<Completion> _pending;  // answers owed by HashSetNoWait, oldest first
};

}  // namespace Korvane::Common::Core
