// Scenes, the scene manager's lifecycle steps and the JSON scene and prefab loader; see scene.h.
// Main thread only.
#include "platform/scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "platform/animation_curve.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/gradient.h"
#include "platform/hierarchy_epoch.h"
#include "platform/log_output.h"
#include "platform/physics.h"
#include "platform/ui_canvas.h"

namespace Platform {

using Json = nlohmann::json;

namespace {

// Runs one hook of a component and keeps whatever it throws from reaching the caller: the
// exception is logged with the component as context, and the walk goes on with the next one.
// Callers of the lifecycle hooks set or clear their flag before calling, so a hook that threw
// counts as having run and is not tried again.
void Call(Component& component, void (Component::*hook)()) {
  try {
    (component.*hook)();
  } catch (const std::exception& e) {
    LogOutput::LogException(e, &component);
  } catch (...) {
    LogOutput::LogException(std::current_exception(), &component);
  }
}

// Appends the root first and then each child's subtree, depth first, so hooks run over this list
// reach a parent before its children.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectSubtree(*child->gameObject(), out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError("Cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// [SECTION] Scene

Scene::Scene(SceneManager& manager, std::string name, bool isPrefabStore)
    : _manager(&manager), _name(std::move(name)), _isPrefabStore(isPrefabStore) {}

Scene::~Scene() = default;  // frees without hooks; the manager runs OnDisable/OnDestroy before

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& object : _objects) {
    // The scene holds roots and children in one flat list; a root is told only by its missing
    // parent, so this scan goes over the whole scene and gives the roots in list order.
    if (object->transform().parent() == nullptr) roots.push_back(object.get());
  }
  return roots;
}

// [SECTION] SceneManager: scenes

SceneManager::SceneManager()
    : ScenesPath(Folders::ContentPath() + "/scenes"),
      PrefabsPath(Folders::ContentPath() + "/prefabs"),
      _levelLoadTime(Clock::Default().Time()) {
  // These two stay out of _scenes, so name lookup and a Single load pass them by. The frame walk
  // visits the first but not the prefab store, which is why components in the store get no Start
  // or Update from it.
  _dontDestroy = std::make_unique<Scene>(*this, "DontDestroyOnLoad", false);
  _prefabs = std::make_unique<Scene>(*this, "Prefabs", true);
  _active = &CreateScene("Untitled");
  _fixedWalk.reserve(256);
  _updateWalk.reserve(256);
  _lateWalk.reserve(256);
  _destroyQueue.reserve(64);
  _destroying.reserve(64);
}

SceneManager::~SceneManager() {
  // The loop's handlers capture this manager, so they are removed before anything is torn down.
  Detach();
  ++_suppressWake;  // nothing wakes while everything goes
  {
    HookScope hooks(*this);
    // By index: an OnDestroy hook may still load or unload scenes.
    for (std::size_t i = 0; i < _scenes.size(); ++i) {
      // GetRootGameObjects returns a copy, so the walk is not upset when hooks change the scene's
      // own list. A root that a hook has already destroyed is still in memory and is skipped by
      // its mark.
      for (GameObject* root : _scenes[i]->GetRootGameObjects()) DestroyObjectTree(*root);
    }
    for (GameObject* root : _dontDestroy->GetRootGameObjects()) DestroyObjectTree(*root);
  }
  _scenes.clear();
  _dontDestroy.reset();
  _prefabs.reset();
}

namespace {
std::unique_ptr<SceneManager>& MainSlot() {
  FrameLoop::Main();  // made first, so it outlives the manager at exit
  static std::unique_ptr<SceneManager> manager;
  return manager;
}
}  // namespace

SceneManager& SceneManager::Main() {
  FrameLoop& loop = FrameLoop::Main();
  auto& slot = MainSlot();
  if (!slot) {
    slot = std::make_unique<SceneManager>();
    slot->AttachTo(loop);
    CanvasUpdateRegistry::AttachTo(loop);  // layouts and scroll views of the main scenes update each frame
  }
  return *slot;
}

// Lists the loaded scenes and then the one that survives loads; the prefab store is left out, so
// callers do not take prefabs for live objects.
std::vector<Scene*> SceneManager::LiveScenes() const {
  std::vector<Scene*> scenes;
  scenes.reserve(_scenes.size() + 1);
  for (const auto& scene : _scenes) scenes.push_back(scene.get());
  scenes.push_back(_dontDestroy.get());
  return scenes;
}

void SceneManager::ResetMainForTests() {
  MainSlot().reset();
}

void SceneManager::AttachTo(FrameLoop& loop) {
  Detach();
  _loop = &loop;
  // The fixed step has no timer of its own here: it is a handler of the Update phase, so it runs
  // once for each run of that phase. Components wait for Start, which Update() gives them, before
  // their FixedUpdate is called.
  _loopHandlers[0] = loop.AddHandler(EFramePhase::Update, [this] { FixedUpdate(); });
  _loopHandlers[1] = loop.AddHandler(EFramePhase::Update, [this] { Update(); });
  _loopHandlers[2] = loop.AddHandler(EFramePhase::LateUpdate, [this] { LateUpdate(); });
  _loopHandlers[3] = loop.AddHandler(EFramePhase::EndOfFrame, [this] { EndOfFrame(); });
}

void SceneManager::Detach() {
  if (_loop == nullptr) return;
  for (auto& id : _loopHandlers) {
    _loop->Remove(id);
    id = 0;
  }
  _loop = nullptr;
}

Scene& SceneManager::Adopt(std::unique_ptr<Scene> scene) {
  _scenes.push_back(std::move(scene));
  // Moves the hierarchy epoch on, which makes the next frame step rebuild its walk lists with this
  // scene's components.
  Detail::HierarchyChanged();
  return *_scenes.back();
}

Scene& SceneManager::CreateScene(std::string name) {
  return Adopt(std::make_unique<Scene>(*this, std::move(name), false));
}

void SceneManager::SetActiveScene(Scene& scene) {
  if (&scene == _dontDestroy.get() || &scene == _prefabs.get()) return;
  _active = &scene;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& scene : _scenes) {
    if (scene->name() == name) return scene.get();
  }
  return nullptr;
}

