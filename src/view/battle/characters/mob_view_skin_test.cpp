// Tests of the character skins on the shipped template: parts applied once per id, hats removed by a zero
// byte, hands views dressed with first-person assets, the hat and head at death, the medkit glow's timing
// and the chameleon's precedence over healing.
#include "view/battle/characters/mob_view_skin.h"

#include <gtest/gtest.h>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/rigidbody.h"
#include "view/battle/characters/character_view_test_support_test.h"

namespace Korvane::View::Entities {
namespace {

using Battle::Entities::MobData;
using Battle::Entities::MobDeathEvent;
using Battle::Shooting::BodyParts;
using GDI::Entities::MobViewSkinData;
using Lumora::AssetBundles::AssetRef;
using Testing::CharacterViewTest;

// Puts six meshes with their materials, one hat and a small catalog on top of the shared
// character-view setup, so skins can be applied by id without the shipped data. The tests either
// run ApplySkinData against that catalog, raise OnMobDeath on the view, or edit the mob's data and
// step frames. Results are read back from the renderers, the hat's transform and the property
// blocks.
class MobViewSkinTest : public CharacterViewTest {
 protected:
  // Each mesh gets a material named after it plus "Mat"; the records in SetUp build the material's
  // name by the same rule, so both places must change together.
  std::vector<std::pair<std::string, std::string>> ExtraAssets() const override {
    std::vector<std::pair<std::string, std::string>> assets;
    for (const char* mesh : {"TpBody1", "TpBody2", "FpBody1", "Head1", "TpGloves1", "FpGloves1"}) {
      assets.emplace_back(mesh, R"({"type": "Mesh"})");
      assets.emplace_back(std::string(mesh) + "Mat", R"({"type": "Material"})");
    }
    assets.emplace_back("Hat1", R"({"type": "GameObject", "object": {"name": "Hat1",
        "components": [{"type": "Platform.BoxCollider"}]}})");
    return assets;
  }
  void SetUp() override {
    CharacterViewTest::SetUp();
    auto record = [](std::uint16_t type, const char* asset) {
      return SkinMeshAndMatInfoData{GDI::EntityType(type), AssetRef(asset),
                                    AssetRef(std::string(asset) + "Mat")};
    };
    // Record byte 1 selects the entry ending in 01 and byte 2 the one ending in 02: a first byte
    // of 2 gives 0xD002, TpBody2.
    catalog._tpBodiesBox._skinsEntityView = {record(0xD001, "TpBody1"), record(0xD002, "TpBody2")};
    // The id 0xD001 stands in both body boxes with different meshes, so the mesh name alone tells
    // which variant was taken.
    catalog._fpBodiesBox._skinsEntityView = {record(0xD001, "FpBody1")};
    catalog._headsBox._skinsEntityView = {record(0xD101, "Head1")};
    catalog._tpGlovesBox._skinsEntityView = {record(0xD401, "TpGloves1")};
    catalog._fpGlovesBox._skinsEntityView = {record(0xD401, "FpGloves1")};
    // Ids and assets are parallel lists: the entry at an index names the asset at the same index.
    catalog._wearBox._assetIds = {0xD201};
    catalog._wearBox._assets = {AssetRef("Hat1")};
  }
  static MobViewSkin& SkinOf(MobView& view) { return *view.gameObject()->GetComponent<MobViewSkin>(); }
  // A missing mesh reads as "none", so a test can expect an undressed part by name.
  static std::string MeshName(const Platform::ObjectRef<Platform::SkinnedMeshRenderer>& renderer) {
    const auto& mesh = renderer.Get()->sharedMesh;
    return mesh ? mesh->name : std::string("none");
  }
  // Hangs a bare hat under the head bone and registers it as the current one, bypassing the
  // catalog. It carries no rigidbody, so the one read after a throw was not put there by the test.
  static Platform::GameObject* MakeHat(MobViewSkin& skin) {
    Platform::GameObject* hat = Platform::GameObject::Create("Hat", skin.gameObject()->scene());
    hat->transform().SetParent(skin._headBone.Get(), false);
    MobViewSkin::Internal::SetHat(skin, hat);
    return hat;
  }
  static MobDeathEvent Kill(BodyParts part) {
    MobDeathEvent death;
    death.KilledIn = part;
    death.HitDirection = {0, 0, 1};
    death.HitPoint = {0, 1.6f, 0};
    return death;
  }
};

