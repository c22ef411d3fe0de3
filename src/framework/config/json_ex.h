// Config text codec: writes a config tree as line-based typed text and reads such text back into a tree.
// One name, " : ", a value and a comma per line; "{" and "[" open blocks that close on their own lines.
// Codecs are pooled (first in, first out); one save or load at a time per codec, main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/config/config_item.h"
#include "framework/config/string_free.h"

namespace Lumora::Config::Serializers {

// Splits a text into lines at LF, CR LF or CR, keeping every other character; counts lines for errors.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : _text(text) {}
  bool Next(std::string_view& line);
  bool HasMore() const { return _pos < _text.size(); }
  std::int32_t LineNumber() const { return _lineNumber; }  // of the line returned last, from 1

 private:
  std::string_view _text;
  std::size_t _pos = 0;
  std::int32_t _lineNumber = 0;
};

class JsonEx {
 public:
  static constexpr std::int32_t DataCapacity = 10000;  // one scalar text: at most 9999 characters
  // Deepest block nesting written or read. Profiles nest a handful of levels; the bound keeps a
  // hostile file from exhausting the stack.
  static constexpr std::int32_t MaxDepth = 256;

  static JsonEx* Get();
  void GoBackToPool();
  static std::size_t PoolCount();

  JsonEx(const JsonEx&) = delete;
  JsonEx& operator=(const JsonEx&) = delete;

  // Writes FirstObject at depth 0. A value that cannot be written so that it reads back the same fails
  // with ConfigSerializerException (an over-long scalar with ArgumentOutOfRangeException naming "idx");
  // the text is then left empty.
  std::string Serialize(Config& config);
  void Serialize(Config& config, std::string& text);
  void WriteConfigItem(const ConfigItem* item, std::string& document, std::int32_t depth);
  static void WriteIndent(std::string& document, std::int32_t depth);
  // The scalar text of a simple value, in this codec's buffer (valid until the next call).
  StringFree& GetStringFromConfigValue(const ConfigValue* value);

  // Pieces of the writer for a caller that writes the text without a tree (the streaming serializer):
  // the same checks and the same text as Serialize gives for the same items.
  static void CheckDepth(std::string_view name, std::int32_t depth);
  // The checked name and " : "; depth is the item's own depth (0 for the root).
  static void AppendName(std::string& document, std::string_view name, std::int32_t depth);
  // "<scalar>,\n" of one record-kind scalar (the twelve kinds ConfigItem::From takes).
  template <class T>
  void AppendRecordScalar(std::string& document, std::string_view name, const T& value);

  // Reads the text into `config`; the new root replaces the old one only once the whole root was read.
  // Bad text throws Lumora::FormatException and leaves `config` as it was.
  void DeserializeFromText(Config& config, std::string_view content);
  ConfigItem* ReadConfigObject(LineReader& reader);
  ConfigItem* ReadConfigItem(ConfigItem* parent, ConfigItem* item, LineReader& reader);
  // None for "null"; throws Lumora::FormatException for a text that begins like a kind but is not one.
  static ConfigValue* GetConfigValueFromStrnig(std::string_view text);

 private:
  friend struct JsonExFactory;
  JsonEx() = default;

  void WriteItem(const ConfigItem* item, std::string& document, std::int32_t depth, bool named);
  // Checks the scalar text in _data as a value of the named item and appends it with ",\n".
  void AppendScalarLine(std::string& document, std::string_view name, EConfigValueKind kind);
  [[noreturn]] static void ThrowTooLong(std::string_view name);
  ConfigItem* ReadItem(ConfigItem* parent, ConfigItem* item, LineReader& reader, std::int32_t depth);
  ConfigItem* ReadItemOrThrow(ConfigItem* parent, ConfigItem* item, LineReader& reader, std::int32_t depth);

  StringFree _data{DataCapacity};
  bool _endedByClosingLine = false;  // how the last ReadConfigItem that gave none ended
};

}  // namespace Lumora::Config::Serializers
