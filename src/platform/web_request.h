// Engine web requests (GET, POST, PUT with time-outs) over libcurl's multi interface.
// Main thread only: nothing runs in the background; WebRequestManager::Poll, called once per frame, drives
// the transfers and runs completion handlers there, never from inside libcurl.
//
// Usage:
//   auto request = Platform::WebRequest::Get("https://example.test/data.json");
//   request->SetTimeout(10);
//   request->SetCompleted([](Platform::WebRequest& r) { if (r.IsSuccess()) Use(r.Text()); });
//   request->Send();            // completion arrives in a later WebRequestManager::Default().Poll()
//
// Safety: only https addresses are accepted; certificates and host names are always verified. Tests trust
// their throw-away certificate through WebRequestSettings::CaFile and may allow plain http to loopback
// hosts through WebRequestSettings::AllowHttpOnLoopback. Redirects are followed to https addresses only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// Whether an address may be requested: https only, plain http only to a loopback host when
// allowHttpOnLoopback (a test setting). On false, *reason says why.
bool IsSecureUrlAllowed(const std::string& url, bool allowHttpOnLoopback, std::string* reason);

class FrameLoop;
class WebRequestManager;

enum class WebRequestMethod : std::uint8_t { Get = 0, Post = 1, Put = 2 };

// Outcome of a request, as the engine reports it.
enum class WebRequestResult : std::uint8_t {
  InProgress = 0,           // not sent yet or still running
  Success = 1,              // an answer with a status below 400
  ConnectionError = 2,      // refused address, DNS, TLS, time-out, aborted
  ProtocolError = 3,        // the server answered with a status of 400 or more
  DataProcessingError = 4,  // the answer could not be taken (too large, broken transfer encoding)
};

std::string_view ToString(WebRequestResult result);

// Process-wide settings of every web request (see WebRequestManager::Settings()).
struct WebRequestSettings {
  // PEM file of trusted certificate authorities; empty uses the system's store. Tests point it at the
  // self-signed certificate of their local server.
  std::string CaFile;
  // Test-only: accept plain http when the host is 127.0.0.1, localhost or [::1]. https is required otherwise.
  bool AllowHttpOnLoopback = false;
  // Upper bound of a response body; a longer answer fails with DataProcessingError instead of filling memory.
  std::size_t MaxResponseBytes = 64u * 1024u * 1024u;  // 64 MiB: well above the largest design-data file
  // A stepped run's frames do not follow the machine's time, so an answer would arrive on whichever frame
  // the network let it: with this on, Poll waits until every running transfer has ended, and each answer
  // comes on the first frame after its Send in every run. seconds; 0 (the default) waits for nothing. Past
  // the bound the transfers still running go on to later frames.
  double SettleEachPollSeconds = 0;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using CompletedHandler = std::function<void(WebRequest&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // body is copied; contentType goes to the Content-Type header (empty: none).
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/json");
  static std::shared_ptr<WebRequest> Put(std::string url, std::string body,
                                         std::string contentType = "application/json");

  // Requests live in a shared_ptr (the manager keeps running ones alive); use the factories above.
  WebRequest(WebRequestMethod method, std::string url, std::string body, std::string contentType);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  WebRequestMethod Method() const { return _method; }
  const std::string& Url() const { return _url; }

  // seconds for the whole transfer; 0 waits without limit (the engine's default).
  int Timeout() const { return _timeoutSeconds; }
  void SetTimeout(int seconds);
  // Adds a request header; before Send only.
  void SetRequestHeader(std::string name, std::string value);
  // Called once, from WebRequestManager::Poll, when the request is done (also after a refused address).
  void SetCompleted(CompletedHandler handler);

  // Starts the request on the default manager (or the given one). A second Send is a programmer error and
  // is ignored. An address that is not allowed completes with ConnectionError at the next Poll.
  void Send();
  void Send(WebRequestManager& manager);
  // Stops a running request; it completes with ConnectionError "Request aborted" at the next Poll.
  void Abort();

  bool IsDone() const { return _result != WebRequestResult::InProgress; }
  WebRequestResult Result() const { return _result; }
  bool IsSuccess() const { return _result == WebRequestResult::Success; }
  long ResponseCode() const { return _responseCode; }  // HTTP status; 0 when no answer came
  const std::string& Error() const { return _error; }  // empty on success
  const std::string& Text() const { return _body; }    // response body (bytes as received)
  std::size_t DownloadedBytes() const { return _body.size(); }

 private:
  friend class WebRequestManager;
  struct CurlState;

  WebRequestMethod _method;
  std::string _url;
  std::string _requestBody;
  std::string _contentType;
  std::vector<std::pair<std::string, std::string>> _headers;
  int _timeoutSeconds = 0;
  CompletedHandler _completed;

  bool _sent = false;
  WebRequestResult _result = WebRequestResult::InProgress;
  long _responseCode = 0;
  std::string _error;
  std::string _body;
  bool _overflow = false;  // body passed MaxResponseBytes
  std::unique_ptr<CurlState> _curl;
  WebRequestManager* _manager = nullptr;
};

// Owner of the libcurl multi handle and of every running request. One default instance per process;
// tests may make their own or reset the default.
class WebRequestManager {
 public:
  WebRequestManager();
  ~WebRequestManager();
  WebRequestManager(const WebRequestManager&) = delete;
  WebRequestManager& operator=(const WebRequestManager&) = delete;

  // The process manager; polled in the Update phase of FrameLoop::Main() (attached when first used).
  static WebRequestManager& Default();
  // Aborts everything in flight (no handlers run), closes kept-alive connections and restores default
  // settings. Tests only.
  static void ResetDefaultForTests();

  WebRequestSettings& Settings() { return _settings; }
  const WebRequestSettings& Settings() const { return _settings; }

  // Once per frame: advances the transfers without blocking and runs the handlers of finished requests.
  void Poll();
  // Registers Poll with the loop's Update phase; Detach removes it.
  void AttachTo(FrameLoop& loop);
  void Detach();
  // Blocks up to timeoutMs for socket activity, then polls. For loops outside a frame (tests, tools).
  void WaitAndPoll(int timeoutMs);
  std::size_t RunningCount() const { return _running.size(); }

  // Whether an address may be requested under the current settings; on false, *reason says why.
  bool IsUrlAllowed(const std::string& url, std::string* reason) const;

 private:
  friend class WebRequest;
  struct MultiState;

  void Start(const std::shared_ptr<WebRequest>& request);
  void Abort(WebRequest& request);
  void CollectFinished();
  void RunCompleted();
  void AbortAll();

  WebRequestSettings _settings;
  std::unique_ptr<MultiState> _multi;
  std::vector<std::shared_ptr<WebRequest>> _running;
  std::vector<std::shared_ptr<WebRequest>> _finished;   // handlers still to run, in completion order
  std::vector<std::shared_ptr<WebRequest>> _finishing;  // scratch of RunCompleted
  FrameLoop* _loop = nullptr;
  std::uint64_t _loopHandler = 0;
};

}  // namespace Platform
