// Tests of the weapon design data and the owned weapon's reads of it: upgrade prices, tiers, perks,
// per-tier temporary weapons, module levels and locks, the weapon's stats and power.
#include "gamedata/weapon_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/stats_accum.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

using Loot::Price;
using M = EWeaponModule;

// Builds a row whose stats and AccessLock stay zero, so a test that uses it depends on price and
// body lock alone.
UpgradeLevelInfo PriceRow(ECurrency currency, std::uint32_t amount, std::uint8_t bodyLock = 0) {
  UpgradeLevelInfo row;
  row.Price = Price(currency, amount);
  row.BodyLock = bodyLock;
  return row;
}

// A root with a weapons section holding one weapon 0x1101 with three body and four module rows.
struct WeaponTree {
  // The root owns the section and the section owns the weapon. The two raw pointers below let
  // tests change the design data in place and are valid as long as root lives.
  std::unique_ptr<GDInfo> root = std::make_unique<GDInfo>();
  WeaponsGdInfoSection* section;
  ShootTypeInfo* weapon;

  WeaponTree() {
    auto s = std::make_unique<WeaponsGdInfoSection>();
    // Taken before the move, after which s is null; the same goes for the weapon pointer below.
    section = s.get();
    root->_weapons = std::move(s);
    auto w = std::make_unique<ShootTypeInfo>();
    weapon = w.get();
    w->_id = EntityType(0x1101);
    // The highest body level is 2. The 1730 is deliberately no multiple of 50, so that rounding up
    // to 1750 shows in the price test.
    w->BodyLevels = {UpgradeLevelInfo{}, PriceRow(ECurrency::MoneySoft, 1000),
                     PriceRow(ECurrency::MoneySoft, 1730)};
    // Each row has another currency, so the module level chosen in a test also picks the currency
    // rule. The last argument is the body level the row asks for: 1, 2 and 2.
    w->ModuleLevels = {UpgradeLevelInfo{}, PriceRow(ECurrency::MoneySoft, 130, 1),
                       PriceRow(ECurrency::MoneyHard, 3, 2), PriceRow(ECurrency::CardsWeapon, 0, 2)};
    section->_types.push_back(std::move(w));
    // Runs last because the row check and the index work on the items already in the section. The
    // tests build a WeaponItem from an id alone, so they need an initialised tree that is still
    // alive.
    root->Init();
  }
};

TEST(WeaponUpgradeTables, MoreRowsThanTheFourBitLevelHoldsAreRefused) {
  // A root whose one weapon has the given numbers of body and module rows; Init() loads it.
  const auto tree = [](std::size_t bodyRows, std::size_t moduleRows) {
    auto root = std::make_unique<GDInfo>();
    auto section = std::make_unique<WeaponsGdInfoSection>();
    auto weapon = std::make_unique<ShootTypeInfo>();
    weapon->_id = EntityType(0x1101);
    // The rows can stay zero, since the limit looks at their number and not at their content.
    weapon->BodyLevels.assign(bodyRows, UpgradeLevelInfo{});
    weapon->ModuleLevels.assign(moduleRows, UpgradeLevelInfo{});
    section->_types.push_back(std::move(weapon));
    root->_weapons = std::move(section);
    return root;
  };
  const std::size_t full = ShootTypeInfo::MaxUpgradeRows;  // levels 0 to 15
  // Held in a variable because the WeaponItem two lines below still reads from this tree; the
  // refused trees can be temporaries.
  auto fits = tree(full, full);
  ASSERT_NO_THROW(fits->Init());
  EXPECT_EQ(WeaponItem(EntityType(0x1101), false).GetMaxModuleLevel(M::Body), 15);
  // Each table goes one row over the limit on its own, so a check that forgot one of them would
  // fail here.
  EXPECT_THROW(tree(full + 1, full)->Init(), Lumora::InvalidOperationException);
  EXPECT_THROW(tree(full, full + 1)->Init(), Lumora::InvalidOperationException);
}

