// Tests of the battle view assets: the view registry and type pools, hit-mark kinds and their pools, the
// high-quality marks, and the item-view pools (keys, trimming, destroyed objects never handed out).
#include "view/battle/world/assets.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::Shooting::EBullet;
using Entities::EntityView;
using Entities::ViewVariant;
using GDI::EntityType;

// The smallest pooled view: it adds nothing to its base, so the tests see only what the assets do
// with it.
class Tracer final : public EntityView {
 public:
  static void Describe(Platform::ClassBuilder<Tracer>& c) { c.Name("Tests.Tracer").Base<EntityView>(); }
};

class AssetsTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Platform::ComponentCatalogue().Add<Tracer>();
    scene = &Platform::SceneManager::Main().ActiveScene();
    // Adding the component has to run Awake at once, since the next line already expects the
    // instance to be the current one.
    assets = Platform::GameObject::Create("Assets", scene)->AddComponent<Assets>();
    ASSERT_EQ(Assets::Current(), assets);
  }
  Shooting::ShootMark* MarkTemplate(const std::string& name) {
    auto* object = Platform::GameObject::Create(name, scene);
    // Templates are switched off, so an active mark in a test shows that GetShootMark turned it
    // on.
    object->SetActive(false);
    return object->AddComponent<Shooting::ShootMark>();
  }
  Tracer* MakeTracer() {
    // Counts creator calls, which lets a test tell a reused view from a new one.
    ++made;
    return Platform::GameObject::Create("Tracer", scene)->AddComponent<Tracer>();
  }

  Platform::Scene* scene = nullptr;
  Assets* assets = nullptr;
  int made = 0;
};

// Ids follow the order in which views first leave the pool, and a trip back through the pool
// changes neither the id nor the registry size.
TEST_F(AssetsTest, PooledViewsKeepTheirRegistryIds) {
  const std::function<Tracer*()> creator = [this] { return MakeTracer(); };
  Tracer* first = assets->GetView<Tracer>(creator);
  Tracer* second = assets->GetView<Tracer>(creator);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->PoolId(), 0);
  EXPECT_EQ(second->PoolId(), 1);
  assets->PutView(first);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_TRUE(first->IsCached());
  Tracer* again = assets->GetView<Tracer>(creator);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->PoolId(), 0);
  EXPECT_TRUE(again->gameObject()->activeSelf());
  // Three views were handed out but only two made: the third call got the first view back.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(assets->RegisteredViewCount(), 2u);

  EXPECT_EQ(assets->GetView<Tracer>(1), second);
  // With two entries the valid ids are 0 and 1, so -1 and 2 lie just outside on either side.
  EXPECT_EQ(assets->GetView<Tracer>(-1), nullptr);
  EXPECT_EQ(assets->GetView<Tracer>(2), nullptr);
  Platform::Destroy(second->gameObject());
  // Destruction takes effect at the end of the frame. The entry stays in the registry but now
  // refers to nothing, so id 1 answers none.
  Platform::SceneManager::Main().EndOfFrame();
  EXPECT_EQ(assets->GetView<Tracer>(1), nullptr) << "a registry id whose view died answers none";
}

