// Facade of the backend metrics agent: timers and counters by metric name. Both do nothing until an agent
// is installed; tests install a counting sink. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace Korvane::Integrations::Metrics {

// What an installed agent receives.
class ITracegridSink {
 public:
  virtual ~ITracegridSink() = default;
  virtual void RecordTimer(std::string_view name, double milliseconds) = 0;
  virtual void Increment(std::string_view name, std::int64_t amount) = 0;
};

class Tracegrid {
 public:
  Tracegrid() = delete;

  // Records the elapsed milliseconds when it goes out of scope (or on Dispose); inert without an agent.
  class TimerToken {
   public:
    TimerToken() = default;
    TimerToken(std::string_view name, double startSeconds)
        : _name(name), _start(startSeconds), _active(true) {}
    TimerToken(const TimerToken&) = delete;
    TimerToken& operator=(const TimerToken&) = delete;
    ~TimerToken() { Dispose(); }
    void Dispose();

   private:
    std::string_view _name;  // the caller keeps the text alive (names are cached per message id)
    double _start = 0;
    bool _active = false;
  };

  static TimerToken Timer(std::string_view name);
  static void Increment(std::string_view name, std::int64_t amount);

  // The agent in use; null turns both calls into no-ops. Borrowed.
  static void SetSink(ITracegridSink* sink) { _sink = sink; }
  static ITracegridSink* Sink() { return _sink; }

 private:
  static inline ITracegridSink* _sink = nullptr;
};

}  // namespace Korvane::Integrations::Metrics
