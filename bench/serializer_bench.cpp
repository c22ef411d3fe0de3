// Serializer throughput: binary write/read of a battle sync body (through the field cursor the battle
// records use on the sync path) against memcpy of the same bytes, and
// JSON serializer write/read of a lobby message against building and parsing the same object directly;
// separately and as ratios measured in one loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "messaging/binary_serializer.h"
#include "messaging/json_serializer.h"

namespace {

using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::JsonSerializer;

constexpr std::int32_t BodyCapacity = 65528;  // a 65536-byte message buffer after the header

// [SECTION] Battle sync body: 16 pawns of id, position, yaw, state, health and flags.

struct PawnSync {
  std::uint16_t Id;
  float X, Y, Z, Yaw;
  std::uint8_t State;
  std::uint16_t Health;
  std::uint32_t Flags;
};
constexpr int Pawns = 16;
constexpr std::int32_t PawnBytes = 2 + 4 * 4 + 1 + 2 + 4;

std::array<PawnSync, Pawns> MakePawns() {
  std::array<PawnSync, Pawns> pawns{};
  for (int i = 0; i < Pawns; ++i) {
    pawns[i] = {static_cast<std::uint16_t>(16 + i),  1.5f * i, 0.25f, -3.0f * i, 90.0f, 2,
                static_cast<std::uint16_t>(100 - i), 0x10u * i};
  }
  return pawns;
}

// Written as the battle records are on the sync path: through the serializer's field cursor, the pawn list
// in one run reserved for its known size (one room check for the list, as the pawn lists are written).
void WriteSync(BinarySerializer& serializer, std::uint8_t* body, const std::array<PawnSync, Pawns>& pawns) {
  serializer.StartMessage(body, BodyCapacity);
  Lumora::AsyncApi::WithFieldCursor(serializer, [&pawns](auto& s) {
    s.SetByte("count", Pawns);
    s.StartArray("pawns");
    Lumora::AsyncApi::WithReservedRuns<PawnBytes>(s, Pawns, [&pawns](auto& run, std::size_t i) {
      const PawnSync& p = pawns[i];
      run.StartArrayEntry();
      run.SetUInt16("id", p.Id);
      run.SetSingle("x", p.X);
      run.SetSingle("y", p.Y);
      run.SetSingle("z", p.Z);
      run.SetSingle("yaw", p.Yaw);
      run.SetByte("state", p.State);
      run.SetUInt16("hp", p.Health);
      run.SetUInt32("flags", p.Flags);
    });
    s.EndArray();
  });
}

void WriteSyncMessage(BinarySerializer& s, std::uint8_t* body, const std::array<PawnSync, Pawns>& pawns) {
  WriteSync(s, body, pawns);
  benchmark::DoNotOptimize(s.WriteEnd(body, true));
  benchmark::ClobberMemory();
}

void ReadSync(BinarySerializer& serializer, std::uint8_t* body, std::int32_t size,
              std::array<PawnSync, Pawns>& out) {
  serializer.Read(body, size);
  Lumora::AsyncApi::WithFieldCursor(serializer, [&out](auto& s) {
    const int count = std::min<int>(s.GetByte("count"), Pawns);
    s.StartArray("pawns");
    // The list checked once, as the battle records' pawn lists are read.
    Lumora::AsyncApi::WithReservedRuns<PawnBytes>(s, count, [&out](auto& run, std::int32_t i) {
      run.StartArrayEntry();
      // A record read as a value, then stored (as the battle records' Load returns one): its stores then
      // cannot change the bytes its later fields are read from, so neighbouring fields move together.
      out[i] =
          PawnSync{run.GetUInt16("id"),  run.GetSingle("x"),   run.GetSingle("y"),  run.GetSingle("z"),
                   run.GetSingle("yaw"), run.GetByte("state"), run.GetUInt16("hp"), run.GetUInt32("flags")};
    });
    s.EndArray();
  });
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}

// Every buffer starts a cache line, and the copy goes between two bodies (8 bytes into a buffer) as the
// serializer writes one: the ratios then compare code, not where the heap placed each buffer (which moved
// the copy by 10-15 ns between builds of the same code).
struct alignas(64) MessageBuffer {
  std::array<std::uint8_t, 65536> Data{};
};

// The sync body's bytes from one body to another, both in one buffer half a page apart: a load then never
// shares its address's low 12 bits with a store just before it (which the processor would take for a
// dependency, as it would for two buffers a multiple of 4 KiB apart).
struct SyncCopy {
  static constexpr std::size_t Source = 8, Target = 2048 + 8;
  std::unique_ptr<MessageBuffer> buffer = std::make_unique<MessageBuffer>();
  SyncCopy() { std::memset(buffer->Data.data() + Source, 3, 1 + Pawns * PawnBytes); }
};

void CopySync(SyncCopy& copy) {
  std::uint8_t* const data = copy.buffer->Data.data();
  // The size hidden from the compiler, as a datagram's is: a known one is inlined as a string move, which
  // takes twice the library's copy here.
  std::size_t size = 1 + Pawns * PawnBytes;
  benchmark::DoNotOptimize(size);
  std::memcpy(data + SyncCopy::Target, data + SyncCopy::Source, size);
  benchmark::DoNotOptimize(data);
  benchmark::ClobberMemory();
}

// The body's message buffer and the pawns written into it, at fixed offsets: the pawns half a page from the
// body, so that the writer's loads never share their low 12 bits with its stores just before (the stack's
// place, which changes from run to run, moved the write by 15-20 ns).
struct alignas(64) SyncBuffers {
  MessageBuffer Message;
  std::array<std::uint8_t, 2048> Spare{};
  std::array<PawnSync, Pawns> Records = MakePawns();
  std::uint8_t* Body() { return Message.Data.data() + 8; }
};

void BM_BinaryWriteBattleSync(benchmark::State& state) {
  auto sync = std::make_unique<SyncBuffers>();
  BinarySerializer s;
  for (auto _ : state) WriteSyncMessage(s, sync->Body(), sync->Records);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (1 + Pawns * PawnBytes)));
}
BENCHMARK(BM_BinaryWriteBattleSync);

