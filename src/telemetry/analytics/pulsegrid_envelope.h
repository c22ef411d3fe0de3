// The envelope of one analytics event written in one pass into a reused text. The collector's format nests
// three texts: the main record's JSON is the Data string of the wrapper, and the wrapper's JSON is the
// request string of the envelope. Instead of building each text and escaping it into the next, the record
// is written straight in the form it takes inside the envelope. The bytes are those of ComposeMessage over
// the wrapper's JSON. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "telemetry/analytics/pulsegrid_json.h"

namespace Korvane::Integrations::Pulsegrid {

// Sub-events of an envelope: (name, JSON text), after the main record.
using Subevents = std::vector<std::pair<std::string, std::string>>;

// Where a text stands in the envelope, which says how often it is escaped on the way out.
enum class EnvelopeDepth : std::uint8_t {
  Request,  // a character of the wrapper's JSON: the envelope's request escape only
  Wrapper,  // the body of a string in the wrapper (record text, sub-event name and text): JSON, then request
  Record,   // the body of a string in the main record: JSON twice, then request
};

// A byte every escape on the way leaves as it is.
constexpr bool IsEnvelopePlain(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c >= 0x20 && c != '"' && c != '\\' && c != '\'' && c != '<' && c != '>';
}
// Whether all of the text is such bytes, eight at a time (each test exact for "any byte of the word").
inline bool IsEnvelopePlain(std::string_view text) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  constexpr std::uint64_t Highs = 0x8080808080808080ull;
  const auto hasZero = [](std::uint64_t v) { return (v - Ones) & ~v & Highs; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
    if ((below | hasZero(word ^ (Ones * '"')) | hasZero(word ^ (Ones * '\\')) |
         hasZero(word ^ (Ones * '\'')) | hasZero(word ^ (Ones * '<')) | hasZero(word ^ (Ones * '>'))) != 0)
      return false;
  }
  for (; i < text.size(); ++i)
    if (!IsEnvelopePlain(text[i])) return false;
  return true;
}

// Appends text as it reads in the envelope at that depth.
void AppendEnvelopeEscaped(TextBuffer& out, std::string_view text, EnvelopeDepth depth);

// The envelope's fields up to and including the opening quote of its request string.
void AppendEnvelopeHead(TextBuffer& out, std::string_view eventName, std::int64_t eventDate,
                        std::string_view appKey);
// Closes the main record's Data string, adds the sub-events and closes the wrapper and the envelope.
void AppendEnvelopeTail(TextBuffer& out, const Subevents& subevents);

// Strings of the main record as they stand in the envelope: a quote is escaped twice on the way (\" in the
// wrapper, \\\" in the envelope), and bodies three times. Keys and most values need no escape: they are
// checked a word at a time and copied whole.
struct EnvelopeRecordText {
  static void Quote(TextBuffer& out) { out.Put(R"(\\\")"); }
  static void Body(TextBuffer& out, std::string_view text) {
    if (IsEnvelopePlain(text)) {
      out.Put(text);
    } else {
      AppendEnvelopeEscaped(out, text, EnvelopeDepth::Record);
    }
  }
  static void Key(TextBuffer& out, std::string_view key) {
    Quote(out);
    Body(out, key);
    out.Put(R"(\\\":)");
  }
};

// Replaces out with the envelope of the package (its Tech section gives the date and app key).
template <class Package>
void WriteEnvelope(TextBuffer& out, std::string_view eventName, const Package& package,
                   const Subevents& subevents) {
  out.Clear();
  const auto& appKey = package.Tech.AppKey;
  AppendEnvelopeHead(out, eventName, package.Tech.EventDate,
                     appKey ? std::string_view(*appKey) : std::string_view());
  out.Put(R"({\"Records\":[{\"Subevent\":null,\"Data\":\")");
  BasicJsonWriter<EnvelopeRecordText>(out).Record(package);
  AppendEnvelopeTail(out, subevents);
}

}  // namespace Korvane::Integrations::Pulsegrid
