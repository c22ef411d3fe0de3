// Tabs and item panels: a tab is a view-model panel turned on with data and off again; the item panel
// operations fill a container with copies of a template widget, one per data item, each set up by a
// callback and then bound. Filling appends, refilling clears first, resetting reuses the widgets in the
// container, prefilling builds a pool of inactive widgets. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Lumora::UI {

// A normalized scroll position holder (1, 1 is the top right); tabs reset it.
class ScrollRect : public Platform::MonoBehaviour {
 public:
  glm::vec2 normalizedPosition{0.0f, 1.0f};
  static void Describe(Platform::ClassBuilder<ScrollRect>& c);
};

// A graphic that draws nothing and takes every pointer position over its rectangle.
class EmptyGraphic : public Platform::Graphic {
 public:
  static void Describe(Platform::ClassBuilder<EmptyGraphic>& c);
};

class AnItemsPanel : public Binding::APropertyBindableBehaviour {
 public:
  template <class TC, class Item>
  using Setup = std::function<void(TC&, const Item&)>;

  Platform::ObjectRef<Platform::Transform> _itemsContainer;

  // An inactive copy of the template's object as the container's last child (unless activate).
  template <class TC>
  static TC* SpawnWidget(Platform::Transform& container, const TC& widgetTemplate, bool activate) {
    Platform::GameObject* source = widgetTemplate.gameObject();
    const bool wasActive = source->activeSelf();
    source->SetActive(false);
    Platform::GameObject* copy = Platform::Instantiate(*source, &container);
    source->SetActive(wasActive);
    if (activate) copy->SetActive(true);
    return copy->GetComponent<TC>();
  }

  template <class TC, class Item>
  static TC* FillItem(Platform::Transform* itemsContainer, const TC* widgetTemplate, const Item& itemData,
                      const std::type_identity_t<Setup<TC, Item>>& setItemWidget) {
    if (!Platform::IsAlive(itemsContainer)) {
      Platform::LogOutput::Log(Platform::LogType::Error, "[AnItemsPanel] - FillItem: itemsContainer is null");
      return nullptr;
    }
    if (!Platform::IsAlive(widgetTemplate)) {
      Platform::LogOutput::Log(Platform::LogType::Error, "[AnItemsPanel] - FillItem: prefab is null");
      return nullptr;
    }
    TC* widget = SpawnWidget(*itemsContainer, *widgetTemplate, false);
    Ready(*widget, itemData, setItemWidget);
    return widget;
  }

  // Items after the container's children, a copy of separator between two items.
  template <class TC, class Items, class Item = typename Items::value_type>
  static void FillItems(Platform::Transform& itemsContainer, const TC* widgetTemplate, const Items& itemsData,
                        const std::type_identity_t<Setup<TC, Item>>& setItemWidget,
                        const Platform::GameObject* separator = nullptr, int separatorMultiple = -1) {
    (void)separatorMultiple;  // every caller passes -1: a separator between every two items
    AddEmptySpriteToViewport(itemsContainer);
    const std::vector<Item> items(std::begin(itemsData), std::end(itemsData));
    for (std::size_t i = 0; i < items.size(); ++i) {
      FillItem(&itemsContainer, widgetTemplate, items[i], setItemWidget);
      if (separator != nullptr && i + 1 < items.size()) Platform::Instantiate(*separator, &itemsContainer);
    }
  }

  template <class TC, class Items, class Item = typename Items::value_type>
  static void RefillItems(Platform::Transform& itemsContainer, TC& widgetTemplate, const Items& itemsData,
                          const std::type_identity_t<Setup<TC, Item>>& setItemWidget,
                          const Platform::GameObject* separator = nullptr, int separatorMultiple = -1) {
    // The template may sit in the container: move it out so the clearing cannot take it.
    Platform::Transform& templateTransform = widgetTemplate.gameObject()->transform();
    templateTransform.SetParent(itemsContainer.parent(), true);
    widgetTemplate.gameObject()->SetActive(false);
    ClearContainer(itemsContainer);
    FillItems(itemsContainer, &widgetTemplate, itemsData, setItemWidget, separator, separatorMultiple);
  }

  template <class TC, class Items, class Item = typename Items::value_type>
  static void ResetItems(Platform::Transform& itemsContainer, const TC& widgetTemplate,
                         const Items& itemsData, const std::type_identity_t<Setup<TC, Item>>& setItemWidget) {
    Platform::GameObject* containerObject = itemsContainer.gameObject();
    containerObject->SetActive(false);
    AddEmptySpriteToViewport(itemsContainer);
    const int n = itemsContainer.childCount();
    int cursor = 0;
    try {
      for (const Item& item : itemsData) {
        TC* widget = nullptr;
        while (widget == nullptr && cursor < n) {
          Platform::GameObject* child = itemsContainer.GetChild(cursor++)->gameObject();
          widget = child->GetComponent<TC>();
          if (widget == nullptr) child->SetActive(false);
        }
        if (widget == nullptr) widget = SpawnWidget(itemsContainer, widgetTemplate, false);
        Ready(*widget, item, setItemWidget);
      }
    } catch (...) {
      containerObject->SetActive(true);  // a failed setup leaves the list visible, then passes on
      throw;
    }
    for (int i = cursor; i < n; ++i) itemsContainer.GetChild(i)->gameObject()->SetActive(false);
    containerObject->SetActive(true);
  }

