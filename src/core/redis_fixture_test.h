// Test fixture: a throw-away redis-server on 127.0.0.1 and a free port, persistence off, started once per
// test program and stopped at exit. The server dies with the test process, also when that aborts (a
// parent-death signal), and writes no file, so nothing is left behind. Header-only, core tests only.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include "core/redis_client.h"

namespace Korvane::Common::Core::Testing {

constexpr const char* RedisServerPath = "/usr/bin/redis-server";

// A port the kernel just handed out on 127.0.0.1; free unless someone grabs it in between (Start retries).
inline std::uint16_t PickFreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  std::uint16_t port = 0;
  socklen_t len = sizeof(addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

class RedisTestServer {
 public:
  // password: when not empty the server demands it (requirepass).
  explicit RedisTestServer(std::string password = {}) : _password(std::move(password)) {}
  ~RedisTestServer() { Stop(); }
  RedisTestServer(const RedisTestServer&) = delete;
  RedisTestServer& operator=(const RedisTestServer&) = delete;

  bool Start() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      _port = PickFreePort();
      if (_port != 0 && Spawn() && WaitReady()) return true;
      Stop();
    }
    return false;
  }

  void Stop() {
    if (_pid > 0) {
      ::kill(_pid, SIGCONT);  // a paused server cannot act on SIGTERM
      ::kill(_pid, SIGTERM);
      int status = 0;
      ::waitpid(_pid, &status, 0);
      _pid = -1;
    }
  }

  // A new server on the same port (the old one's data is gone, as after a crash without persistence).
  bool Restart() {
    Stop();
    for (int attempt = 0; attempt < 50; ++attempt) {  // the port may linger briefly after the old server
      if (Spawn() && WaitReady()) return true;
      Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The server stops answering (SIGSTOP) and carries on where it was (SIGCONT).
  void Pause() const { ::kill(_pid, SIGSTOP); }
  void Resume() const { ::kill(_pid, SIGCONT); }

  // Drops every client connection but the one sending the command.
  bool KillClients() const {
    timeval tv{2, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", _port, tv);
    bool ok = c != nullptr && c->err == 0;
    if (ok && !_password.empty()) ok = RawCommand(c, {"AUTH", _password});
    if (ok) ok = RawCommand(c, {"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"});
    if (c != nullptr) redisFree(c);
    return ok;
  }

  std::uint16_t Port() const { return _port; }
  pid_t Pid() const { return _pid; }
  const std::string& Password() const { return _password; }
  std::string Location(int db = -1) const {
    std::string text = "127.0.0.1:" + std::to_string(_port);
    if (db >= 0) text += ":" + std::to_string(db);
    return text;
  }

  // A separate client for checking what the code under test stored.
  std::unique_ptr<RedisClient> Connect(int db = 0) const {
    RedisClient::Options options;
    options.Host = "127.0.0.1";
    options.Port = _port;
    options.Password = _password;
    options.Database = db;
    return std::make_unique<RedisClient>(options);
  }

  // Empties every database between tests.
  bool FlushAll() const {
    timeval tv{2, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", _port, tv);
    bool ok = c != nullptr && c->err == 0;
    if (ok && !_password.empty()) ok = RawCommand(c, {"AUTH", _password});
    if (ok) ok = RawCommand(c, {"FLUSHALL"});
    if (c != nullptr) redisFree(c);
    return ok;
  }

 private:
  static bool RawCommand(redisContext* c, std::vector<std::string> args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (auto& a : args) {
      argv.push_back(a.c_str());
      lens.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    bool ok = reply != nullptr && reply->type != REDIS_REPLY_ERROR;
    if (reply != nullptr) freeReplyObject(reply);
    return ok;
  }

  // Whether the server on the port answers and is the process started here: when another test process
  // took the port first, its server would answer until this one notices its own child has exited.
  bool AnswersAsOwnServer() const {
    timeval tv{1, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", _port, tv);
    bool own = c != nullptr && c->err == 0 && (_password.empty() || RawCommand(c, {"AUTH", _password}));
    if (own) {
      auto* reply = static_cast<redisReply*>(redisCommand(c, "INFO server"));
      own = reply != nullptr && reply->type == REDIS_REPLY_STRING &&
            std::string_view(reply->str, reply->len).find("process_id:" + std::to_string(_pid) + "\r\n") !=
                std::string_view::npos;
      if (reply != nullptr) freeReplyObject(reply);
    }
    if (c != nullptr) redisFree(c);
    return own;
  }

  bool Spawn() {
    const std::string port = std::to_string(_port);
    // No file is ever written: persistence is off and the log goes to the discarded standard output.
    std::vector<std::string> args = {
        RedisServerPath, "--port",    port,    "--bind", "127.0.0.1",   "--save", "",
        "--appendonly",  "no",        "--dir", "/tmp",   "--daemonize", "no",     "--loglevel",
        "warning",       "--logfile", ""};
    if (!_password.empty()) {
      args.push_back("--requirepass");
      args.push_back(_password);
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // Only async-signal-safe calls until exec. The server dies with the test process, however it ends.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      ::execv(RedisServerPath, argv.data());
      ::_exit(127);
    }
    _pid = pid;
    return true;
  }

  // Process start-up, not timing logic: poll PING a bounded number of times.
  bool WaitReady() {
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;  // exited: port taken or bad arguments
        return false;
      }
      if (AnswersAsOwnServer()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string _password;
  std::uint16_t _port = 0;
  pid_t _pid = -1;
};

}  // namespace Korvane::Common::Core::Testing

namespace Korvane::Common::Core::Testing {

// One server for the whole test program, started on first use and stopped at exit.
inline RedisTestServer& SharedRedis() {
  static RedisTestServer server;
  static const bool started = server.Start();
  if (!started) ADD_FAILURE() << "redis-server did not start";
  return server;
}

}  // namespace Korvane::Common::Core::Testing