void SceneManager::UnloadScene(Scene& scene) {
  // Compares addresses and does not look inside the scene, so it also serves for one that a hook
  // has already dropped.
  const auto loaded = [&] {
    return std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
  };
  if (!loaded()) return;
  HookScope hooks(*this);
  for (GameObject* root : scene.GetRootGameObjects()) DestroyObjectTree(*root);
  if (loaded()) DropScene(scene);  // a hook may have unloaded it already
}

void SceneManager::DropScene(Scene& scene) {
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &scene; });
  if (it == _scenes.end()) return;
  // The scene is parked rather than freed, because callers up the stack may still hold references
  // to it while hooks run; FreeDestroyed lets it go later.
  _deadScenes.push_back(std::move(*it));
  _scenes.erase(it);
  Detail::HierarchyChanged();
  // Some scene must stay active: with A and B loaded, dropping an active A makes B active, and
  // dropping the last one makes a fresh Untitled scene.
  if (_active == &scene) _active = _scenes.empty() ? &CreateScene("Untitled") : _scenes.front().get();
}

void SceneManager::FreeDestroyed() {
  // Destructors run no hooks, so nothing is added while these go.
  _deadComponents.clear();
  // Components destroyed one by one were taken out of their objects, while those of a dead object
  // are still owned by it, so no component is freed twice.
  _deadObjects.clear();
  _deadScenes.clear();
}

// [SECTION] SceneManager: lifecycle

void SceneManager::OnActivated(GameObject& object) {
  // While waking is suppressed nothing runs here; LoadSceneFromJson calls this for its roots once
  // their references are set. An object switched on under an inactive parent also waits, until the
  // parent's activation comes down to it.
  if (IsWakeSuppressed() || object.IsDestroyRequested() || !object.activeInHierarchy()) return;
  HookScope hooks(*this);
  // Snapshots: a hook may add or destroy components and children, or load a scene over this one. The
  // pointers stay valid for the scope; each is checked again before its hook runs.
  const std::vector<Component*> components = SnapshotComponents(object);
  const auto gone = [&object] { return object.IsDestroyRequested() || !object.activeInHierarchy(); };
  for (Component* c : components) {
    if (gone()) return;  // a hook switched it off or destroyed it
    if (c->IsDestroyRequested()) continue;
    // Awake runs once in a component's life, even when the component itself is disabled; OnEnable
    // waits for the component's own switch. Both run for one component before the next is looked
    // at, so a component cannot count on later ones being awake.
    if (!c->_awoken) {
      c->_awoken = true;
      Call(*c, &Component::Awake);
    }
    if (gone()) return;
    if (!c->IsDestroyRequested() && c->IsEnabledSelf() && !c->_enabledCalled) {
      // Set before the call, so that a hook which switches its object off still gets the matching
      // OnDisable, and a nested activation does not call OnEnable again.
      c->_enabledCalled = true;
      Call(*c, &Component::OnEnable);
    }
  }
  const std::vector<Transform*> children = object.transform().Children();
  for (Transform* child : children) {
    if (gone()) return;
    // A hook may have moved the child to another parent since the copy was taken; this walk then
    // leaves it alone.
    if (child->parent() == &object.transform()) OnActivated(*child->gameObject());
  }
}

void SceneManager::OnDeactivated(GameObject& object) {
  HookScope hooks(*this);
  for (Component* c : SnapshotComponents(object)) {
    // The flag pairs the hooks: OnDisable goes only to components whose OnEnable was called,
    // whatever their enabled switch says now. That also makes a second pass over an already
    // inactive child do nothing.
    if (c->_enabledCalled) {
      c->_enabledCalled = false;
      Call(*c, &Component::OnDisable);
    }
  }
  const std::vector<Transform*> children = object.transform().Children();
  for (Transform* child : children) {
    if (child->parent() == &object.transform()) OnDeactivated(*child->gameObject());
  }
}

void SceneManager::OnComponentAdded(Component& component) {
  if (IsWakeSuppressed() || !component.gameObject()->activeInHierarchy()) return;
  HookScope hooks(*this);
  component._awoken = true;
  Call(component, &Component::Awake);
  // Awake may have destroyed the component, disabled it, switched the object off or led to
  // OnEnable by another way, so each of these is looked at anew.
  if (!component.IsDestroyRequested() && component.IsEnabledSelf() && component.IsActiveAndEnabled() &&
      !component._enabledCalled) {
    component._enabledCalled = true;
    Call(component, &Component::OnEnable);
  }
}

void SceneManager::OnBehaviourEnabledChanged(Component& component, bool enabled) {
  if (IsWakeSuppressed() || component.IsDestroyRequested() || !component.gameObject()->activeInHierarchy())
    return;
  HookScope hooks(*this);
  if (enabled) {
    if (!component._awoken) {
      component._awoken = true;
      Call(component, &Component::Awake);
    }
    if (!component.IsDestroyRequested() && !component._enabledCalled && component.IsActiveAndEnabled()) {
      component._enabledCalled = true;
      Call(component, &Component::OnEnable);
    }
  } else if (component._enabledCalled) {
    component._enabledCalled = false;
    Call(component, &Component::OnDisable);
  }
}

void SceneManager::CollectLiveComponents() {
  // The walk lists are kept from frame to frame and rebuilt only when the epoch has moved, so
  // whatever changes objects, components or their active state has to move it. A component's own
  // enabled switch need not: disabled ones are listed too and are checked just before each hook.
  if (_walkEpoch == Detail::HierarchyEpoch) return;
  _fixedWalk.clear();
  _updateWalk.clear();
  _lateWalk.clear();
  auto collect = [this](const Scene& scene) {
    for (const auto& object : scene._objects) {
      if (object->IsDestroyRequested() || !object->activeInHierarchy()) continue;
      for (const auto& owned : object->_components) {
        Component* c = owned.get();
        if (!c->_frameHooksKnown) {
          c->_frameHooks = Detail::OverriddenFrameHooks(*c);
          c->_frameHooksKnown = true;
        }
        if ((c->_frameHooks & Detail::HookFixedUpdate) != 0) _fixedWalk.push_back(c);
        // A component that has not started is listed here even without an Update of its own,
        // because this list also drives Start. Once started it may stay until the next rebuild, so
        // Update() tests the hook bit again.
        if ((c->_frameHooks & Detail::HookUpdate) != 0 || !c->_started) _updateWalk.push_back(c);
        if ((c->_frameHooks & Detail::HookLateUpdate) != 0) _lateWalk.push_back(c);
      }
    }
  };
  collect(*_dontDestroy);
  for (const auto& scene : _scenes) collect(*scene);
  _walkEpoch = Detail::HierarchyEpoch;
}

