// The survival-style game menu prototype: a tabs window with a hero tab, the local pawn's backpack with
// its hotbar, a chest, crafting at design-data stations and a map tab. No code opens it; a scene places it
// under the battle's window manager. Several values are fixed placeholders, and the craft tab's recipe
// refill only clears. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/owned_items.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "uikit/binders/forwarding_binders.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane {
class ItemStorage;
}
namespace Korvane::GDI {
class TypeInfo;
namespace WorldObjects {
class CraftingStationInfo;
}
}  // namespace Korvane::GDI

namespace Korvane::View::UI {

class PlayerUI;
// Declared ahead because the tabs below hold a reference to their window, while the window,
// defined last, holds references to the tabs.
class GameMenuWindow;

class HeroTab : public Lumora::UI::AnItemsTab {
 public:
  std::int32_t TotalDefencePoints() const { return 55; }
  static void Describe(Platform::ClassBuilder<HeroTab>& c);
};

// Crafting runs through one pending item: SelectRecipe() sets the choice, Craft() fills
// _craftedItem, and CraftAvailable() then stays false, even if another recipe is picked, until
// TakeItemToBackpack() finds room and empties it. Changing the category runs the refill, which
// drops the chosen recipe.
class CraftTab : public Lumora::UI::AnItemsTab {
 public:
  using Row = Lumora::Binding::BindableDataStore;
  // The numbers matter to callers: SelectCategoryIndex() casts a plain integer to this type and
  // IsCategorySelected() compares against one, so 3 means Tools on both sides. PassesCategory()
  // maps the values to entity kinds and, for some, to a subcategory: a consumable of subcategory 2
  // is listed as an ingredient, not a consumable, and a weapon of subcategory 9 as a tool.
  enum class CraftCategory : std::int32_t {
    Blocks = 0,
    Ingredients = 1,
    Furniture = 2,
    Tools = 3,
    Weapons = 4,
    Wear = 5,
    Consumables = 6,
    Misc = 7,
    Upgrade = 8
  };
  static constexpr std::size_t RecipesCapacity = 100;

  // [SECTION] Scene fields
  Platform::ObjectRef<GameMenuWindow> _window;
  Platform::ObjectRef<Row> _stationTemplate;
  Platform::ObjectRef<Row> _recipeTemplate;

  // [SECTION] Bound members
  std::string CategoryName() const;
  std::string RecipeName() const;
  std::string RecipeDescrption() const { return " < select recipe on the left ..."; }
  std::int32_t RecipeItemId() const;
  bool IsRecipesAvailable() const { return _anyRecipeAvailable; }
  bool CraftStationAvailable() const { return _selectedRecipe == nullptr; }
  bool IsCraftingStationAvailable() const { return _selectedRecipe == nullptr; }
  bool CraftAvailable() const;
  std::int32_t CraftedItemsCount() const { return _craftedItem._value; }
  bool IsRecipeIngradientEnaugh(std::int32_t) const { return true; }
  std::string GetRecipeIngradientName(std::int32_t) const { return {}; }
  std::int32_t GetRecipeIngradientItemId(std::int32_t) const { return 0; }
  std::int32_t GetRecipeIngradientCount(std::int32_t) const { return 0; }
  bool IsCategorySelected(std::int32_t index) const { return index == static_cast<std::int32_t>(_category); }
  bool IsRecipeSelected(Platform::GameObject* widget) const;
  void SelectCategory(CraftCategory category);
  // Integers outside 0 to 8 pass through the cast unchanged, so PassesCategory() has to answer for
  // them too; 42 lists no block.
  void SelectCategoryIndex(std::int32_t category) { SelectCategory(static_cast<CraftCategory>(category)); }
  void SelectRecipe(const GDI::TypeInfo* recipe);
  void Craft();
  void TakeItemToBackpack();
  void SetStation(Row& widget, const GDI::WorldObjects::CraftingStationInfo& station);
  void SetRecipe(Row& widget, const GDI::TypeInfo& recipe);

  // Whether a recipe of that type is listed under the category.
  static bool PassesCategory(CraftCategory category, GDI::EntityType type);
  CraftCategory Category() const { return _category; }
  const GDI::TypeInfo* SelectedRecipe() const { return _selectedRecipe; }
  const GDI::Item& CraftedItem() const { return _craftedItem; }

  static void Describe(Platform::ClassBuilder<CraftTab>& c);

 protected:
  void TurnOnCore(const std::any& data) override;

 private:
  void RefillRecipes();

