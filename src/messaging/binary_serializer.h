// Binary serializer: a body is its scalars in call order, little-endian, plus zero padding for the
// alignment calls; names, objects and arrays leave no trace. Battle protocol and in-process loopbacks.
// Reused by one owner (a transcoder) on one thread; allocates only the texts GetString returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "framework/store_ptr.h"
#include "messaging/serializer.h"

namespace Lumora::AsyncApi {

template <bool Checked>
class BasicBinaryCursor;

// The zeros that pad a binary body to 8 bytes: count (at most 7) bytes at at and nothing past them,
// without a library call: two overlapping words for 4 to 7, the first, middle and last byte for 1 to 3.
inline void WritePaddingZeros(std::uint8_t* at, std::int32_t count) {
  if (count >= 4) {
    const std::uint32_t zero = 0;
    std::memcpy(at, &zero, 4);
    std::memcpy(at + count - 4, &zero, 4);
  } else if (count > 0) {
    at[0] = 0;
    at[count >> 1] = 0;
    at[count - 1] = 0;
  }
}
// The field cursor records on the hot path write and read through (see BasicBinaryCursor).
using BinaryFieldCursor = BasicBinaryCursor<true>;

class BinarySerializer final : public ISerializer {
 public:
  BinarySerializer() = default;

  // Every read is checked against bodySize: a body that is too short for what the reader asks, or a
  // count that points past its end, throws Lumora::FormatException instead of reading past the body.
  void Read(const std::uint8_t* bodyStart, std::int32_t bodySize) override;
  // Every write is checked against bodyCapacity (Lumora::InvalidOperationException when it would not fit).
  void StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) override;
  // With align, zero bytes up to the next multiple of 8 from bodyStart; returns the body size.
  std::int32_t WriteEnd(std::uint8_t* bodyStart, bool align) override;

  void StartArray(std::string_view) override {}
  void StartObject(std::string_view) override {}
  void StartArrayEntry() override {}
  void EndArray() override {}
  void EndObject() override {}

  // Readers of a raw block: take GetRawPtr, then MoveBytes(length) (which checks the block is there),
  // then copy from the pointer taken.
  void MoveBytes(std::int32_t count) override;
  std::uint8_t* GetRawPtr() override { return _data.RawPtr(); }
  // Alignments count from the body start (message buffers are 8-aligned, so this equals the absolute
  // position); writing fills the skipped bytes with zeros.
  void Align2() override { AlignTo(2); }
  void Align4() override { AlignTo(4); }
  void Align8() override { AlignTo(8); }

  ENetworkEncoding Encoding() const override { return ENetworkEncoding::Binary; }
  bool Has(std::string_view) override { return true; }

  void SetBoolean(std::string_view name, bool value) override;
  void SetByte(std::string_view name, std::uint8_t value) override;
  void SetSByte(std::string_view name, std::int8_t value) override;
  void SetInt16(std::string_view name, std::int16_t value) override;
  void SetUInt16(std::string_view name, std::uint16_t value) override;
  void SetInt32(std::string_view name, std::int32_t value) override;
  void SetUInt32(std::string_view name, std::uint32_t value) override;
  void SetInt64(std::string_view name, std::int64_t value) override;
  void SetUInt64(std::string_view name, std::uint64_t value) override;
  void SetSingle(std::string_view name, float value) override;
  void SetString(std::string_view name, std::optional<std::string_view> value) override;
  void SetNString(std::string_view name, const Utils::NString30& value) override;
  void SetDateTime(std::string_view name, const DateTime& value) override;
  void SetGuid(std::string_view name, const Guid& value) override;

  bool GetBoolean(std::string_view name) override;  // true only for the byte 1
  std::uint8_t GetByte(std::string_view name) override;
  std::int8_t GetSByte(std::string_view name) override;
  std::int16_t GetInt16(std::string_view name) override;
  std::uint16_t GetUInt16(std::string_view name) override;
  std::int32_t GetInt32(std::string_view name) override;
  std::uint32_t GetUInt32(std::string_view name) override;
  std::int64_t GetInt64(std::string_view name) override;
  std::uint64_t GetUInt64(std::string_view name) override;
  float GetSingle(std::string_view name) override;
  std::optional<std::string> GetString(std::string_view name) override;
  Utils::NString30 GetNString(std::string_view name) override;
  DateTime GetDateTime(std::string_view name) override;
  Guid GetGuid(std::string_view name) override;

