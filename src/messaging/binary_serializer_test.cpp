// Tests of the binary serializer: exact body bytes, zero padding, and bounded reads and writes.
#include "messaging/binary_serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/small_types.h"
#include "messaging/serializer_test_record.h"

namespace Lumora::AsyncApi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::AllKindsRecord;

struct alignas(8) Buffer {
  std::array<std::uint8_t, 1024> Data;
  Buffer() { Data.fill(0xCC); }  // stale bytes of an earlier message
  std::uint8_t* Start() { return Data.data(); }
  Bytes First(std::int32_t n) const { return Bytes(Data.begin(), Data.begin() + n); }
};

Bytes WriteBody(const AllKindsRecord& record, bool align = true) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), static_cast<std::int32_t>(b.Data.size()));
  record.Save(s);
  return b.First(s.WriteEnd(b.Start(), align));
}

TEST(BinarySerializer, RecordOfEveryKindRoundTrips) {
  const AllKindsRecord sample = AllKindsRecord::Sample();
  Bytes body = WriteBody(sample);
  EXPECT_EQ(body.size() % 8, 0u);

  AllKindsRecord loaded;
  BinarySerializer s;
  s.Read(body.data(), static_cast<std::int32_t>(body.size()));
  loaded.Load(s);
  EXPECT_TRUE(SameValues(loaded, sample));
}

TEST(BinarySerializer, BodyIsScalarsInCallOrderWithZeroPadding) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 64);
  s.SetByte("a", 7);
  s.Align4();
  s.SetInt32("b", 1);
  EXPECT_EQ(s.WriteEnd(b.Start(), true), 8);
  // The skipped bytes are zero, not what the buffer held before.
  EXPECT_EQ(b.First(8), (Bytes{0x07, 0, 0, 0, 0x01, 0, 0, 0}));

  s.StartMessage(b.Start(), 64);
  s.SetByte("a", 9);
  EXPECT_EQ(s.WriteEnd(b.Start(), true), 8);
  EXPECT_EQ(b.First(8), (Bytes{0x09, 0, 0, 0, 0, 0, 0, 0}));

  s.StartMessage(b.Start(), 64);
  EXPECT_EQ(s.WriteEnd(b.Start(), true), 0);
  s.StartMessage(b.Start(), 64);
  s.SetInt16("a", 1);
  EXPECT_EQ(s.WriteEnd(b.Start(), false), 2);
}

// Every padding length, ended by the serializer or on a field cursor: zeros up to the next multiple of 8
// from the body start, and not one byte past.
TEST(BinarySerializer, EndPaddingIsZerosUpToTheNextEightAndNothingPast) {
  for (int length = 0; length < 17; ++length)
    for (const bool onCursor : {false, true}) {
      SCOPED_TRACE(onCursor ? "on the cursor" : "by the serializer");
      Buffer b;
      BinarySerializer s;
      s.StartMessage(b.Start(), 64);
      for (int i = 0; i < length; ++i) s.SetByte("x", 0x11);
      const int padded = (length + 7) / 8 * 8;
      if (onCursor) {
        BinaryFieldCursor c = s.Cursor();
        ASSERT_EQ(c.WriteEndPadded(), padded) << length;
        s.Commit(c);
        // The serializer carries on from the padded end.
        ASSERT_EQ(s.WriteEnd(b.Start(), false), padded) << length;
      } else {
        ASSERT_EQ(s.WriteEnd(b.Start(), true), padded) << length;
      }
      for (int i = 0; i < 32; ++i) {
        const std::uint8_t expected = i < length ? 0x11 : (i < padded ? 0x00 : 0xCC);
        EXPECT_EQ(b.Data[static_cast<std::size_t>(i)], expected) << length << " bytes, at " << i;
      }
    }
}

TEST(BinarySerializer, GuidIsItsStandardByteForm) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 64);
  const Guid id = *Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff");
  s.SetGuid("id", id);
  ASSERT_EQ(s.WriteEnd(b.Start(), false), 16);
  EXPECT_EQ(b.First(16), (Bytes{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc,
                                0xdd, 0xee, 0xff}));
  s.Read(b.Start(), 16);
  EXPECT_EQ(s.GetGuid("id"), id);
}