TEST(WeaponUpgradePrice, FollowsTheCurrencyRules) {
  struct Case {
    const char* Name;
    M Module;
    std::int8_t Percent;  // the module's price percent (scope)
    std::uint8_t Level;   // current level of the module
    bool Team;
    Price Expected;
  };
  // The price comes from the row after the current level. Level 0 reads the 130 row: 50 percent is
  // 65, raised to 100, and 10 percent is 13, raised to 50. Level 1 reads the 3 row: 10 percent is
  // 0.3, raised to 1. The body cases keep a scope percent of 10 to show that it does not touch the
  // body price.
  const Case cases[] = {
      {"Soft130At50Is100", M::Scope, 50, 0, false, Price(ECurrency::MoneySoft, 100)},
      {"Soft130At10RaisedTo50", M::Scope, 10, 0, false, Price(ECurrency::MoneySoft, 50)},
      {"Hard3At10RaisedTo1", M::Scope, 10, 1, false, Price(ECurrency::MoneyHard, 1)},
      {"HardWithTeamIsWexel", M::Scope, 10, 1, true, Price(ECurrency::MoneyWexel, 1)},
      {"CardsZeroRaisedTo1", M::Scope, 50, 2, false, Price(ECurrency::CardsWeapon, 1)},
      {"NegativePercentSoftStaysAt50", M::Scope, -20, 0, false, Price(ECurrency::MoneySoft, 50)},
      {"MaxedModuleIsZero", M::Scope, 50, 3, false, Price(ECurrency::MoneySoft, 0)},
      {"BodyUsesPercent1", M::Body, 10, 0, false, Price(ECurrency::MoneySoft, 1000)},
      {"BodyRoundedUpToMultipleOf50", M::Body, 10, 1, false, Price(ECurrency::MoneySoft, 1750)},
      {"MaxedBodyIsZero", M::Body, 10, 2, false, Price(ECurrency::MoneySoft, 0)},
  };
  for (const Case& c : cases) {
    // A new tree for each case keeps the team flag and the percent of one case out of the next.
    WeaponTree t;
    t.root->_team = c.Team;
    t.section->ModulesPercents.Scope.Price = c.Percent;
    WeaponItem item(EntityType(0x1101), false);
    item.SetModuleLevel(c.Module, c.Level);
    EXPECT_EQ(item.CalculateUpgradePrice(*t.root, c.Module), c.Expected) << c.Name;
  }
}

TEST(WeaponUpgradePrice, ModulePercentSelection) {
  ModulePercents p;
  // Five different values, so a switch case that reads the wrong module's percent gives a wrong
  // factor.
  p.Trigger.Price = 20;
  p.Scope.Price = 30;
  p.Stock.Price = 40;
  p.Magazine.Price = 50;
  p.Barrel.Price = 60;
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Body), 1.0f);
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Trigger), 0.2f);
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Scope), 0.3f);
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Stock), 0.4f);
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Magazine), 0.5f);
  EXPECT_FLOAT_EQ(p.GetPricePercentSingle(M::Barrel), 0.6f);
  // Written as try and catch because the parameter name is checked as well; ADD_FAILURE reports
  // the case where nothing is thrown.
  try {
    p.GetPricePercentSingle(M{6});
    ADD_FAILURE();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "module");
  }
}

