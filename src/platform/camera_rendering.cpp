#include "platform/camera_rendering.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/ecs_system.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

struct Entry {
  BeginCameraRendering::HandlerId Id = 0;
  BeginCameraRendering::Handler Handler;
};

struct State {
  std::vector<Entry> handlers;
  BeginCameraRendering::HandlerId nextId = 1;
  FrameLoop::HandlerId loopHook = 0;
  int raised = 0;
  bool raising = false;
  std::vector<Camera*> cameras;  // scratch, reused each frame
};

State& S() {
  static State state;
  return state;
}

void Hook() {
  State& s = S();
  FrameLoop& loop = FrameLoop::Main();
  if (s.loopHook != 0 && loop.Contains(s.loopHook)) return;
  s.loopHook = loop.AddHandler(EFramePhase::EndOfFrame, [] {
    if (!S().handlers.empty()) BeginCameraRendering::Raise(SceneManager::Main());
  });
}

}  // namespace

BeginCameraRendering::HandlerId BeginCameraRendering::Add(Handler handler) {
  State& s = S();
  const HandlerId id = s.nextId++;
  s.handlers.push_back({id, std::move(handler)});
  Hook();
  return id;
}

void BeginCameraRendering::Remove(HandlerId id) {
  State& s = S();
  for (Entry& e : s.handlers) {
    if (e.Id == id) e = {};
  }
  // Inside a raise the walk is by index: the empty entries go when it ends.
  if (!s.raising) std::erase_if(s.handlers, [](const Entry& e) { return e.Id == 0; });
}

std::size_t BeginCameraRendering::HandlerCount() {
  return static_cast<std::size_t>(
      std::count_if(S().handlers.begin(), S().handlers.end(), [](const Entry& e) { return e.Id != 0; }));
}

void BeginCameraRendering::Raise(SceneManager& scenes) {
  State& s = S();
  // The live cameras of this manager's scenes (no prefab templates), from the registry: walking every
  // object of the loaded scenes each frame cost more than the frame's game logic.
  s.cameras.clear();
  for (Camera* camera : Camera::All()) {
    const GameObject* object = camera->gameObject();
    const Scene* scene = object != nullptr ? object->scene() : nullptr;
    if (scene != nullptr && &scene->Manager() == &scenes && !scene->IsPrefabStore()) s.cameras.push_back(camera);
  }
  s.raising = true;
  for (std::size_t c = 0; c < s.cameras.size(); ++c) {
    Camera* camera = s.cameras[c];
    // A handler may have destroyed a camera listed before it ran.
    if (std::find(Camera::All().begin(), Camera::All().end(), camera) == Camera::All().end()) continue;
    if (!camera->enabled || !camera->gameObject()->activeInHierarchy()) continue;
    ++s.raised;
    // By index: a handler may add handlers (they run from the next camera on).
    for (std::size_t i = 0; i < s.handlers.size(); ++i) {
      if (s.handlers[i].Id == 0 || !s.handlers[i].Handler) continue;
      Handler handler = s.handlers[i].Handler;  // a handler may remove itself
      try {
        handler(*camera);
      } catch (...) {
        ReportUnhandledError(std::current_exception());
      }
    }
  }
  s.raising = false;
  std::erase_if(s.handlers, [](const Entry& e) { return e.Id == 0; });
}

int BeginCameraRendering::RaiseCount() {
  return S().raised;
}

void BeginCameraRendering::ResetForTests() {
  State& s = S();
  if (s.loopHook != 0) FrameLoop::Main().Remove(s.loopHook);
  s.handlers.clear();
  s.loopHook = 0;
  s.raised = 0;
}

}  // namespace Platform