namespace {

// Each collected component's object was active when collected: while no hook has changed the hierarchy
// since (collected: the epoch then), only the component's own flag can differ.
bool IsCollectedActive(const Component& component, std::uint64_t collected) {
  // If the lists were collected at epoch 7 and a hook then switches some object off, the epoch
  // moves on from 7 and the full test is used for the rest of the walk.
  return collected == Detail::HierarchyEpoch ? component.IsEnabledSelf() : component.IsActiveAndEnabled();
}

}  // namespace

// The walks go by index: a hook that runs a frame step of its own refills the lists under them.
void SceneManager::Update() {
  HookScope hooks(*this);
  // Delayed calls that are due run before the lists are made, so objects they create or switch off
  // are already taken into account in this step.
  MonoBehaviour::RunDueInvokes(Clock::Default().Time());
  CollectLiveComponents();
  const std::uint64_t collected = _walkEpoch;
  // Whatever a hook destroys (Destroy, DestroyImmediate, a scene load or unload) stays in memory until
  // the step ends and is marked, so every entry is checked again before its hook.
  for (std::size_t i = 0; i < _updateWalk.size(); ++i) {
    Component* c = _updateWalk[i];
    if (!c->IsDestroyRequested() && !c->_started && IsCollectedActive(*c, collected)) {
      c->_started = true;
      Call(*c, &Component::Start);
    }
  }
  for (std::size_t i = 0; i < _updateWalk.size(); ++i) {
    Component* c = _updateWalk[i];
    // The _started test keeps out components that were disabled during the first pass and so
    // missed their Start, should a later hook have enabled them since.
    if ((c->_frameHooks & Detail::HookUpdate) != 0 && !c->IsDestroyRequested() && c->_started &&
        IsCollectedActive(*c, collected))
      Call(*c, &Component::Update);
  }
}

void SceneManager::FixedUpdate() {
  {
    // The inner block ends this hook scope before physics is stepped, so the simulation comes
    // after the fixed hooks and outside their scope.
    HookScope hooks(*this);
    CollectLiveComponents();
    const std::uint64_t collected = _walkEpoch;
    for (std::size_t i = 0; i < _fixedWalk.size(); ++i) {
      Component* c = _fixedWalk[i];
      if (!c->IsDestroyRequested() && c->_started && IsCollectedActive(*c, collected))
        Call(*c, &Component::FixedUpdate);
    }
  }
  Physics::Simulate();
}

void SceneManager::LateUpdate() {
  HookScope hooks(*this);
  CollectLiveComponents();
  const std::uint64_t collected = _walkEpoch;
  for (std::size_t i = 0; i < _lateWalk.size(); ++i) {
    Component* c = _lateWalk[i];
    if (!c->IsDestroyRequested() && c->_started && IsCollectedActive(*c, collected))
      Call(*c, &Component::LateUpdate);
  }
}

void SceneManager::EndOfFrame() {
  HookScope hooks(*this);
  while (!_destroyQueue.empty()) {  // OnDestroy hooks may ask for more
    // Swapping gives the loop a list of its own: hooks that queue more objects add to
    // _destroyQueue, and the outer loop picks those up in another round of the same frame. The two
    // vectors also trade their memory, so neither has to grow anew each frame.
    _destroying.swap(_destroyQueue);
    for (int id : _destroying) {
      // Ids are queued instead of pointers because an object may have been destroyed and freed
      // before the frame ends; the lookup then finds nothing and the entry is passed over.
      if (EngineObject* object = EngineObject::FindObjectFromInstanceID(id)) DestroyNow(*object);
    }
    _destroying.clear();
  }
}

void SceneManager::QueueDestroy(EngineObject& object) {
  if (dynamic_cast<Transform*>(&object) != nullptr) {
    LogOutput::Log(LogType::Error, "Destroying the transform component is not permitted", &object);
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    // The whole subtree counts as gone from now on, as it will be at the end of the frame.
    std::vector<GameObject*> subtree;
    CollectSubtree(*go, subtree);
    // This only marks; hooks and removal wait for EndOfFrame. From here the frame walks pass these
    // components by, so a queued object gets no further Update in the same frame.
    for (GameObject* member : subtree) {
      member->_destroyRequested = true;
      for (const auto& component : member->_components) component->_destroyRequested = true;
    }
  }
  object._destroyRequested = true;
  _destroyQueue.push_back(object.GetInstanceID());
  Detail::HierarchyChanged();
}

void SceneManager::DestroyNow(EngineObject& object) {
  if (object._destroyed) return;  // already gone (its memory waits for the end of the step)
  HookScope hooks(*this);
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyObjectTree(*go);
  } else if (auto* component = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(component) != nullptr) {
      LogOutput::Log(LogType::Error, "Destroying the transform component is not permitted", component);
      return;
    }
    DestroyComponent(*component);
  }
}

std::vector<Component*> SceneManager::SnapshotComponents(const GameObject& object) {
  std::vector<Component*> components;
  components.reserve(object._components.size());
  for (const auto& c : object._components) components.push_back(c.get());
  return components;
}

void SceneManager::DestroyComponent(Component& component) {
  if (component._destroyed) return;
  HookScope hooks(*this);
  component._destroyRequested = true;
  // OnDisable comes first and then OnDestroy, each only when its counterpart ran: a component that
  // never woke goes without either. Clearing each flag before the call keeps a hook that destroys
  // its own component from being called twice.
  if (component._enabledCalled) {
    component._enabledCalled = false;
    Call(component, &Component::OnDisable);
  }
  if (component._awoken) {
    component._awoken = false;
    Call(component, &Component::OnDestroy);
  }
  if (component._destroyed) return;  // its own hook destroyed the object under it
  component._destroyed = true;
  auto& list = component.gameObject()->_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it == list.end()) return;
  // Ownership passes to the dead list, so the component's memory outlives the hooks still on the
  // stack.
  _deadComponents.push_back(std::move(*it));
  list.erase(it);
  Detail::HierarchyChanged();
}