  // Bytes left before the end of the body being read, or of the capacity being written.
  std::int32_t RemainingBytes() const { return static_cast<std::int32_t>(_end - _data.RawPtr()); }

  // The position as a field cursor for a run of scalar fields; hand it back with Commit before the
  // serializer itself is used again.
  BinaryFieldCursor Cursor() const;
  void Commit(const BinaryFieldCursor& cursor);

 private:
  void Need(std::int32_t bytes, std::string_view name) const {
    if (RemainingBytes() < bytes) [[unlikely]]
      ThrowShort(bytes, name);
  }
  [[noreturn]] void ThrowShort(std::int32_t bytes, std::string_view name) const;
  [[noreturn]] static void ThrowInvalidBody(bool writing, std::int32_t size);
  void AlignTo(std::int32_t alignTo);

  Utils::StorePtr _data;
  std::uint8_t* _root = nullptr;  // body start of the current body
  std::uint8_t* _end = nullptr;   // one past the last readable (reading) or writable (writing) byte
  bool _writing = false;
};

// [SECTION] Field cursor

// The binary serializer's position held in locals for a run of scalar fields: the serializer's own calls
// (names ignored, same bytes, same errors), inline and without virtual dispatch. Records on the hot path
// are templates over their serializer and are handed a cursor. Its state is a value the compiler keeps in
// registers; a store through the serializer's member cursor could alias that cursor, so the compiler would
// reload it after every byte.
//
// Checked (the normal form) tests each field against the end of the body or capacity. The unchecked form
// exists only inside TryReserved, after one test that its bytes are all there, for a record whose largest
// size is known; it tests nothing in release builds. Test builds keep its checks on against the reserved
// size, so a largest size that is too small fails there.
template <bool Checked>
class BasicBinaryCursor {
 public:
  std::uint8_t* Position() const { return _p; }
  std::int32_t RemainingBytes() const { return static_cast<std::int32_t>(_end - _p); }

  // Runs fields(run) over an unchecked run of the next maxBytes bytes and continues after what it used,
  // when that many are left; false, with nothing done, when fewer are.
  template <class F>
  bool TryReserved(std::int32_t maxBytes, F&& fields) {
    if (_end - _p < maxBytes) return false;
    BasicBinaryCursor<false> run(_p, _p + maxBytes, _root, _writing);
    fields(run);
    _p = run._p;
    return true;
  }

  // Runs fields(run, i) for i below count, each over an unchecked run of the next maxBytes bytes from where
  // the last ended, when count * maxBytes bytes are left (one check for a list of records of known largest
  // size); false, with nothing done, when fewer are.
  template <class F>
  bool TryReservedList(std::int32_t maxBytes, std::int32_t count, F&& fields) {
    if (count < 0 || _end - _p < static_cast<std::ptrdiff_t>(maxBytes) * count) return false;
    std::uint8_t* p = _p;
    for (std::int32_t i = 0; i < count; ++i) {
      BasicBinaryCursor<false> run(p, p + maxBytes, _root, _writing);
      fields(run, i);
      p = run._p;
    }
    _p = p;
    return true;
  }

  // The next count bytes as one block, checked once, for a record whose size is known from its first
  // fields: the caller writes or reads them in place (and writes every byte of it).
  std::uint8_t* Block(std::int32_t count, std::string_view name) {
    Need(count, name);
    std::uint8_t* at = _p;
    _p += count;
    return at;
  }
  // Writing: zeros up to the next multiple of 8 from the body start, as BinarySerializer::WriteEnd with
  // align writes them; returns the body's size. For a writer that ends its message on the cursor, whose
  // position is still in registers (a body of fixed layout then ends at a constant size).
  std::int32_t WriteEndPadded() {
    const std::int32_t pad = PaddingTo(8);
    Need(pad, "WriteEnd");
    WritePaddingZeros(_p, pad);
    _p += pad;
    return static_cast<std::int32_t>(_p - _root);
  }
  // Bytes an alignment to alignTo (2, 4 or 8) would skip once `ahead` more bytes are passed.
  std::int32_t PaddingTo(std::int32_t alignTo, std::int32_t ahead = 0) const {
    return static_cast<std::int32_t>(static_cast<std::size_t>(_root - _p - ahead) & (alignTo - 1));
  }

