// Test record holding every field kind of the serializer contract, a nested object and an array; shared
// by the serializer tests. Test code only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/config/guid.h"
#include "framework/small_types.h"
#include "framework/store_ptr.h"
#include "messaging/serializer.h"

namespace Lumora::AsyncApi::Testing {

// Carries one value of each field kind through an ISerializer and back, so that a test can compare
// what was read with what was written. Sample fills a record, Save writes it, Load reads it into
// another record and SameValues compares the two. Load makes its calls with the same names and in
// the same order as Save. A field added here needs the same position in both, plus a value in
// Sample and a term in SameValues, or a loss of it goes unnoticed.
struct AllKindsRecord final : ILumoraSerializable {
  struct Entry {
    std::uint16_t Id = 0;
    std::int32_t Count = 0;
    // SameValues relies on this to compare the two Entries vectors with ==, element by element and
    // in order.
    bool operator==(const Entry&) const = default;
  };

  std::uint16_t Version = 0;
  bool Flag = false;
  std::uint8_t Byte = 0;
  std::int8_t SByte = 0;
  std::int16_t Int16 = 0;
  std::uint16_t UInt16 = 0;
  std::int32_t Int32 = 0;
  std::uint32_t UInt32 = 0;
  std::int64_t Int64 = 0;
  std::uint64_t UInt64 = 0;
  float Single = 0;
  std::optional<std::string> Name;
  // Stays without a value in Sample, so the absent string is covered beside the present one in
  // Name.
  std::optional<std::string> Missing;
  Utils::NString30 Nick;
  DateTime When;
  Guid Id;
  std::int32_t InnerX = 0;
  std::optional<std::string> InnerLabel;
  std::vector<Entry> Entries;

  // Every kind away from its default, extremes where they matter.
  static AllKindsRecord Sample() {
    AllKindsRecord r;
    r.Version = 3;
    r.Flag = true;
    r.Byte = 255;
    r.SByte = -128;
    r.Int16 = -32768;
    r.UInt16 = 65535;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign
    // would apply only after the literal got its type. Int64 below has the same form for the same
    // reason.
    r.Int32 = -2147483647 - 1;
    r.UInt32 = 4294967295u;
    r.Int64 = -9223372036854775807LL - 1;
    r.UInt64 = 18446744073709551615ull;
    // 0.1 has no exact binary form, so a serializer that goes through decimal text must keep
    // enough digits for the exact == in SameValues.
    r.Single = 0.1f;
    r.Name = "Ann";
    r.Missing = std::nullopt;
    r.Nick = Utils::NString30("nick");
    r.When = *DateTime::FromParts(2026, 12, 18, 7, 21, 37, 1234567, DateTimeKind::Utc);
    r.Id = *Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff");
    r.InnerX = 42;
    // Present but empty, which differs from Missing: a serializer that turns one into the other
    // fails the comparison of the optionals.
    r.InnerLabel = "";
    r.Entries = {{1, 10}, {2, -20}, {3, 30}};
    return r;
  }

  void Save(ISerializer& s) const override {
    // Load starts with the same call, so both sides begin the fields at the same alignment.
    s.Align8();
    s.SetUInt16("Version", Version);
    s.SetBoolean("Flag", Flag);
    s.SetByte("Byte", Byte);
    s.SetSByte("SByte", SByte);
    s.SetInt16("Int16", Int16);
    s.SetUInt16("UInt16", UInt16);
    s.SetInt32("Int32", Int32);
    s.SetUInt32("UInt32", UInt32);
    s.SetInt64("Int64", Int64);
    s.SetUInt64("UInt64", UInt64);
    s.SetSingle("Single", Single);
    s.SetString("Name", Name);
    s.SetString("Missing", Missing);
    s.SetNString("Nick", Nick);
    s.SetDateTime("When", When);
    s.SetGuid("Id", Id);
    s.StartObject("Inner");
    s.SetInt32("X", InnerX);
    s.SetString("Label", InnerLabel);
    s.EndObject();
    // The count goes ahead of the array because Load needs it to know how many entries to read;
    // for Sample it is 3.
    s.SetInt32("EntriesCount", static_cast<std::int32_t>(Entries.size()));
    s.StartArray("Entries");
    for (const Entry& e : Entries) {
      // Opens each entry; there is no call that closes one, only EndArray after the last.
      s.StartArrayEntry();
      s.SetUInt16("Id", e.Id);
      s.SetInt32("Count", e.Count);
    }
    s.EndArray();
  }

  void Load(ISerializer& s) override {
    s.Align8();
    Version = s.GetUInt16("Version");
    Flag = s.GetBoolean("Flag");
    Byte = s.GetByte("Byte");
    SByte = s.GetSByte("SByte");
    Int16 = s.GetInt16("Int16");
    UInt16 = s.GetUInt16("UInt16");
    Int32 = s.GetInt32("Int32");
    UInt32 = s.GetUInt32("UInt32");
    Int64 = s.GetInt64("Int64");
    UInt64 = s.GetUInt64("UInt64");
    Single = s.GetSingle("Single");
    Name = s.GetString("Name");
    Missing = s.GetString("Missing");
    Nick = s.GetNString("Nick");
    When = s.GetDateTime("When");
    Id = s.GetGuid("Id");
    s.StartObject("Inner");
    InnerX = s.GetInt32("X");
    InnerLabel = s.GetString("Label");
    s.EndObject();
    const std::int32_t count = s.GetInt32("EntriesCount");
    // Without this, loading into a record already in use would append to its old entries.
    Entries.clear();
    s.StartArray("Entries");
    // A count of zero or below reads no entry, and a garbled large one stops at 1000, so a record
    // must stay within 1000 entries to come back whole.
    for (std::int32_t i = 0; i < count && i < 1000; ++i) {
      s.StartArrayEntry();
      Entry e;
      e.Id = s.GetUInt16("Id");
      e.Count = s.GetInt32("Count");
      Entries.push_back(e);
    }
    s.EndArray();
  }

  // Field by field, the point in time as an instant (readers may return it in another zone).
  friend bool SameValues(const AllKindsRecord& a, const AllKindsRecord& b) {
    // Optionals match only if both are absent or both hold equal text. Single is compared exactly,
    // so a NaN would never match, not even itself.
    return a.Version == b.Version && a.Flag == b.Flag && a.Byte == b.Byte && a.SByte == b.SByte &&
           a.Int16 == b.Int16 && a.UInt16 == b.UInt16 && a.Int32 == b.Int32 && a.UInt32 == b.UInt32 &&
           a.Int64 == b.Int64 && a.UInt64 == b.UInt64 && a.Single == b.Single && a.Name == b.Name &&
           a.Missing == b.Missing && a.Nick.ToString() == b.Nick.ToString() &&
           a.When.ToUniversalTime().Ticks == b.When.ToUniversalTime().Ticks && a.Id == b.Id &&
           a.InnerX == b.InnerX && a.InnerLabel == b.InnerLabel && a.Entries == b.Entries;
  }
};

}  // namespace Lumora::AsyncApi::Testing