void SceneManager::DestroyObjectTree(GameObject& root) {
  if (root._destroyed) return;
  HookScope hooks(*this);
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // The whole tree is marked before the first hook, so a parent's hook already sees its children
  // as going, and none of them is woken or updated meanwhile.
  for (GameObject* object : subtree) {
    object->_destroyRequested = true;
    for (const auto& c : object->_components) c->_destroyRequested = true;
  }
  for (GameObject* object : subtree) {
    if (object->_destroyed) continue;  // a hook destroyed it on its own
    for (Component* c : SnapshotComponents(*object)) {
      if (c->_destroyed) continue;
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        Call(*c, &Component::OnDisable);
      }
      if (c->_awoken) {
        c->_awoken = false;
        Call(*c, &Component::OnDestroy);
      }
    }
  }
  if (root._destroyed) return;  // a hook unloaded the scene or destroyed the root meanwhile
  // Hooks may have added children; everything below the root goes.
  subtree.clear();
  CollectSubtree(root, subtree);
  // A surviving parent must drop its link to the root, or its child list would point to freed
  // memory. Links inside the tree are left alone, as both ends go together.
  if (Transform* parent = root.transform().parent()) {
    auto& siblings = parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform()), siblings.end());
    root.transform()._parent = nullptr;
    Detail::HierarchyChanged();
  }
  // Read only now, since a hook may have moved the root to another scene.
  Scene* scene = root.scene();
  const std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
  auto& objects = scene->_objects;
  for (auto& object : objects) {
    if (doomed.count(object.get()) == 0) continue;
    object->_destroyRequested = true;
    object->_destroyed = true;
    for (const auto& c : object->_components) {
      c->_destroyRequested = true;
      c->_destroyed = true;
    }
    _deadObjects.push_back(std::move(object));
  }
  objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
  Detail::HierarchyChanged();
}

void SceneManager::MoveSubtree(GameObject& root, Scene& target) {
  Scene* source = root.scene();
  // Moving to the scene it is already in would append to the very list being walked, so that case
  // ends here.
  if (source == &target || source == nullptr) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  const std::unordered_set<GameObject*> moving(subtree.begin(), subtree.end());
  for (auto& object : source->_objects) {
    if (moving.count(object.get()) == 0) continue;
    // Objects keep their addresses, since only the owning pointers change lists; parent links and
    // pointers to these objects stay valid.
    object->_scene = &target;
    Detail::HierarchyChanged();
    target._objects.push_back(std::move(object));
  }
  source->_objects.erase(std::remove(source->_objects.begin(), source->_objects.end(), nullptr),
                         source->_objects.end());
}

// [SECTION] SceneManager: JSON descriptions

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  // The place is built up on the way down, giving messages such as "Scene
  // Town/Door<Platform.Rigidbody>.mass: expected a number".
  throw SceneLoadError(where + ": " + what);
}

template <class V>
void StoreInteger(const Json& value, void* slot, const std::string& where) {
  if (!value.is_number_integer()) Fail(where, "expected an integer");
  if constexpr (std::is_signed_v<V>) {
    // The parser keeps non-negative integers as unsigned 64-bit values, and reading one above the
    // signed maximum as int64 would wrap: 18446744073709551615 would come out as -1 and pass the
    // range test below. That is why this check comes first.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) {
      Fail(where, "number out of range");
    }
    const std::int64_t v = value.get<std::int64_t>();
    if (v < std::numeric_limits<V>::min() || v > std::numeric_limits<V>::max())
      Fail(where, "number out of range");
    *static_cast<V*>(slot) = static_cast<V>(v);
  } else {
    // The parser keeps negative numbers as signed, so this turns away -1 before it could be read
    // as a huge value.
    if (!value.is_number_unsigned()) Fail(where, "number out of range");
    const std::uint64_t v = value.get<std::uint64_t>();
    if (v > std::numeric_limits<V>::max()) Fail(where, "number out of range");
    *static_cast<V*>(slot) = static_cast<V>(v);
  }
}

// Reference fields name an object of the scene or prefab being built by path ("Root/Child"), or a
// component on it ({"path": "Root/Child", "type": "<full class name>"}), resolved once all is built; or
// an asset by key ({"asset": "<key>"}) through SceneAssets, resolved at once and kept with the build.
struct PendingReference {
  // Points into the component being filled. The component is on the heap and only its ownership
  // moves during the build, and collections are sized before their elements are stored, so the
  // address still holds when the reference is resolved.
  void* slot;
  const ReferenceSlotOps* ops;
  std::string path;
  std::string type;
  std::string where;
};
// These are the lists of the build now running on this thread, or null outside of one.
// ReferenceScope sets them, so the storing functions below need no extra argument for them.
thread_local std::vector<PendingReference>* pendingReferences = nullptr;
thread_local std::vector<std::shared_ptr<EngineObject>>* heldAssets = nullptr;

// The asset an {"asset": key} names; never null.
std::shared_ptr<EngineObject> LoadNamedAsset(const Json& key, const std::string& where) {
  if (!key.is_string()) Fail(where, "\"asset\" must be a key text");
  const std::string name = key.get<std::string>();
  if (!SceneAssets::HasLoader()) Fail(where, "no asset loader for \"" + name + "\"");
  std::shared_ptr<EngineObject> asset = SceneAssets::Load(name);
  if (asset == nullptr) Fail(where, "no asset \"" + name + "\"");
  return asset;
}

void StoreAssetReference(const TypeDesc& type, void* slot, const Json& key, const std::string& where) {
  std::shared_ptr<EngineObject> asset = LoadNamedAsset(key, where);
  const std::string name = key.get<std::string>();
  if (!type.RefOps->Accepts(asset.get())) Fail(where, "asset \"" + name + "\" is not of the field's type");
  // The field is given an instance id, which does not own the asset, so something else must keep
  // the asset alive: the build's list takes it, and the scene or the prefab store takes over that
  // list.
  type.RefOps->SetId(slot, asset->GetInstanceID());
  if (heldAssets != nullptr) heldAssets->push_back(std::move(asset));
}

