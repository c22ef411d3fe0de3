// The run's seed: the seeds it hands out follow it and the stream's name, and without it they are fresh.
#include "platform/run_seed.h"

#include <gtest/gtest.h>

namespace {

using Platform::RunSeed;

class RunSeedTest : public ::testing::Test {
 protected:
  void TearDown() override { RunSeed::Clear(); }
};

TEST_F(RunSeedTest, OneSeedAndOneNameGiveOneValue) {
  EXPECT_FALSE(RunSeed::Get().has_value());
  EXPECT_NE(RunSeed::For("Loot"), RunSeed::For("Loot")) << "no run seed: fresh entropy each time";

  RunSeed::Set(42);
  ASSERT_EQ(RunSeed::Get(), std::optional<std::uint32_t>(42));
  const std::uint64_t loot = RunSeed::For("Loot");
  EXPECT_EQ(RunSeed::For("Loot"), loot);
  EXPECT_NE(RunSeed::For("Bots"), loot) << "another stream";
  RunSeed::Set(43);
  EXPECT_NE(RunSeed::For("Loot"), loot) << "another seed";
  RunSeed::Set(0);
  EXPECT_EQ(RunSeed::Get(), std::optional<std::uint32_t>(0)) << "0 is a seed like any other";
  RunSeed::Set(42);
  EXPECT_EQ(RunSeed::For("Loot"), loot) << "the same on every run";
}

}  // namespace
