// Tests of the collection binder: reuse and order, pools, fills over frames, comparers, group widgets,
// fills that a rebind or a deactivation cancels, and copies of a template that read their own store.
#include "uikit/binding/collection_binder.h"

#include "testing/alloc_counter.h"
#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

class Lists : public BindingTest {
 protected:
  // A list: container with a binder bound to ViewModel.Items, and an item template carrying a data
  // store and a probe bound to that store's "name".
  void SetUp() override {
    BindingTest::SetUp();
    vm = MakeViewModel();
    Platform::GameObject* root = Make("List");
    container = Make("Content", root);
    prefab = Make("Row", root, false);
    BindableDataStore* store = prefab->AddComponent<BindableDataStore>();
    TextProbe* probe = prefab->AddComponent<TextProbe>();
    probe->_source.Component = store;
    probe->_source.MemberName = "GetString";
    probe->_source.Params = "name";
    group = Make("Header", root, false);
  }
  CollectionBinder* MakeBinder(const std::function<void(CollectionBinder&)>& configure = {}) {
    return AddBinder<CollectionBinder>(vm, "Items", {}, [&](CollectionBinder& b) {
      b._container = &container->transform();
      b._prefab = prefab;
      b._prefabGroup = group;
      if (configure) configure(b);
    });
  }
  // Items whose setup records (item, is new) and writes the item's text into the row's store.
  void SetItems(std::vector<CollectionItem> items, std::shared_ptr<const ItemComparer> comparer = nullptr) {
    vm->items = Collection(
        std::move(items),
        [this](Platform::GameObject& w, const CollectionItem& item, bool isNew, int index) {
          setups.push_back(
              (item.IsText() ? item.Text() : std::to_string(item.IsInteger() ? item.Integer() : -1)) +
              (isNew ? "+" : "=") + std::to_string(index));
          auto* store = w.GetComponent<BindableDataStore>();
          store->SetValue("name", item.IsText() ? item.Text() : std::string("obj"));
          store->MakeBindReadyAndRebindAll();
        },
        std::move(comparer), [this] { ++callbacks; });
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (Platform::Transform* child : container->transform().Children()) {
      if (!child->gameObject()->activeSelf() || child->gameObject()->IsDestroyRequested()) continue;
      auto* store = child->gameObject()->GetComponent<BindableDataStore>();
      out.push_back(store != nullptr ? store->GetString("name") : child->gameObject()->name);
    }
    return out;
  }

  ViewModel* vm = nullptr;
  Platform::GameObject* container = nullptr;
  Platform::GameObject* prefab = nullptr;
  Platform::GameObject* group = nullptr;
  std::vector<std::string> setups;
  int callbacks = 0;
};