TEST(ShootTypeInfo, PurchaseRowPropertiesNeedTwoRows) {
  ShootTypeInfo w;
  // Row 0 alone is one short of what the purchase-row properties need.
  w.BodyLevels = {UpgradeLevelInfo{}};
  EXPECT_THROW(w.AccessLock(), Lumora::IndexOutOfRangeException);
  EXPECT_THROW(w.Price(), Lumora::IndexOutOfRangeException);
  EXPECT_THROW(w.IsBolt(), Lumora::IndexOutOfRangeException);
  UpgradeLevelInfo row = PriceRow(ECurrency::MoneyHard, 40);
  row.AccessLock = 12;
  row.BoltTime = 900;
  // Lands at index 1 and so becomes the purchase row, which makes the same three calls succeed.
  w.BodyLevels.push_back(row);
  EXPECT_EQ(w.AccessLock(), 12);
  EXPECT_EQ(w.Price(), Price(ECurrency::MoneyHard, 40));
  EXPECT_TRUE(w.IsBolt());
}

TEST(ShootTypeInfo, RateOfFireTruncatesShotsPerMinute) {
  ShootTypeInfo w;
  // The first element fixes the pair type for the braced ones after it. The 120 case tells
  // truncation from rounding, which would give 500, and the 0 case takes the early return.
  for (const auto& [useTime, rate] : {std::pair{100, 600}, {120, 499}, {1000, 60}, {0, 0}}) {
    w.UseTime = static_cast<std::uint16_t>(useTime);
    EXPECT_EQ(w.RateOfFire(), rate) << useTime;
  }
  w.SetRateOfFire(600);
  EXPECT_EQ(w.UseTime, 100);
  // 7 shots per minute are 8571.43 ms apart, and the fraction is dropped.
  w.SetRateOfFire(7);
  EXPECT_EQ(w.UseTime, 8571);
  EXPECT_THROW(w.SetRateOfFire(0), Lumora::ArgumentOutOfRangeException);
}

TEST(ShootTypeInfo, GetPerksSkipsNoneAndOff) {
  using Perks::BuffLevel;
  ShootTypeInfo w;
  // Captures the weapon by reference, so each call sees the perks as they are set at that moment.
  const auto collect = [&w] {
    std::vector<std::pair<EntityType, BuffLevel>> out;
    auto e = w.GetPerks();
    while (e.MoveNext()) out.push_back(e.Current());
    e.Reset();  // does not restart
    EXPECT_FALSE(e.MoveNext());
    return out;
  };
  // The first pair is rejected for its level, which makes the enumerator go on to the second
  // within one call.
  w.Perk1 = EntityType(0x7003);
  w.Perk1Level = BuffLevel::Off;
  w.Perk2 = EntityType(0x7004);
  w.Perk2Level = BuffLevel::Level2;
  EXPECT_EQ(collect(),
            (std::vector<std::pair<EntityType, BuffLevel>>{{EntityType(0x7004), BuffLevel::Level2}}));
  w.Perk1Level = BuffLevel::BaseLevel;
  // Perk2Level is still Level2, so the None id alone must be enough to drop the pair.
  w.Perk2 = EntityType::None;
  EXPECT_EQ(collect(),
            (std::vector<std::pair<EntityType, BuffLevel>>{{EntityType(0x7003), BuffLevel::BaseLevel}}));
  w.Perk1 = EntityType::None;
  EXPECT_TRUE(collect().empty());
}

TEST(ShootTypeInfo, OnValidateGivesEachTableAClearedRowZero) {
  ShootTypeInfo w;
  w.name = "Asset";
  // The body table stays empty while this one has two rows, so the run covers both the added row
  // and the clearing of a filled row 0. The price of 6 in row 1 must survive.
  w.ModuleLevels = {PriceRow(ECurrency::MoneySoft, 5), PriceRow(ECurrency::MoneySoft, 6)};
  w.OnValidate();
  EXPECT_EQ(w.Name, "Asset");
  ASSERT_EQ(w.BodyLevels.size(), 1u);
  EXPECT_EQ(w.BodyLevels[0], UpgradeLevelInfo{});
  ASSERT_EQ(w.ModuleLevels.size(), 2u);
  EXPECT_EQ(w.ModuleLevels[0], UpgradeLevelInfo{});
  EXPECT_EQ(w.ModuleLevels[1].Price.Amount, 6u);
}

