// Tests of the perk settings: per-level lookups and their errors, timers, parameters, characteristics,
// equality by kind and the validation of the fixed kinds and conditions.
#include "gamedata/perk_settings.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::GDI::Perks {
namespace {

using Active::ChameleonPerkSettings;
using Active::ConcentrationPerkSettings;
using Active::HoldBreathPerkSettings;
using Active::KillerShotPerkSettings;
using Passive::FraudDeathPerkSettings;
using Passive::ImproveConsumablePerkSettings;
using Passive::MoreConsumablesPerkSettings;
using Passive::MultiplierPerkSettings;
using Passive::PercentPerkSettings;
using Passive::StunShotPerkSettings;

// One step past Level5, whose number is 6, so it names no level and drives the lookups into their
// error path. The digit matters too: ExpectLevelError searches messages for "7", so the two must
// change together.
constexpr BuffLevel Above = static_cast<BuffLevel>(7);

// Accepts only an ArgumentOutOfRangeException whose parameter is "level"; another exception type
// passes through the catch and fails the calling test. The tests pass true for the passive
// lookups, whose message must also show the offending number, and false for the active ones.
template <class F>
void ExpectLevelError(F&& call, bool named) {
  try {
    call();
    // Reached only when the call returned normally. The failure is non-fatal, so the remaining
    // lookups of the test still run.
    ADD_FAILURE() << "no error";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "level");
    if (named) {
      EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
    }
  }
}

// The objects are left as constructed, so the expected numbers are the built-in defaults and a
// change to those defaults must be repeated here. Off is a valid argument that gives zero; only a
// level above Level5 is an error.
TEST(PerkSettings, PassiveDefaultsPerLevel) {
  const PercentPerkSettings percent;
  EXPECT_EQ(percent.GetSettings(BuffLevel::Level3), 40);
  EXPECT_EQ(percent.GetSettings(BuffLevel::BaseLevel), 10);
  EXPECT_EQ(percent.GetSettings(BuffLevel::Off), 0);
  EXPECT_FLOAT_EQ(MultiplierPerkSettings{}.GetSettings(BuffLevel::Level5), 3.5f);
  EXPECT_EQ(ImproveConsumablePerkSettings{}.GetSettings(BuffLevel::Level1), 20);
  EXPECT_EQ(MoreConsumablesPerkSettings{}.GetSettings(BuffLevel::Level4), 5);
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(FraudDeathPerkSettings{}.GetSettings(BuffLevel::Level2), (FraudDeathPerkSettings::Params{15, 5}));
  EXPECT_EQ(FraudDeathPerkSettings{}.GetSettings(BuffLevel::Off), (FraudDeathPerkSettings::Params{0, 0}));
  EXPECT_EQ(StunShotPerkSettings{}.GetSettings(BuffLevel::Level4), (StunShotPerkSettings::Params{50, 5}));

  ExpectLevelError([&] { percent.GetSettings(Above); }, true);
  ExpectLevelError([] { MultiplierPerkSettings{}.GetSettings(Above); }, true);
  ExpectLevelError([] { ImproveConsumablePerkSettings{}.GetSettings(Above); }, true);
  ExpectLevelError([] { MoreConsumablesPerkSettings{}.GetSettings(Above); }, true);
  ExpectLevelError([] { FraudDeathPerkSettings{}.GetSettings(Above); }, true);
  ExpectLevelError([] { StunShotPerkSettings{}.GetSettings(Above); }, true);
}

TEST(PerkSettings, ActiveLookups) {
  // Each lookup is checked by writing one level's field and reading it back through the matching
  // level, so a level tied to the wrong field would show up as a different number.
  ChameleonPerkSettings chameleon;
  chameleon.Level2Transparency = 0.4f;
  EXPECT_FLOAT_EQ(chameleon.GetTransparency(BuffLevel::Level2), 0.4f);
  EXPECT_FLOAT_EQ(chameleon.GetTransparency(BuffLevel::Off), 0);
  ExpectLevelError([&] { chameleon.GetTransparency(Above); }, false);

  KillerShotPerkSettings killer;
  killer.Level5DamageMultiplier = 2.5f;
  EXPECT_FLOAT_EQ(killer.GetDamageMultiplier(BuffLevel::Level5), 2.5f);
  ExpectLevelError([&] { killer.GetDamageMultiplier(Above); }, false);

  ConcentrationPerkSettings concentration;
  concentration.Level1 = std::make_unique<ConcentrationPerkSettings::ConcentrationCoeffs>();
  // Comparing addresses shows that GetParams hands out the object held by the settings, not a
  // copy. The pointer is therefore good only as long as the settings keep that object.
  EXPECT_EQ(concentration.GetParams(BuffLevel::Level1), concentration.Level1.get());
  EXPECT_EQ(concentration.GetParams(BuffLevel::Level2), nullptr);  // no object for that level
  // Off behaves like a level without an object, so callers have to be ready for null. Only a level
  // above Level5 throws.
  EXPECT_EQ(concentration.GetParams(BuffLevel::Off), nullptr);
  ExpectLevelError([&] { concentration.GetParams(Above); }, false);

  HoldBreathPerkSettings hold;
  hold.BaseLevel = std::make_unique<HoldBreathPerkSettings::HoldBreathCoeffs>();
  EXPECT_EQ(hold.GetParams(BuffLevel::BaseLevel), hold.BaseLevel.get());
  ExpectLevelError([&] { hold.GetParams(Above); }, false);
}