TEST_F(AssetsTest, MarkKindsHaveTheirOwnPoolsAndFallBackToTheFirst) {
  // The table is still empty here, so the call returns before any pool is made and the kinds added
  // below start with none.
  EXPECT_EQ(assets->GetShootMark(EBullet::Bullet, MaterialType::Brick), nullptr);  // empty table
  EXPECT_EQ(CountLog("[Assets] - GetShootMarkInfo: the shoot mark table is empty"), 1u);
  auto* brick = MarkTemplate("Brick");
  auto* fragBrick = MarkTemplate("FragBrick");
  auto* hq = MarkTemplate("BrickHQ");
  // The last member, the list of random marks, is left empty, so each clone comes from its single
  // template and its name can be predicted.
  assets->_shootMark = {{EBullet::Bullet, MaterialType::Brick, brick, {}},
                        {EBullet::GrenadeFrag, MaterialType::Brick, fragBrick, {}}};
  assets->_shootMarkHQ = {{EBullet::GrenadeFrag, MaterialType::Brick, hq, {}}};

  Shooting::ShootMark* a = assets->GetShootMark(EBullet::Bullet, MaterialType::Brick);
  Shooting::ShootMark* b = assets->GetShootMark(EBullet::GrenadeFrag, MaterialType::Brick);
  // No row pairs this bullet with wood, so the first row, Bullet on Brick, supplies the mark and
  // its id.
  Shooting::ShootMark* c = assets->GetShootMark(EBullet::KillerShotBullet, MaterialType::Wood);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_NE(a->InfoId, b->InfoId);
  EXPECT_EQ(c->InfoId, a->InfoId) << "a pair without a kind uses the first kind";
  EXPECT_EQ(b->gameObject()->name, "FragBrick(Clone)");

  auto* parent = Platform::GameObject::Create("Wall", scene);
  a->transform()->SetParent(&parent->transform());
  assets->PutShootMark(a);
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(assets->GetShootMark(EBullet::Bullet, MaterialType::Brick), a) << "reused";

  // A mark destroyed with the object it was parented to is never handed out again.
  c->transform()->SetParent(&parent->transform());
  assets->PutShootMark(c);
  // Parented again while cached, so the mark dies with the wall although the pool had taken it
  // back.
  c->transform()->SetParent(&parent->transform());
  Platform::Destroy(parent);
  Platform::SceneManager::Main().EndOfFrame();
  // The first mark is in use and the other was destroyed, so the pool has nothing to reuse and
  // must clone the template again.
  Shooting::ShootMark* fresh = assets->GetShootMark(EBullet::Bullet, MaterialType::Brick);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->gameObject()->activeSelf());

  // Medium lies below the threshold and leaves the table alone. High then replaces the one kind
  // that has a high-quality row, and the Bullet row keeps its template.
  assets->ApplyRenderQuality(Common::Engine::ERenderQuality::Medium);
  EXPECT_EQ(assets->GetShootMarkInfo(EBullet::GrenadeFrag, MaterialType::Brick)->_hitMark.Get(), fragBrick);
  assets->ApplyRenderQuality(Common::Engine::ERenderQuality::High);
  EXPECT_EQ(assets->GetShootMarkInfo(EBullet::GrenadeFrag, MaterialType::Brick)->_hitMark.Get(), hq);
  EXPECT_EQ(assets->GetShootMarkInfo(EBullet::Bullet, MaterialType::Brick)->_hitMark.Get(), brick);
}

TEST_F(AssetsTest, ItemViewKeysAndBoundedPools) {
  // Variant 1 fills the bits above the 16-bit id: 0x10000 | 0x1104. The Default variant adds no
  // bits, so the block key below is just the dirt id.
  EXPECT_EQ(Assets::GetPoolKey(EntityType(0x1104), ViewVariant::View1), 0x11104u);
  EXPECT_EQ(Assets::GetPoolKey(EntityType(0x0005), ViewVariant::Default),
            GDI::EntityTypes::GetBlockType(GDI::BlockKind::Dirt).RawUid());
  EXPECT_EQ(Assets::SimplifyId(EntityType(0x1104)), EntityType(0x1104));

  // Nothing takes views out of these pools, so returns past the capacity trim instead of growing.
  auto* hand = Platform::GameObject::Create("Hand", scene);
  const std::uint32_t key = Assets::GetPoolKey(EntityType(0x1104), ViewVariant::Default);
  // With 120 returns against a capacity of 50, at least 70 views have to be trimmed. They share
  // one id and variant, so they all meet in one pool.
  for (int i = 0; i < 120; ++i) {
    Tracer* view = MakeTracer();
    view->_id = EntityType(0x1104);
    view->transform()->SetParent(&hand->transform());
    assets->PutItemView(*view);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    EXPECT_EQ(view->transform()->parent(), nullptr);
  }
  EXPECT_LE(assets->CachedItemViews(key), static_cast<std::size_t>(Assets::PoolMaxCapacity));
  EXPECT_EQ(assets->ItemViewPoolCount(), 1u);
  Platform::SceneManager::Main().EndOfFrame();  // the trimmed views go
}

}  // namespace
}  // namespace Korvane::View