TEST(UpgradeLevelInfo, SumWrapsStatFieldsAndZeroesLocksAndPrice) {
  // Both locks and the price are nonzero in this operand, so the zeros expected below come from
  // the sum and not from its input.
  UpgradeLevelInfo a = PriceRow(ECurrency::MoneyHard, 9, 3);
  a.AccessLock = 4;
  a.Damage = 65000;
  a.Capacity = 200;
  a.Shake = 100;
  a.UseTime = -5;
  UpgradeLevelInfo b;
  b.Damage = 1000;
  b.Capacity = 100;
  b.Shake = 100;
  b.UseTime = 7;
  const UpgradeLevelInfo s = a + b;
  // 66000 - 65536 is 464; in the same way 300 - 256 is 44 for the 8-bit capacity and 200 - 256 is
  // -56 for the signed shake.
  EXPECT_EQ(s.Damage, 464);
  EXPECT_EQ(s.Capacity, 44);
  EXPECT_EQ(s.Shake, -56);
  EXPECT_EQ(s.UseTime, 2);
  EXPECT_EQ(s.AccessLock, 0);
  EXPECT_EQ(s.BodyLock, 0);
  EXPECT_EQ(s.Price, Price());
}

TEST(WeaponsGdInfoSection, WeaponTier) {
  ShootTypeInfo w;
  // Two rows are needed because the tier of an ordinary weapon is read from row 1.
  w.BodyLevels = {UpgradeLevelInfo{}, UpgradeLevelInfo{}};
  // The locks lie on both sides of the band edges at 15 and 30.
  for (const auto& [lock, tier] : {std::pair{0, 0}, {14, 0}, {15, 1}, {29, 1}, {30, 2}}) {
    w.BodyLevels[1].AccessLock = static_cast<std::uint8_t>(lock);
    EXPECT_EQ(WeaponsGdInfoSection::GetWeaponTier(w), tier) << lock;
  }
  // The lock is still 30 from the loop, which would mean tier 2, so the 0 expected next shows that
  // rank weapons ignore it.
  w.AccessByRank = true;
  w.Tier = 0;
  EXPECT_EQ(WeaponsGdInfoSection::GetWeaponTier(w), 0);
  w.Tier = 3;
  EXPECT_EQ(WeaponsGdInfoSection::GetWeaponTier(w), 2);
  w.AccessByRank = false;
  w.IsTempWeapon = true;
  EXPECT_EQ(WeaponsGdInfoSection::GetWeaponTier(w), 2);
  // An item type that is not a ShootTypeInfo, so the reference cast in GetWeaponTier has to throw.
  ThrowTypeInfo other;
  EXPECT_THROW(WeaponsGdInfoSection::GetWeaponTier(other), std::bad_cast);
}

TEST(PerTierData, UseCountsAndTemporaryWeapons) {
  Lumora::Utils::RandomManager::SeedForTests(7);
  WeaponsGdInfoSection::PerTierData tier;
  // With the default UseMin and UseMax both at 10, the range holds a single value.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tier.GetRandomUseCount(), 10);
  tier.UseMin = 3;
  tier.UseMax = 5;
  for (int i = 0; i < 50; ++i) {
    const int n = tier.GetRandomUseCount();
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 5);
  }

  // Must exist before the two calls on the empty tier, as it collects their messages.
  Platform::LogCapture log;
  EXPECT_EQ(tier.GetRandomWeapon(), EntityType::None);
  EXPECT_EQ(tier.GetTempWeapon(0), EntityType::None);
  std::vector<std::string> errors;
  for (const auto& e : log.Entries())
    if (e.Type == Platform::LogType::Error) errors.push_back(e.Message);
  // The messages are compared whole and in call order, so a new wording in GetRandomWeapon or
  // GetTempWeapon has to be repeated here.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "[PerTierData] - GetRandomWeapon: Tier has no temporary weapons set up!!!",
                        "[PerTierData] - GetRandomWeapon: Tier has no weapons set up!!!"}));

  tier.TemporaryWeapons = {EntityType(0x1164), EntityType(0x1165)};
  // Below, inside and above the valid range of 0 to 1: the outer two are clamped to the nearest
  // end.
  EXPECT_EQ(tier.GetTempWeapon(-3), EntityType(0x1164));
  EXPECT_EQ(tier.GetTempWeapon(1), EntityType(0x1165));
  EXPECT_EQ(tier.GetTempWeapon(9), EntityType(0x1165));
  for (int i = 0; i < 20; ++i) {
    const EntityType w = tier.GetRandomWeapon();
    EXPECT_TRUE(w == EntityType(0x1164) || w == EntityType(0x1165));
  }
}