TEST(BinarySerializer, BooleanIsTrueOnlyForOne) {
  const std::uint8_t bytes[] = {1, 0, 2, 255};
  BinarySerializer s;
  s.Read(bytes, 4);
  EXPECT_TRUE(s.GetBoolean(""));
  EXPECT_FALSE(s.GetBoolean(""));
  EXPECT_FALSE(s.GetBoolean(""));
  EXPECT_FALSE(s.GetBoolean(""));
}

TEST(BinarySerializer, NamesAreIgnoredSoASkippedFieldShiftsTheRest) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 64);
  s.SetInt32("first", 1);
  s.SetInt32("second", 2);
  s.WriteEnd(b.Start(), true);
  s.Read(b.Start(), 8);
  EXPECT_TRUE(s.Has("anything"));
  EXPECT_EQ(s.GetInt32("second"), 1);  // read by position, not by name
}

TEST(BinarySerializer, RawBlocksPassThroughMoveBytesAndGetRawPtr) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 64);
  s.SetByte("n", 3);
  std::memcpy(s.GetRawPtr(), "xyz", 3);
  s.MoveBytes(3);
  s.SetByte("after", 9);
  ASSERT_EQ(s.WriteEnd(b.Start(), false), 5);

  s.Read(b.Start(), 5);
  EXPECT_EQ(s.GetByte("n"), 3);
  const std::uint8_t* block = s.GetRawPtr();
  s.MoveBytes(3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 3), "xyz");
  EXPECT_EQ(s.GetByte("after"), 9);
  EXPECT_THROW(s.MoveBytes(1), FormatException);
  EXPECT_THROW(s.MoveBytes(-6), FormatException);
}

// [SECTION] Bad input: every read stays inside the body.