TEST(PerkSettings, TimersFallBackToBaseLevel) {
  BuffTimers t;
  t.BaseLevel = {1, 2, 3};
  // Level3 differs from BaseLevel in every number, so an unwanted fallback could not pass
  // unnoticed.
  t.Level3 = {4, 5, 6};
  EXPECT_EQ(t.GetTimers(BuffLevel::Level3), (BuffTimer{4, 5, 6}));
  EXPECT_EQ(t.GetTimers(BuffLevel::Off), t.BaseLevel);
  // Timers have no error path here: where the value lookups throw for 7, an unknown level such as
  // 200 gives the base timers.
  EXPECT_EQ(t.GetTimers(static_cast<BuffLevel>(200)), t.BaseLevel);
}

TEST(PerkSettings, BuffParamValuePerLevel) {
  // The list starts at BaseLevel, so BaseLevel reads the first number, 5, and Level5 the sixth,
  // 30. Off has no place in it and gives 0.
  const BuffParam full{MobStatType::Damage, {5, 10, 15, 20, 25, 30}};
  EXPECT_EQ(full.GetValue(BuffLevel::BaseLevel), 5);
  EXPECT_EQ(full.GetValue(BuffLevel::Level5), 30);
  EXPECT_EQ(full.GetValue(BuffLevel::Off), 0);
  // Two numbers cover BaseLevel and Level1. Level2 would be the third entry, past the end, and
  // must give 0 instead of reading beyond the list.
  EXPECT_EQ((BuffParam{MobStatType::Damage, {5, 10}}).GetValue(BuffLevel::Level2), 0);
  EXPECT_EQ(BuffParam{}.GetValue(BuffLevel::BaseLevel), 0);
}

// any_cast matches the exact stored type, so a characteristic stored as double or int throws here
// instead of being converted.
float AsFloat(const std::any& v) {
  return std::any_cast<float>(v);
}
// The stored type must be exactly std::uint8_t. Widening to int afterwards makes a failed check
// print a number and not a character.
int AsByte(const std::any& v) {
  return std::any_cast<std::uint8_t>(v);
}

TEST(PerkSettings, Characteristics) {
  EXPECT_TRUE(BuffSettings{}.GetCharacteristic(BuffLevel::Level1).empty());
  EXPECT_TRUE(HoldBreathPerkSettings{}.GetCharacteristic(BuffLevel::Level1).empty());

  // Level 9 makes GetSettings-style lookups throw, but a characteristic gives the Level5 value,
  // 3.5.
  const auto multiplier = MultiplierPerkSettings{}.GetCharacteristic(static_cast<BuffLevel>(9));
  // A fatal check, because indexing an empty list on the next line would be undefined.
  ASSERT_EQ(multiplier.size(), 1u);
  EXPECT_FLOAT_EQ(AsFloat(multiplier[0]), 3.5f);

  // One expected pair serves all three levels, including 50, which is no level at all.
  for (BuffLevel level : {BuffLevel::BaseLevel, BuffLevel::Level3, static_cast<BuffLevel>(50)}) {
    const auto stun = StunShotPerkSettings{}.GetCharacteristic(level);
    ASSERT_EQ(stun.size(), 2u);
    EXPECT_EQ(AsByte(stun[0]), 5);  // stun time first
    // The order is the reverse of Params, where the Level4 settings read {50, 5}.
    EXPECT_EQ(AsByte(stun[1]), 50);
  }
  const auto fraud = FraudDeathPerkSettings{}.GetCharacteristic(BuffLevel::Level1);
  ASSERT_EQ(fraud.size(), 2u);
  EXPECT_EQ(AsByte(fraud[0]), 10);
  EXPECT_EQ(AsByte(fraud[1]), 5);

  KillerShotPerkSettings killer;
  // Off splits the two sources: the timer falls back to the base time, 8, while the multiplier is
  // 0 and not the base value 2 set below.
  killer.Timers.BaseLevel.ActiveTime = 8;
  killer.BaseDamageMultiplier = 2;
  const auto off = killer.GetCharacteristic(BuffLevel::Off);
  ASSERT_EQ(off.size(), 2u);
  EXPECT_FLOAT_EQ(AsFloat(off[0]), 8);
  EXPECT_FLOAT_EQ(AsFloat(off[1]), 0);

  ChameleonPerkSettings chameleon;
  // BuffTimers alone would answer an unknown level with the base timers. Getting 12 for level 20
  // shows that the characteristic treats it as Level5 before reading the timers.
  chameleon.Timers.Level5.ActiveTime = 12;
  chameleon.Level5Transparency = 0.7f;
  const auto top = chameleon.GetCharacteristic(static_cast<BuffLevel>(20));
  ASSERT_EQ(top.size(), 2u);
  EXPECT_FLOAT_EQ(AsFloat(top[0]), 12);
  EXPECT_FLOAT_EQ(AsFloat(top[1]), 0.7f);

  EXPECT_EQ(AsByte(PercentPerkSettings{}.GetCharacteristic(BuffLevel::Level2)[0]), 30);

  ConcentrationPerkSettings concentration;
  concentration.Level5 = std::make_unique<ConcentrationPerkSettings::ConcentrationCoeffs>();
  using Coeffs = const ConcentrationPerkSettings::ConcentrationCoeffs*;
  // The cast names a pointer to const because any_cast also compares constness; a stored pointer
  // to non-const would throw.
  EXPECT_EQ(std::any_cast<Coeffs>(concentration.GetCharacteristic(static_cast<BuffLevel>(8))[0]),
            concentration.Level5.get());
  // The list still has its entry for Off; the pointer inside it is null.
  EXPECT_EQ(std::any_cast<Coeffs>(concentration.GetCharacteristic(BuffLevel::Off)[0]), nullptr);
}