  static constexpr ENetworkEncoding Encoding() { return ENetworkEncoding::Binary; }
  static constexpr bool Has(std::string_view) { return true; }
  void StartArray(std::string_view) {}
  void StartObject(std::string_view) {}
  void StartArrayEntry() {}
  void EndArray() {}
  void EndObject() {}

  void Align2() { AlignTo(2); }
  void Align4() { AlignTo(4); }
  void Align8() { AlignTo(8); }

  void SetBoolean(std::string_view name, bool value) { Put<std::uint8_t>(name, value ? 1 : 0); }
  void SetByte(std::string_view name, std::uint8_t value) { Put(name, value); }
  void SetSByte(std::string_view name, std::int8_t value) { Put(name, value); }
  void SetInt16(std::string_view name, std::int16_t value) { Put(name, value); }
  void SetUInt16(std::string_view name, std::uint16_t value) { Put(name, value); }
  void SetInt32(std::string_view name, std::int32_t value) { Put(name, value); }
  void SetUInt32(std::string_view name, std::uint32_t value) { Put(name, value); }
  void SetInt64(std::string_view name, std::int64_t value) { Put(name, value); }
  void SetUInt64(std::string_view name, std::uint64_t value) { Put(name, value); }
  void SetSingle(std::string_view name, float value) { Put(name, value); }

  bool GetBoolean(std::string_view name) { return Take<std::uint8_t>(name) == 1; }  // only the byte 1
  std::uint8_t GetByte(std::string_view name) { return Take<std::uint8_t>(name); }
  std::int8_t GetSByte(std::string_view name) { return Take<std::int8_t>(name); }
  std::int16_t GetInt16(std::string_view name) { return Take<std::int16_t>(name); }
  std::uint16_t GetUInt16(std::string_view name) { return Take<std::uint16_t>(name); }
  std::int32_t GetInt32(std::string_view name) { return Take<std::int32_t>(name); }
  std::uint32_t GetUInt32(std::string_view name) { return Take<std::uint32_t>(name); }
  std::int64_t GetInt64(std::string_view name) { return Take<std::int64_t>(name); }
  std::uint64_t GetUInt64(std::string_view name) { return Take<std::uint64_t>(name); }
  float GetSingle(std::string_view name) { return Take<float>(name); }

 private:
  // Test builds check the unchecked form too.
#ifdef NDEBUG
  static constexpr bool Checks = Checked;
#else
  static constexpr bool Checks = true;
#endif

  void Need(std::int32_t bytes, std::string_view name) const {
    if constexpr (Checks) {
      if (_end - _p < bytes) [[unlikely]]
        ThrowCursorShort(_writing, bytes, name, _p - _root, _end - _p);
    }
  }
  template <typename T>
  void Put(std::string_view name, T value) {
    Need(sizeof(T), name);
    std::memcpy(_p, &value, sizeof(T));  // little-endian: the wire order (see StorePtr)
    _p += sizeof(T);
  }
  template <typename T>
  T Take(std::string_view name) {
    Need(sizeof(T), name);
    T value;
    std::memcpy(&value, _p, sizeof(T));
    _p += sizeof(T);
    return value;
  }
  void AlignTo(std::int32_t alignTo) {
    const auto pad = static_cast<std::int32_t>(static_cast<std::size_t>(_root - _p) & (alignTo - 1));
    if (pad == 0) return;
    Need(pad, "Align");
    // Zeros, never what the buffer held before; at most 7 bytes, so no library call.
    if (_writing) {
      if (alignTo <= 4) {
        // One to three bytes without a loop (its trip count would be a guess for the branch predictor):
        // the first, middle and last byte cover every such run.
        _p[0] = 0;
        _p[pad >> 1] = 0;
        _p[pad - 1] = 0;
      } else {
        for (std::int32_t i = 0; i < pad; ++i) _p[i] = 0;
      }
    }
    _p += pad;
  }
  // The serializer's errors: InvalidOperationException writing, FormatException reading; a reserved run
  // that overflows is a logic error (its largest size is wrong).
  [[noreturn]] static void ThrowCursorShort(bool writing, std::int32_t bytes, std::string_view name,
                                            std::ptrdiff_t offset, std::ptrdiff_t left);

