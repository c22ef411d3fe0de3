// The engine's search for every active component of a type in the loaded scenes (the dont-destroy scene
// included): components on objects active in the hierarchy, behaviours only while enabled, in scene and
// hierarchy order. Walks every object, so it is for rare passes (a language change), not frames.
#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {

template <class T>
void FindObjectsOfType(SceneManager& scenes, std::vector<T*>& out) {
  out.clear();
  for (Scene* scene : scenes.LiveScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      for (T* found : root->GetComponentsInChildren<T>()) {
        if (found->IsEnabledSelf()) out.push_back(found);
      }
    }
  }
}

// Lobby weapon model: destroys (deferred) every T on the root and its descendants, inactive objects too
// when asked; the number destroyed. Cameras, behaviours and particle systems a loaded view brings along.
template <class T>
int DestroyInHierarchy(GameObject& root, bool includeInactive) {
  int count = 0;
  for (T* found : root.GetComponentsInChildren<T>(includeInactive)) {
    if (found->IsDestroyRequested()) continue;
    Destroy(found);
    ++count;
  }
  return count;
}

}  // namespace Platform
