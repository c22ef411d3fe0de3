// Tests of the HUD layout editor and applier: defaults without a stored layout, the property writes by
// mode, apply, cancel and reset through the setting, the overlap checks and the small widgets.
#include "ui/hud/settings/hud_edit_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/preferences.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/settings/small_widgets.h"

namespace {

using Control = HUDPositions::EControl;

// Builds tables in either mode over the one stored layout, so a test can watch an editor and a
// battle HUD side by side.
class HudLayout : public Korvane::View::UI::Testing::HudTest {
 protected:
  // The object stays inactive until the mode is set, because Awake reads _isCustomize to decide
  // whether to subscribe. Added to an active object, an editor would wake in applying mode.
  HudEditTable* MakeTable(bool customize) {
    Platform::GameObject* object = Make(customize ? "Editor" : "Hud", nullptr, false);
    auto* table = object->AddComponent<HudEditTable>();
    table->_isCustomize = customize;
    object->SetActive(true);
    return table;
  }
  // Shares its name with the enum alias above. Before :: the language looks only for types and
  // namespaces, so Control::Wind still means the enum, while Control("A", ...) calls this helper.
  Platform::RectTransform* Control(const std::string& name, glm::vec2 at, float width = 100.0f) {
    Platform::GameObject* object = Make(name);
    auto* rect = object->AddComponent<Platform::RectTransform>();
    rect->sizeDelta = {width, 50};
    object->transform().localPosition = glm::vec3(at, 0);
    return rect;
  }
  static Korvane::Common::Engine::Settings::StringSetting& Stored() {
    return Korvane::Common::Engine::Game::Settings()->HudPositions;
  }
};

TEST_F(HudLayout, WithoutAStoredLayoutBothSidesShowTheDefaultsAndApplyStoresThem) {
  // Emptied before the tables are made, as each loads the setting when it wakes.
  Stored().Set("");
  HudEditTable* shown = MakeTable(false);
  HudEditTable* editor = MakeTable(true);
  EXPECT_EQ(shown->PositionOf<Control::FireButton>(), glm::vec3(-297, 347, 0));
  EXPECT_EQ(shown->ScaleOf<Control::OpenMapButton>(), glm::vec3(1, 1, 1));
  EXPECT_EQ(editor->PositionOf<Control::Wind>(), glm::vec3(362, -215, 0));
  // Applied with no edit at all, so the stored text must be the complete default layout, with an
  // entry for each control and not just the changed ones.
  editor->Apply();
  EXPECT_EQ(Stored().Get(), HUDPositions().ToJson());
  const auto saved = nlohmann::json::parse(Stored().Get());
  EXPECT_EQ(saved.size(), HUDPositions::ControlCount);
  EXPECT_TRUE(Platform::Preferences::HasKey("HudPositions_V2"));
}

TEST_F(HudLayout, WritesKeepTheOtherHalfAndTheApplyingSideIgnoresThem) {
  HudEditTable* editor = MakeTable(true);
  // Position and scale share one entry, so each write is followed by a check that the other half
  // kept its value. The 99 and the 7 have no place in the entry and are dropped.
  editor->SetPositionOf<Control::AimButton>({5, 6, 99});
  EXPECT_EQ(editor->PositionOf<Control::AimButton>(), glm::vec3(5, 6, 0));
  EXPECT_EQ(editor->ScaleOf<Control::AimButton>(), glm::vec3(1, 1, 1));
  editor->SetScaleOf<Control::AimButton>({2, 3, 7});
  EXPECT_EQ(editor->ScaleOf<Control::AimButton>(), glm::vec3(2, 3, 1));
  EXPECT_EQ(editor->PositionOf<Control::AimButton>(), glm::vec3(5, 6, 0));
  // The editor never applied its edits, so this table starts from the defaults and must still
  // equal them after its own two writes.
  HudEditTable* shown = MakeTable(false);
  shown->SetPositionOf<Control::AimButton>({5, 6, 0});
  shown->SetScaleOf<Control::AimButton>({2, 2, 1});
  EXPECT_EQ(shown->_hudPositionsData, HUDPositions());
}

TEST_F(HudLayout, ApplyAndResetReachAnOpenHudAtOnceAndCancelPutsTheEditsBack) {
  Stored().Set("");
  // Made before the edits and kept to the end: it sees each later change only through its
  // subscription to the setting.
  HudEditTable* shown = MakeTable(false);
  HudEditTable* editor = MakeTable(true);
  Platform::RectTransform* fire = Control("FireButton", {0, 0});
  editor->StartDragButton(fire->gameObject());
  editor->SetScaleSlider(1.5f);
  EXPECT_EQ(editor->ScaleValue(), 150);
  EXPECT_EQ(fire->gameObject()->transform().localScale, glm::vec3(1.5f));
  EXPECT_EQ(editor->ButtonState(fire->gameObject()), 1);
  // Asked while a control is selected, so null is simply another control. The applying table
  // answers 0 for the same button that the editor calls selected.
  EXPECT_EQ(editor->ButtonState(nullptr), 2);
  EXPECT_EQ(shown->ButtonState(fire->gameObject()), 0);
  editor->SetPositionOf<Control::FireButton>({10, 20, 0});
  // Reloads the stored layout, which also drops the selection and brings the scale back from 150
  // to 100.
  editor->Cancel();
  EXPECT_EQ(editor->PositionOf<Control::FireButton>(), glm::vec3(-297, 347, 0));
  EXPECT_FALSE(editor->AnySelected());
  EXPECT_EQ(editor->ScaleValue(), 100);

  // Made again, because Cancel threw the first edit away.
  editor->SetPositionOf<Control::FireButton>({10, 20, 0});
  editor->Apply();
  // No frame runs between Apply and this check, so the change must arrive within the Apply call
  // itself.
  EXPECT_EQ(shown->PositionOf<Control::FireButton>(), glm::vec3(10, 20, 0)) << "the HUD follows the setting";
  editor->ResetToDefault();
  EXPECT_EQ(shown->PositionOf<Control::FireButton>(), glm::vec3(-297, 347, 0));
  EXPECT_EQ(Stored().Get(), HUDPositions().ToJson());

  // A bad stored text (a setting edited by hand) shows the defaults.
  Stored().Set("{\"FireButton\": [1, 2]");
  // The text lacks its closing brace, so it does not parse, and the whole layout falls back to the
  // defaults, not just the fire button.
  EXPECT_EQ(shown->_hudPositionsData, HUDPositions());
}

TEST_F(HudLayout, TheScaleSliderWithNothingSelectedChangesNothing) {
  HudEditTable* editor = MakeTable(true);
  // Returns before the value is kept, so the slider still reads 1 and not 2.
  editor->SetScaleSlider(2.0f);
  EXPECT_EQ(editor->ScaleSlider(), 1.0f);
  EXPECT_TRUE(editor->IsFreePosition());
}

TEST_F(HudLayout, ControlsOverlapWhenCloserThanHalfTheirDiametersAndInactiveOnesCountOnlyInAllPairs) {
  HudEditTable* editor = MakeTable(true);
  Platform::RectTransform* a = Control("A", {0, 0});
  Platform::RectTransform* b = Control("B", {100, 0});
  editor->_elements = {a, b};
  // Half the sum of the widths is (100 + 100) / 2 = 100, exactly the distance, and the comparison
  // is strict. At 99.9 the two overlap.
  EXPECT_FALSE(HudEditTable::Overlap(*a, *b)) << "touching circles do not overlap";
  b->gameObject()->transform().localPosition = {99.9f, 0, 0};
  EXPECT_TRUE(HudEditTable::Overlap(*a, *b));
  // Without the absolute value the widths would add up to 100 - 100 = 0, and no distance is below
  // that.
  b->gameObject()->transform().localScale = {-1, 1, 1};
  EXPECT_TRUE(HudEditTable::Overlap(*a, *b)) << "a mirrored control still covers its place";
  b->gameObject()->transform().localScale = {1, 5, 1};
  EXPECT_TRUE(HudEditTable::Overlap(*a, *b)) << "height plays no part";
  // Selects A, so IsFreePosition measures A against B. Hiding B then frees A, while the check of
  // all pairs still finds the two 99.9 apart.
  editor->StartDragButton(a->gameObject());
  EXPECT_FALSE(editor->IsFreePosition());
  b->gameObject()->SetActive(false);
  EXPECT_TRUE(editor->IsFreePosition()) << "an inactive control does not count against the selected";
  EXPECT_FALSE(editor->IsAllInFreePosition()) << "but counts among all pairs";
  b->gameObject()->transform().localPosition = {300, 0, 0};
  EXPECT_TRUE(editor->IsAllInFreePosition());
}

// The small widgets hold handles and stop when those go; an empty slider range fills at 0.
TEST_F(HudLayout, SmallWidgetsFollowWhatTheyHold) {
  Platform::GameObject* root = Make("Root");
  auto* rect = root->AddComponent<Platform::RectTransform>();
  rect->sizeDelta = {300, 40};
  // Inactive until its fields are set, so the follower starts with its rectangle and its choice of
  // axis in place.
  Platform::GameObject* row = Make("Row", nullptr, false);
  row->AddComponent<Platform::LayoutElement>();
  auto* follower = row->AddComponent<LayoutWidthController>();
  follower->_rootRect = rect;
  // Follows the height alone: 40 is copied over, while the preferred width stays at -1, the layout
  // element's mark for "not set".
  follower->_useWidth = false;
  row->SetActive(true);
  auto* element = row->GetComponent<Platform::LayoutElement>();
  EXPECT_EQ(element->preferredHeight, 40.0f);
  EXPECT_EQ(element->preferredWidth, -1.0f);
  rect->sizeDelta = {300, 70};
  Frames(1);
  EXPECT_EQ(element->preferredHeight, 70.0f);
  Platform::Destroy(root);
  Frames(2);  // the rectangle is gone: nothing more, no crash

  Platform::Slider slider;
  // With a maximum of 0 the range is empty, and dividing by it would give no usable number. With 0
  // to 4, a value of 1 gives 1 / 4 = 0.25.
  slider.SetMaxValue(0.0f);
  EXPECT_EQ(SliderGradientFill::NormalizedValue(slider), 0.0f);
  slider.SetMaxValue(4.0f);
  slider.SetValue(1.0f);
  EXPECT_EQ(SliderGradientFill::NormalizedValue(slider), 0.25f);

  Platform::GameObject* gun = Make("Gun");
  auto* sound = gun->AddComponent<GunSound>();
  // Called with the source and then the clip still absent, so a half-wired gun stays silent. The
  // count of 0 before the real shot shows that neither call played.
  sound->PlayGunSound();  // no source: nothing
  auto* source = gun->AddComponent<Platform::AudioSource>();
  sound->_source = source;
  sound->PlayGunSound();  // no clip: nothing
  EXPECT_EQ(source->OneShotCount(), 0);
  source->clip = std::make_shared<Platform::AudioClip>("shot", 0.5f);
  sound->PlayGunSound();
  EXPECT_EQ(source->OneShotCount(), 1);
  EXPECT_EQ(source->LastOneShotClip(), source->clip.get());
  EXPECT_FALSE(source->isPlaying()) << "a one-shot, not the source's own play";
}

}  // namespace
