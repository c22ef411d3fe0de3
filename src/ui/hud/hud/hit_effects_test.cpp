// Tests of the hit effects: damage labels only for the local player's hits, their looks and lifetime, and
// the blood overlay's fade, pooling and bounded placement.
#include "ui/hud/hud/hit_effects.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Battle::Entities::HitComponent;

// The fixture holds two player handles. The effects are called directly with them, so the tests
// need no battle session behind the damage labels.
class HitEffectsTest : public Testing::HudTest {
 protected:
  Platform::Entity me{5, 1};
  Platform::Entity other{6, 1};
};

TEST_F(HitEffectsTest, OnlyTheLocalPlayersHitsFlyAndLiveTheirLifetime) {
  Platform::GameObject* panel = Make("Damage");
  panel->AddComponent<Platform::RectTransform>();
  auto* damage = panel->AddComponent<FloatingDamage>();
  Platform::GameObject* label = Make("Label", panel, false);
  label->AddComponent<Platform::RectTransform>();
  damage->FloatingTemplate = label->AddComponent<Platform::TextLabel>();
  damage->SetCamera(Make("Camera")->AddComponent<Platform::Camera>());
  // This names the local player. The filter in OnHit compares the attacker, its second argument,
  // with it.
  damage->OnSpawn(me, Platform::Entity{7, 1});

  HitComponent hit;
  hit.Damage = 42;
  hit.BodyParts = Battle::Shooting::BodyParts::Chest;
  damage->OnHit(me, other, hit);
  EXPECT_TRUE(damage->Hits().empty()) << "another attacker's hit shows no number";

  // Both hits carry the same damage and differ only in the body part, so any difference in the
  // labels comes from the head shot.
  damage->OnHit(other, me, hit);
  hit.BodyParts = Battle::Shooting::BodyParts::Head;
  damage->OnHit(other, me, hit);
  ASSERT_EQ(damage->Hits().size(), 2u);
  const Platform::TextLabel* plain = damage->Hits()[0].Float.Get();
  const Platform::TextLabel* head = damage->Hits()[1].Float.Get();
  EXPECT_EQ(plain->text(), "42");
  EXPECT_FLOAT_EQ(plain->gameObject()->transform().localScale.x, 1.0f);
  EXPECT_EQ(head->color, damage->CriticalColor);
  EXPECT_FLOAT_EQ(head->gameObject()->transform().localScale.x, damage->CriticalScale);

  // With the default speed and gravity of 100 and a 45° launch, a label climbs for about 100 * sin
  // 45° / 100 = 0.7 s. At 60 frames per second, frame 32 is 0.53 s, still on the way up.
  Frames(2);
  const glm::vec2 early = head->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition;
  Frames(30);
  const glm::vec2 later = head->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition;
  EXPECT_GT(later.y, early.y) << "labels rise first";
  Frames(100);  // past 2 s
  EXPECT_TRUE(damage->Hits().empty());
}

TEST_F(HitEffectsTest, ANonFiniteLifetimeTakesTheDefaultSoLabelsStillGo) {
  Platform::GameObject* panel = Make("Damage");
  auto* damage = panel->AddComponent<FloatingDamage>();
  damage->FloatingTemplate = Make("Label", panel, false)->AddComponent<Platform::TextLabel>();
  // Comparisons with NaN are false, so an unfiltered NaN lifetime could keep a label forever. The
  // default is 2 s, and 130 frames are about 2.2 s.
  damage->Lifetime = std::numeric_limits<float>::quiet_NaN();
  damage->OnSpawn(me, {});
  damage->OnHit(other, me, HitComponent{});
  ASSERT_EQ(damage->Hits().size(), 1u);
  Frames(130);
  EXPECT_TRUE(damage->Hits().empty());
}

TEST_F(HitEffectsTest, TheBloodOverlayFollowsHealthDropsAndItsPoolStaysBounded) {
  Platform::GameObject* panel = Make("Blood");
  panel->AddComponent<Platform::RectTransform>()->sizeDelta = {400.0f, 300.0f};
  auto* group = panel->AddComponent<Platform::CanvasGroup>();
  auto* blood = panel->AddComponent<BloodSplatters>();
  Platform::GameObject* piece = Make("Piece", panel, false);
  piece->AddComponent<Platform::RectTransform>();
  piece->AddComponent<Platform::Image>();
  blood->BloodSplatTemplate = piece->AddComponent<BloodSplatAnimator>();
  blood->BloodStatic = {std::make_shared<Platform::Sprite>()};
  blood->BloodSprites = {BloodSplatters::BloodSplat{{std::make_shared<Platform::Sprite>()}}};
  blood->DoNotSpawnRadius = 10000.0f;  // wider than the panel: the placement gives up after its draws
  Frame();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "before any hit";

  // The first value only sets the level: it rises from the initial 0, so it is no drop. 120 rises
  // again, and 90 is the first fall.
  blood->ObserveHealth(100);
  blood->ObserveHealth(120);  // healing shows nothing
  Frame();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  blood->ObserveHealth(90);
  Frame();
  EXPECT_GT(group->alpha, 0.4f);
  EXPECT_EQ(blood->Pieces().size(), 12u) << "2 animated and 10 static pieces";

  // The default piece lifetime is 5 s, so after 4 s the first 12 pieces are still taken and the
  // next drop must add 12 new ones.
  Frames(240);  // 4 s: fading
  const float fading = group->alpha;
  blood->ObserveHealth(80);
  Frame();
  EXPECT_GT(group->alpha, fading) << "a second drop restarts the fade from full";
  EXPECT_EQ(blood->Pieces().size(), 24u) << "the first hit's pieces are still showing";
  // Ten more bursts ask for 120 pieces on top of the 24 in use, well past the cap of 64.
  for (int i = 0; i < 10; ++i) blood->StartBlood();
  EXPECT_EQ(blood->Pieces().size(), BloodSplatters::MaxPieces);
  // 400 frames are about 6.7 s, longer than the 5 s lifetime of the last burst.
  Frames(400);
  for (const auto& p : blood->Pieces()) EXPECT_FALSE(p->IsActive()) << "pieces go after their lifetime";
  blood->StartBlood();
  EXPECT_EQ(blood->Pieces().size(), BloodSplatters::MaxPieces) << "free pieces are reused";
}

}  // namespace
}  // namespace Korvane::View::UI
