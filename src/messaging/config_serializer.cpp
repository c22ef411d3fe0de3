// Config-text serializer over the config object model. One owner, one thread.
#include "messaging/config_serializer.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "framework/config/guid.h"
#include "framework/config/json_ex.h"
#include "framework/errors.h"
#include "framework/small_types.h"

namespace Lumora::AsyncApi {

using Config::ConfigItem;
using Config::EConfigValueKind;

// Puts the cursor back on the root and forgets entered arrays. The cursor and the array frames
// point into the tree, so this has to follow each clear or load of _data.
void ConfigSerializer::Begin() {
  _entry = _data.FirstObject();
  _arrays.clear();
}

void ConfigSerializer::Read(const std::uint8_t* bodyStart, std::int32_t bodySize) {
  // A null pointer is accepted only together with size 0, which reads as an empty record whose
  // getters give their defaults.
  if (bodySize < 0 || (bodyStart == nullptr && bodySize != 0)) {
    throw FormatException("[ConfigSerializer] - Read: invalid body of " + std::to_string(bodySize) +
                          " bytes");
  }
  if (bodySize == 0) {
    _data.Clear();
  } else {
    std::string_view text(reinterpret_cast<const char*>(bodyStart), static_cast<std::size_t>(bodySize));
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);  // WriteEnd's padding
    try {
      _data.LoadFromString(text);
    } catch (...) {
      // A failed read leaves no tree behind: gets must not answer from the previous body.
      _data.Clear();
      // The cursor is reset before the exception goes on, so the serializer stays usable for a
      // caller that catches it.
      Begin();
      throw;
    }
  }
  Begin();
}

// Drops any write left half done and remembers the target buffer, whose capacity WriteEnd checks.
// A null buffer or a negative capacity counts as 0.
void ConfigSerializer::StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) {
  _streaming = false;
  _frames.clear();
  _data.Clear();
  _bodyStart = bodyStart;
  _bodyCapacity = bodyStart == nullptr ? 0 : std::max(bodyCapacity, 0);
  Begin();
}

void ConfigSerializer::StartStreamingMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) {
  // Must come first: it switches streaming off and clears the frames, both of which are set up
  // again below.
  StartMessage(bodyStart, bodyCapacity);
  if (_codec == nullptr) _codec = Config::Serializers::JsonEx::Get();
  _streaming = true;
  _text.clear();
  Config::Serializers::JsonEx::AppendName(_text, _data.FirstObject()->Name(), 0);
  // The root's name is already in the text but its brace is not; the brace follows with the first
  // field.
  _frames.push_back(StreamFrame{EFrame::Object, 0, false});
}

// [SECTION] Streaming

void ConfigSerializer::StreamOpen(StreamFrame& frame) {
  // The bracket is held back until the first child arrives, because only then is it known that the
  // item is not null.
  if (frame.Opened) return;
  _text += frame.Kind == EFrame::Array ? "[\n" : "{\n";
  frame.Opened = true;
}

void ConfigSerializer::StreamClose() {
  // Copied, since pop_back destroys the element while its kind and depth are still needed.
  const StreamFrame frame = _frames.back();
  _frames.pop_back();
  if (!frame.Opened) {
    _text += "null,\n";  // an item that never got a child has no value
    return;
  }
  Config::Serializers::JsonEx::WriteIndent(_text, frame.Depth);
  // A closed item ends in a comma whether or not another follows, as the writer cannot know.
  _text += frame.Kind == EFrame::Array ? "],\n" : "},\n";
}

// Closes whatever is open above the innermost array and leaves that array on top. Without an array
// it returns false and closes nothing, so a caller can still refuse the call.
bool ConfigSerializer::StreamCloseToArray() {
  std::size_t array = _frames.size();
  while (array > 0 && _frames[array - 1].Kind != EFrame::Array) --array;
  if (array == 0) return false;
  while (_frames.size() > array) StreamClose();
  return true;
}

// Writes the indent and name of a field into the current object and stops there, so the caller
// must follow with a value or push a frame. The returned reference holds only until _frames
// changes.
ConfigSerializer::StreamFrame& ConfigSerializer::StreamFieldHolder(std::string_view name) {
  StreamFrame& top = _frames.back();
  if (top.Kind == EFrame::Array) {
    throw InvalidOperationException("[ConfigSerializer] - Set: an array cannot hold field " +
                                    std::string(name) + " in a streaming write");
  }
  StreamOpen(top);
  const std::int32_t depth = top.Depth + 1;
  Config::Serializers::JsonEx::CheckDepth(name, depth);
  Config::Serializers::JsonEx::WriteIndent(_text, depth);
  Config::Serializers::JsonEx::AppendName(_text, name, depth);
  return top;
}

