// Minimal client of a key-value store speaking the Redis protocol, over hiredis: the handful of commands the
// battle storage needs. Owned by BattleStorageRedis; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/errors.h"

struct redisContext;
struct redisReply;

namespace Korvane::Common::Core {

// A failure of the store: unreachable, refused login, lost connection, a time-out, or an error reply to a
// command. The message never carries the password.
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
    // Both bound every blocking call, so a dead store stalls the main thread at most this long (twice for
    // a command that is retried on a new connection). CommandTimeout also bounds how long an answer owed
    // to a no-wait call may take, measured on the platform clock's real time.
    std::chrono::milliseconds ConnectTimeout{2000};
    std::chrono::milliseconds CommandTimeout{2000};
    // When the store cannot be reached at construction: false throws, true logs and leaves the client
    // unconnected, and the first call connects (a service that starts before its store comes up).
    bool ConnectLater = false;
  };

  // Answer of a command sent without waiting: true for a non-error reply; error holds the store's text.
  using Completion = std::function<void(bool ok, const std::string& error)>;
  // Answer of a GET sent without waiting: ok with the value (none for an absent key), or the failure.
  using ValueCompletion =
      std::function<void(bool ok, const std::optional<std::string>& value, const std::string& error)>;

  // Connects, logs in when a password is given and selects the database; throws RedisException on failure
  // (unless Options::ConnectLater).
  // A connection lost later (dropped, killed, store restarted, a time-out) is opened again the same way by
  // the next blocking call, which is sent once more on the new connection: every command here is a read or
  // an idempotent write, so a repeat cannot change the outcome. A no-wait call opens it without waiting for
  // the login and database answers: its command is held until both have arrived (see HashSetNoWait).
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
  // EVAL of a script with its keys and arguments; the script's integer answer (0 for any other kind).
  std::int64_t EvalInteger(std::string_view script, std::initializer_list<std::string_view> keys,
                           std::initializer_list<std::string_view> args);

  // HSET sent at once without waiting for the answer; done runs from PollReplies (or before the next
  // blocking command, which first collects every answer still owed, in order). Never throws for the
  // store's sake: a send that fails even on a new connection runs done(false, ...) at once. On a connection
  // it has to open, the login and database selection are sent without waiting and the command follows
  // once PollReplies has their answers (a refusal, or no answer within the command time-out, fails it):
  // a stalled store never holds the caller, whatever it asks for at login.
  void HashSetNoWait(std::string_view key, std::string_view field, std::string_view value, Completion done);
  // GET sent at once without waiting, like HashSetNoWait (the same queue, time-out and failure rules).
  void GetNoWait(std::string_view key, ValueCompletion done);
  // Collects the answers that have arrived, never blocking. An answer owed longer than the command
  // time-out fails, with every later one, and the connection is dropped (a late answer would be taken
  // for the wrong call). Returns how many completions ran.
  int PollReplies();
  // Blocks (bounded by the command time-out) until every owed answer has arrived.
  void WaitPendingReplies();
  // Collects answers as they arrive for at most about `limit` (socket waits of 10 ms, no clock read); true
  // when none is owed any more. For the end of the process, when no frame will poll again.
  bool AwaitReplies(std::chrono::milliseconds limit);
  // Answers owed, the login steps of a connection opened without waiting included, and commands held
  // until those steps are answered.
  std::size_t PendingReplies() const { return _pending.size() + _held.size(); }

  const Options& GetOptions() const { return _options; }
  bool Connected() const;
  // Connections opened after the first one (tests and logs).
  int Reconnects() const { return _reconnects; }

 private:
  struct ContextDeleter {
    void operator()(redisContext* context) const;
  };
  struct ReplyDeleter {
    void operator()(redisReply* reply) const;
  };
  using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

  // Runs with the reply, or with null and the failure's text.
  using ReplyHandler = std::function<void(const redisReply* reply, const std::string& error)>;
  struct Owed {
    ReplyHandler Done;
    double Deadline = 0;  // platform real time, seconds
  };

  // The socket with its command time-out, before any login step; throws and keeps nothing on failure.
  void OpenContext();
  // Opens the connection, logs in, selects the database; throws RedisException.
  void Connect();
  // Opens the connection and sends the login and database steps without waiting for their answers;
  // throws RedisException when the connection itself cannot be opened.
  void ConnectNoWait();
  // One answer of a login step sent without waiting; a refusal drops the connection (failing the held
  // commands), the last success releases them.
  void HandshakeAnswered(const redisReply* reply, std::string_view what);
  // Sends the held commands on the connection whose login steps were answered; false (connection dropped)
  // when they cannot be written.
  bool ReleaseHeld();
  // Opens a connection when there is none (after a loss); throws RedisException.
  void EnsureConnected();
  // Forgets a broken connection; every owed answer fails with the reason.
  void Drop(const std::string& reason);
  // Every command goes as an argument vector: keys and values are never pasted into command text.
  ReplyPtr Command(std::initializer_list<std::string_view> args) {
    return Command(std::span<const std::string_view>(args.begin(), args.size()));
  }
  ReplyPtr Command(std::span<const std::string_view> args);
  // One try on the current connection; a connection failure returns null with the reason in `failure`.
  ReplyPtr TryCommand(std::initializer_list<std::string_view> args, std::string& failure) {
    return TryCommand(std::span<const std::string_view>(args.begin(), args.size()), failure);
  }
  ReplyPtr TryCommand(std::span<const std::string_view> args, std::string& failure);
  bool Append(std::initializer_list<std::string_view> args) {
    return Append(std::span<const std::string_view>(args.begin(), args.size()));
  }
  bool Append(std::span<const std::string_view> args);
  bool AppendArgs(const std::vector<std::string>& args);
  // Sends a command without waiting and queues its handler; false (handler not run) when it cannot go
  // even on a new connection, with the reason in failure.
  bool SendNoWait(std::initializer_list<std::string_view> args, ReplyHandler& handler, std::string& failure);
  // Writes what was appended to the connection; false when the connection failed.
  bool Flush();
  std::string Where() const;
  std::string ContextError() const;
  int FailAllPending(const std::string& error);
  void Complete(redisReply* reply);

  Options _options;
  std::unique_ptr<redisContext, ContextDeleter> _context;
  std::deque<Owed> _pending;  // answers owed by the no-wait calls (and login steps), oldest first
  // A command of a no-wait call waiting for the login steps of its new connection to be answered.
  struct Held {
    std::vector<std::string> Args;
    ReplyHandler Done;
    double Deadline = 0;  // platform real time, seconds
  };
  std::deque<Held> _held;
  int _handshakeOwed = 0;  // login steps of the current connection still unanswered
  int _reconnects = 0;
  // A no-wait call whose connect failed waits this long (platform real time) before it connects again.
  static constexpr double NoWaitConnectBackoffSeconds = 1.0;
  double _noWaitConnectAfter = -1e9;
};

}  // namespace Korvane::Common::Core
