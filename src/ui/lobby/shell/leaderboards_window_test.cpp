// Tests of the leaderboards window over the shipped boards, answered as the in-process server answers
// (the player at place 50 with score 768): the 180 s cache on game time, a request whose rows never come,
// replies for unknown boards, periods, the reached group and the waiting claim, the own row and plain-text
// nicknames.
#include "ui/lobby/shell/leaderboards_window.h"

#include <gtest/gtest.h>

#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "messaging/binary_serializer.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using GDI::Matches::EPeriod;
using GDI::Matches::EScoreGroup;
using GDI::Matches::LeaderboardRewards;
using GDI::Matches::ScoreGroup;
using View::UI::LeaderboardsWindow;
using ScoreItem = Profile::Store::ScoreItem;
using ScoreResult = Profile::Store::ScoreResult;

// Answers GetLeaderboard as the in-process server does, unless told to lose the rows or the answer.
class BoardApi final : public Profile::Api::Testing::RecordingProfileApi {
 public:
  // Both pointers are set by the fixture's SetUp and belong to it. While Distributor is null no
  // rows are sent, and Cache is read only together with Distributor.
  Profile::ProfileClientDistributor* Distributor = nullptr;
  Profile::Store::PlayerProfile* Cache = nullptr;
  bool SendRows = true;
  // One entry for each answer still owed, shared by held board requests and claims. back() is the
  // newest request, and a test ends the wait by calling SetResult on it.
  std::vector<Platform::TaskCompletionSource<ApiResponse>> Held;
  bool Hold = false;

  // The base call records the request, then the rows go through the distributor before the task is
  // returned, so the window can have its rows while the answer is still open. Top is sent empty on
  // purpose: any row found there later was added on the client side.
  ApiTask GetLeaderboard(GDI::EntityType id) override {
    ApiTask recorded = RecordingProfileApi::GetLeaderboard(id);
    if (SendRows && Distributor != nullptr) {
      ScoreItem me(Cache->Uid(), 50, 768, 258, 199, Profile::Store::ProfileTime::UtcNow(), "me");
      Distributor->SyncLeaderboard(id, ScoreResult({}, me, 2333));
    }
    if (!Hold) return recorded;
    Held.emplace_back();
    return Held.back().Task();
  }
  // Claims are held whatever Hold says, so a test can act between the tap and the answer. The
  // recorder's own task is dropped and a pending one is returned instead.
  ApiTask ClaimLeaderboard(GDI::EntityType id) override {
    static_cast<void>(RecordingProfileApi::ClaimLeaderboard(id));
    Held.emplace_back();
    return Held.back().Task();
  }
};

