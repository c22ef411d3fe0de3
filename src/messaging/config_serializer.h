// Config-text serializer: fields become typed items of a config tree, written and read as the line-based
// config text (the profile cache file's content). Reads are strict: a field is found only with the kind it
// was stored with. One owner, one thread (the config pools are not locked).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/config/config_item.h"
#include "messaging/serializer.h"

namespace Lumora::AsyncApi {

class ConfigSerializer final : public ISerializer {
 public:
  ConfigSerializer() = default;
  ConfigSerializer(const ConfigSerializer&) = delete;
  ConfigSerializer& operator=(const ConfigSerializer&) = delete;

  // Size 0 clears the tree; otherwise the UTF-8 text is loaded (its reader's errors pass on; zero
  // padding after the root's closing line is ignored). The root item becomes current.
  void Read(const std::uint8_t* bodyStart, std::int32_t bodySize) override;
  void StartMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity) override;
  // Writes the text as UTF-8 at bodyStart (zero bytes to a multiple of 4 with align); throws
  // Lumora::InvalidOperationException when it does not fit the capacity given to StartMessage.
  std::int32_t WriteEnd(std::uint8_t* bodyStart, bool align) override;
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
  void SetUInt64(std::string_view name, std::uint64_t value) override;
  void SetSingle(std::string_view name, float value) override;
  // A missing text stores nothing (the tree has no missing-text value), so it reads back as missing.
  void SetString(std::string_view name, std::optional<std::string_view> value) override;
  void SetNString(std::string_view name, const Utils::NString30& value) override;
  void SetDateTime(std::string_view name, const DateTime& value) override;
  void SetGuid(std::string_view name, const Guid& value) override;

  // Missing fields and fields of another kind give the default without a message.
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
  // A stored text that is not an id throws Lumora::FormatException.
  Guid GetGuid(std::string_view name) override;

  Config::Config& Data() { return _data; }

 private:
  struct ArrayFrame {
    Config::ConfigItem* Array;
    Config::ConfigItem* Holder;  // the item that holds the array
    std::int32_t NextArrayIndex;
  };

  void Begin();
  Config::ConfigItem* Child(std::string_view name);  // existing (reading) or a new object item (writing)
  template <typename T>
  void Set(std::string_view name, T value);
  template <typename T>
  T Get(std::string_view name, T defaultValue) const;

  Config::Config _data;
  Config::ConfigItem* _entry = nullptr;  // the current item
  std::vector<ArrayFrame> _arrays;       // arrays entered, innermost last
  std::uint8_t* _bodyStart = nullptr;
  std::int32_t _bodyCapacity = 0;
};

}  // namespace Lumora::AsyncApi
