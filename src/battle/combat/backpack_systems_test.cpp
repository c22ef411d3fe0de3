// Tests of the dormant backpack systems: the bootstrap leaves them out of both battle worlds, and a world
// that adds them runs slot selection, item placement, the reset of the item in hand and its use.
#include "battle/combat/backpack_systems.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "battle/combat/combat_test_support_test.h"
#include "battle/world/move_data.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using Backpack::SelectBackpackSlot;
using Entities::BackpackData;
using Entities::MobData;
using Entities::UseClassData;
using GDI::EntityType;
using GDI::Item;

// SetUp creates the systems in this order, and the names must match the registry's entries
// exactly.
constexpr const char* BackpackSystems[] = {"Un_SelectBackpackSlotSystem", "Un_SetBackpackSelectedItemSystem",
                                           "Un_MobResetItemInHandSystem", "Un_UseClassResetItemInHandSystem",
                                           "Un_BackpackDecreaseInHand"};

// Three slots; Decrease lowers the value and empties the slot at 0.
class SlotStorage final : public Entities::ItemStorage {
 public:
  std::array<Item, 3> Slots{};
  // A negative index turns into a huge unsigned one in the cast, so at() throws for -1 just as it
  // does for 3.
  Item GetItem(std::int32_t index) const override { return Slots.at(static_cast<std::size_t>(index)); }
  void SetItem(std::int32_t index, Item item) override { Slots.at(static_cast<std::size_t>(index)) = item; }
  void Decrease(std::int32_t index, std::uint16_t count) override {
    Item& item = Slots.at(static_cast<std::size_t>(index));
    // Comparing before subtracting keeps the 16-bit value from wrapping. Taking 1 from 5 leaves 4;
    // taking 1 from 1 fails the comparison and empties the slot.
    item = item.Value() > count ? Item(item.Type(), static_cast<std::uint16_t>(item.Value() - count))
                                : Item::None;
  }
};

const EntityType Rifle(0x1101);

// A world of its own holding the five systems in their declared order, and design data with one weapon.
class BackpackSystemsTest : public CombatWorldTest {
 protected:
  void SetUp() override {
    CombatWorldTest::SetUp();
    // The design data pointer is global. It is kept here, before the test's own data is
    // initialised, so that TearDown can put it back for the tests that follow.
    _previous = GDI::GDInfo::Internal::InfoRef;
    (void)GDI::DesignDataCatalogue();
    _root->_weapons = std::make_unique<GDI::WeaponsGdInfoSection>();
    auto rifle = std::make_unique<GDI::ShootTypeInfo>();
    rifle->_id = Rifle;
    rifle->UseClass = GDI::UseClassKind::ShootHit;
    _root->_weapons->_types.push_back(std::move(rifle));
    _root->Init();

    world = Platform::World::Create("Backpack");
    world->CreateRootGroups();
    // The systems are looked up and created by name, since the bootstrap does not add them. The
    // assertion ends SetUp on an unknown name before its null entry is read.
    for (const char* name : BackpackSystems) {
      const auto* type = ECS::LumoraSystemRegistry::Default().Find(name);
      ASSERT_NE(type, nullptr) << name;
      world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(type->Info));
    }
    world->SimulationGroup()->SortSystems();
  }
  void TearDown() override {
    // The world goes first, while the design data and the base fixture its systems may use are
    // still in place.
    world->Dispose();
    GDI::GDInfo::Internal::InfoRef = _previous;
    CombatWorldTest::TearDown();
  }
  Platform::EntityManager& M() { return world->GetEntityManager(); }
  void Frame() {
    // The clock and the world advance by the same 0.1 seconds, so times read from either agree on
    // the step.
    Platform::Clock::Default().StepFrame(0.1);
    world->Update(0.1f);
  }
  // A mob as the registry builds one, carrying the test storage.
  Entity MakeMob(std::int32_t selected) {
    const Entity mob =
        M().CreateEntity<MobData, BackpackData, SelectBackpackSlot, Movement::MoveData, UseClassData>();
    M().SetComponentData(mob, BackpackData{selected, &storage});
    // The request names the slot already selected, so running the selection system does not move
    // it. A selection of -1 becomes 0 because the cast to 16 bits would give 65535, a slot that is
    // refused.
    M().SetComponentData(mob, SelectBackpackSlot{static_cast<std::uint16_t>(selected < 0 ? 0 : selected)});
    return mob;
  }

  // Backpack components hold a plain pointer to this storage. It is declared before the world and
  // therefore destroyed after it.
  SlotStorage storage;
  std::shared_ptr<Platform::World> world;
  GDI::GDInfo* _previous = nullptr;
  std::unique_ptr<GDI::GDInfo> _root = std::make_unique<GDI::GDInfo>();
};

TEST_F(BackpackSystemsTest, TheBootstrapCreatesNoneOfThemInEitherBattleWorld) {
  for (const char* name : BackpackSystems) {
    EXPECT_EQ(server->GetExistingSystem(name), nullptr) << name;
    EXPECT_EQ(client->GetExistingSystem(name), nullptr) << name;
    EXPECT_FALSE(ECS::LumoraSystemRegistry::Default().Find(name)->Feature.has_value()) << name;
  }
}

