// Serializer contract: the one field-named writer/reader every message body and stored record goes through
// (binary, JSON and config-text encodings). A serializer is reused by one owner on one thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lumora {
struct DateTime;
struct Guid;
}  // namespace Lumora
namespace Lumora::Utils {
struct NString30;
}

namespace Lumora::AsyncApi {

// Also the encoding bit (bit 0) of the message header's SystemData.
enum class ENetworkEncoding : std::uint8_t { Json = 0, Binary = 1 };

// Writing a body: StartMessage, optional alignment, the set operations in a fixed order (nested records
// between StartObject/EndObject; sequences as StartArray, StartArrayEntry + fields per element,
// EndArray), then WriteEnd whose result goes into the header. Reading repeats the same calls after Read.
// The binary form ignores names and reads by position, so readers must make exactly the writer's calls.
//
// Errors. Bodies come from outside: a reader that meets a malformed body (too short, a count larger than
// what is left, text that does not parse, a value of the wrong kind) throws Lumora::FormatException; the
// caller logs and drops the message. A writer whose body does not fit the capacity given to StartMessage
// throws Lumora::InvalidOperationException and has written nothing past the capacity. Missing fields in
// the named encodings read as the kind's default (see each serializer).
class ISerializer {
 public:
  virtual ~ISerializer() = default;

  // Start reading a received body of bodySize bytes (the header's BodySize, padding included).
  // The caller has checked that bodySize bytes are really there.
  virtual void Read(const std::uint8_t* bodyStart, std::int32_t bodySize) = 0;
  // Start writing a new body at bodyStart; bodyCapacity bytes are available there (65528 after the
  // header in a 65536-byte message buffer).
  virtual void StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) = 0;
  // Finish the body; returns its size in bytes, zero-padded when align is set (binary to 8, texts to 4).
  virtual std::int32_t WriteEnd(std::uint8_t* bodyStart, bool align) = 0;

  virtual void StartArray(std::string_view name) = 0;
  virtual void StartObject(std::string_view name) = 0;
  // Next element of the current array; elements are objects and are not closed by EndObject.
  virtual void StartArrayEntry() = 0;
  virtual void EndArray() = 0;
  virtual void EndObject() = 0;

  // Raw payloads (binary only): a writer copies n bytes to GetRawPtr, then MoveBytes(n); a reader takes
  // GetRawPtr, then MoveBytes(n) (which checks the n bytes are in the body), then copies.
  virtual void MoveBytes(std::int32_t count) = 0;
  virtual std::uint8_t* GetRawPtr() = 0;  // nullptr for the text encodings
  virtual void Align2() = 0;
  virtual void Align4() = 0;
  virtual void Align8() = 0;

  virtual ENetworkEncoding Encoding() const = 0;
  // Whether the current object holds the field; the binary form always answers true.
  virtual bool Has(std::string_view name) = 0;

  virtual void SetBoolean(std::string_view name, bool value) = 0;
  virtual void SetByte(std::string_view name, std::uint8_t value) = 0;
  virtual void SetSByte(std::string_view name, std::int8_t value) = 0;
  virtual void SetInt16(std::string_view name, std::int16_t value) = 0;
  virtual void SetUInt16(std::string_view name, std::uint16_t value) = 0;
  virtual void SetInt32(std::string_view name, std::int32_t value) = 0;
  virtual void SetUInt32(std::string_view name, std::uint32_t value) = 0;
  virtual void SetInt64(std::string_view name, std::int64_t value) = 0;
  virtual void SetUInt64(std::string_view name, std::uint64_t value) = 0;
  virtual void SetSingle(std::string_view name, float value) = 0;
  // A missing text is std::nullopt (distinct from the empty text). UTF-8.
  virtual void SetString(std::string_view name, std::optional<std::string_view> value) = 0;
  virtual void SetNString(std::string_view name, const Utils::NString30& value) = 0;
  virtual void SetDateTime(std::string_view name, const DateTime& value) = 0;
  virtual void SetGuid(std::string_view name, const Guid& value) = 0;

  virtual bool GetBoolean(std::string_view name) = 0;
  virtual std::uint8_t GetByte(std::string_view name) = 0;
  virtual std::int8_t GetSByte(std::string_view name) = 0;
  virtual std::int16_t GetInt16(std::string_view name) = 0;
  virtual std::uint16_t GetUInt16(std::string_view name) = 0;
  virtual std::int32_t GetInt32(std::string_view name) = 0;
  virtual std::uint32_t GetUInt32(std::string_view name) = 0;
  virtual std::int64_t GetInt64(std::string_view name) = 0;
  virtual std::uint64_t GetUInt64(std::string_view name) = 0;
  virtual float GetSingle(std::string_view name) = 0;
  virtual std::optional<std::string> GetString(std::string_view name) = 0;
  virtual Utils::NString30 GetNString(std::string_view name) = 0;
  virtual DateTime GetDateTime(std::string_view name) = 0;
  virtual Guid GetGuid(std::string_view name) = 0;
};

// A record that saves its fields into the serializer's current object and loads them back in the same
// order. The field names are the JSON and config-text keys: part of the stored and wire formats.
class ILumoraSerializable {
 public:
  virtual ~ILumoraSerializable() = default;
  virtual void Save(ISerializer& serializer) const = 0;
  virtual void Load(ISerializer& serializer) = 0;
};

// Plain records (battle components, packed values) need not derive from the interface: any type with
// these two members can be saved and loaded, e.g. by the JSON helpers.
template <typename T>
concept LumoraSerializable = requires(T& record, const T& constRecord, ISerializer& s) {
  constRecord.Save(s);
  record.Load(s);
};

}  // namespace Lumora::AsyncApi