void BM_BinaryReadBattleSync(benchmark::State& state) {
  auto buffer = std::make_unique<MessageBuffer>();
  const auto pawns = MakePawns();
  BinarySerializer s;
  WriteSync(s, buffer->Data.data() + 8, pawns);
  const std::int32_t size = s.WriteEnd(buffer->Data.data() + 8, true);
  std::array<PawnSync, Pawns> out{};
  for (auto _ : state) ReadSync(s, buffer->Data.data() + 8, size, out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (1 + Pawns * PawnBytes)));
}
BENCHMARK(BM_BinaryReadBattleSync);

void BM_BinaryBattleSyncMemcpyBaseline(benchmark::State& state) {
  SyncCopy copy;
  for (auto _ : state) CopySync(copy);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (1 + Pawns * PawnBytes)));
}
BENCHMARK(BM_BinaryBattleSyncMemcpyBaseline);

// [SECTION] Lobby message: a status reply with a small profile section and ten items.

void WriteLobby(JsonSerializer& s) {
  s.SetByte("msg", 12);
  s.SetByte("status", 0);
  s.StartObject("info");
  s.SetUInt16("Version", 21120);
  s.SetString("Nick", "Player_4711");
  s.SetInt32("Level", 27);
  s.SetInt64("Experience", 1234567);
  s.SetUInt64("Uid", 9876543210123ull);
  s.SetSingle("Rating", 1532.5f);
  s.EndObject();
  s.StartArray("items");
  for (int i = 0; i < 10; ++i) {
    s.StartArrayEntry();
    s.SetUInt16("Id", static_cast<std::uint16_t>(0x1100 + i));
    s.SetInt32("Count", i * 3);
    s.SetBoolean("New", i % 2 == 0);
  }
  s.EndArray();
}

nlohmann::ordered_json BuildLobbyDirect() {
  nlohmann::ordered_json j;
  j["msg"] = 12;
  j["status"] = 0;
  auto& info = j["info"];
  info["Version"] = 21120;
  info["Nick"] = "Player_4711";
  info["Level"] = 27;
  info["Experience"] = 1234567;
  info["Uid"] = 9876543210123ll;
  info["Rating"] = 1532.5;
  auto& items = j["items"];
  for (int i = 0; i < 10; ++i) {
    nlohmann::ordered_json item;
    item["Id"] = 0x1100 + i;
    item["Count"] = i * 3;
    item["New"] = i % 2 == 0 ? 1 : 0;
    items.push_back(std::move(item));
  }
  return j;
}

void SerializerWriteLobby(JsonSerializer& s, MessageBuffer& buffer) {
  s.StartMessage(buffer.Data.data() + 8, BodyCapacity);
  WriteLobby(s);
  benchmark::DoNotOptimize(s.WriteEnd(buffer.Data.data() + 8, true));
}

void DirectWriteLobby(MessageBuffer& buffer) {
  const std::string text = BuildLobbyDirect().dump(2);
  std::memcpy(buffer.Data.data() + 8, text.data(), text.size());
  benchmark::DoNotOptimize(buffer.Data.data());
}

void BM_JsonSerializerWriteLobby(benchmark::State& state) {
  auto buffer = std::make_unique<MessageBuffer>();
  JsonSerializer s;
  for (auto _ : state) SerializerWriteLobby(s, *buffer);
}
BENCHMARK(BM_JsonSerializerWriteLobby);

void BM_JsonDirectWriteLobby(benchmark::State& state) {
  auto buffer = std::make_unique<MessageBuffer>();
  for (auto _ : state) DirectWriteLobby(*buffer);
}
BENCHMARK(BM_JsonDirectWriteLobby);

