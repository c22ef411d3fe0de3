// Log forwarding hook: prefixes each forwarded line ("[Local]", " [MT]" on the main thread), maps the
// engine's log types to syslog severities and sends through the syslog connection, when one is set (the
// program sets none; tests do). Also a throughput test. Forwarding: any thread; the rest: main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "telemetry/metrics/syslog_connection.h"
#include "platform/component.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {

class SyslogClient : public ::Platform::MonoBehaviour {
 public:
  SyslogClient();

  static SyslogClient* Ref();
  // Where forwarded lines go; none by default. Any earlier connection is closed.
  static void SetClient(std::unique_ptr<SyslogConnection> client);
  static SyslogConnection* Client();

  // Outside any scene: a client made and created by hand (nothing in the program calls it).
  static void ServerInit();
  // Rebuilds the prefix of Ref; the protocol is not used.
  static void Init(SyslogProtocol protocol);

  void SetSessionUid(std::string_view suid);
  void SetProfileIdInt(std::uint64_t pid);
  // The values last given to the two setters (neither is part of the prefix).
  const std::string& SessionUid() const { return _sessionUid; }
  std::uint64_t ProfileIdInt() const { return _profileIdInt; }
  void BuildPrefix();
  const std::string& Prefix() const { return _prefix; }
  const std::string& PrefixMT() const { return _prefixMT; }
  bool StartAsHost = false;

  // Error 3, Assert 1, Warning 4, Log 6, Exception 3 (facility user). A type above 4 is refused without
  // reaching the caller: this runs inside the logging code. args fill {0}, {1}, … of format.
  void LogFormat(::Platform::LogType logType, const void* context, std::string_view format,
                 std::span<const std::string> args = {});
  void LogException(const std::exception* exception, const void* context);
  // Severity of a log type; throws Lumora::ArgumentOutOfRangeException("logType") above 4.
  static int Severity(::Platform::LogType logType);

  // 111000 debug messages to the loopback host and the given port, with progress on standard output.
  static void RunSpeedTest(SyslogProtocol protocol, std::uint16_t port = 514);

  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  // Ref goes with its component, so no caller reaches a destroyed forwarder.
  void OnDestroy() override;

 private:
  const std::string& LinePrefix() const;

  std::string _source = "[XXX] ";
  std::string _prefix;
  std::string _prefixMT;
  std::thread::id _mainThreadId;
  std::string _sessionUid;
  std::uint64_t _profileIdInt = 0;
};

}  // namespace Korvane::Integrations
