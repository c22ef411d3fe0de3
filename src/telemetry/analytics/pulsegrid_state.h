// Process-wide state of the analytics client and facade, shared by their source files only (not part of
// the library's interface). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/guid.h"
#include "framework/logger.h"
#include "platform/component.h"
#include "platform/log_output.h"
#include "platform/run_seed.h"
#include "platform/task.h"
#include "telemetry/analytics/pulsegrid_integration.h"

namespace Korvane::Integrations::Pulsegrid {

struct PendingSend {
  std::string EventName;
  std::string Message;
};

struct ClientState {
  ::Platform::ObjectRef<PulsegridIntegration> Ref;
  PulsegridSettings Settings;
  IGameDataProvider* DataProvider = nullptr;
  Lumora::Guid SessionKeyGuid;
  Lumora::Guid AdvertisingIdGuid;
  std::string ContractKey;
  std::int32_t SendTimeout = 10;   // seconds
  std::int64_t SessionDate = 0;    // Unix ms
  std::optional<double> PausedAt;  // real seconds since start-up
  bool Launched = true;
  bool IsNewSession = false;
  std::string CachePath;
  std::optional<std::string> DeviceName;
  std::string CachedIp;
  std::int64_t IpCacheTimeMs = 0;
  std::function<std::vector<PulsegridIntegration::Internal::Address>()> Resolver;
  Lumora::Guid UiPlaceEventKey;
  std::optional<std::string> UiPlaceName;

  // Transport
  bool CanRemoveCache = false;
  int InFlight = 0;
  // The envelopes of the sends in flight (each owned by its send task); emptied once kept at exit.
  std::vector<std::string*> InFlightMessages;
  // Set at the quit: the process ends before any request could complete, so events go to the cache.
  bool Ending = false;
  std::deque<PendingSend> Queued;   // waiting for a free send slot
  std::deque<std::string> Unsaved;  // cache write failed; retried by the next resend pass
  std::uint64_t DroppedCacheFull = 0;
  // The error of the last failed resend pass, empty once a pass reaches the collector again: a collector
  // that stays unreachable is one error line, not one per pass.
  std::string ResendFailure;
  bool ResendStarted = false;
  bool PingStarted = false;
  ::Platform::Task<void> Startup;
  ::Platform::Task<void> ResendLoop;
  ::Platform::Task<void> PingLoop;
  TextBuffer EnvelopeScratch;  // the envelope being written; reused so an event allocates no texts
  std::string LineScratch;     // the log line of an event that cannot be sent

  std::mt19937_64 Random{::Platform::RunSeed::For("Pulsegrid")};  // the run's seed, else entropy
};

ClientState& State();
std::int64_t NowMs();
Lumora::Guid NewGuid();
// The text itself, or its first limit characters and "...".
std::string Capped(std::string_view text, std::size_t limit);
// Fills the installation id from the device unique identifier once per process.
void EnsureInstallId();
// The install id of a device identifier: 32 hex digits regrouped 8-4-4-4-12, else a GUID derived from a
// hash of the whole text (stable across starts).
std::string InstallIdFrom(std::string_view deviceId);
void ResetFacadeForTests();
// The provider, or a NullReferenceException for the builder to catch.
IGameDataProvider& RequireProvider();

// A builder's own guard: any failure is logged through the framework logger and the event dropped.
template <class Body>
bool Build(Body&& body) {
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogException(error);
  } catch (...) {
    Lumora::Utils::Logger::Debug::LogException(std::current_exception());
  }
  return false;
}

// The facade's guard: a failure is written to the engine's console (after prefix, when given) and the
// caller goes on.
template <class Body>
void Guarded(Body&& body, std::string_view prefix = {}) {
  try {
    body();
  } catch (const std::exception& error) {
    if (!prefix.empty())
      ::Platform::LogOutput::Log(::Platform::LogType::Error, std::string(prefix) + error.what());
    ::Platform::LogOutput::LogException(error);
  } catch (...) {
    if (!prefix.empty())
      ::Platform::LogOutput::Log(::Platform::LogType::Error, std::string(prefix) + "unknown error");
    ::Platform::LogOutput::LogException(std::current_exception());
  }
}

}  // namespace Korvane::Integrations::Pulsegrid
