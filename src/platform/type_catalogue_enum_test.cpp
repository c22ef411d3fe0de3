// Tests of the enumeration part of the type catalogue: registration, lookups, display texts and parsing.
#include "platform/type_catalogue_enum.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Platform::EEnumUnderlying;
using Platform::EnumCatalogue;
using Platform::EnumMember;
using Platform::EnumType;

enum class ETestMode : std::uint8_t { DeathMatch = 10, Duel = 12, Sandbox = 31 };
enum class ETestFlags : std::int32_t { None = 0, Red = 1, Green = 2, Blue = 4, Cyan = 6 };
enum class ETestNeg : std::int16_t { Low = -2, Zero = 0 };

const EnumType& ModeType() {
  return EnumCatalogue::Register<ETestMode>(
      "Test.Catalogue.ETestMode", "TestModule", false,
      {{"DeathMatch", ETestMode::DeathMatch}, {"Duel", ETestMode::Duel}, {"Sandbox", ETestMode::Sandbox}});
}

const EnumType& FlagsType() {
  return EnumCatalogue::Register<ETestFlags>("Test.Catalogue.ETestFlags", "TestModule", true,
                                             {{"None", ETestFlags::None},
                                              {"Red", ETestFlags::Red},
                                              {"Green", ETestFlags::Green},
                                              {"Blue", ETestFlags::Blue},
                                              {"Cyan", ETestFlags::Cyan}});
}

TEST(EnumCatalogue, RegistersAndFindsByNameModuleAndNativeType) {
  const EnumType& type = ModeType();
  EXPECT_EQ(type.FullName(), "Test.Catalogue.ETestMode");
  EXPECT_EQ(type.Name(), "ETestMode");
  EXPECT_EQ(type.Namespace(), "Test.Catalogue");
  EXPECT_EQ(type.Underlying(), EEnumUnderlying::Byte);
  EXPECT_EQ(type.UnderlyingSize(), 1);
  EXPECT_FALSE(type.IsSigned());
  ASSERT_EQ(type.Members().size(), 3u);
  EXPECT_EQ(type.Members()[1].Name, "Duel");

  EXPECT_EQ(EnumCatalogue::Find("Test.Catalogue.ETestMode"), &type);
  EXPECT_EQ(EnumCatalogue::Find("Test.Catalogue.ETestMode", "TestModule"), &type);
  EXPECT_EQ(EnumCatalogue::Find("Test.Catalogue.ETestMode", "OtherModule"), nullptr);
  EXPECT_EQ(EnumCatalogue::Find("Test.Catalogue.etestmode"), nullptr);
  EXPECT_EQ(EnumCatalogue::Of<ETestMode>(), &type);
  auto boxed = EnumCatalogue::Box(ETestMode::Duel);
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->ToString(), "Duel");
}

TEST(EnumCatalogue, SecondRegistrationReturnsFirstOrRefusesAConflict) {
  const EnumType& first = ModeType();
  EXPECT_EQ(&ModeType(), &first);
  EXPECT_THROW(EnumCatalogue::Register(EnumType("Test.Catalogue.ETestMode", "TestModule",
                                                EEnumUnderlying::Byte, false, {{"DeathMatch", 11}})),
               std::logic_error);
  EXPECT_THROW(EnumType("Test.Bad", "M", EEnumUnderlying::Int32, false, {{"A", 1}, {"A", 2}}),
               std::invalid_argument);
}

TEST(EnumCatalogue, SameFullNameInTwoModulesAreTwoTypes) {
  const EnumType& first = EnumCatalogue::Register(
      EnumType("Test.Twin.EKind", "FirstModule", EEnumUnderlying::Byte, false, {{"A", 1}}));
  const EnumType& second = EnumCatalogue::Register(
      EnumType("Test.Twin.EKind", "SecondModule", EEnumUnderlying::Int32, false, {{"B", 2}, {"C", 3}}));
  EXPECT_NE(&first, &second);
  EXPECT_EQ(EnumCatalogue::Find("Test.Twin.EKind", "FirstModule"), &first);
  EXPECT_EQ(EnumCatalogue::Find("Test.Twin.EKind", "SecondModule"), &second);
  EXPECT_EQ(EnumCatalogue::Find("Test.Twin.EKind", "ThirdModule"), nullptr);
  EXPECT_EQ(EnumCatalogue::Find("Test.Twin.EKind"), &first);  // the name alone: the first registered
  EXPECT_EQ(second.FindByName("C")->Value, 3);
}

TEST(EnumType, FormatsNamesCombinationsAndNumbers) {
  const EnumType& mode = ModeType();
  const EnumType& flags = FlagsType();
  const EnumType neg("Test.Catalogue.ETestNeg", "TestModule", EEnumUnderlying::Int16, false,
                     {{"Low", -2}, {"Zero", 0}});
  const EnumType wide("Test.Catalogue.EWide", "TestModule", EEnumUnderlying::UInt32, false, {{"A", 1}});
  struct Case {
    const EnumType* type;
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {&mode, 12, "Duel"}, {&mode, 13, "13"},        {&flags, 0, "None"},    {&flags, 3, "Red, Green"},
      {&flags, 6, "Cyan"}, {&flags, 7, "Red, Cyan"}, {&flags, 8, "8"},       {&flags, 9, "9"},
      {&neg, -2, "Low"},   {&neg, -3, "-3"},         {&neg, 0x1FFFE, "Low"}, {&wide, -1, "4294967295"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.type->Format(c.value), c.text) << c.type->FullName() << " " << c.value;
}

TEST(EnumType, ParsesNamesCombinationsAndNumbers) {
  const EnumType& mode = ModeType();
  const EnumType& flags = FlagsType();
  EXPECT_EQ(mode.Parse("Sandbox"), 31);
  EXPECT_EQ(mode.Parse(" Duel "), 12);
  EXPECT_EQ(mode.Parse("duel"), std::nullopt);
  EXPECT_EQ(mode.Parse("duel", true), 12);
  EXPECT_EQ(mode.Parse("200"), 200);
  EXPECT_EQ(mode.Parse("256"), std::nullopt);  // above the byte range
  EXPECT_EQ(mode.Parse("-1"), std::nullopt);
  EXPECT_EQ(mode.Parse(""), std::nullopt);
  EXPECT_EQ(mode.Parse("Nope"), std::nullopt);
  EXPECT_EQ(flags.Parse("Red, Blue"), 5);
  EXPECT_EQ(flags.Parse("Red,Green, Blue"), 7);
  EXPECT_EQ(flags.Parse("Red, Nope"), std::nullopt);
  EXPECT_EQ(flags.Parse("Red,"), std::nullopt);
  for (std::int64_t v = 0; v < 8; ++v) EXPECT_EQ(flags.Parse(flags.Format(v)), v) << v;
}

}  // namespace
