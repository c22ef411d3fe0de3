// Tests of the lobby popups driven through their widgets: the two-button popup's texts, buttons, close
// condition and periodic message (with a steady open popup allocating nothing), the not-enough-money
// states, the nickname filter and rule, the rename and profile-choice requests awaiting their own
// answers, the rate-us flow and the offline card.
#include <array>

#include "testing/alloc_counter.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/offline_sync_store_view_model.h"
#include "ui/lobby/shell/rate_us_popup_view.h"
#include "ui/lobby/shell/rename_popup_view.h"

namespace Korvane::Testing {
namespace {

using namespace View::UI;  // NOLINT: the classes under test

// [SECTION] ChoosePopupView

TEST_F(LobbyShellTest, TemplatesFormatWithTheirParamsAndMissingPlaceholdersStayEmpty) {
  // A nullopt in params means that no values were given, so the template is shown raw. An empty
  // TemplateArgs still goes through formatting.
  struct Case {
    const char* name;
    std::string t;
    std::optional<TemplateArgs> params;
    std::string shown;
  };
  // In the first case the single value 5 is padded to two arguments. The second one is empty, so
  // "{0} and {1}" gives "5 and " with its trailing space kept.
  const std::vector<Case> cases = {
      {"one value for two placeholders", "{0} and {1}", TemplateArgs{std::int64_t{5}}, "5 and "},
      {"no placeholder keeps the array", "Hello", TemplateArgs{std::int64_t{1}, std::string("x")}, "Hello"},
      {"no params: template unchanged", "{0} left", std::nullopt, "{0} left"},
      {"placeholder past the arguments", "[{3}]", TemplateArgs{std::int64_t{1}}, "[]"},
      {"format specifier", "{0:00}:{1:00}", TemplateArgs{std::int64_t{4}, std::int64_t{7}}, "04:07"},
      {"malformed shows unchanged", "{0", TemplateArgs{std::int64_t{1}}, "{0"},
      {"huge placeholder number", "{999999999999}", TemplateArgs{}, "{999999999999}"},
  };
  auto* popup = Popup<ChoosePopupView>("Choose");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The label carries the case's template as its own text, and Open replaces it with the
    // formatted result. A new label is therefore needed for each case.
    Platform::TextLabel* label = Label(popup, "Message", c.t);
    ChoosePopupView::Data data;
    data.MessageParams = c.params;
    popup->Open(data);
    EXPECT_EQ(label->text(), c.shown);
    popup->Close();
    // Destroyed at once, so that the next case's label is the only one bound to Message.
    Platform::DestroyImmediate(label->gameObject());
  }
  // Checked once after the loop, so it proves that some case logged the failure but not which one.
  EXPECT_TRUE(_log.Contains("template not formatted"));
}

// The size comes from counting braces, not from parsing placeholders. The result can be longer
// than needed, but it is never shorter than the arguments passed in.
TEST_F(LobbyShellTest, CheckArraySizeCountsEveryBraceAndPadsWithEmptyArguments) {
  const TemplateArgs two = {std::int64_t{1}, std::int64_t{2}};
  EXPECT_EQ(ChoosePopupView::CheckArraySize(two, "{0}"), two) << "fewer braces than arguments";
  EXPECT_EQ(ChoosePopupView::CheckArraySize(two, "{0}{1}{2}"),
            (TemplateArgs{std::int64_t{1}, std::int64_t{2}, std::monostate{}}));
  // "{{x}} {0}" holds three opening braces, two from the escape and one from the placeholder, so
  // an empty argument list grows to three.
  EXPECT_EQ(ChoosePopupView::CheckArraySize({}, "{{x}} {0}").size(), 3u) << "an escaped brace counts twice";
}

TEST_F(LobbyShellTest, ButtonsCloseThenRunSoAnActionMayOpenThePopupAgain) {
  auto* popup = Popup<ChoosePopupView>("Choose");
  Platform::TextLabel* title = Label(popup, "Title", "{0}");
  // The C in Choice is the Cyrillic letter here and in the Data members. The same name typed with
  // a Latin C would be a different name and would not match.
  Platform::Button* left = Button(popup, "LeftСhoice");
  Platform::Button* right = Button(popup, "RightСhoice");
  std::vector<std::string> ran;
  ChoosePopupView::Data again;
  again.TitleParams = TemplateArgs{std::string("second")};
  ChoosePopupView::Data data;
  data.TitleParams = TemplateArgs{std::string("first")};
  data.OnLeftСhoiceClick = [&] { ran.push_back("left"); };
  // If the popup ran the action first and closed afterwards, the Open in this lambda would be
  // undone at once. The active check after the right press depends on closing first.
  data.OnRightСhoiceClick = [&] {
    ran.push_back("right");
    popup->Open(again);
  };
  popup->Open(data);
  Frame();
  EXPECT_EQ(title->text(), "first");
  left->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  popup->Open(data);
  Frame();
  right->Press();
  EXPECT_EQ(ran, (std::vector<std::string>{"left", "right"}));
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "reopened by its own action";
  EXPECT_EQ(title->text(), "second");

  // An action whose target is gone does nothing.
  Platform::GameObject* target = Make("Target");
  // PopupAction ties the callback to the target's lifetime. The target is destroyed after Open, so
  // the check has to happen when the button is pressed and not when the data is stored.
  data.OnLeftСhoiceClick = PopupAction(target, [&] { ran.push_back("dead"); });
  popup->Open(data);
  Platform::DestroyImmediate(target);
  Frame();
  left->Press();
  // The count stays at 2 from the earlier left and right presses. The popup still closes, because
  // closing does not depend on the action.
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(LobbyShellTest, TheCloseConditionClosesInTheFirstFrameAndThePeriodicMessageFollowsEveryFrame) {
  auto* popup = Popup<ChoosePopupView>("Choose");
  ChoosePopupView::Data data;
  // The condition is already true at Open, yet the popup stays active until the first frame,
  // because frames evaluate it and Open does not.
  data.CloseCondition = [] { return true; };
  popup->Open(data);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());

  Platform::TextLabel* countdown = Label(popup, "PeriodicMessage", "{0:00}:{1:00}");
  TemplateArgs left = {std::int64_t{1}, std::int64_t{0}};
  bool done = false;
  ChoosePopupView::Data timer;
  // The explicit return type makes the lambda hand out a reference to left. Without it the lambda
  // would return a copy of the arguments. The variable must outlive the open popup.
  timer.PeriodicMessageParams = [&]() -> const TemplateArgs& { return left; };
  timer.CloseCondition = [&] { return done; };
  popup->Open(timer);
  // Open itself fills in the periodic text, so the first value shows before any frame has run.
  EXPECT_EQ(countdown->text(), "01:00");
  // Only the captured variable changes. The popup is not told, so the new text proves that it asks
  // for the parameters again in the frame.
  left = {std::int64_t{0}, std::int64_t{59}};
  Frame();
  EXPECT_EQ(countdown->text(), "00:59");
  done = true;
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());

