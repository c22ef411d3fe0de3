// The flags dropdown; see dropdown_flags.h.
#include "ui/lobby/economy/dropdown_flags.h"

#include <algorithm>
#include <memory>

#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

namespace {

using Lumora::Binding::BindableDataStore;

// The catalogue's sprites live as long as it does: the row borrows them.
std::shared_ptr<Platform::Sprite> Borrowed(Platform::Sprite* sprite) {
  // The shared pointer is built with an empty owner, so it carries the address but no reference
  // count: dropping the last copy of it in a row leaves the sprite alone. A null sprite gives a
  // null pointer.
  return std::shared_ptr<Platform::Sprite>(std::shared_ptr<void>(), sprite);
}

}  // namespace

void DropdownFlags::Show(const Platform::EnumType* enumType, std::uint8_t value, std::uint8_t excludeFilters,
                         std::function<void(std::uint8_t)> onValueChanged,
                         std::function<void()> onFilterApply, WidgetDataFunc getWidgetData) {
  // All the state is stored before the refill, because FlagsEnumerator and ItemSetup read these
  // members rather than taking them as arguments.
  _enumType = enumType;
  _value = value;
  _excludeFilters = excludeFilters;
  _onValueChanged = std::move(onValueChanged);
  _onFilterApply = std::move(onFilterApply);
  _getWidgetData = std::move(getWidgetData);
  Platform::Transform* content = _content.Get();
  BindableDataStore* prefab = _itemPrefab.Get();
  if (content == nullptr || prefab == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[DropdownFlags] - Show: content or row template missing", this);
  } else {
    Lumora::UI::AnItemsPanel::RefillItems(
        *content, *prefab, FlagsEnumerator(),
        [this](BindableDataStore& row, const std::uint8_t& flag) { ItemSetup(row, flag); });
  }
  // The panel opens even when the rows could not be refilled, so a missing template shows as an
  // error in the log and not as a dead button.
  if (Platform::GameObject* panel = _dropDown.Get()) panel->SetActive(true);
  MakeBindReadyAndRebindAll();
}

void DropdownFlags::Hide() {
  if (Platform::GameObject* panel = _dropDown.Get()) panel->SetActive(false);
  if (_onFilterApply) _onFilterApply();
}

bool DropdownFlags::IsOpen() const {
  const Platform::GameObject* panel = _dropDown.Get();
  return panel != nullptr && panel->activeSelf();
}

std::vector<std::uint8_t> DropdownFlags::FlagsEnumerator() const {
  std::vector<std::uint8_t> flags;
  if (_enumType == nullptr) return flags;
  for (const Platform::EnumMember& member : _enumType->Members()) {
    const auto flag = static_cast<std::uint8_t>(member.Value);
    // Keeps a flag with at least one bit outside the mask. With 5 excluded, flag 4 gives 0 and is
    // dropped, while flag 6 gives 2 and stays. A zero member has no bit and gets no row.
    if ((flag & ~_excludeFilters & 0xFF) != 0) flags.push_back(flag);
  }
  // Sorting comes first because unique only removes neighbouring duplicates; two names for one
  // value then share a single row.
  std::stable_sort(flags.begin(), flags.end());
  flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
  return flags;
}

void DropdownFlags::ItemSetup(BindableDataStore& row, std::uint8_t flag) {
  if (_getWidgetData) {
    WidgetData data = _getWidgetData(flag);
    row.SetValue("Name", std::move(data.first));
    row.SetValue("Icon", Borrowed(data.second));
  } else {
    row.SetValue("Name", std::string());
    row.SetValue("Icon", std::shared_ptr<Platform::Sprite>());
  }
  row.SetValue("Value", static_cast<std::int32_t>(flag));
  // On means that every bit of the flag is set. Flag 6 with value 2 leaves 4 and is off; with
  // value 7 it leaves 0 and is on.
  row.SetValue("IsOn", (flag & ~_value & 0xFF) == 0);
  row.SetValue("IsTopOfColumn", flag == 1);
  // The click holds an object reference instead of a bare this, and does nothing once the
  // reference gives null.
  const Platform::ObjectRef<DropdownFlags> self(this);
  row.Click = [self](BindableDataStore& clicked) {
    if (DropdownFlags* dropdown = self.Get()) dropdown->Toggle(clicked);
  };
}

void DropdownFlags::Toggle(BindableDataStore& row) {
  const bool on = row.GetBoolean("IsOn");
  const auto flag = static_cast<std::uint8_t>(row.GetInt("Value"));
  // Clears the flag's bits, then puts them back only if the row was off. Value 5 with flag 4 on
  // becomes 1; a second click makes it 5 again.
  _value = static_cast<std::uint8_t>((on ? 0 : flag) | (_value & ~flag));
  row.SetValue("IsOn", (flag & ~_value & 0xFF) == 0);
  row.MakeBindReadyAndRebindAll();
  if (_onValueChanged) _onValueChanged(_value);
}

void DropdownFlags::Describe(Platform::ClassBuilder<DropdownFlags>& c) {
  c.Name("Korvane.View.UI.DropdownFlags")
      .Base<APropertyBindableBehaviour>()
      .Field("_dropDown", &DropdownFlags::_dropDown)
      .Field("_content", &DropdownFlags::_content)
      .Field("_itemPrefab", &DropdownFlags::_itemPrefab)
      .Method("Hide", &DropdownFlags::Hide, {"Callable"});
}

}  // namespace Korvane::View::UI