void StoreReference(const TypeDesc& type, void* slot, const Json& value, const std::string& where) {
  if (value.is_null()) {
    type.RefOps->SetId(slot, 0);
    return;
  }
  if (value.is_object() && value.contains("asset"))
    return StoreAssetReference(type, slot, value["asset"], where);
  // The object may come later in the same description, so the field is left as it is for now and
  // filled by Resolve.
  PendingReference pending{slot, type.RefOps, {}, {}, where};
  if (value.is_string()) {
    pending.path = value.get<std::string>();
  } else if (value.is_object() && value.contains("path") && value["path"].is_string()) {
    pending.path = value["path"].get<std::string>();
    if (auto t = value.find("type"); t != value.end()) {
      if (!t->is_string()) Fail(where, "reference \"type\" must be a text");
      pending.type = t->get<std::string>();
    }
  } else {
    Fail(where, "expected a reference: a path, {\"path\", \"type\"}, {\"asset\"} or null");
  }
  if (pendingReferences == nullptr) Fail(where, "references can only be set in scenes and prefabs");
  pendingReferences->push_back(std::move(pending));
}

// {"colorKeys": [{"color": {"r", "g", "b"}, "time"}, ...], "alphaKeys": [{"alpha", "time"}, ...]}, the keys
// in any order. A key without its numbers, or timed outside 0 … 1, is refused rather than read as 0, and
// so is a misspelt list, which would otherwise leave the gradient white.
void StoreGradient(Gradient& slot, const Json& value, const std::string& where) {
  if (!value.is_object()) Fail(where, "expected a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}");
  for (const auto& item : value.items()) {
    if (item.key() != "colorKeys" && item.key() != "alphaKeys")
      Fail(where, "no \"" + item.key() + "\" in a gradient (\"colorKeys\", \"alphaKeys\")");
  }
  const auto number = [](const Json& object, const char* name, const std::string& at) {
    const auto found = object.is_object() ? object.find(name) : object.end();
    if (found == object.end() || !found->is_number())
      Fail(at, std::string("expected a number \"") + name + "\"");
    return found->get<float>();
  };
  const auto time = [&](const Json& key, const std::string& at) {
    const float t = number(key, "time", at);
    if (!(t >= 0.0f && t <= 1.0f)) Fail(at, "a gradient key's time must be within 0 and 1");
    return t;
  };
  // Calls read(key, where) for each entry of the list, when the list is there.
  const auto eachKey = [&](const char* list, const auto& read) {
    const auto found = value.find(list);
    if (found == value.end()) return;
    const std::string at = where + "." + list;
    if (!found->is_array()) Fail(at, "expected an array of keys");
    for (std::size_t i = 0; i < found->size(); ++i) read((*found)[i], at + "[" + std::to_string(i) + "]");
  };
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  eachKey("colorKeys", [&](const Json& key, const std::string& at) {
    const auto color = key.is_object() ? key.find("color") : key.end();
    if (color == key.end() || !color->is_object()) Fail(at, "expected \"color\": {\"r\", \"g\", \"b\"}");
    const std::string colorAt = at + ".color";
    // Alpha is fixed at 1 here, as transparency has its own list of keys and times.
    const Color c{number(*color, "r", colorAt), number(*color, "g", colorAt), number(*color, "b", colorAt),
                  1.0f};
    colors.push_back({c, time(key, at)});
  });
  eachKey("alphaKeys", [&](const Json& key, const std::string& at) {
    alphas.push_back({number(key, "alpha", at), time(key, at)});
  });
  // The gradient is changed only after the whole description has been read, so a refused key
  // leaves it as it was.
  slot.SetKeys(std::move(colors), std::move(alphas));
}

// Vectors and quaternions are [x, y, ...] rows (quaternions x, y, z, w); sprites and materials are keys;
// sound clips are {"asset": key}, as reference fields name assets.
void StorePlainValue(const ValueSlotOps& ops, void* slot, const Json& value, const std::string& where) {
  // Number rows are handled before the null test, so null is refused for a vector, while the kinds
  // below take it as empty.
  if (ops.FloatCount > 0) {
    const auto count = static_cast<std::size_t>(ops.FloatCount);
    if (!value.is_array() || value.size() != count)
      Fail(where, "expected an array of " + std::to_string(count) + " numbers");
    // Four places cover the longest row, a quaternion; FloatCount must not be above 4.
    float row[4] = {};
    for (std::size_t i = 0; i < count; ++i) {
      if (!value[i].is_number()) Fail(where, "expected an array of " + std::to_string(count) + " numbers");
      row[i] = value[i].get<float>();
    }
    ops.SetFloats(slot, row);
    return;
  }
  if (value.is_null()) return ops.Clear(slot);
  if (ops.SetAsset != nullptr) {
    if (!value.is_object() || value.size() != 1 || !value.contains("asset"))
      Fail(where, "expected an asset {\"asset\": \"<key>\"} or null");
    if (!ops.SetAsset(slot, LoadNamedAsset(value["asset"], where)))
      Fail(where, "asset \"" + value["asset"].get<std::string>() + "\" is not of the field's type");
    return;
  }
  if (ops.SetKey == nullptr) Fail(where, "field type cannot be set from a description");
  if (!value.is_string()) Fail(where, "expected a key text or null");
  ops.SetKey(slot, value.get<std::string>());
}

