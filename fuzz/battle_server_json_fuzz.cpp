// Fuzz harness of the battle server's readers of outside JSON: the scaling service's environment document,
// a match record read back from the shared store (its log copy and its decoding, as GetMatchData does) and
// another host's status record. A refused input is fine; a crash, a stack overflow, a hang or a leak is a
// fault. Seeds: fuzz/corpus/battle_server_json/.
#include <string_view>

#include "core/battle_data.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/battle_storage_redis.h"
#include "fuzz_support.h"
#include "messaging/json_serializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Korvane::Common::Core;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Korvane::Fuzz::RunOne([&] {
    Environment::ResetForTests();  // the variables of one input do not pile up over the run
    Environment::ReadEnvFromJson(text);
  });
  Korvane::Fuzz::RunOne([&] { static_cast<void>(MatchJsonForLog(text)); });
  Korvane::Fuzz::RunOne([&] {
    Lumora::AsyncApi::JsonSerializer serializer;
    serializer.Read(text);
    BattleData match;
    match.Load(serializer);
  });
  return Korvane::Fuzz::RunOne([&] { static_cast<void>(BattleServerStat::FromJson(text)); });
}
