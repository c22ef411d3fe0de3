// Tests of the view catalog and the entity view base: ids by box and variant and the Arsenal 2.0 switch,
// the weapon fallback and module views, the character with skin and weapon, skin records, and material
// changes on a view's own copies.
#include "view/battle/world/item_views.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/weapon_info.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::Entities {
namespace {

using GDI::EntityType;
using GDI::WeaponItem;

// The low byte is the element that log lines print last: 0x1104 is 4356 in decimal and reads as
// Weapon:1:4. The value equals ItemViews::DefaultFallbackWeapon, so the fixture need not set a
// fallback of its own.
constexpr EntityType Fallback{0x1104};
constexpr EntityType Broken{0x1105};   // its template has no weapon component
constexpr EntityType Modular{0x1106};  // scope and magazine views by upgrade level

// The _uid 24576 is 0x6000, the hero id. Joint paths start at the root's own name, so renaming the
// object means changing "Hero/HandR" as well.
const char* HeroTemplate = R"({"type": "GameObject", "object": {"name": "Hero",
    "components": [{"type": "Korvane.View.Entities.MobView", "fields": {"_id": {"_uid": 24576}, "_handHolderR": "Hero/HandR"}},
                   {"type": "Korvane.View.Entities.MobViewSkin"}],
    "children": [{"name": "HandR"}]}})";
// The _uid 4356 is 0x1104. Modular uses this template too, so the tests tell its views apart by
// their joints and weapon data, not by the id stored here.
const char* RifleTemplate = R"({"type": "GameObject", "object": {"name": "Rifle",
    "components": [{"type": "Korvane.View.Entities.ShootEntityView", "fields": {"_id": {"_uid": 4356}, "_scopeJoint": "Rifle/Scope", "_magazineJoint": "Rifle/Mag"}}],
    "children": [{"name": "Scope"}, {"name": "Mag"}]}})";

const char* GrenadeTemplate = R"({"type": "GameObject", "object": {"name": "Grenade",
    "components": [{"type": "Korvane.View.Entities.GrenadeEntityView", "fields": {"_id": {"_uid": 4360}}}]}})";

// Fills a catalog by hand in place of the authored asset. No lookup runs during set-up, so a test
// can still change boxes or copy the catalog before the id table is built.
class ItemViewsTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    templates = {
        {"Hero", HeroTemplate},
        {"Rifle", RifleTemplate},
        {"RifleV1", R"({"type": "GameObject", "object": {"name": "RifleV1"}})"},
        {"Broken", R"({"type": "GameObject", "object": {"name": "Broken"}})"},
        {"Scope3",
         R"({"type": "GameObject", "object": {"name": "Scope3", "components": [{"type": "Korvane.View.Entities.ScopeView"}]}})"},
        {"Mag2", R"({"type": "GameObject", "object": {"name": "Mag2"}})"},
        {"Grenade", GrenadeTemplate}};
    WriteViews(templates);
    views._heroesBox._assetIds = {0x6000};
    views._heroesBox._assets = {AssetRef("Hero")};
    views._heroesBox._variants = {{ViewVariant::View1, {AssetRef("Hero")}}};
    // Both weapon boxes list the same three ids. That is no duplicate, because the arsenal switch
    // lets one of the two into the id table.
    for (EntityViewBox* box : {&views._weaponToolsBox, &views._weaponToolsBox_2_0}) {
      box->_assetIds = {0x1104, 0x1105, 0x1106};
      box->_assets = {AssetRef("Rifle"), AssetRef("Broken"), AssetRef("Rifle")};
    }
    views._weaponToolsBox_2_0._assetIds.push_back(0x1107);  // only the 2.0 arsenal has it
    views._weaponToolsBox_2_0._assets.push_back(AssetRef("Rifle"));
    // A variant list is read by the id's index in _assetIds, so it needs an entry for all three
    // ids. The empty references keep Broken and Modular at a valid index with no template, where a
    // shorter list would be an index error.
    views._weaponToolsBox._variants = {{ViewVariant::View1, {AssetRef("RifleV1"), AssetRef(), AssetRef()}}};
    views._weaponScopesBox._assetIds = {0x9103};
    views._weaponScopesBox._assets = {AssetRef("Scope3")};
    views._weaponSuppressorsBox._assetIds = {};
    // The design data hands its records out as const; the cast lets the fixture write upgrade
    // tables into the record that Modular resolves to. It has to follow the base set-up.
    auto* modular = const_cast<GDI::ShootTypeInfo*>(Modular.TypedInfo<GDI::ShootTypeInfo>());
    ASSERT_NE(modular, nullptr);
    // The upgrade level is the index. Level 0 gives 0x9100, whose element 0 means no module;
    // levels 1 and 2 give 0x9103, served by the scope box; level 3 and above lie outside the
    // table.
    modular->ScopeUpgrades = {EntityType(0x9100), EntityType(0x9103), EntityType(0x9103)};
    modular->SuppressorUpgrades = {EntityType(0), EntityType(0)};
    modular->MagazinesUpgrades = {EntityType(0), EntityType(0x9402)};
    views._weaponBipodsBox._assetIds = {0x9402};  // the magazine view of level 1 (any box serves an id)
    views._weaponBipodsBox._assets = {AssetRef("Mag2")};
    // The switch is read when the id table is filled, so it must have its value before a test's
    // first lookup.
    SetArsenal20(false);
  }
  // Builds an item at body level 1. The scope and magazine levels are indices into the upgrade
  // tables above, and no range is checked here, which lets a test ask for a level that does not
  // exist.
  static WeaponItem Weapon(EntityType type, std::uint8_t scope = 0, std::uint8_t magazine = 0) {
    GDI::WeaponData data;
    data.SetBodyLevel(1);
    data.SetScopeLevel(scope);
    data.SetMagazineLevel(magazine);
    return WeaponItem(type, data, false);
  }

  // Kept as a member so that a test can append its own templates and write the whole set again.
  std::vector<std::pair<std::string, std::string>> templates;
  ItemViews views;
};