// [SECTION] Owned weapon

TEST(WeaponItem, MaxLevelsLocksAndMaxing) {
  WeaponTree t;
  WeaponItem item(EntityType(0x1101), true);  // body 1
  // Three body rows give level 2 and four module rows give level 3.
  EXPECT_EQ(item.GetMaxModuleLevel(M::Body), 2);
  EXPECT_EQ(item.GetMaxModuleLevel(M::Stock), 3);
  // Module level 1 needs body 1 (open); level 2 needs body 2 (locked at body 1).
  EXPECT_FALSE(item.IsModuleLocked(M::Scope));
  item.SetModuleLevel(M::Scope, 1);
  // The next row is now row 2, whose BodyLock of 2 is above the current body level of 1.
  EXPECT_TRUE(item.IsModuleLocked(M::Scope));
  item.SetModuleLevel(M::Body, 2);
  EXPECT_FALSE(item.IsModuleLocked(M::Scope));
  item.SetModuleLevel(M::Scope, 3);
  EXPECT_FALSE(item.IsModuleLocked(M::Scope));  // maxed
  item.SetModuleLevel(M::Scope, 9);             // past the table (stored data): no next row to lock
  EXPECT_FALSE(item.IsModuleLocked(M::Scope));

  WeaponData cards;
  // MakeMaxed has to raise the levels without losing the card count, which is checked below.
  cards.SetCards(7);
  WeaponItem fresh(EntityType(0x1101), cards, false);
  EXPECT_FALSE(fresh.IsMaxed());
  fresh.MakeMaxed();
  EXPECT_TRUE(fresh.IsMaxed());
  EXPECT_EQ(fresh.Data().BodyLevel(), 2);
  EXPECT_EQ(fresh.Data().StockLevel(), 3);
  EXPECT_EQ(fresh.Data().Cards(), 7);
  EXPECT_FALSE(fresh.IsTemp());
}

TEST(WeaponItem, TemporaryFromDesignDataOrFlag) {
  WeaponTree t;
  EXPECT_FALSE(WeaponItem(EntityType(0x1101), false).IsTempWeapon());
  EXPECT_TRUE(WeaponItem(EntityType(0x1101), true).IsTempWeapon());
  // Set after Init and still seen by an item whose own flag is false, so the flag is read from the
  // live design data.
  t.weapon->IsTempWeapon = true;
  EXPECT_TRUE(WeaponItem(EntityType(0x1101), false).IsTempWeapon());
}

TEST(WeaponItem, MissingWeaponOrEmptyTableIsAClearError) {
  WeaponTree t;
  Platform::LogCapture log;
  // No weapon in the tree has this id. IsTempWeapon answers false for it, while the level and stat
  // reads throw.
  const WeaponItem missing(EntityType(0x1140), false);
  EXPECT_FALSE(missing.IsTempWeapon());
  EXPECT_THROW(missing.GetMaxModuleLevel(M::Body), Lumora::NullReferenceException);
  StatsAccum accum;
  EXPECT_THROW(missing.UpdateStats(accum, ModulePercents{}), Lumora::NullReferenceException);

  // Done after Init. Level 0 then counts as the maximum, so the upgrade price is 0, but
  // UpdateStats has no row 0 to read and throws.
  t.weapon->ModuleLevels.clear();  // an empty table has no level above 0
  const WeaponItem item(EntityType(0x1101), false);
  EXPECT_EQ(item.GetMaxModuleLevel(M::Scope), 0);
  EXPECT_EQ(item.CalculateUpgradePrice(*t.root, M::Scope), Price(ECurrency::MoneySoft, 0));
  EXPECT_THROW(item.UpdateStats(accum, ModulePercents{}), Lumora::IndexOutOfRangeException);
}

