// Shared pieces of the benchmarks: the shipped design data made current, and a sender that keeps the
// datagrams a transcoder writes so a receiver can be fed them again. Release benchmarks only.
#pragma once

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <vector>

#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"
#include "messaging/message_header.h"
#include "messaging/transceiver.h"

namespace Korvane::Bench {

// Wall time of one call, for the ratio benchmarks that time a measured body and its baseline in turn.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the calling thread, for ratios of bodies timed in turn: on a busy machine the time a thread
// waits for a core would land on whichever body it happened in.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <class F>
double ThreadSeconds(F&& f) {
  const double start = ThreadSeconds();
  f();
  return ThreadSeconds() - start;
}

// Imported once per process; made current again on every call.
inline const GDI::GDInfo& ShippedDesignData() {
  static const std::unique_ptr<GDI::GDInfo> root = [] {
    std::ifstream file(std::filesystem::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Platform::Object*> created;
    auto object =
        GDI::ServerSettings::ServerSettingsImporter::Load(text.str(), GDI::DesignDataCatalogue(), created);
    return std::unique_ptr<GDI::GDInfo>(dynamic_cast<GDI::GDInfo*>(object.release()));
  }();
  root->Init();
  return *root;
}

class Capture final : public Lumora::AsyncApi::ISender {
 public:
  Lumora::AsyncApi::ApiTask Send(Lumora::AsyncApi::EChannel, Lumora::AsyncApi::MessageHeader,
                                 std::span<std::uint8_t> buffer, std::int32_t count) override {
    datagrams.emplace_back(buffer.begin(), buffer.begin() + count);
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  std::vector<std::vector<std::uint8_t>> datagrams;
};

inline void Deliver(Lumora::AsyncApi::IReceiver& r, const std::vector<std::uint8_t>& d) {
  r.Receive(Lumora::AsyncApi::MessageHeader::FromBuffer(d, 0), d,
            Lumora::AsyncApi::MessageHeader::SizeHeader);
}

}  // namespace Korvane::Bench
