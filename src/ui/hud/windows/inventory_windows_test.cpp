// Tests of the game menu prototype: the craft tab's category filter and crafting flow, and the backpack
// tab's grid over the pawn's storage, its drags, drops, merges and the trash.
#include "ui/hud/windows/inventory_windows.h"

#include <gtest/gtest.h>

#include "battle/combat/item_storage.h"
#include "battle/world/battle_components.h"
#include "ui/hud/map/hud_battle_fixture_test.h"

namespace Korvane::View::UI {
namespace {

using Cell = Lumora::Binding::BindableDataStore;
using GDI::EntityType;
using GDI::Item;

// The pawn's backpack container as the menu reads it: a slot storage behind the battle's interface.
class PawnBackpack final : public Battle::Entities::ItemStorage, public Korvane::ItemStorage {
 public:
  // Twelve slots cover the eight hotbar slots plus the fixture's four grid cells; the callback
  // limits a stack to 10 whatever the item.
  PawnBackpack() : Korvane::ItemStorage(12, [](const Item&) { return 10; }) {}
  Item GetItem(std::int32_t index) const override { return Items()[static_cast<std::size_t>(index)]; }
  void SetItem(std::int32_t index, Item item) override {
    // The qualifier is required: this class's own SetItem hides the base one, so a plain call
    // would convert the index back and recurse without end.
    Korvane::ItemStorage::SetItem(static_cast<std::size_t>(index), item);
  }
  void Decrease(std::int32_t index, std::uint16_t count) override {
    RemoveItem(static_cast<std::size_t>(index), count);
  }
};

// Both are blocks but with different uids, so Stone stacks with Stone and swaps with Plank.
const EntityType Stone = EntityType::FromUid(GDI::EnityKind::Block, 0x0001);
const EntityType Plank = EntityType::FromUid(GDI::EnityKind::Block, 0x0002);

class InventoryTest : public Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    MakePawn(0);
    Battle::Entities::BackpackData backpack;
    backpack._storage = &storage;
    Store().AddComponentData(pawn, backpack);
    StartHud();

    Platform::GameObject* windowObject = Make("GameMenu", uiObject, false);
    window = windowObject->AddComponent<GameMenuWindow>();
    Platform::GameObject* panel = Make("BackPanel", windowObject);
    window->_backPanel = panel->AddComponent<Platform::RectTransform>();
    Platform::GameObject* tabObject = Make("Backpack", windowObject, false);
    tab = tabObject->AddComponent<BackpackTab>();
    tab->_window = window;
    // Four cells over slots 8 to 11 end exactly at the storage's twelfth slot.
    tab->_backpackSize = 4;
    Platform::GameObject* cells = Make("Cells", tabObject);
    tab->_cellsContainer = &cells->transform();
    tab->_cellTemplate = Make("Cell", cells, false)->AddComponent<Cell>();
    tab->_trashCell = Make("Trash", tabObject)->AddComponent<Cell>();
    Platform::GameObject* view = Make("DragView", tabObject, false);
    view->AddComponent<Platform::RectTransform>();
    tab->_dragItemView = view->AddComponent<Cell>();
    for (int i = 0; i < BackpackTab::HotbarSize; ++i)
      tab->_hotbarCells.emplace_back(Make("Hotbar", tabObject)->AddComponent<Cell>());
    window->_backpackTab = tab;
    // Switched on last, after the size, container, template, trash, drag view and hotbar cells are
    // assigned, so that nothing the tab does on activation meets an unset reference.
    tabObject->SetActive(true);
  }
  // Valid for k from 0 to 3, and only once the tab has built its cells, so tests open the backpack
  // first.
  Cell& GridCell(int k) { return *tab->Cells()[static_cast<std::size_t>(k)].Get(); }
  // A drag of one cell's redirectors onto another, as the cells forward it.
  void DragOnto(Cell& from, Cell* to) {
    // Reused when present, because the tests drag the same cell more than once and would otherwise
    // pile up redirectors on it.
    auto* drag = from.gameObject()->GetComponent<Lumora::Binding::DragEventsRedirector>();
    if (drag == nullptr) drag = from.gameObject()->AddComponent<Lumora::Binding::DragEventsRedirector>();
    Platform::PointerEventData e;
    tab->OnBeginDrag(*drag, e);
    // A null target stands for a release over nothing: begin is followed directly by end.
    if (to != nullptr) {
      auto* drop = to->gameObject()->GetComponent<Lumora::Binding::DropEventsRedirector>();
      if (drop == nullptr) drop = to->gameObject()->AddComponent<Lumora::Binding::DropEventsRedirector>();
      tab->OnDragEnter(*drop, e);
      tab->OnDrop(*drop, e);
    }
    tab->OnEndDrag(*drag, e);
  }

