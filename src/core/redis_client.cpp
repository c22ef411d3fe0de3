// Minimal client of a key-value store speaking the Redis protocol, over hiredis. Main thread only.
#include "core/redis_client.h"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>

#include <hiredis/hiredis.h>

#include "framework/logger.h"
#include "platform/clock.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Sends commands to the store over one hiredis connection in two ways: blocking calls wait for
// their own answer, while no-wait calls queue a handler that a later poll runs. Answers carry no
// identifier and are matched by order alone, so _pending has to mirror what was sent, and a
// connection that breaks or stalls is dropped together with everything owed on it. A blocking
// command first collects the owed answers, then gets up to two tries. When a no-wait call opens
// the connection, its command stays in _held until the login steps queued in _pending have been
// answered.
timeval ToTimeval(std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<decltype(tv.tv_sec)>(ms.count() / 1000);
  // Only the part below a second goes here: 2500 ms gives 2 s and 500000 microseconds.
  tv.tv_usec = static_cast<decltype(tv.tv_usec)>((ms.count() % 1000) * 1000);
  return tv;
}

// The length comes from the reply, so values with zero bytes survive whole. Replies without text,
// such as integers, give an empty string.
std::string ReplyText(const redisReply* reply) {
  return reply->str != nullptr ? std::string(reply->str, reply->len) : std::string();
}

}  // namespace

void RedisClient::ContextDeleter::operator()(redisContext* context) const {
  redisFree(context);
}
void RedisClient::ReplyDeleter::operator()(redisReply* reply) const {
  freeReplyObject(reply);
}

RedisClient::RedisClient(const Options& options) : _options(options) {
  if (!_options.ConnectLater) {
    Connect();
    return;
  }
  try {
    Connect();
  } catch (const RedisException& error) {
    Debug::Log(Modules::Battle, Lumora::Utils::Logger::LogType::Warning,
               std::string("[RedisClient] - not connected yet, the next call tries again: ") + error.what());
  }
}

// The handlers run here, before any member is destroyed, because those of the login steps call
// back into this object.
RedisClient::~RedisClient() {
  // Whoever awaits an owed answer learns that it will never come.
  FailAllPending("connection closed");
}

std::string RedisClient::Where() const {
  return _options.Host + ":" + std::to_string(_options.Port);
}

// Returns a copy of the text, which callers must take before they reset or drop the context that
// owns it.
std::string RedisClient::ContextError() const {
  if (!_context) return "no connection";
  if (_context->err == 0) return "connection closed";
  return _context->errstr;
}

bool RedisClient::Connected() const {
  return _context && _context->err == 0;
}

void RedisClient::OpenContext() {
  _handshakeOwed = 0;
  _context.reset(
      redisConnectWithTimeout(_options.Host.c_str(), _options.Port, ToTimeval(_options.ConnectTimeout)));
  if (!_context) throw RedisException("Redis connect to " + Where() + " failed: out of memory");
  // hiredis reports a failed connect through a context with err set, not through null, so both
  // have to be checked.
  if (_context->err != 0) {
    const std::string error = _context->errstr;
    _context.reset();
    throw RedisException("Redis connect to " + Where() + " failed: " + error);
  }
  if (redisSetTimeout(_context.get(), ToTimeval(_options.CommandTimeout)) != REDIS_OK) {
    const std::string error = ContextError();
    _context.reset();
    throw RedisException("Redis set time-out on " + Where() + " failed: " + error);
  }
}

// Each step reads the next answer on the socket as its own, so nothing may be owed when this runs;
// EnsureConnected drops the old queue first.
void RedisClient::Connect() {
  OpenContext();
  // A login or database step that fails leaves no half-ready connection behind: the next call starts over.
  auto step = [this](std::string_view what, std::initializer_list<std::string_view> args) {
    std::string failure;
    ReplyPtr reply = TryCommand(args, failure);
    if (!reply) {
      _context.reset();
      throw RedisException("Redis " + std::string(what) + " on " + Where() + " failed: " + failure);
    }
    if (reply->type == REDIS_REPLY_ERROR) {
      // The store's text names the reason only; the password is never part of our message.
      const std::string text = ReplyText(reply.get());
      _context.reset();
      throw RedisException("Redis " + std::string(what) + " on " + Where() + " refused: " + text);
    }
  };
  // The login goes first, since a store that demands one refuses the database selection before it.
  if (!_options.Password.empty()) step("login", {"AUTH", _options.Password});
  if (_options.Database != 0) {
    const std::string db = std::to_string(_options.Database);
    step("database select", {"SELECT", db});
  }
}

