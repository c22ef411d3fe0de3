// Tests of the shipped battle content read through the real content loader: the battle world prefab holds
// the world view with its assets, controller template (and its scope event camera) and catalog, and that
// catalog makes the hero in both variants holding every weapon of the design data, each with its flash,
// shot sound, tracer, joints and final-shot bullet (no fallback, no error line); the heroes burst their
// heads at a head kill and the grenade explodes.
#include <gtest/gtest.h>

#include <filesystem>

#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "core/content_loader.h"
#include "gamedata/gd_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/weapon_info.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

// Runs against the mounted shipped content, so a failure here can come from a prefab or the design
// data as well as from code.
class BattleWorldContentTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    // The base fixture comes up before the content is mounted, and TearDown goes the other way
    // round, so the content is unmounted while the fixture still stands.
    ViewTest::SetUp();
    MountShippedContent();
  }
  void TearDown() override {
    UnmountShippedContent();
    ViewTest::TearDown();
  }
  // Gives the loaded prefab itself, not a copy. The tests read it, or make their own objects from
  // it and remove only those.
  const Platform::GameObject* LoadWorldPrefab() {
    return Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
  }
  // Each comparison adds 0 or 1, so errors and exceptions both count while warnings do not. The
  // tests expect zero at their end, which also catches problems that were logged but left a usable
  // object.
  std::size_t ErrorLines() const {
    std::size_t n = 0;
    for (const auto& e : log.Entries())
      n += e.Type == Platform::LogType::Error || e.Type == Platform::LogType::Exception;
    return n;
  }
};

// Checks the references between the prefab's parts without starting a battle. The asserts on
// pointers come before the lines that follow them, so a missing part ends the test with a failure
// and not a crash.
TEST_F(BattleWorldContentTest, ThePrefabHoldsTheWorldViewWithItsAssetsControllerTemplateAndCatalog) {
  const Platform::GameObject* prefab = LoadWorldPrefab();
  ASSERT_NE(prefab, nullptr);
  const auto* view = prefab->GetComponent<GameWorldView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_assets.Get(), prefab->GetComponent<Assets>());
  const Spectator::PlayerController* controller = view->_playerControllerTemplate.Get();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->gameObject()->activeSelf()) << "the template is never a live controller";
  ASSERT_NE(controller->GetCameraController(), nullptr);
  ASSERT_NE(controller->GetCameraController()->Camera(), nullptr);
  EXPECT_TRUE(controller->GetCameraController()->Camera()->isMainCamera)
      << "camera shakes and the HUD's screen points look for the main camera";
  const Platform::Camera* scope = controller->GetCameraController()->ScopeEventCamera();
  ASSERT_NE(scope, nullptr) << "the scope overlay's canvas takes its events through it";
  // The scope camera must be a second camera that is not marked as main, or a search for the main
  // camera could find either one.
  EXPECT_NE(scope, controller->GetCameraController()->Camera());
  EXPECT_FALSE(scope->isMainCamera);
  ASSERT_NE(view->_itemViews.Get(), nullptr);
  EXPECT_EQ(view->_worldUI.Get(), nullptr) << "no battle overlay until the HUD exists";
}