void ConfigSerializer::StreamChild(std::string_view name, EFrame kind) {
  // The depth is taken out before push_back, which may move the frames and leave the reference
  // dangling.
  const std::int32_t depth = StreamFieldHolder(name).Depth + 1;
  _frames.push_back(StreamFrame{kind, depth, false});
}

template <typename T>
void ConfigSerializer::StreamSet(std::string_view name, const T& value) {
  StreamFieldHolder(name);
  _codec->AppendRecordScalar(_text, name, value);
}

// Produces the final text from the stream or from the tree and copies it to the buffer only after
// the size check, so a text that does not fit leaves the buffer untouched.
std::int32_t ConfigSerializer::WriteEnd(std::uint8_t* bodyStart, bool align) {
  std::string& text = _text;  // reused: its capacity stays from save to save
  if (_streaming) {
    while (!_frames.empty()) StreamClose();
    // Streaming ends here even if a check below throws, so another write has to begin with a start
    // call.
    _streaming = false;
    // In this mode the tree was filled alongside the stream, and any difference between the two
    // texts counts as a programming error.
    if (CheckStreamingWrites) {
      _data.SaveToString(_treeText);
      if (_treeText != text) {
        throw std::logic_error("[ConfigSerializer] - WriteEnd: the streamed text (" +
                               std::to_string(text.size()) + " bytes) differs from the tree's (" +
                               std::to_string(_treeText.size()) + ")");
      }
    }
  } else {
    _data.SaveToString(text);
  }
  const std::int64_t size = static_cast<std::int64_t>(text.size());
  // Rounds up to a multiple of 4, so 10 becomes 12 and 12 stays. Working in 64 bits keeps the + 3
  // from overflowing near the 32-bit limit.
  const std::int64_t padded = align ? (size + 3) / 4 * 4 : size;
  // The capacity is known only for the buffer given at the start. Another pointer counts as having
  // none, so a non-empty text is refused.
  const std::int64_t capacity = bodyStart == _bodyStart ? _bodyCapacity : 0;
  if (bodyStart == nullptr || padded > capacity) {
    throw InvalidOperationException("[ConfigSerializer] - WriteEnd: body of " + std::to_string(padded) +
                                    " bytes does not fit " + std::to_string(capacity));
  }
  std::memcpy(bodyStart, text.data(), text.size());
  return align ? Align4(bodyStart, static_cast<std::int32_t>(size)) : static_cast<std::int32_t>(size);
}

// Zeroes the up to three bytes after size, so the caller must have made sure that they lie within
// the buffer; WriteEnd does so through the padded size.
std::int32_t ConfigSerializer::Align4(std::uint8_t* root, std::int32_t size) {
  const std::int32_t padded = (size + 3) / 4 * 4;
  std::memset(root + size, 0, static_cast<std::size_t>(padded - size));
  return padded;
}

// Gives the named item below the cursor, creating an empty object if there is none. On reading, a
// missing object or array is thus entered like an empty one and its getters give defaults.
ConfigItem* ConfigSerializer::Child(std::string_view name) {
  if (ConfigItem* existing = _entry->TryGetItem(name)) return existing;
  ConfigItem* created = Config::ConfigObject::Create();
  _entry->SetItem(name, created);
  return created;
}

void ConfigSerializer::StartObject(std::string_view name) {
  // Tree and stream are handled separately because a checked streaming write needs both.
  if (BuildsTree()) _entry = Child(name);
  if (_streaming) StreamChild(name, EFrame::Object);
}

// Also ends an array entry. An extra call at the root is harmless in both modes: the stream's root
// frame is closed only by WriteEnd, and the tree's root has no parent.
void ConfigSerializer::EndObject() {
  if (_streaming) {
    const EFrame top = _frames.back().Kind;
    if (top == EFrame::Array)
      throw InvalidOperationException(
          "[ConfigSerializer] - EndObject: an array is current in a streaming write");
    if (_frames.size() > 1) StreamClose();  // at the root the root stays
  }
  if (!BuildsTree()) return;
  // Not above the item that holds the innermost array, and at the root the root stays.
  if (!_arrays.empty() && _entry == _arrays.back().Holder) return;
  if (_entry->Parent() != nullptr) _entry = _entry->Parent();
}

