// Loot-box, shop-loot and rarity-background visuals and the shop card templates: an authored record
// (filled from content descriptions). Lookups only; main thread.
#pragma once

#include <memory>
#include <vector>

#include "gamedata/game_modes.h"
#include "gamedata/loot_info.h"
#include "platform/game_object.h"
#include "platform/object_ptr.h"
#include "platform/ui_color.h"

namespace Korvane::View::UI {

struct LootUIInfo {
  struct LootBoxIconAsset {
    GDI::Loot::ELootIcon Icon = GDI::Loot::ELootIcon::Bronze;
    std::shared_ptr<Platform::Sprite> ClosedIcon;
    std::shared_ptr<Platform::Sprite> OpenedIcon;

    static void Describe(Platform::ClassBuilder<LootBoxIconAsset>& c);
  };
  struct ShopLootIconAsset {
    GDI::Loot::EShopLootIcon Icon = GDI::Loot::EShopLootIcon::ProductHard_1;
    std::shared_ptr<Platform::Sprite> Sprite;

    static void Describe(Platform::ClassBuilder<ShopLootIconAsset>& c);
  };
  // One background per shop view family.
  struct ShopLootRarityAsset {
    GDI::ERarity Rarity = GDI::ERarity::Common;
    std::shared_ptr<Platform::Sprite> MiniBack;
    std::shared_ptr<Platform::Sprite> SmallSquareBack;
    std::shared_ptr<Platform::Sprite> SquareBack;
    std::shared_ptr<Platform::Sprite> VerticalBack;
    std::shared_ptr<Platform::Sprite> HorizontalBack;
    std::shared_ptr<Platform::Sprite> BillboardBack;
    std::shared_ptr<Platform::Sprite> PopupBack;

    // The background of a shop view family, by the view's byte value.
    Platform::Sprite* BackOf(GDI::Loot::EShopLootView view) const;

    static void Describe(Platform::ClassBuilder<ShopLootRarityAsset>& c);
  };
  struct ShopLootViewAsset {
    GDI::Loot::EShopLootView Type = GDI::Loot::EShopLootView::Mini;
    Platform::ObjectPtr<Platform::GameObject> Prefab;  // a shop card template

    static void Describe(Platform::ClassBuilder<ShopLootViewAsset>& c);
  };

  std::vector<LootBoxIconAsset> _lootBoxIcons;
  std::vector<ShopLootIconAsset> _shopLootIconAssets;
  std::vector<ShopLootRarityAsset> _shopLootRarityAssets;
  std::vector<ShopLootViewAsset> _shopLootView;

  // A miss falls back to the last entry (the first for the view templates); an empty list gives none.
  Platform::Sprite* GetShopLootIcon(GDI::Loot::EShopLootIcon icon) const;
  Platform::Sprite* GetLootIcon(GDI::Loot::ELootIcon icon) const;
  Platform::Sprite* GetGainedLootIcon(GDI::Loot::ELootIcon icon) const;
  Platform::Sprite* GetShopLootRarityBb(GDI::ERarity rarity, GDI::Loot::EShopLootView view) const;
  Platform::GameObject* GetShopLootViewPrefab(GDI::Loot::EShopLootView view) const;

  static void Describe(Platform::ClassBuilder<LootUIInfo>& c);
};

}  // namespace Korvane::View::UI
