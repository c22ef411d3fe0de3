// Canvas update stages; see ui_canvas.h. Main thread only.
#include "platform/ui_canvas.h"

#include <algorithm>
#include <vector>

#include "platform/component.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"

namespace Platform {

namespace {

// Queues UI elements for a layout update and takes them through its stages. Registration stores an
// element with its owner's instance ID in one shared registry. PerformUpdate moves that queue to a
// scratch list and walks the list once per stage, with the marked layouts rebuilt between the
// first two. The owner is looked up by ID before each call, so an element whose owner went away
// during an earlier stage is skipped.
struct Entry {
  ICanvasElement* element;
  int ownerId;
};

struct Registry {
  std::vector<Entry> layout;
  std::vector<Entry> running;  // scratch of PerformUpdate
  bool rebuilding = false;
};

Registry& State() {
  static Registry registry;
  return registry;
}

bool OwnerAlive(const Entry& entry) {
  const EngineObject* owner = EngineObject::FindObjectFromInstanceID(entry.ownerId);
  return owner != nullptr && !owner->IsDestroyRequested();
}

template <class Call>
void Guarded(const Entry& entry, Call call) {
  // The element is null when it was unregistered while the update was running.
  if (entry.element == nullptr || !OwnerAlive(entry)) return;
  // An exception that got out here would skip the remaining elements and leave the rebuilding flag
  // set, after which later updates would return at once.
  try {
    call(*entry.element);
  } catch (...) {
    LogOutput::LogException(std::current_exception());
  }
}

}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(const Component& owner,
                                                                 ICanvasElement& element) {
  if (IsRegisteredForLayoutRebuild(element)) return;
  State().layout.push_back(Entry{&element, owner.GetInstanceID()});
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement& element) {
  Registry& r = State();
  std::erase_if(r.layout, [&](const Entry& e) { return e.element == &element; });
  // Running entries are blanked, not erased, because PerformUpdate may be iterating over this
  // vector.
  for (Entry& e : r.running) {
    if (e.element == &element) e.element = nullptr;  // a running update skips it from now on
  }
}

bool CanvasUpdateRegistry::IsRegisteredForLayoutRebuild(const ICanvasElement& element) {
  const auto& layout = State().layout;
  return std::any_of(layout.begin(), layout.end(), [&](const Entry& e) { return e.element == &element; });
}

bool CanvasUpdateRegistry::IsRebuildingLayout() {
  return State().rebuilding;
}

void CanvasUpdateRegistry::PerformUpdate() {
  Registry& r = State();
  if (r.rebuilding) return;  // a forced update from inside a stage: the running one covers it
  r.rebuilding = true;
  r.running.clear();
  // The swap empties the queue before any element is called. An element that registers again
  // during a stage lands in layout, so it waits for the next update and does not grow the list
  // being walked.
  r.running.swap(r.layout);
  for (const Entry& e : r.running)
    Guarded(e, [](ICanvasElement& el) { el.Rebuild(CanvasUpdate::Prelayout); });
  LayoutRebuilder::RebuildMarked();
  for (const Entry& e : r.running) Guarded(e, [](ICanvasElement& el) { el.Rebuild(CanvasUpdate::Layout); });
  for (const Entry& e : r.running)
    Guarded(e, [](ICanvasElement& el) { el.Rebuild(CanvasUpdate::PostLayout); });
  for (const Entry& e : r.running) Guarded(e, [](ICanvasElement& el) { el.LayoutComplete(); });
  r.running.clear();
  r.rebuilding = false;
}

void CanvasUpdateRegistry::AttachTo(FrameLoop& loop) {
  static FrameLoop* attached = nullptr;
  if (attached == &loop) return;  // once per loop
  attached = &loop;
  loop.AddHandler(EFramePhase::EndOfFrame, [] { PerformUpdate(); });
}

void CanvasUpdateRegistry::ResetForTests() {
  Registry& r = State();
  r.layout.clear();
  r.running.clear();
  r.rebuilding = false;
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
  c.Name("Platform.Canvas")
      .Field("m_RenderMode", &Canvas::renderMode)
      .Field("m_Camera", &Canvas::worldCamera)
      .Field("m_OverrideSorting", &Canvas::overrideSorting)
      .Field("m_SortingOrder", &Canvas::sortingOrder);
}

void Canvas::ForceUpdateCanvases() {
  CanvasUpdateRegistry::PerformUpdate();
}

Camera* Canvas::eventCamera() const {
  return worldCamera.Get();
}
void Canvas::SetEventCamera(Camera* camera) {
  worldCamera = camera;
}

}  // namespace Platform
