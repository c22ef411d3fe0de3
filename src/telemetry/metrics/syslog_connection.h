// A small syslog client: RFC 5424 messages over UDP (one datagram each) or TCP (octet-counted frames) to
// one host and port. Any thread; one lock per connection.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace Korvane::Integrations {

enum class SyslogProtocol : std::uint8_t { Udp = 0, Tcp = 1 };
std::string_view ToString(SyslogProtocol protocol);

class SyslogConnection {
 public:
  // A message longer than this is cut: a datagram must stay deliverable and a log line bounded.
  static constexpr std::size_t MaxMessageBytes = 2048;
  static constexpr int FacilityUser = 1;

  SyslogConnection() = default;
  ~SyslogConnection();
  SyslogConnection(const SyslogConnection&) = delete;
  SyslogConnection& operator=(const SyslogConnection&) = delete;

  // Numeric IPv4 or IPv6 host (the syslog service is local or named by configuration). False on failure.
  bool Open(const std::string& host, std::uint16_t port, SyslogProtocol protocol);
  void Close();
  bool IsOpen() const;
  // "<PRI>1 - HOST APP PROCID - - MSG" with PRI = facility × 8 + severity. False when it could not be sent.
  bool Send(int facility, int severity, std::string_view text);

  // The framed message Send would write (tests).
  static std::string Format(int facility, int severity, std::string_view text);

 private:
  mutable std::mutex _mutex;
  int _socket = -1;
  SyslogProtocol _protocol = SyslogProtocol::Udp;
};

}  // namespace Korvane::Integrations
