// Escaping by depth and the fixed parts of the analytics envelope. Main thread only.
#include "telemetry/analytics/pulsegrid_envelope.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cstring>

#include "telemetry/analytics/pulsegrid_integration.h"

namespace Korvane::Integrations::Pulsegrid {

namespace {

// One table per value of EnvelopeDepth, whose values are used as the index; a new depth needs this
// raised too.
constexpr std::size_t Depths = 3;

// Text has no terminator, so it must be read together with Size.
struct EscapedByte {
  std::uint8_t Size = 0;
  char Text[15] = {};  // the longest form: a control character three deep, \\\\u00XX
};

struct EscapeTables {
  // True when the byte comes out unchanged at all three depths, so one lookup serves every depth.
  std::array<bool, 256> Plain{};  // the same at every depth
  std::array<std::array<EscapedByte, 256>, Depths> Forms{};
};

// Built from the one-level escapes themselves, so each depth is exactly those escapes applied in turn.
const EscapeTables& Tables() {
  // Built on the first call and kept for the life of the program.
  static const EscapeTables tables = [] {
    EscapeTables t;
    for (int c = 0; c < 256; ++c) {
      const std::string byte(1, static_cast<char>(c));
      bool plain = true;
      for (std::size_t depth = 0; depth < Depths; ++depth) {
        std::string text = byte;
        // The depth equals the number of JSON escapes made before the request escape: Request 0,
        // Wrapper 1, Record 2. A quote at Record depth becomes \", then \\\", and after the
        // request escape seven backslashes and a quote, 8 bytes.
        for (std::size_t level = 0; level < depth; ++level) {
          TextBuffer next;
          AppendJsonEscaped(next, text);
          text = std::string(next.View());
        }
        std::string escaped;
        PulsegridIntegration::AppendEscapedRequest(escaped, text);
        EscapedByte& form = t.Forms[depth][static_cast<std::size_t>(c)];
        assert(escaped.size() <= sizeof form.Text);
        form.Size = static_cast<std::uint8_t>(escaped.size());
        escaped.copy(form.Text, escaped.size());
        plain = plain && escaped == byte;
      }
      t.Plain[static_cast<std::size_t>(c)] = plain;
      // EnvelopeRecordText copies a text unescaped on the word of IsEnvelopePlain, so that test
      // and this table must agree on every byte value.
      assert(plain == IsEnvelopePlain(static_cast<char>(c)));
    }
    return t;
  }();
  return tables;
}

void AppendNumber(TextBuffer& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace

void AppendEnvelopeEscaped(TextBuffer& out, std::string_view text, EnvelopeDepth depth) {
  const EscapeTables& tables = Tables();
  const auto& forms = tables.Forms[static_cast<std::size_t>(depth)];
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end) {
    // Plain bytes are copied as a run, the others replaced one at a time. For ab"c at Request
    // depth this puts ab, then \", then c. The run is empty when two special bytes are adjacent.
    const char* run = at;
    while (at != end && tables.Plain[static_cast<unsigned char>(*at)]) ++at;
    out.Put(std::string_view(run, static_cast<std::size_t>(at - run)));
    if (at == end) break;
    const EscapedByte& form = forms[static_cast<unsigned char>(*at++)];
    out.Put(std::string_view(form.Text, form.Size));
  }
}

void AppendEnvelopeHead(TextBuffer& out, std::string_view eventName, std::int64_t eventDate,
                        std::string_view appKey) {
  out.Put(R"({"event":")");
  // Copied without escaping, so the name must consist of plain bytes.
  out.Put(eventName);
  out.Put(R"(","eventDate":")");
  AppendNumber(out, eventDate);
  out.Put(R"(","db":")");
  AppendNumber(out, PulsegridIntegration::DB_PARAM);
  out.Put(R"(","version":")");
  AppendNumber(out, PulsegridIntegration::ProtocolVersion);
  out.Put(R"(","compress":")");
  AppendNumber(out, PulsegridIntegration::COMPRESS_PARAM);
  out.Put(R"(","appkey":")");
  // Escaped: the key comes from the reporting client and must not end the string early.
  AppendEnvelopeEscaped(out, appKey, EnvelopeDepth::Request);
  out.Put(R"(","request":")");
}

void AppendEnvelopeTail(TextBuffer& out, const Subevents& subevents) {
  // Quotes here are escaped once because this text stands inside the request string. Each
  // sub-event brings its own leading comma, so an empty list needs no special case.
  out.Put(R"(\"})");
  for (const auto& [name, json] : subevents) {
    out.Put(R"(,{\"Subevent\":\")");
    AppendEnvelopeEscaped(out, name, EnvelopeDepth::Wrapper);
    out.Put(R"(\",\"Data\":\")");
    AppendEnvelopeEscaped(out, json, EnvelopeDepth::Wrapper);
    out.Put(R"(\"})");
  }
  out.Put(R"(]})");
  out.Put("\"}");
}

}  // namespace Korvane::Integrations::Pulsegrid
