// UI binding: rebinding a bound list of 1,000 data-store rows that all stay (each row's button follows a
// "GetBoolean" key through ButtonEnabledBinder; the setup writes the key and rebinds the row), against a
// hand loop that writes the same values into the same stores and sets the same buttons. "ratio" (list
// time / hand-loop time, both in one loop) has the goal 4x; allocations per rebind are counted after
// warm-up, for the list and for the rows' rebinding passes alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui_selectable.h"
#include "testing/alloc_counter.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/binding/command_binders.h"

namespace {

using namespace Lumora::Binding;

// Builds a scene in which a CollectionBinder fills a container from a template row, then times a
// rebind of that list and a direct write to the same rows. The round counter in ListModel is the
// shared state: RebindList and HandLoop both advance it before they write, so each inverts the
// values left by the one before. The row pointers are collected once, at the end of the Fixture
// constructor, and the later passes depend on those rows staying in place.
constexpr int ItemCount = 1000;

class ListModel : public APropertyBindableBehaviour {
 public:
  Collection items;
  int round = 0;
  Collection Items() const { return items; }
  void Rebind() { RebindProperty("Items"); }
  // The property is found by its text name, so "Items" must stay the same here, in Rebind and in
  // the binder's MemberName.
  static void Describe(Platform::ClassBuilder<ListModel>& c) {
    c.Name("Bench.ListModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Items", &ListModel::Items, {"Bindable"});
  }
};

struct Fixture {
  Platform::SceneManager scenes;
  ListModel* model = nullptr;
  CollectionBinder* binder = nullptr;
  std::vector<BindableDataStore*> stores;
  std::vector<Platform::Button*> buttons;

  Fixture() {
    RegisterBindingClasses();
    Platform::ComponentCatalogue().Add<ListModel>();
    auto make = [&](const char* name, Platform::GameObject* parent, bool active) {
      Platform::GameObject* o = Platform::GameObject::Create(name, &scenes.ActiveScene());
      if (parent != nullptr) o->transform().SetParent(&parent->transform());
      o->SetActive(active);
      return o;
    };
    Platform::GameObject* root = make("List", nullptr, true);
    Platform::GameObject* container = make("Content", root, true);
    // The template row stays inactive; only its copies under Content are measured.
    Platform::GameObject* row = make("Row", root, false);
    BindableDataStore* store = row->AddComponent<BindableDataStore>();
    row->AddComponent<Platform::Button>();
    auto* enabled = row->AddComponent<ButtonEnabledBinder>();
    enabled->_source.Component = store;
    enabled->_source.MemberName = "GetBoolean";
    // The same key is written by the row setup and by HandLoop; a different spelling in one place
    // would separate the button from its value.
    enabled->_source.Params = "on";
    model = root->AddComponent<ListModel>();
    std::vector<CollectionItem> ids;
    for (int i = 0; i < ItemCount; ++i) ids.emplace_back(i);
    // The setup captures the model pointer, not the round, so each call reads the current round.
    // Item 3 is on in round 1, since (3 + 1) & 1 is 0, and off in round 2.
    model->items = Collection(
        std::move(ids), [m = model](Platform::GameObject& widget, const CollectionItem& item, bool, int) {
          auto* s = widget.GetComponent<BindableDataStore>();
          s->SetValue("on", ((item.Integer() + m->round) & 1) == 0);
          s->MakeBindReadyAndRebindAll();
        });
    // The holder starts inactive so that source, container and prefab are all set before
    // activation lets the binder run.
    Platform::GameObject* holder = make("Binder", root, false);
    binder = holder->AddComponent<CollectionBinder>();
    binder->_source.Component = model;
    binder->_source.MemberName = "Items";
    binder->_container = &container->transform();
    binder->_prefab = row;
    holder->SetActive(true);
    // Read straight after activation, which must already have created the rows. HandLoop indexes
    // both vectors up to ItemCount, and index i has to be the row of item i.
    for (Platform::Transform* child : container->transform().Children()) {
      stores.push_back(child->gameObject()->GetComponent<BindableDataStore>());
      buttons.push_back(child->gameObject()->GetComponent<Platform::Button>());
    }
  }

  void RebindList() {
    ++model->round;
    model->Rebind();
  }
  void HandLoop() {
    ++model->round;
    for (int i = 0; i < ItemCount; ++i) {
      const bool on = ((i + model->round) & 1) == 0;
      stores[static_cast<std::size_t>(i)]->SetValue("on", on);
      buttons[static_cast<std::size_t>(i)]->SetInteractable(on);
    }
    benchmark::ClobberMemory();
  }
  // Neither advances the round nor writes the key, so it isolates the binding pass over unchanged
  // values.
  void RebindRows() {
    for (BindableDataStore* s : stores) s->MakeBindReadyAndRebindAll();
  }
};

using Korvane::Bench::Seconds;

void BM_RebindList1000(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.RebindList();
  state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_RebindList1000);

void BM_HandLoop1000(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.HandLoop();
  state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_HandLoop1000);

void BM_RebindListToHandLoopRatio(benchmark::State& state) {
  Fixture f;
  // One untimed pass of each kind, so that first-use allocations stay out of the counters below.
  f.RebindList();
  f.RebindRows();
  double list = 0, hand = 0;
  for (auto _ : state) {
    list += Seconds([&] { f.RebindList(); });
    hand += Seconds([&] { f.HandLoop(); });
  }
  state.counters["ratio"] = list / hand;
  // Covers exactly one rebind, so the count needs no division.
  Testing::AllocationCounter listAllocations;
  f.RebindList();
  state.counters["list_allocations_per_rebind"] = static_cast<double>(listAllocations.Stop());
  Testing::AllocationCounter passAllocations;
  f.RebindRows();
  state.counters["row_pass_allocations"] = static_cast<double>(passAllocations.Stop());
}
BENCHMARK(BM_RebindListToHandLoopRatio);

}  // namespace