TEST_F(ItemViewsTest, IdsFollowTheArsenalSwitchAndTheVariantLists) {
  // The id table holds pointers to the boxes inside its own catalog. A copy taken after Init would
  // carry pointers into the original's boxes.
  ItemViews arsenal20 = views;  // before the id table is filled
  views.Init();
  EXPECT_EQ(CountLog("[ItemViews] - Init: Fill Views Ids"), 1u);
  // Six ids: one hero, three weapons, one scope, and the magazine view placed in the bipod box.
  EXPECT_EQ(CountLog("[ItemViews] - Init: Done 6"), 1u);
  EXPECT_EQ(views.FallbackWeapon(), Fallback);  // left empty in the asset
  EXPECT_EQ(Run(views.GetEntityViewTemplate<Platform::GameObject>(EntityType(0x1107), ViewVariant::Default)),
            nullptr);
  EXPECT_EQ(CountLog("[ItemViews] - Get: Can not find addressable EntityView for: Weapon:1:7(4359)"), 1u);
  auto* v1 = Run(views.GetEntityViewTemplate<Platform::GameObject>(Fallback, ViewVariant::View1));
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->name, "RifleV1");
  // Broken has index 1, and entry 1 of the View1 list is empty, so the lookup ends before a load
  // starts.
  EXPECT_EQ(Run(views.GetEntityViewTemplate<Platform::GameObject>(Broken, ViewVariant::View1)), nullptr)
      << "an empty entry of a variant list is no template";
  // The error is raised inside the coroutine and kept in the task. Pump drives the task to its
  // end, and GetResult then throws it where the macro can catch it.
  EXPECT_THROW(
      Pump(views.GetEntityViewTemplate<Platform::GameObject>(Fallback, ViewVariant::Icon)).GetResult(),
      Lumora::InvalidOperationException)
      << "a variant the box lacks is an authoring fault";

  SetArsenal20(true);
  arsenal20.Init();
  // One more than before: the 2.0 box adds 0x1107 to the three shared weapon ids.
  EXPECT_EQ(arsenal20.KnownIdCount(), 7u);
  EXPECT_NE(
      Run(arsenal20.GetEntityViewTemplate<Platform::GameObject>(EntityType(0x1107), ViewVariant::Default)),
      nullptr);
  EXPECT_THROW(
      Pump(arsenal20.GetEntityViewTemplate<Platform::GameObject>(Fallback, ViewVariant::View1)).GetResult(),
      Lumora::InvalidOperationException)
      << "the 2.0 box has no View1 list";
}

