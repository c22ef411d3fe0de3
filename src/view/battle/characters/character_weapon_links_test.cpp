// The character and weapon views joined by the real links: a shot, an animation event and an aim change
// of a character reach the weapon in its hand, and the weapon's type and joints and the character's bounds
// answer what the other side asks.
#include "view/battle/characters/character_weapon_links.h"

#include <gtest/gtest.h>

#include "platform/renderer.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_attachments.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View {
namespace {

using Entities::CharacterItemSeam;
using Entities::MobView;
using Entities::ShootEntityView;
using Shooting::CharacterViewSeam;

class CharacterWeaponLinksTest : public Testing::WeaponViewTest {
 protected:
  void SetUp() override {
    WeaponViewTest::SetUp();
    Entities::InstallCharacterWeaponLinks();
  }
  void TearDown() override {
    CharacterItemSeam::Internal::ResetForTests();
    Entities::WeaponJointSeam::GetJointByType = {};
    WeaponViewTest::TearDown();
  }

  // A bot's character view holding a recorded rifle.
  std::pair<MobView*, ShootEntityView*> ArmedBot() {
    const auto [id, mob] = MakeMob(false);
    botId = id;
    auto* view = Platform::GameObject::Create("Bot", &Scenes().ActiveScene())->AddComponent<MobView>();
    view->SetEntity(mob);
    sounds = MakeSounds();
    ShootEntityView* weapon = MakeWeapon(GDI::EntityType(0x1102));
    weapon->_weaponSounds = sounds.get();
    view->PutItemInHandRoot(weapon);
    return {view, weapon};
  }

  Testing::PlayerId botId;
  std::unique_ptr<WeaponSounds> sounds;
};

TEST_F(CharacterWeaponLinksTest, AShotReachesTheCharacterItsWeaponAndItsShotNotice) {
  auto [view, weapon] = ArmedBot();
  ASSERT_EQ(view->ItemView(), weapon);
  int notices = 0;
  view->Shooted.Subscribe([&] { ++notices; });
  const Platform::Entity bullet = MakeProjectile(botId, glm::vec3(0, 1.6f, 0));
  CharacterViewSeam::Shot(*view, bullet, Spawn(bullet, botId, 1));
  EXPECT_EQ(notices, 1) << "the character's own reaction runs, so the onboarding hears the shot";
  EXPECT_EQ(weapon->_muzzleFlashGfx.Get()->PlayCount(), 1);
  EXPECT_EQ(weapon->_shootSfxSource.Get()->OneShotCount(), 1);

  // Animation events of the character's reload and bolt reach the weapon's handling sounds.
  view->AnimExecuteEvent("OnCockEvent");
  view->AnimExecuteEvent("OnBoltLockEvent");
  view->AnimExecuteEvent("OnSomethingElse");
  EXPECT_EQ(weapon->_weaponSfxSource.Get()->OneShotCount(), 2);
}

TEST_F(CharacterWeaponLinksTest, TheWeaponsTypeAndJointsAndTheCharactersBoundsAnswerTheOtherSide) {
  auto [view, weapon] = ArmedBot();
  weapon->_weaponType = ShootEntityView::EWeaponType::BoltMag;
  Platform::GameObject* bolt = Platform::GameObject::Create("Bolt", &Scenes().ActiveScene());
  Platform::GameObject* bullet = Platform::GameObject::Create("Bullet", &Scenes().ActiveScene());
  weapon->_boltJoint = &bolt->transform();
  weapon->_bulletJoint = &bullet->transform();
  Platform::GameObject* magazine = Platform::GameObject::Create("Magazine", &Scenes().ActiveScene());
  weapon->_magazineJoint = &magazine->transform();
  EXPECT_EQ(CharacterItemSeam::WeaponType(*weapon), 2);
  using Entities::EJointType;
  EXPECT_EQ(Entities::WeaponJointSeam::Joint(*weapon, EJointType::Bolt), &bolt->transform());
  EXPECT_EQ(Entities::WeaponJointSeam::Joint(*weapon, EJointType::Bullet), &bullet->transform());
  EXPECT_EQ(Entities::WeaponJointSeam::Joint(*weapon, EJointType::Magazine), &magazine->transform());
  weapon->_magazineJoint = nullptr;
  EXPECT_EQ(Entities::WeaponJointSeam::Joint(*weapon, EJointType::Magazine), weapon->transform())
      << "a weapon authored without a magazine joint holds its magazine itself";

  // Animator controllers by the weapon's names; an unnamed one keeps the character's own.
  weapon->_handsController = "Rifle_Hands";
  ASSERT_NE(CharacterItemSeam::Controller(*weapon, true), nullptr);
  EXPECT_EQ(CharacterItemSeam::Controller(*weapon, true)->name, "Rifle_Hands");
  EXPECT_EQ(CharacterItemSeam::Controller(*weapon, false), nullptr);

  Platform::Bounds bounds;
  EXPECT_FALSE(CharacterViewSeam::BoundsOf(*view, bounds)) << "no renderer, no bounds";
  auto* body = view->gameObject()->AddComponent<Platform::MeshRenderer>();
  body->bounds = Platform::Bounds{glm::vec3(0, 1, 0), glm::vec3(0.5f, 1, 0.5f)};
  view->_bodyRenderer = body;
  ASSERT_TRUE(CharacterViewSeam::BoundsOf(*view, bounds));
  EXPECT_EQ(bounds.center, glm::vec3(0, 1, 0));
}

// A grenade in the hand takes the character's throws as a firearm takes its shots and hands out its
// projectile's view; it has no weapon type, so the animator is told 0, not a rifle's type left over.
TEST_F(CharacterWeaponLinksTest, AGrenadeInTheHandShowsTheThrowAndHasNoWeaponType) {
  const auto [id, mob] = MakeMob(false);
  Platform::GameObject* bot = Platform::GameObject::Create("Bot", &Scenes().ActiveScene());
  auto* animator = bot->AddComponent<Platform::Animator>();  // the view finds it as it wakes
  auto* view = bot->AddComponent<MobView>();
  view->SetEntity(mob);
  const std::int32_t weaponType = Platform::Animator::StringToHash("WeaponType");
  animator->SetInteger(weaponType, 3);
  auto* grenade = MakeWeapon<Entities::GrenadeEntityView>(GDI::EntityType(0x1108));
  Platform::GameObject* flying = Platform::GameObject::Create("Flying", &Scenes().ActiveScene());
  flying->SetActive(false);
  grenade->_projectile = flying->AddComponent<Shooting::Explosible>();

  view->PutItemInHandRoot(grenade);
  view->InitItemInHand();
  EXPECT_EQ(view->HeldWeaponView(), grenade);
  EXPECT_EQ(view->ItemView(), nullptr) << "not a firearm";
  EXPECT_EQ(grenade->gameObject()->name, "weapon");
  EXPECT_EQ(animator->GetInteger(weaponType), 0);

  const Platform::Entity thrown = MakeProjectile(id, glm::vec3(0, 1.6f, 0));
  CharacterViewSeam::Shot(*view, thrown, Spawn(thrown, id, 0));
  EXPECT_EQ(grenade->_shootSfxSource.Get()->OneShotCount(), 0) << "no sounds authored";
  EXPECT_EQ(grenade->_muzzleFlashGfx.Get()->PlayCount(), 1);
  EXPECT_TRUE(Manager().HasComponent<Testing::ProjectileViewComponent>(thrown))
      << "the grenade's own view flies with the throw";
}

}  // namespace
}  // namespace Korvane::View
