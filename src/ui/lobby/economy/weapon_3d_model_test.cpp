// Tests of the lobby weapon model holder: superseded and abandoned loads (their views destroyed, never
// placed), repeated calls, what a placed view keeps, its centring and its layer.
#include <gtest/gtest.h>

#include "platform/layers.h"
#include "platform/renderer.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::Testing {
namespace {

using View::Entities::ShootEntityView;
using View::UI::ViewModels::Weapon3DModel;

// Drives the holder with loads that the test completes by hand, in whatever order it needs. SetUp
// installs a loader that records the weapon type and queues an unfinished task; Release finishes
// the task with a given index, and Wait runs frames until the placing delay is over. The tests
// then look at the holder's child, or at an ObjectRef to a view that should have been destroyed.
// Indexes follow the order of the load requests, so pending[0] belongs to the first call that
// reached the loader.
class WeaponModel : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    StartLobby();
    holder = Make("Holder", lobbyRoot)->AddComponent<Weapon3DModel>();
    Weapon3DModel::Internal::Load = [this](GDI::WeaponItem item) {
      loads.push_back(item.Type());
      pending.emplace_back();
      return pending.back().Task();
    };
  }
  // A loaded view as the catalogue makes it: active, with a camera and a LOD group on a hidden child.
  ShootEntityView* View(const std::string& name) {
    Platform::GameObject* object = Make(name);
    auto* view = object->AddComponent<ShootEntityView>();
    auto* mesh = object->AddComponent<Platform::MeshRenderer>();
    // Centre and half-sizes: the box spans 0 to 4, 0 to 2 and -6 to 0, so the origin is one of its
    // corners and adding it does not shift the centre.
    mesh->bounds = Platform::Bounds{{2, 1, -3}, {2, 1, 3}};  // with the origin: centre (2, 1, -3)
    Platform::GameObject* hidden = Make(name + "Optics", object, false);
    hidden->AddComponent<Platform::Camera>();
    hidden->AddComponent<Platform::LODGroup>();
    return view;
  }
  void Release(std::size_t index, ShootEntityView* view) { pending[index].SetResult(view); }
  // Past the holder's wait.
  void Wait() {
    // 30 frames of 0.05 s make 1.5 s, well past the delay of 0.3 s.
    for (int i = 0; i < 30; ++i) Frame(0.05);
  }
  Platform::GameObject* Shown() const {
    // Two children also give null, so a leftover model beside the new one fails the tests as an
    // empty holder does.
    return holder->transform()->childCount() == 1 ? holder->transform()->GetChild(0)->gameObject() : nullptr;
  }

  Weapon3DModel* holder = nullptr;
  std::vector<GDI::EntityType> loads;
  std::vector<Platform::TaskCompletionSource<ShootEntityView*>> pending;
};

TEST_F(WeaponModel, ALoadThatReturnsAfterANewerCallIsDestroyedNotPlaced) {
  Platform::Task<void> first = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  Platform::Task<void> second = holder->UpdateModel(GDI::WeaponItem(Second, false));
  ShootEntityView* a = View("A");
  ShootEntityView* b = View("B");
  // An ObjectRef can still be asked after the object is destroyed, where a raw pointer would
  // dangle.
  const Platform::ObjectRef<Platform::GameObject> aObject(a->gameObject());
  Release(0, a);  // A returns after B was asked for
  Release(1, b);
  Wait();
  ASSERT_TRUE(first.IsCompleted() && second.IsCompleted());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->name, "B");
  EXPECT_EQ(aObject.Get(), nullptr) << "the superseded view was destroyed";
}

TEST_F(WeaponModel, AHolderDestroyedDuringTheLoadGetsNothingAndLeaksNothing) {
  Platform::Task<void> load = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  Platform::Destroy(holder->gameObject());
  // The frame lets the destruction take effect before the load returns.
  Frame();
  ShootEntityView* a = View("A");
  const Platform::ObjectRef<Platform::GameObject> aObject(a->gameObject());
  Release(0, a);
  Wait();
  EXPECT_TRUE(load.IsCompleted());
  EXPECT_EQ(aObject.Get(), nullptr);
}

TEST_F(WeaponModel, TheShownWeaponAgainCompletesAtOnceButALoadInFlightRestarts) {
  Platform::Task<void> first = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  Platform::Task<void> again = holder->UpdateModel(GDI::WeaponItem(Rifle, false));  // no child yet
  EXPECT_EQ(loads.size(), 2u);
  Release(1, View("A"));
  // The superseded first load ends last and with no view, so discarding nothing must be harmless
  // too.
  Release(0, nullptr);
  Wait();
  ASSERT_NE(Shown(), nullptr);
  Platform::Task<void> shown = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  // Checked without running a frame: the early return completes the task inside the call.
  EXPECT_TRUE(shown.IsCompleted());
  EXPECT_EQ(loads.size(), 2u);
}

TEST_F(WeaponModel, APlacedViewIsStrippedCentredAndOnTheModelLayer) {
  Platform::Task<void> load = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  ShootEntityView* view = View("A");
  Release(0, view);
  Frame();
  // The load has already returned here, so the delay alone keeps the holder empty.
  EXPECT_TRUE(holder->IsUpdating()) << "empty for the whole wait";
  Wait();
  Platform::GameObject* shown = Shown();
  ASSERT_NE(shown, nullptr);
  // The bounds centre (2, 1, -3) with y and z negated; x stays 0.
  EXPECT_EQ(shown->transform().localPosition, glm::vec3(0, -1, 3));
  EXPECT_EQ(shown->layer(), Platform::LayerMask::NameToLayer("UI3dModel"));
  // The optics child is inactive, so this shows that the layer reaches hidden children as well.
  EXPECT_EQ(shown->transform().GetChild(0)->gameObject()->layer(), shown->layer());
  EXPECT_TRUE(shown->GetComponentsInChildren<Platform::Camera>(true).empty()) << "inactive cameras too";
  EXPECT_EQ(shown->GetComponent<ShootEntityView>(), nullptr) << "battle scripts go";
  EXPECT_EQ(shown->GetComponentsInChildren<Platform::LODGroup>(true)[0]->forcedLOD(), 0);
}

TEST_F(WeaponModel, WithoutCentringTheViewSitsAtTheOrigin) {
  holder->_centringByWeaponBounds = false;
  Platform::Task<void> load = holder->UpdateModel(GDI::WeaponItem(Rifle, false));
  Release(0, View("A"));
  Wait();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->transform().localPosition, glm::vec3(0));
}

}  // namespace
}  // namespace Korvane::Testing