TEST(BinarySerializer, EveryTruncationOfABodyIsAFormatErrorNotAnOverread) {
  const Bytes body = WriteBody(AllKindsRecord::Sample());
  const std::size_t fieldsEnd = WriteBody(AllKindsRecord::Sample(), false).size();
  for (std::size_t size = 0; size <= body.size(); ++size) {
    SCOPED_TRACE(size);
    // Exactly `size` bytes on the heap, so a read past them is caught by the address sanitizer.
    std::vector<std::uint8_t> prefix(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
    BinarySerializer s;
    s.Read(prefix.data(), static_cast<std::int32_t>(size));
    AllKindsRecord loaded;
    if (size < fieldsEnd) {
      EXPECT_THROW(loaded.Load(s), FormatException);
    } else {
      // Only end padding is missing: every field is there.
      EXPECT_NO_THROW(loaded.Load(s));
      EXPECT_TRUE(SameValues(loaded, AllKindsRecord::Sample()));
    }
  }
}

TEST(BinarySerializer, CountsLargerThanWhatIsLeftAreFormatErrors) {
  struct Case {
    const char* Name;
    Bytes Body;
    std::function<void(BinarySerializer&)> Read;
  };
  const std::vector<Case> cases = {
      {"short string count past the end",
       {200, 'a', 'b', 'c'},
       [](BinarySerializer& s) { s.GetString("s"); }},
      {"fixed string count past the end", {70, 'a', 'b'}, [](BinarySerializer& s) { s.GetNString("n"); }},
      {"point in time out of range",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
       [](BinarySerializer& s) { s.GetDateTime("t"); }},
      {"64-bit from 7 bytes", {1, 2, 3, 4, 5, 6, 7}, [](BinarySerializer& s) { s.GetInt64("v"); }},
      {"guid from 15 bytes", Bytes(15, 1), [](BinarySerializer& s) { s.GetGuid("g"); }},
      {"alignment past the end",
       {1, 2, 3},
       [](BinarySerializer& s) {
         s.GetByte("b");
         s.Align4();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> body = c.Body;
    BinarySerializer s;
    s.Read(body.data(), static_cast<std::int32_t>(body.size()));
    EXPECT_THROW(c.Read(s), FormatException);
  }
}

TEST(BinarySerializer, OversizedFixedStringCountInsideTheBodyKeepsTheNextFieldInStep) {
  Bytes body(1 + 70 + 4, 'x');
  body[0] = 70;
  body[71] = 0x44, body[72] = 0x33, body[73] = 0x22, body[74] = 0x11;
  BinarySerializer s;
  s.Read(body.data(), static_cast<std::int32_t>(body.size()));
  EXPECT_EQ(s.GetNString("n").Length, 62);
  EXPECT_EQ(s.GetInt32("next"), 0x11223344);
}

TEST(BinarySerializer, WritesThatDoNotFitFailWithoutPassingTheCapacity) {
  struct Case {
    const char* Name;
    std::int32_t Capacity;
    std::function<void(BinarySerializer&)> Write;
  };
  const std::vector<Case> cases = {
      {"64-bit into 7", 7, [](BinarySerializer& s) { s.SetInt64("v", 1); }},
      {"string into 3", 3, [](BinarySerializer& s) { s.SetString("s", "abc"); }},
      {"fixed string into 2", 2, [](BinarySerializer& s) { s.SetNString("n", Utils::NString30("hi")); }},
      {"guid into 15", 15, [](BinarySerializer& s) { s.SetGuid("g", Guid()); }},
      {"raw block past the end", 4, [](BinarySerializer& s) { s.MoveBytes(5); }},
      {"end padding past the end", 4,
       [](BinarySerializer& s) {
         s.SetByte("b", 1);
         s.WriteEnd(s.GetRawPtr() - 1, true);
       }},
      {"end padding on the cursor past the end", 4,
       [](BinarySerializer& s) {
         s.SetByte("b", 1);
         BinaryFieldCursor c = s.Cursor();
         (void)c.WriteEndPadded();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Buffer b;
    BinarySerializer s;
    s.StartMessage(b.Start(), c.Capacity);
    EXPECT_THROW(c.Write(s), InvalidOperationException);
    for (std::size_t i = static_cast<std::size_t>(c.Capacity); i < b.Data.size(); ++i)
      ASSERT_EQ(b.Data[i], 0xCC);
  }
}

TEST(BinarySerializer, ShortStringOver254CharactersIsRefused) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 1024);
  EXPECT_THROW(s.SetString("s", std::string(255, 'x')), ArgumentException);
  EXPECT_EQ(s.WriteEnd(b.Start(), false), 0);
}

// [SECTION] Field cursor

// Every scalar kind, each alignment from an odd offset; written and read through any serializer kind.
struct ScalarRun {
  bool B = true;
  std::uint8_t U8 = 0xA1;
  std::int8_t I8 = -5;
  std::int16_t I16 = -300;
  std::uint16_t U16 = 0xBEEF;
  std::int32_t I32 = -70000;
  std::uint32_t U32 = 0xDEADBEEF;
  std::int64_t I64 = -(1ll << 40);
  std::uint64_t U64 = 0x0123456789ABCDEFull;
  float F = 1.25f;

  template <class S>
  void Save(S& s) const {
    s.SetByte("u8", U8);
    s.Align2();
    s.SetInt16("i16", I16);
    s.SetBoolean("b", B);
    s.Align4();
    s.SetSingle("f", F);
    s.SetSByte("i8", I8);
    s.Align8();
    s.SetUInt64("u64", U64);
    s.SetUInt16("u16", U16);
    s.SetInt32("i32", I32);
    s.SetUInt32("u32", U32);
    s.SetInt64("i64", I64);
  }
  template <class S>
  void Load(S& s) {
    U8 = s.GetByte("u8");
    s.Align2();
    I16 = s.GetInt16("i16");
    B = s.GetBoolean("b");
    s.Align4();
    F = s.GetSingle("f");
    I8 = s.GetSByte("i8");
    s.Align8();
    U64 = s.GetUInt64("u64");
    U16 = s.GetUInt16("u16");
    I32 = s.GetInt32("i32");
    U32 = s.GetUInt32("u32");
    I64 = s.GetInt64("i64");
  }
  bool operator==(const ScalarRun&) const = default;
};

// The run after a leading byte (so every alignment pads), through the interface or through the cursor.
Bytes WriteRun(bool cursor, std::int32_t capacity = 1024) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), capacity);
  s.SetByte("lead", 1);
  if (cursor) {
    WithFieldCursor(s, [](auto& c) { ScalarRun().Save(c); });
  } else {
    ScalarRun().Save(static_cast<ISerializer&>(s));
  }
  s.SetByte("tail", 2);  // the serializer goes on where the cursor stopped
  return b.First(s.WriteEnd(b.Start(), false));
}

