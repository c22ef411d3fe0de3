// Tests of the weapon views: what a shot shows and plays (flash, sound, shell, tracer and its projectile
// tag), tracer choice by shot number and the own-tracers setting, the scope hiding the flash, shells of
// bolt weapons, suppressors, aim and casing sounds, skins, hand layers and the scope's return to its pool.
#include "view/battle/weapons/shoot_entity_view.h"

#include <gtest/gtest.h>

#include "gamedata/weapon_info.h"
#include "platform/mesh.h"
#include "platform/renderer.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::Entities {
namespace {

using Battle::Shooting::ProjectileViewComponent;
using Shooting::BulletView;
using Shooting::ParticleEffect;
using Testing::SoundKey;

constexpr GDI::EntityType Auto{0x1102};  // Marksman: no bolt
constexpr GDI::EntityType Bolt{0x1101};  // Hunter: a bolt weapon

// Tests run against a weapon from MakeWeapon, wired here with sounds, tracer numbers and a tracer
// template, and fire through the same receiver calls a character view would use.
class ShootEntityViewTest : public Testing::WeaponViewTest {
 protected:
  // The base SetUp has to be called by hand because this override replaces it, and the fixture's
  // own sounds are added on top.
  void SetUp() override {
    WeaponViewTest::SetUp();
    sounds = MakeSounds();
  }
  // Builds a weapon whose tracer list the test chooses; an empty list means ordinary shots get no
  // projectile view. The 0.5 given to the tracer template comes back as the tag's DieTimeout in
  // the first test.
  ShootEntityView* Weapon(GDI::EntityType type, std::vector<std::uint8_t> traces) {
    ShootEntityView* view = MakeWeapon(type);
    // The fixture keeps ownership; the view is handed a plain pointer, so the sounds have to stay
    // alive while the weapon plays them.
    view->_weaponSounds = sounds.get();
    view->_bulletTraces = std::move(traces);
    view->_projectile = MakeTracerTemplate(4, 0.5f);
    return view;
  }
  // Shoots number `n` and returns whether the projectile got a view tag.
  bool Shoot(ShootEntityView& view, std::uint8_t n, Battle::Entities::PlayerId source,
             bool finalShot = false) {
    // A new projectile for every call, so a tag found afterwards can come from this shot and not
    // from an earlier one.
    const Platform::Entity p = MakeProjectile(source, glm::vec3(0));
    view.ShootHappened(p, Spawn(p, source, n, finalShot));
    return Manager().HasComponent<ProjectileViewComponent>(p);
  }
  // The source must still exist: its pointer is used unchecked, so a test that destroys a source
  // cannot ask for its last clip afterwards.
  static const Platform::AudioClip* LastClip(const Platform::ObjectRef<Platform::AudioSource>& source) {
    return source.Get()->LastOneShotClip();
  }
  const Platform::AudioClip* Clip(std::int32_t key) const { return (*library)[key]; }

