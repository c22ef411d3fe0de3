// Config-text serializer: fields become typed items of a config tree, written and read as the line-based
// config text (the profile cache file's content). Reads are strict: a field is found only with the kind it
// was stored with. One owner, one thread (the config pools are not locked).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/config/config_item.h"
#include "messaging/serializer.h"

namespace Lumora::Config::Serializers {
class JsonEx;
}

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
  // A write that streams the text as the fields come instead of building the tree first (the profile
  // cache file). The calls must describe a plain tree: no object or array entered twice and no name
  // written twice in one object (the tree would merge them), no field or EndObject while an array
  // itself is current (InvalidOperationException), no Has. Test builds also build the tree and check,
  // at WriteEnd, that both give the same text.
  void StartStreamingMessage(std::uint8_t* bodyStart, std::int32_t bodyCapacity);
  // Whether streaming writes also build the tree and compare the texts: on in test builds (a test that
  // counts the streaming write's own allocations switches it off), off in release builds.
#ifdef NDEBUG
  static inline bool CheckStreamingWrites = false;
#else
  static inline bool CheckStreamingWrites = true;
#endif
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
  std::uint8_t* GetRawPtr() override {
    return nullptr;
  }
  void Align2() override {}
  void Align4() override {}
  void Align8() override {}

  ENetworkEncoding Encoding() const override {
    return ENetworkEncoding::Json;
  }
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

  Config::Config& Data() {
    return _data;
  }

 private:
  struct ArrayFrame {
    Config::ConfigItem* Array;
    Config::ConfigItem* Holder;  // the item that holds the array
    std::int32_t NextArrayIndex;
  };

  void Begin();
  Config::ConfigItem* Child(std::string_view name);  // existing (reading) or a new object item (writing)
  enum class EFrame : std::uint8_t { Object, Array, Entry };
  struct StreamFrame {
    EFrame Kind;
    std::int32_t Depth;  // the item's own depth; its children are one deeper
    bool Opened;         // "{" or "[" written: the item has a child
  };
  bool BuildsTree() const {
    return !_streaming || CheckStreamingWrites;
  }
  void StreamOpen(StreamFrame& frame);
  void StreamClose();
  bool StreamCloseToArray();  // false when no array is entered
  void StreamChild(std::string_view name, EFrame kind);
  StreamFrame& StreamFieldHolder(std::string_view name);
  template <typename T>
  void StreamSet(std::string_view name, const T& value);

  void CheckHolder(std::string_view name) const;
  template <typename T>
  void Set(std::string_view name, T value);
  void SetText(std::string_view name, std::string_view text);
  template <typename T>
  T Get(std::string_view name, T defaultValue) const;

  Config::Config _data;
  Config::ConfigItem* _entry = nullptr;  // the current item
  std::vector<ArrayFrame> _arrays;       // arrays entered, innermost last
  std::string _text;                     // the written text, reused by every save
  std::string _treeText;                 // test builds: the tree's text of a streaming write
  std::string _scratch;                  // a streamed text field, reused
  bool _streaming = false;
  std::vector<StreamFrame> _frames;               // streaming: the items entered, root first
  Config::Serializers::JsonEx* _codec = nullptr;  // taken from the codec pool once, kept
  std::uint8_t* _bodyStart = nullptr;
  std::int32_t _bodyCapacity = 0;
};

}  // namespace Lumora::AsyncApi