TEST(BinaryFieldCursor, WritesAndReadsTheSerializersBytes) {
  const Bytes body = WriteRun(false);
  EXPECT_EQ(WriteRun(true), body);

  Bytes copy = body;
  BinarySerializer s;
  s.Read(copy.data(), static_cast<std::int32_t>(copy.size()));
  EXPECT_EQ(s.GetByte("lead"), 1);
  ScalarRun loaded{};
  loaded.B = false;
  WithFieldCursor(s, [&loaded](auto& c) { loaded.Load(c); });
  EXPECT_EQ(loaded, ScalarRun());
  EXPECT_EQ(s.GetByte("tail"), 2);
  EXPECT_EQ(s.RemainingBytes(), 0);
}

TEST(BinaryFieldCursor, EveryTruncationIsAFormatErrorAndATooSmallCapacityAnInvalidOperation) {
  const Bytes body = WriteRun(false);
  for (std::size_t size = 1; size < body.size() - 1; ++size) {
    SCOPED_TRACE(size);
    // Exactly `size` bytes on the heap: a read past them is caught by the address sanitizer.
    Bytes prefix(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
    BinarySerializer s;
    s.Read(prefix.data(), static_cast<std::int32_t>(size));
    s.GetByte("lead");
    ScalarRun loaded;
    EXPECT_THROW(WithFieldCursor(s, [&loaded](auto& c) { loaded.Load(c); }), FormatException);
    EXPECT_THROW(WriteRun(true, static_cast<std::int32_t>(size)), InvalidOperationException);
  }
}

TEST(BinaryFieldCursor, ReservedRunsWriteTheSameBytesAndFallBackNearTheEnd) {
  // A 4-byte record reserved as 6; at the end of a 7-byte capacity the checked cursor takes over.
  const auto write = [](std::int32_t capacity, int records) {
    Buffer b;
    BinarySerializer s;
    s.StartMessage(b.Start(), capacity);
    WithFieldCursor(s, [records](auto& c) {
      for (int i = 0; i < records; ++i) {
        WithReservedRun<6>(c, [i](auto& run) {
          run.SetByte("a", static_cast<std::uint8_t>(i));
          run.Align2();
          run.SetUInt16("b", 0x0102);
        });
      }
    });
    return b.First(s.WriteEnd(b.Start(), false));
  };
  EXPECT_EQ(write(64, 2), (Bytes{0, 0, 2, 1, 1, 0, 2, 1}));
  EXPECT_EQ(write(8, 2), (Bytes{0, 0, 2, 1, 1, 0, 2, 1}));
  EXPECT_THROW(write(7, 2), InvalidOperationException);
}

// A list of records (a byte, padding to 2, a 16-bit word; reserved as 6) read with one check for the whole
// list, and record by record near the end: the same fields and the same errors as the checked cursor, for
// every count and every cut, both ways.
TEST(BinaryFieldCursor, ReservedListsReadAndWriteAsRecordByRecord) {
  struct Entry {
    std::uint8_t A = 0;
    std::uint16_t B = 0;
  };
  const auto fields = [](auto& c, Entry& e) {
    e.A = c.GetByte("a");
    c.Align2();
    e.B = c.GetUInt16("b");
  };
  for (const int count : {0, 1, 2, 5}) {
    Buffer sent;
    BinarySerializer w;
    w.StartMessage(sent.Start(), 1024);
    WithFieldCursor(w, [count](auto& c) {
      WithReservedRuns<6>(c, count, [](auto& run, std::int32_t i) {
        run.SetByte("a", static_cast<std::uint8_t>(0x10 + i));
        run.Align2();
        run.SetUInt16("b", static_cast<std::uint16_t>(0x0102 * (i + 1)));
      });
    });
    const std::int32_t size = w.WriteEnd(sent.Start(), false);
    ASSERT_EQ(size, 4 * count);  // each record pads once
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(sent.Data[4 * i], 0x10 + i);
      EXPECT_EQ(sent.Data[1 + 4 * i], 0);
      const auto b = static_cast<std::uint16_t>(0x0102 * (i + 1));
      EXPECT_EQ(sent.Data[2 + 4 * i] | sent.Data[3 + 4 * i] << 8, b);
    }
    // Cut anywhere, then followed by none or as many more bytes as the reservation needs (the list then
    // takes its one check at the full length).
    for (std::int32_t cut = 0; cut <= size; ++cut) {
      for (const int spare : {0, 2 * count}) {
        SCOPED_TRACE(std::to_string(count) + " records cut to " + std::to_string(cut) + " and " +
                     std::to_string(spare) + " more");
        // Exactly these bytes on the heap: a read past them is caught by the address sanitizer.
        Bytes body = sent.First(cut);
        body.insert(body.end(), static_cast<std::size_t>(spare), 0xCC);
        const auto read = [&body, count, &fields](bool list, std::vector<Entry>& out) {
          BinarySerializer r;
          r.Read(body.data(), static_cast<std::int32_t>(body.size()));
          WithFieldCursor(r, [&](auto& c) {
            if (list) {
              WithReservedRuns<6>(c, count, [&](auto& run, std::int32_t i) { fields(run, out[i]); });
            } else {
              for (int i = 0; i < count; ++i) fields(c, out[i]);
            }
          });
          return r.RemainingBytes();
        };
        std::vector<Entry> byList(count), byRecord(count);
        std::optional<std::int32_t> a, b;
        try {
          a = read(true, byList);
        } catch (const FormatException&) {
        }
        try {
          b = read(false, byRecord);
        } catch (const FormatException&) {
        }
        ASSERT_EQ(a, b);
        if (spare == 0) {
          EXPECT_EQ(a.has_value(), cut == size);
        }
        for (int i = 0; a && i < count; ++i) {
          EXPECT_EQ(byList[i].A, byRecord[i].A);
          EXPECT_EQ(byList[i].B, byRecord[i].B);
        }
      }
    }
  }
}

