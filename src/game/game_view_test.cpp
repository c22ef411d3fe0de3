// Tests of the game view: the blackout slots and their display, tickets, the public id, the canvas camera,
// the camera shakes, Init's wiring, the language rebind and its guard, memory release, the removal of
// Init's subscriptions, and a steady frame step that allocates nothing.
#include "game/game_view.h"

#include "game/error_popup_view.h"
#include "game/game_view_test_support_test.h"
#include "game/localized_text.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "testing/alloc_counter.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/binding_test_fixture.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::Testing {
namespace {

using Alpha = GameView::EAlphaChanel;
using Common::Engine::Game;

class GameViewFrame : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    MakeGameView();
    // One frame runs before each test body, so the view has already been through an Update.
    Frame();
  }
  // These helpers read the widgets and not the slots, so a test sees what the player would see.
  // The slots reach the widgets only in Update, hence the Frame calls before each check.
  float ShownAlpha() const { return view->_blackOut->GetComponent<Platform::CanvasGroup>()->alpha; }
  bool PanelShown() const { return view->_blackOut->activeSelf(); }
  const std::string& ShownMessage() const { return view->_blackOutMessage->text(); }
};

// [SECTION] Blackouts

TEST_F(GameViewFrame, OpaqueForOneSecondUnderATranslucentMessageDarkensFullyUntilItExpires) {
  // -5 is neither a slot nor NoTicket, so the checks below prove that the calls wrote the tickets.
  std::int32_t opaque = -5;
  std::int32_t translucent = -5;
  GameView::ShowBlackout(1.0f, opaque, Alpha::Opaque);
  GameView::ShowBlackoutWithMessage(5.0f, "Connecting", translucent, Alpha::Translucent);
  EXPECT_EQ(opaque, 0);
  EXPECT_EQ(translucent, 1);
  // Both slots are active at 0.5 s. The message comes from slot 1, which expires last, and the
  // full darkness from slot 0.
  Frame(0.5);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(ShownMessage(), "Connecting") << "the slot that expires last is displayed";
  EXPECT_FLOAT_EQ(ShownAlpha(), 1.0f);
  // At 1.5 s the opaque slot has expired, so the translucent one falls back to its own 0.75.
  Frame(1.0);
  EXPECT_EQ(ShownMessage(), "Connecting");
  EXPECT_FLOAT_EQ(ShownAlpha(), 0.75f);
  // At 5.5 s the second slot, due at 5 s, is over as well.
  Frame(4.0);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(ShownMessage(), "");
}