void ConfigSerializer::StartArray(std::string_view name) {
  if (BuildsTree()) {
    ConfigItem* array = Child(name);
    // The holder is saved before the cursor moves, so EndArray can return straight to it however
    // deep the cursor is by then.
    _arrays.push_back(ArrayFrame{array, _entry, 0});
    _entry = array;
  }
  if (_streaming) StreamChild(name, EFrame::Array);
}

// Moves on to the next entry of the innermost array. The previous one needs no EndObject: the
// stream closes it here, and the tree finds the new entry from the array, not from the cursor.
void ConfigSerializer::StartArrayEntry() {
  if (_streaming) {
    if (!StreamCloseToArray())
      throw InvalidOperationException("[ConfigSerializer] - StartArrayEntry: no array entered");
    StreamFrame& array = _frames.back();
    StreamOpen(array);
    const std::int32_t depth = array.Depth + 1;
    Config::Serializers::JsonEx::CheckDepth({}, depth);
    Config::Serializers::JsonEx::WriteIndent(_text, depth);
    // Only the indent is written so far. The brace comes with the entry's first field, and an
    // entry without fields becomes null.
    _frames.push_back(StreamFrame{EFrame::Entry, depth, false});
    if (!BuildsTree()) return;
  }
  if (_arrays.empty())
    throw InvalidOperationException("[ConfigSerializer] - StartArrayEntry: no array entered");
  ArrayFrame& frame = _arrays.back();
  // A null value is let through: an array just created has no collection yet.
  const Config::ConfigValue* value = frame.Array->Value();
  // Outside text may hold an object or a scalar where the record has a sequence.
  if (value != nullptr && value->Kind() != EConfigValueKind::Collection) {
    throw FormatException("[ConfigSerializer] - StartArrayEntry: " + frame.Array->Name() +
                          " is not a collection");
  }
  _entry = frame.Array->Item(frame.NextArrayIndex);
  ++frame.NextArrayIndex;
}

void ConfigSerializer::EndArray() {
  // Closes an unfinished entry first and then the array itself. With no array entered, neither
  // mode changes anything.
  if (_streaming && StreamCloseToArray()) StreamClose();
  if (!BuildsTree()) return;
  if (_arrays.empty()) return;
  _entry = _arrays.back().Holder;
  _arrays.pop_back();
}

bool ConfigSerializer::Has(std::string_view name) {
  // A streaming write need not fill the tree, so an answer from it could be wrong.
  if (_streaming)
    throw InvalidOperationException("[ConfigSerializer] - Has: not answered in a streaming write");
  return _entry->TryGetItem(name) != nullptr;
}

// [SECTION] Set and get

void ConfigSerializer::CheckHolder(std::string_view name) const {
  // An item without a value may still become an object. A scalar or a collection may not, so
  // fields in an array need StartArrayEntry first.
  const Config::ConfigValue* holder = _entry->Value();
  if (holder != nullptr && holder->Kind() != EConfigValueKind::Object) {
    throw InvalidOperationException("[ConfigSerializer] - Set: " + _entry->Name() + " cannot hold field " +
                                    std::string(name));
  }
}

// Checks the holder before the tree changes, and hands the same typed value to tree and stream so
// that their texts can match.
template <typename T>
void ConfigSerializer::Set(std::string_view name, T value) {
  if (BuildsTree()) {
    CheckHolder(name);
    _entry->SetItem(name, ConfigItem::From(value));
  }
  if (_streaming) StreamSet(name, value);
}

void ConfigSerializer::SetText(std::string_view name, std::string_view text) {
  if (BuildsTree()) {
    CheckHolder(name);
    _entry->SetItem(name, ConfigItem::FromText(text));
  }
  if (_streaming) {
    // The codec is given a std::string, and reusing this one saves an allocation per field once
    // its capacity is large enough.
    _scratch.assign(text.data(), text.size());
    StreamSet(name, _scratch);
  }
}

// Looks only at direct children of the cursor's item, so the enclosing object or array entry must
// have been entered first.
template <typename T>
T ConfigSerializer::Get(std::string_view name, T defaultValue) const {
  return _entry->TryGetValue<T>(name, std::move(defaultValue));
}

