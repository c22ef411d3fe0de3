// Log forwarding hook and its throughput test. Forwarding: any thread; the rest: main thread.
#include "telemetry/metrics/syslog_client.h"

#include <chrono>
#include <iostream>
#include <mutex>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "framework/time_span.h"

namespace Korvane::Integrations {

namespace {

// The component that woke last, or null. Not owned: Awake sets it, and OnDestroy clears it.
SyslogClient* g_ref = nullptr;
std::mutex g_clientMutex;
// Shared so that a forward in progress keeps its connection alive while SetClient installs
// another.
std::shared_ptr<SyslogConnection> g_client;

std::shared_ptr<SyslogConnection> CurrentClient() {
  // The lock covers only the pointer copy, so a slow send does not hold up SetClient or other
  // forwarding threads.
  std::lock_guard lock(g_clientMutex);
  return g_client;
}

// "{0}", "{1}", … replaced by the arguments; other text copied.
std::string Fill(std::string_view format, std::span<const std::string> args) {
  // A line without arguments is copied whole, so braces in it stay as written.
  if (args.empty()) return std::string(format);
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const auto close = format.find('}', i);
      if (close != std::string_view::npos) {
        std::size_t index = 0;
        // "{}" has nothing between the braces and is therefore copied as text.
        bool digits = close > i + 1;
        for (std::size_t k = i + 1; k < close && digits; ++k) {
          digits = format[k] >= '0' && format[k] <= '9';
          index = index * 10 + static_cast<std::size_t>(format[k] - '0');
        }
        // With one argument, "{0}" is replaced, while "{1}" fails the range check and stays in the
        // output as written.
        if (digits && index < args.size()) {
          out += args[index];
          // The loop's increment then steps past the brace. Inserted arguments are not scanned
          // again, so a "{0}" inside one stays literal.
          i = close;
          continue;
        }
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace

SyslogClient::SyslogClient() = default;

SyslogClient* SyslogClient::Ref() {
  return g_ref;
}

void SyslogClient::SetClient(std::unique_ptr<SyslogConnection> client) {
  std::lock_guard lock(g_clientMutex);
  // The previous connection closes when its last holder releases it, which may be a forward still
  // sending on another thread.
  g_client = std::move(client);
}

SyslogConnection* SyslogClient::Client() {
  std::lock_guard lock(g_clientMutex);
  return g_client.get();
}

void SyslogClient::Awake() {
  g_ref = this;
  // Whichever thread runs Awake counts as the main thread for LinePrefix.
  _mainThreadId = std::this_thread::get_id();
  // Must come before BuildPrefix, which copies the source into both prefixes.
  _source = "[Local]";
  BuildPrefix();
}

void SyslogClient::OnDestroy() {
  // The comparison keeps an older component's destruction from clearing a newer one's reference.
  if (g_ref == this) g_ref = nullptr;
}

void SyslogClient::ServerInit() {
  // Kept for the life of the process, like the boot scene's component.
  static SyslogClient instance;
  // No scene drives this instance, so Awake is called by hand to set Ref, the thread id and the
  // prefixes.
  instance.Awake();
}

void SyslogClient::Init(SyslogProtocol) {
  if (g_ref != nullptr) g_ref->BuildPrefix();
}

void SyslogClient::SetSessionUid(std::string_view suid) {
  if (suid == _sessionUid) return;
  _sessionUid = std::string(suid);
  BuildPrefix();
}

void SyslogClient::SetProfileIdInt(std::uint64_t pid) {
  if (pid == _profileIdInt) return;
  _profileIdInt = pid;
  BuildPrefix();
}

void SyslogClient::BuildPrefix() {
  _prefix = _source;
  _prefixMT = _prefix + " [MT]";
}

const std::string& SyslogClient::LinePrefix() const {
  return std::this_thread::get_id() == _mainThreadId ? _prefixMT : _prefix;
}

int SyslogClient::Severity(::Platform::LogType logType) {
  // Switching on the integer sends values outside the enum to the default branch.
  switch (static_cast<std::int32_t>(logType)) {
    case 0:
      return 3;
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 6;
    case 4:
      return 3;
    default:
      throw Lumora::ArgumentOutOfRangeException("logType");
  }
}

void SyslogClient::LogFormat(::Platform::LogType logType, const void*, std::string_view format,
                             std::span<const std::string> args) {
  // This local copy keeps the connection alive until Send returns. With none set, the call ends
  // before any text is built.
  const auto client = CurrentClient();
  if (!client) return;
  try {
    const int severity = Severity(logType);
    client->Send(SyslogConnection::FacilityUser, severity, LinePrefix() + Fill(format, args));
  } catch (...) {
    // Inside the logging code: nothing may escape, and logging the failure would recurse.
  }
}

void SyslogClient::LogException(const std::exception* exception, const void*) {
  const auto client = CurrentClient();
  if (!client) return;
  try {
    // Always severity 2, critical. A null exception still sends the prefix and the line break.
    client->Send(SyslogConnection::FacilityUser, 2,
                 LinePrefix() + "\n" + (exception ? exception->what() : ""));
  } catch (...) {
  }
}

void SyslogClient::RunSpeedTest(SyslogProtocol protocol, std::uint16_t port) {
  const std::string host = "127.0.0.1";
  Lumora::Utils::Logger::Debug::Log(
      Lumora::StringFormat("[{0}] - Init: connecting to {1}:{2} using {3} protocol.", "SyslogClient", host,
                           port, ToString(protocol)));
  // A connection of its own, so the test neither needs nor disturbs the one given to SetClient.
  SyslogConnection connection;
  if (!connection.Open(host, port, protocol)) {
    Lumora::Utils::Logger::Debug::LogError("[SyslogClient] - RunSpeedTest: cannot connect to " + host + ":" +
                                           std::to_string(port));
    return;
  }
  constexpr int Count = 111000;
  const auto start = std::chrono::steady_clock::now();
  std::cout << "Syslog client: sending messages..." << std::endl;
  std::string text;
  for (int index = 0; index < Count; ++index) {
    // One dot per thousand messages, at index 999, 1999 and so on: 111 dots in all.
    if (index % 1000 == 999) std::cout << '.';
    text = std::to_string(index) + " (" + std::string(ToString(protocol)) + ") TEST TEST TEST";
    connection.Send(SyslogConnection::FacilityUser, 7, text);
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::cout << std::endl;
  std::cout << "Syslog client: sent " << Count << " messages in "
            << Lumora::TimeSpan::FromMilliseconds(static_cast<double>(elapsed)).ToString() << "."
            << std::endl;
  // The constant is Count × 1000, because elapsed is in milliseconds: 500 ms gives 222000
  // messages/sec. The minimum of 1 prevents a division by zero on a run shorter than a
  // millisecond.
  std::cout << "Syslog client: speed cca " << 111000000LL / std::max<long long>(1, elapsed)
            << " messages/sec." << std::endl;
  connection.Close();
}

void SyslogClient::Internal::ResetForTests() {
  g_ref = nullptr;
  SetClient(nullptr);
}

}  // namespace Korvane::Integrations