void RedisClient::ConnectNoWait() {
  OpenContext();
  // The steps go out now and their answers are collected like any other: the commands of the no-wait
  // calls wait in _held until both have arrived, so nothing reaches a store that has not accepted the
  // login, and nothing is written to another database than the selected one.
  const double deadline = Platform::Clock::Default().RealtimeSinceStartup() +
                          static_cast<double>(_options.CommandTimeout.count()) / 1000.0;
  // The handler outlives this call but keeps only a view of the step's name, so the name has to be
  // a string literal.
  auto step = [this, deadline](std::string_view what, std::initializer_list<std::string_view> args) {
    if (!Append(args)) return false;
    _pending.push_back(
        Owed{[this, what](const redisReply* reply, const std::string&) { HandshakeAnswered(reply, what); },
             deadline});
    ++_handshakeOwed;
    return true;
  };
  bool sent = true;
  if (!_options.Password.empty()) sent = step("login", {"AUTH", _options.Password});
  const std::string db = std::to_string(_options.Database);
  if (sent && _options.Database != 0) sent = step("database select", {"SELECT", db});
  // Both steps leave in one write. With no password and database 0 nothing is owed, and SendNoWait
  // can send its command directly.
  if (!sent || (_handshakeOwed > 0 && !Flush())) {
    const std::string error = ContextError();
    Drop(error);
    throw RedisException("Redis login on " + Where() + " failed: " + error);
  }
}

void RedisClient::HandshakeAnswered(const redisReply* reply, std::string_view what) {
  // FailAllPending has already set the count to 0 when it runs this handler, so the count must not
  // go below that.
  if (_handshakeOwed > 0) --_handshakeOwed;
  // No reply: the connection is being dropped, and the drop fails the held commands itself.
  if (reply == nullptr) return;
  if (reply->type == REDIS_REPLY_ERROR) {
    // The store's text names the reason only; the password is never part of our message.
    Drop("Redis " + std::string(what) + " on " + Where() + " refused: " + ReplyText(reply));
    return;
  }
  // With a password and a database the count starts at 2: the login answer makes it 1 and holds
  // the commands back, the selection answer makes it 0 and releases them.
  if (_handshakeOwed == 0) ReleaseHeld();
}

bool RedisClient::ReleaseHeld() {
  while (!_held.empty()) {
    Held held = std::move(_held.front());
    _held.pop_front();
    if (!AppendArgs(held.Args)) {
      _held.push_front(std::move(held));  // failed with the rest by the drop below
      break;
    }
    // The deadline set at the original call is kept, so the time spent held counts towards the
    // command time-out.
    _pending.push_back(Owed{std::move(held.Done), held.Deadline});
  }
  // All released commands share this one write. If it fails, those already moved to _pending fail
  // through the drop as well.
  if (_held.empty() && Flush()) return true;
  Drop(ContextError());
  return false;
}

bool RedisClient::Flush() {
  if (!Connected()) return false;
  int written = 0;
  // A single write may send only part of the buffer; written becomes 1 once all of it is out.
  while (written == 0) {
    if (redisBufferWrite(_context.get(), &written) != REDIS_OK) return false;
  }
  return true;
}

void RedisClient::EnsureConnected() {
  if (Connected()) return;
  // Answers owed on the old connection can never be matched any more.
  Drop("connection lost");
  Connect();
  ++_reconnects;
  Debug::Log(Modules::Battle, "[RedisClient] - reconnected to " + Where());
}

// The context goes first, so a handler run by the drop already sees the client as unconnected.
void RedisClient::Drop(const std::string& reason) {
  _context.reset();
  FailAllPending(reason);
}