  // A thousand frames of an open popup whose countdown rebinds every frame allocate nothing.
  done = false;
  // The opening and one frame run before the counter starts, which keeps one-time setup out of the
  // measurement.
  popup->Open(timer);
  Frame();
  ::Testing::AllocationCounter counter;
  for (int frame = 0; frame < 1000; ++frame) {
    // Writes into the existing variant element, so the test itself allocates nothing either. The
    // last pass has frame 999, and 999 % 60 is 39, hence "00:39" below.
    std::get<std::int64_t>(left[1]) = frame % 60;
    Frame();
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(countdown->text(), "00:39");
}

TEST_F(LobbyShellTest, NotEnoughMoneyShowsTheBankClosedOfflineExceptForWexel) {
  using S = NotEnoughMoneyPopup::StateType;
  using R = GDI::EResource;
  struct Case {
    R resource;
    S online;
    S offline;
  };
  // The hard and soft currencies have a separate bank-closed state. Wexel and weapon cards give
  // the same state online and offline.
  const std::array<Case, 4> cases = {{
      {R::MoneyHard, S::NotEnoughHardMoney, S::NotEnoughHardMoneyBankClosed},
      {R::MoneySoft, S::NotEnoughSoftMoney, S::NotEnoughSoftMoneyBankClosed},
      {R::MoneyWexel, S::NotEnoughWexel, S::NotEnoughWexel},
      {R::CardsWeapon, S::NotEnoughResources, S::NotEnoughResources},
  }};
  auto* popup = Popup<NotEnoughMoneyPopup>("NotEnoughMoney");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.resource));
    popup->Open(c.resource, {});
    // The flag changes while the popup is already open and State is read again without reopening,
    // so the state has to be worked out on each read.
    LobbyRoot::Internal::Online = true;
    EXPECT_EQ(popup->State(), c.online);
    LobbyRoot::Internal::Online = false;
    EXPECT_EQ(popup->State(), c.offline);
  }
  // Runs with Online still false from the last case, so the button is hidden even when offline.
  EXPECT_FALSE(Popup<BanPopupView>("Ban")->ShowButtonOfflineMode());
}

