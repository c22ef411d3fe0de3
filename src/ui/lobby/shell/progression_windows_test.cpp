// Tests of the profile, statistics and ranks windows and the contracts and tasks windows: values read
// from the profile cache over the shipped design data, buttons pressed through their click binders, and
// requests held by the test API until it answers, so that repeated taps and lost replies show.
#include <gtest/gtest.h>

#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/profile_windows.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using View::UI::ContractsWindow;
using View::UI::ContractViewModel;
using View::UI::Lobby;
using View::UI::PlayerIconViewModel;
using View::UI::ProfileStatsWindow;
using View::UI::ProfileWindow_v2;
using View::UI::StatisticsWindow;
using View::UI::TasksWindow;
using RewardLineItem = GDI::Quests::QuestsInfo::RewardLineItem;

// Also holds icon changes, contract claims and resets until the test answers them.
class HeldProfileApi final : public Profile::Api::Testing::RecordingProfileApi {
 public:
  // Unanswered requests in the order they were sent; Answer completes the oldest.
  std::vector<Platform::TaskCompletionSource<ApiResponse>> Pending;
  // The base call runs first so that the request is recorded in Calls; its own task is then
  // dropped for one that waits for Answer. The three overrides below work alike.
  ApiTask ChangeProfileIcon(std::uint16_t i) override {
    return Hold(RecordingProfileApi::ChangeProfileIcon(i));
  }
  ApiTask ContractsClaim(GDI::Quests::EQuestGroup g, std::uint8_t i) override {
    return Hold(RecordingProfileApi::ContractsClaim(g, i));
  }
  ApiTask ContractsClaimLine(GDI::Quests::EQuestGroup g, std::uint8_t i) override {
    return Hold(RecordingProfileApi::ContractsClaimLine(g, i));
  }
  ApiTask ContractsReset(GDI::Quests::EQuestGroup g, bool pay) override {
    return Hold(RecordingProfileApi::ContractsReset(g, pay));
  }
  void Answer(EMessageStatus status) {
    ASSERT_FALSE(Pending.empty());
    // The source is moved out and its slot erased before the result is set, so a request sent
    // while the result is delivered can add to Pending without disturbing this one.
    Platform::TaskCompletionSource<ApiResponse> first = std::move(Pending.front());
    Pending.erase(Pending.begin());
    first.SetResult(ApiResponse(status));
  }

 private:
  ApiTask Hold(ApiTask recorded) {
    static_cast<void>(recorded);
    // The task belongs to the source just added, so the caller stays suspended until Answer
    // reaches that entry.
    Pending.emplace_back();
    return Pending.back().Task();
  }
};

