// Sending one pointer event to one object, as a script drives the UI: only the handlers on the target
// object itself get it (nothing passes to parents), each with the caller's event record, and the answer
// says whether a handler was found. Main thread only.
#pragma once

#include "platform/game_object.h"

namespace Platform {

class PointerEventData;

struct ExecuteEvents {
  // Each returns true when an active, enabled handler on the target took the event; false for an
  // inactive target or one without such a handler.
  static bool PointerDown(GameObject& target, PointerEventData& data);
  static bool PointerUp(GameObject& target, PointerEventData& data);
  static bool PointerClick(GameObject& target, PointerEventData& data);
  static bool BeginDrag(GameObject& target, PointerEventData& data);
  static bool Drag(GameObject& target, PointerEventData& data);
  static bool EndDrag(GameObject& target, PointerEventData& data);
};

}  // namespace Platform