TEST_F(ItemViewsTest, DuplicateIdsAcrossBoxesAreAnAuthoringFault) {
  // The hero box already serves 0x6000, so the second box to enter the table meets a taken key.
  views._targetsBox._assetIds = {0x6000};
  views._targetsBox._assets = {AssetRef("Hero")};
  EXPECT_THROW(views.Init(), Lumora::ArgumentException);
}

TEST_F(ItemViewsTest, ViewsAreCopiedInactiveAndActivatedOnlyWhenAsked) {
  // Init is not called here, because a lookup fills the id table itself when needed.
  Platform::GameObject* hidden = Run(views.GetEntityView(Fallback, nullptr, false, ViewVariant::Default));
  Platform::GameObject* shown = Run(views.GetEntityView(Fallback, nullptr, true, ViewVariant::Default));
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(shown->activeSelf());
  auto* templateObject =
      Run(views.GetEntityViewTemplate<Platform::GameObject>(Fallback, ViewVariant::Default));
  // Copying needs the template inactive for a moment. Without restoring the flag, the loaded
  // template would stay switched off for whoever uses it next.
  EXPECT_TRUE(templateObject->activeSelf()) << "the template is left as it was";
  EXPECT_NE(hidden, templateObject);
}

TEST_F(ItemViewsTest, AParentDestroyedWhileTheTemplateLoadsGetsNoCopy) {
  // A battle's end destroys the view a copy was meant for while its template still loads.
  auto* holder = Platform::GameObject::Create("Holder", &Platform::SceneManager::Main().ActiveScene());
  Platform::Task<Platform::GameObject*> task =
      views.GetEntityView(Fallback, &holder->transform(), true, ViewVariant::Default);
  ASSERT_FALSE(task.IsCompleted()) << "the template loads over frames";
  // The parent was alive when the view was requested and is gone before the load ends. The copy
  // step therefore has to check it again after waiting; the expected result is null, not a copy
  // without a parent.
  Platform::Destroy(holder);
  EXPECT_EQ(Run(std::move(task)), nullptr);
}

TEST_F(ItemViewsTest, WeaponViewFallsBackAndCarriesItsModules) {
  // Copied before the first lookup, so this catalog builds its table over its own boxes, and the
  // changed asset below does not reach the other one.
  ItemViews withoutFallback = views;
  withoutFallback._weaponToolsBox._assets[0] = AssetRef("Broken");
  // No weapon component: the copy is removed and the fallback weapon comes instead.
  ShootEntityView* fallback = Run(views.GetWeaponView(Weapon(Broken)));
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->EntityType(), Fallback);
  EXPECT_EQ(CountLog("ItemsViews-GetMobView: Can't load weapon view for Weapon:1:5, fallback for Weapon:1:4"),
            1u);
  // Destroyed objects leave the scene at the end of the frame, so the roots are searched after it.
  Platform::SceneManager::Main().EndOfFrame();
  // A substring search also finds a copy whose name has something added to the template's.
  for (auto* root : Platform::SceneManager::Main().ActiveScene().GetRootGameObjects())
    EXPECT_EQ(root->name.find("Broken"), std::string::npos) << "the copy without a weapon component stays";

  // Scope level 1 names element 3: a scope view under the scope joint; magazine level 1 element 2.
  ShootEntityView* modular = Run(views.GetWeaponView(Weapon(Modular, 1, 1)));
  ASSERT_NE(modular, nullptr);
  ASSERT_NE(modular->Scope(), nullptr);
  EXPECT_EQ(modular->Scope()->transform()->parent(), modular->ScopeJoint());
  EXPECT_EQ(modular->MagazineJoint()->childCount(), 1);
  EXPECT_EQ(modular->WeaponData().ScopeLevel(), 1);

  // Scope level 0 names element 0: no scope view, and the weapon is told so.
  ShootEntityView* plain = Run(views.GetWeaponView(Weapon(Modular, 0, 0)));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Scope(), nullptr);
  EXPECT_EQ(plain->ScopeJoint()->childCount(), 0);

  // A level outside its table fails the weapon (logged), and nothing half-made is left.
  EXPECT_EQ(Run(views.GetWeaponView(Weapon(Modular, 5, 0))), nullptr);
  // Level 5 is outside the three scope entries. This failure happens while assembling, after the
  // rifle view was made, so it gives none and does not try the fallback weapon.
  EXPECT_EQ(CountLog("[ItemViews] - GetWeaponView: Weapon:1:6"), 1u);

  // The fallback itself cannot fall back.
  EXPECT_EQ(Run(withoutFallback.GetWeaponView(Weapon(Fallback))), nullptr);
  // In this catalog 0x1104 leads to the Broken template, and the requested id is already the
  // fallback, so there is no second weapon to try.
  EXPECT_EQ(
      CountLog("[ItemViews] - GetWeaponView: Can't load weapon view for Weapon:1:4, it is fallback weapon"),
      1u);
}