void ReadLobby(JsonSerializer& s, std::int64_t& sink) {
  sink += s.GetByte("msg") + s.GetByte("status");
  s.StartObject("info");
  sink += s.GetUInt16("Version") + s.GetInt32("Level") + s.GetInt64("Experience");
  sink += static_cast<std::int64_t>(s.GetUInt64("Uid")) + static_cast<std::int64_t>(s.GetSingle("Rating"));
  sink += static_cast<std::int64_t>(s.GetString("Nick")->size());
  s.EndObject();
  s.StartArray("items");
  for (int i = 0; i < 10; ++i) {
    s.StartArrayEntry();
    sink += s.GetUInt16("Id") + s.GetInt32("Count") + (s.GetBoolean("New") ? 1 : 0);
  }
  s.EndArray();
}

void SerializerReadLobby(JsonSerializer& s, std::uint8_t* body, std::int32_t size, std::int64_t& sink) {
  s.Read(body, size);
  ReadLobby(s, sink);
}

void BM_JsonSerializerReadLobby(benchmark::State& state) {
  auto buffer = std::make_unique<MessageBuffer>();
  JsonSerializer s;
  s.StartMessage(buffer->Data.data() + 8, BodyCapacity);
  WriteLobby(s);
  const std::int32_t size = s.WriteEnd(buffer->Data.data() + 8, true);
  std::int64_t sink = 0;
  for (auto _ : state) SerializerReadLobby(s, buffer->Data.data() + 8, size, sink);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_JsonSerializerReadLobby);

void DirectReadLobby(const std::string& text, std::int64_t& sink) {
  const auto j = nlohmann::ordered_json::parse(text);
  sink += j["msg"].get<int>() + j["status"].get<int>();
  const auto& info = j["info"];
  sink += info["Version"].get<int>() + info["Level"].get<int>() + info["Experience"].get<std::int64_t>();
  sink += info["Uid"].get<std::int64_t>() + static_cast<std::int64_t>(info["Rating"].get<float>());
  sink += static_cast<std::int64_t>(info["Nick"].get_ref<const std::string&>().size());
  for (const auto& item : j["items"]) {
    sink += item["Id"].get<int>() + item["Count"].get<int>() + (item["New"].get<int>() == 1 ? 1 : 0);
  }
}

void BM_JsonDirectReadLobby(benchmark::State& state) {
  const std::string text = BuildLobbyDirect().dump(2);
  std::int64_t sink = 0;
  for (auto _ : state) DirectReadLobby(text, sink);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_JsonDirectReadLobby);

// [SECTION] Ratios

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Copying a sync body takes tens of nanoseconds, near the cost of reading the clock: time in batches.
constexpr int SyncBatch = 64;

// Both sides in one loop, so that each ratio (serializer time / baseline time) is measured under equal
// conditions.
void BM_SerializerRatios(benchmark::State& state) {
  auto sync = std::make_unique<SyncBuffers>();
  std::uint8_t* const body = sync->Body();
  const auto& pawns = sync->Records;
  BinarySerializer binary;
  WriteSync(binary, body, pawns);
  const std::int32_t syncSize = binary.WriteEnd(body, true);
  SyncCopy syncBytes;
  std::array<PawnSync, Pawns> syncOut{};

  auto jsonBuffer = std::make_unique<MessageBuffer>();
  JsonSerializer json;
  json.StartMessage(jsonBuffer->Data.data() + 8, BodyCapacity);
  WriteLobby(json);
  const std::int32_t lobbySize = json.WriteEnd(jsonBuffer->Data.data() + 8, true);
  const std::string lobbyText = BuildLobbyDirect().dump(2);
  auto scratch = std::make_unique<MessageBuffer>();
  std::int64_t sink = 0;

  double binaryWrite = 0, binaryRead = 0, syncCopy = 0;
  double jsonWrite = 0, jsonRead = 0, directWrite = 0, directRead = 0;
  for (auto _ : state) {
    binaryWrite += Seconds([&] {
      for (int i = 0; i < SyncBatch; ++i) WriteSyncMessage(binary, body, pawns);
    });
    binaryRead += Seconds([&] {
      for (int i = 0; i < SyncBatch; ++i) ReadSync(binary, body, syncSize, syncOut);
    });
    syncCopy += Seconds([&] {
      for (int i = 0; i < SyncBatch; ++i) CopySync(syncBytes);
    });
    jsonWrite += Seconds([&] { SerializerWriteLobby(json, *scratch); });
    directWrite += Seconds([&] { DirectWriteLobby(*scratch); });
    jsonRead += Seconds([&] { SerializerReadLobby(json, jsonBuffer->Data.data() + 8, lobbySize, sink); });
    directRead += Seconds([&] { DirectReadLobby(lobbyText, sink); });
  }
  benchmark::DoNotOptimize(sink);
  const double batches = static_cast<double>(state.iterations()) * SyncBatch;
  state.counters["binary_write_ns"] = binaryWrite / batches * 1e9;
  state.counters["sync_copy_ns"] = syncCopy / batches * 1e9;
  state.counters["binary_write_ratio"] = binaryWrite / syncCopy;
  state.counters["binary_read_ratio"] = binaryRead / syncCopy;
  state.counters["json_write_ratio"] = jsonWrite / directWrite;
  state.counters["json_read_ratio"] = jsonRead / directRead;
}
BENCHMARK(BM_SerializerRatios);

}  // namespace
