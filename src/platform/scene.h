// Scenes of the engine stand-in and the scene manager that owns them: drives the component lifecycle
// once per frame (Update, LateUpdate, deferred destroys at the end of the frame), loads scenes and prefabs
// from their JSON descriptions under content/, and keeps the scene that survives single-mode loads.
// Main thread only.
//
// Scene file (content/scenes/<name>.json):   {"objects": [ <object>, ... ]}
// Prefab file (content/prefabs/<name>.json): {"object": <object>}
// <object>: {"name": "Root", "active": true, "layer": 0, "position": [x, y, z], "rotation": [x, y, z, w],
//            "scale": [x, y, z], "components": [{"type": "<full class name>", "fields": {"<field>": value}}],
//            "children": [ <object>, ... ]}
// Every key but "name" is optional. Component types come from ComponentCatalogue(); field values are
// JSON numbers, booleans, strings (also enumerations by name), arrays (collections) and objects (records).
// A reference field (ObjectRef) names an object of the same scene or prefab by path from its roots,
// "Root/Child", or a component on it, {"path": "Root/Child", "type": "<full class name>"}; null is none.
// A bare name that is no root names the one object of that name in the build (two of them: an error).
// A path with no object of the field's type there fails the load. A reference field may instead name a
// shared asset by key, {"asset": "<key>"}, through SceneAssets; the scene keeps it while it lives.
// A sound-clip field (std::shared_ptr<AudioClip>) names its clip asset the same way and holds it.
// A colour gradient field: {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 0}, "time": 0}, ...],
// "alphaKeys": [{"alpha": 1, "time": 0}, ...]}; either list may be left out (white, opaque), a key needs
// its numbers and a time in 0 … 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/game_object.h"

namespace Platform {

class FrameLoop;
class SceneManager;

enum class LoadSceneMode : std::uint8_t { Single = 0, Additive = 1 };

// A scene or prefab description that cannot be read; nothing of it is kept.
class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Assets that scene and prefab descriptions name by key in reference and sound-clip fields
// ({"asset": "<key>"}). The content layer installs the loader; without one, or for a key it does not
// know, the description fails to load. Process-wide; main thread only.
class SceneAssets {
 public:
  using Loader = std::function<std::shared_ptr<EngineObject>(std::string_view key)>;
  static void SetLoader(Loader loader) { LoaderSlot() = std::move(loader); }
  static bool HasLoader() { return static_cast<bool>(LoaderSlot()); }
  // The asset, or null when there is no loader or it knows no such key.
  static std::shared_ptr<EngineObject> Load(std::string_view key) {
    return LoaderSlot() ? LoaderSlot()(key) : nullptr;
  }

 private:
  static Loader& LoaderSlot() {
    static Loader loader;
    return loader;
  }
};

class Scene {
 public:
  Scene(SceneManager& manager, std::string name, bool isPrefabStore);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  SceneManager& Manager() const { return *_manager; }
  // Prefab templates live in a store that is never updated; their objects never wake.
  bool IsPrefabStore() const { return _isPrefabStore; }
  std::vector<GameObject*> GetRootGameObjects() const;
  std::size_t ObjectCount() const { return _objects.size(); }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;

  SceneManager* _manager;
  std::string _name;
  bool _isPrefabStore;
  std::vector<std::unique_ptr<GameObject>> _objects;   // every object of the scene, parents before children
  std::vector<std::shared_ptr<EngineObject>> _assets;  // named by its descriptions: kept while it lives
};

class SceneManager {
 public:
  SceneManager();
  // Destroys every object at once (OnDisable/OnDestroy run).
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The process manager, attached to FrameLoop::Main() when first used.
  static SceneManager& Main();
  // Destroys every object of the main manager and starts afresh (tests).
  static void ResetMainForTests();

  // [SECTION] Frame steps (the frame loop calls them; tests may call them directly)
  // The physics step: FixedUpdate of started active components, then the physics trigger pass and step
  // hooks (Physics::Simulate). Attached ahead of Update in the update phase.
  void FixedUpdate();
  void Update();      // Start for components not started yet, then Update
  void LateUpdate();  // LateUpdate of active components
  void EndOfFrame();  // runs the destroys asked for during the frame
  // Registers FixedUpdate, Update, LateUpdate and EndOfFrame with the loop's phases; Detach removes them.
  void AttachTo(FrameLoop& loop);
  void Detach();

  // [SECTION] Scenes
  Scene& ActiveScene() { return *_active; }
  void SetActiveScene(Scene& scene);
  Scene& CreateScene(std::string name);
  Scene* GetSceneByName(std::string_view name) const;
  Scene& DontDestroyOnLoadScene() { return *_dontDestroy; }
  Scene& PrefabStore() { return *_prefabs; }
  std::size_t SceneCount() const { return _scenes.size(); }  // loaded scenes, the two hidden ones excluded
  // The loaded scenes in load order, then the dont-destroy scene (never the prefab store).
  std::vector<Scene*> LiveScenes() const;