// Builds a small lobby around one leaderboards window and routes the lobby's static Api and
// Distributor pointers to members of this fixture. A test steps time itself with Frames, so cache
// age and pending work depend only on the frames it asks for.
class Leaderboards : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    // The score cache is process-wide and would otherwise carry one test's boards into the next,
    // which would then send no request.
    LeaderboardsWindow::Scores().clear();
    distributor = std::make_unique<Profile::ProfileClientDistributor>(*profile, storage);
    View::UI::LobbyRoot::Internal::Distributor = distributor.get();
    boards.Distributor = distributor.get();
    boards.Cache = profile.get();
    View::UI::LobbyRoot::Internal::Api = &boards;
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    Platform::GameObject* object = Make("LeaderboardsWindow", root, false);
    window = object->AddComponent<LeaderboardsWindow>();
    window->_recordsContainer = List("Groups", object);
    window->_recordPrefab =
        Make("GroupRow", object)->AddComponent<View::UI::LeaderboardScoreGroupViewModel>();
    window->_scoreRecordsContainer = List("Scores", object);
    window->_scoreRecordPrefab = Make("ScoreRow", object)->AddComponent<Lumora::Binding::BindableDataStore>();
    window->_myRecord = Make("MyRow", object)->AddComponent<Lumora::Binding::BindableDataStore>();
    claimPopup = Popup<View::UI::ChoosePopupView>("ClaimPopup", root);
    window->_claimLeaderboardPopup = claimPopup;
    lobby->_leaderboardsWindow = window;
    // The root is switched on last, when the window's lists, row prefabs and popup and the lobby's
    // window references are all set, so code that runs on activation finds them.
    root->SetActive(true);
    Frame();
  }
  void TearDown() override {
    // These statics outlive the fixture, while boards and distributor are its members, so they are
    // cleared before the base tears down and the members are destroyed.
    View::UI::LobbyRoot::Internal::Api = nullptr;
    View::UI::LobbyRoot::Internal::Distributor = nullptr;
    LobbyShellTest::TearDown();
  }
  CustomUI::CustomScrollRect* List(const std::string& name, Platform::GameObject* parent) {
    Platform::GameObject* object = Make(name, parent);
    object->AddComponent<Platform::RectTransform>()->sizeDelta = {400.0f, 200.0f};
    auto* list = object->AddComponent<CustomUI::CustomScrollRect>();
    auto* content = Make("Content", object)->AddComponent<Platform::RectTransform>();
    // The content is 1000 high in a view of 200, which leaves 800 units to scroll.
    content->sizeDelta = {400.0f, 1000.0f};
    list->SetContent(content);
    return list;
  }
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  int Requests() const {
    int n = 0;
    // rfind with position 0 matches only at the start of the string, so this counts the calls
    // whose record begins with the method name.
    for (const std::string& call : boards.Calls) n += call.rfind("GetLeaderboard", 0) == 0 ? 1 : 0;
    return n;
  }
  // The row prefab hangs under the window object and not under the content, so it is not counted
  // here.
  int GroupRows() const { return window->_recordsContainer.Get()->content()->transform()->childCount(); }
  void OpenGroup() {
    lobby->OpenWindow(window, GDI::MatchesGdInfoSection::MultiplayerGroup());
    // A cached board is shown only after two frames, so four cover both the cached and the
    // requested path.
    Frames(4);
  }

  // Declared before the distributor that is built on it. Members are destroyed in reverse order,
  // so the storage outlives the distributor.
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  std::unique_ptr<Profile::ProfileClientDistributor> distributor;
  BoardApi boards;
  View::UI::Lobby* lobby = nullptr;
  LeaderboardsWindow* window = nullptr;
  View::UI::ChoosePopupView* claimPopup = nullptr;
};

// The first two openings lie about a dozen frames of 1/60 s apart, far below the limit. The 181
// frames of one second each then age the entry past 180 s without any real waiting.
TEST_F(Leaderboards, TheMergedAnswerIsCachedFor180GameSeconds) {
  OpenGroup();
  ASSERT_EQ(lobby->CurrentWindow(), window);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(window->WindowState(), LeaderboardsWindow::EState::Rewards);
  EXPECT_EQ(window->MyScore(), "768");
  EXPECT_GE(window->ScoreTable().Top.size(), 1u) << "generated rows mixed in";
  EXPECT_EQ(GroupRows(), static_cast<int>(window->CurrentSetting()->Rewards.size()));
  lobby->Back();
  Frames(3);
  OpenGroup();
  EXPECT_EQ(Requests(), 1) << "within 180 s: the cache, after two frames";
  EXPECT_FALSE(window->ShowLoader);
  lobby->Back();
  Frames(181, 1.0);
  OpenGroup();
  EXPECT_EQ(Requests(), 2) << "older than 180 s: asked again";
}

