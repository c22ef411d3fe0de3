// Tabs and item panels; see items_panel.h.
#include "uikit/widgets/items_panel.h"

#include <exception>
#include <stdexcept>

namespace Lumora::UI {

// Supplies the item panels' container work (emptying it, moving a template out of it, giving its
// viewport a raycast surface) along with tab switching and grid placement. The filling templates
// call these helpers before they spawn anything, so new widgets land in a prepared container. A
// tab's own fill, reset and prefill calls reach the panel operations through Require, which turns
// an unset container into an exception.
void ScrollRect::Describe(Platform::ClassBuilder<ScrollRect>& c) {
  c.Name("Platform.UI.ScrollRect").Field("m_NormalizedPosition", &ScrollRect::normalizedPosition);
}

void EmptyGraphic::Describe(Platform::ClassBuilder<EmptyGraphic>& c) {
  c.Name("Lumora.UI.EmptyGraphic").Base<Platform::Graphic>();
}

void AnItemsPanel::Describe(Platform::ClassBuilder<AnItemsPanel>& c) {
  c.Name("Lumora.UI.AnItemsPanel")
      .Base<Binding::APropertyBindableBehaviour>()
      .Abstract()
      .Field("_itemsContainer", &AnItemsPanel::_itemsContainer);
}

void AnItemsPanel::ClearContainer(Platform::Transform& container) {
  // A copy: disable hooks may change the children while we walk.
  std::vector<Platform::ObjectRef<Platform::GameObject>> refs;
  refs.reserve(container.Children().size());
  for (Platform::Transform* child : container.Children()) refs.emplace_back(child->gameObject());
  // Deactivating one child can run hooks that destroy a sibling, so each reference is resolved
  // just before use and dead ones are skipped.
  for (const auto& ref : refs) {
    if (Platform::GameObject* child = ref.Get()) {
      child->SetActive(false);
      Platform::Destroy(child);
    }
  }
  // Destruction waits for the end of the frame; without detaching, RefillItems would append its
  // new widgets behind the old ones.
  container.DetachChildren();
}

void AnItemsPanel::MoveOutOf(Platform::Component* widget, Platform::Transform* container) {
  if (widget == nullptr || container == nullptr) return;
  Platform::Transform& own = widget->gameObject()->transform();
  if (own.parent() == container) own.SetParent(container->parent(), true);
}

void AnItemsPanel::AddEmptySpriteToViewport(Platform::Transform& itemsContainer) {
  Platform::Transform* viewport = itemsContainer.parent();
  if (viewport == nullptr) return;  // a container without a parent has no viewport
  // The ScrollRect may sit on the viewport or one level above it; a container outside a scroll
  // view gets no graphic.
  const bool scrolled =
      viewport->gameObject()->GetComponent<ScrollRect>() != nullptr ||
      (viewport->parent() != nullptr && viewport->parent()->gameObject()->GetComponent<ScrollRect>());
  if (scrolled && viewport->gameObject()->GetComponent<Platform::Graphic>() == nullptr)
    viewport->gameObject()->AddComponent<EmptyGraphic>();
}

void ATab::Describe(Platform::ClassBuilder<ATab>& c) {
  c.Name("Lumora.UI.ATab").Base<Binding::APropertyBindableBehaviour>().Abstract();
}

// The hook runs before activation, so it can fill the tab while it is still hidden. An exception
// is logged and goes no further, and the tab is shown anyway.
void ATab::TurnOn(const std::any& data) {
  try {
    TurnOnCore(data);
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
  gameObject()->SetActive(true);
}

// The hook runs before the object is switched off, and a failing hook cannot keep the tab open.
void ATab::TurnOff() {
  try {
    TurnOffCore();
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
  gameObject()->SetActive(false);
}

void AnItemsTab::Describe(Platform::ClassBuilder<AnItemsTab>& c) {
  c.Name("Lumora.UI.AnItemsTab")
      .Base<ATab>()
      .Abstract()
      .Field("_itemsContainer", &AnItemsTab::_itemsContainer)
      .Field("_layoutSeparator", &AnItemsTab::_layoutSeparator);
}

Platform::Transform& AnItemsTab::Require() const {
  Platform::Transform* container = _itemsContainer.Get();
  if (container == nullptr)
    throw std::logic_error("AnItemsTab: " + gameObject()->name + " has no items container");
  return *container;
}

void AnItemsTab::ResetScrollPosition(bool isVerticalScroll) {
  for (ScrollRect* view : gameObject()->GetComponentsInChildren<ScrollRect>()) {
    // Inactive views are passed over; if none is active, nothing changes.
    if (!view->IsActiveAndEnabled()) continue;
    view->normalizedPosition = isVerticalScroll ? glm::vec2(0, 1) : glm::vec2(1, 0);
    return;
  }
}

void AnItemsGridTab::Describe(Platform::ClassBuilder<AnItemsGridTab>& c) {
  c.Name("Lumora.UI.AnItemsGridTab")
      .Base<AnItemsTab>()
      .Field("_scrollContent", &AnItemsGridTab::_scrollContent)
      .Field("_xStep", &AnItemsGridTab::_xStep)
      .Field("_yStep", &AnItemsGridTab::_yStep);
}

// With steps 200 and 300, tier 3 and index 3 give (200, -600, 1). An index other than 1 or 3 lands
// in the centre column.
void AnItemsGridTab::PlaceCard(Platform::Transform& widget, int tier, int indexInTier) const {
  const float x = indexInTier == 3   ? static_cast<float>(_xStep)
                  : indexInTier == 1 ? -static_cast<float>(_xStep)
                                     : 0.0f;
  widget.localPosition = glm::vec3(x, static_cast<float>(_yStep) * static_cast<float>(1 - tier), 1.0f);
}

}  // namespace Lumora::UI
