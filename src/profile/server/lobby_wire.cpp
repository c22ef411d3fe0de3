// Shared lobby wire pieces: body checks, dates, leaderboard rows.
#include "profile/server/lobby_wire.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Api::Wire {

using Lumora::AsyncApi::ENetworkEncoding;
using Lumora::AsyncApi::ISerializer;

// A bit test on the module mask: network lines are on as soon as that bit is set, whatever other
// modules are enabled.
bool NetworkLogOn() {
  using Lumora::Utils::Logger::Debug;
  using Lumora::Utils::Logger::Modules;
  return (Debug::EnabledModules() & Modules::Network) != Modules{};
}

// Needs both the global trace switch and the module's bit; either one alone writes nothing.
bool TraceLogOn() {
  using Lumora::Utils::Logger::Debug;
  using Lumora::Utils::Logger::Modules;
  return Debug::EnableTraceLog() && (Debug::EnabledModules() & Modules::Undefined) != Modules{};
}

std::string_view EncodingName(ENetworkEncoding encoding) {
  switch (encoding) {
    case ENetworkEncoding::Json:
      return "Json";
    case ENetworkEncoding::Binary:
      return "Binary";
  }
  // Reached for a number that matches no enumerator, which an enum cast from a raw byte can hold.
  return "Unknown";
}

// Walks arrays and objects down to the texts in them. Iterating an object visits its values, so
// key names are not measured; numbers, booleans and null fall through both tests.
void CheckTexts(const Lumora::AsyncApi::JsonSerializer::Json& document) {
  if (document.is_string()) {
    const auto& text = document.get_ref<const std::string&>();
    // The byte length is a cheap first test, because a UTF-8 text never has more UTF-16 units than
    // bytes. 200 two-byte letters are 400 bytes but 200 units: the first test trips, the exact
    // count lets the text pass.
    if (static_cast<std::int32_t>(text.size()) > MaxTextLength &&
        Lumora::Utils::Utf16Length(text) > MaxTextLength) {
      throw Lumora::FormatException("[LobbyWire] - CheckTexts: a text of " +
                                    std::to_string(Lumora::Utils::Utf16Length(text)) +
                                    " code units exceeds " + std::to_string(MaxTextLength));
    }
    return;
  }
  if (document.is_structured()) {
    for (const auto& element : document) CheckTexts(element);
  }
}

void ThrowCountMismatch(std::string_view name, std::int32_t count, std::size_t actual) {
  throw Lumora::FormatException("[LobbyWire] - count of " + std::string(name) + " is " +
                                std::to_string(count) + " but " + std::to_string(actual) + " entries follow");
}

namespace {
constexpr std::uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
}

// The kind goes above the 62 tick bits: 10 ticks with kind 1 give 0x400000000000000A. Kind 2 sets
// the top bit, so a negative result is normal for local dates.
std::int64_t ToBinary(const Lumora::DateTime& value) {
  const auto kind = static_cast<std::uint64_t>(value.Kind) & 3u;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(value.Ticks) & TicksMask) | (kind << 62));
}

Lumora::DateTime FromBinary(std::int64_t value) {
  // Unsigned, so that the shift by 62 below yields 0 to 3 with no copies of the sign bit.
  const auto raw = static_cast<std::uint64_t>(value);
  const auto ticks = static_cast<std::int64_t>(raw & TicksMask);
  // 62 bits can hold more than the largest valid date, so the range needs its own check.
  if (ticks > Lumora::DateTime::MaxTicks) {
    throw Lumora::FormatException("[LobbyWire] - FromBinary: ticks " + std::to_string(ticks) +
                                  " out of range");
  }
  const auto kind = static_cast<std::uint8_t>(raw >> 62);
  if (kind > 2) throw Lumora::FormatException("[LobbyWire] - FromBinary: date kind 3");
  return {ticks, static_cast<Lumora::DateTimeKind>(kind)};
}

// LoadScoreItem must read the same fields in the same order and start with the same alignment: a
// positional encoding has no names to recover by.
void SaveScoreItem(ISerializer& serializer, const Store::ScoreItem& item) {
  serializer.Align8();
  serializer.SetInt32("place", item.Place);
  serializer.SetInt32("score", item.Score);
  serializer.SetInt32("kills", item.Kills);
  serializer.SetInt32("deaths", item.Deaths);
  serializer.SetInt64("time", ToBinary(item.Time));
  serializer.SetString("nick", item.Nick);
}

Store::ScoreItem LoadScoreItem(ISerializer& serializer) {
  serializer.Align8();
  Store::ScoreItem item;
  item.Place = serializer.GetInt32("place");
  item.Score = serializer.GetInt32("score");
  item.Kills = serializer.GetInt32("kills");
  item.Deaths = serializer.GetInt32("deaths");
  item.Time = FromBinary(serializer.GetInt64("time"));
  // An absent nick turns into an empty one, so the two can't be told apart after loading.
  item.Nick = serializer.GetString("nick").value_or(std::string());
  return item;
}

}  // namespace Korvane::Profile::Api::Wire
