// Tests of the timed activation components on the manual clock.
#include "uikit/widgets/timed_activation.h"

#include "uikit/binding/binding_test_fixture.h"
#include "uikit/widgets/widget_classes.h"

namespace Korvane::View {
namespace {

class TimedActivation : public Lumora::Binding::Testing::BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    Lumora::UI::RegisterWidgetClasses();
  }
  // One character per entry. The raw pointers do not notice destruction, so a test sets an entry
  // to nullptr itself to get 'x'.
  std::string Shown() const {
    std::string out;
    for (auto* frame : frames) out += frame == nullptr ? 'x' : frame->activeSelf() ? '1' : '0';
    return out;
  }
  std::vector<Platform::GameObject*> frames;
};

TEST_F(TimedActivation, ShowGoTimeoutRevealsOneObjectPerIntervalAndStartsAgainWhenEnabled) {
  // Created inactive so that OnEnable first runs once _frames and _delay are filled in.
  Platform::GameObject* holder = Make("Reveal", nullptr, false);
  auto* reveal = holder->AddComponent<ShowGoTimeout>();
  for (const char* name : {"A", "B", "C"}) {
    frames.push_back(Make(name));
    reveal->_frames.emplace_back(frames.back());
  }
  reveal->_delay = 0.5f;
  holder->SetActive(true);
  Frame(0.25);
  EXPECT_EQ(Shown(), "000") << "all hidden at start";
  Frame(0.25);
  EXPECT_EQ(Shown(), "000");
  // The two frames before this one used up the 0.5; this third one finds _time at zero.
  Frame(0.25);
  EXPECT_EQ(Shown(), "100");
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(Shown(), "100");
  Frame(0.25);
  EXPECT_EQ(Shown(), "110");

  reveal->SetEnabled(false);
  EXPECT_EQ(Shown(), "000");
  Platform::DestroyImmediate(frames[0]);
  frames[0] = nullptr;
  reveal->_delay = 0.0f;  // one object per frame
  reveal->SetEnabled(true);
  // With no delay each frame handles one entry: the first goes to the destroyed A, the second
  // reveals B.
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(Shown(), "x10") << "a destroyed object is skipped";
  // C comes on in this frame; in the next the index is past the end and nothing changes.
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(Shown(), "x11");
}

TEST_F(TimedActivation, DisableTimeoutSwitchesItsObjectOffAfterTheDuration) {
  Platform::GameObject* record = Make("KillRecord");
  auto* timeout = record->AddComponent<DisableTimeout>();
  timeout->_duration = 1.0f;
  Frame(0.1);
  EXPECT_FALSE(record->activeSelf()) << "on without Activate: off on its first frame";
  timeout->Activate();
  // Leaves _time at about -0.2 with the object still on: it would go off one frame later, but
  // Activate comes first.
  Frame(0.6);
  Frame(0.6);
  timeout->Activate();  // restarts the full duration
  Frame(0.6);
  Frame(0.6);
  EXPECT_TRUE(record->activeSelf());
  Frame(0.1);
  EXPECT_FALSE(record->activeSelf());

  timeout->_duration = 0.0f;
  timeout->Activate();
  Frame(0.1);
  EXPECT_FALSE(record->activeSelf());
}

}  // namespace
}  // namespace Korvane::View
