// Pieces every lobby transcoder shares: cached metric names per message id, the checks a received JSON
// body must pass before any field is decoded, the leaderboard row and the 64-bit date form. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/store_ptr.h"
#include "messaging/json_serializer.h"
#include "messaging/serializer.h"

namespace Korvane::Profile::Store {
struct ScoreItem;
}

namespace Korvane::Profile::Api::Wire {

// "{prefix}.{message name}" per id, built the first time the id is seen, so steady traffic allocates none.
class MetricNames {
 public:
  explicit MetricNames(std::string_view prefix) : _prefix(prefix) {}
  template <class TName>
  const std::string& Get(std::uint8_t id, TName nameOf) {
    std::string& name = _names[id];
    if (name.empty()) name = _prefix + "." + nameOf();
    return name;
  }
  const std::string& Total() const { return _prefix; }

 private:
  std::string _prefix;
  std::array<std::string, 256> _names;
};

// Whether network-module lines are written at all (so per-message texts are built only then).
bool NetworkLogOn();
// Whether trace lines of the undefined module are written.
bool TraceLogOn();

std::string_view EncodingName(Lumora::AsyncApi::ENetworkEncoding encoding);

// Longest text the binary form carries: a JSON server must not accept what it could not send back over
// the offline channel.
inline constexpr std::int32_t MaxTextLength = 254;

// Lumora::FormatException when any text of the document is longer than MaxTextLength UTF-16 code units.
void CheckTexts(const Lumora::AsyncApi::JsonSerializer::Json& document);

// Checks that need the whole received body; the binary form is bounded by its own reads.
template <class TSerializer>
void CheckReceivedBody(TSerializer& serializer) {
  if constexpr (std::is_same_v<TSerializer, Lumora::AsyncApi::JsonSerializer>) CheckTexts(serializer.Data());
}

[[noreturn]] void ThrowCountMismatch(std::string_view name, std::int32_t count, std::size_t actual);

// A count read from the body must match the entries that follow it (the named forms can disagree).
// Array form: the top-level array `name` holds exactly `count` entries.
template <class TSerializer>
void CheckArrayCount(TSerializer& serializer, std::string_view name, std::int32_t count) {
  if constexpr (std::is_same_v<TSerializer, Lumora::AsyncApi::JsonSerializer>) {
    const auto& data = serializer.Data();
    const auto found = data.find(name);
    const std::size_t actual = found != data.end() && found->is_array() ? found->size() : 0;
    if (actual != static_cast<std::size_t>(count)) ThrowCountMismatch(name, count, actual);
  }
}
// Keyed form: "{key}0" ... "{key}{count-1}" present at the top level and "{key}{count}" absent.
template <class TSerializer>
void CheckIndexedCount(TSerializer& serializer, std::string_view key, std::int32_t count) {
  if constexpr (std::is_same_v<TSerializer, Lumora::AsyncApi::JsonSerializer>) {
    const auto& data = serializer.Data();
    std::int32_t actual = 0;
    while (data.contains(std::string(key) + std::to_string(actual))) ++actual;
    if (actual != count) ThrowCountMismatch(key, count, static_cast<std::size_t>(actual));
  }
}

// Bits 0-61 the ticks, bits 62-63 the kind (0 unspecified, 1 UTC, 2 local).
std::int64_t ToBinary(const Lumora::DateTime& value);
Lumora::DateTime FromBinary(std::int64_t value);

// One leaderboard row without its user id (a decoded row has user id 0).
void SaveScoreItem(Lumora::AsyncApi::ISerializer& serializer, const Store::ScoreItem& item);
Store::ScoreItem LoadScoreItem(Lumora::AsyncApi::ISerializer& serializer);

}  // namespace Korvane::Profile::Api::Wire
