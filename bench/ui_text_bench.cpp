// UI number labels: 20 TextProInt32Binder labels on one view model given new values and RebindAll each
// frame, against writing the same numbers through MutString into the same labels. "ratio" (binders /
// hand writes, both in one loop) has the goal 3x; "allocations_per_frame" is counted after warm-up.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/text_binders.h"

namespace {

using namespace Lumora::Binding;

// Feeds one array of numbers to a row of labels along two paths: through binders that call Score
// on the model, and through a reused text buffer per label. Both paths start with Values, so its
// cost falls on both sides of the ratio and each pass shows fresh numbers.
constexpr int LabelCount = 20;

class ScoreModel : public APropertyBindableBehaviour {
 public:
  std::int32_t values[LabelCount] = {};
  // The index comes from the binder's Params text and is not range-checked here, so it must lie
  // between 0 and LabelCount - 1.
  std::int32_t Score(std::int32_t index) { return values[index]; }
  void Refresh() { RebindAll(); }
  static void Describe(Platform::ClassBuilder<ScoreModel>& c) {
    c.Name("Bench.ScoreModel")
        .Base<APropertyBindableBehaviour>()
        .Method("Score", &ScoreModel::Score, {"Bindable"});
  }
};

struct Fixture {
  Platform::SceneManager scenes;
  ScoreModel* model = nullptr;
  std::vector<Platform::TextLabel*> labels;
  std::vector<Lumora::Utils::MutString> buffers;
  int frame = 0;

  Fixture() {
    RegisterBinderClasses();
    Platform::ComponentCatalogue().Add<ScoreModel>();
    model = Platform::GameObject::Create("Hud", &scenes.ActiveScene())->AddComponent<ScoreModel>();
    for (int i = 0; i < LabelCount; ++i) {
      Platform::GameObject* o = Platform::GameObject::Create("Label", &scenes.ActiveScene());
      // Deactivated before the binder is added, so that its source is complete when the label is
      // activated.
      o->SetActive(false);
      labels.push_back(o->AddComponent<Platform::TextLabel>());
      auto* binder = o->AddComponent<TextProInt32Binder>();
      binder->_source.Component = model;
      binder->_source.MemberName = "Score";
      // Label 7 gets the text "7" and therefore shows values[7].
      binder->_source.Params = std::to_string(i);
      o->SetActive(true);
      buffers.emplace_back(7);
    }
  }
  void Values() {
    ++frame;
    // Frame 1 gives label 2 the value 31 + 14 = 45, and frame 2 gives it 76. The step of 31
    // changes every label each frame, and the remainder keeps numbers to five digits.
    for (int i = 0; i < LabelCount; ++i) model->values[i] = (frame * 31 + i * 7) % 100000;
  }
  void Binders() {
    Values();
    model->Refresh();
  }
  void Hand() {
    Values();
    for (int i = 0; i < LabelCount; ++i) {
      auto& b = buffers[static_cast<std::size_t>(i)];
      // Without this the new digits would follow those of the previous frame.
      b.Clear();
      b.AppendValue(model->values[i]);
      // The view ends at the cursor, so only the characters just written reach the label, not the
      // rest of the buffer.
      labels[static_cast<std::size_t>(i)]->SetText(std::string_view(b.Value().data(), b.Cursor()));
    }
    benchmark::ClobberMemory();
  }
};

using Korvane::Bench::Seconds;

void BM_NumberLabelBinders20(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.Binders();
}
BENCHMARK(BM_NumberLabelBinders20);

void BM_NumberLabelHandWrites20(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.Hand();
}
BENCHMARK(BM_NumberLabelHandWrites20);

void BM_NumberLabelBindersToHandRatio(benchmark::State& state) {
  Fixture f;
  // Warms up both paths before timing and counting.
  f.Binders();
  f.Hand();
  double binders = 0, hand = 0;
  for (auto _ : state) {
    binders += Seconds([&] { f.Binders(); });
    hand += Seconds([&] { f.Hand(); });
  }
  state.counters["ratio"] = binders / hand;
  Testing::AllocationCounter allocations;
  // Averaging over 100 frames exposes occasional allocations: 5 in total would report 0.05.
  for (int i = 0; i < 100; ++i) f.Binders();
  state.counters["allocations_per_frame"] = static_cast<double>(allocations.Stop()) / 100.0;
}
BENCHMARK(BM_NumberLabelBindersToHandRatio);

}  // namespace