class ProgressionWindows : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    // A plain pointer to a fixture member: TearDown has to clear it before the fixture is
    // destroyed.
    View::UI::LobbyRoot::Internal::Api = &held;
    Platform::GameObject* cameraObject = Make("LobbyCamera");
    camera = cameraObject->AddComponent<Platform::Camera>();
    camera->isMainCamera = true;
    // Starts with no layers, so a set 0x800 bit later can only come from the code under test.
    camera->cullingMask = 0;
    // Kept inactive while the windows and popups are added and wired; SetActive below wakes the
    // finished tree.
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<Lobby>();
    home = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    profileWindow = Make("ProfileWindow_v2", root, false)->AddComponent<ProfileWindow_v2>();
    statistics = Make("StatisticsWindow", root, false)->AddComponent<StatisticsWindow>();
    contracts = Make("ContractsWindow", root, false)->AddComponent<ContractsWindow>();
    rename = Popup<View::UI::RenamePopupView>("RenamePopup", root);
    notEnough = Popup<View::UI::NotEnoughMoneyPopup>("NotEnoughMoneyPopup", root);
    noConnection = Popup<View::UI::ChoosePopupView>("NoConnectionPopup", root);
    resetPopup = Popup<View::UI::ChoosePopupView>("ResetPopup", root);
    // This popup hangs on the contracts window itself, unlike the shared ones assigned to the
    // lobby below.
    contracts->_resetQuestsPopup = resetPopup;
    lobby->_desktopWindow = home;
    lobby->_profileWindow_v2 = profileWindow;
    lobby->_statisticsWindow = statistics;
    lobby->_contractsWindow = contracts;
    lobby->_renamePopupView = rename;
    lobby->_notEnoughMoneyPopup = notEnough;
    lobby->_noConnectionPopup = noConnection;
    root->SetActive(true);
    Frame();
  }
  void TearDown() override {
    // Cleared before the base teardown, so nothing that runs there reaches the held API.
    View::UI::LobbyRoot::Internal::Api = nullptr;
    LobbyShellTest::TearDown();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Counts recorded calls that start with the prefix. A bare name also matches longer names, so
  // "ContractsClaim" would count ContractsClaimLine too, while "ContractsClaim(0,2)" pins the call
  // and its arguments.
  int Sent(const std::string& prefix) const {
    int n = 0;
    for (const std::string& call : held.Calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  HeldProfileApi held;
  Platform::Camera* camera = nullptr;
  Lobby* lobby = nullptr;
  Lumora::UI::UIWindow* home = nullptr;
  ProfileWindow_v2* profileWindow = nullptr;
  StatisticsWindow* statistics = nullptr;
  ContractsWindow* contracts = nullptr;
  View::UI::RenamePopupView* rename = nullptr;
  View::UI::NotEnoughMoneyPopup* notEnough = nullptr;
  View::UI::ChoosePopupView* noConnection = nullptr;
  View::UI::ChoosePopupView* resetPopup = nullptr;
};

// [SECTION] Profile windows

TEST_F(ProgressionWindows, StatisticsReadTheCacheWithTheirZeroCases) {
  auto& stats = profile->StatsMut();
  stats.Kills = 10;
  stats.Deaths = 0;
  stats.Wins = 1;
  stats.Looses = 2;
  // No shots but four hits: the accuracy has a zero divisor while its numerator isn't zero.
  stats.Shoots = 0;
  stats.Hits = 4;
  stats.HeadShots = 1;
  stats.InternalGlory = 0;
  EXPECT_FLOAT_EQ(statistics->KillPerDie(), 10.0f) << "no deaths: the kills";
  // One win in three battles is 33.3 percent, shown without the fraction.
  EXPECT_EQ(statistics->WinPercent(), "33%");
  EXPECT_EQ(statistics->AverageAccuracy(), "00%") << "no shots";
  // One headshot out of four hits; the ten kills play no part.
  EXPECT_EQ(statistics->HeadshotPercentPerBattle(), "25%");
  EXPECT_FALSE(statistics->HaveRank());
  // Both counts near the top of 32 bits: summed in 64, half of them are wins.
  stats.Wins = 0xFFFFFFF0u;
  // In 32 bits the sum would wrap to 0xFFFFFFE0, nearly the same as the wins, and the share would
  // come out near 100 percent.
  stats.Looses = 0xFFFFFFF0u;
  EXPECT_EQ(statistics->WinPercent(), "50%");
  stats.Kills = 9;
  stats.Deaths = 4;
  // 9 / 4 keeps its fraction; an integer division would give 2.
  EXPECT_FLOAT_EQ(statistics->KillPerDie(), 2.25f);
  EXPECT_EQ(ProfileStatsWindow::Percent(0, 0), "00%");
}

TEST_F(ProgressionWindows, ThePublicIdGoesToTheClipboardWithItsLogLine) {
  profile->InfoMut().PublicId = "K-7731";
  lobby->OpenWindow(statistics);
  Frames(3);
  std::vector<std::string> lines;
  // The listener holds a reference to the local list, so it is removed again before that list goes
  // out of scope.
  const Lumora::EventToken token = Common::Engine::Game::AddGameLog(
      [&](Common::Engine::GameNotificationType, const std::string& text) { lines.push_back(text); });
  Button(statistics, "PublicIdCopyToBuffer")->Press();
  Common::Engine::Game::RemoveGameLog(token);
  EXPECT_EQ(Platform::Clipboard::GetText(), "K-7731");
  // Comparing the whole list also shows that one press logs exactly one line.
  EXPECT_EQ(lines, std::vector<std::string>{"id copied to clipboard!"});
}

TEST_F(ProgressionWindows, EquipSendsTheClickedIconOnlyAfterAClickAndClearsTheOldSelection) {
  lobby->OpenWindow(profileWindow, std::int32_t{0});
  Frames(3);
  Platform::Button* equip = Button(profileWindow, "EquipButtonClick");
  // Opening the window on a tab selects no icon, so this press has nothing to send.
  equip->Press();
  Frames(2);
  EXPECT_EQ(Sent("ChangeProfileIcon"), 0) << "nothing clicked yet";

  PlayerIconViewModel* icons[2];
  for (int i = 0; i < 2; ++i) {
    Platform::GameObject* object = Make("Icon" + std::to_string(i), profileWindow->gameObject());
    icons[i] = object->AddComponent<PlayerIconViewModel>();
    // The icons get the indices 3 and 4, and their clicks go to the window, which keeps the
    // selection. The second icon is therefore the one expected as ChangeProfileIcon(4).
    icons[i]->Setup([this](PlayerIconViewModel& icon) { profileWindow->ProfileIconClick(icon); }, i + 3,
                    false);
  }
  Button(icons[0], "ProfileIconClick")->Press();
  Button(icons[1], "ProfileIconClick")->Press();
  EXPECT_FALSE(icons[0]->IsIconSelected()) << "the earlier pick is cleared";
  EXPECT_TRUE(icons[1]->IsIconSelected());
  EXPECT_EQ(profileWindow->SelectedPlayerIcon(), icons[1]);
  equip->Press();
  // One frame lets the press turn into a recorded request; the reply is still held at this point.
  Frames(1);
  EXPECT_EQ(Sent("ChangeProfileIcon(4)"), 1);
  held.Answer(EMessageStatus::NotEnoughResources);  // a refusal only rebinds
  Frames(2);
  // Still one call in total: the refused change isn't sent again.
  EXPECT_EQ(Sent("ChangeProfileIcon"), 1);
}

TEST_F(ProgressionWindows, RenameOpensThePopupWhenFreeOrAffordableElseTheMoneyPopup) {
  lobby->OpenWindow(profileWindow, std::int32_t{0});
  Frames(3);
  profile->InfoMut().RenameNicknameCount = 0;  // within the free count
  // With every balance at zero, a popup that opens can only be explained by the free rename.
  profile->ResourcesMut().SetSoftMoneyMut(0);
  profile->ResourcesMut().SetHardMoneyMut(0);
  profile->ResourcesMut().SetWexelMut(0);
  Platform::Button* button = Button(profileWindow, "RenameNicknameClick");
  button->Press();
  EXPECT_TRUE(rename->gameObject()->activeSelf()) << "free whatever the balance";
  // Hidden by hand so that the next check sees the effect of the next press alone.
  rename->gameObject()->SetActive(false);

  while (profile->Info().CalculateRenameNicknamePrice().Amount == 0) ++profile->InfoMut().RenameNicknameCount;
  // The loop above raised the rename count until a price applied, so the test doesn't depend on
  // how many free renames the design data grants.
  const GDI::Loot::Price price = profile->Info().CalculateRenameNicknamePrice();
  ASSERT_GT(price.Amount, 0u);
  button->Press();
  EXPECT_FALSE(rename->gameObject()->activeSelf());
  EXPECT_TRUE(notEnough->gameObject()->activeSelf());
  notEnough->gameObject()->SetActive(false);

  // All three currencies are filled because the design data decides which one the price is in.
  profile->ResourcesMut().SetSoftMoneyMut(price.Amount * 2);
  profile->ResourcesMut().SetHardMoneyMut(price.Amount * 2);
  profile->ResourcesMut().SetWexelMut(static_cast<std::uint16_t>(price.Amount * 2));
  button->Press();
  EXPECT_TRUE(rename->gameObject()->activeSelf());
}

TEST_F(ProgressionWindows, ShowingTheProfileDrawsTheCharactersAtTheTabAndHidingStops) {
  // The number passed on opening is the tab to show, as the check on Tab confirms.
  lobby->OpenWindow(profileWindow, std::int32_t{2});
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), profileWindow);
  EXPECT_EQ(profileWindow->Tab(), 2);
  // 0x800 is the characters' layer bit; the mask began at zero, so showing the window has set it.
  EXPECT_NE(camera->cullingMask & 0x800, 0);
  // The last argument picks the binder by its parameter, since several buttons could call
  // ActivateTab.
  Button(profileWindow, "ActivateTab", "1")->Press();
  EXPECT_EQ(profileWindow->Tab(), 1);
  lobby->Back();
  Frames(3);
  EXPECT_EQ(camera->cullingMask & 0x800, 0);
}

