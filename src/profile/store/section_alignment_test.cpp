// The binary form of every section pads where its alignment calls say: after one leading byte the
// layout version lands on the aligned offset, and the section still reads back from there.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "messaging/binary_serializer.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/match_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Store {
namespace {

template <class T>
std::int32_t VersionOffsetAfterOneByte(const T& record) {
  alignas(8) std::array<std::uint8_t, 8192> buffer{};
  Lumora::AsyncApi::BinarySerializer s;
  s.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  s.SetByte("lead", 0x5A);
  record.Save(s);
  const std::int32_t size = s.WriteEnd(buffer.data(), true);
  Lumora::AsyncApi::BinarySerializer r;
  r.Read(buffer.data(), size);
  EXPECT_EQ(r.GetByte("lead"), 0x5A);
  T loaded{};
  loaded.Load(r);
  EXPECT_EQ(loaded.Version, ProfileLayoutVersion);
  for (std::int32_t at = 1; at + 1 < size; ++at) {
    std::uint16_t v = 0;
    std::memcpy(&v, buffer.data() + at, 2);
    if (v == ProfileLayoutVersion) return at;
  }
  return -1;
}

TEST(SectionAlignment, VersionLandsOnTheAlignedOffset) {
  Testing::ProfileDesignData design;
  design.Use();
  EXPECT_EQ(VersionOffsetAfterOneByte(StatsStore()), 2);
  EXPECT_EQ(VersionOffsetAfterOneByte(ResourcesStore()), 4);
  EXPECT_EQ(VersionOffsetAfterOneByte(Lobby::Core::Profile::Store::MatchStore()), 8 + 8 + 4 + 4);
  EXPECT_EQ(VersionOffsetAfterOneByte(Lobby::Core::Profile::Store::SyncStore()), 4);
  EXPECT_EQ(VersionOffsetAfterOneByte(ArsenalStore()), 2);
  EXPECT_EQ(VersionOffsetAfterOneByte(CharactersStore()), 2);
}

}  // namespace
}  // namespace Korvane::Profile::Store
