// HTTPS client of a lobby peer on libcurl's multi interface; see http_client.h. Main thread only.
#include "messaging/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/clock.h"
#include "platform/web_request.h"

namespace Korvane::Network::Stack {

namespace {

// Runs each POST as a libcurl easy handle attached to one multi handle, with progress made only
// while Poll or WaitAndPoll is being called. PostText fills a Transfer, gives libcurl pointers
// into it and returns a shared HttpResponse that the caller can watch. The callbacks fill that
// response during curl_multi_perform; Poll then turns libcurl's result into a final state, and
// Finish detaches and frees the transfer. The response outlives the transfer for as long as the
// caller holds it.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Deadlines are both set and checked with this one clock, so the two values can be compared
// directly.
double Now() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

}  // namespace

// Owns the multi and share handles. The share needs no lock callbacks as long as everything stays
// on one thread.
struct HttpClient::Handles {
  CURLM* Multi = nullptr;
  CURLSH* Share = nullptr;  // the client's own cookie store, shared by its requests

  // Either handle may be null after a failed init: without a share, requests run with separate
  // cookies, while without a multi handle PostText refuses to start.
  Handles() : Multi(curl_multi_init()), Share(curl_share_init()) {
    if (Share != nullptr) {
      curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
      curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
      curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
  }
  ~Handles() {
    if (Multi != nullptr) curl_multi_cleanup(Multi);
    if (Share != nullptr) curl_share_cleanup(Share);
  }
};

// Everything one request needs until it ends. It lives behind a unique_ptr because libcurl keeps
// raw pointers to it, its Body and its ErrorBuffer; its address must not change when the vector
// grows or erases.
struct HttpClient::Transfer {
  std::shared_ptr<HttpResponse> Response;
  CURL* Easy = nullptr;
  curl_slist* Headers = nullptr;
  std::string Url;
  std::string Body;
  double Deadline = 0;  // real seconds
  std::size_t MaxBytes = 0;
  bool Overflow = false;
  char ErrorBuffer[CURL_ERROR_SIZE] = {};

  // The easy handle still refers to the header list, so it is cleaned up first. It must already be
  // off the multi handle, which Finish and the client's destructor see to.
  ~Transfer() {
    if (Easy != nullptr) curl_easy_cleanup(Easy);
    if (Headers != nullptr) curl_slist_free_all(Headers);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A chunk that fills the limit exactly is accepted. With a limit of 1000 and 900 bytes stored,
    // a chunk of 100 is appended and one of 101 sets Overflow, which lets Poll report the size
    // instead of a general write error.
    if (self->Response->Body.size() + bytes > self->MaxBytes) {
      self->Overflow = true;
      return 0;  // stops the transfer with a write error
    }
    self->Response->Body.append(data, bytes);
    return bytes;
  }

  // Keeps the reason text of the last status line ("HTTP/1.1 503 Service Unavailable").
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
      // In "HTTP/1.1 503 Service Unavailable" the spaces are at 8 and 12, so the reason starts at
      // 13. A line without a second space gives an empty reason.
      const std::size_t first = line.find(' ');
      const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
      std::string_view reason =
          second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
      self->Response->Reason = std::string(reason);
    }
    // Any other count would make libcurl abort the transfer, so lines of no interest are
    // acknowledged too.
    return bytes;
  }
};

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)) {
  // Must run before Handles is built, since its constructor already calls into libcurl.
  GlobalInitOnce();
  _handles = std::make_unique<Handles>();
  _transfers.reserve(32);
}

HttpClient::~HttpClient() {
  for (auto& transfer : _transfers) {
    if (_handles->Multi != nullptr && transfer->Easy != nullptr) {
      curl_multi_remove_handle(_handles->Multi, transfer->Easy);
    }
  }
  _transfers.clear();  // easy handles go before the share handle they use
}

bool HttpClient::IsUrlAllowed(const std::string& url, std::string* reason) const {
  return Platform::IsSecureUrlAllowed(url, _settings.AllowHttpOnLoopback, reason);
}