// [SECTION] Contracts

TEST_F(ProgressionWindows, MarkersFollowTheScoreAndTheirClaimedBits) {
  // Three markers at scores 10, 20 and 40, with empty rewards because only the scores matter here.
  const std::vector<RewardLineItem> line = {{10, {}}, {20, {}}, {40, {}}};
  struct Case {
    std::uint16_t score;
    std::uint16_t claimed;
    std::vector<std::int32_t> states;
  };
  // States: 0 is not reached, 1 is the next marker to reach, 2 is reached and unclaimed, 3 is
  // claimed. A score of 25 passes 10 and 20 and leaves 40 next, giving {2, 2, 1}; with bits 0b011
  // the first two become 3. In {1, 0, 3} the claimed bit decides although the score is 0.
  for (const Case& c : {Case{0, 0, {1, 0, 0}}, Case{10, 0, {2, 1, 0}}, Case{25, 0, {2, 2, 1}},
                        Case{25, 0b011, {3, 3, 1}}, Case{0, 0b100, {1, 0, 3}}, Case{99, 0, {2, 2, 2}}}) {
    ContractsWindow::ContractsPackData data;
    data.Score = c.score;
    data.ClaimedBits = c.claimed;
    for (std::size_t i = 0; i < line.size(); ++i)
      EXPECT_EQ(ContractsWindow::MarkerState(data, line, i), c.states[i]) << c.score << " marker " << i;
  }
  // Three markers cut the line into quarters. A score of 5 is half way to 10, so it fills half of
  // the first quarter: 0.125.
  EXPECT_FLOAT_EQ(ContractsWindow::LineProgress(5, line), 0.125f);
  // 30 has passed two markers (0.5) and is half way from 20 to 40, which adds half a quarter.
  EXPECT_FLOAT_EQ(ContractsWindow::LineProgress(30, line), 0.5f + 0.125f);
  EXPECT_FLOAT_EQ(ContractsWindow::LineProgress(40, line), 1.0f) << "past the last marker";
  // An empty line counts as complete, with no division by a marker score.
  EXPECT_FLOAT_EQ(ContractsWindow::LineProgress(0, {}), 1.0f);
  // A score equal to a marker has reached it, so the next one is 20 and not 10.
  EXPECT_EQ(ContractsWindow::NextRewardScore(10, line), 20);
  EXPECT_EQ(ContractsWindow::NextRewardScore(40, line), 10) << "all reached: the first marker's score";
}