int RedisClient::FailAllPending(const std::string& error) {
  int failed = 0;
  _handshakeOwed = 0;
  while (!_pending.empty()) {
    // Each handler is taken out of its queue before it runs, so it can't be run twice. Sent
    // commands fail before held ones, which keeps the order of the calls.
    ReplyHandler done = std::move(_pending.front().Done);
    _pending.pop_front();
    ++failed;
    if (done) done(nullptr, error);
  }
  while (!_held.empty()) {
    ReplyHandler done = std::move(_held.front().Done);
    _held.pop_front();
    ++failed;
    if (done) done(nullptr, error);
  }
  return failed;
}

bool RedisClient::Append(std::span<const std::string_view> args) {
  if (!Connected()) return false;
  std::vector<const char*> argv;
  std::vector<size_t> argvlen;
  argv.reserve(args.size());
  argvlen.reserve(args.size());
  for (std::string_view arg : args) {
    argv.push_back(arg.data());
    argvlen.push_back(arg.size());
  }
  // hiredis copies the arguments into its output buffer here, so the views need to last only for
  // this call. Nothing reaches the socket until a flush or a blocking read.
  return redisAppendCommandArgv(_context.get(), static_cast<int>(argv.size()), argv.data(), argvlen.data()) ==
         REDIS_OK;
}

bool RedisClient::AppendArgs(const std::vector<std::string>& args) {
  if (!Connected()) return false;
  std::vector<const char*> argv;
  std::vector<size_t> argvlen;
  argv.reserve(args.size());
  argvlen.reserve(args.size());
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    argvlen.push_back(arg.size());
  }
  return redisAppendCommandArgv(_context.get(), static_cast<int>(argv.size()), argv.data(), argvlen.data()) ==
         REDIS_OK;
}

RedisClient::ReplyPtr RedisClient::TryCommand(std::span<const std::string_view> args, std::string& failure) {
  void* raw = nullptr;
  // The answer read is simply the next one on the connection, so it belongs to this command only
  // when no earlier answer is owed.
  if (!Append(args) || redisGetReply(_context.get(), &raw) != REDIS_OK || raw == nullptr) {
    failure = ContextError();
    // This is the system's text for a socket read that ran into its time-out; it is replaced by
    // one that names the limit.
    if (failure == "Resource temporarily unavailable") {
      failure = "no answer within " + std::to_string(_options.CommandTimeout.count()) + " ms";
    }
    return nullptr;
  }
  return ReplyPtr(static_cast<redisReply*>(raw));
}

RedisClient::ReplyPtr RedisClient::Command(std::span<const std::string_view> args) {
  // Answers of earlier no-wait calls come first on the socket; without this wait one of them would
  // be taken for the answer to this command.
  WaitPendingReplies();
  const std::string name(args.empty() ? std::string_view() : args.front());
  std::string failure;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A connect that fails throws straight out of the loop; only a command lost on an open
    // connection gets the second try.
    EnsureConnected();
    ReplyPtr reply = TryCommand(args, failure);
    if (reply) {
      // An error reply arrived in its proper place, so the connection stays usable and the command
      // is not repeated.
      if (reply->type == REDIS_REPLY_ERROR) {
        throw RedisException("Redis " + name + " failed: " + ReplyText(reply.get()));
      }
      return reply;
    }
    // The connection is gone or stalled: a later answer could not be matched to its call any more.
    Drop(failure);
  }
  throw RedisException("Redis " + name + " on " + Where() + " failed: " + failure);
}

void RedisClient::SetWithExpiry(std::string_view key, std::string_view value, std::int64_t seconds) {
  const std::string ttl = std::to_string(seconds);
  Command({"SET", key, value, "EX", ttl});
}

bool RedisClient::Exists(std::string_view key) {
  auto reply = Command({"EXISTS", key});
  return reply->type == REDIS_REPLY_INTEGER && reply->integer > 0;
}

std::optional<std::string> RedisClient::Get(std::string_view key) {
  auto reply = Command({"GET", key});
  // An absent key answers nil and gives no value, while a key holding empty text gives an empty
  // string.
  if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
  return ReplyText(reply.get());
}