  PawnBackpack storage;
  GameMenuWindow* window = nullptr;
  BackpackTab* tab = nullptr;
};

TEST(CraftCategories, RecipesAreListedByKindAndSubcategory) {
  using C = CraftTab::CraftCategory;
  using K = GDI::EnityKind;
  struct Case {
    C category;
    K kind;
    std::uint8_t sub;
    bool listed;
  };
  // The rows probe the edges between categories that share a kind. Consumables split at
  // subcategory 1 against 2, and weapons at 7 against 9, with 8 listed under neither Tools nor
  // Weapons. The last row casts 42, which names no category, and expects a plain false.
  for (const Case& c : {Case{C::Blocks, K::Block, 3, true}, Case{C::Ingredients, K::Consumable, 2, true},
                        Case{C::Consumables, K::Consumable, 2, false},
                        Case{C::Consumables, K::Consumable, 1, true}, Case{C::Tools, K::Weapon, 9, true},
                        Case{C::Tools, K::Weapon, 8, false}, Case{C::Weapons, K::Weapon, 8, false},
                        Case{C::Weapons, K::Weapon, 7, true}, Case{C::Furniture, K::WorldObject, 0, true},
                        Case{C::Wear, K::Wear, 1, true}, Case{C::Misc, K::Misc, 0, true},
                        Case{C::Upgrade, K::Block, 0, false}, Case{static_cast<C>(42), K::Block, 0, false}}) {
    // The subcategory goes in the uid's high byte and 1 in the low byte, so weapon subcategory 9
    // becomes 0x0901.
    const EntityType type = EntityType::FromUid(c.kind, static_cast<std::uint16_t>(c.sub << 8 | 1));
    EXPECT_EQ(CraftTab::PassesCategory(c.category, type), c.listed)
        << static_cast<int>(c.category) << " " << static_cast<int>(c.kind) << "/" << int{c.sub};
  }
}

TEST_F(InventoryTest, TheOwnBackpackShowsItsSlotsPastTheHotbarAndTheBackPanelMoves) {
  storage.Korvane::ItemStorage::SetItem(3, Item(Stone, 2));
  storage.Korvane::ItemStorage::SetItem(8, Item(Plank, 5));
  window->OpenBackpack();
  Frames(2);
  EXPECT_TRUE(window->IsBackpackTabActive());
  // PawnBackpack has two bases, so the cast picks the slot storage part that the tab hands out.
  EXPECT_EQ(tab->Storage(), static_cast<Korvane::ItemStorage*>(&storage));
  EXPECT_EQ(GridCell(0).GetInt("Index"), 8);
  EXPECT_EQ(GridCell(0).GetInt("Count"), 5);
  EXPECT_EQ(GridCell(0).GetInt("EntityType"), Plank.RawUid());
  EXPECT_EQ(tab->_hotbarCells[3].Get()->GetInt("Count"), 2) << "the hotbar shows slot 3";
  EXPECT_EQ(GridCell(3).GetInt("Index"), 11);
  EXPECT_FLOAT_EQ(window->BackBottomOffset(), 130.0f);
  window->CloseWindow();
  Frames(2);
  EXPECT_FLOAT_EQ(window->BackBottomOffset(), 0.0f);
}

