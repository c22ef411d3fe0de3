// Backend metrics agent: metric table, recording, snapshots, the JSON body and the sender thread's PUT
// over libcurl. Recording: any thread; RunCycle: the sender thread (or a test).
#include "integrations/tracegrid.h"

#include <curl/curl.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/web_request.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;

namespace {

// Gathers named metrics from any thread and sends them as a JSON array from one sender thread.
// Value, Increment and Timer go through Find, which creates a metric on first use; samples stay in
// the Metric until RunCycle takes a snapshot of those that are due. SenderLoop repeats RunCycle
// about once a second until the destructor stops it. The table lock covers only the lookup and
// each metric guards its own numbers, so recording never waits for a request. The Tracegrid
// functions forward to the default agent and do nothing without one.
constexpr std::int32_t DefaultSampleTime = 5;  // seconds
// Bounds the memory spent on refused names; once 64 are remembered, further new names are refused
// without a log line.
constexpr std::size_t MaxLoggedRefusedNames = 64;

// Writes the shortest text that reads back as the same float, with a decimal point put before any
// exponent: 5 becomes "5.0", 0.25 stays as it is, and 1e+20 becomes "1.0e+20".
void AppendFloat(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto exponent = text.find('e');
  const std::string_view mantissa = text.substr(0, exponent);
  out += mantissa;
  if (mantissa.find('.') == std::string_view::npos) out += ".0";  // the receiver wants a decimal point
  if (exponent != std::string_view::npos) out += text.substr(exponent);
}

void AppendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative and be
    // escaped as a control character.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// libcurl aborts the transfer if the callback returns anything but the number of bytes it was
// given.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

// A null Source marks "nothing taken", which is how RunCycle knows to skip the metric.
const Agent::Metric::Snapshot Agent::Metric::Snapshot::Empty{};

// [SECTION] Metric

Agent::Metric::Metric(std::string name, EKind kind, std::int32_t sampleTime, double now)
    : Name(std::move(name)), _kind(kind), _lastSendTime(now), _sampleTime(sampleTime < 1 ? 5 : sampleTime) {}

std::string_view Agent::Metric::ClassName() const {
  switch (_kind) {
    case EKind::Value:
      return "ValueMetric";
    case EKind::Counter:
      return "CounterMetric";
    case EKind::Timer:
      return "TimerMetric";
  }
  return "Metric";
}

void Agent::Metric::Aggregate(float value) {
  std::lock_guard lock(_mutex);
  if (!std::isfinite(value)) {
    // JSON cannot carry it, and one such sample would make the whole body invalid.
    if (!_refusedLogged) {
      _refusedLogged = true;
      Debug::LogError("[Tracegrid] - Metric " + Name + ": a sample that is not a finite number was refused");
    }
    return;
  }
  // The first sample of a window replaces the start value, which RunCycle later uses to tell
  // whether any sample came in.
  if (value < _min) _min = value;
  if (value > _max) _max = value;
  _sum += value;
  ++_samplesCount;
}

void Agent::Metric::Count(std::int32_t amount) {
  // Relaxed order is enough: only the sum matters, and no other data is published through the
  // counter. Sum, minimum and maximum are left alone, so a counter is sent without them.
  _counter.fetch_add(amount, std::memory_order_relaxed);
}

Agent::Metric::Snapshot Agent::Metric::TakeIfDue(double now) {
  std::lock_guard lock(_mutex);
  const bool counter = _kind == EKind::Counter;
  const std::int64_t total = counter ? _counter.load(std::memory_order_relaxed) : _samplesCount;
  // The age must exceed the sample time: with 5 seconds and a last send at 100, a check at 105
  // takes nothing and one at 105.5 does. An idle metric keeps its old send time, so the next
  // snapshot's Time includes the idle stretch. A counter whose increments cancel out to 0 counts
  // as idle too.
  if (total == 0 || !(now - _lastSendTime > _sampleTime)) return Snapshot::Empty;
  Snapshot snapshot;
  snapshot.Source = this;
  if (counter) {
    // exchange: increments racing with the snapshot land in this window or the next, never nowhere
    const std::int64_t taken = _counter.exchange(0, std::memory_order_relaxed);
    // 32 bits on the wire: saturate rather than wrap
    snapshot.Samples = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        taken, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  } else {
    snapshot.Samples = _samplesCount;
  }
  // Samples can be 0 here even after the check above, when a negative increment arrives between
  // the load and the exchange. For a counter the sum is 0, and so is the average.
  snapshot.Avg = snapshot.Samples != 0 ? _sum / static_cast<float>(snapshot.Samples) : 0.0f;
  snapshot.Min = _min;
  snapshot.Max = _max;
  snapshot.Time = static_cast<float>(now - _lastSendTime);
  _lastSendTime = now;
  _sum = 0;
  _min = InitialMin;
  _max = InitialMax;
  _samplesCount = 0;
  return snapshot;
}

std::int64_t Agent::Metric::Pending() {
  if (_kind == EKind::Counter) return _counter.load(std::memory_order_relaxed);
  std::lock_guard lock(_mutex);
  return _samplesCount;
}

// [SECTION] Timer token

Agent::TimerToken& Agent::TimerToken::operator=(TimerToken&& other) noexcept {
  if (this != &other) {
    // Records the measurement this token was still running before it takes over the other one.
    Dispose();
    // The source gives up its metric, so its own Dispose records nothing and the measurement
    // counts once.
    _metric = std::exchange(other._metric, nullptr);
    _start = other._start;
  }
  return *this;
}

void Agent::TimerToken::Dispose() {
  if (_metric == nullptr) return;
  const auto elapsed = std::chrono::steady_clock::now() - _start;
  // Whole milliseconds, rounded down: 1999 microseconds are recorded as 1.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  _metric->Aggregate(static_cast<float>(ms));
  // Makes a second Dispose do nothing.
  _metric = nullptr;
}

// [SECTION] Agent

Agent::Agent(std::string host, std::string environment, std::string serverType, std::string instanceId,
             std::int32_t version, Settings settings)
    : _host(std::move(host)),
      _environment(std::move(environment)),
      _serverType(std::move(serverType)),
      _instanceId(std::move(instanceId)),
      _version(version),
      _settings(std::move(settings)) {
  std::string reason;
  _urlAllowed = ::Platform::IsSecureUrlAllowed(_host, _settings.AllowHttpOnLoopback, &reason);
  // A refused address stops only the sending: the agent still exists and accepts samples, but has
  // no sender thread.
  if (!_urlAllowed) {
    Debug::LogError("[Tracegrid] - refused metrics receiver " + SafeUrl(_host) + " (" + reason +
                    "), metrics are not sent");
    return;
  }
  // Started in the constructor body, when all members are initialised, because the thread uses
  // them at once. Without StartSender the caller runs RunCycle itself.
  if (_settings.StartSender) _sender = std::thread([this] { SenderLoop(); });
  // Not a trace line: an operator must see in the default log that (and where) metrics go.
  Debug::Log(
      Lumora::Utils::Logger::Modules::Utils,
      Lumora::StringFormat("Started Tracegrid, environment: {0}, server type {1}, instance id {2}, host "
                           "{3}, protocol version {4}",
                           _environment, _serverType, _instanceId, SafeUrl(_host), _version));
}

Agent::~Agent() {
  {
    std::lock_guard lock(_stopMutex);
    // Set under the mutex: otherwise the sender could test the flag, miss the notification and
    // sleep out its full wait.
    _stop = true;
  }
  _stopCv.notify_all();
  // Waits for a cycle in progress, so destruction can take as long as a running request.
  if (_sender.joinable()) _sender.join();
}

double Agent::Now() const {
  if (_settings.Now) return _settings.Now();
  return static_cast<double>(::Platform::Clock::Default().UtcNowUnixMilliseconds()) / 1000.0;
}

std::size_t Agent::MetricCount() const {
  std::lock_guard lock(_tableMutex);
  return _metrics.size();
}

std::int64_t Agent::Pending(std::string_view name) const {
  std::lock_guard lock(_tableMutex);
  const auto it = _metrics.find(name);
  // An unknown name reads as 0 and is not added to the table.
  return it == _metrics.end() ? 0 : it->second->Pending();
}

Agent::Metric* Agent::Find(std::string_view name, EKind kind, std::string_view usedAs) {
  if (name.empty()) throw Lumora::ArgumentNullException("name");
  std::lock_guard lock(_tableMutex);
  auto it = _metrics.find(name);
  if (it == _metrics.end()) {
    if (_metrics.size() >= _settings.MaxMetrics) {
      // Logs a refused name once, when it is first put into the set; recording code may ask for it
      // over and over.
      if (_refusedNames.size() < MaxLoggedRefusedNames && _refusedNames.emplace(name).second) {
        Debug::LogError("[Tracegrid] - metric table is full (" + std::to_string(_settings.MaxMetrics) +
                        " metrics), refused metric " + std::string(name));
      }
      return nullptr;
    }
    // The table owns each metric through a unique_ptr, so the pointer returned stays valid after
    // the lock is released and while the table grows.
    it = _metrics
             .emplace(std::string(name),
                      std::make_unique<Metric>(std::string(name), kind, DefaultSampleTime, Now()))
             .first;
    return it->second.get();
  }
  Metric* metric = it->second.get();
  // A plain value may also go into a timer metric, since both aggregate samples the same way; the
  // reverse is refused, so calling Timer on a name first used by Value records nothing.
  const bool fits = kind == EKind::Value ? metric->Kind() != EKind::Counter : metric->Kind() == kind;
  if (!fits) {
    Debug::LogError("Metric " + std::string(name) + " was initialized as " +
                    std::string(metric->ClassName()) + ", but used as " + std::string(usedAs) +
                    ". Skip measurement");
    return nullptr;
  }
  return metric;
}

void Agent::Value(std::string_view name, float value) {
  // A null metric means Find has refused the name, and the sample is dropped. An empty name throws
  // instead.
  if (Metric* metric = Find(name, EKind::Value, "value")) metric->Aggregate(value);
}

void Agent::Increment(std::string_view name, std::int32_t amount) {
  if (Metric* metric = Find(name, EKind::Counter, "counter")) metric->Count(amount);
}

Agent::TimerToken Agent::Timer(std::string_view name) {
  Metric* metric = Find(name, EKind::Timer, "timer");
  // The empty token's Dispose does nothing, so callers need not check whether the metric was
  // refused.
  return metric != nullptr ? TimerToken(metric) : TimerToken();
}

// Strips the query, the fragment and any user part for logging: "user:pw@host/in?k=1" becomes
// "host/in".
std::string Agent::SafeUrl(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  const auto scheme = out.find("://");
  const auto start = scheme == std::string::npos ? 0 : scheme + 3;
  const auto slash = out.find('/', start);
  // Searches back from the first slash after the scheme, so an "@" in the path is left alone,
  // while a password that itself contains "@" is removed whole.
  const auto at = out.rfind('@', slash == std::string::npos ? std::string::npos : slash);
  if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
  return out;
}

std::string Agent::StatusName(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "NoContent";
    case 400:
      return "BadRequest";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "NotFound";
    case 405:
      return "MethodNotAllowed";
    case 408:
      return "RequestTimeout";
    case 413:
      return "RequestEntityTooLarge";
    case 429:
      return "TooManyRequests";
    case 500:
      return "InternalServerError";
    case 501:
      return "NotImplemented";
    case 502:
      return "BadGateway";
    case 503:
      return "ServiceUnavailable";
    case 504:
      return "GatewayTimeout";
    default:
      // A code without a name here is logged as its number, for example "418".
      return std::to_string(status);
  }
}

