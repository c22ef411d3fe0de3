// Tests of the error popup with its binders: the code shown as decimal text, the store page built from the
// build's application id, and the update and close commands.
#include "game/error_popup_view.h"

#include "game/game_view_test_support_test.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/command_binders.h"

namespace Korvane::Testing {
namespace {

using View::UI::ErrorPopupView;

// Builds the popup with real binders and drives it the way the screen does: ShowErrorPopup puts an
// error in, the label is read back and the buttons are pressed. SetUp creates the popup before
// anything else because Bind and Button copy its pointer into their binders. The member and method
// names passed as strings must match those registered in ErrorPopupView::Describe.
class ErrorPopup : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    Platform::GameObject* object = Make("ErrorPopup", nullptr, false);
    popup = object->AddComponent<ErrorPopupView>();
    // The label and both buttons are attached before the activation below, so the whole object is
    // complete when it wakes.
    code = Bind<Lumora::Binding::TextProBinder>(object, "CodeLabel", "Code");
    update = Button(object, "Update", "UpdateButton");
    close = Button(object, "Close", "Close");
    object->SetActive(true);  // woken, then hidden until an error comes
    object->SetActive(false);
  }
  template <class B>
  Platform::TextLabel* Bind(Platform::GameObject* parent, const std::string& name,
                            const std::string& member) {
    Platform::GameObject* object = Make(name, parent);
    auto* label = object->AddComponent<Platform::TextLabel>();
    auto* binder = object->AddComponent<B>();
    binder->_source.Component = popup;
    binder->_source.MemberName = member;
    return label;
  }
  Platform::Button* Button(Platform::GameObject* parent, const std::string& name, const std::string& method) {
    Platform::GameObject* object = Make(name, parent);
    auto* button = object->AddComponent<Platform::Button>();
    auto* binder = object->AddComponent<Lumora::Binding::ButtonClickBinder>();
    binder->_target = popup;
    binder->_methodName = method;
    binder->EnableClickDelay = 0.0f;
    return button;
  }

  ErrorPopupView* popup = nullptr;
  Platform::TextLabel* code = nullptr;
  Platform::Button* update = nullptr;
  Platform::Button* close = nullptr;
};

TEST_F(ErrorPopup, AnErrorByCodeShowsDefaultErrorAndTheCodeAsDecimalText) {
  EXPECT_EQ(popup->ApplicationUrl(), "https://play.google.com/store/apps/details?id=com.korvane.game");
  popup->ShowErrorPopup(Common::Engine::GameErrorType::DefaultError, Common::Engine::GameErrorCode::Unknown);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(popup->ErrorType(), Common::Engine::GameErrorType::DefaultError);
  // Code() prints the numeric value of the enumerator, and Unknown is 520.
  EXPECT_EQ(code->text(), "520");

  // No Close comes between the two errors, so this covers replacement while the popup is visible.
  popup->ShowErrorPopup(Common::Engine::GameErrorType::ServerMaintenance,
                        Common::Engine::GameErrorCode::None);
  EXPECT_EQ(popup->ErrorType(), Common::Engine::GameErrorType::ServerMaintenance)
      << "a new error replaces it";
  // None has the value 0 and prints as a digit, not as a blank label.
  EXPECT_EQ(code->text(), "0");
}

TEST_F(ErrorPopup, UpdateOpensOnlyTheStorePageThenCloses) {
  popup->ShowErrorPopup(Common::Engine::GameErrorType::OutdatedVersion, Common::Engine::GameErrorCode::None);
  Frame(1.0);
  update->Press();
  // Compares the whole list, so a second opened address would fail the test as well as a wrong
  // one.
  EXPECT_EQ(Platform::UrlOpener::Opened(),
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.korvane.game"}));
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // The log line is written only by Close, which shows that the update command went through it.
  EXPECT_TRUE(_log.Contains("[ErrorPopupView]-[Close]"));

  popup->ShowErrorPopup(Common::Engine::GameErrorType::OutdatedVersion, Common::Engine::GameErrorCode::None);
  Frame(1.0);
  close->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  // The list still holds the address from the update above, so the expected size is 1 and not 0.
  EXPECT_EQ(Platform::UrlOpener::Opened().size(), 1u) << "close opens nothing";
}

}  // namespace
}  // namespace Korvane::Testing
