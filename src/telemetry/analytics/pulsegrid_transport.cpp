// Transport of the analytics client: wrapper and envelope, gzip body, one POST per event, the cache file
// of unsent envelopes with its resend loop, and the ping loop. Main thread only; sends are frame tasks.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "framework/logger.h"
#include "platform/preferences.h"
#include "platform/reachability.h"
#include "platform/web_request.h"
#include "platform/web_request_task.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Pulsegrid::State;
namespace Model = PulsegridDataModel;

namespace {

constexpr std::string_view LastSentKey = "Analytics/lastSentMessage";

enum class Outcome : std::uint8_t { Delivered, Failed, Refused };

// A 4xx answer other than time-out (408) and throttling (429) says the collector will never take this
// envelope: keeping it would block the cache for good.
Outcome Classify(const ::Platform::WebRequest& request) {
  if (request.IsSuccess()) return Outcome::Delivered;
  const long code = request.ResponseCode();
  if (request.Result() == ::Platform::WebRequestResult::ProtocolError && code >= 400 && code < 500 &&
      code != 408 && code != 429) {
    return Outcome::Refused;
  }
  if (request.Result() == ::Platform::WebRequestResult::ProtocolError ||
      request.Result() == ::Platform::WebRequestResult::ConnectionError ||
      request.Result() == ::Platform::WebRequestResult::DataProcessingError) {
    return Outcome::Failed;
  }
  return Outcome::Delivered;
}

std::string RequestUrl() {
  return PulsegridIntegration::ANALYTICS_HOST() + "/event/receive.v" +
         std::to_string(PulsegridIntegration::TRANSPORT_VERSION);
}

}  // namespace

// [SECTION] Envelope

Model::WrapperMessage PulsegridIntegration::WrapSubevents(std::string json) {
  Model::WrapperMessage wrapper;
  wrapper.Records.emplace();
  wrapper.Records->push_back({std::nullopt, std::move(json)});
  return wrapper;
}

void PulsegridIntegration::AppendEscapedRequest(std::string& out, std::string_view request) {
  static constexpr char Hex[] = "0123456789abcdef";
  for (const char ch : request) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == '\'' || c == '<' || c == '>') {
      out += "\\u00";
      out += Hex[c >> 4];
      out += Hex[c & 0x0F];
    } else {
      out += ch;
    }
  }
}

std::string PulsegridIntegration::ComposeMessage(std::string_view eventName, std::int64_t eventDate,
                                                 std::string_view appKey, std::string_view request) {
  Pulsegrid::TextBuffer head;
  Pulsegrid::AppendEnvelopeHead(head, eventName, eventDate, appKey);
  std::string out;
  out.reserve(head.View().size() + request.size() + request.size() / 8 + 2);
  out += head.View();
  AppendEscapedRequest(out, request);
  out += "\"}";
  return out;
}

void PulsegridIntegration::WriteInt32(std::string& dst, std::int32_t offset, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    dst[static_cast<std::size_t>(offset + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string PulsegridIntegration::CompressMessage(std::string_view msg) {
  std::string out(10, '\0');
  out[0] = static_cast<char>(COMPRESS_TYPE & 0xFF);
  out[1] = static_cast<char>((COMPRESS_TYPE >> 8) & 0xFF);
  WriteInt32(out, 2, TRANSPORT_VERSION);

  z_stream stream{};
  // 15 + 16: the largest window with a gzip (RFC 1952) header and trailer.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("[PulsegridIntegration] - CompressMessage: deflateInit2 failed");
  }
  const uLong bound = deflateBound(&stream, static_cast<uLong>(msg.size()));
  out.resize(10 + bound);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(msg.data()));
  stream.avail_in = static_cast<uInt>(msg.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data() + 10);
  stream.avail_out = static_cast<uInt>(bound);
  const int rc = deflate(&stream, Z_FINISH);
  const auto written = stream.total_out;
  deflateEnd(&stream);
  if (rc != Z_STREAM_END)
    throw std::runtime_error("[PulsegridIntegration] - CompressMessage: deflate failed");
  out.resize(10 + written);
  WriteInt32(out, 6, static_cast<std::int32_t>(out.size() - 6 - 4));
  return out;
}

std::shared_ptr<::Platform::WebRequest> PulsegridIntegration::CreateRequest(
    const std::string& message) const {
  auto request =
      ::Platform::WebRequest::Post(RequestUrl(), CompressMessage(message), "application/octet-stream");
  request->SetTimeout(SendTimeout());
  return request;
}

Pulsegrid::TextBuffer& PulsegridIntegration::EnvelopeScratch() {
  return State().EnvelopeScratch;
}

// [SECTION] Send

void PulsegridIntegration::LogCannotSend(std::string_view eventName, std::optional<std::size_t> size) {
  // The envelope carries device ids and, for logins, personal data: name and size only.
  std::string& line = State().LineScratch;
  line =
      "Cannot send analytic event, instance of PulsegridIntegration is not initialized\nMessage is: event ";
  line += eventName;
  if (size) {
    line += ", ";
    char digits[24];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, *size).ptr);
    line += " bytes";
  }
  Debug::LogError(line);
}