TEST_F(ItemViewsTest, CharacterViewHoldsItsWeaponOrIsRemoved) {
  ItemViews withoutFallback = views;
  withoutFallback._weaponToolsBox._assets[0] = AssetRef("Broken");
  // Six different values, so that two swapped skin fields would make the comparisons below fail.
  const GDI::Entities::MobViewSkinData skin(1, 2, 3, 4, 5, 6);
  MobView* hero = Run(views.GetMobView(ItemViews::HeroMobViewId, Weapon(Fallback), ViewVariant::View1, skin));
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->gameObject()->activeSelf()) << "the spawn activates it";
  EXPECT_EQ(hero->Variant(), ViewVariant::View1);
  // The character's View1 does not carry over to the weapon: the RifleV1 template has no weapon
  // component, so a weapon looked up by that variant could not be held here.
  ASSERT_NE(hero->ItemView(), nullptr);
  EXPECT_EQ(hero->ItemView()->transform()->parent(), hero->_handHolderR.Get());
  ASSERT_NE(hero->ItemView()->SkinData(), nullptr);
  EXPECT_EQ(*hero->ItemView()->SkinData(), skin);
  EXPECT_EQ(hero->gameObject()->GetComponent<MobViewSkin>()->CurrentMobViewSkinData, skin);
  EXPECT_TRUE(MobView::AllMobViews().empty()) << "a view joins the alive list when bound to its entity";

  // A weapon that cannot be made (nor its fallback) fails the character, which does not stay behind.
  auto failed =
      Pump(withoutFallback.GetMobView(ItemViews::HeroMobViewId, Weapon(Broken), ViewVariant::Default, skin));
  // Broken falls back to 0x1104, which also leads to a template without a weapon component here.
  // With no weapon view at all, the character request throws.
  EXPECT_THROW(failed.GetResult(), Lumora::InvalidOperationException);
  Platform::SceneManager::Main().EndOfFrame();
  std::size_t heroes = 0;
  for (auto* root : Platform::SceneManager::Main().ActiveScene().GetRootGameObjects())
    heroes += root->GetComponent<MobView>() != nullptr;
  // The one left is the hero made at the start of this test.
  EXPECT_EQ(heroes, 1u);
}

// A grenade's view is held like a firearm's, with no module views; asked for as a firearm it is none.
TEST_F(ItemViewsTest, ACharacterHoldsAGrenadeWhichIsNoFirearm) {
  // The id list, the asset list and the View1 list grow together, since all are read by the same
  // index, here 3. This must happen before the first lookup builds the id mapping.
  views._weaponToolsBox._assetIds.push_back(0x1108);
  views._weaponToolsBox._assets.push_back(AssetRef("Grenade"));
  views._weaponToolsBox._variants.front()._assets.push_back(AssetRef());
  const EntityType grenade(0x1108);
  MobView* hero = Run(views.GetMobView(ItemViews::HeroMobViewId, Weapon(grenade), ViewVariant::Default, {}));
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(dynamic_cast<GrenadeEntityView*>(hero->HeldWeaponView()), nullptr) << "not the fallback rifle";
  EXPECT_EQ(hero->HeldWeaponView()->transform()->parent(), hero->_handHolderR.Get());
  // HeldWeaponView gives whatever is in the hand, while ItemView gives a firearm or null, so code
  // that needs a firearm must expect null from it.
  EXPECT_EQ(hero->ItemView(), nullptr);

  EXPECT_EQ(Run(views.GetWeaponView(Weapon(grenade))), nullptr);
  EXPECT_EQ(CountLog("[ItemViews] - GetWeaponView: Weapon:1:8(4360) is not a firearm"), 1u);
}

