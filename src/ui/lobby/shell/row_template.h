// Rows of a list built from a row template set in the scene: the template leaves its container (a
// sibling of it then, inactive) so that clearing the rows never destroys it, and each row is a copy of
// the template, filled while inactive. Main thread only.
#pragma once

#include "platform/game_object.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

struct RowTemplate {
  using StoreRef = Platform::ObjectRef<Lumora::Binding::BindableDataStore>;

  // Moves the template out of the container (once); the container, or null when the scene set no
  // container or template.
  static Platform::Transform* Detach(const Platform::ObjectRef<Platform::Transform>& containerRef,
                                     const StoreRef& prefabRef) {
    Platform::Transform* container = containerRef.Get();
    Lumora::Binding::BindableDataStore* prefab = prefabRef.Get();
    if (container == nullptr || prefab == nullptr) return nullptr;
    if (prefab->gameObject()->transform().IsChildOf(*container)) {
      prefab->gameObject()->transform().SetParent(container->parent(), false);
      prefab->gameObject()->SetActive(false);
    }
    return container;
  }
  // Detach, then clear the rows; the container, or null as Detach.
  static Platform::Transform* Clear(const Platform::ObjectRef<Platform::Transform>& containerRef,
                                    const StoreRef& prefabRef) {
    Platform::Transform* container = Detach(containerRef, prefabRef);
    if (container != nullptr) Lumora::UI::AnItemsPanel::ClearContainer(*container);
    return container;
  }
  // A new inactive row in the container; the caller fills its data store, then activates it.
  static Lumora::Binding::BindableDataStore& Add(Platform::Transform& container, const StoreRef& prefab) {
    Platform::GameObject* row = Platform::Instantiate(*prefab.Get()->gameObject(), &container);
    return *row->GetComponent<Lumora::Binding::BindableDataStore>();
  }
};

}  // namespace Korvane::View::UI
