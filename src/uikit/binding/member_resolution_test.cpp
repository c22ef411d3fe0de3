// Tests of member resolution: which member a name finds, how one-parameter methods take their argument
// from the parameter text, enumerations, setters, and every failure line.
#include "uikit/binding/binder.h"

#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

using MemberResolution = BindingTest;

TEST_F(MemberResolution, FindsMembersByMarkerAndKind) {
  ViewModel* vm = MakeViewModel();
  vm->count = 4;
  struct Case {
    const char* member;
    const char* params;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Same", "", 1},          // a marked property beats a marked method of the same name
      {"Plain", "", 6},         // an unmarked property is skipped for the marked method
      {"Hidden", "", 77},       // a private marked property of a base class
      {"Scaled", " -3 ", -12},  // white space and a sign around an integer argument
      {"Pick", "7", 7},         // of int32 and uint8 overloads only the int32 one binds
      {"ModeNumber", "2", 20},  // an enumeration argument by number
      {"Mode", "", 2},          // an enumeration property through a 32-bit getter
      {"StoreValue", "", -1},   // no data store on the binder's object
  };
  for (const Case& c : cases) {
    IntProbe* p = AddBinder<IntProbe>(vm, c.member, c.params);
    ASSERT_EQ(p->values.size(), 1u) << c.member;
    EXPECT_EQ(p->values[0], c.expected) << c.member;
  }
  EXPECT_FALSE(_log.Contains("Init Fail")) << ::testing::PrintToString(_log.Messages());
}

TEST_F(MemberResolution, FixedArgumentsOfOtherKinds) {
  ViewModel* vm = MakeViewModel();
  EXPECT_EQ(AddBinder<TextProbe>(vm, "Echo", "key")->values.at(0), "<key>");
  EXPECT_EQ(AddBinder<TextProbe>(vm, "ObjectName", "ignored", {}, "Holder")->values.at(0), "Holder");
  EXPECT_FLOAT_EQ(AddBinder<FloatProbe>(vm, "Half", "0.5")->values.at(0), 0.25f);
  EXPECT_TRUE(AddBinder<BoolProbe>(vm, "IsOn", " tRUE ")->values.at(0));

  // The text argument of a one-text-parameter getter is exposed for the localized text binders.
  TextProbe* echo = AddBinder<TextProbe>(vm, "Echo", "a");
  ASSERT_NE(echo->getter.TextParam(), nullptr);
  *echo->getter.TextParam() = "b";
  EXPECT_EQ(echo->getter(), "<b>");

  // A data-store argument is the store on the binder's own object.
  Platform::GameObject* holder = Make("Cell", nullptr, false);
  holder->AddComponent<BindableDataStore>()->SetValue("k", 9);
  IntProbe* p = holder->AddComponent<IntProbe>();
  p->_source.Component = vm;
  p->_source.MemberName = "StoreValue";
  holder->SetActive(true);
  EXPECT_EQ(p->values.at(0), 9);
}

TEST_F(MemberResolution, FailuresLogTheirLines) {
  ViewModel* vm = MakeViewModel("Shop");
  struct Case {
    const char* member;
    const char* params;
    bool exceptionEntry;
  };
  const Case cases[] = {
      {"Scaled", "", false},        // empty integer text: the only candidate is skipped
      {"Scaled", "three", false},   // non-numeric
      {"Half", "0,5", false},       // no decimal comma
      {"ModeNumber", "Two", true},  // enumeration names are refused
      {"ModeNumber", "300", true},  // out of the 8-bit range
      {"Missing", "", false},
  };
  for (const Case& c : cases) {
    _log.Clear();
    Probe<std::int32_t>* p = nullptr;
    if (std::string(c.member) == "Half")
      AddBinder<FloatProbe>(vm, c.member, c.params);
    else
      p = AddBinder<IntProbe>(vm, c.member, c.params);
    const std::string line =
        std::string("[ABinder] - Init Fail: Shop->ViewModel.") + c.member + " has no getter";
    EXPECT_TRUE(_log.Contains(line)) << c.member << " " << c.params;
    bool sawException = false;
    for (const auto& e : _log.Entries()) sawException = sawException || e.IsException;
    if (c.exceptionEntry) {
      EXPECT_TRUE(sawException) << c.params;
    }
    if (p != nullptr) {
      EXPECT_TRUE(p->values.empty());  // the bind itself fails and is logged
    }
  }
  // An enumeration property through a boolean getter fails as a cast.
  _log.Clear();
  AddBinder<BoolProbe>(vm, "Mode");
  EXPECT_TRUE(_log.Contains("Specified cast is not valid"));
  EXPECT_TRUE(_log.Contains("Shop->ViewModel.Mode has no getter"));
  // An enumeration value beyond 32 bits fails at the read.
  vm->wide = EWide::Huge;
  _log.Clear();
  AddBinder<IntProbe>(vm, "Wide");
  EXPECT_TRUE(_log.Contains("too large or too small for an Int32"));
}

TEST_F(MemberResolution, MissingSourceAndUnknownClass) {
  _log.Clear();
  AddBinder<IntProbe>(nullptr, "Count", {}, {}, "Lonely");
  EXPECT_TRUE(_log.Contains("Binder IntProbe on game object Lonely has not Source set"));
  EXPECT_FALSE(_log.Contains("Init Fail"));

  Platform::Component* stranger = Make("Odd")->AddComponent<Stranger>();
  _log.Clear();
  AddBinder<IntProbe>(stranger, "Count");
  EXPECT_TRUE(_log.Contains("is not in the component catalogue"));
  EXPECT_TRUE(_log.Contains("has no getter"));
}

TEST_F(MemberResolution, Setters) {
  ViewModel* vm = MakeViewModel("Shop");
  IntProbe* twoWay = AddBinder<IntProbe>(vm, "Count", {}, [](IntProbe& p) { p.resolveSetter = true; });
  twoWay->Write(12);
  EXPECT_EQ(vm->count, 12);  // a property setter needs no marker

  IntProbe* keyed = AddBinder<IntProbe>(vm, "Keyed", "gold", [](IntProbe& p) {
    p.resolveSetter = true;
    p.requiredGetter = false;
  });
  keyed->Write(5);
  EXPECT_EQ(vm->calls, (std::vector<std::string>{"gold=5"}));  // text first parameter: the parameter text
  EXPECT_TRUE(_log.Contains(
      "[ABinder] - Property Shop->ViewModel.Keyed has no getter. Binder get logic will not work."));

  _log.Clear();
  AddBinder<TextProbe>(vm, "Title", {}, [](TextProbe& p) { p.resolveSetter = true; });
  EXPECT_TRUE(_log.Contains("[ABinder] - Init Fail: Shop->ViewModel.Title has no setter"));
  _log.Clear();
  AddBinder<TextProbe>(vm, "Title", {}, [](TextProbe& p) {
    p.resolveSetter = true;
    p.requiredSetter = false;
  });
  EXPECT_EQ(_log.Count(), 0u);
}

}  // namespace
}  // namespace Lumora::Binding::Testing
