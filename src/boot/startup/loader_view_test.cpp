// Tests of the loading screen on the shipped design data: its object follows the state manager's loads,
// the percentage rounds halves to even, the contract cards of the match's group, the battle music from
// the first stage of a battle load to the end of the lobby load, the tips rotation on a stepped clock,
// and a steady load frame that allocates nothing.
#include "boot/startup/loader_view.h"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game/game_view_test_support_test.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/audio.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "uikit/binders/text_binders.h"

namespace Korvane::Testing {
namespace {

using Common::Engine::StateManager;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;
using View::LoaderView;
using View::UI::ContractViewModel;
using Stage = StateManager::GameLoadingStageKind;
using MenuStage = StateManager::MenuLoadingStageKind;

constexpr std::uint16_t ShippedMatch = 0xC001;  // a multiplayer match of the shipped design data

// Each test drives the state manager by hand and reads the result off the screen object, the cards
// and a bound label. No real load runs, so a stage counts as reached once SetProgress reports it.
class LoaderViewTest : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    Platform::ComponentCatalogue().Add<LoaderView>();
    Platform::ComponentCatalogue().Add<ContractViewModel>();
    MakeGameView();
    // The object stays inactive until its component is on it. The profile cache is read only after
    // activation and asserted, since the tests write levels and contracts through that pointer.
    Platform::GameObject* profileRoot = Make("ProfileRoot", nullptr, false);
    profileGame = profileRoot->AddComponent<Profile::Game>();
    profileRoot->SetActive(true);
    profile = Profile::Game::Internal::GetProfileCacheRef();
    ASSERT_NE(profile, nullptr);

    musicSource = Make("Music")->AddComponent<Platform::AudioSource>();
    // The clip ids 1 and 2 are the ones the two audio items below refer to.
    library._clips.push_back({"one", 1, std::make_shared<Platform::AudioClip>("one", 120.0f)});
    library._clips.push_back({"two", 2, std::make_shared<Platform::AudioClip>("two", 120.0f)});
    library.OnAfterLoad();
    library.Init(musicSource);
    view->BattleMusic._audioItems = {Lumora::Audio::AudioItem(&library, 1, 1.0f),
                                     Lumora::Audio::AudioItem(&library, 2, 1.0f)};

    // The loader's object stays off until its cards, window and tip label are wired, so activation
    // finds every field set. The window starts off too, which lets a test see the loader switch it
    // on.
    Platform::GameObject* object = Make("LoaderView", nullptr, false);
    window = Make("Window", object, false);
    loader = object->AddComponent<LoaderView>();
    // The order of this table gives each card its contract index, two per complexity: 0 and 1
    // easy, 2 and 3 mid, 4 and 5 hard.
    Platform::ObjectRef<ContractViewModel>* fields[] = {
        &loader->_contractViewEasy1, &loader->_contractViewEasy2, &loader->_contractViewMid1,
        &loader->_contractViewMid2,  &loader->_contractViewHard1, &loader->_contractViewHard2};
    for (int i = 0; i < LoaderView::ContractCards; ++i) {
      Platform::GameObject* slot = Make("Slot" + std::to_string(i), window);
      cards[static_cast<std::size_t>(i)] = Make("Card", slot)->AddComponent<ContractViewModel>();
      *fields[i] = cards[static_cast<std::size_t>(i)];
    }
    loader->_window = window;
    tip = Make("Tip", object, false);
    tip->AddComponent<Platform::TextLabel>();
    // The label has no text of its own: the binder copies the loader's CurrentTipKey into it by
    // member name, so TipText() shows a key and not a translation.
    auto* binder = tip->AddComponent<Lumora::Binding::TextProBinder>();
    binder->_source.Component = loader;
    binder->_source.MemberName = "CurrentTipKey";
    tip->SetActive(true);
    object->SetActive(true);
  }

  // Reports the progress last, so the map, mode, match and load kind are already in place when the
  // first stage is announced.
  void StartBattleLoad(std::uint16_t match = ShippedMatch) {
    StateManager::WorldStateEnterData data;
    data.MapName = "Map_Cuba";
    data.PotentialGameMode = GDI::EGameMode::TeamDeathMatch;
    data.StartData.MatchId = match;
    state->SetWorldData(data);
    state->SetCurrentLoadKind(StateManager::LoadKind::LoadBattle);
    state->SetProgress(Stage::InitWorld, 0.1f);
  }
  // Without this level and these wins the screen shows no contract cards, as the contracts test
  // checks first.
  void EnableContracts() {
    profile->StatsMut()._level = 5;
    profile->StatsMut().Wins = 5;
  }
  // Looks at the whole parent chain, so a hidden screen also gives an empty list; a test that
  // expects no cards must check Shown() as well.
  std::vector<int> ShownCards() const {
    std::vector<int> shown;
    for (int i = 0; i < LoaderView::ContractCards; ++i)
      if (cards[static_cast<std::size_t>(i)]->gameObject()->activeInHierarchy()) shown.push_back(i);
    return shown;
  }
  std::string TipText() const { return tip->GetComponent<Platform::TextLabel>()->text(); }
  bool Shown() const { return loader->gameObject()->activeSelf(); }

