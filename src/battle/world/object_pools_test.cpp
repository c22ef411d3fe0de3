// Tests of the object pools and the scene-detail switch: objects made at construction and on demand,
// visibility by detail bits, and a destroyed switch no longer reached by setting changes.
#include "battle/world/object_pools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game_settings.h"
#include "framework/errors.h"
#include "platform/preferences.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

class PooledThing : public Lumora::Utils::Pooling::IPoolable {
 public:
  std::int32_t PoolId() const override { return _pool; }
  void SetPoolId(std::int32_t id) override { _pool = id; }
  bool IsCached() const override { return _cached; }
  void SetIsCached(bool cached) override { _cached = cached; }
  void OnGetFromPool() override { ++taken; }
  void OnPutToPool() override {}
  int taken = 0;

 private:
  std::int32_t _pool = 0;
  bool _cached = false;
};

class ThingFabricator : public Pooling::FabricatorBase {
 public:
  // The test's vector owns the objects and must outlive the pool. Holding them by unique_ptr keeps
  // the pointers given to the pool good when the vector grows.
  explicit ThingFabricator(std::vector<std::unique_ptr<PooledThing>>& made) : _made(made) {}
  Lumora::Utils::Pooling::IPoolable* Creator() override {
    _made.push_back(std::make_unique<PooledThing>());
    return _made.back().get();
  }
  // PooledThing is no engine component, so the base version would throw std::bad_cast here.
  void Destroyer(Lumora::Utils::Pooling::IPoolable*) override {}

 private:
  std::vector<std::unique_ptr<PooledThing>>& _made;
};

TEST(ObjectPool, StartCapacityObjectsAreMadeAtOnceAndMoreOnlyWhenTheyAreOut) {
  std::vector<std::unique_ptr<PooledThing>> made;
  Pooling::ObjectPool pool(3, 10, std::make_unique<ThingFabricator>(made), false);
  EXPECT_EQ(made.size(), 3u);
  // These three come out of the cache, which is why the count of made objects stays at 3 below.
  for (int i = 0; i < 3; ++i) EXPECT_NE(pool.Get(), nullptr);
  EXPECT_EQ(made.size(), 3u);
  // The cache is empty now, so this Get goes to the fabricator and makes the fourth object, still
  // under the maximum of 10.
  EXPECT_NE(pool.Get(), nullptr);
  EXPECT_EQ(made.size(), 4u);
  EXPECT_EQ(pool.UsedObjects, 4);

  std::vector<std::unique_ptr<PooledThing>> lazy;
  Pooling::ObjectPool empty(0, 50, std::make_unique<ThingFabricator>(lazy), true);
  EXPECT_TRUE(lazy.empty());
  EXPECT_NE(empty.Get(), nullptr);
  EXPECT_EQ(lazy.size(), 1u);
  // Five at the start against a maximum of one, with overflow off, is refused by the constructor.
  EXPECT_THROW(Pooling::ObjectPool(5, 1, std::make_unique<ThingFabricator>(lazy), false),
               Lumora::ArgumentException);
}

class SceneDetailTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::Preferences::ResetForTests(); }
  void TearDown() override { Platform::Preferences::ResetForTests(); }
  void Frame() {
    scenes.Update();
    scenes.LateUpdate();
    scenes.EndOfFrame();
  }
  Platform::GameObject* Make(const char* name) {
    return Platform::GameObject::Create(name, &scenes.ActiveScene());
  }

  Platform::SceneManager scenes;
  Common::Engine::GameSettings settings{Common::Engine::GameSettings::SerializeData{}};
};

using D = Common::Engine::ESceneDetails;
constexpr D operator|(D a, D b) {
  return static_cast<D>(static_cast<int>(a) | static_cast<int>(b));
}

TEST_F(SceneDetailTest, ObjectsFollowEveryBitOfTheirPairAndStopAfterTheSwitchIsGone) {
  auto* cars = Make("cars");
  auto* always = Make("always");
  auto* gone = Make("gone");
  auto* host = Make("map");
  // Only Cars is on: the pair Cars | Props still lacks Props and is hidden, while the pair with no
  // bits lacks nothing and stays visible.
  settings.SceneDetails.Set(D::Cars);
  host->SetActive(false);  // fields are set before Awake, as a scene would
  auto* manager = host->AddComponent<SceneDetalizationManager>();
  manager->SettingsSource = &settings;
  manager->_pairs = {{D::Cars | D::Props, cars}, {static_cast<D>(0), always}, {D::Cars, gone}};
  // Leaves a pair whose object is already destroyed, which the switch has to skip without touching
  // it.
  Platform::DestroyImmediate(gone);
  // Activating the host runs Awake, which picks up SettingsSource and applies the current setting.
  host->SetActive(true);
  Frame();
  EXPECT_FALSE(cars->activeSelf());
  EXPECT_TRUE(always->activeSelf());
  settings.SceneDetails.Set(D::Cars | D::Props);
  // No frame runs in between: the change event reaches the switch inside Set.
  EXPECT_TRUE(cars->activeSelf());

  Platform::DestroyImmediate(host);
  // Terrain has neither Cars nor Props, so a switch still subscribed would hide the cars. Their
  // staying active shows that OnDestroy ended the subscription, as does the count of zero.
  settings.SceneDetails.Set(D::Terrain);  // under ASan: a call into the destroyed switch would be caught
  EXPECT_TRUE(cars->activeSelf());
  EXPECT_EQ(settings.SceneDetails.Changed.Count(), 0u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