// Writes one JSON value into the field at slot, choosing by the described type and calling itself
// for collection elements and record fields. The slot must point to a live value of that type, as
// it is cast without a check. Cases that can store a value return; whatever breaks out of the
// switch ends at the refusal below it.
void StoreValue(const TypeDesc& type, void* slot, const Json& value, const std::string& where) {
  switch (type.Kind) {
    case EValueKind::Primitive:
      switch (type.Primitive) {
        case EPrimitive::Bool:
          if (!value.is_boolean()) Fail(where, "expected true or false");
          *static_cast<bool*>(slot) = value.get<bool>();
          return;
        case EPrimitive::SByte:
          return StoreInteger<std::int8_t>(value, slot, where);
        case EPrimitive::Byte:
          return StoreInteger<std::uint8_t>(value, slot, where);
        case EPrimitive::Int16:
          return StoreInteger<std::int16_t>(value, slot, where);
        case EPrimitive::UInt16:
          return StoreInteger<std::uint16_t>(value, slot, where);
        case EPrimitive::Int32:
          return StoreInteger<std::int32_t>(value, slot, where);
        case EPrimitive::UInt32:
          return StoreInteger<std::uint32_t>(value, slot, where);
        case EPrimitive::Int64:
          return StoreInteger<std::int64_t>(value, slot, where);
        case EPrimitive::UInt64:
          return StoreInteger<std::uint64_t>(value, slot, where);
        case EPrimitive::Single:
          if (!value.is_number()) Fail(where, "expected a number");
          *static_cast<float*>(slot) = value.get<float>();
          return;
        case EPrimitive::Double:
          if (!value.is_number()) Fail(where, "expected a number");
          *static_cast<double*>(slot) = value.get<double>();
          return;
        case EPrimitive::String:
          if (!value.is_string()) Fail(where, "expected a text");
          *static_cast<std::string*>(slot) = value.get<std::string>();
          return;
      }
      break;
    case EValueKind::Enum: {
      const EnumType* enumType = type.Native ? EnumCatalogue::Find(*type.Native) : nullptr;
      std::int64_t number = 0;
      if (value.is_string()) {
        // Names need the registered enumeration to be translated; a number is stored even when the
        // type is not registered.
        if (enumType == nullptr) Fail(where, "enumeration is not registered");
        auto parsed = enumType->Parse(value.get<std::string>());
        if (!parsed) Fail(where, "unknown enumeration value \"" + value.get<std::string>() + "\"");
        number = *parsed;
      } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
      } else {
        Fail(where, "expected an enumeration name or number");
      }
      // A one-byte enumeration with the value 3 copies the byte 03 and leaves its neighbours
      // alone; copying all eight bytes would write over what lies beside it.
      std::memcpy(slot, &number, static_cast<std::size_t>(type.EnumSize));  // little-endian: low bytes
      return;
    }
    case EValueKind::Collection: {
      if (!value.is_array()) Fail(where, "expected an array");
      type.CollectionOps->Resize(slot, value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        StoreValue(*type.Element, type.CollectionOps->At(slot, i), value[i],
                   where + "[" + std::to_string(i) + "]");
      }
      return;
    }
    case EValueKind::Record: {
      // Special records are picked out first: references, gradients and plain values have
      // notations of their own, and what is left is read field by field through the catalogue.
      if (type.RefOps != nullptr) return StoreReference(type, slot, value, where);
      if (type.Native == std::type_index(typeid(Gradient))) {
        if (value.is_null()) return type.ResetRecord(slot);
        return StoreGradient(*static_cast<Gradient*>(slot), value, where);
      }
      if (type.ValueOps != nullptr) return StorePlainValue(*type.ValueOps, slot, value, where);
      if (!value.is_object()) Fail(where, "expected an object");
      const ClassInfo* record = ComponentCatalogue().Resolve(type);
      if (record == nullptr) Fail(where, "record type is not in the component catalogue");
      // Fields that are not named keep their present values, so a description needs to list just
      // what differs.
      for (const auto& [key, item] : value.items()) {
        const FieldInfo* field = record->FindField(key);
        if (field == nullptr) Fail(where, "no field \"" + key + "\" in " + record->FullName());
        StoreValue(field->Type(), field->Address(slot), item, where + "." + key);
      }
      return;
    }
    case EValueKind::AnimationCurve: {
      // {"keys": [{"m_Time": t, "m_Value": v, "m_InTangent": a, "m_OutTangent": b}, ...]}, the keys in
      // any order; a key without time or value is refused rather than read as 0.
      const auto keys = value.is_object() ? value.find("keys") : value.end();
      if (!value.is_object() || keys == value.end() || !keys->is_array())
        Fail(where, "expected {\"keys\": [...]}");
      std::vector<Keyframe> frames;
      for (const Json& key : *keys) {
        const auto number = [&](const char* name, bool required) -> float {
          const auto found = key.is_object() ? key.find(name) : key.end();
          if (found == key.end() || !found->is_number()) {
            if (required) Fail(where, std::string("a curve key needs a number ") + name);
            return 0.0f;
          }
          return found->get<float>();
        };
        Keyframe frame;
        frame.time = number("m_Time", true);
        frame.value = number("m_Value", true);
        frame.inTangent = number("m_InTangent", false);
        frame.outTangent = number("m_OutTangent", false);
        frames.push_back(frame);
      }
      static_cast<AnimationCurve*>(slot)->SetKeys(std::move(frames));
      return;
    }
    case EValueKind::Class:
      break;
  }
  Fail(where, "field type cannot be set from a description");
}

glm::vec3 ReadVec3(const Json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 3) Fail(where, "expected [x, y, z]");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!value[static_cast<std::size_t>(i)].is_number()) Fail(where, "expected [x, y, z]");
    v[i] = value[static_cast<std::size_t>(i)].get<float>();
  }
  return v;
}

// Collects the references of one build and resolves them against its roots.
class ReferenceScope {
 public:
  // The outer lists are put back when the scope ends, also by an exception, so a build started
  // inside another collects its own references and the outer one then goes on with its list.
  ReferenceScope() : _outer(pendingReferences), _outerAssets(heldAssets) {
    pendingReferences = &_pending;
    heldAssets = &_assets;
  }
  ~ReferenceScope() {
    pendingReferences = _outer;
    heldAssets = _outerAssets;
  }
  // The assets the build named, for the scene that keeps them.
  std::vector<std::shared_ptr<EngineObject>> TakeAssets() { return std::move(_assets); }
  ReferenceScope(const ReferenceScope&) = delete;
  ReferenceScope& operator=(const ReferenceScope&) = delete;

