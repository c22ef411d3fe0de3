// A dropdown that edits the flags of a byte-sized flags enumeration: one toggle row per flag (name, icon,
// on or off), every toggle reported at once, one more report when it closes. It knows nothing of what
// the flags mean. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uikit/binding/bindable_data_store.h"

namespace Platform {
class EnumType;
class Sprite;
}  // namespace Platform

namespace Korvane::View::UI {

class DropdownFlags final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using WidgetData = std::pair<std::string, Platform::Sprite*>;
  using WidgetDataFunc = std::function<WidgetData(std::uint8_t)>;

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::GameObject> _dropDown;
  Platform::ObjectRef<Platform::Transform> _content;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _itemPrefab;

  // Replaces the callbacks of an earlier showing, refills the rows and opens the panel. A missing
  // enumeration shows no row.
  void Show(const Platform::EnumType* enumType, std::uint8_t value, std::uint8_t excludeFilters,
            std::function<void(std::uint8_t)> onValueChanged, std::function<void()> onFilterApply,
            WidgetDataFunc getWidgetData);
  // Closes the panel, then reports the apply once (the scene binds it).
  void Hide();

  // The flags that get a row: the enumeration's values in ascending order with a bit outside the
  // excluded mask.
  std::vector<std::uint8_t> FlagsEnumerator() const;
  void ItemSetup(Lumora::Binding::BindableDataStore& row, std::uint8_t flag);

  std::uint8_t Value() const { return _value; }
  bool IsOpen() const;

  static void Describe(Platform::ClassBuilder<DropdownFlags>& c);

 private:
  void Toggle(Lumora::Binding::BindableDataStore& row);

  std::function<void(std::uint8_t)> _onValueChanged;
  std::function<void()> _onFilterApply;
  std::uint8_t _value = 0;
  std::uint8_t _excludeFilters = 0;
  const Platform::EnumType* _enumType = nullptr;
  WidgetDataFunc _getWidgetData;
};

}  // namespace Korvane::View::UI
