// Game objects and transforms; see game_object.h. Main thread only.
#include "platform/game_object.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/hierarchy_epoch.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Platform {

// [SECTION] Transform

void Transform::SetParent(Transform* parent) {
  if (parent == _parent) return;
  // IsChildOf counts the transform itself, so this covers self-parenting too. It comes before any
  // change, so a throw leaves the hierarchy as it was.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    throw std::invalid_argument("A transform cannot be parented under itself or its descendants");
  }
  GameObject* self = gameObject();
  // Read before relinking and compared with the state afterwards, so the manager hears only of a
  // real change.
  const bool wasActive = self->activeInHierarchy();
  if (_parent != nullptr) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  // Has to follow the new _parent at once: activeInHierarchy answers from its cache until the
  // epoch moves, and the check below would otherwise see the old state.
  Detail::HierarchyChanged();
  if (parent != nullptr) {
    parent->_children.push_back(this);
    Scene* target = parent->gameObject()->scene();
    // A child follows its new parent into that parent's scene. Detaching moves nothing: the object
    // stays in the scene it was in.
    if (target != nullptr && target != self->scene()) target->Manager().MoveSubtree(*self, *target);
  }
  if (self->scene() == nullptr) return;
  SceneManager& manager = self->scene()->Manager();
  const bool isActive = self->activeInHierarchy();
  if (!wasActive && isActive) manager.OnActivated(*self);
  if (wasActive && !isActive) manager.OnDeactivated(*self);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (!worldPositionStays) return SetParent(parent);
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  // World scale is taken as the product of the local scales up the chain, ignoring rotations,
  // which is why it is approximate. Local scale 1 under a parent of 2 gives 2; under a new parent
  // of 4 it becomes 2 / 4 = 0.5.
  glm::vec3 lossy = localScale;
  for (const Transform* t = _parent; t != nullptr; t = t->_parent) lossy *= t->localScale;
  SetParent(parent);
  SetPosition(worldPosition);
  SetRotation(worldRotation);
  glm::vec3 parentScale(1.0f);
  for (const Transform* t = _parent; t != nullptr; t = t->_parent) parentScale *= t->localScale;
  // An axis on which the parents scale to zero cannot be divided out, so it takes the old world
  // scale as its local value.
  for (int i = 0; i < 3; ++i) localScale[i] = parentScale[i] != 0.0f ? lossy[i] / parentScale[i] : lossy[i];
}

int Transform::GetSiblingIndex() const {
  if (_parent == nullptr) return 0;
  const auto& siblings = _parent->_children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (_parent == nullptr) return;
  auto& siblings = _parent->_children;
  // This transform is itself in the list, so last is at least 0 and the clamp range is valid.
  const int last = static_cast<int>(siblings.size()) - 1;
  const int target = std::clamp(index, 0, last);
  if (siblings[static_cast<std::size_t>(target)] == this) return;  // in place: no search
  const int current = GetSiblingIndex();
  if (current == target) return;
  // The target is the index in the finished list, so it needs no correction after the erase.
  // Moving A to 2 in A B C D leaves B C D, then gives B C A D.
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + target, this);
}

void Transform::SetAsLastSibling() {
  if (_parent != nullptr) SetSiblingIndex(_parent->childCount() - 1);
}

void Transform::DetachChildren() {
  // Works on a copy because each SetParent call erases the child from _children.
  const std::vector<Transform*> children = _children;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent != nullptr) t = t->_parent;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
  return _children[static_cast<std::size_t>(index)];
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Read right to left: scale, then rotation, then translation, then the parents' matrices up to the
// root. Nothing is cached, so the cost grows with depth.
glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  return _parent != nullptr ? _parent->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
  return _parent != nullptr ? glm::vec3(_parent->localToWorldMatrix() * glm::vec4(localPosition, 1.0f))
                            : localPosition;
}

// Multiplies rotations only, so scales along the chain have no effect on the result.
glm::quat Transform::rotation() const {
  return _parent != nullptr ? _parent->rotation() * localRotation : localRotation;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition = _parent != nullptr
                      ? glm::vec3(glm::inverse(_parent->localToWorldMatrix()) * glm::vec4(world, 1.0f))
                      : world;
}

void Transform::SetRotation(const glm::quat& world) {
  localRotation = _parent != nullptr ? glm::inverse(_parent->rotation()) * world : world;
}

// Copies the local placement only; owner, parent and children stay unset. CloneTree does not use
// it, because every new object already has a transform and AddComponent refuses a second.
std::unique_ptr<Component> Transform::Clone() const {
  auto copy = std::make_unique<Transform>();
  copy->localPosition = localPosition;
  copy->localRotation = localRotation;
  copy->localScale = localScale;
  return copy;
}

// [SECTION] GameObject

GameObject* GameObject::Create(std::string name, Scene* scene) {
  Scene& target = scene != nullptr ? *scene : SceneManager::Main().ActiveScene();
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = object.get();
  object->_scene = &target;
  // The scene owns the object from here on; the returned pointer is only a view of it.
  target._objects.push_back(std::move(object));
  Detail::HierarchyChanged();
  return raw;
}

GameObject::GameObject(std::string name_) : name(std::move(name_)) {
  // Built in place rather than through AddComponent, which rejects transforms. It must be the
  // first component pushed.
  auto transform = std::make_unique<Transform>();
  transform->_gameObject = this;
  _transform = transform.get();
  _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= LayerCount)
    throw std::out_of_range("A game object can only be in one layer, 0 to 31");
  _layer = layer;
}