  CraftCategory _category = CraftCategory::Blocks;
  // Borrowed: the pointed-to type info has to outlive the selection. Null means no recipe is
  // chosen.
  const GDI::TypeInfo* _selectedRecipe = nullptr;
  GDI::Item _craftedItem = GDI::Item::None;
  bool _anyRecipeAvailable = false;
  std::vector<const GDI::TypeInfo*> _availableRecipes;
};

// One class serves both the pawn's own backpack and the chest; the data passed when the tab turns
// on supplies the storage it works on. Cells forward their pointer events here through
// redirectors, so drag and drop are handled in one place rather than per cell.
class BackpackTab : public Lumora::UI::ATab,
                    public Lumora::Binding::IDragEventsReceiver,
                    public Lumora::Binding::IDropEventsReceiver {
 public:
  using Cell = Lumora::Binding::BindableDataStore;
  // The hotbar takes the first eight slots, 0 to 7, and the own backpack's grid starts after them:
  // grid cell 0 shows slot 8 and grid cell 3 shows slot 11.
  static constexpr int HotbarSize = 8;

  // [SECTION] Scene fields
  std::int32_t _backpackSize = 40;
  // Becomes the window's back panel offset while this tab is open; closing the window puts the
  // offset back to 0.
  float _gameMenuBottomOffset = 130.0f;
  Platform::ObjectRef<Cell> _cellTemplate;
  Platform::ObjectRef<Platform::Transform> _cellsContainer;
  Platform::ObjectRef<GameMenuWindow> _window;
  Platform::ObjectRef<Cell> _trashCell;
  Platform::ObjectRef<Cell> _dragItemView;
  std::vector<Platform::ObjectRef<Cell>> _hotbarCells;

  const std::vector<Platform::ObjectRef<Cell>>& Cells() const { return _cells; }
  Korvane::ItemStorage* Storage() const { return _itemStorage; }
  // Null when no drag is running, which includes a drag that began on an empty slot.
  Cell* DragSource() const { return _dragSource.Get(); }

  void OnBeginDrag(Lumora::Binding::DragEventsRedirector& item, Platform::PointerEventData& e) override;
  void OnDrag(Lumora::Binding::DragEventsRedirector& item, Platform::PointerEventData& e) override;
  void OnEndDrag(Lumora::Binding::DragEventsRedirector& item, Platform::PointerEventData& e) override;
  // Needs the source remembered by OnBeginDrag(), so it comes before OnEndDrag(). Equal types
  // merge, different types swap, the trash cell empties the source slot, and a cell dropped on
  // itself changes nothing.
  void OnDrop(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData& e) override;
  void OnDragEnter(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData& e) override;
  void OnDragExit(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData& e) override;

  static void ShowItem(Cell& cell, const GDI::Item& item);

  static void Describe(Platform::ClassBuilder<BackpackTab>& c);

 protected:
  void Awake() override;
  void TurnOnCore(const std::any& data) override;
  void TurnOffCore() override;

 private:
  // The slot a cell shows: its main object's storage at its "Index"; null for a hotbar cell.
  Korvane::ItemStorage* StorageOf(Cell& cell) const;
  void ShowSlot(Cell& cell);
  void CreateCells();

  bool _cellsCreated = false;
  Platform::ObjectRef<Cell> _dragSource;
  std::vector<Platform::ObjectRef<Cell>> _cells;
  Korvane::ItemStorage* _itemStorage = nullptr;  // borrowed from the tab data
};

class GameMenuWindow : public TabsUIWindow {
 public:
  Platform::ObjectRef<HeroTab> _heroTab;
  Platform::ObjectRef<CraftTab> _craftTab;
  Platform::ObjectRef<BackpackTab> _backpackTab;
  Platform::ObjectRef<BackpackTab> _chestTab;
  Platform::ObjectRef<Platform::RectTransform> _backPanel;

  PlayerUI* GetPlayerUI();
  // The local pawn's backpack storage; null without a pawn or a storage.
  Korvane::ItemStorage* PawnStorage();
  const void* PawnBackpack();  // the pawn's backpack record, the hotbar cells' main object

  float BackBottomOffset() const;
  void SetBackBottomOffset(const float& value);
  std::int32_t CoinsCount() const { return 34; }
  bool IsHeroTabActive() const;
  bool IsBackpackTabActive() const;
  bool IsCraftTabActive() const;
  bool IsChestTabActive() const;
  bool IsChestAvailable() const { return false; }
  void OpenBackpack();
  void OpenCraft();
  void OpenHeroTab();
  void OpenCraftTab();
  void OpenBackpackTab();
  void OpenMapTab() {}
  void CloseWindow() { Close(); }
  void Show(bool fromHistory) override;

  static void Describe(Platform::ClassBuilder<GameMenuWindow>& c);

 private:
  // Without the null check, a tab that the scene leaves unassigned would match an empty
  // ActiveTab() and be reported as active.
  bool IsActive(const ATab* tab) const { return tab != nullptr && ActiveTab() == tab; }
};

}  // namespace Korvane::View::UI