TEST_F(ProgressionWindows, CountdownTexts) {
  // From a full day upwards only the whole days are shown: one day and three hours reads "1".
  // Below a day the text is hours and minutes.
  EXPECT_EQ(ContractsWindow::FormatResetTime(86400 + 3 * 3600), "1");
  EXPECT_EQ(ContractsWindow::FormatResetTime(5 * 3600 + 7 * 60), "05:07");
  EXPECT_EQ(ContractsWindow::FormatResetTime(-30), "00:00");
  // The contract cooldown is measured in ticks, unlike the plain seconds of the other two
  // formatters.
  const std::int64_t second = Lumora::DateTime::TicksPerSecond;
  EXPECT_EQ(ContractViewModel::FormatCooldown(-5 * second), "00:00:00") << "an ended cooldown";
  // 26 h and 61 s are one day, 2 h, 1 min and 1 s; the day is left out of the text.
  EXPECT_EQ(ContractViewModel::FormatCooldown((26 * 3600 + 61) * second), "02:01:01") << "days dropped";
  // The argument is the second of the day and the result is the time left until 04:00. At 04:00:00
  // nothing is left; one second later the count runs to the next day's 04:00.
  EXPECT_EQ(TasksWindow::FormatResetTimeLeft(4 * 3600), "00:00:00") << "exactly at 04:00";
  EXPECT_EQ(TasksWindow::FormatResetTimeLeft(4 * 3600 + 1), "23:59:59");
  EXPECT_EQ(TasksWindow::FormatResetTimeLeft(3 * 3600 + 59 * 60 + 30), "00:00:30");
}