// A head kill with blood on, on both shipped hero views: the head mesh goes, the burst appears at the head
// bone and the stream at the neck; the renderers the bounds and skins use are the view's own.
TEST_F(BattleWorldContentTest, TheHeroViewsBurstTheHeadAtAHeadKill) {
  const Platform::GameObject* prefab = LoadWorldPrefab();
  ASSERT_NE(prefab, nullptr);
  Entities::ItemViews* catalog = prefab->GetComponent<GameWorldView>()->_itemViews.Get();
  ASSERT_NE(catalog, nullptr);
  // Init is called by hand on the prefab's catalog before the first view is requested.
  catalog->Init();
  // A static hook that outlives the test, so it is cleared again after the loop.
  Entities::MobViewSkin::Internal::BloodEnabledSource = [] { return true; };
  // Counts direct children only. A result of 1 therefore shows both that the effect was made once
  // and that it hangs on exactly this parent, not deeper in the tree.
  const auto childNamed = [](const Platform::Transform& parent, const std::string& name) {
    int n = 0;
    for (int i = 0; i < parent.childCount(); ++i) n += parent.GetChild(i)->gameObject()->name == name;
    return n;
  };
  for (const auto variant : {Entities::ViewVariant::Default, Entities::ViewVariant::View1}) {
    // Adds the variant's number to a failure message, since both passes run the same lines.
    SCOPED_TRACE(static_cast<int>(variant));
    Entities::MobView* made = Run(catalog->GetMobView(
        Entities::ItemViews::HeroMobViewId, GDI::WeaponItem(GDI::EntityType(0x1104), false), variant, {}));
    ASSERT_NE(made, nullptr);
    made->gameObject()->SetActive(true);
    auto* skin = made->gameObject()->GetComponent<Entities::MobViewSkin>();
    ASSERT_NE(skin, nullptr);
    const Platform::Transform& root = *made->transform();
    // The casts give the whole braced list one element type, which the loop needs. A reference
    // still pointing into the prefab would not be a child of this view's root and would fail.
    for (const Platform::Renderer* renderer :
         {made->_bodyRenderer.Get(), made->_headRenderer.Get(),
          static_cast<Platform::Renderer*>(skin->_bodyRenderer.Get()),
          static_cast<Platform::Renderer*>(skin->_headRenderer.Get()),
          static_cast<Platform::Renderer*>(skin->_glovesRenderer.Get())}) {
      ASSERT_NE(renderer, nullptr);
      EXPECT_TRUE(renderer->transform()->IsChildOf(root));
    }
    ASSERT_NE(made->HeadBone(), nullptr);
    ASSERT_NE(made->NeckBone(), nullptr);
    ASSERT_NE(skin->_bodyHealParticles.Get(), nullptr);
    EXPECT_FALSE(skin->_bodyHealParticles.Get()->gameObject()->activeSelf()) << "until a heal";

    // A chance of 1 keeps the outcome from depending on a random roll.
    skin->_explodeHeadChance = 1.0f;
    Battle::Entities::MobDeathEvent death;
    death.KilledIn = Battle::Shooting::BodyParts::Head;
    death.HitDirection = {0, 0, 1};
    death.HitPoint = made->HeadBone()->position();
    // Raising the event directly stands for a kill, so no pawn or battle world is needed. The head
    // as the part hit is what calls for the burst.
    made->OnMobDeath.Raise(death);
    EXPECT_FALSE(skin->_headRenderer.Get()->gameObject()->activeSelf());
    // The burst hangs on the view's root and the stream on the neck bone, so each is looked up
    // under its own parent.
    EXPECT_EQ(childNamed(root, "HeroBloodBurst(Clone)"), 1);
    EXPECT_EQ(childNamed(*made->NeckBone(), "HeroBloodStream(Clone)"), 1);
    // Each variant's view is disposed before the next one is made, so the checks of one pass
    // cannot meet objects of the other.
    made->Dispose();
  }
  Entities::MobViewSkin::Internal::BloodEnabledSource = {};
  EXPECT_EQ(ErrorLines(), 0u);
}

// The shipped grenade hides its body, shows its explosion and holds its projectile until the explosion
// has switched itself off.
TEST_F(BattleWorldContentTest, TheGrenadeExplodesAndIsFinalizedWhenItsEffectEnds) {
  const Platform::GameObject* prefab = LoadWorldPrefab();
  ASSERT_NE(prefab, nullptr);
  const Assets* assets = prefab->GetComponent<Assets>();
  ASSERT_NE(assets, nullptr);
  ASSERT_NE(assets->GrenadeTemplate(), nullptr);
  // Works on a copy because Die switches parts of the object on and off, which must not reach the
  // shared template.
  Platform::GameObject* grenade = Platform::Instantiate(*assets->GrenadeTemplate());
  grenade->SetActive(true);
  auto* explosible = grenade->GetComponent<Shooting::Explosible>();
  ASSERT_NE(explosible, nullptr);
  ASSERT_NE(explosible->_body.Get(), nullptr);
  ASSERT_NE(explosible->_gfx.Get(), nullptr);
  ASSERT_NE(explosible->_audoiSource.Get(), nullptr);
  // The starting state matters: the body is shown and the effect hidden, so the opposite values
  // after Die are known to come from it.
  EXPECT_TRUE(explosible->_body.Get()->activeSelf());
  EXPECT_FALSE(explosible->_gfx.Get()->activeSelf());
  explosible->Die(Shooting::ProjectileData{});
  EXPECT_FALSE(explosible->_body.Get()->activeSelf());
  EXPECT_TRUE(explosible->_gfx.Get()->activeSelf());
  EXPECT_FALSE(explosible->Finalized()) << "the explosion plays";
  // Steps until the effect has ended, at most 40 times 0.1, so 4.0 of frame time. A longer effect,
  // or one that never switches itself off, fails the next check and does not hang the test.
  for (int i = 0; i < 40 && !explosible->Finalized(); ++i) Platform::FrameLoop::Main().StepFrame(0.1);
  EXPECT_TRUE(explosible->Finalized());
  Platform::DestroyImmediate(grenade);
}