TEST_F(InventoryTest, DragsMergeSwapAndTrashWithinTheStorageAndAnEmptySlotStartsNothing) {
  storage.Korvane::ItemStorage::SetItem(8, Item(Stone, 4));
  storage.Korvane::ItemStorage::SetItem(9, Item(Stone, 3));
  storage.Korvane::ItemStorage::SetItem(10, Item(Plank, 1));
  window->OpenBackpack();
  Frames(2);

  // Source and target are the same slot here, and treating that as an ordinary merge could double
  // or lose the four stones. The drag mark must also be gone afterwards.
  DragOnto(GridCell(0), &GridCell(0));
  EXPECT_EQ(storage.Items()[8], Item(Stone, 4)) << "dropped on itself: unchanged";
  EXPECT_EQ(GridCell(0).GetInt("Count"), 4);
  EXPECT_FALSE(GridCell(0).GetBoolean("InDragState"));

  DragOnto(GridCell(1), &GridCell(0));
  EXPECT_EQ(storage.Items()[8], Item(Stone, 7)) << "same type: merged";
  EXPECT_EQ(GridCell(0).GetInt("Count"), 7);

  DragOnto(GridCell(2), &GridCell(0));
  EXPECT_EQ(storage.Items()[8], Item(Plank, 1)) << "other type: swapped";
  EXPECT_EQ(storage.Items()[10], Item(Stone, 7));

  // After the swap, cell 2 holds the seven stones, so the trash has a filled slot to empty.
  DragOnto(GridCell(2), tab->_trashCell.Get());
  EXPECT_EQ(storage.Items()[10], Item::None);
  EXPECT_EQ(GridCell(2).GetInt("Count"), 0);

  // Slot 11 was never filled. OnEndDrag() still arrives and has to cope with having no source.
  DragOnto(GridCell(3), nullptr);
  EXPECT_EQ(tab->DragSource(), nullptr) << "an empty slot starts no drag";
  EXPECT_FALSE(tab->_dragItemView.Get()->gameObject()->activeSelf());
}

TEST_F(InventoryTest, ACraftedItemWaitsUntilTakenAndAFullBackpackKeepsIt) {
  Platform::GameObject* craftObject = Make("Craft", window->gameObject(), false);
  auto* craft = craftObject->AddComponent<CraftTab>();
  craft->_window = window;
  craftObject->SetActive(true);
  // The tab keeps only a pointer to the selected recipe, so this local stays in scope for as long
  // as the test uses it.
  GDI::TypeInfo recipe;
  recipe._id = Stone;
  recipe._name = "Stone";
  craft->SelectRecipe(&recipe);
  EXPECT_TRUE(craft->CraftAvailable());
  EXPECT_EQ(craft->RecipeName(), "Stone");
  craft->Craft();
  EXPECT_EQ(craft->CraftedItemsCount(), 1);
  GDI::TypeInfo other;
  other._id = Plank;
  // Another recipe is selected so that the refusal comes from the waiting stone, not from a
  // missing selection.
  craft->SelectRecipe(&other);
  EXPECT_FALSE(craft->CraftAvailable()) << "a crafted item waits";

  // Planks at the limit of 10 in all twelve slots leave the stone neither an empty slot nor a
  // stack to join.
  for (std::size_t i = 0; i < storage.Items().size(); ++i)
    storage.Korvane::ItemStorage::SetItem(i, Item(Plank, 10));
  craft->TakeItemToBackpack();
  EXPECT_EQ(craft->CraftedItemsCount(), 1) << "a full backpack keeps it waiting";
  // Slot 0 belongs to the hotbar, so a crafted item may land there as well as in the grid.
  storage.Korvane::ItemStorage::SetItem(0, Item::None);
  craft->TakeItemToBackpack();
  EXPECT_EQ(craft->CraftedItemsCount(), 0);
  EXPECT_TRUE(craft->CraftAvailable());

  craft->SelectCategory(CraftTab::CraftCategory::Tools);
  EXPECT_EQ(craft->CategoryName(), "Tools");
  EXPECT_EQ(craft->SelectedRecipe(), nullptr) << "the refill clears the selection";
}

}  // namespace
}  // namespace Korvane::View::UI