  std::unique_ptr<WeaponSounds> sounds;
};

TEST_F(ShootEntityViewTest, TracedShotNumbersGetATaggedTracerFromTheMuzzle) {
  ShootEntityView* view = Weapon(Auto, {1, 3});
  const Platform::Entity p = MakeProjectile(me, glm::vec3(0));
  view->ShootHappened(p, Spawn(p, me, 1));
  ASSERT_TRUE(Manager().HasComponent<ProjectileViewComponent>(p));
  const auto tag = Manager().GetComponentData<ProjectileViewComponent>(p);
  EXPECT_EQ(tag.State, ProjectileViewComponent::ViewState::Driven);
  EXPECT_FLOAT_EQ(tag.DieTimeout, 0.5f);
  auto* tracer = Shooting::ProjectileView::Find(tag);
  ASSERT_NE(tracer, nullptr);
  // The projectile entity was made at the origin, so a tracer at z = 1 shows that the view starts
  // at the weapon's shoot point rather than at the entity.
  EXPECT_EQ(tracer->Position(), glm::vec3(0, 0, 1));  // the muzzle, not the eye
  // Flash, sound and (not a bolt weapon) the shell at once.
  EXPECT_EQ(view->_muzzleFlashGfx.Get()->PlayCount(), 1);
  EXPECT_EQ(view->_shootSfxSource.Get()->OneShotCount(), 1);
  EXPECT_EQ(LastClip(view->_shootSfxSource), Clip(SoundKey::Shot));
  EXPECT_EQ(view->_shellEjectGfx.Get()->PlayCount(), 1);
  // The shell has already left with the shot, so nothing is held back for a later bolt or cock
  // event.
  EXPECT_FALSE(view->HaveShell());

  // With the list {1, 3}, shot 2 matches no entry and its projectile stays untagged, while shot 3
  // matches the second entry.
  EXPECT_FALSE(Shoot(*view, 2, me));
  EXPECT_TRUE(Shoot(*view, 3, me));
  EXPECT_EQ(view->_muzzleFlashGfx.Get()->PlayCount(), 3);  // every shot flashes

  // An empty list matches no number, not even 0, yet flash and sound still come with each of the
  // four shots: they do not depend on the tracer choice.
  ShootEntityView* untraced = Weapon(Auto, {});
  for (std::uint8_t n = 0; n < 4; ++n) EXPECT_FALSE(Shoot(*untraced, n, me)) << int(n);
  EXPECT_EQ(untraced->_muzzleFlashGfx.Get()->PlayCount(), 4);
  EXPECT_EQ(untraced->_shootSfxSource.Get()->OneShotCount(), 4);
}

// Every shot here has number 0, which is in the list, so the number never rules a tracer out and
// the differences come from the setting, the shooter and the final-shot flag.
TEST_F(ShootEntityViewTest, OnlySelfTracersDropsOthersTracersButNotFinalShots) {
  // The weapon learns through this seam which player is the local one; without an answer it could
  // not tell own shots from others'.
  Shooting::CharacterViewSeam::LocalPlayerId = [this] { return me; };
  ShootEntityView* view = Weapon(Auto, {0});
  auto* finalTemplate = Platform::GameObject::Create("Final", &Scenes().ActiveScene());
  finalTemplate->SetActive(false);
  view->_finalShotProjectile = finalTemplate->AddComponent<Shooting::FinalShotBulletView>();
  settings->OnlySelfTracers.Set(true);
  EXPECT_TRUE(Shoot(*view, 0, me));
  EXPECT_FALSE(Shoot(*view, 0, other));
  EXPECT_TRUE(Shoot(*view, 0, other, true));
  settings->OnlySelfTracers.Set(false);
  // The same weapon and shooter that were refused above now get a tracer, so the setting has to be
  // read at each shot and not remembered by the view.
  EXPECT_TRUE(Shoot(*view, 0, other));
}

// The bullet pool keeps the creator of its first final shot for the battle. Regression: that creator held
// a pointer into the first shooter's template, which went with its weapon view; a later final shot from
// another weapon copied freed memory. Each final shot now copies the shooting weapon's own bullet.
TEST_F(ShootEntityViewTest, EachFinalShotTakesItsBulletFromTheShootingWeapon) {
  // A weapon with its final-shot bullet template under it, as the shipped weapons carry it.
  const auto armed = [&](float angularSpeed) {
    // No traced numbers, so a tag on the projectile can come only through the final-shot path. The
    // angular speed serves as a marker of which template a bullet was copied from.
    ShootEntityView* view = Weapon(Auto, {});
    // Being a child of the weapon, the template is destroyed together with it, which the second
    // half of the test relies on.
    Platform::GameObject* bullet = Child(*view->gameObject(), "FinalShotBullet");
    bullet->SetActive(false);
    view->_finalShotProjectile = bullet->AddComponent<Shooting::FinalShotBulletView>();
    view->_finalShotProjectile.Get()->_angularSpeed = angularSpeed;
    return view;
  };
  const auto finalBullet = [&](ShootEntityView& view) -> Shooting::FinalShotBulletView* {
    const Platform::Entity p = MakeProjectile(me, glm::vec3(0));
    view.ShootHappened(p, Spawn(p, me, 0, true));
    if (!Manager().HasComponent<ProjectileViewComponent>(p)) return nullptr;
    // An ordinary tracer would fail this cast and give null, so the asserts below also check the
    // kind of view.
    return dynamic_cast<Shooting::FinalShotBulletView*>(
        Shooting::ProjectileView::Find(Manager().GetComponentData<ProjectileViewComponent>(p)));
  };
  ShootEntityView* first = armed(100.0f);
  ShootEntityView* second = armed(200.0f);
  Shooting::FinalShotBulletView* firstBullet = finalBullet(*first);
  ASSERT_NE(firstBullet, nullptr);
  EXPECT_FLOAT_EQ(firstBullet->_angularSpeed, 100.0f);
  EXPECT_TRUE(firstBullet->enabled()) << "flying";
  // Destroyed at once rather than at the end of the frame, so the first template is already gone
  // when the second weapon fires.
  Platform::DestroyImmediate(first->gameObject());  // its template goes with it; its bullet still flies
  Shooting::FinalShotBulletView* secondBullet = finalBullet(*second);
  ASSERT_NE(secondBullet, nullptr);
  EXPECT_NE(secondBullet, firstBullet);
  EXPECT_FLOAT_EQ(secondBullet->_angularSpeed, 200.0f) << "the shooting weapon's own bullet";
}

// The flash is copied from its template under the shoot point on the first final shot. One child
// with two plays after two shots shows that the second shot reused that copy instead of adding
// another.
TEST_F(ShootEntityViewTest, FinalShotFlashIsMadeOnceAndReplayed) {
  ShootEntityView* view = Weapon(Auto, {});
  Platform::GameObject* flash = Platform::GameObject::Create("FinalFlash", &Scenes().ActiveScene());
  flash->SetActive(false);
  flash->AddComponent<ParticleEffect>();
  view->_finalShotMuzzleFlashGfx = flash;
  Shoot(*view, 0, me, true);
  Shoot(*view, 0, me, true);
  Platform::Transform* point = view->_shootPoint.Get();
  ASSERT_EQ(point->childCount(), 1);
  EXPECT_EQ(point->GetChild(0)->gameObject()->GetComponent<ParticleEffect>()->PlayCount(), 2);
  EXPECT_EQ(view->_muzzleFlashGfx.Get()->PlayCount(), 0);  // the ordinary flash stays off
}

// The flash count goes to 1 with the scope off and stays at 1 for the shot fired with it on, so
// the scope's state is looked at per shot.
TEST_F(ShootEntityViewTest, ALitScopeHidesTheMuzzleFlash) {
  ShootEntityView* view = Weapon(Auto, {});
  Platform::GameObject* scopeObject = Child(*view->gameObject(), "Scope");
  Platform::GameObject* screen = Child(*scopeObject, "Screen");
  auto* scope = scopeObject->AddComponent<ScopeView>();
  scope->ScopeScreen = screen;
  scope->SetIsScopeEnabled(false);
  view->SetScope(scope);
  Shoot(*view, 0, me);
  EXPECT_EQ(view->_muzzleFlashGfx.Get()->PlayCount(), 1);
  scope->SetIsScopeEnabled(true);
  Shoot(*view, 0, me);
  EXPECT_EQ(view->_muzzleFlashGfx.Get()->PlayCount(), 1);
  // Any other view as a scope is refused.
  EXPECT_THROW(view->SetScope(static_cast<EntityView*>(view)), std::bad_cast);
  // The cast selects the EntityView overload, which leaves the present scope in place when given
  // null; the ScopeView overload would store the null and drop the scope.
  view->SetScope(static_cast<EntityView*>(nullptr));
  EXPECT_EQ(view->Scope(), scope);
}

TEST_F(ShootEntityViewTest, BoltWeaponsEjectOnTheirBoltEventOnly) {
  // The rest of the test means something only for a bolt weapon, so it stops here if the game data
  // says otherwise.
  ASSERT_TRUE(Bolt.TypedInfo<GDI::ShootTypeInfo>()->IsBolt());
  ShootEntityView* view = Weapon(Bolt, {});
  ParticleEffect* shell = view->_shellEjectGfx.Get();
  Shoot(*view, 0, me);
  Shoot(*view, 1, me);  // no bolt event between: nothing ejected for the first
  EXPECT_EQ(shell->PlayCount(), 0);
  // Two shots leave a single flag set, not a count, so one bolt event ejects one shell.
  EXPECT_TRUE(view->HaveShell());
  view->BoltLock();
  EXPECT_EQ(LastClip(view->_weaponSfxSource), Clip(SoundKey::BoltLockKey));
  // The eject delay is 0.2 s: after 0.19 s nothing has played, and the next 0.02 s brings the
  // total to 0.21 s. The timeline is advanced after each clock step so that due calls run before
  // the check.
  Platform::Clock::Default().StepFrame(0.19);
  Shooting::AdvanceFallbackWeaponTimeline();
  EXPECT_EQ(shell->PlayCount(), 0);
  Platform::Clock::Default().StepFrame(0.02);
  Shooting::AdvanceFallbackWeaponTimeline();
  EXPECT_EQ(shell->PlayCount(), 1);
  EXPECT_FALSE(view->HaveShell());
  view->CockEvent();  // no shell left: only the sound
  // Well past the 0.2 s delay, so a shell wrongly scheduled by the cock event would have shown up
  // by now.
  Platform::Clock::Default().StepFrame(0.5);
  Shooting::AdvanceFallbackWeaponTimeline();
  EXPECT_EQ(shell->PlayCount(), 1);
  EXPECT_EQ(LastClip(view->_weaponSfxSource), Clip(SoundKey::Cock));
}

TEST_F(ShootEntityViewTest, CasingSoundFollowsOnGameTimeAndNotAfterTheViewIsGone) {
  ShootEntityView* view = Weapon(Auto, {});
  auto* footsteps = Child(*view->gameObject(), "Steps")->AddComponent<Platform::AudioSource>();
  Platform::GameObject* body = Platform::GameObject::Create("Body", &Scenes().ActiveScene());
  body->AddComponent<MobView>();
  // The casing sound plays from the source that the seam returns for a MobView, so the weapon is
  // put under a body carrying one before Init.
  view->transform()->SetParent(&body->transform(), false);
  Shooting::CharacterViewSeam::FootstepsSource = [footsteps](MobView&) { return footsteps; };
  view->Init(false);
  Shoot(*view, 0, me);
  const auto steps = [](int frames) {
    for (int i = 0; i < frames; ++i) {
      Platform::Clock::Default().StepFrame(0.1);
      Shooting::AdvanceFallbackWeaponTimeline();
    }
  };
  // Nine steps of 0.1 s reach 0.9 s and two more reach 1.1 s. The sound is due in between, and the
  // checks keep clear of the exact moment, where rounding of the summed steps could decide.
  steps(9);
  EXPECT_EQ(footsteps->OneShotCount(), 0);
  steps(2);
  EXPECT_EQ(footsteps->OneShotCount(), 1);
  EXPECT_EQ(footsteps->LastOneShotClip(), Clip(SoundKey::Casing));

  // Schedules a second casing sound, then removes the weapon while it is still pending; the 2 s
  // that follow run past its due time.
  Shoot(*view, 0, me);
  Platform::DestroyImmediate(body);  // weapon, sources and all
  steps(20);                         // the pending casing call must not reach the dead view
}

TEST_F(ShootEntityViewTest, SuppressorIsTheBarrelEntryAbove100AndNothingOutsideTheList) {
  // The list is edited in place in the type's own data, which outlives this test, so the old value
  // is kept and put back at the end.
  auto* info = const_cast<GDI::ShootTypeInfo*>(Auto.TypedInfo<GDI::ShootTypeInfo>());
  const auto saved = info->SuppressorUpgrades;
  // The low bytes are 0, 100 and 101, and the barrel level is the index. Level 1 gives 100, which
  // is not above 100; level 2 gives 101 and counts as a suppressor; levels 3 and 15 lie past the
  // three entries.
  info->SuppressorUpgrades = {GDI::EntityType(0x9900), GDI::EntityType(0x9964), GDI::EntityType(0x9965)};
  ShootEntityView* view = Weapon(Auto, {});
  struct Case {
    std::uint8_t barrel;
    bool suppressed;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false}, Case{15, false}}) {
    GDI::WeaponData data;
    data.SetBarrelLevel(c.barrel);
    view->SetWeaponData(data);
    EXPECT_EQ(view->IsWithSuppressor(), c.suppressed) << int(c.barrel);
  }
  GDI::WeaponData data;
  data.SetBarrelLevel(2);
  view->SetWeaponData(data);
  Shoot(*view, 0, me);
  EXPECT_EQ(LastClip(view->_shootSfxSource), Clip(SoundKey::SuppressedShot));
  // Reached even when a check above fails, since EXPECT records the failure and carries on,
  // whereas ASSERT would leave the test with the list still changed.
  info->SuppressorUpgrades = saved;
}