TEST_F(GameViewFrame, AlphaFollowsTheDisplayedChannelAndTheOtherActiveSlots) {
  struct Case {
    const char* name;
    std::vector<Alpha> earlierSlots;  // expire before the displayed one
    Alpha displayed;
    float alpha;
  };
  // The last row uses a value outside the enumerators; the cast is well defined because the enum
  // has a fixed underlying type. It must get the fallback alpha of 0.75.
  const Case cases[] = {
      {"transparent alone blocks without darkening", {}, Alpha::Transparent, 0.0f},
      {"transparent over translucent", {Alpha::Translucent}, Alpha::Transparent, 0.75f},
      {"transparent over opaque", {Alpha::Translucent, Alpha::Opaque}, Alpha::Transparent, 1.0f},
      {"translucent alone", {}, Alpha::Translucent, 0.75f},
      {"translucent over opaque", {Alpha::Opaque}, Alpha::Translucent, 1.0f},
      {"opaque alone", {}, Alpha::Opaque, 1.0f},
      {"opaque over transparent", {Alpha::Transparent}, Alpha::Opaque, 1.0f},
      {"unknown channel", {}, static_cast<Alpha>(7), 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the slots of the previous case; its 3 s blackout would otherwise still be active and
    // colour the result of this one.
    GameView::DisableAllBlackout();
    std::int32_t ticket = 0;
    // The earlier slots last 2 s and the tested one 3 s, so the tested one is displayed. Sharing
    // one ticket is fine here, since no slot is ended through it.
    for (Alpha earlier : c.earlierSlots) GameView::ShowBlackout(2.0f, ticket, earlier);
    GameView::ShowBlackout(3.0f, ticket, c.displayed);
    Frame();
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(ShownAlpha(), c.alpha);
  }
}

TEST_F(GameViewFrame, EqualExpiriesDisplayTheLowerSlot) {
  std::int32_t first = 0;
  std::int32_t second = 0;
  // Both calls fall in the same frame, so the two expiries are computed from the same time and are
  // exactly equal.
  GameView::ShowBlackoutWithMessage(2.0f, "first", first);
  GameView::ShowBlackoutWithMessage(2.0f, "second", second);
  Frame();
  EXPECT_EQ(ShownMessage(), "first");
}

TEST_F(GameViewFrame, DisablingEndsTheSlotAndEmptiesTheTicket) {
  std::int32_t ticket = 0;
  GameView::ShowBlackout(10.0f, ticket);
  GameView::DisableBlackout(ticket);
  EXPECT_EQ(ticket, GameView::NoTicket);
  Frame();
  EXPECT_FALSE(PanelShown()) << "with no delay the slot is inactive at once";

  // The ticket is NoTicket by now, so even a delay of 5 s cannot bring the blackout back.
  GameView::DisableBlackout(ticket, 5.0f);  // disabling again changes nothing
  Frame();
  EXPECT_FALSE(PanelShown());

  // 20 is the first index past the slot array, the upper edge of the range check.
  std::int32_t outside = 20;
  GameView::DisableBlackout(outside, 5.0f);
  EXPECT_EQ(outside, 20) << "a ticket of 20 or more is left as it is";
}

TEST_F(GameViewFrame, DisablingAnExpiredTicketWithADelayShowsItsBlackoutAgainForTheDelay) {
  std::int32_t ticket = 0;
  GameView::ShowBlackoutWithMessage(1.0f, "old", ticket);
  // A copy is needed because DisableBlackout empties the ticket, while the last check still has to
  // find the slot.
  const std::int32_t kept = ticket;
  Frame(2.0);
  EXPECT_FALSE(PanelShown());
  // The slot expired at 1 s. Disabling it at 2 s with a delay of 2 moves the expiry to 4 s, so it
  // shows at 3 s and is gone at 4.5 s.
  GameView::DisableBlackout(ticket, 2.0f);
  Frame(1.0);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(ShownMessage(), "old");
  Frame(1.5);
  EXPECT_FALSE(PanelShown());
  // Expiry does not erase the message; it stays in the slot until the next holder overwrites it.
  EXPECT_EQ(view->Blackout(kept).Message, "old");
}

TEST_F(GameViewFrame, WithEverySlotBusyANewBlackoutHoldsNoSlotAndItsDisableEndsNobodyElses) {
  std::vector<std::int32_t> tickets(GameView::BlackoutCount, -9);
  for (std::int32_t& t : tickets) GameView::ShowBlackout(10.0f, t);
  // Slots are handed out in rising order, so the tickets are 0 to 19 and none is left free.
  for (int i = 0; i < GameView::BlackoutCount; ++i) EXPECT_EQ(tickets[static_cast<std::size_t>(i)], i);

  // Starts as the number of a busy slot. If the refused call left it alone, the DisableBlackout
  // below would end the blackout of slot 7's holder.
  std::int32_t late = 7;
  GameView::ShowBlackoutWithMessage(10.0f, "late", late, Alpha::Opaque);
  EXPECT_EQ(late, GameView::NoTicket);
  GameView::DisableBlackout(late);
  Frame();
  EXPECT_GT(view->Blackout(0).Timeout, static_cast<float>(Platform::Clock::Default().Time()))
      << "slot 0 still belongs to its first caller";
  // Had the opaque blackout taken a slot, alpha would be 1, because any active opaque slot darkens
  // fully.
  EXPECT_FLOAT_EQ(ShownAlpha(), 0.75f) << "the refused opaque blackout is not stored";
}

TEST_F(GameViewFrame, ExpiredSlotsAreTakenAgainFromTheLowest) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  GameView::ShowBlackout(1.0f, a);
  GameView::ShowBlackout(5.0f, b);
  // At 2 s slot 0 has expired and slot 1 runs until 5 s, so the next blackout takes slot 0 again,
  // not the unused slot 2.
  Frame(2.0);
  std::int32_t c = 0;
  GameView::ShowBlackout(1.0f, c);
  EXPECT_EQ(c, 0);
  GameView::DisableAllBlackout();
  Frame();
  EXPECT_FALSE(PanelShown());
}