  // Reads <ScenesPath>/<name>.json. Single mode destroys every other loaded scene first (the
  // dont-destroy scene stays); the new scene becomes active. Throws SceneLoadError.
  // Loading, unloading and DestroyImmediate may be called from any lifecycle hook: what they destroy
  // runs its hooks at once and leaves the hierarchy, but its memory is kept until the outermost frame
  // step or hook returns, so the rest of that step skips it instead of touching freed objects.
  Scene& LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  Scene& LoadSceneFromJson(std::string name, std::string_view json,
                           LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects at once and drops it. The active scene passes to another loaded one.
  void UnloadScene(Scene& scene);
  // Game seconds (default clock) since the last Single-mode load; since the manager was made before one.
  double TimeSinceLevelLoad() const;

  // Template from <PrefabsPath>/<name>.json, read once and cached in the prefab store; Instantiate it.
  // Throws SceneLoadError.
  const GameObject& LoadPrefab(std::string_view name);
  const GameObject& LoadPrefabFromJson(std::string name, std::string_view json);
  // The same from an already parsed <object> (a bundle asset's "object" member), not copied.
  const GameObject& LoadPrefabFromObject(std::string name, const nlohmann::json& object);
  // The cached template of that name, or null: lets a loader skip reading a description it would not use.
  const GameObject* CachedPrefab(std::string_view name) const;

  std::string ScenesPath;   // default: <content>/scenes
  std::string PrefabsPath;  // default: <content>/prefabs

  // [SECTION] Used by GameObject, Transform and Component
  void QueueDestroy(EngineObject& object);
  void DestroyNow(EngineObject& object);
  void OnActivated(GameObject& object);    // the object became active in the hierarchy
  void OnDeactivated(GameObject& object);  // it stopped being active in the hierarchy
  void OnComponentAdded(Component& component);
  // Moves the object and its descendants into another scene (reparenting, DontDestroyOnLoad).
  void MoveSubtree(GameObject& root, Scene& target);
  void OnBehaviourEnabledChanged(Component& component, bool enabled);
  bool IsWakeSuppressed() const { return _suppressWake > 0; }
  // Builds without waking; the outermost scope wakes what it lists.
  struct BuildScope {
    explicit BuildScope(SceneManager& m) : manager(m) { ++manager._suppressWake; }
    ~BuildScope() { --manager._suppressWake; }
    SceneManager& manager;
  };

 private:
  friend class GameObject;
  friend class Transform;

  // Held by every entry that runs hooks; the outermost one frees what was destroyed meanwhile.
  struct HookScope {
    explicit HookScope(SceneManager& m) : manager(m) { ++manager._hookDepth; }
    ~HookScope() {
      if (--manager._hookDepth == 0) manager.FreeDestroyed();
    }
    SceneManager& manager;
  };
  void FreeDestroyed();
  void DropScene(Scene& scene);  // out of _scenes into the graveyard; the active scene passes on

  Scene& Adopt(std::unique_ptr<Scene> scene);
  void DestroyObjectTree(GameObject& object);
  void DestroyComponent(Component& component);
  static std::vector<Component*> SnapshotComponents(const GameObject& object);
  GameObject& BuildFromJson(const void* json, Scene& scene, Transform* parent, const std::string& where);
  // Refills the walk lists from the live, active objects of every loaded scene, unless nothing that
  // decides their content changed since the last fill (Detail::HierarchyEpoch).
  void CollectLiveComponents();

  std::vector<std::unique_ptr<Scene>> _scenes;
  std::unique_ptr<Scene> _dontDestroy;
  std::unique_ptr<Scene> _prefabs;
  Scene* _active = nullptr;
  std::unordered_map<std::string, GameObject*> _prefabCache;
  // Scene descriptions as last parsed, by scene name, kept with their text: a scene loaded again from the
  // same text (every battle start loads its map and battle scenes) is built without parsing it again.
  struct ParsedScene;
  std::unordered_map<std::string, std::shared_ptr<const ParsedScene>> _parsedScenes;
  std::vector<int> _destroyQueue;  // instance ids, in request order
  std::vector<int> _destroying;    // scratch of EndOfFrame
  // The frame walks, in scene order: what overrides FixedUpdate; what overrides Update or had not
  // started when collected; what overrides LateUpdate. Kept across frames while _walkEpoch is current;
  // entries may be destroyed or switched off since, so each is checked before its hook.
  std::vector<Component*> _fixedWalk;
  std::vector<Component*> _updateWalk;
  std::vector<Component*> _lateWalk;
  std::uint64_t _walkEpoch = ~std::uint64_t{0};  // never: the first step collects
  int _suppressWake = 0;
  int _hookDepth = 0;
  // Destroyed while hooks ran; freed by the outermost HookScope.
  std::vector<std::unique_ptr<GameObject>> _deadObjects;
  std::vector<std::unique_ptr<Component>> _deadComponents;
  std::vector<std::unique_ptr<Scene>> _deadScenes;
  FrameLoop* _loop = nullptr;
  double _levelLoadTime = 0;  // game time of the last Single-mode load
  std::uint64_t _loopHandlers[4] = {0, 0, 0, 0};
};

}  // namespace Platform
