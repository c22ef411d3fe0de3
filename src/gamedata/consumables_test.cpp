// Tests of the consumables section's pack list, the consumable defaults, selected and conditional buffs
// and their five-element list.
#include "gamedata/consumables.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "framework/errors.h"
#include "gamedata/selected_buff.h"

namespace Korvane::GDI::Perks {
namespace {

using Conditional::BuffState;
using Conditional::ConditionalBuff;
using Consumables::ConsumablePackInfo;
using Consumables::ConsumablesGdInfoSection;

// Builds small design-data sections by hand and checks the pack list, the consumable defaults, the
// selected and conditional buffs and the list of five. Items enter a section through one helper,
// which sets the id, hands ownership to the section and returns a plain pointer for further setup.
// The conditional-buff test also needs a whole root, which a fixture assembles and initialises
// before the perk is looked up.
template <class T>
T* AddItem(GdInfoSection& section, std::uint16_t id) {
  auto item = std::make_unique<T>();
  item->_id = EntityType(id);
  // Taken before the move empties item. The object itself stays where it is when _types grows, so
  // the pointer holds as long as the section keeps the item.
  T* raw = item.get();
  section._types.push_back(std::move(item));
  return raw;
}

TEST(ConsumablesGdInfoSection, PacksShownInTheArsenalInOrder) {
  ConsumablesGdInfoSection s;
  // Ids 0x50xx have subcategory 0 and 0x51xx subcategory 1, so the first two items must be passed
  // over without being cast.
  AddItem<Consumables::DefenceRestoreConsumable>(s, 0x5000);
  AddItem<Consumables::AmmoConsumableSettings>(s, 0x5001);
  AddItem<ConsumablePackInfo>(s, 0x5100);
  AddItem<ConsumablePackInfo>(s, 0x5101)->DontShowInArsenal = true;
  AddItem<ConsumablePackInfo>(s, 0x5102);
  EXPECT_EQ(s.ConsumablePacks(), (std::vector<EntityType>{EntityType(0x5100), EntityType(0x5102)}));
  EXPECT_EQ(s.MedkitDefaultCount, 1);
  EXPECT_EQ(s.ExplosiveAmmoDefaultCount, 3);
  EXPECT_EQ(s.DronesDefaultCount, 3);

  // The id 0x5103 puts it among the packs while its class is a settings class, so the cast fails.
  AddItem<Consumables::AmmoConsumableSettings>(s, 0x5103);  // a settings item among the packs
  EXPECT_THROW(s.ConsumablePacks(), std::bad_cast);
}

TEST(Consumables, Defaults) {
  const Consumables::DroneConsumableSettings drone;
  EXPECT_EQ(drone.MinSearchTime.GetRawData(), 50);
  EXPECT_EQ(drone.MaxSearchTime.GetRawData(), 100);
  // The raw value counts tenths: 50 reads as 5.0.
  EXPECT_FLOAT_EQ(static_cast<float>(drone.MinSearchTime), 5.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(drone.MaxSearchTime), 10.0f);
  EXPECT_EQ(drone.MaxTargetsCount, 2);
  EXPECT_EQ(Consumables::AmmoConsumableSettings{}.DamagePercent, 60);
  EXPECT_EQ(Consumables::DefenceRestoreConsumable{}.RestoreCoeff, 0);
}

TEST(SelectedBuff, ConstructionAndConversion) {
  const SelectedBuff b(EntityType(0x7003), BuffLevel::Level2);
  // The stored number is one above the number in the name, so Level2 is 3.
  EXPECT_EQ(static_cast<int>(b.Level), 3);
  EXPECT_EQ(b.Type, EntityType(0x7003));
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one braced list.
  for (auto make : {+[] { SelectedBuff(EntityType::None, BuffLevel::BaseLevel); },
                    +[] {
                      // Converting from the mutable form must refuse a None type just as the
                      // constructor does.
                      SelectedBuff s = SelectedBuffMutable{EntityType::None, BuffLevel::Level1};
                      (void)s;
                    }}) {
    try {
      make();
      // Reached only when nothing was thrown.
      ADD_FAILURE();
    } catch (const Lumora::ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), "type");
      EXPECT_STREQ(e.what(), "Type is None");
    }
  }
  const SelectedBuff converted = SelectedBuffMutable{EntityType(0x7004), BuffLevel::Level5};
  EXPECT_EQ(converted, SelectedBuff(EntityType(0x7004), BuffLevel::Level5));
}