TEST_F(ShootEntityViewTest, AimSoundsAndMissingSourcesAreSkipped) {
  ShootEntityView* view = Weapon(Auto, {});
  view->AimHappened(true);
  EXPECT_EQ(LastClip(view->_weaponSfxSource), Clip(SoundKey::AimIn));
  view->AimHappened(false);
  EXPECT_EQ(LastClip(view->_weaponSfxSource), Clip(SoundKey::AimOut));
  view->MagazineOut();  // an empty entry plays nothing
  // Still the two aim sounds: MagazineOut has added nothing.
  EXPECT_EQ(view->_weaponSfxSource.Get()->OneShotCount(), 2);
  // From here the view refers to a destroyed source, and the next aim call has to pass over it
  // quietly.
  Platform::DestroyImmediate(view->_weaponSfxSource.Get()->gameObject());
  view->AimHappened(true);
  view->_weaponSounds = nullptr;
  Shoot(*view, 0, me);
  EXPECT_EQ(view->_shootSfxSource.Get()->OneShotCount(), 0);
}

TEST_F(ShootEntityViewTest, HandsWeaponsMoveToLayerNineAndDrawOnlyTheirFirstLevel) {
  ShootEntityView* view = Weapon(Auto, {});
  Platform::GameObject* near = Child(*view->gameObject(), "Near");
  Platform::GameObject* far = Child(*view->gameObject(), "Far");
  Platform::GameObject* other = Child(*view->gameObject(), "Other");
  other->SetLayer(4);
  auto* nearRenderer = near->AddComponent<Platform::MeshRenderer>();
  auto* farRenderer = far->AddComponent<Platform::MeshRenderer>();
  auto* lod = view->gameObject()->AddComponent<Platform::LODGroup>();
  // The near renderer belongs to both levels. Switching off everything listed in the second level
  // would hide it too, so only renderers missing from the first level may go.
  lod->SetLODs({{0.5f, {nearRenderer}}, {0.1f, {farRenderer, nearRenderer}}});
  view->Init(true);
  EXPECT_TRUE(view->IsHandsController());
  EXPECT_EQ(view->gameObject()->layer(), 9);
  EXPECT_EQ(near->layer(), 9);
  EXPECT_EQ(other->layer(), 4);  // only layer 0 moves
  // Left enabled, the group would go on choosing levels by screen size and could work against the
  // fixed first level.
  EXPECT_FALSE(lod->enabled);
  EXPECT_TRUE(near->activeSelf());
  EXPECT_FALSE(far->activeSelf());
}