TEST_F(ProgressionWindows, TheHeaderGroupKeepsTheLastGroupAndABadGroupIsRefused) {
  // Shows group 1 first, so that the reopening below has a group to keep that isn't the default 0.
  contracts->Open(1, Lobby::EOpenType::Open);
  Frames(3);
  EXPECT_EQ(contracts->Group(), GDI::Quests::EQuestGroup::Hotel);
  lobby->Back();
  Frames(3);
  contracts->Open(ContractsWindow::KeepGroup, Lobby::EOpenType::Open);
  Frames(3);
  EXPECT_EQ(contracts->Group(), GDI::Quests::EQuestGroup::Hotel) << "255 keeps the group shown last";
  // An index without a group leaves the selection as it was and logs the refusal.
  contracts->SelectContractsPack(7);
  EXPECT_EQ(contracts->Group(), GDI::Quests::EQuestGroup::Hotel);
  EXPECT_TRUE(_log.Contains("[ContractsWindow] - SelectContractsPack: no group 7"));
}

TEST_F(ProgressionWindows, OnlyUnlockedGroupsAreSteppedTo) {
  // The lowest level, so that level requirements in the design data can lock groups.
  profile->StatsMut()._level = 0;
  contracts->Open(0, Lobby::EOpenType::Open);
  Frames(3);
  const bool hotelLocked = contracts->IsGroupLocked(1);
  const bool airportLocked = contracts->IsGroupLocked(2);
  Button(contracts, "NextContractsPack")->Press();
  // The expectation follows the locks reported by the window: stepping on from Cuba takes Hotel if
  // it is open, else Airport, else it comes round to Cuba again.
  const auto expected = !hotelLocked     ? GDI::Quests::EQuestGroup::Hotel
                        : !airportLocked ? GDI::Quests::EQuestGroup::Airport
                                         : GDI::Quests::EQuestGroup::Cuba;
  EXPECT_EQ(contracts->Group(), expected);
  if (hotelLocked && airportLocked) {
    Button(contracts, "PrevContractsPack")->Press();
    EXPECT_EQ(contracts->Group(), GDI::Quests::EQuestGroup::Cuba) << "only Cuba unlocked: both keep it";
  }
}

TEST_F(ProgressionWindows, AResetAsksFirstSendsOncePerConfirmationAndSurvivesALostReply) {
  // The connection is checked before the price or the confirmation, so being offline shows its own
  // popup.
  View::UI::LobbyRoot::Internal::Online = false;
  contracts->Open(0, Lobby::EOpenType::Open);
  Frames(3);
  Platform::Button* reset = Button(contracts, "ResetContracts");
  reset->Press();
  EXPECT_TRUE(noConnection->gameObject()->activeSelf()) << "offline";
  noConnection->gameObject()->SetActive(false);

  View::UI::LobbyRoot::Internal::Online = true;
  // Read from the design data, so the balances below are set relative to the shipped price.
  const GDI::Loot::Price price = Common::Engine::Game::Info()->Quests()->ContractsResetPrice();
  ASSERT_GT(price.Amount, 0u);
  // The second placeholder has no argument and turns into nothing instead of staying in the text.
  EXPECT_EQ(contracts->PriceReset("Reset {0}{1}"), "Reset " + std::to_string(price.Amount))
      << "one argument, nothing read past it";
  profile->ResourcesMut().SetSoftMoneyMut(0);
  profile->ResourcesMut().SetHardMoneyMut(0);
  reset->Press();
  EXPECT_TRUE(notEnough->gameObject()->activeSelf()) << "short of the price";
  EXPECT_FALSE(resetPopup->gameObject()->activeSelf());
  notEnough->gameObject()->SetActive(false);

  profile->ResourcesMut().SetSoftMoneyMut(price.Amount * 3);
  profile->ResourcesMut().SetHardMoneyMut(price.Amount * 3);
  reset->Press();
  ASSERT_TRUE(resetPopup->gameObject()->activeSelf());
  // The message gets the amount first and the currency's localization key second; the checks below
  // depend on that order and on the stored types.
  const auto& params = *resetPopup->GetData().MessageParams;
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(std::get<std::int64_t>(params[0]), price.Amount);
  EXPECT_EQ(std::get<std::string>(params[1]), GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr()));
  EXPECT_FALSE(resetPopup->GetData().OnLeftСhoiceClick);
  // Both confirmations run while the API still holds the first request, so the second has to be
  // stopped by the in-flight state.
  resetPopup->GetData().OnRightСhoiceClick();
  resetPopup->GetData().OnRightСhoiceClick();  // a second confirmation before the answer
  Frames(2);
  EXPECT_EQ(Sent("ContractsReset(0,true)"), 1) << "one paid reset in flight";
  held.Answer(EMessageStatus::TimeOut);  // the reply was lost
  Frames(2);
  // A timeout has to end the in-flight state as well, or no later reset could be sent.
  EXPECT_FALSE(contracts->ResetInFlight());
  reset->Press();
  resetPopup->GetData().OnRightСhoiceClick();
  Frames(2);
  EXPECT_EQ(Sent("ContractsReset"), 2) << "a later reset is sent and answered";
  // Leaves no request waiting, and shows that a successful reply clears the state too.
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  EXPECT_FALSE(contracts->ResetInFlight());
}

