// The death-match score board's per-frame refresh with 16 rows, against a hand loop that sorts the same
// records the same way and writes the same keys into the same data stores, timed in turn in one loop.
// "ratio" (window time / hand-loop time) has the goal 3x; allocations per steady frame are counted
// (expected 0), the players' names included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle_ui_bench_support.h"
#include "bench_support.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/windows/stats_windows.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binding_classes.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::PlayerId;
using Korvane::Battle::GameModes::ScoreRecord;
using Korvane::Battle::GameModes::ScoreTable;
using Row = Lumora::Binding::BindableDataStore;

constexpr int Players = 16;

// Opens the refresh to the benchmark; the window itself is unchanged.
class BenchStatsWindow final : public Korvane::View::UI::DeathMatchStatsWindow {
 public:
  // Calls the per-frame update directly, so the timed work is the window's own refresh and not a
  // whole pass of the frame loop.
  void Refresh() { CustomUpdate(); }
};

// Builds one world, one UI context and one window whose row stores are shared by both timed sides.
// Setup touches process-wide state (UI context, main frame loop, worlds), which the destructor
// undoes, so only one should live at a time.
struct BoardScene {
  BoardScene() {
    Lumora::Binding::RegisterBindingClasses();
    Korvane::View::UI::RegisterHudClasses();
    Korvane::View::UI::BattleUI::SetContext(&battle);
    battle.game._state = Korvane::Battle::GameModes::GameMode::EState::GameLoop;
    scenes.AttachTo(Platform::FrameLoop::Main());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    battle.game.Score.Reset(0);
    for (int i = 0; i < Players; ++i) {
      const std::string name = "Marksman-Number-" + std::to_string(100 + i);  // past the short-string buffer
      const auto player = EntitiesWorld::CreatePlayer(manager, 0, [&](PlayerId id) {
        Korvane::Battle::PlayerData data;
        data.Id = id;
        data._name = Korvane::Battle::InlineText62(name);
        data.Level = 5;
        // Of players 0 to 15, numbers 3 and 10 are finishers, so the finisher rule in the sort has
        // rows to move.
        data.SetIsFinisher(i % 7 == 3);
        return data;
      });
      // The id is handed out during creation, so it is read back from the entity; score records
      // find their player through it.
      const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
      // The scores are all distinct and out of order: 0, 37, 74, 111, 148, 185, then 222 % 200 =
      // 22. Sorting therefore has real work, and no tie leaves the order open.
      battle.game.Score.Table.AddScore(id, static_cast<std::uint16_t>((i * 37) % 200), 1.0f + i,
                                       static_cast<std::uint8_t>(i % 5), 0, static_cast<std::uint8_t>(i % 4));
    }
    Platform::GameObject* windowObject = Make("Board", nullptr, true);
    window = windowObject->AddComponent<BenchStatsWindow>();
    Platform::GameObject* records = Make("Records", windowObject, true);
    // Created inactive, so the activeSelf test below does not take the template for a displayed
    // row.
    Platform::GameObject* rowTemplate = Make("Row", records, false);
    window->_recordsContainer = &records->transform();
    window->_recordTemplate = rowTemplate->AddComponent<Row>();
    // Must come before the children are collected: handRows is filled once, from the rows active
    // at this point.
    window->Show(false);
    for (int i = 0; i < records->transform().childCount(); ++i) {
      Platform::GameObject* child = records->transform().GetChild(i)->gameObject();
      if (child->activeSelf()) handRows.push_back(child->GetComponent<Row>());
    }
    // Room for a full table up front, so growth of this list does not fall into the hand loop's
    // time.
    handScores.reserve(ScoreTable::Capacity);
  }
  // The body runs before the members are destroyed, so the UI context drops its pointer to battle
  // while battle still exists. Every world is disposed here, not just this scene's.
  ~BoardScene() {
    scenes.Detach();
    Korvane::View::UI::BattleUI::SetContext(nullptr);
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
  }
  Platform::GameObject* Make(const char* name, Platform::GameObject* parent, bool active) {
    Platform::GameObject* o = Platform::GameObject::Create(name, &scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    o->SetActive(active);
    return o;
  }

  Korvane::Bench::BenchBattle battle;
  Platform::SceneManager scenes;
  std::shared_ptr<Platform::World> world;
  BenchStatsWindow* window = nullptr;
  // Non-owning pointers to the window's own row stores.
  std::vector<Row*> handRows;
  std::vector<ScoreRecord> handScores;
};

// The same refresh written out: the table sorted by score, finishers after the rest, and each row's keys.
void HandFrame(BoardScene& s) {
  s.battle.SortedScoresInto(Korvane::GDI::ScoresSortingOrder::Score_Deaths_Time, -1, s.handScores);
  // Finishers go last whatever their score: player 10 with 170 lands below player 0 with 0, and
  // ahead of player 3 with 111. Two records equal in both tests compare false both ways, so the
  // stable sort keeps their order from the first sort. A record whose player is not found counts
  // as a non-finisher.
  ScoreTable::StableSortInPlace(s.handScores, [&s](const ScoreRecord& a, const ScoreRecord& b) {
    const auto pa = s.battle.FindPlayer(a.Id);
    const auto pb = s.battle.FindPlayer(b.Id);
    const bool fa = pa && pa->IsFinisher();
    const bool fb = pb && pb->IsFinisher();
    if (fa != fb) return !fa;
    return a.Score > b.Score;
  });
  const std::size_t n = std::min(s.handRows.size(), s.handScores.size());
  for (std::size_t i = 0; i < n; ++i) {
    const ScoreRecord& r = s.handScores[i];
    const auto player = s.battle.FindPlayer(r.Id);
    Row& row = *s.handRows[i];
    row.SetText("Name", player->Name().View());
    row.SetValue("Rank", std::shared_ptr<Platform::Sprite>());
    row.SetValue("Level", static_cast<std::int32_t>(player->Level));
    row.SetValue("Kills", static_cast<std::int32_t>(r.Kills));
    row.SetValue("Death", static_cast<std::int32_t>(r.Death));
    row.SetValue("IsLocal", player->IsLocal());
    row.SetValue("Score", static_cast<std::int32_t>(r.Score));
    row.SetValue("AddScore", 0);
    row.SetValue("IsMatchFinish", false);
    row.SetValue("BoardPlace", static_cast<std::int32_t>(i));
    // Rebinding comes after all the keys are set, so one pass covers the whole row.
    row.MakeBindReadyAndRebindAll();
  }
}

void BM_DeathMatchBoardRefreshAgainstHandLoop(benchmark::State& state) {
  BoardScene s;
  for (int i = 0; i < 10; ++i) s.window->Refresh();  // warm-up: the reused lists and texts reach their size
  double boardSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    ::Testing::AllocationCounter counter;
    boardSeconds += Korvane::Bench::ThreadSeconds([&] { s.window->Refresh(); });
    // Stopped before the hand loop runs, so only the window's refresh is counted.
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandFrame(s); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["rows"] = benchmark::Counter(static_cast<double>(s.handRows.size()));
  // A ratio of summed times, not a mean of per-frame ratios, so one odd frame weighs only by its
  // length; 0 stands for no measured hand time.
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? boardSeconds / handSeconds : 0.0);
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["board_us"] = benchmark::Counter(boardSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
}
// Each repetition runs the function again, with a new scene and its own warm-up.
BENCHMARK(BM_DeathMatchBoardRefreshAgainstHandLoop)->Iterations(2000)->Repetitions(3);

}  // namespace