// [SECTION] Nickname

TEST_F(LobbyShellTest, TheNicknameFieldFiltersEachTypedCharacter) {
  // The input is added before the validator, which attaches itself to the input on the same
  // object.
  Platform::GameObject* field = Make("NickField");
  auto* input = field->AddComponent<Platform::TextInput>();
  field->AddComponent<InputFieldNicknameValidator>();
  struct Case {
    const char* name;
    char32_t typed;
    bool accepted;
  };
  // The Kelvin sign folds to the letter k in Unicode case mapping, so a filter that ignores case
  // through Unicode rules would wrongly let it in. Only ASCII letters are meant to pass.
  const std::vector<Case> cases = {
      {"upper-case letter", U'A', true},
      {"lower-case letter", U'b', true},
      {"low line", U'_', true},
      {"digit", U'9', true},
      {"quotation mark", U'\u2019', true},
      {"space", U' ', false},
      {"percent sign", U'%', false},
      {"Kelvin sign", U'\u212A', false},
      {"Cyrillic letter", U'\u0436', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied before each character, so that a refusal comes from the character and not from the
    // length limit.
    input->SetText("");
    EXPECT_EQ(input->Type(c.typed), c.accepted);
  }
  input->SetText("");
  // The text has 21 letters. TypeText returns how many were accepted, so the last three are
  // dropped.
  EXPECT_EQ(input->TypeText("abcdefghijklmnopqrstu"), 18) << "at most 18 characters";
  EXPECT_FALSE(input->Type(U'x', 0)) << "nor at the front of a full text";
  // Seventeen quotation marks take 51 bytes in UTF-8. A limit counted in bytes would already be
  // passed, while one counted in characters leaves room for exactly one more.
  input->SetText(
      "\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019\u2019"
      "\u2019");
  EXPECT_TRUE(input->Type(U'\u2019')) << "the 18th character, three bytes long";
  EXPECT_FALSE(input->Type(U'a'));

  Platform::GameObject* bare = Make("NoField");
  bare->AddComponent<InputFieldNicknameValidator>();  // nothing to install on: nothing happens
}

// Names are set directly on the popup, past the field's per-character filter, so IsValid is tested
// as a rule of its own.
TEST_F(LobbyShellTest, ANicknameIsValidByTheServersRule) {
  auto* popup = Popup<RenamePopupView>("Rename");
  struct Case {
    std::string name;
    bool valid;
  };
  // The length must be 3 to 18, with both edges covered: "ab" and 19 letters fail, "abc" and 18
  // letters pass. The hyphenated case shows that separators do not hide a reserved word.
  const std::vector<Case> cases = {
      {"", false},
      {"ab", false},
      {"abc", true},
      {"!!!", true},
      {"Admin1", false},
      {"x_s-u-p-p-o-r-t", false},
      {"a\u2019b", true},
      {"a b c", false},
      {std::string(19, 'a'), false},
      {std::string(18, 'a'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popup->SetNickName(c.name);
    EXPECT_EQ(popup->IsValid(), c.valid);
  }
}

TEST_F(LobbyShellTest, ARenameWaitsForItsOwnAnswerOnceThenClosesAndRunsTheConfirmAction) {
  auto* popup = Popup<RenamePopupView>("Rename");
  Platform::GameObject* fieldObject = Make("NickField", popup->gameObject());
  auto* field = fieldObject->AddComponent<Platform::TextInput>();
  fieldObject->AddComponent<InputFieldNicknameValidator>();
  auto* binder = fieldObject->AddComponent<Lumora::Binding::TextProInputBinder>();
  // The binder links the field and the popup's NickName both ways. The stored name appears in the
  // field, and typed text reaches the popup, which is what the confirm button sends.
  binder->_source.Component = popup;
  binder->_source.MemberName = "NickName";
  Platform::Button* confirm = Button(popup, "OnButtonConfirm");
  int confirmed = 0;
  // Set before Open, because an existing name is what makes this a rename and not a first naming.
  profile->InfoMut().Name = "Old";
  popup->Open([&] { ++confirmed; });
  Frame();
  EXPECT_FALSE(popup->FirstTimeChange());
  EXPECT_EQ(field->text(), "Old");

  field->SetText("");
  field->TypeText("ab");
  confirm->Press();
  EXPECT_TRUE(api.Calls.empty()) << "too short";
  field->TypeText("c");
  EXPECT_EQ(popup->NickName(), "abc");
  confirm->Press();
  // The second press comes while the first request is unanswered and must not add a call.
  confirm->Press();
  EXPECT_EQ(api.Calls, (std::vector<std::string>{"ChangeName('abc')"})) << "one rename in flight";
  Frame();
  EXPECT_TRUE(Blackout());
  EXPECT_TRUE(popup->gameObject()->activeSelf());

  // A refusal is used on purpose: the popup closes and runs the confirm action on this answer too,
  // not only on success.
  api.Answer(EMessageStatus::NotEnoughResources);
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(confirmed, 1);
  // The blackout is checked one frame after the popup has closed.
  Frame();
  EXPECT_FALSE(Blackout());

  // A request given up (the resend window cancels it) closes the popup too.
  popup->Open();
  Frame();
  EXPECT_EQ(popup->NickName(), "abc") << "the edited name stays between openings";
  confirm->Press();
  api.Cancel();
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(confirmed, 1);
}

TEST_F(LobbyShellTest, TheFirstNamingPopupClosesWhenTheNameArrivesWithASync) {
  auto* popup = Popup<RenamePopupView>("Rename");
  popup->Open();
  EXPECT_TRUE(popup->FirstTimeChange());
  Frame();
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  // No request was sent here. The popup notices the name in the cached profile during the next
  // frame and closes by itself.
  profile->InfoMut().Name = "Synced";
  Frame();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// [SECTION] Profile choice

TEST_F(LobbyShellTest, TheProfileChoiceShowsBothColumnsAndRefreshesItsParentsOnTheAnswer) {
  Platform::GameObject* screen = Make("Screen");
  auto* screenModel = screen->AddComponent<OfflineSyncStoreViewModel>();
  Platform::TextLabel* screenXp = Label(screenModel, "XPLimit");
  // The popup is created under the screen, so the screen's view model is one of its parents and
  // can be checked for a rebind later.
  auto* popup = Popup<ChooseProfilePopupView>("ChooseProfile", screen);
  Platform::TextLabel* otherName = Label(popup, "OtherProfileNickName", "<{0}>");
  Platform::TextLabel* otherRank = Label(popup, "OtherProfileRank", "{0}");
  Platform::TextLabel* localName = Label(popup, "LocalProfileNickName", "{0}");
  Platform::TextLabel* otherLevel = Label(popup, "OtherProfileLevel", "Lv {0}");
  Platform::Button* takeOther = Button(popup, "TakeOther");
  profile->InfoMut().Name = "Me";
  Profile::Store::ProfileDuplicateData other;
  other.Level = 12;
  other.Rank = 200;
  other.SoftMoney = 500;
  // The first 18 characters are kept, up to the digit 6. Then a zero-width space goes after each
  // "<" so that the tags are not read as markup. The added spaces do not count towards the 18.
  other.NickName = "<b>Boss</b>0123456789abcdefgh";
  popup->Open(Profile::Store::ConnectionId(Profile::Store::ETypeConnection::Facebook, "fb1"), other);
  Frame();
  EXPECT_EQ(localName->text(), "Me");
  EXPECT_EQ(otherLevel->text(), "Lv 12");
  EXPECT_EQ(popup->OtherProfileSoft(), 500);
  EXPECT_EQ(otherName->text(), "<<\u200Bb>Boss<\u200B/b>0123456>") << "markup defused, 18 characters";
  EXPECT_EQ(otherRank->text(), ChooseProfilePopupView::RankName(GDI::RanksInfo::RanksCount - 1))
      << "a rank past the table names the last rank";
  // Guards the comparison above, which would also hold if both names were empty.
  EXPECT_FALSE(otherRank->text().empty());

  takeOther->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf()) << "closed at once";
  ASSERT_EQ(api.Calls.size(), 1u);
  // Only the start and the end of the recorded call are compared, which leaves the text of the
  // connection id in between open.
  EXPECT_EQ(api.Calls[0].substr(0, 14), "ConnectWithId(");
  EXPECT_EQ(api.Calls[0].back(), ')');
  EXPECT_NE(api.Calls[0].find(",2)"), std::string::npos) << "TakeOther answers False";
  Frame();
  EXPECT_TRUE(Blackout());
  // Redraws are counted because the limit's text may stay the same after the answer, and comparing
  // texts would then miss the rebind.
  const int redraws = screenXp->RedrawCount();
  api.Answer(EMessageStatus::Ok);
  Frame();
  Frame();
  EXPECT_FALSE(Blackout());
  EXPECT_GT(screenXp->RedrawCount(), redraws) << "the screen holding the popup rebinds";
}

// [SECTION] Rate us, offline card

TEST_F(LobbyShellTest, RatingNeverShowsThePopupAgainAndOnlyFourOrFiveStarsOpenTheStore) {
  auto* popup = Popup<RateUsPopupView>("RateUs");
  Platform::Button* later = Button(popup, "Later");
  Platform::Button* three = Button(popup, "ChooseRate", "3");
  Platform::Button* rate = Button(popup, "Rate");
  popup->Open();
  Frame();
  later->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  popup->Open();
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "later leaves it free to open";
  Frame();
  three->Press();
  // The argument is compared with the chosen stars: with three chosen, 3 is included and 4 is not.
  EXPECT_TRUE(popup->IsRateMoreOrInclude(3));
  EXPECT_FALSE(popup->IsRateMoreOrInclude(4));
  rate->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // Three stars open no store page, but the rating still sets the flag that stops later openings.
  EXPECT_TRUE(Platform::UrlOpener::Opened().empty());
  EXPECT_TRUE(popup->IsDontShowAgain());
  popup->Open();
  EXPECT_FALSE(popup->gameObject()->activeSelf()) << "never again";

  // Clears the flag set by the three-star rating, since Open would otherwise do nothing and the
  // five-star path could not be reached.
  popup->SetToogleDontShowAgain(false);
  popup->Open();
  popup->ChooseRate(5);
  popup->Rate();
  EXPECT_EQ(Platform::UrlOpener::Opened(), (std::vector<std::string>{popup->ApplicationUrl()}));
  EXPECT_EQ(Platform::Preferences::GetInt("RateUsDontShowAgain"), 1);
}

TEST_F(LobbyShellTest, TheOfflineCardShowsHoursOfTheDayAndClampsTheXpLimit) {
  // The span is one day, 2 hours, 5 minutes and 7 seconds. The day is dropped and not turned into
  // 24 more hours.
  EXPECT_EQ(OfflineSyncStoreViewModel::FormatTimeLeft(Lumora::TimeSpan(1, 2, 5, 7)), "02:05:07");
  auto* card = Make("Card")->AddComponent<OfflineSyncStoreViewModel>();
  Profile::Store::StatsStore& stats = profile->StatsMut();
  const GDI::LevelsInfo& levels = *Profile::Store::CurrentInfo().Levels();
  // The card shows one point less than is missing to the next level: 1 missing gives 0, and 101
  // missing gives 100.
  stats.SetXp(levels.GetExperience(3) - 1);
  EXPECT_EQ(card->XPLimit(), "0") << "one point short";
  stats.SetXp(levels.GetExperience(3) - 101);
  EXPECT_EQ(card->XPLimit(), "100");
  // At the top level nothing is missing, so taking one away from an unsigned 0 would wrap to a
  // huge number. The limit has to stop at 0.
  stats.SetXp(UINT32_MAX);
  EXPECT_EQ(stats.XpToNextLevel(), 0u);
  EXPECT_EQ(card->XPLimit(), "0") << "the top level";
  EXPECT_EQ(card->OfflineXpPool(), -1);
  EXPECT_EQ(card->SoftMoneyLimit(), "0");
  EXPECT_FALSE(card->HaveLimitedRewards());
  // The XP pool alone is enough for limited rewards. Before this line it read -1 and there were
  // none.
  profile->SyncMut().OfflineModeXpPool = 5;
  EXPECT_TRUE(card->HaveLimitedRewards());
}

}  // namespace
}  // namespace Korvane::Testing
