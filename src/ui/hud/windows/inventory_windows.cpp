// The game menu prototype; see inventory_windows.h.
#include "ui/hud/windows/inventory_windows.h"

#include <algorithm>
#include <limits>

#include "battle/combat/item_storage.h"
#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "gamedata/gd_info.h"
#include "gamedata/world_objects.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {

namespace {

using Cell = Lumora::Binding::BindableDataStore;

// A non-owning handle: the storage, the record or the design data outlives the widgets showing it.
template <class T>
std::shared_ptr<void> Borrowed(const T* object) {
  // This is the aliasing constructor with an empty owner: get() returns the object, but nothing is
  // counted or deleted when the last copy goes. The const is cast away only to fit
  // shared_ptr<void>. A null object gives a handle whose get() is null.
  return std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<T*>(object));
}

bool IsEmpty(const GDI::Item& item) {
  return item == GDI::Item::None;
}

const char* CategoryText(CraftTab::CraftCategory category) {
  switch (category) {
    case CraftTab::CraftCategory::Blocks:
      return "Blocks";
    case CraftTab::CraftCategory::Ingredients:
      return "Ingredients";
    case CraftTab::CraftCategory::Furniture:
      return "Furniture";
    case CraftTab::CraftCategory::Tools:
      return "Tools";
    case CraftTab::CraftCategory::Weapons:
      return "Weapons";
    case CraftTab::CraftCategory::Wear:
      return "Wear";
    case CraftTab::CraftCategory::Consumables:
      return "Consumables";
    case CraftTab::CraftCategory::Misc:
      return "Misc";
    case CraftTab::CraftCategory::Upgrade:
      return "Upgrade";
  }
  // Reached only by a value outside the enum, such as one cast from an integer; the label is then
  // blank.
  return "";
}

}  // namespace

// [SECTION] HeroTab

void HeroTab::Describe(Platform::ClassBuilder<HeroTab>& c) {
  c.Name("Korvane.View.UI.HeroTab")
      .Base<Lumora::UI::AnItemsTab>()
      .Property("TotalDefencePoints", &HeroTab::TotalDefencePoints, {"Bindable"});
}

// [SECTION] CraftTab

bool CraftTab::PassesCategory(CraftCategory category, GDI::EntityType type) {
  using K = GDI::EnityKind;
  // Category and subcategory together decide the match. A consumable of subcategory 2 is listed
  // under Ingredients and not under Consumables; one of subcategory 3 is the other way round. A
  // weapon of subcategory 7 counts as a weapon, one of 9 as a tool.
  const K kind = type.Category();
  const std::uint8_t sub = type.SubCategory();
  switch (category) {
    case CraftCategory::Blocks:
      return kind == K::Block;
    case CraftCategory::Ingredients:
      return kind == K::Consumable && sub == 2;
    case CraftCategory::Furniture:
      return kind == K::WorldObject;
    case CraftCategory::Tools:
      return kind == K::Weapon && sub > 8;
    case CraftCategory::Weapons:
      return kind == K::Weapon && sub < 8;
    case CraftCategory::Wear:
      return kind == K::Wear;
    case CraftCategory::Consumables:
      return kind == K::Consumable && sub != 2;
    case CraftCategory::Misc:
      return kind == K::Misc;
    default:
      return false;  // Upgrade and anything else lists nothing
  }
}

std::string CraftTab::CategoryName() const {
  return CategoryText(_category);
}

std::string CraftTab::RecipeName() const {
  return _selectedRecipe != nullptr ? _selectedRecipe->Name() : std::string();
}

// With nothing selected the id is 0, the same value ShowItem writes as the entity type of an empty
// cell.
std::int32_t CraftTab::RecipeItemId() const {
  return _selectedRecipe != nullptr ? _selectedRecipe->Type().RawUid() : 0;
}

// The output holds one crafted item at a time: until TakeItemToBackpack has emptied it, Craft does
// nothing.
bool CraftTab::CraftAvailable() const {
  return IsEmpty(_craftedItem) && _selectedRecipe != nullptr;
}

