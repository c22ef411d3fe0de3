// Tests of the binding core: attachment, rebinding passes by name, readiness, the safe bind, nesting
// and its cap, destroyed sides, ordering and text forms.
#include "uikit/binding/binder.h"

#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

using BinderCore = BindingTest;

TEST_F(BinderCore, RebindSelectsBindersByNameAllOrExclusions) {
  ViewModel* vm = MakeViewModel();
  IntProbe* a = AddBinder<IntProbe>(vm, "Count");
  TextProbe* b = AddBinder<TextProbe>(vm, "Title");
  ASSERT_EQ(a->values.size(), 1u);  // bound once on enable
  ASSERT_EQ(b->values.size(), 1u);

  vm->count = 3;
  vm->RebindProperty("Count");
  EXPECT_EQ(a->values, (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(b->values.size(), 1u);

  const std::vector<std::string> excludeCount = {"Count"};
  const std::vector<std::string> none;
  struct Case {
    const std::vector<std::string>* exclude;
    std::size_t aGrows, bGrows;
  };
  for (const Case& c : {Case{nullptr, 1, 1}, Case{&none, 1, 1}, Case{&excludeCount, 0, 1}}) {
    const std::size_t a0 = a->values.size(), b0 = b->values.size();
    vm->RebindAll(c.exclude);
    EXPECT_EQ(a->values.size() - a0, c.aGrows);
    EXPECT_EQ(b->values.size() - b0, c.bGrows);
  }
  EXPECT_EQ(vm->ScratchCount(), 0u);
}

TEST_F(BinderCore, SourceWithoutBindersDoesNothing) {
  ViewModel* vm = MakeViewModel();
  vm->RebindAll();
  vm->RebindProperty("Count");
  EXPECT_EQ(vm->AttachedBinderCount(), 0u);
  EXPECT_EQ(vm->ScratchCount(), 0u);
}

TEST_F(BinderCore, InactiveAndUnreadyBindersWaitAsTheRulesSay) {
  ViewModel* vm = MakeViewModel();
  IntProbe* inactive = AddBinder<IntProbe>(vm, "Count");
  inactive->gameObject()->SetActive(false);
  const std::size_t before = inactive->values.size();
  vm->RebindAll();
  EXPECT_EQ(inactive->values.size(), before);  // skipped and detached

  vm->MakeBindUnready();
  inactive->gameObject()->SetActive(true);  // attaches, does not bind while unready
  EXPECT_EQ(inactive->values.size(), before);
  vm->RebindProperty("Count");  // a pass ignores readiness
  EXPECT_EQ(inactive->values.size(), before + 1);
  vm->MakeBindReadyAndRebindAll();
  EXPECT_TRUE(vm->ReadyForBind());
  EXPECT_EQ(inactive->values.size(), before + 2);

  inactive->gameObject()->SetActive(false);
  inactive->Rebind();  // a disabled binder binds on Rebind
  EXPECT_EQ(inactive->values.size(), before + 3);
}

TEST_F(BinderCore, InitIsTrueOnceEvenWhenTheFirstBindThrows) {
  ViewModel* vm = MakeViewModel();
  int calls = 0;
  IntProbe* p = AddBinder<IntProbe>(
      vm, "Count", {},
      [&](IntProbe& probe) {
        probe.OnBind = [&] {
          if (++calls == 1) throw std::runtime_error("first bind fails");
        };
      },
      "Badge");
  EXPECT_TRUE(_log.Contains("first bind fails"));
  EXPECT_TRUE(_log.Contains("Exception GameObject name: Badge"));
  EXPECT_TRUE(p->IsInitialized());
  vm->RebindAll();
  EXPECT_EQ(p->inits, (std::vector<bool>{true, false}));
  EXPECT_EQ(p->values.size(), 1u);  // the binder still works
}

TEST_F(BinderCore, BindThatEnablesAnotherBinderLetsItBindOnEnableOnly) {
  ViewModel* vm = MakeViewModel();
  IntProbe* late = AddBinder<IntProbe>(vm, "Count");
  late->gameObject()->SetActive(false);
  late->values.clear();
  AddBinder<IntProbe>(vm, "Count", {},
                      [&](IntProbe& p) { p.OnBind = [&] { late->gameObject()->SetActive(true); }; });
  late->gameObject()->SetActive(false);
  late->values.clear();
  vm->RebindAll();
  EXPECT_EQ(late->values.size(), 1u);  // its own enable bind; the running pass does not visit it
}

// Every walk (every binder, one name's by scan or by list) shares the pass rules: binders switched off by
// a bind are skipped from then on without losing the ones after them, and one switched on binds itself
// once.
TEST_F(BinderCore, BindsThatSwitchOtherBindersKeepThePassWhole) {
  struct Case {
    std::string_view pass;
    int fillers;
  };
  for (const Case& c : {Case{"*", 0}, Case{"Count", 0}, Case{"*", 8}, Case{"Count", 8}}) {
    const std::string_view pass = c.pass;
    SCOPED_TRACE(std::string(pass) + " with fillers " + std::to_string(c.fillers));
    ViewModel* vm = MakeViewModel();
    for (int i = 0; i < c.fillers; ++i) AddBinder<IntProbe>(vm, "Plain");
    IntProbe* joining = AddBinder<IntProbe>(vm, "Count");
    joining->gameObject()->SetActive(false);
    IntProbe* earlier = AddBinder<IntProbe>(vm, "Count");
    IntProbe* leaving = nullptr;
    IntProbe* switcher = AddBinder<IntProbe>(vm, "Count", {}, [&](IntProbe& p) {
      p.OnBind = [&] {
        if (leaving == nullptr) return;
        earlier->gameObject()->SetActive(false);
        leaving->gameObject()->SetActive(false);
        joining->gameObject()->SetActive(true);
      };
    });
    leaving = AddBinder<IntProbe>(vm, "Count");
    IntProbe* after = AddBinder<IntProbe>(vm, "Count");
    for (IntProbe* p : {earlier, switcher, leaving, after, joining}) p->values.clear();

    if (pass == "*") {
      vm->RebindAll();
    } else {
      vm->RebindProperty(pass);
    }
    EXPECT_EQ(earlier->values.size(), 1u);  // bound before it was switched off
    EXPECT_EQ(switcher->values.size(), 1u);
    EXPECT_EQ(leaving->values.size(), 0u);
    EXPECT_EQ(after->values.size(), 1u);
    EXPECT_EQ(joining->values.size(), 1u);  // its own enable bind; the running pass does not visit it
    EXPECT_EQ(vm->AttachedBinderCount(), 3u + static_cast<std::size_t>(c.fillers));

    // The next pass sees the binders attached now, each once.
    switcher->OnBind = nullptr;
    for (IntProbe* p : {earlier, switcher, leaving, after, joining}) p->values.clear();
    vm->RebindProperty("Count");
    for (IntProbe* p : {switcher, after, joining}) EXPECT_EQ(p->values.size(), 1u);
    EXPECT_EQ(earlier->values.size() + leaving->values.size(), 0u);
  }
}

// With few binders (scanned) and with many (kept by name; fillers past the scan's limit).
TEST_F(BinderCore, RebindByNameFollowsTheAttachedOrder) {
  for (const int fillers : {0, 8}) {
    SCOPED_TRACE(fillers);
    ViewModel* vm = MakeViewModel();
    for (int i = 0; i < fillers; ++i) AddBinder<IntProbe>(vm, "Scaled", "1");
    std::vector<std::string> order;
    const auto tagged = [&](const std::string& tag) {
      return [&order, tag](IntProbe& p) { p.OnBind = [&order, tag] { order.push_back(tag); }; };
    };
    AddBinder<IntProbe>(vm, "Count", {}, tagged("a"));
    AddBinder<IntProbe>(vm, "Plain", {}, tagged("plain"));
    AddBinder<IntProbe>(vm, "Count", {}, tagged("b"));
    IntProbe* c = AddBinder<IntProbe>(vm, "Count", {}, tagged("c"));
    order.clear();
    vm->RebindProperty("Count");
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

    vm->SortBindersToTop("Count");
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);  // detached and attached again: last
    order.clear();
    vm->RebindProperty("Count");
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
    order.clear();
    vm->RebindProperty("Missing");
    EXPECT_TRUE(order.empty());
  }
}

// Past eight binders names are memoised by address: a buffer that now holds another name, or a name that
// had no binder when first asked for, must still reach exactly its binders.
TEST_F(BinderCore, RebindByNameFollowsTheTextNotTheBuffer) {
  ViewModel* vm = MakeViewModel();
  for (int i = 0; i < 8; ++i) AddBinder<IntProbe>(vm, "Scaled", "1");
  IntProbe* count = AddBinder<IntProbe>(vm, "Count");
  TextProbe* title = AddBinder<TextProbe>(vm, "Title");
  std::string name = "Count";  // short: the text stays in the same buffer as it changes
  const char* const buffer = name.data();
  const auto rebind = [&] { vm->RebindProperty(std::string_view(name)); };
  const auto sizes = [&] { return std::pair(count->values.size(), title->values.size()); };

  const auto start = sizes();
  rebind();
  rebind();
  EXPECT_EQ(sizes(), std::pair(start.first + 2, start.second));
  name = "Title";
  ASSERT_EQ(name.data(), buffer);
  rebind();
  EXPECT_EQ(sizes(), std::pair(start.first + 2, start.second + 1));

  name = "Hidden";
  rebind();  // no binder of that name yet
  IntProbe* later = AddBinder<IntProbe>(vm, "Hidden");
  const std::size_t bound = later->values.size();
  rebind();
  EXPECT_EQ(later->values.size(), bound + 1);
  EXPECT_EQ(sizes(), std::pair(start.first + 2, start.second + 1));
}

TEST_F(BinderCore, NestedPassesShareTheSnapshotAndEchoesSettle) {
  ViewModel* vm = MakeViewModel();
  IntProbe* other = AddBinder<IntProbe>(vm, "Count");
  bool nested = false;
  AddBinder<TextProbe>(vm, "Title", {}, [&](TextProbe& p) {
    p.OnBind = [&] {
      if (!nested) {
        nested = true;
        vm->RebindProperty("Count");
      }
    };
  });
  other->values.clear();
  nested = false;
  vm->RebindProperty("Title");
  EXPECT_EQ(other->values.size(), 1u);
  EXPECT_EQ(vm->ScratchCount(), 0u);

  // A bind that always announces its own name: capped, logged, and the source is usable afterwards.
  TextProbe* echo = AddBinder<TextProbe>(
      vm, "Echo", "x", [&](TextProbe& p) { p.OnBind = [&] { vm->RebindProperty("Echo"); }; });
  _log.Clear();
  const std::size_t before = echo->values.size();
  vm->RebindProperty("Echo");
  EXPECT_TRUE(_log.Contains("dropped"));
  EXPECT_LE(echo->values.size() - before, static_cast<std::size_t>(ABinder::MaxBindReentry));
  EXPECT_EQ(vm->ScratchCount(), 0u);
  other->values.clear();
  vm->RebindProperty("Count");
  EXPECT_EQ(other->values.size(), 1u);
}

TEST_F(BinderCore, DestroyingEitherSideFirstIsClean) {
  ViewModel* vm = MakeViewModel();
  IntProbe* a = AddBinder<IntProbe>(vm, "Count");
  AddBinder<IntProbe>(vm, "Count");
  Platform::DestroyImmediate(a->gameObject());
  EXPECT_EQ(vm->AttachedBinderCount(), 1u);
  vm->RebindAll();

  ViewModel* gone = MakeViewModel("Gone");
  IntProbe* orphan = AddBinder<IntProbe>(gone, "Count");
  Platform::Destroy(gone->gameObject());  // destroy requested: a pass drops every binder
  gone->RebindAll();
  EXPECT_EQ(gone->AttachedBinderCount(), 0u);
  Frame();
  _log.Clear();
  orphan->Rebind();  // the getter's source is gone: the bind fails with a log line
  EXPECT_TRUE(_log.Contains("Exception GameObject name: Widget"));
  Platform::DestroyImmediate(orphan->gameObject());
}

TEST_F(BinderCore, SortBindersToTopExaminesEveryEntry) {
  ViewModel* vm = MakeViewModel();
  IntProbe* a = AddBinder<IntProbe>(vm, "Scaled", "1");
  IntProbe* a1 = AddBinder<IntProbe>(vm, "Count");
  IntProbe* b = AddBinder<IntProbe>(vm, "Plain");
  IntProbe* a2 = AddBinder<IntProbe>(vm, "Count");
  vm->SortBindersToTop("Count");
  EXPECT_EQ(vm->AttachedBinders(), (std::vector<ABinder*>{a2, a1, a, b}));

  ViewModel* vm2 = MakeViewModel();
  IntProbe* x = AddBinder<IntProbe>(vm2, "Scaled", "1");
  IntProbe* y = AddBinder<IntProbe>(vm2, "Plain");
  IntProbe* last = AddBinder<IntProbe>(vm2, "Count");
  vm2->SortBindersToTop("Count");
  EXPECT_EQ(vm2->AttachedBinders(), (std::vector<ABinder*>{last, x, y}));
}

TEST_F(BinderCore, TextForms) {
  ViewModel* vm = MakeViewModel("Shop");
  IntProbe* bound = AddBinder<IntProbe>(vm, "Count", {}, {}, "Price");
  EXPECT_EQ(bound->ToString(), "Price->IntProbe On Shop->ViewModel.Count");
  IntProbe* loose = AddBinder<IntProbe>(nullptr, "Count", {}, {}, "Loose");
  EXPECT_EQ(loose->ToString(), "Loose->IntProbe");
}

}  // namespace
}  // namespace Lumora::Binding::Testing

