// Entity type ids: construction checks, text forms, subcategory enumerations and resolution through the
// current design-data root. Main thread for resolution.
#include "gamedata/entity_type.h"

#include <cassert>
#include <mutex>

#include "gamedata/gd_info.h"

namespace Korvane::GDI {

using Platform::EnumCatalogue;
using Platform::EnumType;

// Packs the three parts into one 16-bit number: kind times 16 plus subcategory makes the high
// byte, and the element fills the low byte. Weapon (1), Ranged (1), element 3 gives (16 + 1) << 8
// | 3 = 0x1103, which Category(), SubCategory() and Element() take apart again. The kind has four
// bits, so a kind above 15 would lose its upper bits in the final cast.
EntityType::EntityType(EnityKind kind, std::uint8_t subCategory, std::uint8_t element) {
  // Checked in debug builds; with NDEBUG the assert is gone and the mask in the next statement
  // alone decides what is stored.
  assert(subCategory <= 15 && "subcategory is 0-15");
  // The mask keeps an oversized subcategory out of the kind bits: 17 is stored as 1, whereas
  // unmasked 16 on a Weapon would add up to 32 and read back as kind 2.
  _uid = static_cast<std::uint16_t>(((static_cast<unsigned>(kind) * 16u + (subCategory & 0x0Fu)) << 8) |
                                    element);
}

// Exposes the packed number as the one described field. Kind, subcategory and element are computed
// from it, so stored ids depend on the bit layout staying as it is.
void EntityType::Describe(Platform::ClassBuilder<EntityType>& c) {
  c.Name("Korvane.GDI.EntityType").Field("_uid", &EntityType::_uid);
}

// Turns a kind into the first part of the printed id. ToString() builds on it and the localization
// keys build on ToString(), so changing a string here changes those keys too. The switch has no
// default; values without a member drop through to the number below.
std::string KindName(EnityKind kind) {
  switch (kind) {
    case EnityKind::Block:
      return "Block";
    case EnityKind::Weapon:
      return "Weapon";
    case EnityKind::Ammo:
      return "Ammo";
    case EnityKind::Wear:
      return "Wear";
    case EnityKind::WorldObject:
      return "WorldObject";
    case EnityKind::Consumable:
      return "Consumable";
    case EnityKind::Mob:
      return "Mob";
    case EnityKind::Buff:
      return "Buff";
    case EnityKind::Maps:
      return "Maps";
    case EnityKind::WeaponPart:
      return "WeaponPart";
    case EnityKind::Loot:
      return "Loot";
    case EnityKind::Match:
      return "Match";
    case EnityKind::Skin:
      return "Skin";
    case EnityKind::Misc:
      return "Misc";
  }
  // Reached for values such as 10 and 14, which an id can carry because FromUid accepts any 16
  // bits: 0xA000 prints its kind as "10". The cast is needed because a scoped enumeration does not
  // convert to a number by itself.
  return std::to_string(static_cast<unsigned>(kind));
}

namespace {

// Picks the enumeration that gives meaning to the subcategory bits of a kind. GetSubcategoryEnum()
// and GetSubcategoryString() both go through it, so a kind that gains subcategories needs a case
// here as well as a registration below.
const EnumType* SubcategoryEnumOf(EnityKind kind) {
  // Registration comes before the lookups, so callers need not have called it at startup. Repeated
  // calls do no further work.
  RegisterEntityTypeEnums();
  switch (kind) {
    case EnityKind::Weapon:
      return EnumCatalogue::Of<ToolKind>();
    case EnityKind::Wear:
      return EnumCatalogue::Of<EWear>();
    case EnityKind::WorldObject:
      return EnumCatalogue::Of<WorldObjectCategory>();
    case EnityKind::Mob:
      return EnumCatalogue::Of<EMobCategory>();
    case EnityKind::WeaponPart:
      return EnumCatalogue::Of<EWeaponPart>();
    case EnityKind::Loot:
      return EnumCatalogue::Of<ELoot>();
    case EnityKind::Match:
      return EnumCatalogue::Of<EMatchGroup>();
    case EnityKind::Skin:
      return EnumCatalogue::Of<ESkinCategory>();
    // Block, Ammo, Consumable, Buff, Maps, Misc and the unnamed kinds end here. Callers must
    // handle the null.
    default:
      return nullptr;
  }
}

}  // namespace

// The result is empty according to the kind alone. The subcategory value is not checked against
// the members: a Weapon id with subcategory 7 still yields a value, although ToolKind has no
// member 7.
std::optional<Platform::EnumValue> EntityType::GetSubcategoryEnum() const {
  const EnumType* type = SubcategoryEnumOf(Category());
  if (!type) return std::nullopt;
  return Platform::EnumValue{type, SubCategory()};
}

// Numeric form, which the localization keys use: 0x1103 gives "Weapon:1:3", and the default id 0
// gives "Block:0:0". It does not depend on subcategory names, so renaming one leaves the keys
// unchanged.
std::string EntityType::ToString() const {
  return KindName(Category()) + ":" + std::to_string(SubCategory()) + ":" + std::to_string(Element());
}

// Gives the member name where the kind has an enumeration and the value has a member in it,
// otherwise the decimal number.
std::string EntityType::GetSubcategoryString() const {
  if (const EnumType* type = SubcategoryEnumOf(Category()))
    if (const auto* member = type->FindByValue(SubCategory())) return member->Name;
  // Two cases meet here: a kind without an enumeration, and a gap in one, such as Weapon
  // subcategory 7, which prints "7".
  return std::to_string(SubCategory());
}

// Readable counterpart of ToString(): 0x1103 gives "Weapon:Ranged:3", while an Ammo id 0x2005
// gives "Ammo:0:5" because Ammo has no subcategory names.
std::string EntityType::ToStringEx() const {
  return KindName(Category()) + ":" + GetSubcategoryString() + ":" + std::to_string(Element());
}

// Looks the id up in whichever root is current at the time of the call, so the same id can resolve
// differently after the root changes. With no root set the result is nullptr, and callers must
// check for it.
const TypeInfo* EntityType::Info() const {
  const GDInfo* root = GDInfo::Internal::InfoRef;
  return root ? root->Get(*this) : nullptr;
}

// Answers false when no root is set, so false does not prove that the id is absent from the design
// data.
bool EntityType::Exists() const {
  const GDInfo* root = GDInfo::Internal::InfoRef;
  return root && root->Exists(*this);
}

// Fills the catalogue with name and value pairs written out by hand. A member added to an
// enumeration in the header must be added here too, otherwise GetSubcategoryString() falls back to
// its number.
void RegisterEntityTypeEnums() {
  static std::once_flag once;
  // Concurrent first callers wait until the registration has finished. If it throws, the flag
  // stays unset and the next call runs the whole block again from the start.
  std::call_once(once, [] {
    const std::string ns = "Korvane.GDI";
    EnumCatalogue::Register<EnityKind>(ns + ".EnityKind", ns, false,
                                       {{"Block", EnityKind::Block},
                                        {"Weapon", EnityKind::Weapon},
                                        {"Ammo", EnityKind::Ammo},
                                        {"Wear", EnityKind::Wear},
                                        {"WorldObject", EnityKind::WorldObject},
                                        {"Consumable", EnityKind::Consumable},
                                        {"Mob", EnityKind::Mob},
                                        {"Buff", EnityKind::Buff},
                                        {"Maps", EnityKind::Maps},
                                        {"WeaponPart", EnityKind::WeaponPart},
                                        {"Loot", EnityKind::Loot},
                                        {"Match", EnityKind::Match},
                                        {"Skin", EnityKind::Skin},
                                        {"Misc", EnityKind::Misc}});
    // These spellings are what ToStringEx() prints for weapons, so they follow the header's
    // members exactly.
    EnumCatalogue::Register<ToolKind>(ns + ".ToolKind", ns, false,
                                      {{"Melle", ToolKind::Melle},
                                       {"Ranged", ToolKind::Ranged},
                                       {"Magic", ToolKind::Magic},
                                       {"Summon", ToolKind::Summon},
                                       {"Throwing", ToolKind::Throwing},
                                       {"Shield", ToolKind::Shield},
                                       {"Other", ToolKind::Other},
                                       {"____Separator____", ToolKind::____Separator____},
                                       {"Hammers", ToolKind::Hammers},
                                       {"PickAxes", ToolKind::PickAxes},
                                       {"Axes", ToolKind::Axes},
                                       {"Hooks", ToolKind::Hooks},
                                       {"Fisihng", ToolKind::Fisihng},
                                       {"MiscTools", ToolKind::MiscTools},
                                       {"All", ToolKind::All}});
    // Values 4 to 9 have no member. ArmorBots is 10, so element 2 of it is 0x3A02 and prints
    // "Wear:ArmorBots:2".
    EnumCatalogue::Register<EWear>(ns + ".EWear", ns, false,
                                   {{"ArmorChest", EWear::ArmorChest},
                                    {"ArmorGlove", EWear::ArmorGlove},
                                    {"ArmorPants", EWear::ArmorPants},
                                    {"ArmorHead", EWear::ArmorHead},
                                    {"ArmorBots", EWear::ArmorBots}});
    EnumCatalogue::Register<WorldObjectCategory>(ns + ".WorldObjectCategory", ns, false,
                                                 {{"Flora", WorldObjectCategory::Flora},
                                                  {"Furniture", WorldObjectCategory::Furniture},
                                                  {"Statues", WorldObjectCategory::Statues},
                                                  {"Turrets", WorldObjectCategory::Turrets},
                                                  {"CraftingStations", WorldObjectCategory::CraftingStations},
                                                  {"NatureProps", WorldObjectCategory::NatureProps}});
    // Just two values are named: 0x6805 prints "Mob:Targets:5", but 0x6105 prints "Mob:1:5".
    EnumCatalogue::Register<EMobCategory>(
        ns + ".EMobCategory", ns, false,
        {{"Heroes", EMobCategory::Heroes}, {"Targets", EMobCategory::Targets}});
    EnumCatalogue::Register<EWeaponPart>(ns + ".EWeaponPart", ns, false,
                                         {{"Base", EWeaponPart::Base},
                                          {"Scope", EWeaponPart::Scope},
                                          {"Stock", EWeaponPart::Stock},
                                          {"Handguard", EWeaponPart::Handguard},
                                          {"Magazine", EWeaponPart::Magazine},
                                          {"Barrel", EWeaponPart::Barrel},
                                          {"Bipod", EWeaponPart::Bipod},
                                          {"Monopod", EWeaponPart::Monopod},
                                          {"Suppressor", EWeaponPart::Suppressor}});
    // GetLootType() leaves the subcategory bits at 0, so its ids take the first name here: id 4
    // becomes 0xB004 and prints "Loot:Onboarding:4".
    EnumCatalogue::Register<ELoot>(ns + ".ELoot", ns, false,
                                   {{"Onboarding", ELoot::Onboarding},
                                    {"Match", ELoot::Match},
                                    {"LevelRankUp", ELoot::LevelRankUp},
                                    {"Contracts", ELoot::Contracts},
                                    {"RegularEvent", ELoot::RegularEvent},
                                    {"SpecialEvent", ELoot::SpecialEvent},
                                    {"Pve", ELoot::Pve},
                                    {"Shop", ELoot::Shop},
                                    {"Etc", ELoot::Etc}});
    // MatchGroupCampaign, 0xC800, has subcategory 8, which has no member here, so it prints
    // "Match:8:0".
    EnumCatalogue::Register<EMatchGroup>(ns + ".EMatchGroup", ns, false,
                                         {{"Multiplayer", EMatchGroup::Multiplayer},
                                          {"RegularEvents", EMatchGroup::RegularEvents},
                                          {"SpecialEvents", EMatchGroup::SpecialEvents},
                                          {"Career", EMatchGroup::Career},
                                          {"Onboarding", EMatchGroup::Onboarding},
                                          {"Develop", EMatchGroup::Develop}});
    // Weapon here is subcategory 5 of the Skin kind, not the Weapon kind: 0xD502 prints
    // "Skin:Weapon:2".
    EnumCatalogue::Register<ESkinCategory>(ns + ".ESkinCategory", ns, false,
                                           {{"Body", ESkinCategory::Body},
                                            {"Heads", ESkinCategory::Heads},
                                            {"Hats", ESkinCategory::Hats},
                                            {"Glasses", ESkinCategory::Glasses},
                                            {"Gloves", ESkinCategory::Gloves},
                                            {"Weapon", ESkinCategory::Weapon}});
    // Not used for the subcategory text of weapons, which comes from ToolKind.
    EnumCatalogue::Register<RangedWeaponKind>(ns + ".RangedWeaponKind", ns, false,
                                              {{"Sniper", RangedWeaponKind::Sniper}});
    using B = BlockKind;
    // Block numbers run up to 255 and fill the element byte, so they do not serve as
    // subcategories. VisualBlockId and BlockObject both carry 10, so the number alone cannot tell
    // which name was meant.
    EnumCatalogue::Register<BlockKind>(ns + ".BlockKind", ns, false,
                                       {{"Air", B::Air},
                                        {"Void", B::Void},
                                        {"Water", B::Water},
                                        {"Lava", B::Lava},
                                        {"Honey", B::Honey},
                                        {"Fire", B::Fire},
                                        {"Cobweb", B::Cobweb},
                                        {"BlockObjectEmpty", B::BlockObjectEmpty},
                                        {"VisualBlockId", B::VisualBlockId},
                                        {"BlockObject", B::BlockObject},
                                        {"Dirt", B::Dirt},
                                        {"Grass", B::Grass},
                                        {"Sand", B::Sand},
                                        {"Stone", B::Stone},
                                        {"Wood", B::Wood},
                                        {"Ore_Gold", B::Ore_Gold},
                                        {"Ore_Iron", B::Ore_Iron},
                                        {"Ore_Coal", B::Ore_Coal},
                                        {"Ore_Diamond", B::Ore_Diamond},
                                        {"Gravel", B::Gravel},
                                        {"Show", B::Show},
                                        {"Ice", B::Ice},
                                        {"StoneBricks", B::StoneBricks},
                                        {"Cobblestone", B::Cobblestone},
                                        {"AlienMetal", B::AlienMetal},
                                        {"Bricks", B::Bricks},
                                        {"Stone13", B::Stone13},
                                        {"StoneWall", B::StoneWall},
                                        {"WoodPlate", B::WoodPlate},
                                        {"Bookshelf", B::Bookshelf},
                                        {"Magma", B::Magma},
                                        {"SoulSand", B::SoulSand},
                                        {"Slime", B::Slime},
                                        {"Bedrock", B::Bedrock}});
    using R = EResource;
    // GetResourceType() puts these numbers in the element byte of a Misc id:
    // ConsumablePiercingAmmo, 22, becomes 0xF016 and prints "Misc:0:22".
    EnumCatalogue::Register<EResource>(ns + ".EResource", ns, false,
                                       {{"MoneySoft", R::MoneySoft},
                                        {"MoneyHard", R::MoneyHard},
                                        {"MoneyWexel", R::MoneyWexel},
                                        {"PointsQuality", R::PointsQuality},
                                        {"PointsPerk", R::PointsPerk},
                                        {"PointsTech", R::PointsTech},
                                        {"CardsWeapon", R::CardsWeapon},
                                        {"CardsSkin", R::CardsSkin},
                                        {"ConsumableMedKit", R::ConsumableMedKit},
                                        {"ConsumablePiercingAmmo", R::ConsumablePiercingAmmo},
                                        {"ConsumableDrones", R::ConsumableDrones},
                                        {"SkinWeapon", R::SkinWeapon},
                                        {"SkinCharacter", R::SkinCharacter}});
    using C = ECurrency;
    // The numbers must stay equal to those of the same names in EResource, since both
    // GetResourceType() overloads build the same id from them: MoneyHard gives 0xF001 either way.
    EnumCatalogue::Register<ECurrency>(ns + ".ECurrency", ns, false,
                                       {{"MoneySoft", C::MoneySoft},
                                        {"MoneyHard", C::MoneyHard},
                                        {"MoneyWexel", C::MoneyWexel},
                                        {"PointsQuality", C::PointsQuality},
                                        {"PointsPerk", C::PointsPerk},
                                        {"PointsTech", C::PointsTech},
                                        {"CardsWeapon", C::CardsWeapon},
                                        {"CardsSkin", C::CardsSkin}});
    EnumCatalogue::Register<ERawInput>(
        ns + ".ERawInput", ns, false,
        {{"NotSet", ERawInput::NotSet}, {"Yes", ERawInput::Yes}, {"No", ERawInput::No}});
  });
}

}  // namespace Korvane::GDI