// Walks the design data and not a fixed list, so a weapon added there is tested at once and fails
// here until the catalog has a complete view for it.
TEST_F(BattleWorldContentTest, TheCatalogDressesTheHeroInBothVariantsWithEveryDesignDataWeapon) {
  const Platform::GameObject* prefab = LoadWorldPrefab();
  ASSERT_NE(prefab, nullptr);
  Entities::ItemViews* catalog = prefab->GetComponent<GameWorldView>()->_itemViews.Get();
  ASSERT_NE(catalog, nullptr);
  catalog->Init();
  EXPECT_EQ(catalog->FallbackWeapon(), Entities::ItemViews::DefaultFallbackWeapon);
  int weapons = 0;
  for (const auto& type : Info()->Weapons()->Types()) {
    const GDI::EntityType id = type->Type();
    for (const auto variant : {Entities::ViewVariant::Default, Entities::ViewVariant::View1}) {
      Entities::MobView* made = Run(
          catalog->GetMobView(Entities::ItemViews::HeroMobViewId, GDI::WeaponItem(id, false), variant, {}));
      ASSERT_NE(made, nullptr) << id.ToString();
      ASSERT_NE(made->ItemView(), nullptr) << id.ToString();
      const Entities::ShootEntityView* weapon = made->ItemView();
      // The catalog can answer with the fallback weapon, so a view that is not null proves little;
      // only the matching type shows that this weapon has a view.
      EXPECT_EQ(weapon->EntityType(), id) << "its own view, not the fallback";
      // What a shot shows: flash, sound and tracer.
      EXPECT_NE(weapon->_muzzleFlashGfx.Get(), nullptr) << id.ToString();
      EXPECT_NE(weapon->_shootSfxSource.Get(), nullptr) << id.ToString();
      EXPECT_NE(weapon->_projectile.Get(), nullptr) << id.ToString();
      EXPECT_FALSE(weapon->_bulletTraces.empty()) << id.ToString();
      ASSERT_NE(weapon->GetWeaponSounds(), nullptr) << id.ToString();
      // Asserted and not just expected, because taking the front of an empty list on the next line
      // would be undefined.
      ASSERT_FALSE(weapon->GetWeaponSounds()->ShootSfx.empty());
      EXPECT_TRUE(weapon->GetWeaponSounds()->ShootSfx.front().HasValue());
      // What the hand rig grips and moves, and the final shot's own spinning bullet.
      using EJointType = Entities::ShootEntityView::EJointType;
      // Each holder must belong to this weapon's own tree and have something beneath it; an empty
      // holder would leave nothing to move.
      for (const EJointType type : {EJointType::Magazine, EJointType::Bolt, EJointType::Bullet}) {
        const Platform::Transform* holder = weapon->GetJointByType(type).first;
        ASSERT_NE(holder, nullptr) << id.ToString();
        EXPECT_TRUE(holder->IsChildOf(*weapon->transform())) << id.ToString();
        EXPECT_GT(holder->childCount(), 0) << id.ToString() << ": the part that moves";
      }
      // The second half of the pair is required for the magazine and the bolt only; for the bullet
      // joint just the holder is checked.
      EXPECT_NE(weapon->GetJointByType(EJointType::Magazine).second, nullptr) << id.ToString();
      EXPECT_NE(weapon->GetJointByType(EJointType::Bolt).second, nullptr) << id.ToString();
      EXPECT_NE(weapon->BipodJoinTransform(), nullptr) << id.ToString();
      const Shooting::FinalShotBulletView* finalShot = weapon->_finalShotProjectile.Get();
      ASSERT_NE(finalShot, nullptr) << id.ToString();
      EXPECT_FALSE(finalShot->gameObject()->activeSelf()) << "a template, not a flying bullet";
      EXPECT_NE(finalShot->_bulletModel.Get(), nullptr) << id.ToString();
      EXPECT_EQ(made->EntityType(), Entities::ItemViews::HeroMobViewId);
      // Compares two conditions, so it checks both ways: View1 must be a hands view and Default
      // must not be.
      EXPECT_EQ(made->IsHands(), variant == Entities::ViewVariant::View1)
          << "the first-person view follows the pawn, drives the scope and is dressed with its own assets";
      made->Dispose();
    }
    // Counted once per weapon type and not per variant, so 13 weapons stand for 26 views made and
    // checked.
    ++weapons;
  }
  // Guards against an empty or shortened list, with which the loop would pass without checking
  // much.
  EXPECT_GE(weapons, 13);
  EXPECT_EQ(ErrorLines(), 0u);
}

