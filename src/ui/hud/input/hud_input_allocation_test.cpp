// Steady HUD input frames allocate nothing: drone marks over spotted characters, the aim helper's idle
// checks, two-finger pinches and look drags on the drag panel, stick drags and the editor's overlap checks.
#include <gtest/gtest.h>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/ui_event_system.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud/aim_helper.h"
#include "ui/hud/input/drone_marks_manager.h"
#include "ui/hud/input/input_test_support_test.h"
#include "ui/hud/settings/hud_edit_table.h"
#include "view/battle/characters/mob_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::PlayerId;

class HudInputAllocations : public Testing::InputTest {
 protected:
  void TearDown() override {
    Entities::MobView::Internal::ResetForTests();
    InputTest::TearDown();
  }
};

TEST_F(HudInputAllocations, ThousandSteadyFramesAllocateNothing) {
  SpawnPawn();
  Common::Engine::Game::Settings()->ZoomControls.Set(Common::Engine::ZoomControl::Fingers);
  Common::Engine::Game::Settings()->MoveStickType.Set(Common::Engine::InputKind::Swipe);
  Platform::Input::SetTouchCount(2);
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });

  // Marks over three spotted characters ahead.
  Platform::GameObject* marksObject = Make("DroneMarks", hudObject, false);
  auto* marks = marksObject->AddComponent<DroneMarksManager>();
  Platform::GameObject* mark = Make("Mark", marksObject, false);
  Make("Sprite", mark)->AddComponent<Platform::Image>();
  marks->DroneMarkTemplate = &mark->transform();
  for (int i = 0; i < 3; ++i) {
    const Platform::Entity mob = AddMob(1, {static_cast<float>(i), 0, 10});
    const PlayerId id = Store().GetComponentData<MobData>(mob).Id();
    Platform::GameObject* view = Make("View", nullptr, false);
    view->AddComponent<Entities::MobView>()->SetEntity(mob);
    view->SetActive(true);
    EditMob([id](MobData& own) { own.DroneTargets[id.Player()] = true; });
  }
  // The aim helper waits out its idle time (no hint: a long idle threshold).
  Platform::GameObject* flare = Make("Flare", hudObject, false);
  auto* helper = flare->AddComponent<AimHelper>();
  // The editor with four controls.
  Platform::GameObject* editorObject = Make("Editor", nullptr, false);
  auto* editor = editorObject->AddComponent<HudEditTable>();
  editor->_isCustomize = true;
  for (int i = 0; i < 4; ++i) {
    auto* rect = Make("Control", editorObject)->AddComponent<Platform::RectTransform>();
    rect->gameObject()->transform().localPosition = {150.0f * i, 0, 0};
    editor->_elements.push_back(rect);
  }
  // A swipe stick.
  Platform::GameObject* stickObject = Make("Stick", hudObject, false);
  stickObject->AddComponent<Platform::RectTransform>()->anchoredPosition = {500, 500};
  auto* stick = stickObject->AddComponent<InputStick>();
  stick->_controller = input;
  stick->_thumb = &Make("Thumb", stickObject)->transform();
  for (Platform::GameObject* o : {marksObject, flare, editorObject, stickObject}) o->SetActive(true);
  helper->_settings.StartMatchDisableTime = 0;
  helper->_settings.TimeWithoutAction = 60000;
  hud->MyMobSpawned.Raise(playerEntity, pawn);
  // The HUD view model's own frames are counted by its own test; here only what this change adds.
  hud->SetEnabled(false);
  editor->StartDragButton(editor->_elements.front()->gameObject());

  Platform::PointerEventData event;
  const auto frame = [&](int i) {
    const float x = static_cast<float>(i % 50);
    event.pointerId = 0;
    event.position = {100 + x, 100};
    event.delta = {1, 0};
    panel->OnDrag(event);
    event.pointerId = 1;
    event.position = {400 - x, 100};
    event.delta = {-1, 0};
    panel->OnDrag(event);
    event.pointerId = 2;
    event.position = {500 + x, 500 + x};
    stick->OnDrag(event);
    (void)editor->IsAllInFreePosition();
    Frame();
  };
  for (int id = 0; id < 2; ++id) {
    event.pointerId = id;
    event.position = {100.0f + 300.0f * id, 100};
    panel->OnPointerDown(event);
    panel->OnBeginDrag(event);
  }
  event.position = {500, 500};
  stick->OnBeginDrag(event);
  for (int i = 0; i < 30; ++i) frame(i);  // warm-up: the pool and the scratch lists fill
  ASSERT_EQ(marks->_marksPool.size(), 3u);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) frame(i);
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_GT(helper->IdleTime(), 10.0f) << "the idle clock ran";
}

}  // namespace
}  // namespace Korvane::View::UI
