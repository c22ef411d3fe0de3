// The binding work of a steady frame of the shipped loot-box screen with five bought boxes and five timer
// boxes counting down: the arrows rebound (the window's per-frame step) and each card's countdown and
// progress re-read (the scene's rebinders), against a hand loop that formats the same texts into the same
// labels and sets the same arrows, timed in turn in one loop. "ratio" (rebind time / hand-loop time) has
// the goal 3x; allocations per steady frame are counted (expected 0). "frame_us" is a whole frame-loop
// step of the same scene, for scale (it also walks every other component of the screen).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/game_core.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/economy/loot_window.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"

namespace {

using Korvane::View::UI::LootWindow;
using Korvane::View::UI::ViewModels::LootBoxViewModel;
namespace fs = std::filesystem;

// Compares rebinding the changing parts of the loot window with writing the same values by hand.
// LootScene fills a profile with boxes, loads the window prefab, lets it lay out its cards, then
// collects the card labels, the arrows and the binders that change from frame to frame. Each
// benchmark pass rebinds those binders, steps the whole frame loop, and then runs HandFrame on the
// same widgets. The window reaches the profile through the static LobbyRoot state, so the profile
// must be filled and published before the prefab is loaded, and a scene must be gone before the
// next is built.
Platform::TextLabel* LabelOf(LootBoxViewModel& card, const std::string& child) {
  // Only direct children are searched, and the first one with the name decides the result.
  for (Platform::Transform* t : card.gameObject()->transform().Children())
    if (t->gameObject()->name == child) return t->gameObject()->GetComponent<Platform::TextLabel>();
  return nullptr;
}
// Same search as LabelOf but for the object itself. It returns null when no direct child has the
// name, so callers have to check.
Platform::GameObject* ChildOf(Platform::Component& of, const std::string& child) {
  for (Platform::Transform* t : of.gameObject()->transform().Children())
    if (t->gameObject()->name == child) return t->gameObject();
  return nullptr;
}

// Holds the window, its data and the pointers both timed loops use. Those pointers refer to
// objects under copy and are of no use once the destructor has destroyed it.
struct LootScene {
  LootScene() {
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    Korvane::View::UI::RegisterLobbyShellClasses();
    // The resource path is set before core.Init(), which comes next.
    Platform::Folders::SetResourcesPath((fs::path(KORVANE_CONTENT_DIR) / "resources").string());
    core.Init();
    profile.LootMut()._boughtTimerSlots = 4;  // every timer slot open
    const auto now = Korvane::Profile::Store::ProfileTime::UtcNow();
    for (int i = 0; i < 5; ++i) {
      Korvane::Profile::Store::LootStore::BoxStore pay;
      pay.Type = Korvane::GDI::EntityType(0xB720);
      pay.SetRewardsCount(1);
      profile.LootMut().SetPayBox(i, pay);
      Korvane::Profile::Store::LootStore::BoxStore timer;
      timer.Type = Korvane::GDI::EntityType(0xB100);
      timer.SetRewardsCount(1);
      // Targets lie 30, 40, 50, 60 and 70 minutes ahead (i = 4 gives 1800 + 2400 = 4200 s), so the
      // countdowns keep running throughout the benchmark. The Kind of now is kept so that both
      // times are on the same footing.
      timer.SetTargetTime(
          Lumora::DateTime(now.Ticks + (1800 + 600 * i) * Lumora::TimeSpan::TicksPerSecond, now.Kind));
      profile.LootMut().SetTimerBox(i, timer);
    }
    // A static pointer to a member of this struct, so it must not be used after the scene is gone;
    // the destructor resets LobbyRoot for that reason.
    Korvane::View::UI::LobbyRoot::Internal::Cache = &profile;
    Korvane::View::UI::LobbyRoot::Internal::Online = true;
    scenes.AttachTo(Platform::FrameLoop::Main());
    scenes.PrefabsPath =
        (fs::path(KORVANE_CONTENT_DIR) / "streaming_assets" / "Bundles" / "lobby" / "assets").string();
    copy = Platform::Instantiate(scenes.LoadPrefab("LootWindow"), nullptr);
    copy->SetActive(true);
    window = copy->GetComponent<LootWindow>();
    window->WindowRebindAll();
    // The cards are looked up only after a rebind and a few frames, once the window has had the
    // chance to create and activate them.
    for (int i = 0; i < 3; ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60);
    for (Platform::Transform* t : window->_scroll.Get()->content()->transform()->Children()) {
      auto* card = t->gameObject()->GetComponent<LootBoxViewModel>();
      // Inactive children of the scroll content are left out, as are those without a card model.
      // Either label may be null, which HandFrame checks.
      if (card != nullptr && t->gameObject()->activeSelf())
        cards.push_back({card, LabelOf(*card, "TimeToOpen"), LabelOf(*card, "Progress")});
    }
    left = ChildOf(*window, "LeftArrow");
    right = ChildOf(*window, "RightArrow");
    // Passing true also takes in inactive objects, so an arrow that is hidden at this moment still
    // has its binders collected.
    for (Lumora::Binding::ABinder* b : copy->GetComponentsInChildren<Lumora::Binding::ABinder>(true)) {
      const std::string& name = b->gameObject()->name;
      const bool arrow = b->gameObject() == left || b->gameObject() == right;
      // The name alone is not enough: the object must sit two levels below the scroll content
      // (content, card, label), which keeps out labels of the same name elsewhere in the window.
      const bool counting =
          (name == "TimeToOpen" || name == "Progress") &&
          b->gameObject()->transform().parent()->parent() == window->_scroll.Get()->content()->transform();
      if (arrow || counting) frameBinders.push_back(b);
    }
  }
  // The window goes first, while the profile, the core and the scene manager it was built on are
  // still alive.
  ~LootScene() {
    Platform::DestroyImmediate(copy);
    scenes.Detach();
    Korvane::View::UI::LobbyRoot::Internal::ResetForTests();
  }