TEST_F(ShootEntityViewTest, ReturningToThePoolSendsTheScopeToItsOwnPool) {
  ShootEntityView* view = Weapon(Auto, {});
  Platform::GameObject* scopeObject = Child(*view->gameObject(), "Scope");
  auto* scope = scopeObject->AddComponent<ScopeView>();
  scope->_id = GDI::EntityType(0x9101);
  view->SetScope(scope);
  // Only the weapon is returned by hand; the scope has to follow through the weapon's own
  // clean-up, detached from it and filed under the pool key of its own type.
  assets->PutItemView(*view);
  EXPECT_EQ(view->Scope(), nullptr);
  EXPECT_TRUE(scope->IsCached());
  EXPECT_EQ(scope->transform()->parent(), nullptr);
  EXPECT_EQ(assets->CachedItemViews(Assets::GetPoolKey(scope->EntityType(), ViewVariant::Default)), 1u);
}

TEST_F(ShootEntityViewTest, SkinTextureIsAppliedWithTheEnableFlagOfItsElement) {
  WriteViews({{"SkinTex", R"({"type": "Texture2D", "width": 8, "height": 8})"}});
  ItemViews catalog;
  // The two keys differ in their low byte, the element: 0 and 3, matching the skins applied below.
  catalog._weaponBox._skinsEntityView = {{GDI::EntityType(0xD500), AssetRef("SkinTex")},
                                         {GDI::EntityType(0xD503), AssetRef("SkinTex")}};
  // ApplySkinDataAsync is called without a catalog and so falls back to the current one. The
  // catalog is a local object, so the pointer is cleared before the test ends.
  BattleViewCatalog::Current = &catalog;
  ShootEntityView* view = Weapon(Auto, {});
  auto* renderer = Child(*view->gameObject(), "Body")->AddComponent<Platform::MeshRenderer>();
  renderer->sharedMaterial = std::make_shared<Platform::Material>("Gun");
  view->_bodyRenderers = {renderer};
  // Element 3 comes first so that the flag must go from 1 back to 0; in the other order, a flag
  // that is never cleared would pass. The texture is set in both cases.
  for (const std::uint8_t element : {3, 0}) {
    GDI::Entities::MobViewSkinData skin;
    skin.WeaponSkin = element;
    Run(view->ApplySkinDataAsync(skin));
    const auto material = renderer->material();
    EXPECT_NE(material->GetTexture(ShootEntityView::SkinTextureProperty), nullptr) << int(element);
    EXPECT_EQ(material->GetInt(ShootEntityView::SkinEnableProperty), element != 0 ? 1 : 0) << int(element);
    EXPECT_EQ(view->AppliedSkin().Element(), element);
  }
  EXPECT_NE(renderer->material()->name, "Gun");  // its own copy
  BattleViewCatalog::Current = nullptr;
}

}  // namespace
}  // namespace Korvane::View::Entities
