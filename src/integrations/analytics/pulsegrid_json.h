// Compact JSON form of the analytics records: one key per field in declaration order, every field written,
// null for absent text and lists, lower-case GUIDs, shortest round-trip floats. A record lists its fields
// in a Visit(visitor) member; the writer is that visitor. Main thread only.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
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

// Appends text as the body of a JSON string (quotes not included).
void AppendJsonEscaped(std::string& out, std::string_view text);
// Appends the shortest text that reads back as the same float; a value that is not finite is written as 0
// (JSON cannot hold it and the collector would refuse the whole envelope) and logged with the field name.
void AppendJsonFloat(std::string& out, float value, std::string_view field);

struct JsonWriter {
  std::string Out;

  // One field of the record being written.
  template <class T>
  void operator()(std::string_view key, const T& value) {
    if (!_first.empty() && !_first.back()) Out += ',';
    if (!_first.empty()) _first.back() = false;
    Out += '"';
    AppendJsonEscaped(Out, key);
    Out += "\":";
    Value(value, key);
  }

  template <class R>
  void Record(const R& record) {
    Out += '{';
    _first.push_back(true);
    record.Visit(*this);
    _first.pop_back();
    Out += '}';
  }

  // A value without a key (list items, sub-event lists); key names the field in a log line.
  template <class T>
  void Value(const T& value, std::string_view key) {
    if constexpr (std::is_same_v<T, bool>) {
      Out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, float>) {
      AppendJsonFloat(Out, value, key);
    } else if constexpr (std::is_integral_v<T>) {
      char buffer[24];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      Out.append(buffer, result.ptr);
    } else if constexpr (std::is_same_v<T, Lumora::Guid>) {
      Out += '"';
      Out += value.ToString();
      Out += '"';
    } else if constexpr (std::is_same_v<T, std::string>) {
      Out += '"';
      AppendJsonEscaped(Out, value);
      Out += '"';
    } else if constexpr (requires {
                           value.has_value();
                           *value;
                         }) {
      if (!value.has_value()) {
        Out += "null";
      } else {
        Value(*value, key);
      }
    } else if constexpr (requires {
                           value.begin();
                           value.size();
                         }) {
      Out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) Out += ',';
        first = false;
        Value(item, key);
      }
      Out += ']';
    } else {
      Record(value);
    }
  }

 private:
  std::vector<bool> _first;  // per open record: no field written yet
};

template <class R>
std::string ToJson(const R& record) {
  JsonWriter writer;
  writer.Record(record);
  return std::move(writer.Out);
}

// A list's JSON text, "null" when absent (the text of a sub-event).
template <class T>
std::string ListToJson(const PulsegridDataModel::List<T>& list) {
  JsonWriter writer;
  writer.Value(list, "list");
  return std::move(writer.Out);
}

}  // namespace Korvane::Integrations::Pulsegrid
