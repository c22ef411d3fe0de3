// HTTPS client of one lobby peer on libcurl's multi interface: POSTs texts, keeps its own cookie store,
// and is collected once per frame by Poll (nothing runs in the background, no callback reaches game code).
// Time-outs are measured on the platform clock's real time, so tests step time instead of waiting.
// Owned by HttpProtocol::Client; main thread only.
//
// Safety: only https addresses are posted to, with certificate and host-name verification always on.
// Tests trust their throw-away certificate through CaFile and may allow plain http to loopback hosts
// through AllowHttpOnLoopback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Network::Stack {

struct HttpClientSettings {
  // PEM file of trusted certificate authorities; empty uses the system's store.
  std::string CaFile;
  // Test-only: accept plain http when the host is 127.0.0.1, localhost or [::1].
  bool AllowHttpOnLoopback = false;
  double TimeoutSeconds = 10.0;  // real seconds from post to complete answer
  // Upper bound of an answer; a longer one fails instead of filling memory (replies are a few KiB).
  std::size_t MaxResponseBytes = 16u * 1024u * 1024u;
};

// One request in flight and, once done, its outcome.
struct HttpResponse {
  enum class EState : std::uint8_t {
    Running = 0,
    Completed = 1,  // an HTTP answer came (any status)
    Faulted = 2,    // transport error: refused address, DNS, TLS, broken transfer
    Canceled = 3,   // the time-out passed
  };

  EState State = EState::Running;
  long StatusCode = 0;
  std::string Reason;               // reason text of the status line (empty over HTTP/2)
  std::int64_t ContentLength = -1;  // declared by the server; -1 when not declared
  std::string Body;
  std::string Error;  // transport error text when Faulted

  bool IsDone() const { return State != EState::Running; }
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a POST of the text (Content-Type "text/plain; charset=utf-8"). An address that is not allowed
  // gives a response that is already Faulted with the reason.
  std::shared_ptr<HttpResponse> PostText(const std::string& url, std::string body);
  // Advances the transfers without blocking, marks finished ones, cancels those past their time-out.
  void Poll();
  // Blocks up to timeoutMs for socket activity of a running transfer (tools and tests), then polls.
  void WaitAndPoll(int timeoutMs);
  std::size_t RunningCount() const { return _transfers.size(); }

  const HttpClientSettings& Settings() const { return _settings; }
  // Whether the address may be posted to; on false, *reason says why.
  bool IsUrlAllowed(const std::string& url, std::string* reason) const;

 private:
  struct Transfer;
  struct Handles;

  void Finish(std::size_t index, HttpResponse::EState state);

  HttpClientSettings _settings;
  std::unique_ptr<Handles> _handles;
  std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace Korvane::Network::Stack
