// Skins catalog: stored-field descriptions, catalogue queries and the random outfit. Main thread.
#include "gamedata/skins_info.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <typeinfo>

#include "framework/enumerable_extensions.h"
#include "framework/errors.h"
#include "gamedata/mob_view_skin.h"

namespace Korvane::GDI {

namespace Entities {

// Ties the skin items to their JSON text and answers queries over the section's unsorted item
// list. The category queries filter and sort through CategoryList, and some then trim its result
// by base skin or variant; the random outfit scans the items itself, because bots skip some of
// them. Nothing is cached, so each query walks all of _types again. RegisterSkinEnums supplies
// enumeration names that the stored skin fields are read and written with.
void SkinInfo::Describe(Platform::ClassBuilder<SkinInfo>& c) {
  using T = SkinInfo;
  c.Name("Korvane.GDI.Entities.SkinInfo").Base<TypeInfo>().DataAsset();
  // These names are the JSON keys: after a rename, text with the old key has it ignored as unknown
  // and the field loads as zero.
  c.Field("_levelLock", &T::_levelLock)
      .Field("_rankLock", &T::_rankLock)
      .Field("_moneyPrice", &T::_moneyPrice)
      .Field("_cardsPrice", &T::_cardsPrice)
      .Field("_perk", &T::_perk)
      .Field("_perkLevel", &T::_perkLevel)
      .Field("_useLeftCount", &T::_useLeftCount)
      .Field("_disableForBots", &T::_disableForBots)
      .Field("_excludeSkins", &T::_excludeSkins);
}

}  // namespace Entities

namespace {

// Also the length of picks and the number of arguments MobViewSkinData is built from.
constexpr std::uint8_t SkinCategoryCount = 6;

bool IsCategory(ESkinCategory category) {
  return static_cast<std::uint8_t>(category) < SkinCategoryCount;
}

}  // namespace

std::vector<EntityType> SkinsGDInfoSection::CategoryList(ESkinCategory category) const {
  std::vector<EntityType> ids;
  for (const auto& item : _types)
    if (item && item->_id.SubCategory() == static_cast<std::uint8_t>(category)) ids.push_back(item->_id);
  // The variant sits in the high bits, so base skins come first: elements 0x21, 0x03, 0x01 become
  // 0x01, 0x03, 0x21.
  std::stable_sort(ids.begin(), ids.end(),
                   [](EntityType a, EntityType b) { return a.Element() < b.Element(); });
  return ids;
}

std::vector<EntityType> SkinsGDInfoSection::GetAllSkinsByCategory(ESkinCategory skinCategory) const {
  if (!IsCategory(skinCategory)) throw Lumora::ArgumentOutOfRangeException("skinCategory");
  return CategoryList(skinCategory);
}

std::vector<EntityType> SkinsGDInfoSection::GetBaseSkinsByCategory(ESkinCategory skinCategory) const {
  std::vector<EntityType> ids = GetAllSkinsByCategory(skinCategory);
  std::erase_if(ids, [](EntityType id) { return !IsBaseSkin(id); });
  return ids;
}

std::vector<EntityType> SkinsGDInfoSection::GetAllSkinsByType(EntityType skin) const {
  if (skin.SubCategory() >= SkinCategoryCount) throw Lumora::ArgumentOutOfRangeException("SubCategory");
  std::vector<EntityType> ids = CategoryList(static_cast<ESkinCategory>(skin.SubCategory()));
  // The low bits name the base skin, so a variant works as the argument too: 0x23 keeps 0x03, 0x23
  // and 0x43.
  std::erase_if(ids, [skin](EntityType id) { return id.ElementLo() != skin.ElementLo(); });
  return ids;
}

EntityType SkinsGDInfoSection::GetBaseSkin(EntityType skin) {
  // Changes only the local copy: 0xD123 becomes 0xD103, whether or not the section holds that
  // skin.
  skin.SetElementHi(0);
  return skin;
}

Entities::MobViewSkinData SkinsGDInfoSection::GenerateRandomSkin(bool forBot) const {
  std::array<std::uint8_t, SkinCategoryCount> picks{};
  for (std::uint8_t category = 0; category < SkinCategoryCount; ++category) {
    std::vector<EntityType> ids;
    for (const auto& item : _types) {
      if (!item || item->_id.SubCategory() != category) continue;
      // Only the bot filter needs the SkinInfo type; otherwise the id is enough.
      if (forBot) {
        const auto* skin = dynamic_cast<const Entities::SkinInfo*>(item.get());
        if (!skin) throw std::bad_cast();  // a foreign item in the skins section: design-data error
        if (skin->DisableForBots()) continue;
      }
      ids.push_back(item->_id);
    }
    std::stable_sort(ids.begin(), ids.end(),
                     [](EntityType a, EntityType b) { return a.Element() < b.Element(); });
    picks[category] = IListExtensions::Random(ids).Element();  // empty: None without a draw
  }
  return Entities::MobViewSkinData(picks[0], picks[1], picks[2], picks[3], picks[4], picks[5]);
}

void SkinsGDInfoSection::Describe(Platform::ClassBuilder<SkinsGDInfoSection>& c) {
  c.Name("Korvane.GDI.SkinsGDInfoSection").Base<GdInfoSection>().DataAsset();
}

void RegisterSkinEnums() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The _perkLevel field is stored by name, and an enumeration missing from the catalogue makes
    // a load fail.
    Perks::RegisterBuffLevelEnum();
    using U = Entities::EUseLeftCount;
    Platform::EnumCatalogue::Register<U>("Korvane.GDI.Entities.EUseLeftCount", "Korvane.GDI.Entities", false,
                                         {{"Infinity", U::Infinity}, {"X10", U::X10}, {"X15", U::X15}});
  });
}

}  // namespace Korvane::GDI