// True means that an HTTP answer arrived, whatever its status, so a 500 also returns true; false
// means that no complete exchange took place, and error says why.
bool Agent::Put(const std::string& body, long& status, std::string& error) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    error = "curl_easy_init failed";
    return false;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  std::string response;
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, _host.c_str());
  // CURLOPT_POSTFIELDS alone would make this a POST; this option replaces the method word and
  // keeps the body.
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
  // libcurl keeps the pointer and does not copy the body, so body must stay unchanged until the
  // transfer ends.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, _settings.TimeoutSeconds);
  // Keeps libcurl from using signals for time-outs, which does not work well with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, _settings.AllowHttpOnLoopback ? "http,https" : "https");
  if (!_settings.CaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, _settings.CaFile.c_str());
  // Without a callback libcurl would write the answer to standard output.
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
  const CURLcode rc = curl_easy_perform(h);
  // The list must outlive the transfer, as libcurl does not copy it; freeing it here covers
  // success and failure alike.
  curl_slist_free_all(headers);
  if (rc != CURLE_OK) {
    error = curl_easy_strerror(rc);
    return false;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return true;
}

Agent::CycleResult Agent::RunCycle(double checkTime) {
  CycleResult result;
  const double nextCheckTime = checkTime + 1.0;
  try {
    std::vector<Metric*> metrics;
    {
      // Only the pointers are copied under the lock, so recording threads can use the table while
      // the body is built and sent.
      std::lock_guard lock(_tableMutex);
      metrics.reserve(_metrics.size());
      for (auto& [name, metric] : _metrics) metrics.push_back(metric.get());
    }
    std::string& body = result.Body;
    body += '[';
    for (Metric* metric : metrics) {
      const double now = Now();
      // Taking the snapshot resets the metric's window, so these samples now exist only in this
      // cycle's body.
      const Metric::Snapshot s = metric->TakeIfDue(now);
      if (s.Source == nullptr) continue;
      // Tests the count of entries written, not the loop position, so skipped metrics leave no
      // stray comma.
      if (result.Sent > 0) body += ',';
      body += "{\"db\":1,\"date\":";
      body += std::to_string(static_cast<std::int64_t>(std::floor(now)));
      body += ",\"event\":";
      AppendJsonText(body, metric->Name);
      body += ",\"version\":" + std::to_string(_version) + ",\"environment\":";
      AppendJsonText(body, _environment);
      body += ",\"type\":";
      AppendJsonText(body, _serverType);
      body += ",\"instanceid\":";
      AppendJsonText(body, _instanceId);
      body += ",\"data\":{\"samples\":" + std::to_string(s.Samples) + ",\"time\":";
      AppendFloat(body, s.Time);
      // True only if a sample was aggregated in this window. A counter therefore sends just
      // samples and time, such as "samples":3,"time":6.0.
      if (s.Min < Metric::InitialMin) {
        body += ",\"avg\":";
        AppendFloat(body, s.Avg);
        body += ",\"min\":";
        AppendFloat(body, s.Min);
        body += ",\"max\":";
        AppendFloat(body, s.Max);
      }
      body += "}}";
      ++result.Sent;
    }
    bool responded = false;
    // With nothing due, the opening bracket is dropped and no request is made.
    if (result.Sent == 0) {
      body.clear();
    } else {
      body += ']';
      std::string error;
      if (!_urlAllowed) {
        // Refused at construction, where it was logged: nothing is sent, and nothing said per cycle.
      } else if (Put(body, result.Status, error)) {
        responded = true;
        if (_sendFailure) {
          Debug::Log(Lumora::StringFormat(
              "[Tracegrid]-[Sender] the metrics receiver answers again after {0} failed sends",
              _failedSends));
          _sendFailure.reset();
          _failedSends = 0;
        }
      } else {
        // A time-out is a failed send like any other; the cycle's data is dropped. Said once per state
        // change (a receiver that stays away, or its host name that does not resolve, is one line).
        ++_failedSends;
        // Also true when no failure is stored yet, so the first failure is logged, and again
        // whenever the error text changes.
        if (_sendFailure != error) {
          Debug::LogError("[Tracegrid]-[Sender] Http request exception '" + error + "' because of '" + error +
                          "'. Check receiving service.");
          _sendFailure = error;
        }
      }
    }
    const double after = Now();
    // Each cycle has one second, measured from checkTime. Started at 100 and done at 100.25, it
    // sleeps 0.75 seconds; done at 101.5, the next cycle starts at once.
    if (after > nextCheckTime) {
      if (responded) {
        Debug::LogWarning(
            Lumora::StringFormat("[Tracegrid]-[Sender]: send takes more than 1 seconds to complete: {0:N3} "
                                 "seconds for {1} metrics, "
                                 "status code {2}",
                                 after - checkTime, result.Sent, StatusName(result.Status)));
      }
      result.SleepSeconds = 0;
    } else {
      result.SleepSeconds = nextCheckTime - after;
      // A status outside 200 to 299 is only logged; the samples are not sent again.
      if (responded && (result.Status < 200 || result.Status > 299)) {
        Debug::Log(Lumora::StringFormat(
            "[Tracegrid]-[Sender]: send {0} metrics, status code {1}, now sleeps for {2:N3} seconds",
            result.Sent, StatusName(result.Status), result.SleepSeconds));
      }
    }
  } catch (const std::exception& error) {
    Debug::LogError(std::string("[Tracegrid]-[Sender]: Unhandled exception ") + error.what() +
                    ", restart in 5 sec. Exception details: " + error.what());
    // The exception stops here because one that leaves the thread function would end the process;
    // the pause keeps a lasting error from filling the log.
    result.SleepSeconds = 5.0;
  }
  return result;
}