// Uses the base fixture, which makes no game view by itself, so Ref() is null throughout.
TEST_F(GameViewTest, WithoutARootTheBlackoutsDoNothingAndHoldNoSlot) {
  std::int32_t ticket = 3;
  GameView::ShowBlackout(1.0f, ticket);
  EXPECT_EQ(ticket, GameView::NoTicket);
  std::int32_t held = 4;
  GameView::DisableBlackout(held);
  // Showing empties the ticket even without a root, but disabling returns before it touches the
  // ticket, so 4 stays.
  EXPECT_EQ(held, 4);
  GameView::DisableAllBlackout();
  EXPECT_EQ(GameView::Ref(), nullptr);
}

// [SECTION] Public id, canvas camera

class PublicId : public GameViewFrame {
 protected:
  void SetUp() override {
    GameViewFrame::SetUp();
    // The game view reads the public id from the profile layer's cache.
    Platform::GameObject* object = Make("ProfileRoot", nullptr, false);
    object->AddComponent<Profile::Game>();
    object->SetActive(true);
    Frame();  // the cache of an empty save folder is set up fresh
    ASSERT_NE(GameView::ProfileCache(), nullptr);
    GameView::ProfileCache()->InfoMut().PublicId = "K-1234";
  }
  // A window manager with a desktop and one more window; its current window is the desktop.
  Lumora::UI::UIManager* MakeManager(const std::string& name) {
    // The root stays inactive until its desktop is set, so the manager becomes active with the
    // desktop already in place.
    Platform::GameObject* root = Make(name, nullptr, false);
    auto* manager = root->AddComponent<Lumora::UI::UIManager>();
    Platform::GameObject* desktop = Make(name + "Desktop", root);
    manager->SetDesktop(*desktop->AddComponent<Lumora::UI::SimpleOpenUIWindow>());
    Platform::GameObject* shop = Make(name + "Shop", root);
    // Shared by all managers made in a test: each call overwrites it, so it names the second
    // window of the latest one.
    other = shop->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    shop->SetActive(false);
    root->SetActive(true);
    Frame();
    return manager;
  }
  const std::string& Shown() { return view->_publicIdText->text(); }

  Lumora::UI::SimpleOpenUIWindow* other = nullptr;
};

TEST_F(PublicId, HiddenOnTheLobbyDesktopShownOverOtherWindowsAndWhileLoading) {
  Frame();
  EXPECT_EQ(Shown(), "K-1234") << "no lobby, no battle: shown";
  Lumora::UI::UIManager* lobby = MakeManager("Lobby");
  GameView::SetLobby(lobby);
  ASSERT_TRUE(lobby->IsOnDesktop());
  Frame();
  EXPECT_EQ(Shown(), "");

  // The lobby still rests on its desktop, so only the loading state can bring the id back.
  state->SetProgress(Common::Engine::StateManager::MenuLoadingStageKind::LoadMainMenu, 0.5f);
  Frame();
  EXPECT_EQ(Shown(), "K-1234") << "shown during loads";
  // Loading is ended first, so that the next check depends on the open window alone.
  state->SetProgress(Common::Engine::StateManager::MenuLoadingStageKind::Finish, 1.0f);

  lobby->Open(*other);
  // Several frames give the opening time to finish; the assertion after them confirms that the
  // view window has changed, which is what the lobby check reads.
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(lobby->CurrentViewWindow(), other);
  EXPECT_EQ(Shown(), "K-1234");

  // The id would be shown in this state, so the empty text can come only from the missing value.
  GameView::ProfileCache()->InfoMut().PublicId.reset();
  Frame();
  EXPECT_EQ(Shown(), "") << "no public id: the empty text";
}

TEST_F(PublicId, HiddenOnTheBattleHudDesktop) {
  Lumora::UI::UIManager* hud = MakeManager("Hud");
  Platform::GameObject* world = Make("BattleWorld", nullptr, false);
  // The HUD is assigned while the world object is still inactive, so the view never meets a world
  // without its manager.
  world->AddComponent<FakeWorldView>()->hud = hud;
  world->SetActive(true);
  ASSERT_NE(GameView::World(), nullptr);
  Frame();
  EXPECT_EQ(Shown(), "");
  hud->Open(*other);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Shown(), "K-1234");
}

