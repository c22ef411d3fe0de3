// The lobby home screen's frame step (every member but the offer list rebound), with each member bound
// as the lobby scene binds them (integers and texts to labels, flags to objects), against a hand loop that
// reads the same values through the screen's getters and writes them into the same widgets, timed in turn
// in one loop. "ratio" (frame step / hand loop) has the goal 3x; allocations per steady frame are counted
// (expected 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>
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
#include "testing/alloc_counter.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"

namespace {

using Korvane::View::UI::ControlCentreWindow;
namespace fs = std::filesystem;

using IntGetter = std::int32_t (ControlCentreWindow::*)() const;
using FlagGetter = bool (ControlCentreWindow::*)() const;

// The name goes to a binder and the getter to the hand loop, so each pair must stand for the same
// member or the two sides do different work. The order counts too: the warm-up check reads entry
// 1, Level.
const std::pair<const char*, IntGetter> Ints[] = {
    {"Rating", &ControlCentreWindow::Rating},
    {"Level", &ControlCentreWindow::Level},
    {"Xp", &ControlCentreWindow::Xp},
    {"TotalLootboxSlots", &ControlCentreWindow::TotalLootboxSlots},
    {"UnopenedLootboxCount", &ControlCentreWindow::UnopenedLootboxCount},
    {"SofMoney", &ControlCentreWindow::SofMoney},
    {"HardMoney", &ControlCentreWindow::HardMoney},
    {"Wexel", &ControlCentreWindow::Wexel},
    {"Lock_Customization_Level", &ControlCentreWindow::Lock_Customization_Level},
    {"Lock_Perks_Level", &ControlCentreWindow::Lock_Perks_Level},
    {"Lock_ContractsLevel", &ControlCentreWindow::Lock_ContractsLevel},
    {"Lock_ArsenalLevel", &ControlCentreWindow::Lock_ArsenalLevel},
    {"Character_Health", &ControlCentreWindow::Character_Health},
    {"Character_Armor", &ControlCentreWindow::Character_Armor},
};
// As above for flags. The name is the one the binder looks up and can differ from the C++ getter,
// as IsOnDesktop does from IsOnDesktopNow.
const std::pair<const char*, FlagGetter> Flags[] = {
    {"SingleAgent", &ControlCentreWindow::SingleAgent},
    {"IsOnDesktop", &ControlCentreWindow::IsOnDesktopNow},
    {"HaveLootBoxRemainsTime", &ControlCentreWindow::HaveLootBoxRemainsTime},
    {"IsOnboarding", &ControlCentreWindow::IsOnboarding},
    {"FirstLaunch", &ControlCentreWindow::FirstLaunch},
    {"OfflineMode", &ControlCentreWindow::OfflineMode},
    {"Lock_Customization", &ControlCentreWindow::Lock_Customization},
    {"Lock_Perks", &ControlCentreWindow::Lock_Perks},
    {"Lock_Contracts", &ControlCentreWindow::Lock_Contracts},
    {"Lock_Arsenal", &ControlCentreWindow::Lock_Arsenal},
    {"Lock_ProfileButton", &ControlCentreWindow::Lock_ProfileButton},
    {"ShowWearConsumables", &ControlCentreWindow::ShowWearConsumables},
    {"Lobby_2_0", &ControlCentreWindow::Lobby_2_0},
    {"ShopOpened", &ControlCentreWindow::ShopOpened},
    {"EventsAvailable", &ControlCentreWindow::EventsAvailable},
    {"Character_SkinsEnabled", &ControlCentreWindow::Character_SkinsEnabled},
    {"IsBaseState", &ControlCentreWindow::IsBaseState},
};

struct HomeScene {
  HomeScene() {
    // The binding, widget and lobby classes are registered before any object below is given a
    // component of those kinds.
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    Korvane::View::UI::RegisterLobbyShellClasses();
    Platform::Folders::SetResourcesPath((fs::path(KORVANE_CONTENT_DIR) / "resources").string());
    core.Init();
    // Set before the box below computes its target from the current time, so the two hours count
    // from this fixed moment.
    Platform::Clock::Default().SetUtcNowUnixMilliseconds(1'700'000'000'000);
    // The warm-up check in the benchmark expects this 12 in the Level label; change both together.
    profile.StatsMut()._level = 12;
    profile.ResourcesMut().SetSoftMoneyMut(12'345);
    // A timer box two hours from opening, so the countdown text changes as a real one does.
    Korvane::Profile::Store::LootStore::BoxStore box;
    box.Type = Korvane::GDI::EntityType::FromUid(0xB001);
    // Ticks are 100 ns, so 10,000,000 make a second and 7,200 seconds make the two hours.
    box.SetTargetTime(
        Lumora::DateTime(Korvane::Profile::Store::ProfileTime::UtcNow().Ticks + 7'200LL * 10'000'000,
                         Lumora::DateTimeKind::Utc));
    profile.LootMut().SetTimerBox(0, box);
    // A static pointer to this object's own member. The destructor has to clear it, or it would
    // outlive the profile.
    Korvane::View::UI::LobbyRoot::Internal::Cache = &profile;
    // Hooks the scene into the process-wide frame loop, so StepFrame drives it until the
    // destructor detaches it.
    scenes.AttachTo(Platform::FrameLoop::Main());

    Platform::GameObject* root = Make("Lobby");
    // Stays inactive while the lobby, the window and the binders get their fields, and is switched
    // on at the end, once everything is wired.
    root->SetActive(false);
    lobby = root->AddComponent<Korvane::View::UI::Lobby>();
    Platform::GameObject* homeObject = Make("ControlCentreWindow");
    homeObject->transform().SetParent(&root->transform(), false);
    home = homeObject->AddComponent<ControlCentreWindow>();
    lobby->_desktopWindow = home;
    lobby->_controlCentre = home;
    // Keeps the very label the binder writes to, so the hand loop later sets the same widget and
    // the two sides differ only in how the value gets there.
    for (const auto& [member, getter] : Ints) numbers.push_back({Label(member, false), getter});
    for (const auto& [member, getter] : Flags) flags.push_back({Switch(member), getter});
    // Bound as text and kept outside the tables, so the hand step and the widget count treat it
    // separately.
    timer = Label("LootBoxRemainsTime", true);
    root->SetActive(true);
    homeObject->SetActive(true);
  }
  // Undoes the two process-wide links, the frame loop and the cached profile, before the members
  // go. Each repetition builds a new scene and needs them free.
  ~HomeScene() {
    scenes.Detach();
    Korvane::View::UI::LobbyRoot::Internal::ResetForTests();
  }

  Platform::GameObject* Make(const std::string& name) {
    return Platform::GameObject::Create(name, &scenes.ActiveScene());
  }
  // Builds a label with a binder beside it: the string binder when text is true, the integer
  // binder otherwise. The object is inactive until the binder knows its component and member, so
  // it never starts with an empty source.
  Platform::TextLabel* Label(const char* member, bool text) {
    Platform::GameObject* object = Make(member);
    object->SetActive(false);
    object->transform().SetParent(&home->gameObject()->transform(), false);
    auto* label = object->AddComponent<Platform::TextLabel>();
    if (text) {
      auto* binder = object->AddComponent<Lumora::Binding::TextProBinder>();
      binder->_source.Component = home;
      binder->_source.MemberName = member;
    } else {
      auto* binder = object->AddComponent<Lumora::Binding::TextProInt32Binder>();
      binder->_source.Component = home;
      binder->_source.MemberName = member;
    }
    object->SetActive(true);
    return label;
  }
  // The binder sits on the outer object and switches a child. If it switched its own object, a
  // false flag would turn the binder off as well. The child is returned for the hand loop to
  // switch.
  Platform::GameObject* Switch(const char* member) {
    Platform::GameObject* object = Make(member);
    object->SetActive(false);
    object->transform().SetParent(&home->gameObject()->transform(), false);
    Platform::GameObject* on = Make(std::string(member) + "On");
    on->transform().SetParent(&object->transform(), false);
    auto* binder = object->AddComponent<Lumora::Binding::GameObjectBooleanBinder>();
    binder->_source.Component = home;
    binder->_source.MemberName = member;
    binder->_true = on;
    object->SetActive(true);
    return on;
  }

  // Members are destroyed in reverse order, so the scenes go before the profile their components
  // read, and the profile before the core.
  Korvane::Common::Core::GameCore core;
  Korvane::Profile::Store::PlayerProfile profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  Platform::SceneManager scenes;
  Korvane::View::UI::Lobby* lobby = nullptr;
  ControlCentreWindow* home = nullptr;
  std::vector<std::pair<Platform::TextLabel*, IntGetter>> numbers;
  std::vector<std::pair<Platform::GameObject*, FlagGetter>> flags;
  Platform::TextLabel* timer = nullptr;
};

// The same members read straight from the screen and written into the same widgets.
void HandStep(HomeScene& s, std::string& text) {
  const ControlCentreWindow& home = *s.home;
  for (const auto& [label, getter] : s.numbers) {
    // Clearing keeps the string's capacity, so one buffer serves every label and the hand loop
    // isn't charged for a new string each time.
    text.clear();
    Lumora::StringFormatTo(text, "{0}", (home.*getter)());
    label->SetText(text);
  }
  for (const auto& [on, getter] : s.flags) on->SetActive((home.*getter)());
  s.timer->SetText(home.LootBoxRemainsTime());
}

void BM_HomeScreenFrameStepAgainstHandLoop(benchmark::State& state) {
  HomeScene s;
  std::string text;
  // Room for any of the integers, so formatting doesn't have to grow the buffer during timing.
  text.reserve(64);
  // Warm-up: the scene's frames wake and start every binder and show the screen.
  for (int i = 0; i < 30; ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60);
  // Direct calls of the step that is measured below, so that first-time work is done before
  // counting starts.
  for (int i = 0; i < 30; ++i) s.home->FrameStep();
  // Proves that the binders really work before anything is timed; unbound widgets would make the
  // frame step look cheap. Entry 1 is Level, set to 12, and the two-hour countdown must already
  // have dropped just below 02:00:00.
  if (s.numbers[1].first->text() != "12" || s.timer->text().substr(0, 6) != "01:59:") {
    state.SkipWithError("the home screen's binders did not show its members");
    return;
  }
  double stepSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  // The frame loop isn't stepped here. FrameStep is called directly, so the rest of the scene's
  // frame stays out of the figure.
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    stepSeconds += Korvane::Bench::ThreadSeconds([&] { s.home->FrameStep(); });
    // Stopped before the hand loop, so the count belongs to the frame step alone.
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandStep(s, text); });
  }
  const auto n = static_cast<double>(state.iterations());
  // 6 µs for the step against 2 µs by hand gives 3. A hand time of zero reports 0 instead of
  // dividing by it.
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? stepSeconds / handSeconds : 0.0);
  // An average: a single allocation in 2000 frames still shows, as 0.0005.
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  // Total seconds over the frames, in microseconds: 0.01 s over 2000 frames is 5 µs.
  state.counters["step_us"] = benchmark::Counter(stepSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
  // 14 integers, 17 flags and the timer: 32 widgets.
  state.counters["widgets"] = benchmark::Counter(static_cast<double>(s.numbers.size() + s.flags.size() + 1));
}
// The fixed count skips the library's trial runs, so the scene is built once per repetition, three
// times in all.
BENCHMARK(BM_HomeScreenFrameStepAgainstHandLoop)->Iterations(2000)->Repetitions(3);

}  // namespace