// Rows are matched by address: SetRecipe stores the design record itself as the row's main object,
// and SelectRecipe keeps the same pointer. The null test on the selection matters, because a row
// without a main object would otherwise equal an empty selection.
bool CraftTab::IsRecipeSelected(Platform::GameObject* widget) const {
  const Cell* row = widget != nullptr ? widget->GetComponent<Cell>() : nullptr;
  return row != nullptr && _selectedRecipe != nullptr && row->MainObject.get() == _selectedRecipe;
}

void CraftTab::TurnOnCore(const std::any& data) {
  // The templates sit in the scene as objects of their own, so they are hidden at each turn-on and
  // just their copies show.
  for (const auto* t : {_stationTemplate.Get(), _recipeTemplate.Get()})
    if (t != nullptr) t->gameObject()->SetActive(false);
  RefillRecipes();
  AnItemsTab::TurnOnCore(data);
}

// Nothing fills the list: the refill only clears (a prototype).
void CraftTab::RefillRecipes() {
  // The selection is dropped together with the list, so no recipe stays chosen that the new list
  // may not contain. The crafted item is left alone and survives a change of category.
  _availableRecipes.clear();
  _selectedRecipe = nullptr;
  _anyRecipeAvailable = false;
  RebindAll();
}

void CraftTab::SelectCategory(CraftCategory category) {
  // Choosing the current category again must not reach RefillRecipes, which would clear the
  // selected recipe.
  if (category == _category) return;
  _category = category;
  RebindProperty("IsCategorySelected");
  RefillRecipes();
}

void CraftTab::SelectRecipe(const GDI::TypeInfo* recipe) {
  if (recipe == _selectedRecipe) return;
  _selectedRecipe = recipe;
  // A full rebind, since the name, the item id, the craft button and the highlight of the rows all
  // derive from the selection.
  RebindAll();
}

void CraftTab::Craft() {
  if (!CraftAvailable()) return;
  // Makes a stack of one. From here CraftAvailable is false, so a second click cannot overwrite an
  // item that has not been taken.
  _craftedItem = GDI::Item(_selectedRecipe->Type(), 1);
  RebindAll();
}

// The crafted item is cleared only after TryAdd reports success. With no window, no pawn storage
// or a refused add it stays in the output, and the player can try again.
void CraftTab::TakeItemToBackpack() {
  if (IsEmpty(_craftedItem)) return;
  GameMenuWindow* window = _window.Get();
  ItemStorage* storage = window != nullptr ? window->PawnStorage() : nullptr;
  if (storage != nullptr && storage->TryAdd(_craftedItem)) _craftedItem = GDI::Item::None;
  RebindAll();
}

// Fills one station row and its nested recipe rows. The member list serves as scratch space here:
// emptied, filled with this station's recipes of the current category, passed to RefillItems and
// emptied again, so one station's recipes never run into the next one's.
void CraftTab::SetStation(Row& widget, const GDI::WorldObjects::CraftingStationInfo& station) {
  _availableRecipes.clear();
  widget.MainObject = Borrowed(&station);
  widget.SetValue("Name", station.Name());
  widget.SetValue("Collapsed", false);
  // Recipes without design data are dropped here; the row callback below dereferences each pointer
  // without testing it.
  for (const GDI::Item& recipe : station.AvailableRecipes)
    if (const GDI::TypeInfo* info = recipe.Info();
        info != nullptr && PassesCategory(_category, recipe.Type()))
      _availableRecipes.push_back(info);
  widget.SetValue("HasContent", !_availableRecipes.empty());
  // The flag is raised and never lowered here, so it covers all stations set since RefillRecipes
  // last reset it. A station with no matching recipes does not undo an earlier one.
  if (!_availableRecipes.empty()) _anyRecipeAvailable = true;
  Row* recipeTemplate = _recipeTemplate.Get();
  if (recipeTemplate != nullptr)
    Lumora::UI::AnItemsPanel::RefillItems<Row>(
        widget.gameObject()->transform(), *recipeTemplate, _availableRecipes,
        [this](Row& row, const GDI::TypeInfo* r) { SetRecipe(row, *r); });
  _availableRecipes.clear();
}