std::int64_t RedisClient::Ttl(std::string_view key) {
  auto reply = Command({"TTL", key});
  return reply->type == REDIS_REPLY_INTEGER ? reply->integer : -2;
}

std::vector<std::pair<std::string, std::string>> RedisClient::HashGetAll(std::string_view key) {
  auto reply = Command({"HGETALL", key});
  std::vector<std::pair<std::string, std::string>> result;
  if (reply->type != REDIS_REPLY_ARRAY) return result;
  result.reserve(reply->elements / 2);
  // Fields and values alternate in one flat array: four elements give two pairs, (0, 1) and (2,
  // 3).
  for (size_t i = 0; i + 1 < reply->elements; i += 2) {
    result.emplace_back(ReplyText(reply->element[i]), ReplyText(reply->element[i + 1]));
  }
  return result;
}

std::optional<std::string> RedisClient::HashGet(std::string_view key, std::string_view field) {
  auto reply = Command({"HGET", key, field});
  if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
  return ReplyText(reply.get());
}

void RedisClient::HashSet(std::string_view key, std::string_view field, std::string_view value) {
  Command({"HSET", key, field, value});
}

bool RedisClient::Ping() {
  auto reply = Command({"PING"});
  return reply->type == REDIS_REPLY_STATUS && ReplyText(reply.get()) == "PONG";
}

std::int64_t RedisClient::EvalInteger(std::string_view script, std::initializer_list<std::string_view> keys,
                                      std::initializer_list<std::string_view> args) {
  // The store needs the key count to tell keys from arguments: two keys and one argument are sent
  // as EVAL, script, 2, key, key, argument.
  const std::string keyCount = std::to_string(keys.size());
  std::vector<std::string_view> argv{"EVAL", script, keyCount};
  argv.insert(argv.end(), keys.begin(), keys.end());
  argv.insert(argv.end(), args.begin(), args.end());
  auto reply = Command(std::span<const std::string_view>(argv));
  return reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
}

// The handler is moved from only when the command is queued or held, so after false it is still
// intact and has not run.
bool RedisClient::SendNoWait(std::initializer_list<std::string_view> args, ReplyHandler& handler,
                             std::string& failure) {
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  // A store that cannot be reached may take the whole connect time-out to say so: a caller that must not
  // wait (the battle host's frame) tries to connect at most once per back-off and fails at once between.
  if (!Connected() && now < _noWaitConnectAfter) {
    failure = "Redis on " + Where() + ": not connected, the next connect is tried later";
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Connected()) {
      try {
        // Answers owed on the old connection can never be matched any more.
        Drop("connection lost");
        ConnectNoWait();
        ++_reconnects;
        Debug::Log(Modules::Battle, "[RedisClient] - reconnected to " + Where());
      } catch (const RedisException& e) {
        _noWaitConnectAfter = now + NoWaitConnectBackoffSeconds;
        failure = e.what();
        return false;
      }
    }
    const double deadline = Platform::Clock::Default().RealtimeSinceStartup() +
                            static_cast<double>(_options.CommandTimeout.count()) / 1000.0;
    // Commands are copied here because the caller's views may be gone by the time the login is
    // answered. Later calls queue behind them, which keeps the order of writes.
    if (_handshakeOwed > 0) {
      _held.push_back(Held{std::vector<std::string>(args.begin(), args.end()), std::move(handler), deadline});
      return true;
    }
    // The handler is queued only after the write succeeded, so a failed first try can hand it to
    // the second one.
    if (Append(args) && Flush()) {
      _pending.push_back(Owed{std::move(handler), deadline});
      return true;
    }
    failure = ContextError();
    Drop(failure);
  }
  failure = "Redis " + std::string(args.size() > 0 ? *args.begin() : std::string_view()) + " on " + Where() +
            " failed: " + failure;
  return false;
}

void RedisClient::HashSetNoWait(std::string_view key, std::string_view field, std::string_view value,
                                Completion done) {
  // The handler keeps its own copy of done, leaving the original for the failure path below; only
  // one of the two runs.
  ReplyHandler handler = [done](const redisReply* reply, const std::string& error) {
    if (!done) return;
    if (reply == nullptr) {
      done(false, error);
    } else if (reply->type == REDIS_REPLY_ERROR) {
      done(false, ReplyText(reply));
    } else {
      done(true, std::string());
    }
  };
  std::string failure;
  if (!SendNoWait({"HSET", key, field, value}, handler, failure) && done) done(false, failure);
}

