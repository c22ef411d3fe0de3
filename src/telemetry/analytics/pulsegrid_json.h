// Compact JSON form of the analytics records: one key per field in declaration order, every field written,
// null for absent text and lists, lower-case GUIDs, shortest round-trip floats. A record lists its fields
// in a Visit(visitor) member; the writer is that visitor. Main thread only.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/config/guid.h"

namespace Korvane::Integrations::PulsegridDataModel {

// Text that may be absent (written as null); an empty text is written as "".
using Text = std::optional<std::string>;
// A list that may be absent (written as null).
template <class T>
using List = std::optional<std::vector<T>>;

}  // namespace Korvane::Integrations::PulsegridDataModel

namespace Korvane::Integrations::Pulsegrid {

// Text written in place into storage kept between uses: each write is one bounds check and a copy, and the
// storage doubles when full. The writers below fill one; View() shows what was written.
class TextBuffer {
 public:
  void Clear() { _size = 0; }
  std::string_view View() const { return {_data.get(), _size}; }
  void Put(char c) {
    Reserve(1);
    _data[_size++] = c;
  }
  void Put(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Extend(text.size()), text.data(), text.size());
  }
  // Room for n more characters at the end, for the caller to fill; Truncate takes back what it did not.
  char* Extend(std::size_t n) {
    Reserve(n);
    char* at = _data.get() + _size;
    _size += n;
    return at;
  }
  std::size_t Size() const { return _size; }
  void Truncate(std::size_t size) { _size = size; }

 private:
  void Reserve(std::size_t more) {
    if (_capacity - _size < more) Grow(more);
  }
  void Grow(std::size_t more);

  std::unique_ptr<char[]> _data;
  std::size_t _size = 0;
  std::size_t _capacity = 0;
};

// Appends text as the body of a JSON string (quotes not included).
void AppendJsonEscaped(TextBuffer& out, std::string_view text);
// Appends the shortest text that reads back as the same float; a value that is not finite is written as 0
// (JSON cannot hold it and the collector would refuse the whole envelope) and logged with the field name.
void AppendJsonFloat(TextBuffer& out, float value, std::string_view field);

// The plain form of JSON strings: a quote, the escaped body, a quote.
struct PlainJsonText {
  static void Quote(TextBuffer& out) { out.Put('"'); }
  static void Body(TextBuffer& out, std::string_view text) { AppendJsonEscaped(out, text); }
  static void Key(TextBuffer& out, std::string_view key) {
    Quote(out);
    Body(out, key);
    Quote(out);
    out.Put(':');
  }
};

template <class Form>
class BasicJsonWriter {
 public:
  explicit BasicJsonWriter(TextBuffer& out) : _out(out) {}

  // One field of the record being written.
  template <class T>
  void operator()(std::string_view key, const T& value) {
    if (!_first) _out.Put(',');
    _first = false;
    Form::Key(_out, key);
    Value(value, key);
  }

  template <class R>
  void Record(const R& record) {
    const bool outer = _first;
    _first = true;
    _out.Put('{');
    record.Visit(*this);
    _out.Put('}');
    _first = outer;
  }

  // A value without a key (list items, sub-event lists); key names the field in a log line.
  template <class T>
  void Value(const T& value, std::string_view key) {
    if constexpr (std::is_same_v<T, bool>) {
      _out.Put(value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, float>) {
      AppendJsonFloat(_out, value, key);
    } else if constexpr (std::is_integral_v<T>) {
      char buffer[24];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      _out.Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    } else if constexpr (std::is_same_v<T, Lumora::Guid>) {
      char text[Lumora::Guid::TextLength];
      value.ToChars(text);
      Form::Quote(_out);
      _out.Put(std::string_view(text, sizeof text));
      Form::Quote(_out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      Form::Quote(_out);
      Form::Body(_out, value);
      Form::Quote(_out);
    } else if constexpr (requires {
                           value.has_value();
                           *value;
                         }) {
      if (!value.has_value()) {
        _out.Put("null");
      } else {
        Value(*value, key);
      }
    } else if constexpr (requires {
                           value.begin();
                           value.size();
                         }) {
      _out.Put('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) _out.Put(',');
        first = false;
        Value(item, key);
      }
      _out.Put(']');
    } else {
      Record(value);
    }
  }

 private:
  TextBuffer& _out;
  bool _first = true;  // in the open record: no field written yet
};

using JsonWriter = BasicJsonWriter<PlainJsonText>;

template <class R>
std::string ToJson(const R& record) {
  TextBuffer out;
  JsonWriter(out).Record(record);
  return std::string(out.View());
}

// A list's JSON text, "null" when absent (the text of a sub-event).
template <class T>
std::string ListToJson(const PulsegridDataModel::List<T>& list) {
  TextBuffer out;
  JsonWriter(out).Value(list, "list");
  return std::string(out.View());
}

}  // namespace Korvane::Integrations::Pulsegrid