void CraftTab::SetRecipe(Row& widget, const GDI::TypeInfo& recipe) {
  widget.MainObject = Borrowed(&recipe);
  widget.SetValue("Name", recipe.Name());
  // The click handler lives in the row and may outlast the tab, so it holds an ObjectRef and
  // checks it instead of capturing this. The recipe is captured as a plain pointer, which relies
  // on the design data outliving the rows.
  const Platform::ObjectRef<CraftTab> self(this);
  const GDI::TypeInfo* chosen = &recipe;
  widget.Click = [self, chosen](Row&) {
    if (CraftTab* tab = self.Get()) tab->SelectRecipe(chosen);
  };
}

void CraftTab::Describe(Platform::ClassBuilder<CraftTab>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  // The strings are the names bindings use, odd spellings included, so changing one means changing
  // its users too: SelectCategory, for instance, rebinds "IsCategorySelected" by name. The
  // callable "SelectCategory" is bound to SelectCategoryIndex, not to the overload taking the
  // enum.
  c.Name("Korvane.View.UI.CraftTab")
      .Base<Lumora::UI::AnItemsTab>()
      .Field("_window", &CraftTab::_window)
      .Field("_stationTemplate", &CraftTab::_stationTemplate)
      .Field("_recipeTemplate", &CraftTab::_recipeTemplate)
      .Property("CategoryName", &CraftTab::CategoryName, b)
      .Property("RecipeName", &CraftTab::RecipeName, b)
      .Property("RecipeDescrption", &CraftTab::RecipeDescrption, b)
      .Property("RecipeItemId", &CraftTab::RecipeItemId, b)
      .Property("IsRecipesAvailable", &CraftTab::IsRecipesAvailable, b)
      .Property("CraftStationAvailable", &CraftTab::CraftStationAvailable, b)
      .Property("IsCraftingStationAvailable", &CraftTab::IsCraftingStationAvailable, b)
      .Property("CraftAvailable", &CraftTab::CraftAvailable, b)
      .Property("CraftedItemsCount", &CraftTab::CraftedItemsCount, b)
      .Method("IsRecipeIngradientEnaugh", &CraftTab::IsRecipeIngradientEnaugh, b)
      .Method("GetRecipeIngradientName", &CraftTab::GetRecipeIngradientName, b)
      .Method("GetRecipeIngradientItemId", &CraftTab::GetRecipeIngradientItemId, b)
      .Method("GetRecipeIngradientCount", &CraftTab::GetRecipeIngradientCount, b)
      .Method("IsCategorySelected", &CraftTab::IsCategorySelected, b)
      .Method("IsRecipeSelected", &CraftTab::IsRecipeSelected, b)
      .Method("SelectCategory", &CraftTab::SelectCategoryIndex, call)
      .Method("Craft", &CraftTab::Craft, call)
      .Method("TakeItemToBackpack", &CraftTab::TakeItemToBackpack, call);
}

// [SECTION] BackpackTab

void BackpackTab::Awake() {
  ATab::Awake();
  CreateCells();
}

// A tab's turn-on runs before its object first wakes (the window opens on it), so whichever comes first
// makes the cells.
void BackpackTab::CreateCells() {
  // A second run would have nothing to copy, because the first one destroys the template at its
  // end.
  if (_cellsCreated) return;
  Cell* cellTemplate = _cellTemplate.Get();
  Platform::Transform* container = _cellsContainer.Get();
  // The flag stays unset on this path, so a later turn-on tries again once both references are
  // there.
  if (cellTemplate == nullptr || container == nullptr) return;
  // A negative size counts as zero: no cells are made, but the template is still removed.
  for (std::int32_t i = 0; i < std::max(_backpackSize, 0); ++i) {
    Platform::GameObject* copy = Platform::Instantiate(*cellTemplate->gameObject(), container);
    copy->name = std::to_string(i);
    copy->SetActive(true);
    _cells.emplace_back(copy->GetComponent<Cell>());
  }
  // The template has done its work. It is detached and switched off before Destroy, so it is out
  // of the container and hidden no matter when the destruction takes effect.
  _cellsCreated = true;
  Platform::GameObject* t = cellTemplate->gameObject();
  t->transform().SetParent(nullptr);
  t->SetActive(false);
  Platform::Destroy(t);
}