TEST_F(MobViewSkinTest, PartsApplyOncePerIdAndHatsFollowTheirByte) {
  MobView* view = MakeView(MakePawn(false));
  MobViewSkin& skin = SkinOf(*view);
  Run(skin.ApplySkinData(MobViewSkinData(1, 1, 1, 0, 1, 0), &catalog));
  EXPECT_EQ(MeshName(skin._bodyRenderer), "TpBody1");
  EXPECT_EQ(MeshName(skin._headRenderer), "Head1");
  EXPECT_EQ(MeshName(skin._glovesRenderer), "TpGloves1");
  EXPECT_EQ(skin._bodyRenderer.Get()->sharedMaterial->name, "TpBody1Mat");
  ASSERT_NE(skin.CurrentHat(), nullptr);
  EXPECT_EQ(skin.CurrentHat()->transform().parent(), skin._headBone.Get());

  // Clearing the mesh by hand leaves a mark: if the second, equal record loaded the part again,
  // the mesh would come back.
  skin._bodyRenderer.Get()->sharedMesh = nullptr;
  Run(skin.ApplySkinData(MobViewSkinData(1, 1, 1, 0, 1, 0), &catalog));
  EXPECT_EQ(MeshName(skin._bodyRenderer), "none") << "the same set loads nothing";

  // Held as a reference, not a raw pointer, so it can still be asked whether the hat lives after
  // the skin has removed it.
  Platform::ObjectRef<Platform::GameObject> oldHat(skin.CurrentHat());
  Run(skin.ApplySkinData(MobViewSkinData(2, 1, 0, 0, 1, 0), &catalog));
  EXPECT_EQ(MeshName(skin._bodyRenderer), "TpBody2");
  EXPECT_EQ(skin.CurrentHat(), nullptr) << "hat byte 0: no hat";
  EXPECT_FALSE(oldHat.IsAlive());
}

TEST_F(MobViewSkinTest, AHandsViewTakesBodyAndGlovesForTheFirstPersonView) {
  MobView* hands = MakeView(MakePawn(true), true);
  MobViewSkin& skin = SkinOf(*hands);
  // The record also asks for a head and a hat, which a hands view must ignore.
  Run(skin.ApplySkinData(MobViewSkinData(1, 1, 1, 0, 1, 0), &catalog));
  EXPECT_EQ(MeshName(skin._bodyRenderer), "FpBody1");
  EXPECT_EQ(MeshName(skin._glovesRenderer), "FpGloves1");
  EXPECT_EQ(MeshName(skin._headRenderer), "none") << "the head is not touched";
  EXPECT_EQ(skin.CurrentHat(), nullptr) << "nor the hat";
}

TEST_F(MobViewSkinTest, AHeadKillBurstsTheHeadOnlyWithBloodOn) {
  // Each blood setting gets its own pawn and view, because a burst leaves the head object switched
  // off.
  for (const bool blood : {false, true}) {
    MobViewSkin::Internal::BloodEnabledSource = [blood] { return blood; };
    MobView* view = MakeView(MakePawn(false));
    MobViewSkin& skin = SkinOf(*view);
    // A chance of 1 takes the randomness out of the burst, leaving the blood setting to decide.
    skin._explodeHeadChance = 1.0f;
    Platform::GameObject* hat = MakeHat(skin);
    view->OnMobDeath.Raise(Kill(BodyParts::Head));
    EXPECT_EQ(hat->transform().parent(), nullptr) << "the hat is thrown";
    EXPECT_FALSE(hat->GetComponent<Platform::Rigidbody>()->Calls().empty()) << "pushed off the head";
    EXPECT_EQ(skin._headRenderer.Get()->gameObject()->activeSelf(), !blood) << blood;
  }
  // The source is static and would otherwise carry over into later tests.
  MobViewSkin::Internal::BloodEnabledSource = {};
}

