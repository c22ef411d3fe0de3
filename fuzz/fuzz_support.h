// Shared pieces of the fuzz harnesses: a log sink that drops everything (the decoders log every
// refusal, which would drown the fuzzer's output and slow it down), the guard around one input and a
// transcoder that reads a record from every message it is handed, as an API transcoder reads its
// arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "messaging/serializer_test_record.h"
#include "messaging/transcoder.h"
#include "platform/log_output.h"

namespace Korvane::Fuzz {

class SilentSink final : public Platform::ILogSink {
 public:
  void Log(Platform::LogType, std::string_view, const void*) override {}
  void LogException(std::string_view, const void*) override {}
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}
};

inline void SilenceLogs() {
  static SilentSink sink;
  Platform::LogOutput::SetSink(&sink);
}

// Runs one input: an error thrown for bad input is the expected refusal; a crash, a hang or a
// sanitizer report is a finding.
template <typename F>
int RunOne(F&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
  return 0;
}

class IRecordApi {
 public:
  virtual ~IRecordApi() = default;
};

template <class TSerializer>
class RecordTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IRecordApi> {
 public:
  RecordTranscoder() : Lumora::AsyncApi::ATranscoder<TSerializer, IRecordApi>(nullptr) {}

 protected:
  void ReadMessage(Lumora::AsyncApi::MessageHeader) override {
    Lumora::AsyncApi::Testing::AllKindsRecord record;
    record.Load(this->Serializer);
  }
};

}  // namespace Korvane::Fuzz
