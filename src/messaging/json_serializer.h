// JSON serializer: fields are members of the current object, nested records objects, sequences arrays of
// objects; key order is call order. Lobby protocols over HTTP and JSON dumps of records. One owner, one
// thread. Also the record <-> JSON text helpers.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/serializer.h"

namespace Lumora::AsyncApi {

class JsonSerializer final : public ISerializer {
 public:
  using Json = nlohmann::ordered_json;

  JsonSerializer();
  // The object becomes the document and the current object (it is copied).
  explicit JsonSerializer(Json data);

  // Parses the text as a JSON object (Lumora::FormatException when it is not one).
  void Read(std::string_view text);
  // Size 0 reads as an empty object; zero padding after the closing brace is ignored.
  void Read(const std::uint8_t* bodyStart, std::int32_t bodySize) override;
  void StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) override;
  void StartMessage() { StartMessage(nullptr, 0); }
  // Writes the indented text as UTF-8 at bodyStart (zero bytes to a multiple of 4 with align); throws
  // Lumora::InvalidOperationException when it does not fit the capacity given to StartMessage.
  std::int32_t WriteEnd(std::uint8_t* bodyStart, bool align) override;

  // Indented (one member per line, two spaces per level, "\n" line ends) or compact text.
  std::string ToString(bool prettyPrint) const;
  std::string ToString() const { return ToString(false); }
  // Zero bytes from root + size up to the next multiple of 4; returns the new size. The caller
  // guarantees the space.
  static std::int32_t Align4(std::uint8_t* root, std::int32_t size);

  void StartArray(std::string_view name) override;
  void StartObject(std::string_view name) override;
  void StartArrayEntry() override;
  void EndArray() override;
  void EndObject() override;

  void MoveBytes(std::int32_t) override {}
  std::uint8_t* GetRawPtr() override { return nullptr; }
  void Align2() override {}
  void Align4() override {}
  void Align8() override {}

  ENetworkEncoding Encoding() const override { return ENetworkEncoding::Json; }
  bool Has(std::string_view name) override;

  void SetBoolean(std::string_view name, bool value) override;
  void SetByte(std::string_view name, std::uint8_t value) override;
  void SetSByte(std::string_view name, std::int8_t value) override;
  void SetInt16(std::string_view name, std::int16_t value) override;
  void SetUInt16(std::string_view name, std::uint16_t value) override;
  void SetInt32(std::string_view name, std::int32_t value) override;
  void SetUInt32(std::string_view name, std::uint32_t value) override;
  void SetInt64(std::string_view name, std::int64_t value) override;
  // Written as the signed number of the same 64 bits.
  void SetUInt64(std::string_view name, std::uint64_t value) override;
  void SetSingle(std::string_view name, float value) override;
  void SetString(std::string_view name, std::optional<std::string_view> value) override;
  void SetNString(std::string_view name, const Utils::NString30& value) override;
  void SetDateTime(std::string_view name, const DateTime& value) override;
  void SetGuid(std::string_view name, const Guid& value) override;

  // A missing field logs the warning "[JsonSerializer] - GetValue. Field: <name> not found" and gives
  // the kind's default; a value of the wrong kind or out of range throws Lumora::FormatException.
  bool GetBoolean(std::string_view name) override;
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

  const Json& Data() const { return _data; }

 private:
  struct ArrayFrame {
    std::string Name;         // found again on each entry: members added to the holder move the array
    Json* BeforeArrayEntry;   // the object that holds the array
    std::size_t ParentDepth;  // _parents size when the array was entered
    std::size_t NextArrayIndex;
  };

  void Reset();
  Json& Member(std::string_view name);      // created when missing (writing)
  const Json* Find(std::string_view name);  // nullptr (and the warning) when missing
  template <typename T>
  T GetIntegral(std::string_view name);

  Json _data;
  Json* _entry = nullptr;           // the current object
  std::vector<Json*> _parents;      // objects entered by StartObject, outermost first
  std::vector<ArrayFrame> _arrays;  // arrays entered by StartArray, outermost first
  std::uint8_t* _bodyStart = nullptr;
  std::int32_t _bodyCapacity = 0;
};

// ISO 8601 with full precision: "2026-12-18T07:21:37.1234567" plus "Z" (UTC), "+hh:mm" (local) or
// nothing (no zone); trailing zero fraction digits are dropped.
std::string ToIso8601(const DateTime& value);
// Parses that form back (an offset gives local time, "Z" UTC, none no zone); none for bad text.
std::optional<DateTime> ParseIso8601(std::string_view text);

// Record <-> JSON text.
struct LumoraSerializableJsonExtensions {
  template <LumoraSerializable T>
  static std::string ToJson(const T& record, bool prettyPrint) {
    JsonSerializer serializer;
    record.Save(serializer);
    return serializer.ToString(prettyPrint);
  }
  // Changes the record in place: every field is loaded, a field missing from the text takes its default
  // after the warning. Throws Lumora::FormatException for text that is not a JSON object.
  template <LumoraSerializable T>
  static void FromJson(T& record, std::string_view text) {
    JsonSerializer serializer;
    serializer.Read(text);
    record.Load(serializer);
  }
};

}  // namespace Lumora::AsyncApi