TEST_F(Lists, ItemsThatStayKeepTheirWidgetsInTheNewOrder) {
  SetItems({"a", "b", "c"});
  CollectionBinder* binder = MakeBinder();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b", "c"}));
  Platform::GameObject* b = binder->WidgetOf("b");
  // The copy's binder reads the copy's own store, not the template's.
  EXPECT_EQ(b->GetComponent<TextProbe>()->values.back(), "b");
  setups.clear();
  SetItems({"c", "b", "a"});
  vm->RebindProperty("Items");
  EXPECT_EQ(setups, (std::vector<std::string>{"c=0", "b=1", "a=2"}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(binder->WidgetOf("b"), b);
  EXPECT_EQ(callbacks, 2);
}

TEST_F(Lists, ReleasedWidgetsArePooledOrDestroyed) {
  for (bool pool : {true, false}) {
    SetItems({"a", "b"});
    CollectionBinder* binder = MakeBinder([&](CollectionBinder& b) { b._useSmartPool = pool; });
    Platform::GameObject* gone = binder->WidgetOf("b");
    const Platform::ObjectRef<Platform::GameObject> goneRef(gone);
    SetItems({"a"});
    vm->RebindProperty("Items");
    Frame();
    if (pool) {
      ASSERT_TRUE(goneRef.IsAlive());
      EXPECT_FALSE(gone->activeSelf());
      setups.clear();
      SetItems({"a", "x"});
      vm->RebindProperty("Items");
      EXPECT_EQ(binder->WidgetOf("x"), gone);  // reused, is new
      EXPECT_EQ(setups.back(), "x+1");
    } else {
      EXPECT_FALSE(goneRef.IsAlive());
    }
    const int before = callbacks;
    SetItems({});
    vm->RebindProperty("Items");
    EXPECT_EQ(binder->ItemCount(), 0u);
    EXPECT_EQ(callbacks, before);  // an empty collection calls no callback
    Platform::DestroyImmediate(binder->gameObject());
    for (Platform::Transform* child : std::vector<Platform::Transform*>(container->transform().Children()))
      Platform::DestroyImmediate(child->gameObject());
  }
}

TEST_F(Lists, FillsSpreadOverFramesAndANewBindCancelsTheWaitingOne) {
  SetItems({1, 2, 3, 4, 5, 6, 7});
  CollectionBinder* binder = MakeBinder([](CollectionBinder& b) {
    b._fillStepDelay = -1;
    b._fillStepCountItems = 3;
  });
  EXPECT_EQ(binder->ItemCount(), 3u);
  Frame();
  EXPECT_EQ(binder->ItemCount(), 6u);
  EXPECT_EQ(callbacks, 0);
  Frame();
  EXPECT_EQ(binder->ItemCount(), 7u);
  EXPECT_EQ(callbacks, 1);

  // Rebinding while a fill waits: the old fill never resumes, the new one keeps its own position.
  SetItems({10, 11, 12, 13});
  vm->RebindProperty("Items");  // places 10..12 and waits
  SetItems({20, 21, 22, 23});
  vm->RebindProperty("Items");
  Frame();
  Frame();
  for (std::int64_t v : {20, 21, 22, 23}) EXPECT_NE(binder->WidgetOf(v), nullptr) << v;
  EXPECT_EQ(binder->ItemCount(), 4u);
  EXPECT_EQ(binder->WidgetOf(13), nullptr);

  // Deactivation cancels a waiting fill and releases the widgets.
  SetItems({1, 2, 3, 4});
  vm->RebindProperty("Items");
  binder->gameObject()->SetActive(false);
  Frame();
  EXPECT_FALSE(binder->IsFilling());
  EXPECT_EQ(binder->ItemCount(), 0u);
}

TEST_F(Lists, PositiveDelaysLastAtLeastOneFramePeriod) {
  Platform::FrameLoop::Main().SetTargetFrameRate(30);
  struct Case {
    float delay;
    int framesToSecondStep;  // 0.02 s frames
  };
  for (const Case& c : {Case{0.01f, 2}, Case{0.05f, 3}}) {
    SetItems({1, 2});
    CollectionBinder* binder = MakeBinder([&](CollectionBinder& b) { b._fillStepDelay = c.delay; });
    int frames = 0;
    while (binder->ItemCount() < 2 && frames < 10) {
      Frame(0.02);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToSecondStep) << c.delay;
    Platform::DestroyImmediate(binder->gameObject());
  }
}

TEST_F(Lists, ComparersDuplicatesAndExistingChildren) {
  struct Wrapper {
    int id;
  };
  auto w1 = std::make_shared<Wrapper>(Wrapper{1});
  auto w1again = std::make_shared<Wrapper>(Wrapper{1});
  SetItems({w1});
  CollectionBinder* binder = MakeBinder();
  Platform::GameObject* first = binder->WidgetOf(w1);
  SetItems({w1again});  // fresh wrappers without a comparer: a new widget
  vm->RebindProperty("Items");
  EXPECT_NE(binder->WidgetOf(w1again), first);
  auto byId = std::make_shared<ItemComparer>(
      ItemComparer{[](const CollectionItem& a, const CollectionItem& b) {
                     if (a.As<Wrapper>() == nullptr || b.As<Wrapper>() == nullptr) return a == b;
                     return a.As<Wrapper>()->id == b.As<Wrapper>()->id;
                   },
                   [](const CollectionItem& a) {
                     return a.As<Wrapper>() != nullptr ? std::hash<int>()(a.As<Wrapper>()->id) : a.Hash();
                   }});
  Platform::GameObject* kept = binder->WidgetOf(w1again);
  SetItems({w1}, byId);
  vm->RebindProperty("Items");
  EXPECT_EQ(binder->WidgetOf(w1), kept);  // equal under the comparer

  // An item equal to an earlier one reuses that widget at the later position.
  setups.clear();
  SetItems({"x", "y", "x"});
  vm->RebindProperty("Items");
  EXPECT_EQ(setups, (std::vector<std::string>{"x+0", "y+1", "x=2"}));
  EXPECT_EQ(binder->ItemCount(), 2u);
  Frame();
  EXPECT_EQ(Order(), (std::vector<std::string>{"y", "x"}));

  // Continuing an existing fill places after the children already there.
  Platform::DestroyImmediate(binder->gameObject());
  Make("Fixed", container);
  SetItems({"n"});
  CollectionBinder* more = MakeBinder([](CollectionBinder& b) { b._continueExistingFill = true; });
  EXPECT_EQ(more->WidgetOf("n")->transform().GetSiblingIndex(), container->transform().childCount() - 1);
}

TEST_F(Lists, GroupWidgetsGoBeforeEachTier) {
  std::vector<std::int64_t> groupFirsts;
  vm->items = Collection(
      {1, 5, 16, 20, 31}, nullptr,
      [](const GroupInjectorArgs& a) {
        if (a.Previous == nullptr || a.Previous->Integer() / 15 != a.Item.Integer() / 15)
          a.InsertGroup(0, a.Item);
      },
      [&](Platform::GameObject&, const CollectionItem& firstItem) {
        groupFirsts.push_back(firstItem.Integer());
      });
  CollectionBinder* binder = MakeBinder();
  EXPECT_EQ(groupFirsts, (std::vector<std::int64_t>{1, 16, 31}));
  EXPECT_EQ(binder->GroupCount(), 3u);
  std::vector<std::string> names;
  for (Platform::Transform* child : container->transform().Children())
    names.push_back(child->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Header(Clone)", "Row(Clone)", "Row(Clone)", "Header(Clone)",
                                             "Row(Clone)", "Row(Clone)", "Header(Clone)", "Row(Clone)"}));
}