// A bolt rifle or a semi-automatic one with one body row and upgraded modules.
struct StatsTree : WeaponTree {
  ModulePercents percents;
  // The base constructor has already run Init with the price tables; this one replaces them
  // through the weapon pointer.
  StatsTree(bool bolt) {
    UpgradeLevelInfo body;
    body.Damage = 100;
    body.BulletSpeed = 800;
    body.UseTime = 300;
    // A BoltTime above 0 in row 1 is what makes IsBolt() true.
    body.BoltTime = bolt ? 1200 : 0;
    body.Capacity = 5;
    body.ReloadTime = 2500;
    body.ZoomMax = 8;
    body.RecoilDecrease = 10;
    body.Shake = 20;
    // All five modules read this one row; the percents below decide how much of each value a
    // module contributes.
    UpgradeLevelInfo mod;
    mod.Damage = 10;
    mod.BulletSpeed = 50;
    mod.UseTime = -20;
    mod.BoltTime = -100;
    mod.Capacity = 2;
    mod.ZoomMax = 4;
    mod.RecoilDecrease = 20;
    mod.Shake = -10;
    weapon->BodyLevels = {UpgradeLevelInfo{}, body};
    weapon->ModuleLevels = {UpgradeLevelInfo{}, mod};
    // The values are given by position, in the order in which the structs declare their fields,
    // with Price first and left at 0. Reordering those fields would change the meaning without an
    // error.
    percents.Trigger = {0, 50, 50, 100};
    percents.Barrel = {0, 100, 100};
    percents.Magazine = {0, 100};
    percents.Scope = {0, 75};
    percents.Stock = {0, 100, 50};
  }
  static WeaponItem Maxed() {
    WeaponData d;
    // Level 1 is the highest here, since both tables have two rows.
    for (M m : {M::Body, M::Scope, M::Trigger, M::Barrel, M::Magazine, M::Stock}) d.SetModuleLevel(m, 1);
    return WeaponItem(EntityType(0x1101), d, false);
  }
};