// The typed setters keep the exact width of the value up to Set, where the type selects how it is
// written.
void ConfigSerializer::SetBoolean(std::string_view name, bool value) {
  Set(name, value);
}
void ConfigSerializer::SetByte(std::string_view name, std::uint8_t value) {
  Set(name, value);
}
void ConfigSerializer::SetSByte(std::string_view name, std::int8_t value) {
  Set(name, value);
}
void ConfigSerializer::SetInt16(std::string_view name, std::int16_t value) {
  Set(name, value);
}
void ConfigSerializer::SetUInt16(std::string_view name, std::uint16_t value) {
  Set(name, value);
}
void ConfigSerializer::SetInt32(std::string_view name, std::int32_t value) {
  Set(name, value);
}
void ConfigSerializer::SetUInt32(std::string_view name, std::uint32_t value) {
  Set(name, value);
}
void ConfigSerializer::SetInt64(std::string_view name, std::int64_t value) {
  Set(name, value);
}
void ConfigSerializer::SetUInt64(std::string_view name, std::uint64_t value) {
  Set(name, value);
}
void ConfigSerializer::SetSingle(std::string_view name, float value) {
  Set(name, value);
}
void ConfigSerializer::SetString(std::string_view name, std::optional<std::string_view> value) {
  // A missing text is a string item too (written "" and read back as the empty text), so the field's
  // line is never dropped from the stored record.
  SetText(name, value.value_or(std::string_view()));
}
void ConfigSerializer::SetNString(std::string_view name, const Utils::NString30& value) {
  SetText(name, value.ToString());
}
void ConfigSerializer::SetDateTime(std::string_view name, const DateTime& value) {
  Set(name, value);
}
void ConfigSerializer::SetGuid(std::string_view name, const Guid& value) {
  // The buffer holds exactly the id's characters with no terminating zero, so the length is passed
  // explicitly.
  char text[Guid::TextLength];
  value.ToChars(text);
  SetText(name, std::string_view(text, sizeof text));
}

// A missing field gives false here and zero in the numeric getters, the same as a stored one; Has
// tells the two apart.
bool ConfigSerializer::GetBoolean(std::string_view name) {
  return Get<bool>(name, false);
}
std::uint8_t ConfigSerializer::GetByte(std::string_view name) {
  return Get<std::uint8_t>(name, 0);
}
std::int8_t ConfigSerializer::GetSByte(std::string_view name) {
  return Get<std::int8_t>(name, 0);
}
std::int16_t ConfigSerializer::GetInt16(std::string_view name) {
  return Get<std::int16_t>(name, 0);
}
std::uint16_t ConfigSerializer::GetUInt16(std::string_view name) {
  return Get<std::uint16_t>(name, 0);
}
std::int32_t ConfigSerializer::GetInt32(std::string_view name) {
  return Get<std::int32_t>(name, 0);
}
std::uint32_t ConfigSerializer::GetUInt32(std::string_view name) {
  return Get<std::uint32_t>(name, 0);
}
std::int64_t ConfigSerializer::GetInt64(std::string_view name) {
  return Get<std::int64_t>(name, 0);
}
std::uint64_t ConfigSerializer::GetUInt64(std::string_view name) {
  return Get<std::uint64_t>(name, 0);
}
float ConfigSerializer::GetSingle(std::string_view name) {
  return Get<float>(name, 0.0f);
}

// Does not convert: a missing field, an item without a value and a number all give nullopt. The
// kind check is also what makes the cast below valid.
std::optional<std::string> ConfigSerializer::GetString(std::string_view name) {
  const ConfigItem* child = _entry->TryGetItem(name);
  if (child == nullptr || child->Value() == nullptr || child->Value()->Kind() != EConfigValueKind::String) {
    return std::nullopt;
  }
  return static_cast<const Config::SimpleValue<std::string>*>(child->Value())->Value;
}

Utils::NString30 ConfigSerializer::GetNString(std::string_view name) {
  const std::optional<std::string> text = GetString(name);
  return text ? Utils::NString30(*text) : Utils::NString30();
}

DateTime ConfigSerializer::GetDateTime(std::string_view name) {
  return Get<DateTime>(name, DateTime::MinValue());
}

// A missing field gives the default id through the same parse, while a text that is present but is
// no id throws, so a damaged reference is not mistaken for an absent one.
Guid ConfigSerializer::GetGuid(std::string_view name) {
  const std::string text = Get<std::string>(name, "00000000-0000-0000-0000-000000000000");
  if (auto id = Guid::TryParse(text)) return *id;
  throw FormatException("[ConfigSerializer] - GetGuid: field " + std::string(name) + " holds \"" + text +
                        "\", not an id");
}

}  // namespace Lumora::AsyncApi