// A cell's main object is an untyped pointer and the cast below is unchecked, so hotbar cells have
// to be ruled out first: reading their backpack record as a storage would be undefined behaviour.
// Callers must treat null as "no slot to move from or to".
ItemStorage* BackpackTab::StorageOf(Cell& cell) const {
  for (const auto& hotbar : _hotbarCells)
    if (hotbar.Get() == &cell) return nullptr;  // its main object is the backpack record, not a storage
  return static_cast<ItemStorage*>(cell.MainObject.get());
}

// Changes what the cell displays and nothing else. OnBeginDrag depends on this when it shows a
// cell as empty while the item is still in its storage.
void BackpackTab::ShowItem(Cell& cell, const GDI::Item& item) {
  if (!IsEmpty(item)) {
    cell.SetValue("Count", static_cast<std::int32_t>(item.Value()));
    cell.SetValue("EntityType", static_cast<std::int32_t>(item.Type().RawUid()));
    const GDI::TypeInfo* info = item.Info();
    cell.SetValue("Name", info != nullptr ? info->Name() : std::string());
  } else {
    cell.SetValue("Count", 0);
    cell.SetValue("EntityType", 0);
    cell.SetValue("Name", std::string());
  }
  cell.MakeBindReadyAndRebindAll();
}

// Redraws a cell from the storage's present content, which makes it the way back from any
// temporary look. Index and main object must be set before the call.
void BackpackTab::ShowSlot(Cell& cell) {
  const ItemStorage* storage = static_cast<const ItemStorage*>(cell.MainObject.get());
  GameMenuWindow* window = _window.Get();
  // For a hotbar cell the pointer taken above is really the backpack record. It is replaced by the
  // pawn's storage, or null, before anything is read through it.
  for (const auto& hotbar : _hotbarCells)
    if (hotbar.Get() == &cell) storage = window != nullptr ? window->PawnStorage() : nullptr;
  const auto index = static_cast<std::size_t>(std::max(cell.GetInt("Index"), 0));
  // There may be more cells than slots: with 20 slots, a cell of index 25 is drawn empty.
  const bool inside = storage != nullptr && index < storage->Items().size();
  ShowItem(cell, inside ? storage->Items()[index] : GDI::Item::None);
}

void BackpackTab::TurnOnCore(const std::any& data) {
  CreateCells();
  ATab::TurnOnCore(data);
  GameMenuWindow* window = _window.Get();
  if (window != nullptr) window->SetBackBottomOffset(_gameMenuBottomOffset);
  // The cast matches the exact type ItemStorage*, which is what GameMenuWindow puts in. Empty data
  // or any other type gives null, and so can a matching value; the grid is then drawn empty.
  const auto* held = std::any_cast<ItemStorage*>(&data);
  _itemStorage = held != nullptr ? *held : nullptr;
  ItemStorage* pawnStorage = window != nullptr ? window->PawnStorage() : nullptr;
  const void* backpack = window != nullptr ? window->PawnBackpack() : nullptr;
  for (int i = 0; i < HotbarSize && i < static_cast<int>(_hotbarCells.size()); ++i) {
    Cell* cell = _hotbarCells[static_cast<std::size_t>(i)].Get();
    if (cell == nullptr) continue;
    // Both values are written before ShowSlot, which reads them to find the item.
    cell->SetValue("Index", i);
    cell->MainObject = Borrowed(backpack);
    ShowSlot(*cell);
  }
  // The hotbar already shows the first HotbarSize slots of the pawn's own storage, so the grid
  // starts after them: if HotbarSize were 5, grid cell 2 would show slot 7. Another container has
  // no hotbar part and starts at slot 0. The null test keeps a missing storage from matching a
  // missing pawn storage.
  const std::int32_t first = _itemStorage != nullptr && _itemStorage == pawnStorage ? HotbarSize : 0;
  for (std::size_t k = 0; k < _cells.size(); ++k) {
    Cell* cell = _cells[k].Get();
    if (cell == nullptr) continue;
    cell->SetValue("Index", first + static_cast<std::int32_t>(k));
    cell->MainObject = Borrowed(_itemStorage);
    ShowSlot(*cell);
  }
}

void BackpackTab::TurnOffCore() {
  // Returns the panel to offset 0, not to whatever it had before the turn-on.
  if (GameMenuWindow* window = _window.Get()) window->SetBackBottomOffset(0.0f);
  ATab::TurnOffCore();
}

