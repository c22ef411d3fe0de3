// Sockets of the syslog client. Any thread.
#include "telemetry/metrics/syslog_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace Korvane::Integrations {

namespace {

std::string HostName() {
  char name[256] = {};
  // The last byte stays zero, so a name that fills the buffer is still terminated. "-" is the RFC
  // 5424 mark for an absent value.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "-";
  std::string host(name);
  for (char& c : host) {
    // A space would end the HOST field early and shift every header field after it.
    if (c == ' ') c = '_';
  }
  return host;
}

}  // namespace

std::string_view ToString(SyslogProtocol protocol) {
  return protocol == SyslogProtocol::Tcp ? "TCP" : "UDP";
}

SyslogConnection::~SyslogConnection() {
  Close();
}

bool SyslogConnection::Open(const std::string& host, std::uint16_t port, SyslogProtocol protocol) {
  // Must precede the lock: Close takes the same non-recursive mutex.
  Close();
  std::lock_guard lock(_mutex);
  sockaddr_storage address{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  // Only numeric addresses parse; a name such as "localhost" fails both attempts and returns
  // false.
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    return false;
  }
  const int fd = ::socket(address.ss_family, protocol == SyslogProtocol::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
  if (fd < 0) return false;
  // For UDP this only fixes the peer and sends nothing, so success does not show that anyone is
  // listening. For TCP it performs the handshake.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return false;
  }
  _socket = fd;
  _protocol = protocol;
  return true;
}

void SyslogConnection::Close() {
  std::lock_guard lock(_mutex);
  if (_socket >= 0) ::close(_socket);
  // Makes a second Close do nothing and later Send calls return false.
  _socket = -1;
}

bool SyslogConnection::IsOpen() const {
  std::lock_guard lock(_mutex);
  return _socket >= 0;
}

std::string SyslogConnection::Format(int facility, int severity, std::string_view text) {
  // Looked up on the first call and reused for the life of the process.
  static const std::string host = HostName();
  std::string message = "<" + std::to_string(facility * 8 + severity) + ">1 - " + host + " korvane " +
                        std::to_string(::getpid()) + " - - ";
  // A 40-byte header leaves 2008 bytes for text. The comparison keeps the unsigned subtraction
  // from wrapping if the header alone reached the limit.
  message.append(text.substr(0, MaxMessageBytes > message.size() ? MaxMessageBytes - message.size() : 0));
  return message;
}

bool SyslogConnection::Send(int facility, int severity, std::string_view text) {
  // Built before locking, so other senders do not wait for string work.
  const std::string message = Format(facility, severity, text);
  std::lock_guard lock(_mutex);
  if (_socket < 0) return false;
  if (_protocol == SyslogProtocol::Udp) {
    // MSG_NOSIGNAL makes a broken connection a failed call instead of a SIGPIPE that could end the
    // process.
    return ::send(_socket, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
  }
  // RFC 6587 octet counting: "<length> <message>".
  const std::string frame = std::to_string(message.size()) + " " + message;
  std::size_t sent = 0;
  // A stream socket may accept only part of the frame, so the rest is sent in further rounds. The
  // lock is held throughout, which keeps frames from different threads from mixing.
  while (sent < frame.size()) {
    const ssize_t n = ::send(_socket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace Korvane::Integrations
