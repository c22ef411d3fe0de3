// Parsing of JSON that comes from outside (HTTP replies, message bodies, init data, record text) with a
// nesting limit, and short log forms of outside text. Any thread.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Lumora::AsyncApi::BoundedJson {

// Deepest nesting of objects and arrays accepted from outside. Every record and message of the
// protocols nests a handful of levels; the bound keeps the recursive walks (dump, copy, compare,
// redaction) far from the stack's end. The design-data importer uses the same figure.
inline constexpr int MaxDepth = 128;
// Longest prefix of outside text quoted in an error or a log line.
inline constexpr std::size_t MaxQuoted = 64;
// Longest log line built from outside data: a whole 64 KiB body in one line floods the log.
inline constexpr std::size_t MaxLogLine = 4096;

struct ParseResult {
  bool Ok = false;
  bool TooDeep = false;  // refused for its nesting, before the deep part was built
  std::string Error;     // bounded text; empty when Ok
};

namespace Detail {

// The library's document builder behind a depth count: a value nested deeper than the limit stops the
// parse at its opening bracket.
template <class BasicJson>
class DepthLimitedSax {
 public:
  using number_integer_t = typename BasicJson::number_integer_t;
  using number_unsigned_t = typename BasicJson::number_unsigned_t;
  using number_float_t = typename BasicJson::number_float_t;
  using string_t = typename BasicJson::string_t;
  using binary_t = typename BasicJson::binary_t;

  DepthLimitedSax(BasicJson& root, int maxDepth) : _dom(root, false), _maxDepth(maxDepth) {}

  bool null() { return _dom.null(); }
  bool boolean(bool value) { return _dom.boolean(value); }
  bool number_integer(number_integer_t value) { return _dom.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return _dom.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) { return _dom.number_float(value, text); }
  bool string(string_t& value) { return _dom.string(value); }
  bool binary(binary_t& value) { return _dom.binary(value); }
  bool start_object(std::size_t count) { return Enter() && _dom.start_object(count); }
  bool key(string_t& value) { return _dom.key(value); }
  bool end_object() {
    --_depth;
    return _dom.end_object();
  }
  bool start_array(std::size_t count) { return Enter() && _dom.start_array(count); }
  bool end_array() {
    --_depth;
    return _dom.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    Error = error.what();
    return false;
  }

  bool TooDeep = false;
  std::string Error;

 private:
  bool Enter() {
    if (++_depth <= _maxDepth) return true;
    TooDeep = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<BasicJson> _dom;
  int _maxDepth;
  int _depth = 0;
};

std::string Bounded(std::string_view text, std::size_t max);

}  // namespace Detail

// Parses the whole text into out (strict: nothing but white space after the value). On failure out is
// null and the result names the cause in a bounded text.
template <class BasicJson>
ParseResult Parse(std::string_view text, BasicJson& out, int maxDepth = MaxDepth) {
  out = BasicJson();
  Detail::DepthLimitedSax<BasicJson> sax(out, maxDepth);
  const bool ok =
      BasicJson::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true, false);
  ParseResult result;
  result.Ok = ok && !sax.TooDeep && sax.Error.empty();
  if (result.Ok) return result;
  out = BasicJson();  // a partial document is not handed on
  result.TooDeep = sax.TooDeep;
  result.Error = sax.TooDeep
                     ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                     : Detail::Bounded(sax.Error.empty() ? "not valid JSON" : sax.Error, MaxQuoted * 2);
  return result;
}

// The first max bytes of the text (cut at a character boundary), with "... (N bytes)" when cut; control
// characters are shown as '?' so that a quote cannot break a log line apart.
std::string Quote(std::string_view text, std::size_t max = MaxQuoted);
// The message itself when it fits MaxLogLine, otherwise its head and "... (N bytes)".
std::string CapLogLine(std::string message, std::size_t max = MaxLogLine);

// The kind of a value and, for a scalar, its bounded text; a container is described by its size, so the
// description never grows with the value.
template <class BasicJson>
std::string Describe(const BasicJson& value) {
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
  if (value.is_array()) return "an array of " + std::to_string(value.size()) + " elements";
  if (value.is_string()) return "the text \"" + Quote(value.template get_ref<const std::string&>()) + "\"";
  return std::string(value.type_name()) + " " +
         Quote(value.dump(-1, ' ', false, BasicJson::error_handler_t::replace));
}

}  // namespace Lumora::AsyncApi::BoundedJson