void PulsegridIntegration::Send(std::string_view eventName, std::string_view message) {
  auto& state = State();
  if (!state.Ref.IsAlive()) {
    LogCannotSend(eventName, message.size());
    return;
  }
  if (state.Ending) {
    // No request started now would complete before the process ends.
    AppendToCache(std::string(message));
    return;
  }
  if (state.InFlight >= state.Settings.MaxSendsInFlight) {
    if (state.Queued.size() < state.Settings.MaxQueuedSends) {
      state.Queued.push_back({std::string(eventName), std::string(message)});
    } else {
      state.CanRemoveCache = false;
      AppendToCache(std::string(message));
    }
    return;
  }
  ++state.InFlight;
  [[maybe_unused]] auto task = SendAsync(std::string(eventName), std::string(message));
}

void PulsegridIntegration::StartNextQueued() {
  auto& state = State();
  while (!state.Ending && state.InFlight < state.Settings.MaxSendsInFlight && !state.Queued.empty()) {
    Pulsegrid::PendingSend next = std::move(state.Queued.front());
    state.Queued.pop_front();
    ++state.InFlight;
    [[maybe_unused]] auto task = SendAsync(std::move(next.EventName), std::move(next.Message));
  }
}

::Platform::Task<void> PulsegridIntegration::SendAsync(std::string eventName, std::string message) {
  struct SlotRelease {
    std::string* Message;
    explicit SlotRelease(std::string* message) : Message(message) {
      State().InFlightMessages.push_back(message);
    }
    ~SlotRelease() {
      auto& messages = State().InFlightMessages;
      messages.erase(std::remove(messages.begin(), messages.end(), Message), messages.end());
      --State().InFlight;
      StartNextQueued();
    }
  };
  SlotRelease release(&message);
  PulsegridIntegration* client = State().Ref.Get();
  if (client == nullptr) co_return;
  std::shared_ptr<::Platform::WebRequest> request;
  try {
    request = client->CreateRequest(message);
  } catch (const std::exception& error) {
    Debug::LogException(error);
    co_return;
  }
  Debug::LogAnalytic("[PulsegridIntegration] - SendAsync: url " + request->Url() + ", event " + eventName +
                     ", " + std::to_string(message.size()) + " bytes");
  co_await ::Platform::SendWebRequestAsync(request);
  switch (Classify(*request)) {
    case Outcome::Delivered:
      break;
    case Outcome::Refused:
      Debug::LogError(Modules::Analytics, "[PulsegridIntegration] - SendAsync: event " + eventName +
                                              " refused by the collector (" +
                                              std::to_string(request->ResponseCode()) + "), dropped");
      break;
    case Outcome::Failed:
      State().CanRemoveCache = false;
      if (!message.empty()) AppendToCache(message);  // empty: already kept at exit
      break;
  }
}

void PulsegridIntegration::KeepUnsentAtExit() {
  auto& state = State();
  if (state.Ending) return;
  state.Ending = true;
  std::size_t inFlight = 0, queued = 0, unsaved = 0;
  for (std::string* message : state.InFlightMessages) {
    if (message->empty()) continue;
    AppendToCache(*message);
    message->clear();
    ++inFlight;
  }
  for (Pulsegrid::PendingSend& pending : state.Queued) {
    AppendToCache(pending.Message);
    ++queued;
  }
  state.Queued.clear();
  const std::size_t waiting = state.Unsaved.size();
  for (std::size_t i = 0; i < waiting; ++i) {
    std::string message = std::move(state.Unsaved.front());
    state.Unsaved.pop_front();
    AppendToCache(message);  // a failed write puts it back; nothing more can be done
    ++unsaved;
  }
  if (inFlight + queued + unsaved == 0) return;
  Debug::Log(Modules::Analytics, "[PulsegridIntegration] - Quit: " + std::to_string(inFlight) +
                                     " events in flight, " + std::to_string(queued) + " queued and " +
                                     std::to_string(unsaved) +
                                     " unsaved kept in the cache for the next start");
}

// [SECTION] Cache file

bool PulsegridIntegration::AppendToCache(const std::string& message) {
  auto& state = State();
  const auto& settings = state.Settings;
  if (message.size() > settings.MaxCachedLineBytes) {
    Debug::LogError(Modules::Analytics, "[PulsegridIntegration] - envelope of " +
                                            std::to_string(message.size()) +
                                            " bytes is too long for the cache, dropped");
    return false;
  }
  std::error_code ec;
  const auto size =
      std::filesystem::exists(state.CachePath, ec) ? std::filesystem::file_size(state.CachePath, ec) : 0;
  if (!ec && size + message.size() + 1 > settings.MaxCacheBytes) {
    ++state.DroppedCacheFull;
    return false;
  }
  std::ofstream file(state.CachePath, std::ios::binary | std::ios::app);
  if (file) file << message << '\n';
  if (file) file.flush();
  if (!file) {
    // Kept in memory for the next pass rather than lost.
    if (state.Unsaved.size() < settings.MaxUnsavedEnvelopes) {
      state.Unsaved.push_back(message);
    } else {
      ++state.DroppedCacheFull;
    }
    return false;
  }
  return true;
}