// Bots wear the design data's hats and glasses, bullets mark what they hit (walls and characters apart) and
// the projectile templates are there: no error line in a battle.
TEST_F(BattleWorldContentTest, EveryHatAndGlassesOfTheDesignDataHasAViewAndBulletsHaveMarksAndTemplates) {
  const Platform::GameObject* prefab = LoadWorldPrefab();
  ASSERT_NE(prefab, nullptr);
  Entities::ItemViews* catalog = prefab->GetComponent<GameWorldView>()->_itemViews.Get();
  ASSERT_NE(catalog, nullptr);
  catalog->Init();
  int worn = 0;
  for (const auto& item : Info()->Skins()->Types()) {
    const GDI::EntityType id = item->Type();
    const auto category = id.GetSubCategory<GDI::ESkinCategory>();
    // Skips ids whose element is 0 and every category but hats and glasses, so neither needs a
    // view nor counts as worn.
    if (id.Element() == 0 ||
        (category != GDI::ESkinCategory::Hats && category != GDI::ESkinCategory::Glasses))
      continue;
    // Only the Default variant is asked for here, unlike the weapons, which are made in both.
    Platform::GameObject* made =
        Run(catalog->GetEntityView(id, nullptr, true, Entities::ViewVariant::Default));
    ASSERT_NE(made, nullptr) << id.ToString();
    // Destroyed at once and not at the end of a frame, since no frame is stepped in this loop.
    Platform::DestroyImmediate(made);
    ++worn;
  }
  // As with the weapons, a minimum keeps the loop from passing on a list with nothing in it.
  EXPECT_GE(worn, 8);
  const Assets* assets = prefab->GetComponent<Assets>();
  ASSERT_NE(assets, nullptr);
  // The lookup only reads the table, so the prefab can answer it without a running battle or any
  // pool.
  const Assets::ShootMarkInfo* mark =
      assets->GetShootMarkInfo(Battle::Shooting::EBullet::Bullet, MaterialType::Concrete);
  ASSERT_NE(mark, nullptr);
  EXPECT_NE(mark->_hitMark.Get(), nullptr);
  // Hits on characters get their own marks, not the wall's.
  for (const MaterialType body : {MaterialType::Human, MaterialType::HumanHead}) {
    const Assets::ShootMarkInfo* blood = assets->GetShootMarkInfo(Battle::Shooting::EBullet::Bullet, body);
    ASSERT_NE(blood, nullptr);
    // A pair without a row is answered with the first row, so a null check alone would not notice
    // a missing one. If HumanHead had no row, the material returned would differ and fail here.
    EXPECT_EQ(blood->Material(), body);
    EXPECT_NE(blood->_hitMark.Get(), nullptr);
    // Compares the templates themselves: a body row that reused the concrete mark would pass the
    // checks above and fail this one.
    EXPECT_NE(blood->_hitMark.Get(), mark->_hitMark.Get());
  }
  // A template is a plain game object, so having one is not enough; it must also carry the
  // component that makes it a bullet or a grenade.
  ASSERT_NE(assets->BulletTemplate(), nullptr);
  EXPECT_NE(assets->BulletTemplate()->GetComponent<Shooting::BulletView>(), nullptr);
  ASSERT_NE(assets->GrenadeTemplate(), nullptr);
  EXPECT_NE(assets->GrenadeTemplate()->GetComponent<Shooting::Explosible>(), nullptr);
  EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
}  // namespace Korvane::View
