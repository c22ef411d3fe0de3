// Binary serializer: a body is its scalars in call order, little-endian, plus zero padding for the
// alignment calls; names, objects and arrays leave no trace. Battle protocol and in-process loopbacks.
// Reused by one owner (a transcoder) on one thread; allocates only the texts GetString returns.
#pragma once

#include <cstdint>

#include "framework/store_ptr.h"
#include "messaging/serializer.h"

namespace Lumora::AsyncApi {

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

 private:
  void Need(std::int32_t bytes, std::string_view name) const {
    if (RemainingBytes() < bytes) [[unlikely]]
      ThrowShort(bytes, name);
  }
  [[noreturn]] void ThrowShort(std::int32_t bytes, std::string_view name) const;
  void AlignTo(std::int32_t alignTo);

  Utils::StorePtr _data;
  std::uint8_t* _root = nullptr;  // body start of the current body
  std::uint8_t* _end = nullptr;   // one past the last readable (reading) or writable (writing) byte
  bool _writing = false;
};

}  // namespace Lumora::AsyncApi
