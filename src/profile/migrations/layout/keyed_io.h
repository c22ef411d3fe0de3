// One key list per stored record for both directions: a record's Keys(io, self) walks its keys once,
// through KeyedWriter (Save) or KeyedReader (Load), so Save and Load of a frozen layout cannot drift
// apart. Thin over ISerializer; used by whoever holds the serializer (one thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/config/guid.h"
#include "messaging/serializer.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

using Lumora::AsyncApi::ISerializer;

// Gives record code one set of calls that either writes values to a serializer or fills them from
// it. The writer takes values and the reader takes references under the same method names, so a
// template that walks a record's fields compiles against both and keeps one key order. Nested
// objects and arrays are opened and closed around a callback, which normally uses the same writer
// or reader for its inner keys. Both classes keep only a reference to the serializer, which must
// outlive them.
class KeyedWriter {
 public:
  static constexpr bool Saving = true;
  explicit KeyedWriter(ISerializer& serializer) : _s(serializer) {}
  ISerializer& Serializer() { return _s; }

  void Align2() { _s.Align2(); }
  void Align4() { _s.Align4(); }
  void Align8() { _s.Align8(); }
  void Bool(std::string_view key, bool value) { _s.SetBoolean(key, value); }
  void U8(std::string_view key, std::uint8_t value) { _s.SetByte(key, value); }
  void U16(std::string_view key, std::uint16_t value) { _s.SetUInt16(key, value); }
  void U32(std::string_view key, std::uint32_t value) { _s.SetUInt32(key, value); }
  void I32(std::string_view key, std::int32_t value) { _s.SetInt32(key, value); }
  void U64(std::string_view key, std::uint64_t value) { _s.SetUInt64(key, value); }
  // Unsigned 64 bits stored under a signed key (the same bits).
  void U64AsI64(std::string_view key, std::uint64_t value) {
    // The bits are kept, not the number: 18446744073709551615 is stored as -1, and the reader's
    // cast turns it back.
    _s.SetInt64(key, static_cast<std::int64_t>(value));
  }
  void Text(std::string_view key, const std::optional<std::string>& value) {
    // Passes a view of the caller's string instead of a copy, and keeps a missing text distinct
    // from an empty one.
    _s.SetString(key, value ? std::optional<std::string_view>(*value) : std::nullopt);
  }
  void Guid(std::string_view key, const Lumora::Guid& value) { _s.SetGuid(key, value); }
  // The layout's own number is written, whatever the field holds.
  void Version(std::string_view key, std::uint16_t /*field*/, std::uint16_t layout) {
    // The field parameter is there only so that the call has the same shape as in the reader.
    _s.SetUInt16(key, layout);
  }
  // Lets a nested record write itself through the same serializer. No object is opened around it,
  // so its keys land at the current level unless the caller wraps the call in Object.
  template <class R>
  void Record(const R& record) {
    record.Save(_s);
  }
  // The body takes no argument and runs exactly once between start and end, so the keys it writes
  // belong to this object.
  template <class F>
  void Object(std::string_view key, F&& body) {
    _s.StartObject(key);
    body();
    _s.EndObject();
  }
  // The count is not written by this method, so the reading side must be given the same one. A
  // count of 0 writes an array without entries.
  template <class F>
  void Array(std::string_view key, int count, F&& entry) {
    _s.StartArray(key);
    for (int i = 0; i < count; ++i) {
      _s.StartArrayEntry();
      entry(i);
    }
    _s.EndArray();
  }

 private:
  ISerializer& _s;
};

// The reading counterpart of KeyedWriter. Values are assigned straight into the record's fields,
// so a walk that stops halfway leaves the earlier fields already changed.
class KeyedReader {
 public:
  // A compile-time constant, so shared key code can use if constexpr for steps that belong to one
  // direction only.
  static constexpr bool Saving = false;
  explicit KeyedReader(ISerializer& serializer) : _s(serializer) {}
  ISerializer& Serializer() { return _s; }

  void Align2() { _s.Align2(); }
  void Align4() { _s.Align4(); }
  void Align8() { _s.Align8(); }
  void Bool(std::string_view key, bool& value) { value = _s.GetBoolean(key); }
  void U8(std::string_view key, std::uint8_t& value) { value = _s.GetByte(key); }
  void U16(std::string_view key, std::uint16_t& value) { value = _s.GetUInt16(key); }
  void U32(std::string_view key, std::uint32_t& value) { value = _s.GetUInt32(key); }
  void I32(std::string_view key, std::int32_t& value) { value = _s.GetInt32(key); }
  void U64(std::string_view key, std::uint64_t& value) { value = _s.GetUInt64(key); }
  void U64AsI64(std::string_view key, std::uint64_t& value) {
    value = static_cast<std::uint64_t>(_s.GetInt64(key));
  }
  void Text(std::string_view key, std::optional<std::string>& value) { value = _s.GetString(key); }
  void Guid(std::string_view key, Lumora::Guid& value) { value = _s.GetGuid(key); }
  // Keeps the stored number and ignores the layout's own, so the record can tell afterwards which
  // version it was read from.
  void Version(std::string_view key, std::uint16_t& field, std::uint16_t /*layout*/) {
    field = _s.GetUInt16(key);
  }
  // Calls the record's Load, which continues from the serializer's current position.
  template <class R>
  void Record(R& record) {
    record.Load(_s);
  }
  template <class F>
  void Object(std::string_view key, F&& body) {
    _s.StartObject(key);
    body();
    _s.EndObject();
  }
  // The count comes from the caller and is not compared with the stored data here; the entry
  // callback gets 0 to count - 1 and must have room for each index.
  template <class F>
  void Array(std::string_view key, int count, F&& entry) {
    _s.StartArray(key);
    for (int i = 0; i < count; ++i) {
      _s.StartArrayEntry();
      entry(i);
    }
    _s.EndArray();
  }

 private:
  ISerializer& _s;
};

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