  struct Card {
    LootBoxViewModel* model;
    Platform::TextLabel* countdown;
    Platform::TextLabel* progress;
  };
  Korvane::Common::Core::GameCore core;
  // Created before the constructor body runs, and so before the resource path is set and
  // core.Init() is called.
  Korvane::Profile::Store::PlayerProfile profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  Platform::SceneManager scenes;
  Platform::GameObject* copy = nullptr;
  LootWindow* window = nullptr;
  std::vector<Card> cards;
  std::vector<Lumora::Binding::ABinder*> frameBinders;  // the arrows, each card's countdown and progress
  Platform::GameObject* left = nullptr;
  Platform::GameObject* right = nullptr;
};

// The same texts computed from the same slots and written into the same widgets.
void HandFrame(LootScene& s, std::string& text) {
  // Read once, so all cards in a frame count down from the same instant.
  const std::int64_t now = Korvane::Profile::Store::ProfileTime::UtcNow().Ticks;
  for (const LootScene::Card& card : s.cards) {
    const auto& data = card.model->Data();
    // A tick is 100 ns, so dividing by 1e7 gives seconds. The result is negative once the target
    // has passed.
    const double secondsLeft = static_cast<double>(data.Box.TargetTime().Ticks - now) / 1e7;
    char clock[16];
    // Clamped at zero, so an overdue box shows 00:00:00. Fractions are dropped: 4199.6 s becomes
    // 4199 and prints as 01:09:59. Hours wrap at 24, so 25 hours would show as 01.
    const auto total = static_cast<std::int64_t>(secondsLeft > 0 ? secondsLeft : 0);
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(total / 3600 % 24),
                  static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    if (card.countdown != nullptr) card.countdown->SetText(clock);
    const auto* info = data.Info();
    // A missing info record or a zero opening time counts as complete, which also avoids dividing
    // by zero. Otherwise 1800 s left of 7200 gives 0.75. The unclamped seconds are used, so an
    // overdue box goes above 1.
    const float progress = info == nullptr || info->TimeToOpen == 0
                               ? 1.0f
                               : 1.0f - static_cast<float>(secondsLeft) / info->TimeToOpen;
    text.clear();
    Lumora::StringFormatTo(text, "{0}", progress);
    if (card.progress != nullptr) card.progress->SetText(text);
  }
  auto* scroll = s.window->_scroll.Get();
  const bool needed = scroll->hScrollingNeeded();
  const float position = scroll->horizontalNormalizedPosition();
  // The 0.05 margins absorb small offsets at the ends: at position 0 only the right arrow shows,
  // at 0.5 both, at 1 only the left, and neither when the content fits.
  if (s.left != nullptr) s.left->SetActive(needed && position > 0.05f);
  if (s.right != nullptr) s.right->SetActive(needed && position < 0.95f);
}

void BM_LootWindowSteadyFrameAgainstHandLoop(benchmark::State& state) {
  LootScene s;
  std::string text;
  text.reserve(64);
  for (int i = 0; i < 30; ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60);
  double rebindSeconds = 0.0, frameSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    // The counter covers the explicit rebind and the full frame step, so allocations from either
    // appear in allocations_per_frame; HandFrame is outside it.
    Testing::AllocationCounter counter;
    rebindSeconds += Korvane::Bench::ThreadSeconds([&] {
      for (Lumora::Binding::ABinder* b : s.frameBinders) b->Rebind();
    });
    // Timed separately and kept out of the ratio, which uses only the rebind time above.
    frameSeconds += Korvane::Bench::ThreadSeconds([&] { Platform::FrameLoop::Main().StepFrame(1.0 / 60); });
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandFrame(s, text); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? rebindSeconds / handSeconds : 0.0);
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["rebind_us"] = benchmark::Counter(rebindSeconds / n * 1e6);
  state.counters["frame_us"] = benchmark::Counter(frameSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
  // The card and binder counts show how much work the times stand for; a zero here would mean the
  // scene lookup found nothing and the ratio says little.
  state.counters["cards"] = benchmark::Counter(static_cast<double>(s.cards.size()));
  state.counters["binders"] = benchmark::Counter(static_cast<double>(s.frameBinders.size()));
}
// Every repetition calls the function again, so each runs 2000 passes on a new LootScene with
// fresh target times.
BENCHMARK(BM_LootWindowSteadyFrameAgainstHandLoop)->Iterations(2000)->Repetitions(3);

}  // namespace