  friend class BinarySerializer;
  template <bool>
  friend class BasicBinaryCursor;
  BasicBinaryCursor(std::uint8_t* position, std::uint8_t* end, std::uint8_t* root, bool writing)
      : _p(position), _end(end), _root(root), _writing(writing) {}

  std::uint8_t* _p;
  std::uint8_t* _end;
  std::uint8_t* _root;
  bool _writing;
};

// True for the binary field cursors, whose records may write several adjacent fields as one
// little-endian word (the same bytes as field by field).
template <class T>
inline constexpr bool IsBinaryCursor = false;
template <bool Checked>
inline constexpr bool IsBinaryCursor<BasicBinaryCursor<Checked>> = true;

// Inline: every battle message starts one of these, a few times a frame per session.
inline void BinarySerializer::Read(const std::uint8_t* bodyStart, std::int32_t bodySize) {
  if (bodySize < 0 || (bodyStart == nullptr && bodySize != 0)) [[unlikely]]
    ThrowInvalidBody(false, bodySize);
  // Reading never writes: the cursor is mutable only because the same cursor type serves both ways.
  _root = const_cast<std::uint8_t*>(bodyStart);
  _end = _root + bodySize;
  _data = Utils::StorePtr(_root);
  _writing = false;
}

inline void BinarySerializer::StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) {
  if (bodyCapacity < 0 || (bodyStart == nullptr && bodyCapacity != 0)) [[unlikely]]
    ThrowInvalidBody(true, bodyCapacity);
  _root = bodyStart;
  _end = _root + bodyCapacity;
  _data = Utils::StorePtr(_root);
  _writing = true;
}

// Inline: two per session a frame on the host; the transcoder's message end folds into its caller.
inline std::int32_t BinarySerializer::WriteEnd(std::uint8_t* bodyStart, bool align) {
  if (align) {
    std::uint8_t* const at = _data.RawPtr();
    const auto pad = static_cast<std::int32_t>(static_cast<std::size_t>(bodyStart - at) & 7u);
    Need(pad, "WriteEnd");
    WritePaddingZeros(at, pad);
    _data = Utils::StorePtr(at + pad);
  }
  return _data.GetWritenBytesCount(bodyStart);
}

inline BinaryFieldCursor BinarySerializer::Cursor() const {
  return BinaryFieldCursor(_data.RawPtr(), _end, _root, _writing);
}
inline void BinarySerializer::Commit(const BinaryFieldCursor& cursor) {
  _data = Utils::StorePtr(cursor.Position());
}

// Runs fields(cursor) over a binary serializer's field cursor and commits it, or fields(serializer) for
// any other serializer: one template record, both paths.
template <class TSerializer, class F>
void WithFieldCursor(TSerializer& serializer, F&& fields) {
  if constexpr (std::is_same_v<TSerializer, BinarySerializer>) {
    BinaryFieldCursor cursor = serializer.Cursor();
    fields(cursor);
    serializer.Commit(cursor);
  } else {
    fields(serializer);
  }
}

// Writes or reads one record through a reserved run when its largest size fits (one check), else through
// the checked cursor (a record near the end of a body).
template <std::int32_t MaxBytes, class TCursor, class F>
void WithReservedRun(TCursor& cursor, F&& fields) {
  if constexpr (std::is_same_v<TCursor, BinaryFieldCursor>) {
    if (cursor.TryReserved(MaxBytes, fields)) [[likely]]
      return;
  }
  fields(cursor);
}

// WithReservedRun for each of count records, fields(run, i) for the i-th: when all of them fit at their
// largest size, the list is checked once; else record by record (a list near the end of a body).
template <std::int32_t MaxBytes, class TCursor, class F>
void WithReservedRuns(TCursor& cursor, std::int32_t count, F&& fields) {
  if constexpr (std::is_same_v<TCursor, BinaryFieldCursor>) {
    if (cursor.TryReservedList(MaxBytes, count, fields)) [[likely]]
      return;
  }
  for (std::int32_t i = 0; i < count; ++i)
    WithReservedRun<MaxBytes>(cursor, [&fields, i](auto& run) { fields(run, i); });
}

}  // namespace Lumora::AsyncApi
