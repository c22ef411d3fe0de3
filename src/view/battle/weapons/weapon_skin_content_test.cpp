// Weapon skins on the shipped content, read through the real content loader: every weapon template of the
// battle world's catalogue names the renderer that takes the skin, and every weapon skin of the design data
// paints it with its own texture and the enable flag, the factory finish with neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/content_loader.h"
#include "gamedata/skins_info.h"
#include "gamedata/weapon_info.h"
#include "platform/renderer.h"
#include "platform/texture.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Entities::ItemViews;
using Entities::ShootEntityView;

class WeaponSkinContentTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MountShippedContent();
    const Platform::GameObject* prefab =
        Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
    ASSERT_NE(prefab, nullptr);
    catalog = prefab->GetComponent<GameWorldView>()->_itemViews.Get();
    ASSERT_NE(catalog, nullptr);
    catalog->Init();
  }
  void TearDown() override {
    UnmountShippedContent();
    ViewTest::TearDown();
  }
  std::size_t ErrorLines() const {
    std::size_t n = 0;
    for (const auto& e : log.Entries())
      n += e.Type == Platform::LogType::Error || e.Type == Platform::LogType::Exception;
    return n;
  }
  static std::vector<GDI::EntityType> WeaponSkins() {
    std::vector<GDI::EntityType> skins;
    for (const auto& item : Info()->Skins()->Types())
      if (item->Type().GetSubCategory<GDI::ESkinCategory>() == GDI::ESkinCategory::Weapon)
        skins.push_back(item->Type());
    return skins;
  }
  static GDI::Entities::MobViewSkinData Wearing(GDI::EntityType weaponSkin) {
    GDI::Entities::MobViewSkinData skin;
    skin.WeaponSkin = weaponSkin.Element();
    return skin;
  }
  // Every body renderer of the view carries the skin: the texture its catalogue record names and the flag
  // set for a painted skin; the factory finish (element 0) has no record, so no texture and the flag off.
  void ExpectPainted(const ShootEntityView& weapon, GDI::EntityType skin, std::set<std::string>& textures) {
    const std::string where = weapon.EntityType().ToString() + " in " + skin.ToString();
    EXPECT_EQ(weapon.AppliedSkin(), skin) << where;
    ASSERT_FALSE(weapon._bodyRenderers.empty()) << where;
    const std::string key = catalog->GetSkinTextureData(skin).Texture._guid;
    EXPECT_EQ(key.empty(), skin.Element() == 0) << where << ": a painted skin has its texture";
    for (const auto& ref : weapon._bodyRenderers) {
      Platform::MeshRenderer* renderer = ref.Get();
      ASSERT_NE(renderer, nullptr) << where;
      ASSERT_TRUE(renderer->HasMaterialInstance()) << where << ": the shared material is never painted";
      const auto material = renderer->material();
      ASSERT_NE(material, nullptr) << where;
      const auto texture = material->GetTexture(ShootEntityView::SkinTextureProperty);
      EXPECT_EQ(material->GetInt(ShootEntityView::SkinEnableProperty), skin.Element() != 0 ? 1 : 0) << where;
      if (skin.Element() == 0) {
        EXPECT_EQ(texture, nullptr) << where;
        continue;
      }
      ASSERT_NE(texture, nullptr) << where;
      EXPECT_EQ(texture->name, key) << where;
      EXPECT_GT(texture->width(), 0) << where;
      textures.insert(texture->name);
    }
  }

  ItemViews* catalog = nullptr;
};

// The character comes out of the catalogue wearing a painted skin; its weapon then takes every other skin of
// the design data in turn, the factory finish last, which takes the texture off again.
TEST_F(WeaponSkinContentTest, EveryDesignDataWeaponSkinPaintsEveryShippedWeaponInBothVariants) {
  std::vector<GDI::EntityType> skins = WeaponSkins();
  ASSERT_GE(skins.size(), 2u);
  std::stable_partition(skins.begin(), skins.end(), [](GDI::EntityType s) { return s.Element() != 0; });
  ASSERT_NE(skins.front().Element(), 0) << "the design data has a painted weapon skin";
  ASSERT_EQ(skins.back().Element(), 0) << "the design data has the factory finish";
  std::set<std::string> textures;
  int weapons = 0;
  for (const auto& type : Info()->Weapons()->Types()) {
    const GDI::EntityType id = type->Type();
    for (const auto variant : {Entities::ViewVariant::Default, Entities::ViewVariant::View1}) {
      Entities::MobView* hero = Run(catalog->GetMobView(ItemViews::HeroMobViewId, GDI::WeaponItem(id, false),
                                                        variant, Wearing(skins.front())));
      ASSERT_NE(hero, nullptr) << id.ToString();
      ShootEntityView* weapon = hero->ItemView();
      ASSERT_NE(weapon, nullptr) << id.ToString();
      ASSERT_EQ(weapon->EntityType(), id) << "its own template, not the fallback";
      ExpectPainted(*weapon, skins.front(), textures);
      for (std::size_t i = 1; i < skins.size(); ++i) {
        Run(weapon->ApplySkinDataAsync(Wearing(skins[i]), catalog));
        ExpectPainted(*weapon, skins[i], textures);
      }
      hero->Dispose();
    }
    ++weapons;
  }
  EXPECT_GE(weapons, 13);
  EXPECT_EQ(textures.size(), skins.size() - 1) << "each painted skin has a texture of its own";
  EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
}  // namespace Korvane::View