// The character's weapon wears its skin before the character is handed out: the texture of the skin's
// element with the enable flag set, none for the factory finish (element 0, no record), and a texture
// that fails to load leaves neither view behind.
TEST_F(ItemViewsTest, TheHeldWeaponIsSkinnedBeforeTheCharacterIsHandedOut) {
  templates.push_back({"SkinTex", R"({"type": "Texture2D", "width": 8, "height": 8})"});
  templates.push_back({"SkinnedRifle", R"({"type": "GameObject", "object": {"name": "SkinnedRifle",
    "components": [{"type": "Korvane.View.Entities.ShootEntityView",
                    "fields": {"_id": {"_uid": 4356}, "_bodyRenderers": ["SkinnedRifle/Body"]}}],
    "children": [{"name": "Body", "components": [{"type": "Platform.MeshRenderer", "fields": {"sharedMaterial": "Gun"}}]}]}})"});
  // Writes the fixture's templates again along with the two new ones.
  WriteViews(templates);
  views._weaponToolsBox._assets[0] = AssetRef("SkinnedRifle");
  // Element 3 leads to a real texture. Element 4 leads to the hero's game object, so its load
  // fails on the type rather than on a missing asset.
  views._weaponBox._skinsEntityView = {{EntityType(0xD503), AssetRef("SkinTex")},
                                       {EntityType(0xD504), AssetRef("Hero")}};  // not a texture
  struct Case {
    std::uint8_t element;
    bool textured;
  };
  for (const Case c : {Case{3, true}, Case{0, false}}) {
    GDI::Entities::MobViewSkinData skin;
    skin.WeaponSkin = c.element;
    MobView* hero =
        Run(views.GetMobView(ItemViews::HeroMobViewId, Weapon(Fallback), ViewVariant::Default, skin));
    ASSERT_NE(hero, nullptr) << int(c.element);
    ASSERT_NE(hero->ItemView(), nullptr);
    // The skin id is the weapon skin category with the element in the low byte: element 3 gives
    // 0xD503. Element 0 gives 0xD500, which is still recorded as applied although no record
    // matches it.
    EXPECT_EQ(hero->ItemView()->AppliedSkin(), EntityType(0xD500 | c.element));
    const auto renderers =
        hero->ItemView()->gameObject()->GetComponentsInChildren<Platform::MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 1u);
    Platform::MeshRenderer* renderer = renderers.front();
    // Asked before the material() call below, so that call cannot be what makes the copy.
    ASSERT_TRUE(renderer->HasMaterialInstance()) << "the weapon's own copy";
    const auto material = renderer->material();
    EXPECT_EQ(material->GetTexture(ShootEntityView::SkinTextureProperty) != nullptr, c.textured)
        << int(c.element);
    EXPECT_EQ(material->GetInt(ShootEntityView::SkinEnableProperty), c.element != 0 ? 1 : 0)
        << int(c.element);
  }

  GDI::Entities::MobViewSkinData badSkin;
  badSkin.WeaponSkin = 4;
  auto failed =
      Pump(views.GetMobView(ItemViews::HeroMobViewId, Weapon(Fallback), ViewVariant::Default, badSkin));
  // The skin is loaded after both the character and the weapon view exist, so this failure has two
  // objects to clean up.
  EXPECT_THROW(failed.GetResult(), Lumora::AssetBundles::InvalidCastException);
  Platform::SceneManager::Main().EndOfFrame();
  std::size_t heroes = 0;
  std::size_t rifles = 0;
  for (auto* root : Platform::SceneManager::Main().ActiveScene().GetRootGameObjects()) {
    heroes += root->GetComponent<MobView>() != nullptr;
    // Searches below the roots, inactive objects included, so a rifle in a hand and a stray one at
    // the scene root are both counted.
    rifles += root->GetComponentsInChildren<ShootEntityView>(true).size();
  }
  EXPECT_EQ(heroes, 2u) << "the two dressed characters only";
  EXPECT_EQ(rifles, 2u) << "each in its character's hand";
}

