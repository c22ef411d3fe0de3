// The weapon preview tool: at its start the animator takes the weapon's type and, on a character view, the
// weapon's controller for that view.
#include "view/battle/weapons/debug_weapon_type_setter.h"

#include <gtest/gtest.h>

#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View {
namespace {

using Entities::ShootEntityView;

class DebugWeaponTypeSetterTest : public Testing::WeaponViewTest {};

TEST_F(DebugWeaponTypeSetterTest, TheAnimatorTakesTheWeaponsTypeAndTheControllerOfItsView) {
  // Plain has no MobView on the animator's object, so the setter stops after writing the type; the
  // other two differ only in the view's hands flag.
  enum class Holder { Plain, Body, Hands };
  struct Case {
    Holder holder;
    const char* controller;  // expected afterwards; null: the animator's own is kept
  };
  const Case cases[] = {
      {Holder::Plain, nullptr}, {Holder::Body, "Rifle_Body"}, {Holder::Hands, "Rifle_Hands"}};
  const std::int32_t weaponType = Platform::Animator::StringToHash("WeaponType");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.holder));
    ShootEntityView* weapon = MakeWeapon(GDI::EntityType(0x1102));
    weapon->_weaponType = ShootEntityView::EWeaponType::BoltMag;
    weapon->_handsController = "Rifle_Hands";
    weapon->_bodyController = "Rifle_Body";
    Platform::GameObject* character = Platform::GameObject::Create("Character", &Scenes().ActiveScene());
    auto* animator = character->AddComponent<Platform::Animator>();
    // A controller of the animator's own to start with, so that the Plain case can tell a kept
    // controller from a missing one.
    const auto own = std::make_shared<Platform::RuntimeAnimatorController>("Own");
    animator->runtimeAnimatorController = own;
    if (c.holder != Holder::Plain)
      character->AddComponent<Entities::MobView>()->_isHands = c.holder == Holder::Hands;
    // The setter sits on its own object, which shows that the view is looked up on the animator's
    // object and not on the setter's.
    auto* setter = Platform::GameObject::Create("Setter", &Scenes().ActiveScene())
                       ->AddComponent<DebugWeaponTypeSetter>();
    setter->_weapon = weapon;
    setter->_animator = animator;
    Scenes().Update();  // the first frame starts it
    // 2 is the number of BoltMag, the type given to the weapon above; it is written in all three
    // cases, whatever becomes of the controller.
    EXPECT_EQ(animator->GetInteger(weaponType), 2);
    ASSERT_NE(animator->runtimeAnimatorController, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController->name, c.controller != nullptr ? c.controller : "Own");
  }
}

TEST_F(DebugWeaponTypeSetterTest, AnUnnamedControllerKeepsTheCharactersOwnAndNothingIsSetWithoutAWeapon) {
  Platform::GameObject* character = Platform::GameObject::Create("Character", &Scenes().ActiveScene());
  auto* animator = character->AddComponent<Platform::Animator>();
  character->AddComponent<Entities::MobView>();
  auto* setter =
      Platform::GameObject::Create("Setter", &Scenes().ActiveScene())->AddComponent<DebugWeaponTypeSetter>();
  setter->_animator = animator;
  Scenes().Update();
  // The animator logs the calls made on it, so an empty log proves that not even the type was
  // touched, although the animator itself was assigned.
  EXPECT_TRUE(animator->Calls().empty()) << "no weapon: nothing written";

  // The first setter has already had its start, which comes only once, so the second half needs a
  // new one on the same animator.
  auto* later =
      Platform::GameObject::Create("Setter", &Scenes().ActiveScene())->AddComponent<DebugWeaponTypeSetter>();
  later->_weapon = MakeWeapon(GDI::EntityType(0x1102));
  later->_animator = animator;
  Scenes().Update();
  EXPECT_EQ(animator->GetInteger(Platform::Animator::StringToHash("WeaponType")), 3) << "Auto by default";
  // This weapon names no controller and the animator never had one, so it is still null even
  // though the object has a MobView.
  EXPECT_EQ(animator->runtimeAnimatorController, nullptr);
}

}  // namespace
}  // namespace Korvane::View