TEST(BinaryFieldCursor, AListInOneReservedRunWritesTheSameBytesAndFallsBackNearTheEnd) {
  // Three records of 3 or 4 bytes (by their alignment from the body start) reserved as 6 each, after
  // `lead` bytes; through the cursor (one run for the list when 18 bytes are left, else record by record)
  // and through the interface, which checks every field.
  const auto write = [](bool cursor, int lead, std::int32_t capacity) {
    Buffer b;
    BinarySerializer s;
    s.StartMessage(b.Start(), capacity);
    for (int i = 0; i < lead; ++i) s.SetByte("lead", 0xAA);
    const auto records = [](auto& c) {
      WithReservedRuns<6>(c, 3, [](auto& run, std::size_t i) {
        run.SetByte("a", static_cast<std::uint8_t>(i + 1));
        run.Align2();
        run.SetUInt16("b", 0x0102);
      });
    };
    if (cursor)
      WithFieldCursor(s, records);
    else
      records(static_cast<ISerializer&>(s));
    return b.First(s.WriteEnd(b.Start(), false));
  };
  for (int lead = 0; lead < 2; ++lead) {
    SCOPED_TRACE(lead);
    const Bytes expected = write(false, lead, 64);
    const auto size = static_cast<std::int32_t>(expected.size());
    // Room for the list's run, room for the bytes only (the records near the end take the checked
    // cursor), exactly the bytes.
    for (const std::int32_t capacity : {64, lead + 18, size + 1, size}) {
      SCOPED_TRACE(capacity);
      EXPECT_EQ(write(true, lead, capacity), expected);
    }
    EXPECT_THROW(write(true, lead, size - 1), InvalidOperationException);
    EXPECT_THROW(write(false, lead, size - 1), InvalidOperationException);
  }
}

#ifndef NDEBUG
TEST(BinaryFieldCursor, AReservedRunTooSmallForItsRecordFailsInTestBuilds) {
  Buffer b;
  BinarySerializer s;
  s.StartMessage(b.Start(), 64);
  EXPECT_THROW(
      WithFieldCursor(s, [](auto& c) { WithReservedRun<3>(c, [](auto& run) { run.SetUInt32("v", 1); }); }),
      std::logic_error);
  // Inside a list too, though the list's room would hold it: each record has only its own.
  BinarySerializer list;
  list.StartMessage(b.Start(), 64);
  EXPECT_THROW(
      WithFieldCursor(
          list,
          [](auto& c) { WithReservedRuns<3>(c, 4, [](auto& run, std::int32_t) { run.SetUInt32("v", 1); }); }),
      std::logic_error);
}
#endif

}  // namespace
}  // namespace Lumora::AsyncApi