namespace Lumora::Binding::Testing {
namespace {

TEST_F(BinderCore, PrefabCopiesBindTheirOwnStore) {
  const Platform::GameObject& prefab = _scenes.LoadPrefabFromJson("Cell", R"({"object": {"name": "Cell",
      "components": [{"type": "Lumora.Binding.BindableDataStore"},
                     {"type": "Tests.IntProbe", "fields": {"_source": {
                         "Component": {"path": "Cell", "type": "Lumora.Binding.BindableDataStore"},
                         "MemberName": "GetInt", "Params": "k"}}}]}})");
  Platform::GameObject* first = Platform::Instantiate(prefab);
  Platform::GameObject* second = Platform::Instantiate(prefab);
  first->GetComponent<BindableDataStore>()->SetValue("k", 1);
  second->GetComponent<BindableDataStore>()->SetValue("k", 2);
  first->GetComponent<BindableDataStore>()->MakeBindReadyAndRebindAll();
  second->GetComponent<BindableDataStore>()->MakeBindReadyAndRebindAll();
  EXPECT_EQ(first->GetComponent<IntProbe>()->values.back(), 1);
  EXPECT_EQ(second->GetComponent<IntProbe>()->values.back(), 2);
}

}  // namespace
}  // namespace Lumora::Binding::Testing