// Rows found again by their place in the last fill: the order stays right when items move, leave or lose
// their widget, and a list whose rows all stay rebinds without allocating.
TEST_F(Lists, SteadyRebindsAllocateNothingAndRowsStayMatched) {
  Platform::GameObject* row = Make("PlainRow", nullptr, false);
  row->AddComponent<BindableDataStore>();
  int round = 0;
  auto setItems = [&](std::vector<CollectionItem> items) {
    vm->items = Collection(std::move(items),
                           [&round](Platform::GameObject& w, const CollectionItem& item, bool, int) {
                             auto* store = w.GetComponent<BindableDataStore>();
                             store->SetValue("n", static_cast<std::int32_t>(item.Integer() + round));
                             store->MakeBindReadyAndRebindAll();
                           });
  };
  auto values = [&] {
    std::vector<std::int64_t> out;
    for (Platform::Transform* child : container->transform().Children()) {
      if (!child->gameObject()->activeSelf() || child->gameObject()->IsDestroyRequested()) continue;
      out.push_back(child->gameObject()->GetComponent<BindableDataStore>()->GetInt("n") - round);
    }
    return out;
  };
  std::vector<CollectionItem> items;
  for (int i = 0; i < 40; ++i) items.emplace_back(i);
  setItems(items);
  CollectionBinder* binder = AddBinder<CollectionBinder>(vm, "Items", {}, [&](CollectionBinder& b) {
    b._container = &container->transform();
    b._prefab = row;
    b._useSmartPool = true;
  });
  Platform::GameObject* w7 = binder->WidgetOf(7);
  ++round;
  vm->RebindProperty("Items");  // warm-up
  {
    ::Testing::AllocationCounter counter;
    for (int i = 0; i < 5; ++i) {
      ++round;
      vm->RebindProperty("Items");
    }
    EXPECT_EQ(counter.Stop(), 0u);
  }
  EXPECT_EQ(values().size(), 40u);
  EXPECT_EQ(values()[7], 7);

  // Shift every row by one place, drop one, destroy another's widget: each still finds its own widget.
  items.erase(items.begin() + 3);
  items.insert(items.begin(), CollectionItem(100));
  setItems(items);
  Platform::DestroyImmediate(binder->WidgetOf(20));
  vm->RebindProperty("Items");
  std::vector<std::int64_t> expected;
  for (const CollectionItem& item : items) expected.push_back(item.Integer());
  EXPECT_EQ(values(), expected);
  EXPECT_EQ(binder->WidgetOf(7), w7);
  EXPECT_EQ(binder->WidgetOf(3), nullptr);
  EXPECT_EQ(binder->ItemCount(), 40u);
  vm->RebindProperty("Items");
  EXPECT_EQ(values(), expected);
  EXPECT_EQ(binder->WidgetOf(7), w7);
}

}  // namespace
}  // namespace Lumora::Binding::Testing
