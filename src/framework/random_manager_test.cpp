// The process generator follows the run's seed: set again, it draws the same sequence again.
#include "framework/random_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/run_seed.h"

namespace {

using Lumora::Utils::RandomManager;

std::vector<std::int32_t> Draws() {
  std::vector<std::int32_t> draws;
  for (int i = 0; i < 16; ++i) draws.push_back(RandomManager::Next(1000000));
  draws.push_back(static_cast<std::int32_t>(RandomManager::NextFloat() * 1e6f));
  return draws;
}

TEST(RandomManagerTest, TheRunSeedReplaysTheSameDraws) {
  RandomManager::SetRunSeed(1234);
  const std::vector<std::int32_t> first = Draws();
  RandomManager::SetRunSeed(1234);
  EXPECT_EQ(Draws(), first);
  RandomManager::SetRunSeed(1235);
  EXPECT_NE(Draws(), first);
  EXPECT_EQ(Platform::RunSeed::Get(), std::optional<std::uint32_t>(1235));
  Platform::RunSeed::Clear();
}

}  // namespace