  Profile::Store::PlayerProfile* profile = nullptr;
  Profile::Game* profileGame = nullptr;
  Platform::AudioSource* musicSource = nullptr;
  Lumora::Audio::AudioLibrary library{"Music"};
  LoaderView* loader = nullptr;
  Platform::GameObject* window = nullptr;
  Platform::GameObject* tip = nullptr;
  std::array<ContractViewModel*, LoaderView::ContractCards> cards{};
};

TEST_F(LoaderViewTest, TheScreenShowsWhileALoadRunsWithItsPercentRoundedHalfToEven) {
  EXPECT_FALSE(Shown()) << "hidden once created";
  EXPECT_TRUE(window->activeSelf()) << "its window is switched on for good";
  StartBattleLoad();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(loader->MapName(), "Map_Cuba");
  EXPECT_EQ(loader->GameMode(), GDI::EGameMode::TeamDeathMatch);
  EXPECT_FALSE(loader->GameModeNameL10NKey().empty());
  EXPECT_TRUE(loader->IsLoadKind(StateManager::LoadKind::LoadBattle));
  EXPECT_FALSE(loader->IsLoadKind(StateManager::LoadKind::LoadLobby));
  EXPECT_EQ(loader->State(), "");

  struct Case {
    float progress;
    const char* shown;
  };
  // The halves tell the rounding apart: 12.5 goes down to 12 and 13.5 up to 14, 0.5 down to 0 and
  // 1.5 up to 2. Rounding halves up would give 13 and 1 for the first and third. The drop from
  // 100% to 0% shows that the text follows the latest value, not the highest.
  for (const Case c : {Case{0.125f, "12%"}, Case{0.135f, "14%"}, Case{1.0f, "100%"}, Case{0.0f, "0%"},
                       Case{0.005f, "0%"}, Case{0.015f, "2%"}}) {
    state->SetProgress(Stage::LoadingMap, c.progress);
    EXPECT_EQ(loader->ProgressPercent(), c.shown) << c.progress;
  }
  state->SetProgress(Stage::Finish, 1.0f);
  EXPECT_FALSE(Shown()) << "hidden when the load ends";
}

TEST_F(LoaderViewTest, ABattleLoadShowsTheOpenContractsOfTheMatchGroup) {
  const GDI::Quests::QuestsInfo& quests = *Common::Engine::Game::Info()->Quests();
  // The group is derived from the same match that StartBattleLoad passes by default, so the
  // contracts filled in here are those the screen should look up.
  const auto* match = GDI::EntityType(ShippedMatch).TypedInfo<GDI::Matches::MatchInfo>();
  const EQuestGroup group = GDI::MapsGdInfoSection::GetGroup(match->MapId());
  auto& pack = profile->QuestsMut().Pack(group);
  for (std::int32_t i = 0; i < 6; ++i) {
    auto& quest = pack.Items[i];
    // Halving the index gives the complexity: 0 and 1 become 0, 2 and 3 become 1, 4 and 5 become
    // 2.
    quest.SetCondition(quests.GetRandomConditionUid(group, static_cast<EQuestComplexity>(i / 2)));
    quest._score = 0;
  }
  pack.Items[1]._score = 0xFFFF;  // done, waiting for its claim
  // With item 1 done and these three cooling down, only 0 and 3 remain open.
  for (std::int32_t i : {2, 4, 5}) pack.Items[i].SetIsOnCooldown(true);

  StartBattleLoad();
  EXPECT_TRUE(ShownCards().empty()) << "contracts are not enabled yet (level and matches)";
  state->SetProgress(Stage::Finish, 1.0f);

  EnableContracts();
  StartBattleLoad();
  EXPECT_EQ(ShownCards(), (std::vector<int>{0, 3})) << "Easy1 and Mid2";
  EXPECT_EQ(cards[3]->ContractIndex(), 3);
  EXPECT_EQ(cards[3]->Complexity(), 1);
  EXPECT_EQ(cards[3]->Window(), nullptr) << "no contracts window on the loading screen";
  EXPECT_EQ(cards[3]->ContractGroup(), group) << "the match's group";
  state->SetProgress(Stage::Finish, 1.0f);

  state->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
  state->SetProgress(MenuStage::StopTheWorld, 0.1f);
  // Checked before the cards, so the empty list below can't come from a hidden screen.
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(ShownCards().empty()) << "a lobby load shows no cards";
}