void RedisClient::GetNoWait(std::string_view key, ValueCompletion done) {
  ReplyHandler handler = [done](const redisReply* reply, const std::string& error) {
    if (!done) return;
    if (reply == nullptr) {
      done(false, std::nullopt, error);
    } else if (reply->type == REDIS_REPLY_ERROR) {
      done(false, std::nullopt, ReplyText(reply));
    } else if (reply->type == REDIS_REPLY_STRING) {
      done(true, ReplyText(reply), std::string());
    } else {
      // An absent key counts as success without a value, so callers can tell it from a failure.
      done(true, std::nullopt, std::string());  // nil: no such key
    }
  };
  std::string failure;
  if (!SendNoWait({"GET", key}, handler, failure) && done) done(false, std::nullopt, failure);
}

void RedisClient::Complete(redisReply* reply) {
  ReplyPtr owned(reply);
  // The entry leaves the queue before its handler runs, because the handler may queue commands or
  // drop the connection. The reply is freed on return, so a handler must copy what it wants to
  // keep.
  ReplyHandler done = std::move(_pending.front().Done);
  _pending.pop_front();
  if (done) done(owned.get(), std::string());
}

int RedisClient::PollReplies() {
  int completed = 0;
  while (!_pending.empty() && Connected()) {
    void* raw = nullptr;
    // This parses only bytes already read. One read may bring several answers or part of one, so
    // the loop returns here until no whole answer is left.
    if (redisGetReplyFromReader(_context.get(), &raw) != REDIS_OK) {
      completed += static_cast<int>(_pending.size());
      Drop(ContextError());
      break;
    }
    if (raw != nullptr) {
      Complete(static_cast<redisReply*>(raw));
      ++completed;
      continue;
    }
    // Checking the oldest entry is enough, since deadlines are queued in the order of the calls.
    // Held commands need no check, as the login steps ahead of them expire first.
    if (Platform::Clock::Default().RealtimeSinceStartup() >= _pending.front().Deadline) {
      completed += static_cast<int>(_pending.size());
      Drop("Redis on " + Where() + ": no answer within " + std::to_string(_options.CommandTimeout.count()) +
           " ms");
      break;
    }
    // The socket is a blocking one, so it is read only when poll reports something; a zero
    // time-out keeps the poll itself from waiting.
    pollfd pfd{_context->fd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0) break;  // nothing arrived yet
    if (redisBufferRead(_context.get()) != REDIS_OK) {
      // The connection is gone: every owed answer fails now rather than never.
      completed += static_cast<int>(_pending.size());
      Drop(ContextError());
      break;
    }
  }
  return completed;
}

bool RedisClient::AwaitReplies(std::chrono::milliseconds limit) {
  constexpr int SliceMilliseconds = 10;
  // A limit of 25 ms gives two slices, and one below 10 ms still gives one. A slice ends early
  // when data arrives, so the whole wait can be shorter than the limit.
  const auto slices = std::max<std::int64_t>(1, limit.count() / SliceMilliseconds);
  for (std::int64_t i = 0; i < slices; ++i) {
    PollReplies();
    if (PendingReplies() == 0 || !Connected()) break;
    pollfd pfd{_context->fd, POLLIN, 0};
    ::poll(&pfd, 1, SliceMilliseconds);
  }
  // Picks up what arrived during the last slice.
  PollReplies();
  return PendingReplies() == 0;
}

void RedisClient::WaitPendingReplies() {
  // Answering the last login step moves the held commands into _pending, so this loop goes on to
  // collect their answers too.
  while (!_pending.empty() && Connected()) {
    void* raw = nullptr;
    if (redisGetReply(_context.get(), &raw) != REDIS_OK || raw == nullptr) {
      // Bounded by the socket time-out; the next command opens a new connection.
      Drop(ContextError());
      return;
    }
    Complete(static_cast<redisReply*>(raw));
  }
}

}  // namespace Korvane::Common::Core