void Agent::SenderLoop() {
  std::unique_lock lock(_stopMutex);
  while (!_stop) {
    // Released during the cycle, so the destructor can set the stop flag while a request is
    // running.
    lock.unlock();
    const CycleResult result = RunCycle(Now());
    lock.lock();
    // The lock is held again at this point, so the loop condition reads the stop flag under it
    // even without a sleep.
    if (result.SleepSeconds <= 0) continue;
    // The predicate ends the wait early on a stop and goes on waiting after a spurious wake-up.
    _stopCv.wait_for(lock, std::chrono::duration<double>(result.SleepSeconds), [this] { return _stop; });
  }
}

// [SECTION] Tracegrid

namespace {
std::mutex g_agentsMutex;
std::vector<std::unique_ptr<Agent>>& Agents() {
  // Agents live to the end of the process: a recording thread may still hold a replaced default.
  static std::vector<std::unique_ptr<Agent>> agents;
  return agents;
}
}  // namespace

void Tracegrid::Configure(std::string host, std::string environment, std::string serverType,
                          std::string instanceId, std::int32_t version, Agent::Settings settings) {
  auto agent = std::make_unique<Agent>(std::move(host), std::move(environment), std::move(serverType),
                                       std::move(instanceId), version, std::move(settings));
  std::lock_guard lock(g_agentsMutex);
  // Replaces the default for later calls; the agent before it stays in the list and its sender
  // keeps running.
  SetDefaultInstance(agent.get());
  Agents().push_back(std::move(agent));
}
void Tracegrid::Value(std::string_view name, float value) {
  if (Agent* agent = DefaultInstance()) agent->Value(name, value);
}
void Tracegrid::Increment(std::string_view name, std::int32_t amount) {
  if (Agent* agent = DefaultInstance()) agent->Increment(name, amount);
}
Agent::TimerToken Tracegrid::Timer(std::string_view name) {
  if (Agent* agent = DefaultInstance()) return agent->Timer(name);
  return {};
}
void Tracegrid::Internal::ResetForTests() {
  // Cleared first, so new calls find no agent while the old ones are destroyed. Clearing the list
  // joins their sender threads and frees their metrics, so no timer token may still be running.
  SetDefaultInstance(nullptr);
  std::lock_guard lock(g_agentsMutex);
  Agents().clear();
}

}  // namespace Korvane::Integrations
