// Test support: the built korvane program run as a real process with its three standard streams on
// pipes, and bounded waits on its output lines and its exit. Header-only; tests only.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/battle_server_environment.h"

extern char** environ;

namespace Korvane::App::Testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build starts slowly on a loaded machine. The waits end as soon as the line comes.
inline constexpr auto StartTimeout = 90s;
inline constexpr auto LineTimeout = 60s;

// One korvane process with its three standard streams on pipes.
class ProgramProcess {
 public:
  ~ProgramProcess() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
    for (int fd : {_in, _out, _err})
      if (fd >= 0) ::close(fd);
  }

  // The offline role writes its log to korvane.log in its data folder; with Verbose (the default) the
  // process gets --verbose, so its log is on standard error too, where the waits below read it. Off: the
  // console as a user sees it.
  bool Verbose = true;

  // The variables of this process minus every one the program reads, plus `env`.
  bool Start(std::vector<std::string> args, const std::map<std::string, std::string>& env) {
    if (Verbose && !args.empty() && args.front() == "offline" &&
        std::find(args.begin(), args.end(), "--verbose") == args.end())
      args.insert(args.begin() + 1, "--verbose");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool known = false;
      for (std::string_view key : Common::Core::Environment::KnownKeys) known = known || name == key;
      if (!known) environment.push_back(text);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    // No test talks to any address but loopback: the analytics collector and the metrics receiver of a
    // battle host point at a closed port there unless the test names its own.
    if (!env.contains("PULSEGRID_URL")) environment.push_back("PULSEGRID_URL=https://127.0.0.1:9");
    if (!env.contains("TRACEGRID_URL"))
      environment.push_back("TRACEGRID_URL=https://127.0.0.1:9/monitor/receive");
    std::vector<std::string> argv = {KORVANE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return false;
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that aborts
      if (::getppid() != parent) ::_exit(127);
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      std::vector<char*> cargv, cenv;
      for (auto& a : argv) cargv.push_back(a.data());
      cargv.push_back(nullptr);
      for (auto& e : environment) cenv.push_back(e.data());
      cenv.push_back(nullptr);
      ::execve(cargv[0], cargv.data(), cenv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    _in = in[1];
    _out = out[0];
    _err = err[0];
    return _pid > 0;
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseInput() {
    ::close(_in);
    _in = -1;
  }
  void Signal(int signal) const { ::kill(_pid, signal); }

  // Reads output until a standard-output line equals `line` (or the time-out or the end of the process).
  bool WaitForOutLine(const std::string& line, Clock::duration timeout = LineTimeout) {
    return ReadUntil([&] { return Count(OutLines, line, true) > 0; }, timeout);
  }
  // ... until a log line (standard error) contains `text`.
  bool WaitForLog(const std::string& text, Clock::duration timeout = LineTimeout) {
    return ReadUntil([&] { return Count(ErrLines, text, false) > 0; }, timeout);
  }
  // The exit code once the process has ended (its streams read to the end), or none after the time-out.
  std::optional<int> WaitForExit(Clock::duration timeout = LineTimeout) {
    ReadUntil([] { return false; }, timeout);
    // Both streams at their end: the process is exiting, so a blocking wait is short. Still open: not yet.
    if (_pid <= 0 || _out >= 0 || _err >= 0) return std::nullopt;
    int status = 0;
    if (::waitpid(_pid, &status, 0) != _pid) return std::nullopt;
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Reads whatever output is waiting, without waiting: a caller busy elsewhere keeps the pipes from filling.
  void ReadAvailable() {
    for (int round = 0; round < 256 && (_out >= 0 || _err >= 0); ++round) {
      pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
      if (::poll(fds, 2, 0) <= 0) return;
      Drain(fds[0], _out, _outPartial, OutLines);
      Drain(fds[1], _err, _errPartial, ErrLines);
    }
  }
  bool LogContains(const std::string& text) const { return Count(ErrLines, text, false) > 0; }
  std::string Log() const {
    std::string all;
    for (const auto& line : ErrLines) all += line + "\n";
    return all;
  }

  std::vector<std::string> OutLines;
  std::vector<std::string> ErrLines;

 private:
  static std::size_t Count(const std::vector<std::string>& lines, const std::string& text, bool exact) {
    std::size_t n = 0;
    for (const auto& line : lines) n += exact ? line == text : line.find(text) != std::string::npos;
    return n;
  }

  // Polls both output pipes until done() holds, both reach their end, or the deadline passes.
  bool ReadUntil(const std::function<bool()>& done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
      if (_out < 0 && _err < 0) return done();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return done();
      if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
      Drain(fds[0], _out, _outPartial, OutLines);
      Drain(fds[1], _err, _errPartial, ErrLines);
    }
    return true;
  }
  static void Drain(const pollfd& polled, int& fd, std::string& partial, std::vector<std::string>& lines) {
    if (fd < 0 || (polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) {
      if (!partial.empty()) lines.push_back(partial);
      partial.clear();
      ::close(fd);
      fd = -1;
      return;
    }
    partial.append(buffer, static_cast<std::size_t>(n));
    for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
      lines.push_back(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
  }

  pid_t _pid = -1;
  int _in = -1, _out = -1, _err = -1;
  std::string _outPartial, _errPartial;
};

// A local copy of the shipped design data, as a deployment would download it: a higher version and every
// match setting cut to `seconds`, written to `file`.
inline void WriteShortMatchDesignData(const std::filesystem::path& file, int seconds) {
  std::ifstream shipped(std::filesystem::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(shipped);
  auto& root = document["Korvane.GDI.GDInfo"];
  root["_version"] = std::to_string(std::stoi(root["_version"].get<std::string>()) + 1);
  std::function<void(nlohmann::ordered_json&)> shorten = [&](nlohmann::ordered_json& node) {
    if (node.is_object()) {
      for (auto& [key, value] : node.items()) {
        if (key == "Korvane.GDI.Matches.MatchSetting" && value.contains("Duration"))
          value["Duration"] = std::to_string(seconds);
        shorten(value);
      }
    } else if (node.is_array()) {
      for (auto& item : node) shorten(item);
    }
  };
  shorten(document);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << document.dump();
}

// The lines of a text file (a run's korvane.log), and lines joined back for a failure message.
inline std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

}  // namespace Korvane::App::Testing