TEST_F(GameViewFrame, ACanvasWithoutCameraGetsTheMainCamera) {
  auto* canvas = Make("Canvas")->AddComponent<Platform::Canvas>();
  view->_canvasContainer = canvas;
  // A camera without the main flag is created first, so the test fails if the view merely takes
  // the first one it finds.
  Make("Other")->AddComponent<Platform::Camera>();
  auto* main = Make("Main")->AddComponent<Platform::Camera>();
  main->isMainCamera = true;
  Frame();
  EXPECT_EQ(canvas->worldCamera.Get(), main);
  // Destroying the camera kills the canvas's reference at once, and only a dead reference makes
  // Update look for a new camera.
  Platform::DestroyImmediate(main->gameObject());  // a scene change takes the camera away
  auto* next = Make("Next")->AddComponent<Platform::Camera>();
  next->isMainCamera = true;
  Frame();
  EXPECT_EQ(canvas->worldCamera.Get(), next);
}

// [SECTION] Shakes

class Shakes : public GameViewFrame {
 protected:
  void SetUp() override {
    GameViewFrame::SetUp();
    camera = Make("MainCamera")->AddComponent<Platform::Camera>();
    camera->isMainCamera = true;
    // The origin is not zero, so a shake that reset the viewport instead of restoring it would be
    // noticed.
    camera->rect = Platform::Rect{{0.1f, 0.2f}, {0.5f, 0.6f}};
    camera->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  }
  void SetVibration(bool on) {
    // The game data is handed out as const, so the toggle is changed in place through a cast. A
    // failed assertion leaves only this helper, not the test that called it.
    auto* toggles = const_cast<GDI::FeatureTogglesGdInfoSection*>(Game::Info()->FeatureToggles());
    ASSERT_NE(toggles, nullptr);
    toggles->Match_Vibration = on;
  }
  Platform::Camera* camera = nullptr;
};

TEST_F(Shakes, RectShakeMovesTheViewportEachFrameKeepsItsSizeAndRestoresIt) {
  SetVibration(true);
  GameView::ShakeMainCameraRect(0.5f, 0.05f);
  int moved = 0;
  for (int i = 0; i < 3; ++i) {
    // Each pass looks before it advances a frame, since the first step is applied during the call
    // itself.
    moved += camera->rect.min != glm::vec2(0.1f, 0.2f) ? 1 : 0;
    EXPECT_EQ(camera->rect.size, glm::vec2(0.5f, 0.6f));
    // The limits are measured from zero and not from the original origin, because the offset
    // replaces the origin: at power 0.5, at most 0.15 sideways and 0.5 in length.
    EXPECT_LE(std::abs(camera->rect.min.x), 0.5f * 0.3f + 1e-6f) << "the horizontal part is damped";
    EXPECT_LE(glm::length(camera->rect.min), 0.5f + 1e-6f);
    Frame(0.02);
  }
  EXPECT_EQ(moved, 3) << "0.05 s at 0.02 s a frame: three steps";
  Frame(0.02);
  EXPECT_EQ(camera->rect.min, glm::vec2(0.1f, 0.2f));
}