TEST(WeaponItem, UpdateStatsWritesUpgradedTableValues) {
  {
    StatsTree t(false);
    StatsAccum a;
    a.BaseStats.Health = 321;  // untouched
    StatsTree::Maxed().UpdateStats(a, t.percents);
    const Base& b = a.BaseStats;
    EXPECT_EQ(b.Health, 321);
    EXPECT_EQ(b.UseTime, 280);  // 300 + 100 × −20 × 0.01
    EXPECT_EQ(b.BoltTime, 0);
    // The module row leaves ReloadTime at 0 and no percent exists for it, so the body value stays.
    EXPECT_EQ(b.ReloadTime, 2500);
    EXPECT_EQ(b.Damage, 115);       // 100 + (50 × 10 + 100 × 10) × 0.01
    EXPECT_EQ(b.BulletSpeed, 875);  // 800 + (50 × 50 + 100 × 50) × 0.01
    // 5 + 100 × 2 × 0.01.
    EXPECT_EQ(b.MagazineCapacity, 7);
    EXPECT_FLOAT_EQ(b.MaxZoom, 11);  // 8 + 75 × 4 × 0.01
    // 10 + 100 × 20 × 0.01.
    EXPECT_EQ(b.RecoilDecrease, 30);
    EXPECT_FLOAT_EQ(b.WeaponShake, 15);  // 20 + 50 × −10 × 0.01
  }
  {
    StatsTree t(true);  // a bolt rifle: the trigger shortens the bolt time only
    StatsAccum a;
    StatsTree::Maxed().UpdateStats(a, t.percents);
    EXPECT_EQ(a.BaseStats.UseTime, 300);
    // 1200 + 100 × -100 × 0.01.
    EXPECT_EQ(a.BaseStats.BoltTime, 1100);
  }
  {
    StatsTree t(false);  // not bought: body row 1 values, module row 0
    StatsAccum a;
    WeaponItem(EntityType(0x1101), false).UpdateStats(a, t.percents);
    EXPECT_EQ(a.BaseStats.Damage, 100);
    EXPECT_EQ(a.BaseStats.UseTime, 300);
  }
  {
    StatsTree t(false);
    WeaponItem past = StatsTree::Maxed();
    // The module table ends at level 1, so level 4 has no row, and reading it must throw and not
    // fall back to another row.
    past.SetModuleLevel(M::Barrel, 4);
    StatsAccum a;
    EXPECT_THROW(past.UpdateStats(a, t.percents), Lumora::IndexOutOfRangeException);
  }
}

TEST(WeaponItem, GetStatsAndPower) {
  StatsTree t(false);
  Weapons::WeaponMainStatsCoeffs coeffs;
  coeffs.Range = 1.6f;
  coeffs.Recoil = 30;
  coeffs.Shake = 60;
  // Written out although it equals the member's default, so the stability worked out below does
  // not shift with that default.
  t.weapon->VisualRecoilTranslation = {0.015f, 0.015f, -0.1f};
  const WeaponStats s = StatsTree::Maxed().GetStats(coeffs, t.percents);
  EXPECT_EQ(s.Damage(), 115);
  EXPECT_EQ(s.MaxZoom(), 11);
  // The quotient is 546.875, so this also shows that the fraction is cut off.
  EXPECT_EQ(s.OptimalRange(), 546);  // 875 ÷ 1.6
  EXPECT_EQ(s.MagazineSize(), 7);
  EXPECT_FLOAT_EQ(s.RateOfFire(), 214);  // 1000 ÷ 280 × 60 = 214.29
  // f = 0.7: v = (0.0105, 0.0105, −0.07); 30 × (3 − 0.00021 − 0.00021 − 0.0014) ÷ 3 + (60 − 15) = 74.98
  EXPECT_EQ(s.Stability(), 75);

  // Power: (0.35 × 115/300 + 0.2 × 546/550 + 214 × 0.15/120 + 0.15 × 11/24 + 0.1 × 75/90 + 0.5 × 7/5) × 100
  const float expected = (0.35f * 115 / 300 + 0.2f * 546 / 550 + 214 * 0.15f / 120 + 0.15f * 11 / 24 +
                          0.1f * 75 / 90 + 0.5f * 7 / 5) *
                         100;
  EXPECT_EQ(s.Power(), static_cast<int>(std::nearbyint(expected)));
  // Power() without an argument finds the section through the initialised root, so it must agree
  // with the call that is given the section.
  EXPECT_EQ(s.Power(*t.section), s.Power());
  // The sum is about 1.452, of which the magazine term alone makes 0.7. The literal catches a
  // change made to both the formula and the expectation above.
  EXPECT_EQ(s.Power(), 145);
}

TEST(WeaponStats, PowerNeedsDesignData) {
  const WeaponStats s(1, 1, 1, 1, 1, 1);
  // Cleared by hand so that the result does not depend on which tests ran before; a later test has
  // to initialise a root of its own.
  GDInfo::Internal::InfoRef = nullptr;
  EXPECT_THROW(s.Power(), Lumora::InvalidOperationException);
}

}  // namespace
}  // namespace Korvane::GDI
