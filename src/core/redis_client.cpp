// Minimal client of a key-value store speaking the Redis protocol, over hiredis. Main thread only.
#include "core/redis_client.h"

#include <poll.h>
#include <sys/time.h>

#include <hiredis/hiredis.h>

namespace Korvane::Common::Core {

namespace {

timeval ToTimeval(std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<decltype(tv.tv_sec)>(ms.count() / 1000);
  tv.tv_usec = static_cast<decltype(tv.tv_usec)>((ms.count() % 1000) * 1000);
  return tv;
}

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
  const std::string where = _options.Host + ":" + std::to_string(_options.Port);
  _context.reset(
      redisConnectWithTimeout(_options.Host.c_str(), _options.Port, ToTimeval(_options.ConnectTimeout)));
  if (!_context) throw RedisException("Redis connect to " + where + " failed: out of memory");
  if (_context->err != 0) throw RedisException("Redis connect to " + where + " failed: " + _context->errstr);
  if (redisSetTimeout(_context.get(), ToTimeval(_options.CommandTimeout)) != REDIS_OK) {
    ThrowContextError("set time-out");
  }
  if (!_options.Password.empty()) {
    // The reply text may echo nothing of the password; our message names the step only.
    auto reply = Command({"AUTH", _options.Password});
    (void)reply;
  }
  if (_options.Database != 0) {
    const std::string db = std::to_string(_options.Database);
    Command({"SELECT", db});
  }
}

RedisClient::~RedisClient() {
  // Whoever awaits an owed answer learns that it will never come.
  while (!_pending.empty()) {
    Completion done = std::move(_pending.front());
    _pending.pop_front();
    if (done) done(false, "connection closed");
  }
}

void RedisClient::ThrowContextError(std::string_view what) {
  throw RedisException("Redis " + std::string(what) + " on " + _options.Host + ":" +
                       std::to_string(_options.Port) +
                       " failed: " + (_context ? _context->errstr : "no connection"));
}

void RedisClient::Append(std::initializer_list<std::string_view> args) {
  if (!_context || _context->err != 0) ThrowContextError("command");
  std::vector<const char*> argv;
  std::vector<size_t> argvlen;
  argv.reserve(args.size());
  argvlen.reserve(args.size());
  for (std::string_view arg : args) {
    argv.push_back(arg.data());
    argvlen.push_back(arg.size());
  }
  if (redisAppendCommandArgv(_context.get(), static_cast<int>(argv.size()), argv.data(), argvlen.data()) !=
      REDIS_OK) {
    ThrowContextError("command");
  }
}

RedisClient::ReplyPtr RedisClient::ReadReply() {
  void* raw = nullptr;
  if (redisGetReply(_context.get(), &raw) != REDIS_OK || raw == nullptr) ThrowContextError("reply");
  return ReplyPtr(static_cast<redisReply*>(raw));
}

RedisClient::ReplyPtr RedisClient::Command(std::initializer_list<std::string_view> args) {
  WaitPendingReplies();
  std::string name(args.size() > 0 ? *args.begin() : std::string_view());
  Append(args);
  ReplyPtr reply = ReadReply();
  if (reply->type == REDIS_REPLY_ERROR) {
    throw RedisException("Redis " + name + " failed: " + ReplyText(reply.get()));
  }
  return reply;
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

void RedisClient::HashSetNoWait(std::string_view key, std::string_view field, std::string_view value,
                                Completion done) {
  Append({"HSET", key, field, value});
  int written = 0;
  while (written == 0) {
    if (redisBufferWrite(_context.get(), &written) != REDIS_OK) ThrowContextError("write");
  }
  _pending.push_back(std::move(done));
}

void RedisClient::Complete(redisReply* reply) {
  ReplyPtr owned(reply);
  Completion done = std::move(_pending.front());
  _pending.pop_front();
  if (!done) return;
  if (owned->type == REDIS_REPLY_ERROR) {
    done(false, ReplyText(owned.get()));
  } else {
    done(true, std::string());
  }
}

int RedisClient::PollReplies() {
  int completed = 0;
  while (!_pending.empty()) {
    void* raw = nullptr;
    if (redisGetReplyFromReader(_context.get(), &raw) != REDIS_OK) break;
    if (raw != nullptr) {
      Complete(static_cast<redisReply*>(raw));
      ++completed;
      continue;
    }
    pollfd pfd{_context->fd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0) break;  // nothing arrived yet
    if (redisBufferRead(_context.get()) != REDIS_OK) {
      // The connection is gone: every owed answer fails now rather than never.
      const std::string error = _context->errstr;
      while (!_pending.empty()) {
        Completion done = std::move(_pending.front());
        _pending.pop_front();
        if (done) done(false, error);
        ++completed;
      }
      break;
    }
  }
  return completed;
}

void RedisClient::WaitPendingReplies() {
  while (!_pending.empty()) {
    void* raw = nullptr;
    if (redisGetReply(_context.get(), &raw) != REDIS_OK || raw == nullptr) {
      const std::string error = _context->errstr;
      while (!_pending.empty()) {
        Completion done = std::move(_pending.front());
        _pending.pop_front();
        if (done) done(false, error);
      }
      ThrowContextError("reply");
    }
    Complete(static_cast<redisReply*>(raw));
  }
}

}  // namespace Korvane::Common::Core
