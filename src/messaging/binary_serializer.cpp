// Binary serializer: bounded little-endian reads and writes over the caller's message buffer.
// One owner, one thread.
#include "messaging/binary_serializer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/small_types.h"

namespace Lumora::AsyncApi {

namespace {

// Moves single fields between values and a message body at one cursor, _data, which stays between
// _root and _end. Read or StartMessage has to set these three first, along with _writing, which
// decides whether an error is an InvalidOperationException or a FormatException. Each setter and
// getter asks Need for its bytes before it touches the buffer, so a field that does not fit leaves
// the cursor at its start. Names serve only the error texts, so a reader must ask for the fields
// in the order they were written. The error path of the field cursor is here too.
constexpr std::int32_t GuidSize = 16;

}  // namespace

// Reached for a negative size, or for a null start with a size other than 0. A null start with
// size 0 is accepted as an empty body.
void BinarySerializer::ThrowInvalidBody(bool writing, std::int32_t size) {
  if (writing) {
    throw InvalidOperationException("[BinarySerializer] - StartMessage: invalid body capacity " +
                                    std::to_string(size));
  }
  throw FormatException("[BinarySerializer] - Read: invalid body of " + std::to_string(size) + " bytes");
}

// Runs before the cursor has moved, so the offset is where the field starts. A 4-byte field at
// offset 6 of an 8-byte body reports 4 bytes needed at offset 6, 2 left.
void BinarySerializer::ThrowShort(std::int32_t bytes, std::string_view name) const {
  const std::string where = std::string(name) + ": " + std::to_string(bytes) + " bytes needed at offset " +
                            std::to_string(_data.RawPtr() - _root) + ", " + std::to_string(RemainingBytes()) +
                            " left";
  if (_writing)
    throw InvalidOperationException("[BinarySerializer] - Write: body does not fit, field " + where);
  throw FormatException("[BinarySerializer] - Read: body too short, field " + where);
}

void BinarySerializer::MoveBytes(std::int32_t count) {
  // Worked out as a 64-bit offset, so a large count neither overflows nor forms a pointer outside
  // the body.
  const std::int64_t target = (_data.RawPtr() - _root) + static_cast<std::int64_t>(count);
  // Landing exactly on the end is allowed. At offset 4 of a 10-byte body, 6 is accepted, 7 gives
  // 11 and is refused, and -5 gives -1 and is refused.
  if (target < 0 || target > _end - _root) {
    // A negative count always passes this check, so a move to before the start goes on to the
    // throws below.
    Need(count, "MoveBytes");  // throws for a forward move past the end
    if (_writing) throw InvalidOperationException("[BinarySerializer] - MoveBytes: before the body start");
    throw FormatException("[BinarySerializer] - MoveBytes: before the body start");
  }
  _data.MoveBytes(count);
}

void BinarySerializer::AlignTo(std::int32_t alignTo) {
  const auto offset = static_cast<std::int32_t>(_data.RawPtr() - _root);
  // At offset 6 an alignment to 4 needs 4 - 2 = 2 bytes. The outer remainder turns a full step
  // into 0 when the offset is already aligned, as at offset 8.
  const std::int32_t pad = (alignTo - offset % alignTo) % alignTo;
  if (pad == 0) return;
  // Has to precede the zero fill, which would otherwise run past the end of the buffer. Reading
  // needs it too: a body that ends inside its padding is refused.
  Need(pad, "Align");
  // Zeros, never what the buffer held before (a previous message's bytes would leak into this one).
  if (_writing) std::memset(_data.RawPtr(), 0, static_cast<std::size_t>(pad));
  _data.MoveBytes(pad);
}

// [SECTION] Set operations

void BinarySerializer::SetBoolean(std::string_view name, bool value) {
  Need(1, name);
  // Has to be exactly 1 for true, because GetBoolean takes other values as false.
  _data.WriteByte(value ? 1 : 0);
}
void BinarySerializer::SetByte(std::string_view name, std::uint8_t value) {
  Need(1, name);
  _data.WriteByte(value);
}
void BinarySerializer::SetSByte(std::string_view name, std::int8_t value) {
  Need(1, name);
  _data.WriteSByte(value);
}
void BinarySerializer::SetInt16(std::string_view name, std::int16_t value) {
  Need(2, name);
  _data.WriteInt16(value);
}
void BinarySerializer::SetUInt16(std::string_view name, std::uint16_t value) {
  Need(2, name);
  _data.WriteUInt16(value);
}
void BinarySerializer::SetInt32(std::string_view name, std::int32_t value) {
  Need(4, name);
  _data.WriteInt32(value);
}
void BinarySerializer::SetUInt32(std::string_view name, std::uint32_t value) {
  Need(4, name);
  _data.WriteUInt32(value);
}
void BinarySerializer::SetInt64(std::string_view name, std::int64_t value) {
  Need(8, name);
  _data.WriteInt64(value);
}
void BinarySerializer::SetUInt64(std::string_view name, std::uint64_t value) {
  Need(8, name);
  _data.WriteUInt64(value);
}
void BinarySerializer::SetSingle(std::string_view name, float value) {
  Need(4, name);
  _data.WriteSingle(value);
}
void BinarySerializer::SetString(std::string_view name, std::optional<std::string_view> value) {
  // The size depends on the text and has to cover a missing one as well, so it is computed from
  // the optional itself.
  Need(Utils::StorePtr::ShortStringSize(value), name);
  _data.WriteUtf8_L254(value);  // throws before writing for a text over 254 characters
}
void BinarySerializer::SetNString(std::string_view name, const Utils::NString30& value) {
  // One length byte plus the text. Length is capped at Capacity, so this asks for at most 1 +
  // Capacity bytes.
  Need(1 + std::min<std::int32_t>(value.Length, Utils::NString30::Capacity), name);
  _data.WriteUtf8String64(value);
}
void BinarySerializer::SetDateTime(std::string_view name, const DateTime& value) {
  Need(8, name);
  _data.WriteDateTime(value);
}
void BinarySerializer::SetGuid(std::string_view name, const Guid& value) {
  Need(GuidSize, name);
  // The id's standard 16-byte form (first group 32-bit LE, next two 16-bit LE, last eight in order),
  // which is what four 32-bit little-endian words of its memory image give.
  std::memcpy(_data.RawPtr(), value.Bytes.data(), value.Bytes.size());
  // The copy above does not move the cursor, unlike the Write calls of the other setters.
  _data.MoveBytes(GuidSize);
}

// [SECTION] Get operations

bool BinarySerializer::GetBoolean(std::string_view name) {
  Need(1, name);
  return _data.ReadByte() == 1;
}
std::uint8_t BinarySerializer::GetByte(std::string_view name) {
  Need(1, name);
  return _data.ReadByte();
}
std::int8_t BinarySerializer::GetSByte(std::string_view name) {
  Need(1, name);
  return _data.ReadSByte();
}
std::int16_t BinarySerializer::GetInt16(std::string_view name) {
  Need(2, name);
  return _data.ReadInt16();
}
std::uint16_t BinarySerializer::GetUInt16(std::string_view name) {
  Need(2, name);
  return _data.ReadUInt16();
}
std::int32_t BinarySerializer::GetInt32(std::string_view name) {
  Need(4, name);
  return _data.ReadInt32();
}
std::uint32_t BinarySerializer::GetUInt32(std::string_view name) {
  Need(4, name);
  return _data.ReadUInt32();
}
std::int64_t BinarySerializer::GetInt64(std::string_view name) {
  Need(8, name);
  return _data.ReadInt64();
}
std::uint64_t BinarySerializer::GetUInt64(std::string_view name) {
  Need(8, name);
  return _data.ReadUInt64();
}
float BinarySerializer::GetSingle(std::string_view name) {
  Need(4, name);
  return _data.ReadSingle();
}
std::optional<std::string> BinarySerializer::GetString(std::string_view name) {
  Need(1, name);
  // Only peeks at the length byte: ReadUtf8_L254 starts from the same position and needs to find
  // it there.
  const std::uint8_t count = *_data.RawPtr();
  // The marker for a missing text stands alone, with no text bytes after it. Otherwise a length of
  // 5 needs 6 bytes in all.
  if (count != Utils::StorePtr::MissingStringMarker) Need(1 + count, name);
  return _data.ReadUtf8_L254();
}
Utils::NString30 BinarySerializer::GetNString(std::string_view name) {
  Need(1, name);
  // The first check makes the length byte readable, this one covers it together with the text it
  // announces.
  Need(1 + *_data.RawPtr(), name);
  return _data.ReadUtf8String64();
}
DateTime BinarySerializer::GetDateTime(std::string_view name) {
  Need(8, name);
  // Read through a temporary StorePtr, so _data still points at the field for ReadDateTime, or for
  // the caller if the value is refused.
  const std::int64_t fileTime = Utils::StorePtr(_data.RawPtr()).ReadInt64();
  // Both limits are moved to the constants' side, so an extreme value from the body is never added
  // to anything and cannot overflow. The limits themselves are accepted.
  if (fileTime < -DateTime::FileTimeEpochTicks ||
      fileTime > DateTime::MaxTicks - DateTime::FileTimeEpochTicks) {
    throw FormatException("[BinarySerializer] - Read: field " + std::string(name) + ": point in time " +
                          std::to_string(fileTime) + " out of range");
  }
  return _data.ReadDateTime();
}
Guid BinarySerializer::GetGuid(std::string_view name) {
  Need(GuidSize, name);
  std::array<std::uint8_t, 16> bytes{};
  std::memcpy(bytes.data(), _data.RawPtr(), bytes.size());
  _data.MoveBytes(GuidSize);
  return Guid(bytes);
}

// [SECTION] Field cursor

template <bool Checked>
void BasicBinaryCursor<Checked>::ThrowCursorShort(bool writing, std::int32_t bytes, std::string_view name,
                                                  std::ptrdiff_t offset, std::ptrdiff_t left) {
  // Offset and bytes left arrive as arguments because the function is static and has no cursor to
  // ask.
  const std::string where = std::string(name) + ": " + std::to_string(bytes) + " bytes needed at offset " +
                            std::to_string(offset) + ", " + std::to_string(left) + " left";
  // An overrun of a reserved run means that the caller's largest size is too small, whatever the
  // direction, so this comes before the choice by writing. With NDEBUG defined the unchecked form
  // does no check and never gets here.
  if constexpr (!Checked)
    throw std::logic_error("[BinarySerializer] - reserved run too small, field " + where);
  if (writing)
    throw InvalidOperationException("[BinarySerializer] - Write: body does not fit, field " + where);
  throw FormatException("[BinarySerializer] - Read: body too short, field " + where);
}

// ThrowCursorShort is defined in this source file, so both forms are instantiated here for the
// other sources that use the cursor to link against.
template class BasicBinaryCursor<true>;
template class BasicBinaryCursor<false>;

}  // namespace Lumora::AsyncApi