namespace {
Cell* CellOf(Platform::Component& item) {
  return item.gameObject()->GetComponent<Cell>();
}
}  // namespace

void BackpackTab::OnBeginDrag(Lumora::Binding::DragEventsRedirector& item, Platform::PointerEventData&) {
  Cell* cell = CellOf(item);
  if (cell == nullptr) return;
  const ItemStorage* storage = StorageOf(*cell);
  const auto index = static_cast<std::size_t>(std::max(cell->GetInt("Index"), 0));
  // A refused drag leaves _dragSource unset, and the other drag handlers take that as no drag
  // running. Hotbar cells end here too, since StorageOf gives null for them.
  if (storage == nullptr || index >= storage->Items().size() || IsEmpty(storage->Items()[index])) return;
  _dragSource = cell;
  const GDI::Item shown = storage->Items()[index];
  // Just the look is emptied. The item stays in the storage until OnDrop moves it, so an abandoned
  // drag loses nothing.
  ShowItem(*cell, GDI::Item::None);
  cell->SetValue("InDragState", true);
  // ShowItem has already rebound the cell, but before InDragState was set, so it is done once
  // more.
  cell->MakeBindReadyAndRebindAll();
  if (Cell* view = _dragItemView.Get()) {
    ShowItem(*view, shown);
    view->gameObject()->SetActive(true);
  }
}

void BackpackTab::OnDrag(Lumora::Binding::DragEventsRedirector&, Platform::PointerEventData& e) {
  Cell* view = _dragItemView.Get();
  if (_dragSource.Get() == nullptr || view == nullptr) return;
  const Platform::Transform* parent = view->gameObject()->transform().parent();
  const auto* rect =
      parent != nullptr ? parent->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  // The view's localPosition is relative to its parent, so the pointer's screen position is
  // converted into the parent's rectangle. If the conversion fails, the view stays where it was.
  glm::vec2 local{0.0f};
  if (rect != nullptr && Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                             *rect, e.position, e.pressEventCamera, local))
    view->gameObject()->transform().localPosition = glm::vec3(local, 0.0f);
}

void BackpackTab::OnEndDrag(Lumora::Binding::DragEventsRedirector& item, Platform::PointerEventData&) {
  // Hidden before any early return, so the dragged picture cannot be left on the screen.
  if (Cell* view = _dragItemView.Get()) view->gameObject()->SetActive(false);
  Cell* cell = CellOf(item);
  if (cell == nullptr) return;
  cell->SetValue("InDragState", false);
  cell->SetValue("ShowDropView", false);
  ShowSlot(*cell);  // undoes the emptied look when nothing took the drop
  // After a drop OnDrop has already cleared the source; this covers a drag released where nothing
  // took it.
  if (_dragSource.Get() == cell) _dragSource = nullptr;
}

void BackpackTab::OnDragEnter(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData&) {
  // The drop highlight appears just for a drag that OnBeginDrag accepted.
  if (_dragSource.Get() == nullptr) return;
  if (Cell* cell = CellOf(item)) {
    cell->SetValue("ShowDropView", true);
    cell->MakeBindReadyAndRebindAll();
  }
}

void BackpackTab::OnDragExit(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData&) {
  if (_dragSource.Get() == nullptr) return;
  if (Cell* cell = CellOf(item)) {
    cell->SetValue("ShowDropView", false);
    cell->MakeBindReadyAndRebindAll();
  }
}