// With SendRows off and Hold on, neither rows nor an answer arrive, so the window stays in
// Loading. Answering Ok without rows must still end the loader, or the window would wait forever.
TEST_F(Leaderboards, AnAnswerWithoutRowsEndsTheLoaderAndUnknownBoardsAreDropped) {
  boards.SendRows = false;
  boards.Hold = true;
  OpenGroup();
  EXPECT_EQ(window->WindowState(), LeaderboardsWindow::EState::Loading);
  boards.Held.front().SetResult(ApiResponse(EMessageStatus::Ok));
  Frames(2);
  EXPECT_EQ(window->WindowState(), LeaderboardsWindow::EState::Rewards) << "no row came: the loader ends";
  EXPECT_EQ(window->MyPlace(), "--");
  EXPECT_EQ(window->MyReward(), "--");
  EXPECT_EQ(window->MyGroupIcon(), nullptr);
  EXPECT_FALSE(window->_myRecord.Get()->gameObject()->activeSelf()) << "no own row for an empty player row";

  const GDI::EntityType unknown = GDI::EntityType::FromUid(0xC0F7);
  // Pushed straight through the distributor, with no request before it. The board is looked up
  // before the cache is written, so an unknown id leaves no entry behind.
  distributor->SyncLeaderboard(unknown, ScoreResult({}, ScoreItem(), 1));
  EXPECT_EQ(LeaderboardsWindow::Scores().count(unknown.RawUid()), 0u);
  EXPECT_TRUE(_log.Contains("no board " + unknown.ToString() + " in the design data, dropped"));
}

TEST_F(Leaderboards, PeriodsStepBothWaysAndTheMatchBoardHasNone) {
  OpenGroup();
  ASSERT_EQ(window->Periods(), (std::vector<EPeriod>{EPeriod::Daily, EPeriod::Weekly}));
  EXPECT_EQ(window->Period(), static_cast<int>(EPeriod::Daily));
  window->GoPrev();
  EXPECT_EQ(window->Period(), static_cast<int>(EPeriod::Weekly)) << "from the first back to the last";
  EXPECT_EQ(window->CurrentSetting()->Period, EPeriod::Weekly);
  window->GoNext();
  EXPECT_EQ(window->Period(), static_cast<int>(EPeriod::Daily));
  window->GoNext();
  EXPECT_EQ(window->Period(), static_cast<int>(EPeriod::Weekly)) << "two periods: both directions toggle";

  // Only the id and the groups are copied, so this stands for a match's own board: it has no
  // period, and stepping, name and time left must all cope with that. The id is a shipped board's
  // because replies for ids outside the design data are dropped.
  LeaderboardRewards own;
  own.Id = window->CurrentSetting()->Id;
  own.Rewards = window->CurrentSetting()->Rewards;
  lobby->Back();
  Frames(3);
  // The cast gives the argument the exact type const LeaderboardRewards*, as the single-board Open
  // takes it.
  lobby->OpenWindow(window, static_cast<const LeaderboardRewards*>(&own));
  Frames(4);
  window->GoNext();
  window->GoPrev();
  EXPECT_EQ(window->Period(), 0);
  EXPECT_EQ(window->LeaderboardName(), "");
  EXPECT_EQ(window->TimeLeft(), "");
}

