/*
 * Turns loot, rarity and shop view identifiers into sprites and card templates by scanning lists
 * authored in content. The getters share one search, which yields the matching entry or a fallback
 * from the same list, and then take a raw pointer out of that entry; rarity backgrounds add a
 * second step that picks a sprite by view range. Sprites stay owned by the shared pointers in the
 * entries, so callers only borrow them. The Describe functions bind field names to members.
 */
#include "game/icons/loot_ui_info.h"

#include <cstdint>

namespace Korvane::View::UI {

namespace {

// The first entry whose key matches; else the fallback entry (null for an empty list).
template <class Entry, class Key, class KeyOf>
const Entry* FindOr(const std::vector<Entry>& list, Key key, KeyOf keyOf, bool fallbackToLast) {
  // List order matters twice: the earlier of two entries with the same key wins, and an end entry
  // serves unknown keys. With keys A, B, C, a search for D gives C when fallbackToLast is true and
  // A when it is false.
  for (const Entry& entry : list) {
    if (keyOf(entry) == key) return &entry;
  }
  if (list.empty()) return nullptr;
  return fallbackToLast ? &list.back() : &list.front();
}

}  // namespace

Platform::Sprite* LootUIInfo::ShopLootRarityAsset::BackOf(GDI::Loot::EShopLootView view) const {
  // Tested in this order: the horizontal range sits between vertical and billboard on purpose.
  const auto v = static_cast<std::uint8_t>(view);
  if (v == 0) return MiniBack.get();
  if (v < 30) return SmallSquareBack.get();
  if (v < 60) return SquareBack.get();
  // Both tests carry a lower bound, so they cannot overlap: 75 gives the horizontal back, 95 the
  // vertical one. The billboard test has no lower bound and relies on these two having taken 60 to
  // 119, which leaves it 120 to 149.
  if (v >= 90 && v < 120) return VerticalBack.get();
  if (v >= 60 && v < 90) return HorizontalBack.get();
  if (v < 150) return BillboardBack.get();
  if (v <= 254) return PopupBack.get();
  return SquareBack.get();
}

Platform::Sprite* LootUIInfo::GetShopLootIcon(GDI::Loot::EShopLootIcon icon) const {
  const auto* entry = FindOr(
      _shopLootIconAssets, icon, [](const ShopLootIconAsset& e) { return e.Icon; }, true);
  // The fallback covers a missing entry, not a missing picture: a matched entry with an empty
  // Sprite gives null.
  return entry != nullptr ? entry->Sprite.get() : nullptr;
}

Platform::Sprite* LootUIInfo::GetLootIcon(GDI::Loot::ELootIcon icon) const {
  const auto* entry = FindOr(
      _lootBoxIcons, icon, [](const LootBoxIconAsset& e) { return e.Icon; }, true);
  return entry != nullptr ? entry->ClosedIcon.get() : nullptr;
}

Platform::Sprite* LootUIInfo::GetGainedLootIcon(GDI::Loot::ELootIcon icon) const {
  const auto* entry = FindOr(
      _lootBoxIcons, icon, [](const LootBoxIconAsset& e) { return e.Icon; }, true);
  // Same list and search as GetLootIcon, so for any key both pictures come from the same entry.
  return entry != nullptr ? entry->OpenedIcon.get() : nullptr;
}

Platform::Sprite* LootUIInfo::GetShopLootRarityBb(GDI::ERarity rarity, GDI::Loot::EShopLootView view) const {
  const auto* entry = FindOr(
      _shopLootRarityAssets, rarity, [](const ShopLootRarityAsset& e) { return e.Rarity; }, true);
  return entry != nullptr ? entry->BackOf(view) : nullptr;
}

Platform::GameObject* LootUIInfo::GetShopLootViewPrefab(GDI::Loot::EShopLootView view) const {
  // The template at the front of the list is the one unknown views get.
  const auto* entry = FindOr(
      _shopLootView, view, [](const ShopLootViewAsset& e) { return e.Type; }, false);
  return entry != nullptr ? entry->Prefab.Get() : nullptr;
}

void LootUIInfo::LootBoxIconAsset::Describe(Platform::ClassBuilder<LootBoxIconAsset>& c) {
  c.Name("Korvane.View.UI.LootBoxIconAsset")
      .Field("Icon", &LootBoxIconAsset::Icon)
      .Field("ClosedIcon", &LootBoxIconAsset::ClosedIcon)
      .Field("OpenedIcon", &LootBoxIconAsset::OpenedIcon);
}

void LootUIInfo::ShopLootIconAsset::Describe(Platform::ClassBuilder<ShopLootIconAsset>& c) {
  c.Name("Korvane.View.UI.ShopLootIconAsset")
      .Field("Icon", &ShopLootIconAsset::Icon)
      .Field("Sprite", &ShopLootIconAsset::Sprite);
}

void LootUIInfo::ShopLootRarityAsset::Describe(Platform::ClassBuilder<ShopLootRarityAsset>& c) {
  c.Name("Korvane.View.UI.ShopLootRarityAsset")
      .Field("Rarity", &ShopLootRarityAsset::Rarity)
      .Field("MiniBack", &ShopLootRarityAsset::MiniBack)
      .Field("SmallSquareBack", &ShopLootRarityAsset::SmallSquareBack)
      .Field("SquareBack", &ShopLootRarityAsset::SquareBack)
      .Field("VerticalBack", &ShopLootRarityAsset::VerticalBack)
      .Field("HorizontalBack", &ShopLootRarityAsset::HorizontalBack)
      .Field("BillboardBack", &ShopLootRarityAsset::BillboardBack)
      .Field("PopupBack", &ShopLootRarityAsset::PopupBack);
}

void LootUIInfo::ShopLootViewAsset::Describe(Platform::ClassBuilder<ShopLootViewAsset>& c) {
  c.Name("Korvane.View.UI.ShopLootViewAsset")
      .Field("Type", &ShopLootViewAsset::Type)
      .Field("Prefab", &ShopLootViewAsset::Prefab);
}

void LootUIInfo::Describe(Platform::ClassBuilder<LootUIInfo>& c) {
  c.Name("Korvane.View.UI.LootUIInfo")
      .Field("_lootBoxIcons", &LootUIInfo::_lootBoxIcons)
      .Field("_shopLootIconAssets", &LootUIInfo::_shopLootIconAssets)
      .Field("_shopLootRarityAssets", &LootUIInfo::_shopLootRarityAssets)
      .Field("_shopLootView", &LootUIInfo::_shopLootView);
}

}  // namespace Korvane::View::UI