void BackpackTab::OnDrop(Lumora::Binding::DropEventsRedirector& item, Platform::PointerEventData&) {
  Cell* source = _dragSource.Get();
  Cell* target = CellOf(item);
  if (source == nullptr || target == nullptr) return;
  // The source is not rebound at this point; the ShowSlot at the end does that.
  source->SetValue("InDragState", false);
  target->SetValue("ShowDropView", false);
  target->MakeBindReadyAndRebindAll();
  // Cleared before the storage work, so the drag is over even if that work throws.
  _dragSource = nullptr;
  ItemStorage* from = StorageOf(*source);
  const auto sourceIndex = static_cast<std::size_t>(std::max(source->GetInt("Index"), 0));
  // Hotbar cells hold no storage; dragging to or from them is left undefined, so it changes nothing.
  if (from != nullptr && sourceIndex < from->Items().size()) {
    // A storage operation that throws is logged and swallowed, so the redraw below still runs and
    // the cells show what the storages really hold.
    try {
      // The trash cell is tested before StorageOf, which would otherwise interpret its main object
      // as a storage.
      if (target == _trashCell.Get()) {
        // Asks for the largest 16-bit count, 65535, instead of reading how many the stack holds.
        from->RemoveItem(sourceIndex, std::numeric_limits<std::uint16_t>::max());
      } else if (ItemStorage* to = StorageOf(*target)) {
        const auto targetIndex = static_cast<std::size_t>(std::max(target->GetInt("Index"), 0));
        if (to == from) {
          from->MergeOrSwapItems(sourceIndex, targetIndex);
        } else {
          // Called on the receiving storage with the giving one as argument, yet the source index
          // still comes first. Exchanging the two would address the wrong slots.
          to->SwapItems(*from, sourceIndex, targetIndex);
        }
      }
    } catch (const std::exception& error) {
      Platform::LogOutput::Log(Platform::LogType::Warning,
                               std::string("[BackpackTab] - OnDrop: ") + error.what());
    }
  }
  ShowSlot(*source);
  // The trash cell mirrors no slot, so there is nothing to redraw it from.
  if (target != _trashCell.Get()) ShowSlot(*target);
}

void BackpackTab::Describe(Platform::ClassBuilder<BackpackTab>& c) {
  c.Name("Korvane.View.UI.BackpackTab")
      .Base<Lumora::UI::ATab>()
      .Field("_backpackSize", &BackpackTab::_backpackSize)
      .Field("_gameMenuBottomOffset", &BackpackTab::_gameMenuBottomOffset)
      .Field("_cellTemplate", &BackpackTab::_cellTemplate)
      .Field("_cellsContainer", &BackpackTab::_cellsContainer)
      .Field("_window", &BackpackTab::_window)
      .Field("_trashCell", &BackpackTab::_trashCell)
      .Field("_dragItemView", &BackpackTab::_dragItemView)
      .Field("_hotbarCells", &BackpackTab::_hotbarCells);
}

// [SECTION] GameMenuWindow

PlayerUI* GameMenuWindow::GetPlayerUI() {
  // Null when the window has no manager or one of another kind; PawnBackpackOf accepts that and
  // answers null in turn.
  return dynamic_cast<PlayerUI*>(Manager());
}

namespace {
const Battle::Entities::BackpackData* PawnBackpackOf(PlayerUI* ui) {
  const Spectator::PlayerController* controller = ui != nullptr ? ui->Controller() : nullptr;
  Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
  const Platform::Entity pawn = controller != nullptr ? controller->Pawn() : Platform::Entity{};
  // The controller can still name a pawn that has since been destroyed, so its existence is
  // checked before the component is read. Nothing is cached: each call finds the current pawn.
  if (manager == nullptr || pawn.IsNull() || !manager->Exists(pawn)) return nullptr;
  return manager->GetComponentPtr<Battle::Entities::BackpackData>(pawn);
}
}  // namespace

ItemStorage* GameMenuWindow::PawnStorage() {
  // The backpack record holds the battle's dormant container interface; the menu works on slot storages,
  // so it takes the pawn's container only when that is one.
  const Battle::Entities::BackpackData* backpack = PawnBackpackOf(GetPlayerUI());
  return backpack != nullptr ? dynamic_cast<ItemStorage*>(backpack->Storage()) : nullptr;
}

// Returned untyped because the tab never looks inside; it just stores the pointer as the main
// object of the hotbar cells.
const void* GameMenuWindow::PawnBackpack() {
  return PawnBackpackOf(GetPlayerUI());
}

// The back panel's minimum offset (its bottom edge from the anchors); the top edge stays.
float GameMenuWindow::BackBottomOffset() const {
  const Platform::RectTransform* panel = _backPanel.Get();
  // The pivot's height less the part of the panel below it. With an anchored y of 50, a height of
  // 200 and a pivot of 0.5 the bottom edge is at 50 - 100 = -50.
  return panel != nullptr ? panel->anchoredPosition.y - panel->sizeDelta.y * panel->pivot.y : 0.0f;
}