// A root whose perks section holds one settings item of kind Pass_Evade.
struct PerkTree {
  std::unique_ptr<GDInfo> root = std::make_unique<GDInfo>();
  // Not owned: it points into the section under root and is valid as long as root is.
  Passive::PercentPerkSettings* evade;
  PerkTree() {
    // The slot must be filled before the next line fetches the section from it.
    root->_perks.RawSlot() = std::make_unique<GdInfoSection>();
    auto* section = static_cast<GdInfoSection*>(root->_perks.RawSlot().get());
    evade = AddItem<Passive::PercentPerkSettings>(*section, 0x7016);
    evade->Kind = BuffKind::Pass_Evade;
    evade->Condition = Conditional::Condition::MakeDamage;
    // Runs last, when the item already has its id, kind and condition.
    root->Init();
  }
};

TEST(ConditionalBuff, StartsReadyAndKnowsWhetherItIsNone) {
  // Has to exist before Kind() is asked below, because the buff holds just an id and a level and
  // the kind comes from the settings item.
  PerkTree t;
  EXPECT_TRUE(ConditionalBuff::None.IsNone());
  const ConditionalBuff c(*t.evade, BuffLevel::Level1);
  EXPECT_FALSE(c.IsNone());
  EXPECT_EQ(c.Buff, SelectedBuff(EntityType(0x7016), BuffLevel::Level1));
  EXPECT_EQ(c.Buff.Kind(), BuffKind::Pass_Evade);
  EXPECT_EQ(c.Condition, Conditional::Condition::MakeDamage);
  EXPECT_EQ(c.State, BuffState::Ready);
  EXPECT_EQ(c.StateEndTime, 0);
  // A perk missing from the design data has kind None.
  EXPECT_EQ(SelectedBuff(EntityType(0x7030), BuffLevel::BaseLevel).Kind(), BuffKind::None);
}

TEST(StructList5ConditionalPerk, AddsFiveAndRefusesASixth) {
  StructList5ConditionalPerk list;
  EXPECT_EQ(list.Capacity(), 5);
  for (int i = 0; i < 5; ++i) {
    ConditionalBuff c;
    // The end time serves as a tag, so the walk below can tell that the elements come back in the
    // order added.
    c.StateEndTime = static_cast<float>(i);
    list.Add(c);
  }
  EXPECT_EQ(list.Count(), 5);
  // Five adds raise the version from 0 to 5.
  EXPECT_EQ(list.m_Version, 5);
  auto e = list.GetEnumerator();
  int n = 0;
  while (e.MoveNext()) EXPECT_EQ(e.Current().StateEndTime, static_cast<float>(n++));
  EXPECT_EQ(n, 5);
  EXPECT_THROW(list.Add(ConditionalBuff{}), Lumora::InvalidOperationException);
  // The refused add must leave the count as it was.
  EXPECT_EQ(list.Count(), 5);
  // Element 2 held the tag 2, so reading 0 afterwards shows that it was replaced.
  list.SetElement(2, ConditionalBuff{});
  EXPECT_EQ(list.GetElement(2).StateEndTime, 0);
  EXPECT_THROW(list[5], Lumora::IndexOutOfRangeException);
  EXPECT_THROW(list[-1], Lumora::IndexOutOfRangeException);
}

TEST(StructList5ConditionalPerk, VersionWrapsAtAByte) {
  StructList5ConditionalPerk list;
  // One below the wrap: the next add makes 256, which a byte stores as 0.
  list.m_Version = 255;
  list.Add(ConditionalBuff{});
  EXPECT_EQ(list.m_Version, 0);
}

}  // namespace
}  // namespace Korvane::GDI::Perks