TEST_F(Leaderboards, OnlyTheBestReachedGroupIsMarkedAndAWaitingRewardWins) {
  OpenGroup();
  LeaderboardRewards own;
  own.Id = window->CurrentSetting()->Id;
  // Thresholds run from best to worst, so the first one that 768 meets is the best reached: 1000
  // and 900 are missed, 700 at index 2 is met.
  for (float value : {1000.0f, 900.0f, 700.0f, 500.0f, 100.0f})
    own.Rewards.push_back(
        ScoreGroup{EScoreGroup::Score, value, {}, {}, {}, "League_" + std::to_string(int(value)), {}});
  lobby->Back();
  Frames(3);
  // This board shares its id with the one just shown, so its cached result is cleared to make the
  // window ask again.
  LeaderboardsWindow::Scores().clear();
  lobby->OpenWindow(window, static_cast<const LeaderboardRewards*>(&own));
  Frames(4);
  ASSERT_EQ(GroupRows(), 5);
  EXPECT_EQ(window->ReachedRewardIndex(), 2) << "768 reaches groups 2, 3 and 4";
  auto row = [&](int i) {
    return window->_recordsContainer.Get()
        ->content()
        ->transform()
        ->GetChild(i)
        ->gameObject()
        ->GetComponent<View::UI::LeaderboardScoreGroupViewModel>();
  };
  // Every row is checked, not just row 2, because groups 3 and 4 are reached by score as well and
  // must stay unmarked.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row(i)->IsReached(), i == 2) << i;
  EXPECT_EQ(window->MyGroupName(), "League_700");

  // A finished period's reward waits in group 1: marked whatever the score, offered, and no mode switch.
  const int slot = own.Id.Element() & 15;
  // Each board has four bits in the mask, holding the group index plus one: 2 means group 1. Slot
  // 15 shifts by 60, hence the 64-bit operand.
  profile->MatchesMut()._multiplayerLeaderboardsReadyRewards = std::uint64_t{2} << (4 * slot);
  window->SwitchMode();
  Frames(3);
  EXPECT_FALSE(window->ShowScoreTable());
  // Feeds the window its present table again, so the marks are worked out anew with the waiting
  // reward and no request is needed.
  window->UpdateScore(own.Id, window->ScoreTable());
  EXPECT_TRUE(row(1)->IsReached());
  EXPECT_FALSE(row(2)->IsReached());
  ASSERT_TRUE(claimPopup->gameObject()->activeSelf());
  EXPECT_EQ(std::get<std::string>((*claimPopup->GetData().MessageParams)[0]), "League_900");
  // The popup's right choice sends the first claim, whose answer stays held. The direct Claim
  // after it must therefore add no second call.
  claimPopup->GetData().OnRightСhoiceClick();
  window->Claim();  // tapped again before the answer
  int claims = 0;
  for (const std::string& call : boards.Calls) claims += call.rfind("ClaimLeaderboard", 0) == 0 ? 1 : 0;
  EXPECT_EQ(claims, 1);
  boards.Held.back().SetResult(ApiResponse(EMessageStatus::Ok));
  Frames(2);
  window->Claim();
  claims = 0;
  for (const std::string& call : boards.Calls) claims += call.rfind("ClaimLeaderboard", 0) == 0 ? 1 : 0;
  EXPECT_EQ(claims, 2) << "free again after the answer";
  // Answers the second claim too, so no claim is still pending at teardown.
  boards.Held.back().SetResult(ApiResponse(EMessageStatus::Ok));
  Frames(2);
}

// 23 hours hold no whole day, and the added one gives 1. For the clock text, 2:59:30 plus a minute
// is 3:00:30, shown as hours and minutes with a leading space.
TEST_F(Leaderboards, TimeTextsAndPlainNicknames) {
  const std::int64_t hour = 3600 * Lumora::DateTime::TicksPerSecond;
  EXPECT_EQ(LeaderboardsWindow::DaysLeftUntil(23 * hour), 1);
  EXPECT_EQ(LeaderboardsWindow::TimeLeftUntil(2 * hour + 59 * 60 * Lumora::DateTime::TicksPerSecond +
                                              30 * Lumora::DateTime::TicksPerSecond),
            " 03:00");
  // The expected text is split after its first bracket because a hex escape takes in every hex
  // digit that follows, and the c of color is one.
  EXPECT_EQ(LeaderboardsWindow::PlainNick("<color=red>x</color>"),
            "\xEF\xBC\x9C"
            "color=red\xEF\xBC\x9Ex\xEF\xBC\x9C/color\xEF\xBC\x9E");
  const std::string longName(60, 'a');
  // size() counts bytes, which equals the character count here only because the name is plain
  // ASCII.
  EXPECT_EQ(LeaderboardsWindow::PlainNick(longName).size(), LeaderboardsWindow::MaxNickCharacters);
  EXPECT_EQ(LeaderboardsWindow::PlainNick("\xC3\xA9\xC3"), "\xC3\xA9")
      << "a cut character at the end is left out";
}

TEST_F(Leaderboards, ADestroyedWindowHearsNoMoreReplies) {
  OpenGroup();
  // The id is copied first, since the window may not be touched once it is destroyed.
  const GDI::EntityType id = window->CurrentSetting()->Id;
  Platform::Destroy(window->gameObject());
  // These frames let the deferred destruction run, and with it OnDestroy. The test has no value to
  // compare: it passes if the reply that follows does not crash.
  Frames(2);
  distributor->SyncLeaderboard(id, ScoreResult({}, ScoreItem(), 1));  // would reach a freed window
  SUCCEED();
}

}  // namespace
}  // namespace Korvane::Testing