TEST_F(LoaderViewTest, TheBattleMusicRunsFromTheFirstBattleStageUntilTheLobbyHasLoaded) {
  state->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
  state->SetProgress(MenuStage::StopTheWorld, 0.1f);
  EXPECT_FALSE(view->BattleMusic.IsPlaying()) << "a lobby load does not start it";

  StartBattleLoad();
  ASSERT_TRUE(view->BattleMusic.IsPlaying());
  // Compared by address: with two items to choose from, a new choice at a later stage could land
  // on the other one.
  const auto* first = view->BattleMusic.CurrentPlayed();
  state->SetProgress(Stage::LoadingMap, 0.5f);
  EXPECT_EQ(view->BattleMusic.CurrentPlayed(), first) << "later stages keep the track";
  state->SetProgress(Stage::Finish, 1.0f);
  EXPECT_TRUE(view->BattleMusic.IsPlaying()) << "it plays through the battle";

  state->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
  state->SetProgress(MenuStage::LoadMainMenu, 0.5f);
  EXPECT_TRUE(view->BattleMusic.IsPlaying()) << "until the lobby has loaded";
  state->SetProgress(MenuStage::Finish, 1.0f);
  EXPECT_FALSE(view->BattleMusic.IsPlaying());
}

TEST_F(LoaderViewTest, TipsRotateOnGameTimeAndRepeatOnceAllWereShown) {
  profile->StatsMut()._level = 50;  // beyond the beginners' tips
  const auto& all = Common::Engine::Game::Info()->GameTipsGdInfoSection()->_tips;
  std::size_t fitting = 0;
  for (const auto& t : all) fitting += t.PlayerLevel.ContainsInclusive(50) ? 1u : 0u;
  // With a single fitting tip, rotation would look the same as a tip that never changes.
  ASSERT_GE(fitting, 2u);

  StartBattleLoad();
  Frame();
  const std::string first = TipText();
  EXPECT_FALSE(first.empty());
  std::set<std::string> seen;
  // Three times as many turns as fitting tips: with 4 tips, 12 turns, so the list has to run out
  // and repeats must follow.
  for (std::size_t n = 0; n < fitting * 3; ++n) {
    seen.insert(TipText());
    EXPECT_EQ(TipText(), loader->CurrentTipKey()) << "rebound every frame";
    // This step uses up the current tip's whole duration; the next frame lets the label take up
    // the new key before it is compared.
    Frame(loader->CurrentTip().ShowDuration);
    Frame();
  }
  EXPECT_EQ(seen.size(), fitting) << "every fitting tip, then repeats";
  EXPECT_EQ(loader->ShowedTips().size(), fitting) << "the list holds each tip once";

  // A new activation starts a fresh list.
  state->SetProgress(Stage::Finish, 1.0f);
  StartBattleLoad();
  Frame();
  // Only one frame has run, so a list kept from the previous load would still hold at least two
  // tips.
  EXPECT_EQ(loader->ShowedTips().size(), 1u);
}

TEST_F(LoaderViewTest, WithNoFittingTipTheKeyIsEmptyAndItAsksAgainEachFrame) {
  profile->StatsMut()._level = 255;  // no tip's range
  StartBattleLoad();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(TipText(), "");
  EXPECT_TRUE(loader->CurrentTip().IsNull());
  // The level changes while the same load goes on, so the tip must come from a later frame and not
  // from a new activation.
  profile->StatsMut()._level = 5;
  Frame();
  Frame();
  EXPECT_FALSE(TipText().empty()) << "picked up on the next frame";
}

TEST_F(LoaderViewTest, ASteadyLoadFrameAllocatesNothing) {
  EnableContracts();
  StartBattleLoad();
  for (int i = 0; i < 50; ++i) Frame(0.004);  // warm-up: the scheduler's first timers fire
  // Between two tips (five seconds each): 1,000 frames of 4 ms, the tip rebound every frame.
  ::Testing::AllocationCounter counter;
  // Warm-up and measurement together take 0.2 + 4 = 4.2 seconds, less than one tip's five, so no
  // tip change falls into the count.
  for (int frame = 0; frame < 1000; ++frame) Frame(0.004);
  // The counter stops before TipText(), which builds a string.
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_FALSE(TipText().empty());
}

}  // namespace
}  // namespace Korvane::Testing