TEST_F(ItemViewsTest, SkinRecordsByCategoryAndVariant) {
  // The same id stands in the third-person and first-person boxes with different mesh names, so
  // the name returned shows which box was read.
  views._tpBodiesBox._skinsEntityView = {{EntityType(0xD001), AssetRef("tp.body"), AssetRef()}};
  views._fpBodiesBox._skinsEntityView = {{EntityType(0xD001), AssetRef("fp.body"), AssetRef()}};
  views._weaponBox._skinsEntityView = {{EntityType(0xD502), AssetRef("camo")}};
  using Mesh = SkinMeshAndMatInfoData;
  EXPECT_EQ(views.GetSkinRendererData<Mesh>(EntityType(0xD001), ViewVariant::Default).Mesh,
            AssetRef("tp.body"));
  EXPECT_EQ(views.GetSkinRendererData<Mesh>(EntityType(0xD001), ViewVariant::View1).Mesh,
            AssetRef("fp.body"));
  // No record has element 9. The lookup then returns an empty record and does not throw, so
  // callers must check for an empty type.
  EXPECT_EQ(views.GetSkinRendererData<Mesh>(EntityType(0xD009), ViewVariant::View1).Type, EntityType::None);
  EXPECT_EQ(views.GetSkinRendererData<SkinTextureInfoData>(EntityType(0xD502), ViewVariant::Default).Texture,
            AssetRef("camo"));
  // Subcategory 2 has no box, which is an error, unlike a missing element in a known box.
  EXPECT_THROW(views.GetSkinRendererData<Mesh>(EntityType(0xD201), ViewVariant::Default),
               Lumora::ArgumentOutOfRangeException);  // hats
  EXPECT_THROW(views.GetSkinRendererData<Mesh>(EntityType(0xD301), ViewVariant::Default),
               Lumora::ArgumentOutOfRangeException);  // glasses
}

TEST(EntityView, MaterialChangesStayOnTheViewsOwnCopies) {
  Platform::SceneManager scenes;
  auto* root = Platform::GameObject::Create("View", &scenes.ActiveScene());
  auto* view = root->AddComponent<EntityView>();
  EXPECT_FALSE(view->IsCached());
  EXPECT_EQ(view->Variant(), ViewVariant::Default);
  view->_id = EntityType(0x1104);
  // SetId does not replace an id the view already has; the authored one stays.
  view->SetId(EntityType(0x1105));
  EXPECT_EQ(view->EntityType(), EntityType(0x1104));

  auto shared = std::make_shared<Platform::Material>("skin");
  shared->renderQueue = 2450;
  auto* body = Platform::GameObject::Create("Body");
  body->transform().SetParent(&root->transform());
  auto* bodyRenderer = body->AddComponent<Platform::MeshRenderer>();
  // Both renderers point to this one material, so a change written to it directly would show on
  // both.
  bodyRenderer->sharedMaterial = shared;
  auto* hidden = Platform::GameObject::Create("Hidden");
  hidden->transform().SetParent(&root->transform());
  hidden->SetActive(false);
  auto* hiddenRenderer = hidden->AddComponent<Platform::MeshRenderer>();
  hiddenRenderer->sharedMaterial = shared;

  view->SetRenderQueue(3000);
  view->SetLight({255, 0, 0, 255});
  ASSERT_TRUE(bodyRenderer->HasMaterialInstance());
  EXPECT_EQ(bodyRenderer->material()->renderQueue, 3000);
  // The byte colour is scaled to the range 0 to 1: 255 / 255 gives 1 for red and alpha.
  EXPECT_EQ(bodyRenderer->material()->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(shared->renderQueue, 2450) << "the shared material is untouched";
  EXPECT_FALSE(hiddenRenderer->HasMaterialInstance()) << "inactive renderers are left alone";
  view->ResetRenderQueue();
  // Resetting writes -1 to the view's own copy; it does not bring back the 2450 of the shared
  // material.
  EXPECT_EQ(bodyRenderer->material()->renderQueue, -1);
}

}  // namespace
}  // namespace Korvane::View::Entities