TEST_F(MobViewSkinTest, ABodyKillThrowsTheHatAboutOneTimeInTen) {
  MobView* view = MakeView(MakePawn(false));
  MobViewSkin& skin = SkinOf(*view);
  int thrown = 0;
  constexpr int kills = 300;
  for (int i = 0; i < kills; ++i) {
    // Every kill needs a fresh hat, since a thrown one has left the head.
    Platform::GameObject* hat = MakeHat(skin);
    view->OnMobDeath.Raise(Kill(BodyParts::Chest));
    if (hat->transform().parent() == nullptr) {
      ++thrown;
      EXPECT_TRUE(hat->GetComponent<Platform::Rigidbody>()->Calls().empty()) << "only a head kill pushes it";
    }
    Platform::Destroy(hat);
  }
  // One throw in ten gives about 30 of 300; the bounds of 15 and 60 leave room for chance.
  EXPECT_GT(thrown, kills / 20);
  EXPECT_LT(thrown, kills / 5);
}

TEST_F(MobViewSkinTest, AMedkitGlowHoldsTwoSecondsThenFadesForHalfASecond) {
  // With 1 set on the material, the held glow must read 0.5.
  Platform::Material::ByKey("HeroBody")->SetFloat("Vector1_C9231836", 1.0f);
  const Platform::Entity mob = MakePawn(true);
  MobView* view = MakeView(mob);
  MobViewSkin& skin = SkinOf(*view);
  Frames(2);  // the view finds its local player
  EditMob(mob, [](MobData& m) { m.Stats.SetActiveDefenceConsumable(GDI::Perks::BuffKind::Medkit); });
  Frames(1);
  ASSERT_TRUE(skin.IsGlowRunning());
  const double start = Now();
  // The amount is read from the renderer's property block, where the glow writes it, not from the
  // material.
  auto amount = [&] {
    Platform::MaterialPropertyBlock block;
    skin._bodyRenderer.Get()->GetPropertyBlock(block);
    return block.GetFloat(MobViewSkin::GlowAmountId());
  };
  while (Now() - start < 1.9) Frames(1);
  EXPECT_FLOAT_EQ(amount(), 0.5f) << "held at half the material's amount";
  EXPECT_TRUE(skin._bodyRenderer.Get()->material()->IsKeywordEnabled(MobViewSkin::GlowKeyword));
  while (Now() - start < 2.25) Frames(1);
  // The hold ends at 2.0 s and the fade at 2.5 s, so 2.25 s falls inside the fade and 2.6 s after
  // it.
  EXPECT_TRUE(skin.IsGlowRunning());
  EXPECT_LT(amount(), 0.5f) << "fading";
  EXPECT_GT(amount(), 0.0f);
  while (Now() - start < 2.6) Frames(1);
  EXPECT_FALSE(skin.IsGlowRunning()) << "over half a second after the hold";
  EXPECT_FALSE(skin._bodyRenderer.Get()->HasPropertyBlock());
  EXPECT_FALSE(skin._bodyRenderer.Get()->material()->IsKeywordEnabled(MobViewSkin::GlowKeyword));
}

TEST_F(MobViewSkinTest, AHealDuringTheChameleonShowsNoGlow) {
  const Platform::Entity mob = MakePawn(true);
  EditMob(mob, [](MobData& m) {
    // Starting at 40 leaves room for both heals, 40 to 60 under the perk and 60 to 80 without it.
    m.Stats._stats.Health = 100;
    m.SetHealth(40);
  });
  MobView* view = MakeView(mob);
  MobViewSkin& skin = SkinOf(*view);
  Frames(2);
  EditMob(mob, [](MobData& m) { m.Stats.SetActivePerk(GDI::Perks::BuffKind::Active_Chameleon); });
  Frames(1);
  ASSERT_TRUE(skin.ChameleonState());
  EXPECT_EQ(skin._bodyRenderer.Get()->sharedMaterial, skin._chameleonPerkMat);
  EditMob(mob, [](MobData& m) { m.SetHealth(60); });
  Frames(2);
  EXPECT_FALSE(skin.IsGlowRunning());

  EditMob(mob, [](MobData& m) { m.Stats.SetActivePerk(GDI::Perks::BuffKind::None); });
  Frames(1);
  // Finding the name at position 0 is a prefix test, so a material whose name only adds a suffix
  // to HeroBody passes too.
  EXPECT_EQ(skin._bodyRenderer.Get()->sharedMaterial->name.rfind("HeroBody", 0), 0u) << "defaults back";
  EditMob(mob, [](MobData& m) { m.SetHealth(80); });
  Frames(1);
  EXPECT_TRUE(skin.IsGlowRunning()) << "a heal without the chameleon glows";
}

}  // namespace
}  // namespace Korvane::View::Entities