TEST_F(BackpackSystemsTest, SlotSelectionTakesTheSlotOrTheNextOfThreeAndRefusesOutsideSlots) {
  struct Case {
    std::int32_t selected;
    std::uint16_t requested;
    std::int32_t expected;
  };
  // Each row is the selection before, the slot asked for and the selection after. The last row
  // asks for slot 3, one past the end, and must keep 1.
  const Case cases[] = {{-1, SelectBackpackSlot::NextSlot, 0},
                        {0, SelectBackpackSlot::NextSlot, 1},
                        {2, SelectBackpackSlot::NextSlot, 0},
                        {-1, 2, 2},
                        {1, 0, 0},
                        {1, 3, 1}};
  storage.Slots = {Item(Rifle, 1), Item(Rifle, 2), Item(Rifle, 3)};
  for (const Case& c : cases) {
    const Entity e = M().CreateEntity<BackpackData, SelectBackpackSlot>();
    M().SetComponentData(e, BackpackData{c.selected, &storage});
    M().SetComponentData(e, SelectBackpackSlot{c.requested});
    Frame();
    EXPECT_EQ(M().GetComponentData<BackpackData>(e).SelectedSlotIndex, c.expected)
        << c.selected << " asked " << c.requested;
    // The select component stays on the entity after a frame, so an entity left alive would be run
    // again in the next case.
    M().DestroyEntity(e);
  }
  // One entry is expected because a single case asks for slot 3 and its entity lives for one
  // frame.
  EXPECT_EQ(CountLog("[Un_SelectBackpackSlotSystem] - slot 3 is outside the backpack's 3 slots"), 1u);
}

TEST_F(BackpackSystemsTest, ARequestedItemLandsInTheSelectedSlotAndTheRequestGoes) {
  const Entity e = M().CreateEntity<BackpackData, Entities::SetBackpackSelectedItemComponent>();
  // Slot 1 is selected rather than 0, so an item written to a default slot would be noticed.
  M().SetComponentData(e, BackpackData{1, &storage});
  M().SetComponentData(e, Entities::SetBackpackSelectedItemComponent{Item(Rifle, 4)});
  Frame();
  EXPECT_EQ(storage.Slots[1], Item(Rifle, 4));
  EXPECT_FALSE(M().HasComponent<Entities::SetBackpackSelectedItemComponent>(e));
}

TEST_F(BackpackSystemsTest, ResettingTheItemInHandTakesTheBackpackItemAndItsUseClass) {
  storage.Slots[0] = Item(Rifle, 5);
  const Entity mob = MakeMob(0);
  MobData data;
  // Starting from Reload makes the reset to None visible. The running action and its countdown of
  // 2 below do the same for the use class record.
  data.States.SetUseState(Entities::Mob::EUseState::Reload);
  M().SetComponentData(mob, data);
  UseClassData running;
  running.SetHasActiveAction(true);
  running.ActionCountdown = 2;
  M().SetComponentData(mob, running);
  Frame();
  const MobData after = M().GetComponentData<MobData>(mob);
  EXPECT_EQ(after.States.UseState(), Entities::Mob::EUseState::None);
  EXPECT_EQ(after.ItemInHand, Item(Rifle, 5));
  const UseClassData useClass = M().GetComponentData<UseClassData>(mob);
  EXPECT_TRUE(useClass.Init());
  EXPECT_EQ(useClass.Kind, GDI::UseClassKind::ShootHit);
  EXPECT_FALSE(useClass.HasActiveAction()) << "replaced by a new use class record";
  EXPECT_EQ(useClass.ActionCountdown, 0);
}

TEST_F(BackpackSystemsTest, AnItemWithoutTypeInfoIsANullErrorThatChangesNothing) {
  // The design data holds the rifle type alone, so the cast in the system finds nothing and throws
  // before it writes or records a command.
  storage.Slots[0] = Item(EntityType(0x1177), 1);  // no such weapon
  const Entity mob = MakeMob(0);
  MobData data;
  data.States.SetUseState(Entities::Mob::EUseState::Reload);
  M().SetComponentData(mob, data);
  Frame();
  EXPECT_EQ(M().GetComponentData<MobData>(mob).States.UseState(), Entities::Mob::EUseState::Reload);
  EXPECT_EQ(M().GetComponentData<MobData>(mob).ItemInHand, Item::None);
  EXPECT_FALSE(M().GetComponentData<UseClassData>(mob).Init());
  // The exception does not leave the frame; it shows up as one log entry, and the checks above
  // find the mob and its use class record as they were.
  EXPECT_EQ(CountLog("The item in hand has no type info."), 1u);
}

TEST_F(BackpackSystemsTest, AUseTakesOneFromTheHandAndTheEventGoes) {
  storage.Slots[1] = Item(Rifle, 2);
  const Entity mob = MakeMob(1);
  const Entity strayUse = M().CreateEntity<Entities::UseHappendComponent>();  // its source is gone
  // The stray event is handled in the first frame, together with the first real use. It must be
  // destroyed without stopping that use.
  M().SetComponentData(strayUse, Entities::UseHappendComponent{Entity{9999, 1}});
  // The stack goes from 2 to 1 in the first frame. In the second, 1 is not more than the count of
  // 1, so the slot is emptied.
  for (int use = 0; use < 2; ++use) {
    const Entity event = M().CreateEntity<Entities::UseHappendComponent>();
    M().SetComponentData(event, Entities::UseHappendComponent{mob});
    Frame();
    EXPECT_FALSE(M().Exists(event));
  }
  EXPECT_FALSE(M().Exists(strayUse));
  EXPECT_EQ(storage.Slots[1], Item::None) << "two uses empty a stack of two";
  EXPECT_EQ(M().GetComponentData<MobData>(mob).ItemInHand, Item::None);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
