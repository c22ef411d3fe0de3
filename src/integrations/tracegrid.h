// Backend metrics agent: named value, counter and timer metrics recorded from any thread, sent once per
// second by the agent's own sender thread as one JSON array PUT to the metrics receiver. Tracegrid holds
// the process's default agent; recording through it does nothing while none is configured.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Korvane::Integrations {

struct AgentSettings {
  // PEM file of trusted authorities; empty: the system's store. Tests trust their own certificate.
  std::string CaFile;
  // Test-only: plain http to a loopback receiver.
  bool AllowHttpOnLoopback = false;
  // A hung receiver must not end all metrics: the PUT fails after this, and the cycle goes on.
  long TimeoutSeconds = 5;
  // Names may carry request data (message types, item ids) and the table is never pruned; beyond this
  // many metrics new names are refused and logged.
  std::size_t MaxMetrics = 1024;
  // False: no sender thread; the owner (a test) runs RunCycle itself.
  bool StartSender = true;
  // Unix seconds (UTC) now; default: the process clock.
  std::function<double()> Now;
};

class Agent {
 public:
  using Settings = AgentSettings;

  enum class EKind : std::uint8_t { Value = 0, Counter = 1, Timer = 2 };

  class Metric {
   public:
    struct Snapshot {
      const Metric* Source = nullptr;
      std::int32_t Samples = 0;
      float Avg = 0, Min = 0, Max = 0, Time = 0;
      static const Snapshot Empty;
    };
    static constexpr float InitialMin = 3.4028235e38f;
    static constexpr float InitialMax = -3.4028235e38f;

    Metric(std::string name, EKind kind, std::int32_t sampleTime, double now);
    Metric(const Metric&) = delete;
    Metric& operator=(const Metric&) = delete;

    const std::string Name;
    EKind Kind() const { return _kind; }
    // The class name the mixed-kind error shows.
    std::string_view ClassName() const;

    void Aggregate(float value);      // value and timer metrics
    void Count(std::int32_t amount);  // counters; lock-free
    // Under the metric's lock: when it holds samples and its window ran out at now, the snapshot, and the
    // metric starts a fresh window at now; otherwise Snapshot::Empty.
    Snapshot TakeIfDue(double now);
    // What the current window holds: a counter's running total, else the number of samples.
    std::int64_t Pending();

   private:
    friend class Agent;
    const EKind _kind;
    std::mutex _mutex;
    double _lastSendTime;      // Unix seconds
    std::int32_t _sampleTime;  // seconds
    float _sum = 0;
    float _min = InitialMin;
    float _max = InitialMax;
    std::int32_t _samplesCount = 0;
    std::atomic<std::int64_t> _counter{0};  // a counter's running total; saturates to 32 bits when sent
    bool _refusedLogged = false;            // one log line per metric for a sample that is not finite
  };

  // Ends one timer measurement when disposed (or destroyed). A null token (no agent) and the dummy token
  // (mixed kinds) measure nothing.
  class TimerToken {
   public:
    TimerToken() = default;
    explicit TimerToken(Metric* metric) : _metric(metric), _start(std::chrono::steady_clock::now()) {}
    TimerToken(TimerToken&& other) noexcept
        : _metric(std::exchange(other._metric, nullptr)), _start(other._start) {}
    TimerToken& operator=(TimerToken&& other) noexcept;
    ~TimerToken() { Dispose(); }
    void Dispose();
    explicit operator bool() const { return _metric != nullptr; }

   private:
    Metric* _metric = nullptr;
    std::chrono::steady_clock::time_point _start{};
  };

  struct CycleResult {
    std::int32_t Sent = 0;
    long Status = 0;          // HTTP status; 0: no response
    double SleepSeconds = 0;  // until the next cycle; 0: start it at once
    std::string Body;         // the PUT body, empty when nothing was due
  };

  Agent(std::string host, std::string environment, std::string serverType, std::string instanceId,
        std::int32_t version, Settings settings = {});
  // Stops and joins the sender thread: nothing runs on a destroyed agent.
  ~Agent();
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // An empty name throws Lumora::ArgumentNullException("name").
  void Value(std::string_view name, float value);
  void Increment(std::string_view name, std::int32_t amount);
  TimerToken Timer(std::string_view name);

  // One sender cycle begun at checkTime (Unix seconds): snapshot the due metrics, PUT them, log as the
  // receiver answered. The sender thread runs it once per second; tests call it with a stepped clock.
  CycleResult RunCycle(double checkTime);
  // The receiver address as logged: no credentials, no query.
  static std::string SafeUrl(const std::string& url);
  static std::string StatusName(long status);
  std::size_t MetricCount() const;
  // The named metric's current window (see Metric::Pending); 0 for a name never recorded.
  std::int64_t Pending(std::string_view name) const;
  bool IsSending() const { return _urlAllowed; }
  const std::string& Host() const { return _host; }
  const std::string& InstanceId() const { return _instanceId; }

 private:
  Metric* Find(std::string_view name, EKind kind, std::string_view usedAs);
  double Now() const;
  void SenderLoop();
  bool Put(const std::string& body, long& status, std::string& error);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  const std::string _host;
  const std::string _environment;
  const std::string _serverType;
  const std::string _instanceId;
  const std::int32_t _version;
  Settings _settings;
  bool _urlAllowed = false;

  mutable std::mutex _tableMutex;
  std::unordered_map<std::string, std::unique_ptr<Metric>, NameHash, std::equal_to<>> _metrics;
  std::unordered_set<std::string, NameHash, std::equal_to<>> _refusedNames;  // logged once each (bounded)

  // The failure of the last send while sends fail, and how many failed since it began (sender only).
  std::optional<std::string> _sendFailure;
  std::uint64_t _failedSends = 0;

  std::mutex _stopMutex;
  std::condition_variable _stopCv;
  bool _stop = false;
  std::thread _sender;
};

class Tracegrid {
 public:
  Tracegrid() = delete;

  // Inline: the battle transcoders ask on every message whether metrics are on.
  static Agent* DefaultInstance() { return _default.load(std::memory_order_acquire); }
  static void SetDefaultInstance(Agent* agent) {  // borrowed; the caller keeps it alive
    _default.store(agent, std::memory_order_release);
  }
  static bool IsConfigured() { return DefaultInstance() != nullptr; }
  // A new agent becomes the default; an earlier one keeps sending until the process ends.
  static void Configure(std::string host, std::string environment, std::string serverType,
                        std::string instanceId, std::int32_t version, Agent::Settings settings = {});

  static void Value(std::string_view name, float value);
  static void Increment(std::string_view name, std::int32_t amount);
  // A null token while no agent is configured.
  static Agent::TimerToken Timer(std::string_view name);

  struct Internal {
    // Unconfigured again; agents made by Configure are stopped and destroyed.
    static void ResetForTests();
  };

 private:
  static inline std::atomic<Agent*> _default{nullptr};
};

}  // namespace Korvane::Integrations