void GameMenuWindow::SetBackBottomOffset(const float& value) {
  Platform::RectTransform* panel = _backPanel.Get();
  if (panel == nullptr) return;
  // The top edge must be worked out before either field changes. From y 50, height 200 and pivot
  // 0.5 it is 150; setting the offset to 0 gives height 150 and y 0 + 75, and the top is still 75
  // + 75 = 150.
  const float top = panel->anchoredPosition.y + panel->sizeDelta.y * (1.0f - panel->pivot.y);
  panel->sizeDelta.y = top - value;
  panel->anchoredPosition.y = value + panel->sizeDelta.y * panel->pivot.y;
}

bool GameMenuWindow::IsHeroTabActive() const {
  return IsActive(_heroTab.Get());
}
bool GameMenuWindow::IsBackpackTabActive() const {
  return IsActive(_backpackTab.Get());
}
bool GameMenuWindow::IsCraftTabActive() const {
  return IsActive(_craftTab.Get());
}
bool GameMenuWindow::IsChestTabActive() const {
  return IsActive(_chestTab.Get());
}

void GameMenuWindow::OpenBackpack() {
  // The any holds an ItemStorage* even when the pointer is null, so the tab's cast succeeds and it
  // draws empty cells.
  Open(_backpackTab.Get(), std::any(PawnStorage()));
}
void GameMenuWindow::OpenCraft() {
  Open(_craftTab.Get(), std::any());
}
void GameMenuWindow::OpenHeroTab() {
  if (HeroTab* tab = _heroTab.Get()) TurnOn(*tab);
}
void GameMenuWindow::OpenCraftTab() {
  if (CraftTab* tab = _craftTab.Get()) TurnOn(*tab);
}
void GameMenuWindow::OpenBackpackTab() {
  // TurnOn takes just the tab, so the storage travels in the history record and has to be written
  // there before the call.
  if (TabsHistoryData* data = HistoryData()) data->TabData = std::any(PawnStorage());
  if (BackpackTab* tab = _backpackTab.Get()) TurnOn(*tab);
}

void GameMenuWindow::Show(bool fromHistory) {
  TabsUIWindow::Show(fromHistory);
  // Done after the base has shown the window, so the tab-active properties are read in their new
  // state.
  RebindAll();
}

void GameMenuWindow::Describe(Platform::ClassBuilder<GameMenuWindow>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  const std::initializer_list<std::string> call = {"Callable"};
  // BackBottomOffset is the one property registered with a setter as well, so bindings can write
  // it; the others are read-only to them.
  c.Name("Korvane.View.UI.GameMenuWindow")
      .Base<TabsUIWindow>()
      .Field("_heroTab", &GameMenuWindow::_heroTab)
      .Field("_craftTab", &GameMenuWindow::_craftTab)
      .Field("_backpackTab", &GameMenuWindow::_backpackTab)
      .Field("_chestTab", &GameMenuWindow::_chestTab)
      .Field("_backPanel", &GameMenuWindow::_backPanel)
      .Property("BackBottomOffset", &GameMenuWindow::BackBottomOffset, &GameMenuWindow::SetBackBottomOffset,
                b)
      .Property("CoinsCount", &GameMenuWindow::CoinsCount, b)
      .Property("IsHeroTabActive", &GameMenuWindow::IsHeroTabActive, b)
      .Property("IsBackpackTabActive", &GameMenuWindow::IsBackpackTabActive, b)
      .Property("IsCraftTabActive", &GameMenuWindow::IsCraftTabActive, b)
      .Property("IsChestTabActive", &GameMenuWindow::IsChestTabActive, b)
      .Property("IsChestAvailable", &GameMenuWindow::IsChestAvailable, b)
      .Method("OpenBackpack", &GameMenuWindow::OpenBackpack, call)
      .Method("OpenCraft", &GameMenuWindow::OpenCraft, call)
      .Method("OpenHeroTab", &GameMenuWindow::OpenHeroTab, call)
      .Method("OpenCraftTab", &GameMenuWindow::OpenCraftTab, call)
      .Method("OpenBackpackTab", &GameMenuWindow::OpenBackpackTab, call)
      .Method("OpenMapTab", &GameMenuWindow::OpenMapTab, call)
      .Method("CloseWindow", &GameMenuWindow::CloseWindow, call);
}

}  // namespace Korvane::View::UI
