// The weapon card's RebindAll through the content's card template (every label and switch the prefab
// binds), against a hand loop that computes the same values through the card's own getters and writes
// them into the same widgets, timed in turn in one loop. "ratio" (rebind time / hand-loop time) has the
// goal 3x; allocations per steady rebind are counted (expected 0: the card rebinds its name only when the
// weapon or the language changed, so the 25-character key it shows without the game view's tables is
// not copied on every rebind).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/game_core.h"
#include "framework/string_format.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"

namespace {

using Korvane::View::UI::ViewModels::WeaponViewModel;
namespace fs = std::filesystem;

struct CardScene {
  CardScene() {
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    Korvane::View::UI::RegisterLobbyShellClasses();
    Platform::Folders::SetResourcesPath((fs::path(KORVANE_CONTENT_DIR) / "resources").string());
    core.Init();
    profile.StatsMut()._level = 20;
    profile.ResourcesMut().SetSoftMoneyMut(50'000);
    Korvane::GDI::WeaponData owned;
    owned.SetBodyLevel(2);
    owned.SetScopeLevel(1);
    profile.ArsenalMut().Weapon(1) = owned;
    Korvane::View::UI::LobbyRoot::Internal::Cache = &profile;
    scenes.AttachTo(Platform::FrameLoop::Main());
    scenes.PrefabsPath =
        (fs::path(KORVANE_CONTENT_DIR) / "streaming_assets" / "Bundles" / "lobby" / "assets").string();
    Platform::GameObject* copy = Platform::Instantiate(scenes.LoadPrefab("WeaponCard"), nullptr);
    copy->SetActive(true);
    card = copy->GetComponent<WeaponViewModel>();
    card->SetItem(Korvane::GDI::WeaponItem(Korvane::GDI::EntityType(0x1101), false), false, -1);
    for (Lumora::Binding::TextProBinder* b :
         copy->GetComponentsInChildren<Lumora::Binding::TextProBinder>(true))
      texts.emplace_back(b->gameObject()->GetComponent<Platform::TextLabel>(), b->MemberName());
    for (auto* b : copy->GetComponentsInChildren<Lumora::Binding::TextProInt32Binder>(true))
      numbers.emplace_back(b->gameObject()->GetComponent<Platform::TextLabel>(), b->MemberName());
  }
  ~CardScene() {
    scenes.Detach();
    Korvane::View::UI::LobbyRoot::Internal::ResetForTests();
  }

  Korvane::Common::Core::GameCore core;
  Korvane::Profile::Store::PlayerProfile profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  Platform::SceneManager scenes;
  WeaponViewModel* card = nullptr;
  std::vector<std::pair<Platform::TextLabel*, std::string>> texts;
  std::vector<std::pair<Platform::TextLabel*, std::string>> numbers;
};

// The values of the same members read straight from the card and written into the same labels.
void HandRebind(CardScene& s, std::string& text) {
  const WeaponViewModel& c = *s.card;
  for (auto& [label, member] : s.texts) {
    if (member == "Name")
      label->SetText(c.Name());
    else if (member == "Class")
      label->SetText(c.Class());
    else if (member == "CardsPriceWithTiersFormatted")
      label->SetText(c.CardsPriceWithTiersFormatted());
    else if (member == "HeadDamageBonusString")
      label->SetText(c.HeadDamageBonusString());
    else if (member == "PowerString")
      label->SetText(c.PowerString());
    else if (member == "ProlongPrice")
      label->SetText(c.ProlongPrice("{0} {1}"));
  }
  for (auto& [label, member] : s.numbers) {
    std::int32_t value = 0;
    if (member == "Tier")
      value = c.Tier();
    else if (member == "WeaponLevel")
      value = c.WeaponLevel();
    else if (member == "Price")
      value = c.Price();
    else if (member == "TempWeaponUseLeft")
      value = c.TempWeaponUseLeft();
    text.clear();
    Lumora::StringFormatTo(text, "{0}", value);
    label->SetText(text);
  }
}

void BM_WeaponCardRebindAllAgainstHandLoop(benchmark::State& state) {
  CardScene s;
  std::string text;
  text.reserve(64);
  for (int i = 0; i < 10; ++i) s.card->MakeBindReadyAndRebindAll();
  double rebindSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    rebindSeconds += Korvane::Bench::ThreadSeconds([&] { s.card->MakeBindReadyAndRebindAll(); });
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandRebind(s, text); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? rebindSeconds / handSeconds : 0.0);
  state.counters["allocations_per_rebind"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["rebind_us"] = benchmark::Counter(rebindSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
  state.counters["widgets"] = benchmark::Counter(static_cast<double>(s.texts.size() + s.numbers.size()));
}
BENCHMARK(BM_WeaponCardRebindAllAgainstHandLoop)->Iterations(2000)->Repetitions(3);

}  // namespace
