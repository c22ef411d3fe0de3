// UI scroll view: the late frame step of a moving carousel of 200 items that scales and fades its items
// by their distance from the centre, against a hand loop that evaluates the same curves at the same
// distances and sets the same scales and alphas. "ratio" (late step time / hand-loop time, both in one
// loop) has the goal 3x; allocations per frame are counted after warm-up, and an idle frame reports the
// item-effect passes it ran (none expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui_layout.h"
#include "testing/alloc_counter.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/widget_classes.h"

namespace {

constexpr int ItemCount = 200;
constexpr float ItemWidth = 200.0f;
constexpr float Spacing = 20.0f;
constexpr float ViewWidth = 1000.0f;

Platform::AnimationCurve Falling() {
  return Platform::AnimationCurve({{0.0f, 1.0f, -0.5f, -0.5f}, {2.0f, 0.0f, -0.5f, -0.5f}});
}

struct Fixture {
  Platform::SceneManager scenes;
  CustomUI::CustomScrollRect* scroll = nullptr;
  Platform::RectTransform* content = nullptr;
  std::vector<Platform::Transform*> items;
  std::vector<Platform::CanvasGroup*> groups;
  std::vector<float> itemX;  // normalized x of each item, as the hand loop knows the geometry
  float direction = -1.0f;

  Fixture() {
    Lumora::UI::RegisterWidgetClasses();
    Platform::Clock::ResetDefault();
    Platform::GameObject* view = Platform::GameObject::Create("Scroll", &scenes.ActiveScene());
    view->SetActive(false);
    auto* rect = view->AddComponent<Platform::RectTransform>();
    rect->sizeDelta = {ViewWidth, 300};
    rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {0, 150};
    Platform::GameObject* holder = Platform::GameObject::Create("Content", &scenes.ActiveScene());
    holder->transform().SetParent(&view->transform());
    content = holder->AddComponent<Platform::RectTransform>();
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {0, 300};
    auto* layout = holder->AddComponent<Platform::HorizontalLayoutGroup>();
    layout->m_Spacing = Spacing;
    holder->AddComponent<Platform::ContentSizeFitter>()->m_HorizontalFit =
        Platform::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < ItemCount; ++i) {
      Platform::GameObject* item = Platform::GameObject::Create("Item", &scenes.ActiveScene());
      item->transform().SetParent(&holder->transform());
      item->AddComponent<Platform::RectTransform>()->sizeDelta = {ItemWidth, 200};
      items.push_back(&item->transform());
    }
    scroll = view->AddComponent<CustomUI::CustomScrollRect>();
    scroll->m_Content = content;
    scroll->m_Vertical = false;
    scroll->m_MovementType = CustomUI::CustomScrollRect::MovementType::Unrestricted;
    scroll->m_SizeScaling = true;
    scroll->m_CurveScaling = Falling();
    scroll->m_Fade = true;
    scroll->m_CurveFade = Falling();
    view->SetActive(true);
    Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    Platform::Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 3; ++i) Frame();  // canvas groups are added here, once
    const float hidden = content->sizeDelta.x - ViewWidth;
    for (Platform::Transform* item : items) {
      groups.push_back(item->gameObject()->GetComponent<Platform::CanvasGroup>());
      const float p = item->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition.x;
      itemX.push_back(std::clamp((p - ViewWidth / 2) / hidden, 0.0f, 1.0f));
    }
  }

  // One frame of a carousel kept moving at 600 units per second, turning at the ends.
  void Frame() {
    Platform::Clock::Default().StepFrame(1.0 / 60);
    const float x = content->anchoredPosition.x;
    if (x < -(content->sizeDelta.x - ViewWidth) + 100) direction = 1.0f;
    if (x > -100) direction = -1.0f;
    scroll->SetVelocity({600.0f * direction, 0.0f});
    scroll->LateUpdate();
  }

  void HandLoop() {
    const float hidden = content->sizeDelta.x - ViewWidth;
    const float now = -content->anchoredPosition.x / hidden;
    const float centre = ViewWidth / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float t = std::fabs(now - itemX[i]) * hidden / centre;
      const float c = scroll->m_CurveScaling.Evaluate(t);
      items[i]->localScale = glm::vec3(c, c, 1.0f);
      groups[i]->alpha = scroll->m_CurveFade.Evaluate(t);
    }
    benchmark::ClobberMemory();
  }
};

using Korvane::Bench::Seconds;

void BM_CarouselLateStep200(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.Frame();
  state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_CarouselLateStep200);

void BM_CarouselHandLoop200(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.HandLoop();
  state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_CarouselHandLoop200);

void BM_CarouselLateStepToHandLoopRatio(benchmark::State& state) {
  Fixture f;
  double step = 0, hand = 0;
  for (auto _ : state) {
    step += Seconds([&] { f.Frame(); });
    hand += Seconds([&] { f.HandLoop(); });
  }
  state.counters["ratio"] = step / hand;
  Testing::AllocationCounter frameAllocations;
  for (int i = 0; i < 100; ++i) f.Frame();
  state.counters["allocations_per_100_frames"] = static_cast<double>(frameAllocations.Stop());
  // Idle: no velocity, no drag, no centring target.
  f.scroll->StopMovement();
  Platform::Clock::Default().StepFrame(1.0 / 60);
  f.scroll->LateUpdate();
  const auto before = f.scroll->ItemEffectPasses();
  for (int i = 0; i < 10; ++i) {
    Platform::Clock::Default().StepFrame(1.0 / 60);
    f.scroll->LateUpdate();
  }
  state.counters["idle_effect_passes"] = static_cast<double>(f.scroll->ItemEffectPasses() - before);
}
BENCHMARK(BM_CarouselLateStepToHandLoopRatio);

}  // namespace
