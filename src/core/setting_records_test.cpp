// Tests of the persisted setting records: stored forms, restart, change events, throwing subscribers.
#include "core/setting_records.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/preferences_fixture_test.h"
#include "platform/log_output.h"

namespace Korvane::Common::Engine::Settings {
namespace {

using Platform::Preferences;

// Runs the setting records against a preferences file and checks both sides: what a record
// returns, and what is stored under its key. The fixture supplies _file and Restart(), so a test
// can drop what is in memory and read back what reached the disk. Records built again with the
// same key and default stand for the next program start. The two enumerations supply awkward
// stored integers: 200 in an unsigned byte and -1 in a signed 32-bit value.
enum class ESmall : std::uint8_t { A = 0, B = 1, C = 200 };
enum class EWide : std::int32_t { X = 0, Y = 1, All = -1 };

class SettingRecordsTest : public Testing::PreferencesFixture {};

TEST_F(SettingRecordsTest, FreshInstallReadsDefaultsAndStoredFormsSurviveRestart) {
  {
    BooleanSetting flag("flag", true);
    Int32Setting number("number", 60);
    SingleSetting ratio("ratio", 0.7f);
    StringSetting text("text", "");
    EnumSetting<ESmall> small("small", ESmall::A);
    EnumSetting<EWide> wide("wide", EWide::All);
    EXPECT_TRUE(flag.Get());
    EXPECT_EQ(number.Get(), 60);
    EXPECT_FLOAT_EQ(static_cast<float>(ratio), 0.7f);
    EXPECT_EQ(text.Get(), "");
    EXPECT_EQ(small.Get(), ESmall::A);
    EXPECT_EQ(wide.Get(), EWide::All);
    EXPECT_FALSE(Preferences::HasKey("flag"));  // reading writes nothing

    // The new values all differ from the defaults given above, for example 90 against 60, so the
    // reads after the restart cannot pass by falling back to a default.
    flag.Set(false);
    number.Set(90);
    ratio.Set(0.25f);
    text.Set("{\"hud\":1}");
    small.Set(ESmall::C);
    wide.Set(EWide::Y);
  }
  // Stored forms: booleans as 1/0, enumerations as their integer.
  EXPECT_EQ(Preferences::GetInt("flag", -5), 0);
  // The fallback -5 is no value of these settings, so a missing key would show. 200 also checks
  // that the byte is widened as unsigned: taken as a signed byte it would be -56.
  EXPECT_EQ(Preferences::GetInt("small", -5), 200);
  EXPECT_EQ(Preferences::GetInt("wide", -5), 1);

  Restart();
  // Same keys and defaults as on the first run. The earlier records went out of scope before the
  // restart, so the changed values can only come from the store.
  BooleanSetting flag("flag", true);
  Int32Setting number("number", 60);
  SingleSetting ratio("ratio", 0.7f);
  StringSetting text("text", "");
  EnumSetting<ESmall> small("small", ESmall::A);
  EnumSetting<EWide> wide("wide", EWide::All);
  EXPECT_FALSE(flag.Get());
  EXPECT_EQ(number.Get(), 90);
  EXPECT_FLOAT_EQ(static_cast<float>(ratio), 0.25f);
  EXPECT_EQ(text.Get(), "{\"hud\":1}");
  EXPECT_EQ(small.Get(), ESmall::C);
  EXPECT_EQ(wide.Get(), EWide::Y);
}

// The program may die at any moment after a change: the file already holds it, no Save call needed.
TEST_F(SettingRecordsTest, AChangeReachesTheFileAtOnce) {
  Int32Setting number("number", 60);
  EnumSetting<EWide> wide("wide", EWide::All);
  number.Set(75);
  wide.Set(EWide::X);
  Platform::Preferences::ResetForTests();  // memory gone, as after a crash
  // After the reset, the values read below have to come from this file.
  Platform::Preferences::SetFilePath(_file);
  EXPECT_EQ(Preferences::GetInt("number"), 75);
  EXPECT_EQ(Preferences::GetInt("wide", -5), 0);

  // Inside a deferred save the file changes only when the outermost scope ends.
  {
    DeferredSave outer;
    number.Set(1);
    {
      DeferredSave inner;
      wide.Set(EWide::Y);
    }
    // The inner scope has ended, the outer one has not. Dropping the memory here discards the
    // unsaved 1 and Y, so the next read shows the file itself, still at 75.
    Platform::Preferences::ResetForTests();
    Platform::Preferences::SetFilePath(_file);
    EXPECT_EQ(Preferences::GetInt("number"), 75) << "saved before the scope ended";
    // Gives the outer scope something to save. 2 differs from both the 1 set above and the 75 in
    // the file, so Set cannot skip it as unchanged.
    number.Set(2);
  }
  Platform::Preferences::ResetForTests();
  Platform::Preferences::SetFilePath(_file);
  EXPECT_EQ(Preferences::GetInt("number"), 2);
}

TEST_F(SettingRecordsTest, AStoredEnumerationOutsideItsRangeReadsAsTheDefault) {
  // The allowed range is A to B, so 0 to 1. The samples lie just below and above it, on both sides
  // of C's 200, and at 1000, which does not fit the byte and would become 232 if cut down before
  // the check.
  for (const std::int32_t stored : {-1, 2, 199, 201, 1000}) {
    Preferences::SetInt("small", stored);
    EnumSetting<ESmall> small("small", ESmall::B, ESmall::A, ESmall::B);
    EXPECT_EQ(small.Get(), ESmall::B) << stored;
  }
  Preferences::SetInt("small", 0);
  EXPECT_EQ((EnumSetting<ESmall>("small", ESmall::B, ESmall::A, ESmall::B).Get()), ESmall::A);
}

TEST_F(SettingRecordsTest, SetOfTheCurrentValueWritesNothingAndRaisesNothing) {
  // Nothing is stored yet, so the current values are the defaults. Setting 4 over a default of 4
  // must not create the key.
  Int32Setting number("number", 4);
  EnumSetting<EWide> wide("wide", EWide::X);
  StringSetting text("text", "abc");
  int raised = 0;
  number.Changed.Subscribe([&](std::int32_t) { ++raised; });
  wide.Changed.Subscribe([&](EWide) { ++raised; });
  text.Changed.Subscribe([&](std::string) { ++raised; });

  number.Set(4);
  wide.Set(EWide::X);
  text.Set(std::string("abc"));  // compared by content
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(Preferences::HasKey("number"));
  EXPECT_FALSE(Preferences::HasKey("wide"));
  EXPECT_FALSE(Preferences::HasKey("text"));

  // A real change: it shows that the counter is connected, so the zero above means silence and not
  // a lost subscription.
  number.Set(5);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Preferences::GetInt("number"), 5);
}

TEST_F(SettingRecordsTest, ChangedCarriesTheNewValueAndUnsubscribeStopsIt) {
  BooleanSetting flag("flag", false);
  std::vector<bool> seen;
  const auto token = flag.Changed.Subscribe([&](bool value) { seen.push_back(value); });
  flag.Set(true);
  flag.Set(false);
  flag.Changed.Unsubscribe(token);
  // Again a real change, from false to true, so only the removed subscription can keep it out of
  // seen.
  flag.Set(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(SettingRecordsTest, ThrowingSubscriberIsLoggedAndTheValueStaysStored) {
  Platform::LogCapture log;
  SingleSetting volume("volume", 1.0f);
  // -1 is not a volume set in this test, so a second subscriber that did not run would show.
  float later = -1.0f;
  volume.Changed.Subscribe([](float) { throw std::runtime_error("mixer gone"); });
  volume.Changed.Subscribe([&](float value) { later = value; });

  EXPECT_NO_THROW(volume.Set(0.5f));
  EXPECT_FLOAT_EQ(static_cast<float>(volume), 0.5f);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.5f);
  EXPECT_FLOAT_EQ(later, 0.5f);  // the other subscribers still run
  EXPECT_TRUE(log.Contains("mixer gone"));
}

TEST_F(SettingRecordsTest, EnumConversionTurnsTheStoredIntegerIntoTheValue) {
  // 7 names no member of EWide. The converter receives the raw integer and maps 1 to Y and the
  // rest to X, so 7 reads as X.
  Preferences::SetInt("wide", 7);
  EnumSetting<EWide> clamped("wide", EWide::X,
                             [](std::int32_t stored) { return stored == 1 ? EWide::Y : EWide::X; });
  EXPECT_EQ(clamped.Get(), EWide::X);
}

TEST_F(SettingRecordsTest, ValueStoredUnderAnotherTypeReadsAsTheDefault) {
  // The key exists but holds text, which is a different case from a missing key.
  Preferences::SetString("number", "twelve");
  Int32Setting number("number", 12);
  EXPECT_EQ(number.Get(), 12);
}

}  // namespace
}  // namespace Korvane::Common::Engine::Settings