TEST(PerkSettings, EqualityByKind) {
  PercentPerkSettings a;
  PercentPerkSettings b;
  a.Kind = b.Kind = BuffKind::Pass_Evade;
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(nullptr));
  // Only the kind changes between the two comparisons, so it alone turns equal into unequal.
  b.Kind = BuffKind::Pass_HPRegen;
  EXPECT_FALSE(a.Equals(&b));
}

TEST(PerkSettings, ValidationFixesKindAndCondition) {
  struct Case {
    std::unique_ptr<BuffSettings> Item;
    BuffKind Kind;
    Conditional::Condition Condition;
  };
  using C = Conditional::Condition;
  // Case owns its item through a unique_ptr and cannot be copied, so the cases are pushed one at a
  // time; an initializer list would need copies.
  std::vector<Case> cases;
  cases.push_back(
      {std::make_unique<Active::BattleRagePerkSettings>(), BuffKind::Active_BattleRage, C::ManualActivate});
  cases.push_back({std::make_unique<ChameleonPerkSettings>(), BuffKind::Active_Chameleon, C::ManualActivate});
  cases.push_back(
      {std::make_unique<ConcentrationPerkSettings>(), BuffKind::Active_Concentration, C::ManualActivate});
  cases.push_back(
      {std::make_unique<HoldBreathPerkSettings>(), BuffKind::Active_HoldBreath, C::ManualActivate});
  cases.push_back(
      {std::make_unique<KillerShotPerkSettings>(), BuffKind::Active_DeadlyShot, C::ManualActivate});
  cases.push_back(
      {std::make_unique<ImproveConsumablePerkSettings>(), BuffKind::Pass_Stimulator, C::Permanent});
  cases.push_back({std::make_unique<MoreConsumablesPerkSettings>(), BuffKind::Pass_AddMedkits, C::Permanent});
  cases.push_back({std::make_unique<PercentPerkSettings>(), BuffKind::Pass_Evade, C::Rush});  // kept
  for (Case& c : cases) {
    c.Item->name = "asset";
    // The active perks keep their initial kind, so OnValidate has to supply the expected one. The
    // passive perks get theirs beforehand, and the check shows only that it survives.
    if (c.Condition != C::ManualActivate) c.Item->Kind = c.Kind;
    // LowHP is wrong for every case that starts with it, so the later check passes only if
    // OnValidate replaces it: the stimulator perk goes from LowHP to Permanent. The percent perk
    // starts with Rush and must keep it.
    c.Item->Condition = c.Condition == C::Rush ? C::Rush : C::LowHP;
    c.Item->OnValidate();
    EXPECT_EQ(c.Item->Kind, c.Kind) << BuffKindName(c.Kind);
    EXPECT_EQ(c.Item->Condition, c.Condition) << BuffKindName(c.Kind);
    EXPECT_EQ(c.Item->Name(), "asset");
  }
}

TEST(PerkSettings, KindNames) {
  EXPECT_EQ(BuffKindName(BuffKind::Pass_HeadBonusDamage), "Pass_HeadBonusDamage");
  // A number without a name comes back as its decimal text, so a log line can still identify it.
  EXPECT_EQ(BuffKindName(static_cast<BuffKind>(24)), "24");
}

}  // namespace
}  // namespace Korvane::GDI::Perks
