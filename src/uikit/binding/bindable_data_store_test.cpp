// Tests of the bindable data store (key check, number patterns, readers, getter functions) and of the
// three rebinders on the manual clock.
#include "uikit/binding/bindable_data_store.h"

#include "uikit/binding/binding_test_fixture.h"
#include "uikit/binding/rebinders.h"

namespace Lumora::Binding::Testing {
namespace {

using DataStore = BindingTest;

// Exercises the store directly through its setters and readers, then through probe binders that
// record the values they receive, so a rebind shows up as a new entry in the probe's list. The
// rebinder tests clear that list after setup, then advance frames or rebind a property and look at
// what was added. Exceptions thrown inside a bind never reach the test, so those cases search the
// captured log instead.
class ColorProbe : public Probe<Platform::Color> {};

TEST_F(DataStore, AllowedKeysGuardWrites) {
  BindableDataStore* store = Make("Cell")->AddComponent<BindableDataStore>();
  store->SetValue("anything", 1);  // empty list: any key
  store->_keys = {"name"};
  try {
    store->SetValue("price", 3);
    FAIL() << "expected an argument error";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "BindableDataStore does not contain key: price");
  }
  // Readers do not check the key, so this returns 0 rather than throwing, and shows that the
  // refused write stored nothing.
  EXPECT_EQ(store->GetInt("price"), 0);
}

TEST_F(DataStore, NumbersKeepTheirBitPatterns) {
  BindableDataStore* s = Make("Cell")->AddComponent<BindableDataStore>();
  s->SetValue("neg", std::int32_t{-2});
  s->SetValue("big", std::int64_t{(1LL << 32) + 7});
  s->SetValue("half", 1.5f);
  s->SetValue("negzero", -0.0f);
  s->SetValue("yes", true);
  // The number and the text go to separate maps, so both can be read back below.
  s->SetValue("both", 3);
  s->SetValue("both", std::string("three"));
  s->SetValue("g64",
              BindableDataStore::Int64Getter([](BindableDataStore&) { return std::int64_t{1} << 40; }));

  EXPECT_EQ(s->GetInt64("neg"), -2);  // sign-extended
  EXPECT_EQ(s->GetInt("big"), 7);     // low 32 bits
  EXPECT_FLOAT_EQ(s->GetSingle("half"), 1.5f);
  EXPECT_TRUE(s->GetBoolean("half"));
  EXPECT_TRUE(s->GetBoolean("negzero"));  // its pattern is not zero
  // The pattern has only the sign bit set, which is the lowest 32-bit integer; the 64-bit reader
  // must return the same negative value.
  EXPECT_EQ(s->GetInt64("negzero"), std::int64_t{std::bit_cast<std::int32_t>(-0.0f)});
  EXPECT_TRUE(s->GetBoolean("yes"));
  EXPECT_FALSE(s->GetBoolean("never"));
  EXPECT_EQ(s->GetInt("both"), 3);
  EXPECT_EQ(s->GetString("both"), "three");
  EXPECT_EQ(s->GetInt("g64"), 0);  // a 64-bit getter reads 0 through the 32-bit reader
  EXPECT_EQ(s->GetInt64("g64"), std::int64_t{1} << 40);
  EXPECT_EQ(s->GetSprite("absent"), nullptr);
  EXPECT_THROW(s->GetColor("both"), InvalidOperationException);
}

TEST_F(DataStore, BindersReadGettersAgainOnEachRebindAndFailuresStayLocal) {
  Platform::GameObject* cell = Make("Cell");
  BindableDataStore* store = cell->AddComponent<BindableDataStore>();
  bool selected = false;
  // Captures the flag by reference, so changing it later needs no write to the store, only a
  // rebind.
  store->SetValue("selected", BindableDataStore::BoolGetter([&](BindableDataStore&) { return selected; }));
  store->SetValue("name", std::string("Rifle"));
  BoolProbe* flag = AddBinder<BoolProbe>(store, "GetBoolean", "selected");
  TextProbe* label = AddBinder<TextProbe>(store, "GetString", "name");
  ColorProbe* tint = AddBinder<ColorProbe>(store, "GetColor", "name");  // the key holds text
  selected = true;
  // The colour binder already failed once when it was added; clearing the log makes the message
  // below come from the rebind.
  _log.Clear();
  store->MakeBindReadyAndRebindAll();
  EXPECT_EQ(flag->values, (std::vector<bool>{false, true}));  // the getter function is read again
  EXPECT_EQ(label->values.back(), "Rifle");
  EXPECT_TRUE(tint->values.empty());
  EXPECT_TRUE(_log.Contains("holds no colour"));
  store->RebindProperty("GetBoolean");  // by getter name, whatever the key
  EXPECT_EQ(flag->values.size(), 3u);
}

TEST_F(DataStore, Int32RebinderFiresOnChangesOnly) {
  ViewModel* vm = MakeViewModel();
  ViewModel* other = MakeViewModel("Other");
  TextProbe* target = AddBinder<TextProbe>(other, "Title");
  target->values.clear();
  Int32Rebinder* watcher = AddBinder<Int32Rebinder>(vm, "Count");
  (void)watcher;
  Frame();
  Frame();
  EXPECT_TRUE(target->values.empty());  // stays 0 from the start
  watcher->_binder = target;
  // No property is rebound here, so the watcher has to notice the new count on its own. The second
  // frame shows that an unchanged value does not fire again.
  vm->count = 2;
  Frame();
  Frame();
  EXPECT_EQ(target->values.size(), 1u);
}

TEST_F(DataStore, PeriodicRebinderCatchesUpOneTickAtATime) {
  // Raised so that the single 4-second frame below is not cut short.
  Platform::Clock::Default().SetMaximumDeltaTime(10.0f);
  for (int i = 0; i < 10; ++i) Frame(1.0);  // game time 10
  ViewModel* vm = MakeViewModel();
  // Created inactive so that the source and the period are set before the components are enabled.
  Platform::GameObject* holder = Make("Clock", nullptr, false);
  IntProbe* probe = holder->AddComponent<IntProbe>();
  probe->_source.Component = vm;
  probe->_source.MemberName = "Count";
  PeriodicRebinder* periodic = holder->AddComponent<PeriodicRebinder>();
  periodic->_periodSeconds = 2.0f;
  holder->SetActive(true);  // active at 10
  // Drops the value from the bind on enabling, leaving only periodic ones.
  probe->values.clear();
  std::vector<double> fired;
  // Notes the game time of each frame in which the probe received something, however many values
  // that was.
  auto frameAt = [&](double dt) {
    const std::size_t before = probe->values.size();
    Frame(dt);
    if (probe->values.size() > before) fired.push_back(Platform::Clock::Default().Time());
  };
  // With a period of 2 from time 10, ticks fall due at 12, 14 and 16. Time 17 brings none, and 18
  // is next.
  for (int i = 0; i < 7; ++i) frameAt(1.0);  // 11 .. 17
  EXPECT_EQ(fired, (std::vector<double>{12, 14, 16}));
  fired.clear();
  // At 21 both 18 and 20 have passed, but only one tick is served per frame. The tick for 20
  // follows at 21.5, and at 21.75 the next one, 22, is still ahead.
  frameAt(4.0);   // 21: 18 due
  frameAt(0.5);   // 21.5: 20 due
  frameAt(0.25);  // 21.75: waits for 22
  EXPECT_EQ(fired, (std::vector<double>{21, 21.5}));
}

TEST_F(DataStore, BooleanRebindersAimedAtEachOtherSettle) {
  ViewModel* vm = MakeViewModel();
  ViewModel* other = MakeViewModel("Other");
  TextProbe* target = AddBinder<TextProbe>(other, "Title");
  BooleanRebinder* relay =
      AddBinder<BooleanRebinder>(vm, "Flag", {}, [&](BooleanRebinder& r) { r._binder = target; });
  target->values.clear();
  vm->RebindProperty("Flag");
  // One rebind of the flag passes through the relay to the target exactly once.
  EXPECT_EQ(target->values.size(), 1u);

  BooleanRebinder* a = AddBinder<BooleanRebinder>(vm, "Count");
  BooleanRebinder* b =
      AddBinder<BooleanRebinder>(vm, "Count", {}, [&](BooleanRebinder& r) { r._binder = a; });
  // Closes the loop only now, since b had to exist first. While a had no target, adding b could
  // not start a cycle.
  a->_binder = b;
  _log.Clear();
  vm->RebindProperty("Count");
  // Each rebind triggers the other until a nesting limit in the binding core stops the chain and
  // logs the dropped bind. Returning from the call at all is part of what is tested.
  EXPECT_TRUE(_log.Contains("dropped"));
  relay->_binder = relay;  // aimed at itself
  // Removes the message of the two-binder loop, so the next check sees only the self-aimed one.
  _log.Clear();
  vm->RebindProperty("Flag");
  EXPECT_TRUE(_log.Contains("dropped"));
}

}  // namespace
}  // namespace Lumora::Binding::Testing