::Platform::Task<void> PulsegridIntegration::SendCachedMessages() {
  for (;;) {
    co_await ::Platform::NextFrame();
    while (!::Platform::Reachability::IsReachable()) co_await ::Platform::NextFrame();
    auto& state = State();
    PulsegridIntegration* client = state.Ref.Get();
    if (client == nullptr || state.Ending) co_return;  // after the quit the cache waits for the next start

    // Envelopes whose cache write failed get another try first.
    const std::size_t unsaved = state.Unsaved.size();
    for (std::size_t i = 0; i < unsaved; ++i) {
      std::string message = std::move(state.Unsaved.front());
      state.Unsaved.pop_front();
      AppendToCache(message);
    }
    if (state.DroppedCacheFull > 0) {
      Debug::LogError(Modules::Analytics, "[PulsegridIntegration] - SendCachedMessages: " +
                                              std::to_string(state.DroppedCacheFull) +
                                              " events dropped, the cache file is full");
      state.DroppedCacheFull = 0;
    }

    const std::string path = state.CachePath;
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
      Debug::LogAnalytic(
          "[PulsegridIntegration] - SendCachedMessages: Sending cached events, cache file size " +
          std::to_string(std::filesystem::file_size(path, ec)) + " bytes");
      state.CanRemoveCache = true;
      const std::int32_t last = ::Platform::Preferences::GetInt(LastSentKey, -1);
      std::ifstream file(path, std::ios::binary);
      std::string line;
      std::int32_t n = 0;
      while (std::getline(file, line)) {
        const std::int32_t number = n++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number <= last || line.empty()) continue;
        if (line.size() > state.Settings.MaxCachedLineBytes) {
          Debug::LogError(Modules::Analytics, "[PulsegridIntegration] - SendCachedMessages: line " +
                                                  std::to_string(number) + " is too long, skipped");
          ::Platform::Preferences::SetInt(LastSentKey, number);
          continue;
        }
        client = State().Ref.Get();
        if (client == nullptr || State().Ending) co_return;
        Debug::Log("[PulsegridIntegration] - cached line " + std::to_string(number) + ", " +
                   std::to_string(line.size()) + " bytes");
        std::shared_ptr<::Platform::WebRequest> request;
        try {
          request = client->CreateRequest(line);
        } catch (const std::exception& error) {
          Debug::LogException(error);
          State().CanRemoveCache = false;
          break;
        }
        co_await ::Platform::SendWebRequestAsync(request);
        const Outcome outcome = Classify(*request);
        if (outcome == Outcome::Failed) {
          State().CanRemoveCache = false;
          std::string error = request->Error();
          if (error != State().ResendFailure) {
            Debug::LogError(
                Modules::Analytics,
                "[PulsegridIntegration] - SendCachedMessages. Not all messages were send: " + error);
            State().ResendFailure = std::move(error);
          }
          break;
        }
        if (!State().ResendFailure.empty()) {
          Debug::Log(Modules::Analytics,
                     "[PulsegridIntegration] - SendCachedMessages: the collector answers again (the passes "
                     "before failed: " +
                         State().ResendFailure + ")");
          State().ResendFailure.clear();
        }
        if (outcome == Outcome::Refused) {
          Debug::LogError(Modules::Analytics, "[PulsegridIntegration] - SendCachedMessages: line " +
                                                  std::to_string(number) + " refused by the collector (" +
                                                  std::to_string(request->ResponseCode()) + "), skipped");
        }
        ::Platform::Preferences::SetInt(LastSentKey, number);
      }
      file.close();
      if (State().CanRemoveCache) {
        ::Platform::Preferences::DeleteKey(LastSentKey);
        std::filesystem::remove(path, ec);
      }
    }
    co_await ::Platform::Delay(10.0, ::Platform::EDelayType::GameTime);
  }
}

::Platform::Task<void> PulsegridIntegration::DoPing() {
  for (;;) {
    co_await ::Platform::Delay(5.0 * 60.0, ::Platform::EDelayType::Realtime);
    while (IsPauseRecorded()) co_await ::Platform::NextFrame();
    if (!State().Ref.IsAlive()) co_return;
    Ping();
  }
}

void Pulsegrid::StartResendLoop() {
  auto& state = State();
  if (state.ResendStarted) return;
  state.ResendStarted = true;
  state.ResendLoop = PulsegridIntegration::SendCachedMessages();
}

void Pulsegrid::StartPingLoop() {
  auto& state = State();
  if (state.PingStarted) return;
  state.PingStarted = true;
  state.PingLoop = PulsegridIntegration::DoPing();
}

}  // namespace Korvane::Integrations