// Never returns null: a failure to start is reported through a response that is already Faulted,
// and such a request never enters _transfers.
std::shared_ptr<HttpResponse> HttpClient::PostText(const std::string& url, std::string body) {
  auto response = std::make_shared<HttpResponse>();
  std::string reason;
  if (!IsUrlAllowed(url, &reason)) {
    response->State = HttpResponse::EState::Faulted;
    response->Error = reason;
    return response;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->Response = response;
  transfer->Url = url;
  transfer->Body = std::move(body);
  transfer->Deadline = Now() + _settings.TimeoutSeconds;
  transfer->MaxBytes = _settings.MaxResponseBytes;
  transfer->Easy = curl_easy_init();
  if (transfer->Easy == nullptr || _handles->Multi == nullptr) {
    response->State = HttpResponse::EState::Faulted;
    response->Error = "Cannot create request";
    return response;
  }
  CURL* easy = transfer->Easy;
  curl_easy_setopt(easy, CURLOPT_URL, transfer->Url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, _settings.AllowHttpOnLoopback ? "http,https" : "https");
  // A redirect comes back as a Completed answer with its 3xx status; its target would not have
  // gone through IsUrlAllowed.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!_settings.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, _settings.CaFile.c_str());
  // Backstop only: the clock-based time-out in Poll normally ends a request first.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>((_settings.TimeoutSeconds + 5.0) * 1000.0));
  if (_handles->Share != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, _handles->Share);
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // libcurl does not copy this data, so Body must stay unchanged until the transfer ends. The
  // explicit size allows zero bytes inside the text.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->Body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->Body.size()));
  transfer->Headers = curl_slist_append(transfer->Headers, "Content-Type: text/plain; charset=utf-8");
  // An empty value removes the header, so libcurl does not hold back a larger body waiting for
  // "100 Continue".
  transfer->Headers = curl_slist_append(transfer->Headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(_handles->Multi, easy) != CURLM_OK) {
    response->State = HttpResponse::EState::Faulted;
    response->Error = "Cannot start request";
    return response;
  }
  _transfers.push_back(std::move(transfer));
  return response;
}

// Takes the transfer out of the list, detaches it and sets the state last, when the other response
// fields are filled. The transfer is freed on return, and later entries move down by one index.
void HttpClient::Finish(std::size_t index, HttpResponse::EState state) {
  std::unique_ptr<Transfer> transfer = std::move(_transfers[index]);
  _transfers.erase(_transfers.begin() + static_cast<std::ptrdiff_t>(index));
  curl_multi_remove_handle(_handles->Multi, transfer->Easy);
  transfer->Response->State = state;
}

void HttpClient::Poll() {
  if (_transfers.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(_handles->Multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(_handles->Multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Both values are copied out now because the message becomes invalid once Finish removes the
    // handle.
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    const auto it = std::find_if(_transfers.begin(), _transfers.end(),
                                 [easy](const auto& transfer) { return transfer->Easy == easy; });
    if (it == _transfers.end()) continue;
    Transfer& transfer = **it;
    HttpResponse& response = *transfer.Response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.StatusCode);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.ContentLength = static_cast<std::int64_t>(length);
    HttpResponse::EState state = HttpResponse::EState::Completed;
    // libcurl's own time-out ends in the same state as the deadline check below, so callers see
    // one kind of time-out.
    if (code == CURLE_OPERATION_TIMEDOUT) {
      state = HttpResponse::EState::Canceled;
    } else if (code != CURLE_OK) {
      state = HttpResponse::EState::Faulted;
      if (transfer.Overflow) {
        response.Error = "Response larger than " + std::to_string(transfer.MaxBytes) + " bytes";
      } else {
        response.Error = transfer.ErrorBuffer[0] != '\0' ? transfer.ErrorBuffer : curl_easy_strerror(code);
      }
    }
    Finish(static_cast<std::size_t>(it - _transfers.begin()), state);
  }
  const double now = Now();
  // Runs backwards because Finish erases: with entries 0 and 2 expired, removing 2 leaves 0 and 1
  // where they were. Finished answers were collected above, so one that completes in this very
  // call is kept even if its deadline has passed.
  for (std::size_t i = _transfers.size(); i-- > 0;) {
    if (now >= _transfers[i]->Deadline) Finish(i, HttpResponse::EState::Canceled);
  }
}

void HttpClient::WaitAndPoll(int timeoutMs) {
  if (!_transfers.empty()) {
    int stillRunning = 0;
    curl_multi_perform(_handles->Multi, &stillRunning);
    // Waits only if the perform above left something running; otherwise a finished answer would
    // sit through the whole time-out before Poll collects it.
    if (stillRunning > 0) curl_multi_poll(_handles->Multi, nullptr, 0, timeoutMs, nullptr);
  }
  Poll();
}

}  // namespace Korvane::Network::Stack
