// The lobby's badge collection: every badge set collected over the shipped design data and a mid-game
// profile with its stored states unchanged, against writing the same eight stored texts once with
// nlohmann-json directly, timed in turn in one loop; and the heap allocations and preference writes of one
// unchanged collection after warm-up.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/preferences.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/shell/ui_notifications.h"

namespace {

namespace Store = Korvane::Profile::Store;
namespace UI = Korvane::View::UI;

// Level 20 with a few weapons bought and upgraded, money for some of them, two timer boxes (one ready).
Store::PlayerProfile MidGameProfile() {
  Store::PlayerProfile p = Store::PlayerProfile::CreateEmpty();
  p.StatsMut()._level = 20;
  p.ResourcesMut().SetSoftMoneyMut(15000);
  for (int i = 1; i <= 4; ++i) {
    Korvane::GDI::WeaponData data;
    data.SetBodyLevel(static_cast<std::uint8_t>(i));
    data.SetScopeLevel(static_cast<std::uint8_t>(i));
    p.ArsenalMut().Weapon(i) = data;
  }
  const std::int64_t now = Store::ProfileTime::SecondsFromRef(Store::ProfileTime::UtcNow());
  Store::LootStore::BoxStore box;
  box.Type = Korvane::GDI::EntityType(45312);
  box.SetTargetTimeDelta(static_cast<std::uint32_t>(now - 60));
  p.LootMut().SetTimerBox(0, box);
  box.SetTargetTimeDelta(static_cast<std::uint32_t>(now + 36000));
  p.LootMut().SetTimerBox(1, box);
  return p;
}

struct Sets {
  UI::NewOrUpgradeWeaponNotifications Weapons;
  UI::NewOrUpgradeEquipmentNotifications Equipment;
  UI::NewOrUpgradePerkNotifications Perks;
  UI::ContractNotifications Cuba{Korvane::GDI::Quests::EQuestGroup::Cuba};
  UI::ContractNotifications Hotel{Korvane::GDI::Quests::EQuestGroup::Hotel};
  UI::ContractNotifications Airport{Korvane::GDI::Quests::EQuestGroup::Airport};
  UI::NewBattleVariantNotification Variants;
  UI::LootboxReadyNotification Loot;

  void CollectAll(const UI::NotificationSources& sources) {
    Weapons.CollectNotifications(sources);
    Equipment.CollectNotifications(sources);
    Perks.CollectNotifications(sources);
    Cuba.CollectNotifications(sources);
    Hotel.CollectNotifications(sources);
    Airport.CollectNotifications(sources);
    Variants.CollectNotifications(sources);
    Loot.CollectNotifications(sources);
  }
};

// The stored form of a set as an ordered_json document, for the baseline.
template <class Set>
nlohmann::ordered_json Document(const Set& set) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const auto& entry : set.Notifications()) {
    std::string key;
    set.WriteKey(entry.Key, key);
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (const auto& s : entry.States) {
      states.push_back({{"StateId", s.StateId},
                        {"Status", static_cast<int>(s.Status)},
                        {"KeyWord", std::string(s.KeyWord)}});
    }
    document[key] = std::move(states);
  }
  return document;
}

void BM_BadgeCollectAllRatio(benchmark::State& state) {
  const auto& info = Korvane::Bench::ShippedDesignData();
  Platform::Preferences::ResetForTests();
  const Store::PlayerProfile profile = MidGameProfile();
  const UI::NotificationSources sources{&profile, &info};
  Sets sets;
  for (int i = 0; i < 3; ++i) sets.CollectAll(sources);  // warm-up: stored form read, buffers grown
  std::vector<nlohmann::ordered_json> documents = {
      Document(sets.Weapons), Document(sets.Equipment), Document(sets.Perks),    Document(sets.Cuba),
      Document(sets.Hotel),   Document(sets.Airport),   Document(sets.Variants), Document(sets.Loot)};
  double ours = 0, plain = 0;
  for (auto _ : state) {
    ours += Korvane::Bench::ThreadSeconds([&] { sets.CollectAll(sources); });
    plain += Korvane::Bench::ThreadSeconds([&] {
      for (const auto& d : documents) benchmark::DoNotOptimize(d.dump());
    });
  }
  // One more unchanged collection: no allocation, and the stored texts stay as they were.
  const std::string before = Platform::Preferences::GetString("NewOrUpgradeWeaponNotifies_");
  Testing::AllocationCounter counter;
  sets.CollectAll(sources);
  state.counters["allocations"] = static_cast<double>(counter.Stop());
  state.counters["stored_unchanged"] =
      Platform::Preferences::GetString("NewOrUpgradeWeaponNotifies_") == before ? 1.0 : 0.0;
  state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_BadgeCollectAllRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