// Active means in a scene that is not a prefab store, with every flag from here up to the root
// set. The walk stops at the first false one. Any code that changes a flag, a parent or a scene
// must call Detail::HierarchyChanged, or the cached answer goes stale.
bool GameObject::activeInHierarchy() const {
  if (_activeEpoch == Detail::HierarchyEpoch) return _activeCached;
  bool active = _scene != nullptr && !_scene->IsPrefabStore();
  for (const Transform* t = _transform; active && t != nullptr; t = t->parent()) {
    active = t->gameObject()->_activeSelf;
  }
  _activeCached = active;
  _activeEpoch = Detail::HierarchyEpoch;
  return active;
}

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  const bool wasActive = activeInHierarchy();
  _activeSelf = value;
  Detail::HierarchyChanged();
  if (_scene == nullptr) return;
  // Setting the flag under an inactive parent stores it but leaves both readings false, so the
  // manager is not told.
  const bool isActive = activeInHierarchy();
  if (!wasActive && isActive) _scene->Manager().OnActivated(*this);
  if (wasActive && !isActive) _scene->Manager().OnDeactivated(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) throw std::invalid_argument("component");
  if (dynamic_cast<Transform*>(component.get()) != nullptr) {
    throw std::invalid_argument("A game object has exactly one transform");
  }
  // Owner and storage are set before the manager hears of the component, so it is already
  // reachable through its object.
  component->_gameObject = this;
  Component* raw = component.get();
  _components.push_back(std::move(component));
  Detail::HierarchyChanged();
  if (_scene != nullptr) _scene->Manager().OnComponentAdded(*raw);
  return raw;
}

// [SECTION] Free functions

namespace {

// idMap: instance id of each original object and component to that of its copy.
GameObject& CloneTree(const GameObject& original, Scene& scene, Transform* parent, bool isRoot,
                      std::unordered_map<int, int>& idMap, std::vector<Component*>& copies) {
  // Copies the object, then its children recursively. Each copy starts as a root of the scene and
  // is parented afterwards, with the SetParent form that keeps the local values just copied.
  GameObject* copy = GameObject::Create(isRoot ? original.name + "(Clone)" : original.name, &scene);
  copy->SetLayer(original.layer());
  copy->SetActive(original.activeSelf());
  const Transform& source = original.transform();
  copy->transform().localPosition = source.localPosition;
  copy->transform().localRotation = source.localRotation;
  copy->transform().localScale = source.localScale;
  if (parent != nullptr) copy->transform().SetParent(parent);
  idMap[original.GetInstanceID()] = copy->GetInstanceID();
  idMap[source.GetInstanceID()] = copy->transform().GetInstanceID();
  for (const auto& component : original.Components()) {
    // The copy already has its transform, filled in above, and components waiting to be destroyed
    // are not carried over.
    if (component.get() == &source || component->IsDestroyRequested()) continue;
    Component* added = copy->AddComponent(component->Clone());
    idMap[component->GetInstanceID()] = added->GetInstanceID();
    copies.push_back(added);
  }
  // SetParent appends, so visiting the children in order keeps their sibling order.
  for (const Transform* child : source.Children()) {
    if (!child->gameObject()->IsDestroyRequested())
      CloneTree(*child->gameObject(), scene, &copy->transform(), false, idMap, copies);
  }
  return *copy;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // The copy goes to the parent's scene; without a parent, or with one that has no scene, to the
  // active scene of the main manager.
  Scene* scene = parent != nullptr ? parent->gameObject()->scene() : nullptr;
  SceneManager& manager = scene != nullptr ? scene->Manager() : SceneManager::Main();
  if (scene == nullptr) scene = &manager.ActiveScene();
  GameObject* copy = nullptr;
  {
    SceneManager::BuildScope build(manager);
    std::unordered_map<int, int> idMap;
    std::vector<Component*> copies;
    copy = &CloneTree(original, *scene, parent, true, idMap, copies);
    // Runs only once the whole tree is copied, since a component may refer to an object cloned
    // after it and idMap must know both ids.
    for (Component* component : copies) RemapReferences(ComponentCatalogue(), *component, idMap);
  }
  // Comes after the build scope has closed and references are remapped. Stays false for an
  // inactive original, an inactive parent or a prefab store.
  if (copy->activeInHierarchy()) manager.OnActivated(*copy);
  return copy;
}

namespace {
// Gives null for anything not in a scene, so Destroy and DestroyImmediate do nothing to such
// objects.
SceneManager* ManagerOf(EngineObject* object) {
  if (auto* go = dynamic_cast<GameObject*>(object))
    return go->scene() != nullptr ? &go->scene()->Manager() : nullptr;
  if (auto* c = dynamic_cast<Component*>(object)) {
    GameObject* owner = c->gameObject();
    return owner != nullptr && owner->scene() != nullptr ? &owner->scene()->Manager() : nullptr;
  }
  return nullptr;
}
}  // namespace

void Destroy(EngineObject* object) {
  if (object == nullptr || object->IsDestroyRequested()) return;
  if (SceneManager* manager = ManagerOf(object)) manager->QueueDestroy(*object);
}

void DestroyImmediate(EngineObject* object) {
  // No check for an earlier request, unlike Destroy: an object already queued can still be
  // destroyed at once.
  if (object == nullptr) return;
  if (SceneManager* manager = ManagerOf(object)) manager->DestroyNow(*object);
}

void DontDestroyOnLoad(GameObject& object) {
  if (object.scene() == nullptr) return;
  // A child is refused with a warning and stays where it is.
  if (object.transform().parent() != nullptr) {
    LogOutput::Log(LogType::Warning, "DontDestroyOnLoad only works for root GameObjects", &object);
    return;
  }
  SceneManager& manager = object.scene()->Manager();
  manager.MoveSubtree(object, manager.DontDestroyOnLoadScene());
}

}  // namespace Platform