TEST_F(Shakes, AShakeOfDurationZeroStillRunsOneStep) {
  SetVibration(true);
  GameView::ShakeMainCameraRect(0.5f, 0.0f);
  GameView::ShakeMainCameraPosition(0.5f, 0.0f);
  // Checked without a frame in between: both coroutines run their first step before the calls
  // return.
  EXPECT_NE(camera->rect.min, glm::vec2(0.1f, 0.2f));
  EXPECT_NE(camera->transform()->position(), glm::vec3(1.0f, 2.0f, 3.0f));
  Frame();
  EXPECT_EQ(camera->rect.min, glm::vec2(0.1f, 0.2f));
  const glm::vec3 back = camera->transform()->position();
  // The position is restored by subtracting the summed steps, which may leave rounding errors,
  // hence the tolerance. The viewport is copied back and can be compared exactly.
  EXPECT_NEAR(glm::length(back - glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
}

TEST_F(Shakes, WithVibrationOffOnlyThePositionShakes) {
  SetVibration(false);
  // The Match_Vibration toggle is read by the viewport shake alone, so the same call pair moves
  // only the position.
  GameView::ShakeMainCameraRect(0.5f, 0.1f);
  GameView::ShakeMainCameraPosition(0.5f, 0.1f);
  EXPECT_EQ(camera->rect.min, glm::vec2(0.1f, 0.2f));
  const glm::vec3 shaken = camera->transform()->position();
  EXPECT_NE(shaken, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(shaken.z, 3.0f) << "the shift has no depth";
  // Ten frames make 0.5 s, well past the 0.1 s of the shake, so the shift has been taken back.
  for (int i = 0; i < 10; ++i) Frame(0.05);
  EXPECT_NEAR(glm::length(camera->transform()->position() - glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(camera->rect.min, glm::vec2(0.1f, 0.2f));
}

// [SECTION] Init, rebind, memory, destroy

class GameViewInit : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    MakeGameView();
    // Created inactive, so finding it active later proves that an error opened it.
    popup = Make("ErrorPopup", nullptr, false)->AddComponent<View::UI::ErrorPopupView>();
    view->_errorPopupView = popup;
  }
  View::UI::ErrorPopupView* popup = nullptr;
};

TEST_F(GameViewInit, WiresLogsErrorsLocalizersCatalogueAndLanguages) {
  Run(view->Init());
  ASSERT_NE(GameView::Locale(), nullptr);
  EXPECT_EQ(GameView::Locale()->SystemLanguage, Platform::SystemLanguage::English);
  EXPECT_EQ(GameView::Locale()->AvailableLanguages.size(), 6u);
  EXPECT_EQ(itemViews->inits, 1);
  EXPECT_EQ(GameView::ItemViews(), itemViews);

  Game::LogWarning("Common/Dict/NoConnection");
  // One entry also shows that the log handler was subscribed once and not twice.
  ASSERT_EQ(notifications->queued.size(), 1u);
  EXPECT_EQ(notifications->queued[0].first, Common::Engine::GameNotificationType::Warning);

  Game::Error(Common::Engine::GameErrorCode::Unknown);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(popup->ErrorType(), Common::Engine::GameErrorType::DefaultError);
  EXPECT_EQ(popup->Code(), "520");

  ASSERT_TRUE(Lumora::Binding::ABinder::LocalizerFunc);
  EXPECT_EQ(Lumora::Binding::ABinder::LocalizerFunc("Common/Dict/Ok"), "OK");
  // Init copies the binder's function into Game, so both must give the same translation.
  EXPECT_EQ(Game::LocalizerFunc("Common/Dict/Ok"), "OK");
  std::string text;
  EXPECT_TRUE(Game::LocalizerTryGetFunc("Lobby/Shop/Title", text));
  EXPECT_EQ(text, "Shop");
  // A missing key is reported as false here, so a caller can tell it from a translated text.
  EXPECT_FALSE(Game::LocalizerTryGetFunc("Lobby/None", text));
}

TEST_F(GameViewInit, TheTablesFollowThePlayersLanguageSetting) {
  // The first set holds the English texts and the second the Russian ones.
  itemViews->tables = MakeTables({{"Common/Dict/Ok", "OK"}}, {{"Common/Dict/Ok", "Да"}});
  Run(view->Init());
  // The language changes after Init, so the result shows that the tables ask for it again and do
  // not keep the one they started with.
  Game::Settings()->Locale.Set(Platform::SystemLanguage::Russian);
  EXPECT_EQ(Game::LocalizerFunc("Common/Dict/Ok"), "Да");
}

TEST_F(GameViewInit, WithoutTheItemViewsCatalogueInitFails) {
  view->_itemViews = nullptr;
  Platform::Task<void> init = view->Init();
  // The loop is bounded, so a task that never completes fails the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 5 && !init.IsCompleted(); ++i) Frame();
  ASSERT_TRUE(init.IsFaulted());
  // The exception is stored in the task and thrown again when its result is taken.
  EXPECT_THROW(init.GetResult(), Lumora::InvalidOperationException);
}

TEST_F(GameViewInit, LowMemoryCollectsThenUnloads) {
  Run(view->Init());
  Platform::Application::RaiseLowMemory();
  EXPECT_EQ(Platform::Memory::Calls(), (std::vector<std::string>{"collect", "unload"}));
}

TEST_F(GameViewInit, LanguageChangeRebindsActiveBindersAndTextsOnceAndIgnoresChangesDuringThePass) {
  // The probe and its view model are test components, so they are registered here before objects
  // are given them.
  Platform::ComponentCatalogue().Add<Lumora::Binding::Testing::ViewModel>();
  Platform::ComponentCatalogue().Add<Lumora::Binding::Testing::TextProbe>();
  Run(view->Init());
  auto* model = Make("Screen")->AddComponent<Lumora::Binding::Testing::ViewModel>();
  Platform::GameObject* holder = Make("Label", nullptr, false);
  auto* probe = holder->AddComponent<Lumora::Binding::Testing::TextProbe>();
  probe->_source.Component = model;
  probe->_source.MemberName = "Title";
  int nested = 0;
  // Every bind changes the language again, which without the guard would start another pass from
  // inside the running one. Alternating between two languages makes each call a real change.
  probe->OnBind = [&] {
    ++nested;
    Game::Settings()->Locale.Set(nested % 2 == 1 ? Platform::SystemLanguage::English
                                                 : Platform::SystemLanguage::Turkish);
  };
  holder->SetActive(true);
  // Stays inactive for the whole test, to show that the pass reaches active binders only.
  Platform::GameObject* inactive = Make("Hidden", nullptr, false);
  auto* hiddenProbe = inactive->AddComponent<Lumora::Binding::Testing::TextProbe>();
  hiddenProbe->_source.Component = model;
  hiddenProbe->_source.MemberName = "Title";

  Platform::GameObject* shop = Make("Shop");
  shop->AddComponent<View::LocalizedUIRoot>()->Name = "Lobby";
  Platform::GameObject* title = Make("Title", shop);
  auto* label = title->AddComponent<Platform::TextLabel>();
  // The text's key is completed with the name of the root above it: "Lobby" and "Title" give
  // "Lobby/Title".
  title->AddComponent<View::LocalizedText>()->_key = "Title";
  label->SetText("authored");
  // Replaced after Init, which works because the localizers fetch the tables at each call.
  itemViews->tables = MakeTables({{"Lobby/Title", "Lobby title"}}, {{"Lobby/Title", "Заголовок"}});

  // Counted only now, because activating the holder has already caused binds that must not be
  // mistaken for the rebind.
  const std::size_t bindsBefore = probe->values.size();
  // With the count back at 0 the next bind makes it 1, which is odd, so the language set inside
  // the pass is English. The texts come after the binders and so read the English table.
  nested = 0;
  Game::Settings()->Locale.Set(Platform::SystemLanguage::Russian);
  EXPECT_EQ(probe->values.size(), bindsBefore + 1) << "one rebind; the change raised inside was ignored";
  EXPECT_TRUE(hiddenProbe->values.empty()) << "inactive binders bind when they become active";
  EXPECT_EQ(label->text(), "Lobby title") << "translated in the language the pass ended with (English)";
}

TEST_F(GameViewInit, DestroyingTheViewRemovesInitsSubscriptions) {
  // This queue lies outside the view's own objects, so it survives the view and can still be
  // checked for messages that should not arrive.
  auto* queue = Make("OuterQueue")->AddComponent<FakeNotifications>();
  view->_gameNotifications = queue;
  Run(view->Init());
  Platform::DestroyImmediate(view->gameObject());
  // The engine must still be alive, as otherwise the log and error calls below would prove nothing
  // about the removed handlers.
  ASSERT_TRUE(Game::IsAlive());
  Game::LogWarning("after");
  EXPECT_TRUE(queue->queued.empty());
  Game::Error(Common::Engine::GameErrorCode::Unknown);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  Platform::Application::RaiseLowMemory();
  // No recorded call means that the low-memory listener went with the view.
  EXPECT_TRUE(Platform::Memory::Calls().empty());
  Game::Settings()->Locale.Set(Platform::SystemLanguage::Russian);  // no handler left to reach the view
  EXPECT_FALSE(Lumora::Binding::ABinder::LocalizerFunc);
  EXPECT_FALSE(Game::LocalizerFunc);
  EXPECT_EQ(GameView::Ref(), nullptr);
}

// [SECTION] Allocations

TEST_F(PublicId, SteadyFramesWithBlackoutsAndThePublicIdAllocateNothing) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  // Both blackouts are long, so neither expires and changes the display while allocations are
  // counted.
  GameView::ShowBlackoutWithMessage(1000.0f, "Waiting for the server", a, Alpha::Translucent);
  GameView::ShowBlackout(500.0f, b, Alpha::Opaque);
  for (int i = 0; i < 120; ++i) Frame();  // warm-up past the root's first counted second of play
  ASSERT_EQ(Shown(), "K-1234");
  ASSERT_EQ(ShownMessage(), "Waiting for the server");
  ::Testing::AllocationCounter counter;
  // Nothing shown changes during these frames: each text is compared with its label first and set
  // only if different, and the public id is passed as a view instead of a copy.
  for (int i = 0; i < 1000; ++i) Frame();
  EXPECT_EQ(counter.Stop(), 0u);
}

}  // namespace
}  // namespace Korvane::Testing