TEST_F(ProgressionWindows, AClaimTappedTwiceIsSentOnceAndTheLoadingScreenCardClaimsNothing) {
  contracts->Open(0, Lobby::EOpenType::Open);
  Frames(3);
  Platform::GameObject* cardObject = Make("Card", contracts->gameObject());
  auto* card = cardObject->AddComponent<ContractViewModel>();
  // The item and the index passed are both 2, which is the number expected in the recorded claim.
  card->Setup(contracts, contracts->Data().Items[2], GDI::Quests::EQuestGroup::Cuba, 2);
  Platform::Button* claim = Button(card, "ClaimReward");
  claim->Press();
  // The first claim is still unanswered here, so this tap must not send another.
  claim->Press();
  Frames(2);
  EXPECT_EQ(Sent("ContractsClaim(0,2)"), 1);
  held.Answer(EMessageStatus::Ok);
  Frames(2);
  claim->Press();
  Frames(1);
  EXPECT_EQ(Sent("ContractsClaim(0,2)"), 2) << "free again after the answer";
  // Answers the second claim with a refusal, so no request is left waiting when the loading card
  // is tried.
  held.Answer(EMessageStatus::IncorrectArguments);
  Frames(1);

  auto* loading = Make("LoadingCard")->AddComponent<ContractViewModel>();
  // A card without a window, as on a loading screen: it displays the contract but has nowhere to
  // send a claim.
  loading->Setup(nullptr, contracts->Data().Items[0], GDI::Quests::EQuestGroup::Cuba, 0);
  loading->ClaimReward();
  Frames(2);
  // The count stays at the two claims sent by the first card.
  EXPECT_EQ(Sent("ContractsClaim"), 2);
  EXPECT_EQ(loading->Complexity(), 0);
  EXPECT_EQ(card->Complexity(), 1);
}

TEST_F(ProgressionWindows, TaskRowsShowProgressAndRowsPastTheTableShowZero) {
  // Inactive until its container and row template are assigned below.
  Platform::GameObject* windowObject = Make("TasksWindow", lobby->gameObject(), false);
  auto* tasks = windowObject->AddComponent<TasksWindow>();
  Platform::GameObject* container = Make("Rows", windowObject);
  // Serves as the template that the window copies for its rows; it sits outside the container, so
  // it doesn't add to the child count.
  auto* row = Make("Row", windowObject)->AddComponent<Lumora::Binding::BindableDataStore>();
  tasks->_recordsContainer = &container->transform();
  tasks->_recordPrefab = row;
  windowObject->SetActive(true);
  // 255 marks a claimed task instead of measuring progress, yet the row's text prints it as it is.
  profile->QuestsMut().ProgressByTask[0] = 255;  // claimed
  profile->QuestsMut().ProgressByTask[1] = 0;
  tasks->Show(false);
  const auto& list = Common::Engine::Game::Info()->Quests()->TaskList();
  // Each task in the design data gets one row.
  ASSERT_EQ(container->transform().childCount(), static_cast<int>(list.size()));
  ASSERT_FALSE(list.empty());
  auto* first =
      container->transform().GetChild(0)->gameObject()->GetComponent<Lumora::Binding::BindableDataStore>();
  EXPECT_TRUE(first->GetBoolean("IsReached")) << "a claimed task counts as reached";
  EXPECT_EQ(first->GetString("Value"), "255/" + std::to_string(list[0].Count));
  EXPECT_FALSE(row->gameObject()->activeSelf()) << "the template is hidden";
}

}  // namespace
}  // namespace Korvane::Testing