  template <class TC>
  static void PrefillItems(Platform::Transform& itemsContainer, const TC& widgetTemplate, int count) {
    itemsContainer.gameObject()->SetActive(false);
    AddEmptySpriteToViewport(itemsContainer);
    for (int i = 0; i < count; ++i)
      SpawnWidget(itemsContainer, widgetTemplate, false)->gameObject()->SetActive(false);
    itemsContainer.gameObject()->SetActive(true);
  }

  // Deactivates and destroys every child (at the end of the frame); the container is empty at once.
  static void ClearContainer(Platform::Transform& container);
  // A template the scene left inside a container that a build clears moves up to the container's parent
  // (keeping its world placement), so that clearing never destroys it. Nothing when either is null or
  // the template sits elsewhere.
  static void MoveOutOf(Platform::Component* widget, Platform::Transform* container);
  // Gives a scroll view's viewport (the container's parent) a raycast graphic when it has none.
  static void AddEmptySpriteToViewport(Platform::Transform& itemsContainer);

  static void Describe(Platform::ClassBuilder<AnItemsPanel>& c);

 private:
  template <class TC, class Item>
  static void Ready(TC& widget, const Item& item,
                    const std::type_identity_t<Setup<TC, Item>>& setItemWidget) {
    setItemWidget(widget, item);
    if constexpr (std::is_base_of_v<Binding::APropertyBindableBehaviour, TC>) {
      widget.MakeBindReadyAndRebindAll();
    } else if (auto* model = dynamic_cast<Binding::APropertyBindableBehaviour*>(&widget)) {
      model->MakeBindReadyAndRebindAll();
    }
    widget.gameObject()->SetActive(true);
  }
};

// A panel of a window turned on with data and off again; the hooks run guarded.
class ATab : public Binding::APropertyBindableBehaviour {
 public:
  void TurnOn(const std::any& data);
  void TurnOff();
  static void Describe(Platform::ClassBuilder<ATab>& c);

 protected:
  virtual void TurnOnCore(const std::any&) {}
  virtual void TurnOffCore() {}
};

class AnItemsTab : public ATab {
 public:
  Platform::ObjectRef<Platform::Transform> _itemsContainer;
  Platform::ObjectRef<Platform::GameObject> _layoutSeparator;

  Platform::Transform* ItemsContainer() const { return _itemsContainer.Get(); }
  // The first active scroll view on this object or below: (0, 1) for vertical lists, else (1, 0).
  void ResetScrollPosition(bool isVerticalScroll);

  template <class TC, class Items, class Item = typename Items::value_type>
  void FillItems(const TC* widgetTemplate, const Items& itemsData,
                 const std::type_identity_t<AnItemsPanel::Setup<TC, Item>>& setup) {
    AnItemsPanel::FillItems(Require(), widgetTemplate, itemsData, setup, _layoutSeparator.Get(), -1);
  }
  template <class TC, class Items, class Item = typename Items::value_type>
  void RefillItems(TC& widgetTemplate, const Items& itemsData,
                   const std::type_identity_t<AnItemsPanel::Setup<TC, Item>>& setup) {
    AnItemsPanel::RefillItems(Require(), widgetTemplate, itemsData, setup, _layoutSeparator.Get(), -1);
  }
  template <class TC, class Items, class Item = typename Items::value_type>
  void ResetItems(const TC& widgetTemplate, const Items& itemsData,
                  const std::type_identity_t<AnItemsPanel::Setup<TC, Item>>& setup) {
    AnItemsPanel::ResetItems(Require(), widgetTemplate, itemsData, setup);
  }
  template <class TC>
  void PrefillItems(const TC& widgetTemplate, int count) {
    AnItemsPanel::PrefillItems(Require(), widgetTemplate, count);
  }

  static void Describe(Platform::ClassBuilder<AnItemsTab>& c);

 private:
  Platform::Transform& Require() const;
};

class AnItemsGridTab : public AnItemsTab {
 public:
  Platform::ObjectRef<Platform::RectTransform> _scrollContent;
  std::int32_t _xStep = 0;
  std::int32_t _yStep = 0;

  // Tier 1 is the top row; index 1 left, 2 centre, 3 right.
  void PlaceCard(Platform::Transform& widget, int tier, int indexInTier) const;

  static void Describe(Platform::ClassBuilder<AnItemsGridTab>& c);
};

}  // namespace Lumora::UI