  void Resolve(const std::vector<GameObject*>& roots) {
    for (const PendingReference& ref : _pending) {
      // The exact path is tried first. With a root House that has a child Door, "House/Door" is
      // found here and plain "Door" by the search below, provided that no other object in the
      // build has that name.
      GameObject* object = Find(roots, ref.path);
      if (object == nullptr && ref.path.find('/') == std::string::npos) {
        // A bare name that is no root: the one object of that name anywhere in the build.
        std::vector<GameObject*> named;
        for (GameObject* root : roots) CollectNamed(*root, ref.path, named);
        if (named.size() > 1) Fail(ref.where, "more than one object is named \"" + ref.path + "\"");
        if (!named.empty()) object = named.front();
      }
      if (object == nullptr) Fail(ref.where, "no object at \"" + ref.path + "\"");
      const EngineObject* target = nullptr;
      // A named type picks the first component whose class matches it; without one, the object
      // itself is taken if the field accepts it, and otherwise its first component that fits.
      if (!ref.type.empty()) {
        const ClassInfo* info = ComponentCatalogue().Find(ref.type);
        if (info == nullptr) Fail(ref.where, "unknown component type \"" + ref.type + "\"");
        for (const auto& c : object->Components()) {
          const ClassInfo* own = ComponentCatalogue().ClassOf(*c);
          if (own != nullptr && own->IsSubclassOf(*info)) {
            target = c.get();
            break;
          }
        }
      } else if (ref.ops->Accepts(object)) {
        target = object;
      } else {
        for (const auto& c : object->Components()) {
          if (ref.ops->Accepts(c.get())) {
            target = c.get();
            break;
          }
        }
      }
      // The field is asked here because a named type was matched against the catalogue alone and
      // may not fit it.
      if (target == nullptr || !ref.ops->Accepts(target))
        Fail(ref.where, "nothing of the field's type at \"" + ref.path + "\"");
      ref.ops->SetId(ref.slot, target->GetInstanceID());
    }
  }

 private:
  static void CollectNamed(GameObject& object, const std::string& name, std::vector<GameObject*>& out) {
    if (object.name == name) out.push_back(&object);
    for (Transform* child : object.transform().Children()) CollectNamed(*child->gameObject(), name, out);
  }

  static GameObject* Find(const std::vector<GameObject*>& roots, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test lets the end position through, so an empty path gives one empty part and parts[0]
    // exists; "A/" gives "A" and an empty name.
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    GameObject* current = nullptr;
    for (GameObject* root : roots) {
      // The first match is taken at each level and not reconsidered: with two roots named A, a
      // child under the second is not reached by its path.
      if (root->name == parts[0]) {
        current = root;
        break;
      }
    }
    for (std::size_t i = 1; current != nullptr && i < parts.size(); ++i) {
      GameObject* next = nullptr;
      for (Transform* child : current->transform().Children()) {
        if (child->gameObject()->name == parts[i]) {
          next = child->gameObject();
          break;
        }
      }
      current = next;
    }
    return current;
  }

  std::vector<PendingReference> _pending;
  std::vector<PendingReference>* _outer;
  std::vector<std::shared_ptr<EngineObject>> _assets;
  std::vector<std::shared_ptr<EngineObject>>* _outerAssets;
};

}  // namespace

GameObject& SceneManager::BuildFromJson(const void* node, Scene& scene, Transform* parent,
                                        const std::string& where) {
  // Builds one object and, by calling itself, its children, parents first. The caller passes a
  // pointer to a Json value, which is cast back here without a check. A refusal throws and leaves
  // the half-built object in the scene passed in, which is why the loaders build into one that is
  // still set aside.
  const Json& j = *static_cast<const Json*>(node);
  if (!j.is_object()) Fail(where, "expected an object");
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) Fail(where, "\"name\" is missing or not a text");
  const std::string here = where + "/" + name->get<std::string>();
  static const std::unordered_set<std::string> keys = {"name",     "active", "layer",      "position",
                                                       "rotation", "scale",  "components", "children"};
  for (const auto& [key, value] : j.items()) {
    (void)value;
    // A misspelt key such as "postion" stops the load here instead of being passed over.
    if (keys.count(key) == 0) Fail(here, "unknown key \"" + key + "\"");
  }

  GameObject* object = GameObject::Create(name->get<std::string>(), &scene);
  if (parent != nullptr) object->transform().SetParent(parent);
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) Fail(here, "\"active\" must be true or false");
    object->SetActive(it->get<bool>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    // Tested as 64 bits, because reading straight into an int could turn 4294967296 into 0, a
    // valid layer.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() >= GameObject::LayerCount) {
      Fail(here, "\"layer\" must be 0 to 31");
    }
    object->SetLayer(it->get<int>());
  }
  if (auto it = j.find("position"); it != j.end())
    object->transform().localPosition = ReadVec3(*it, here + ".position");
  if (auto it = j.find("scale"); it != j.end())
    object->transform().localScale = ReadVec3(*it, here + ".scale");
  if (auto it = j.find("rotation"); it != j.end()) {
    if (!it->is_array() || it->size() != 4) Fail(here + ".rotation", "expected [x, y, z, w]");
    float q[4];
    for (std::size_t i = 0; i < 4; ++i) {
      if (!(*it)[i].is_number()) Fail(here + ".rotation", "expected [x, y, z, w]");
      q[i] = (*it)[i].get<float>();
    }
    // The description lists w last, while glm's constructor takes it first. Normalising turns [0,
    // 0, 0, 2] into the unit rotation [0, 0, 0, 1].
    object->transform().localRotation = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
  }
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) Fail(here, "\"components\" must be an array");
    for (const Json& entry : *it) {
      auto type = entry.is_object() ? entry.find("type") : entry.end();
      if (!entry.is_object() || type == entry.end() || !type->is_string())
        Fail(here, "component without \"type\"");
      const std::string typeName = type->get<std::string>();
      const std::string at = here + "<" + typeName + ">";
      const ClassInfo* info = ComponentCatalogue().Find(typeName);
      if (info == nullptr) Fail(at, "unknown component type");
      // The new component is owned here while its fields are read, so a refused field frees it.
      std::unique_ptr<Object> created = info->Create();
      auto* component = dynamic_cast<Component*>(created.get());
      if (component == nullptr || dynamic_cast<Transform*>(component) != nullptr) {
        Fail(at, "not a component that can be added");
      }
      if (auto fields = entry.find("fields"); fields != entry.end()) {
        if (!fields->is_object()) Fail(at, "\"fields\" must be an object");
        for (const auto& [key, value] : fields->items()) {
          const FieldInfo* field = info->FindField(key);
          if (field == nullptr) Fail(at, "no field \"" + key + "\"");
          // Fields are filled before the component joins its object, so their values are in place
          // before any of its lifecycle hooks.
          StoreValue(field->Type(), field->Address(static_cast<Object*>(component)), value, at + "." + key);
        }
      }
      created.release();
      object->AddComponent(std::unique_ptr<Component>(component));
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) Fail(here, "\"children\" must be an array");
    for (const Json& child : *it) BuildFromJson(&child, scene, &object->transform(), here);
  }
  return *object;
}

