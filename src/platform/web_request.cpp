// Engine web requests over libcurl's multi interface; see web_request.h. Main thread only.
#include "platform/web_request.h"

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>

namespace Platform {

namespace {

// libcurl's detail without the time it took ("Failed to connect to 127.0.0.1 port 9 after 3 ms: ..."): the
// same failure reads the same every time, so that callers can tell a new failure from the last one.
std::string WithoutElapsedTime(std::string text) {
  // In "port 9 after 3 ms: refused", at stands on the space before "after", at + 7 on the 3, and
  // end just behind it; " ms" matches there, so " after 3 ms" goes and "port 9: refused" remains.
  for (std::size_t at = text.find(" after "); at != std::string::npos; at = text.find(" after ", at + 1)) {
    std::size_t end = at + 7;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // No digit follows, so this "after" is ordinary wording and stays.
    if (end == at + 7) continue;
    for (const std::string_view unit : {std::string_view(" milliseconds"), std::string_view(" ms")}) {
      // When the digits end the text, end equals its size; compare accepts that position and
      // simply finds no match.
      if (text.compare(end, unit.size(), unit) == 0) {
        text.erase(at, end + unit.size() - at);
        break;
      }
    }
  }
  return text;
}

// libcurl's global set-up has to come before its other calls; the flag lets each manager ask for
// it while it runs once per process.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An exact match on the host text. The bracketed form is how libcurl's URL parser returns an IPv6
// host.
bool IsLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

void ReportHandlerError(const char* what) {
  LogOutput::Log(LogType::Exception,
                 std::string("[WebRequestManager] - Poll: completion handler failed: ") + what);
}

}  // namespace

std::string_view ToString(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  // Reached only by a value cast from outside the enumerators.
  return "Unknown";
}

// [SECTION] WebRequest

struct WebRequest::CurlState {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // libcurl writes here while the handle lives. It starts empty, so CollectFinished can tell
  // whether a detail was written.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still refers to the header list. It must already have
  // left the multi handle, which is why users of _curl remove it there before resetting the state.
  ~CurlState() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(WebRequestMethod::Get, std::move(url), std::string(), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  return std::make_shared<WebRequest>(WebRequestMethod::Post, std::move(url), std::move(body),
                                      std::move(contentType));
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body, std::string contentType) {
  return std::make_shared<WebRequest>(WebRequestMethod::Put, std::move(url), std::move(body),
                                      std::move(contentType));
}

WebRequest::WebRequest(WebRequestMethod method, std::string url, std::string body, std::string contentType)
    : _method(method),
      _url(std::move(url)),
      _requestBody(std::move(body)),
      _contentType(std::move(contentType)) {}

// Defaulted here, where CurlState is a complete type and can be destroyed.
WebRequest::~WebRequest() = default;

void WebRequest::SetTimeout(int seconds) {
  // Zero, which negative values also become, means no time limit. Start reads the value, so a
  // change after Send has no effect on the transfer.
  _timeoutSeconds = seconds < 0 ? 0 : seconds;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  // Start copies the headers into libcurl's list, so later additions could not reach the transfer.
  if (_sent) return;
  _headers.emplace_back(std::move(name), std::move(value));
}

// Can still be set after Send: even a request refused at once is only queued, and its handler is
// read when RunCompleted gets to it.
void WebRequest::SetCompleted(CompletedHandler handler) {
  _completed = std::move(handler);
}

void WebRequest::Send() {
  Send(WebRequestManager::Default());
}

// A request object is sent once, whatever the outcome; a retry needs a new one. It must be owned
// by a shared_ptr, as the factory methods arrange, for shared_from_this to work.
void WebRequest::Send(WebRequestManager& manager) {
  if (_sent) return;
  _sent = true;
  manager.Start(shared_from_this());
}

void WebRequest::Abort() {
  if (_manager != nullptr && !IsDone()) _manager->Abort(*this);
}

// [SECTION] WebRequestManager

struct WebRequestManager::MultiState {
  CURLM* multi = nullptr;
  MultiState() : multi(curl_multi_init()) {}
  ~MultiState() {
    if (multi != nullptr) curl_multi_cleanup(multi);
  }
};

WebRequestManager::WebRequestManager() {
  GlobalInitOnce();
  // Made in the body rather than in the initializer list, so that the global set-up comes first.
  _multi = std::make_unique<MultiState>();
  _running.reserve(16);
  _finished.reserve(16);
  _finishing.reserve(16);
}

// Detaching first stops the loop from calling a dying manager; AbortAll then takes the easy
// handles out while the multi handle still exists. Handlers of unfinished requests are not called.
WebRequestManager::~WebRequestManager() {
  Detach();
  AbortAll();
}

void WebRequestManager::AttachTo(FrameLoop& loop) {
  Detach();
  _loop = &loop;
  // The handler captures the bare this pointer, so it must be removed before the manager goes; the
  // destructor does so through Detach.
  _loopHandler = loop.AddHandler(EFramePhase::Update, [this] { Poll(); });
}

void WebRequestManager::Detach() {
  if (_loop == nullptr) return;
  _loop->Remove(_loopHandler);
  _loop = nullptr;
  _loopHandler = 0;
}

namespace {
std::unique_ptr<WebRequestManager>& DefaultSlot() {
  FrameLoop::Main();  // made first, so it outlives the manager at exit
  static std::unique_ptr<WebRequestManager> instance;
  return instance;
}
}  // namespace

WebRequestManager& WebRequestManager::Default() {
  FrameLoop& loop = FrameLoop::Main();
  auto& slot = DefaultSlot();
  if (!slot) {
    slot = std::make_unique<WebRequestManager>();
    slot->AttachTo(loop);
  }
  return *slot;
}

void WebRequestManager::ResetDefaultForTests() {
  auto& slot = DefaultSlot();
  if (!slot) return;
  // Has to precede the new multi handle, since running requests are still registered with the old
  // one. The manager object itself stays, attached to its loop, so references from Default remain
  // valid.
  slot->AbortAll();
  slot->_multi = std::make_unique<MultiState>();  // drops cached connections, so test servers stop at once
  slot->_settings = WebRequestSettings{};
}

// Accepts https for any host, and http only for a loopback host when the flag allows it. The
// reason is written only on refusal and may be null.
bool IsSecureUrlAllowed(const std::string& url, bool allowHttpOnLoopback, std::string* reason) {
  auto fail = [reason](const char* text) {
    if (reason != nullptr) *reason = text;
    return false;
  };
  CURLU* handle = curl_url();
  if (handle == nullptr) return fail("Out of memory");
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> guard(handle, &curl_url_cleanup);
  // With flags 0 the parser guesses no scheme, so an address without one is refused as invalid.
  if (url.empty() || curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return fail("Invalid address");
  }
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(handle, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    // Either pointer may still be null here, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    return fail("Invalid address");
  }
  const std::string schemeText = scheme;
  const std::string hostText = host;
  curl_free(scheme);
  curl_free(host);
  if (schemeText == "https") return true;
  if (schemeText == "http" && allowHttpOnLoopback && IsLoopbackHost(hostText)) return true;
  return fail("Insecure connection not allowed");
}

bool WebRequestManager::IsUrlAllowed(const std::string& url, std::string* reason) const {
  return IsSecureUrlAllowed(url, _settings.AllowHttpOnLoopback, reason);
}

// Failures here do not call the handler: the request goes to _finished and the next Poll delivers
// it, so a handler never runs inside Send.
void WebRequestManager::Start(const std::shared_ptr<WebRequest>& request) {
  // Set before anything else because the write callback reaches the size limit through it.
  request->_manager = this;
  std::string reason;
  if (!IsUrlAllowed(request->_url, &reason)) {
    request->_result = WebRequestResult::ConnectionError;
    request->_error = reason;
    _finished.push_back(request);
    return;
  }

  auto state = std::make_unique<WebRequest::CurlState>();
  state->easy = curl_easy_init();
  if (state->easy == nullptr) {
    request->_result = WebRequestResult::ConnectionError;
    request->_error = "Cannot create request";
    _finished.push_back(request);
    return;
  }
  CURL* easy = state->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->_url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A request dropped while its name is still being resolved (at the process's end, say) leaves the
  // resolver thread to finish on its own instead of waiting for it: an unresolvable collector held the
  // exit for the resolver's whole time-out.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, _settings.AllowHttpOnLoopback ? "http,https" : "https");
  // Redirects may lead only to https, even from a loopback http address, so a redirect cannot get
  // round the check made on the first address.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without a file, libcurl's default certificate authorities apply.
  if (!_settings.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, _settings.CaFile.c_str());
  if (request->_timeoutSeconds > 0) {
    // Limits the whole transfer, including name lookup and connecting: 30 seconds become 30000 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request->_timeoutSeconds) * 1000L);
  }
  // The plus sign turns the lambda into a plain function pointer, which the variadic
  // curl_easy_setopt needs.
  curl_easy_setopt(
      easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* owner = static_cast<WebRequest*>(user);
        const size_t bytes = size * count;
        const size_t limit = owner->_manager->_settings.MaxResponseBytes;
        // Data comes in pieces, so the limit applies to the running total. With a limit of 10 and
        // 8 bytes held, a piece of 2 fits, while a piece of 3 is refused whole and the body stays
        // at 8.
        if (owner->_body.size() + bytes > limit) {
          // Lets CollectFinished tell an oversized response from other write errors.
          owner->_overflow = true;
          return 0;  // stops the transfer with a write error
        }
        owner->_body.append(data, bytes);
        return bytes;
      });
  // A bare pointer: the shared_ptr in _running keeps the request alive while its handle is in the
  // multi handle.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());

  switch (request->_method) {
    case WebRequestMethod::Get:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
    case WebRequestMethod::Put:
      // The body options below would make this a POST; this replaces only the method word, so both
      // methods share the rest.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
      [[fallthrough]];
    case WebRequestMethod::Post:
      // libcurl keeps this pointer without copying, so _requestBody must not change until the
      // transfer ends. The explicit size lets a body contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->_requestBody.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request->_requestBody.size()));
      break;
  }

  // No "Expect: 100-continue" round trip for bodies: the engine sends them at once.
  state->headers = curl_slist_append(state->headers, "Expect:");
  // With no content type given, libcurl adds its own form type to a body.
  if (request->_method != WebRequestMethod::Get && !request->_contentType.empty()) {
    const std::string line = "Content-Type: " + request->_contentType;
    state->headers = curl_slist_append(state->headers, line.c_str());
  }
  for (const auto& [name, value] : request->_headers) {
    const std::string line = name + ": " + value;
    state->headers = curl_slist_append(state->headers, line.c_str());
  }
  // The list is not copied either; CurlState frees it after the handle.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headers);

  request->_curl = std::move(state);
  // Only registers the transfer; network work happens when Poll or WaitAndPoll drives the multi
  // handle.
  if (curl_multi_add_handle(_multi->multi, easy) != CURLM_OK) {
    request->_curl.reset();
    request->_result = WebRequestResult::ConnectionError;
    request->_error = "Cannot start request";
    _finished.push_back(request);
    return;
  }
  _running.push_back(request);
}

void WebRequestManager::Abort(WebRequest& request) {
  auto it =
      std::find_if(_running.begin(), _running.end(), [&](const auto& r) { return r.get() == &request; });
  // Already finished or refused: its result stands.
  if (it == _running.end()) return;
  // Erasing may drop the last other reference, and the request is still needed below.
  std::shared_ptr<WebRequest> keep = *it;
  _running.erase(it);
  if (keep->_curl) {
    curl_multi_remove_handle(_multi->multi, keep->_curl->easy);
    keep->_curl.reset();
  }
  keep->_result = WebRequestResult::ConnectionError;
  keep->_error = "Request aborted";
  // Unlike AbortAll, this keeps the handler, which learns of the abort at the next RunCompleted.
  _finished.push_back(std::move(keep));
}

void WebRequestManager::CollectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(_multi->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Handle and code are copied out because the message is no longer valid once the handle is
    // removed from the multi handle.
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    auto it = std::find_if(_running.begin(), _running.end(),
                           [easy](const auto& r) { return r->_curl && r->_curl->easy == easy; });
    if (it == _running.end()) {
      curl_multi_remove_handle(_multi->multi, easy);
      continue;
    }
    std::shared_ptr<WebRequest> request = *it;
    _running.erase(it);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no response arrived, for example after a failed connection.
    request->_responseCode = status;
    if (code == CURLE_OK) {
      // libcurl counts a complete HTTP exchange as success whatever its status, so the status
      // decides here: 304 gives Success, 404 gives ProtocolError with the text "HTTP/1.1 404". The
      // body is kept in both cases.
      if (status >= 400) {
        request->_result = WebRequestResult::ProtocolError;
        request->_error = "HTTP/1.1 " + std::to_string(status);
      } else {
        request->_result = WebRequestResult::Success;
      }
    } else if (request->_overflow) {
      // Tested ahead of the general case, where libcurl's code would show only a write error.
      request->_result = WebRequestResult::DataProcessingError;
      request->_error = "Response larger than " + std::to_string(_settings.MaxResponseBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      request->_result = WebRequestResult::ConnectionError;
      request->_error = "Request timeout";
    } else {
      request->_result = WebRequestResult::ConnectionError;
      const char* detail = request->_curl->errorBuffer;
      request->_error = WithoutElapsedTime(detail[0] != '\0' ? detail : curl_easy_strerror(code));
    }
    // Comes after the status and error buffer were read, as both go with the handle.
    curl_multi_remove_handle(_multi->multi, easy);
    request->_curl.reset();
    _finished.push_back(std::move(request));
  }
}

void WebRequestManager::RunCompleted() {
  if (_finished.empty()) return;
  // _finishing is empty here, so the swap leaves _finished free for requests that handlers send or
  // abort. Those wait for a later RunCompleted instead of growing the list being walked.
  _finishing.swap(_finished);
  for (auto& request : _finishing) {
    // Taken out before the call: it runs once, and a handler holding its own request does not leak.
    WebRequest::CompletedHandler handler = std::move(request->_completed);
    // A moved-from std::function has an unspecified state; this makes it surely empty.
    request->_completed = nullptr;
    if (!handler) continue;
    // Caught per request, so one failing handler does not keep the others from running or the list
    // from being cleared.
    try {
      handler(*request);
    } catch (const std::exception& e) {
      ReportHandlerError(e.what());
    } catch (...) {
      ReportHandlerError("unknown error");
    }
  }
  _finishing.clear();
}

void WebRequestManager::Poll() {
  if (!_running.empty()) {
    int stillRunning = 0;
    curl_multi_perform(_multi->multi, &stillRunning);
    // With a positive setting, Poll blocks until the running transfers end or the time is up,
    // measured on the system clock. Otherwise it does one step and returns.
    if (_settings.SettleEachPollSeconds > 0 && stillRunning > 0) {
      WallClock& wall = WallClock::System();
      const auto deadline =
          wall.SteadyNow() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(_settings.SettleEachPollSeconds));
      while (stillRunning > 0 && wall.SteadyNow() < deadline) {
        // Waiting in short slices keeps the deadline check regular, so one wait overruns it by
        // about 50 ms at most.
        curl_multi_poll(_multi->multi, nullptr, 0, 50, nullptr);  // ms; wakes early on socket activity
        curl_multi_perform(_multi->multi, &stillRunning);
      }
    }
    CollectFinished();
  }
  // Runs even with no transfer active, since requests refused by Start wait only in _finished.
  RunCompleted();
}

void WebRequestManager::WaitAndPoll(int timeoutMs) {
  if (!_running.empty()) {
    int stillRunning = 0;
    // Starts newly added transfers, so the wait below has their sockets to watch. If they all end
    // at once, or none is running, there is no wait.
    curl_multi_perform(_multi->multi, &stillRunning);
    if (stillRunning > 0) curl_multi_poll(_multi->multi, nullptr, 0, timeoutMs, nullptr);
  }
  Poll();
}

// Ends everything without calling a handler. Requests that had already finished keep their result
// and lose only their handler.
void WebRequestManager::AbortAll() {
  for (auto& request : _running) {
    if (request->_curl) {
      curl_multi_remove_handle(_multi->multi, request->_curl->easy);
      request->_curl.reset();
    }
    request->_result = WebRequestResult::ConnectionError;
    request->_error = "Request aborted";
    // Dropped because callers may still hold the request, and a handler that captures its own
    // request would keep it alive for good.
    request->_completed = nullptr;
  }
  _running.clear();
  for (auto& request : _finished) request->_completed = nullptr;
  _finished.clear();
}

}  // namespace Platform