double SceneManager::TimeSinceLevelLoad() const {
  return Clock::Default().Time() - _levelLoadTime;
}

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  const std::string path = ScenesPath + "/" + std::string(name) + ".json";
  return LoadSceneFromJson(std::string(name), ReadFile(path), mode);
}

struct SceneManager::ParsedScene {
  std::string text;
  Json document;
};

Scene& SceneManager::LoadSceneFromJson(std::string name, std::string_view text, LoadSceneMode mode) {
  // Held here: a hook of the build may load this scene again and replace the cache entry.
  std::shared_ptr<const ParsedScene> parsed;
  // The whole text is compared, not just the name, so a changed text under the same name is parsed
  // again and replaces the entry.
  if (const auto it = _parsedScenes.find(name); it != _parsedScenes.end() && it->second->text == text) {
    parsed = it->second;
  } else {
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) Fail("Scene " + name, "malformed JSON");
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
      Fail("Scene " + name, "expected {\"objects\": [...]}");
    }
    parsed = std::make_shared<const ParsedScene>(ParsedScene{std::string(text), std::move(document)});
    _parsedScenes[name] = parsed;
  }
  const Json& document = parsed->document;
  // Built aside, so a failure leaves the loaded scenes as they were.
  auto scene = std::make_unique<Scene>(*this, name, false);
  {
    BuildScope build(*this);
    ReferenceScope references;
    for (const Json& object : document.at("objects"))
      BuildFromJson(&object, *scene, nullptr, "Scene " + name);
    // This waits until the roots are built, because a reference may point to an object that comes
    // later in the list.
    references.Resolve(scene->GetRootGameObjects());
    for (auto& asset : references.TakeAssets()) scene->_assets.push_back(std::move(asset));
  }
  HookScope hooks(*this);
  if (mode == LoadSceneMode::Single) {
    // Reset before the old scenes' hooks run, so TimeSinceLevelLoad counts from here for them too;
    // an additive load leaves the time as it was.
    _levelLoadTime = Clock::Default().Time();
    // The scenes to replace are fixed now; OnDestroy hooks may load or unload scenes of their own.
    std::vector<Scene*> old;
    for (const auto& loadedScene : _scenes) old.push_back(loadedScene.get());
    // The scene loaded last goes first. Each entry is looked up by address before use, as a hook
    // of another scene may have unloaded it.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
      const bool stillLoaded =
          std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == *it; });
      if (!stillLoaded) continue;
      for (GameObject* root : (*it)->GetRootGameObjects()) DestroyObjectTree(*root);
      // Searched anew, since hooks may have changed the list. The scene is taken out directly
      // instead of through DropScene, which could pick another active scene or make an Untitled
      // one just before the new scene takes over.
      auto at = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == *it; });
      if (at == _scenes.end()) continue;
      _deadScenes.push_back(std::move(*at));
      _scenes.erase(at);
    }
  }
  // The scene is listed and active before its hooks run, so that Awake and OnEnable can already
  // find it by name.
  Scene& loaded = Adopt(std::move(scene));
  _active = &loaded;
  for (GameObject* root : loaded.GetRootGameObjects()) OnActivated(*root);
  // A hook of the new scene may have replaced or unloaded it already; its memory goes with this scope.
  const bool kept =
      std::any_of(_scenes.begin(), _scenes.end(), [&](const auto& s) { return s.get() == &loaded; });
  return kept ? loaded : *_active;
}

const GameObject& SceneManager::LoadPrefab(std::string_view name) {
  // A cached prefab is returned without looking at the file, so later edits of the file do not
  // show in this manager.
  if (auto it = _prefabCache.find(std::string(name)); it != _prefabCache.end()) return *it->second;
  const std::string path = PrefabsPath + "/" + std::string(name) + ".json";
  return LoadPrefabFromJson(std::string(name), ReadFile(path));
}

const GameObject& SceneManager::LoadPrefabFromJson(std::string name, std::string_view text) {
  if (auto it = _prefabCache.find(name); it != _prefabCache.end()) return *it->second;
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) Fail("Prefab " + name, "malformed JSON");
  if (!document.is_object() || !document.contains("object"))
    Fail("Prefab " + name, "expected {\"object\": {...}}");
  return LoadPrefabFromObject(std::move(name), document["object"]);
}

const GameObject* SceneManager::CachedPrefab(std::string_view name) const {
  const auto it = _prefabCache.find(std::string(name));
  return it != _prefabCache.end() ? it->second : nullptr;
}

const GameObject& SceneManager::LoadPrefabFromObject(std::string name, const Json& object) {
  if (auto it = _prefabCache.find(name); it != _prefabCache.end()) return *it->second;
  // The prefab is built in a scene of its own, so a failed build is freed with it and the prefab
  // store stays as it was.
  Scene staging(*this, name, true);
  GameObject* root = nullptr;
  {
    BuildScope build(*this);
    ReferenceScope references;
    root = &BuildFromJson(&object, staging, nullptr, "Prefab " + name);
    references.Resolve({root});
    // The staging scene ends with this call, so the assets go to the store, where the prefab will
    // live.
    for (auto& asset : references.TakeAssets()) _prefabs->_assets.push_back(std::move(asset));
  }
  MoveSubtree(*root, *_prefabs);
  _prefabCache.emplace(std::move(name), root);
  return *root;
}

}  // namespace Platform
