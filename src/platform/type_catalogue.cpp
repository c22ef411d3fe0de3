// Class part of the type catalogue: lookups, member search and the upward/downward class walks.
// Built on the main thread at start-up, then read-only.
#include "platform/type_catalogue.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <stdexcept>

namespace Platform {

// The match is exact, with no conversions or base types, because Ref and Get cast the raw slot
// address to V right after this check. Reading an int32 field as a float throws here.
void FieldInfo::CheckNative(const std::type_info& type) const {
  if (std::type_index(type) != _native)
    throw std::logic_error("Field " + _name + " is not of type " + std::string(type.name()));
}

bool MethodInfo::HasMarker(std::string_view marker) const {
  return std::find(Markers.begin(), Markers.end(), marker) != Markers.end();
}

bool PropertyInfo::HasMarker(std::string_view marker) const {
  return std::find(Markers.begin(), Markers.end(), marker) != Markers.end();
}

// The view points into _fullName, so it lives as long as this ClassInfo. "Korvane.GDI.Outer+Inner"
// gives "Outer+Inner"; a name without a dot is returned whole.
std::string_view ClassInfo::Name() const {
  std::string_view n = _fullName;
  const auto dot = n.rfind('.');
  return dot == std::string_view::npos ? n : n.substr(dot + 1);
}

std::string_view ClassInfo::Namespace() const {
  std::string_view n = _fullName;
  const auto dot = n.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : n.substr(0, dot);
}

// No walk over the bases is needed: Finish has already put their fields at the front of
// _storedFields.
const FieldInfo* ClassInfo::FindField(std::string_view name) const {
  for (const FieldInfo* f : _storedFields)
    if (f->Name() == name) return f;
  return nullptr;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->_base)
    for (const PropertyInfo& p : c->_properties)
      if (p.Name == name) return &p;
  return nullptr;
}

// Overloads share a name, so this yields the first one registered in the nearest class that has
// it; the others are reached through OwnMethods.
const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->_base)
    for (const MethodInfo& m : c->_methods)
      if (m.Name == name) return &m;
  return nullptr;
}

bool ClassInfo::IsSubclassOf(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->_base)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::IsSubclassOf(std::string_view fullName) const {
  for (const ClassInfo* c = this; c; c = c->_base)
    if (c->_fullName == fullName) return true;
  return false;
}

// Both name checks run before anything is stored, so a throw leaves the two maps and _classes as
// they were.
ClassInfo& ClassCatalogue::Insert(std::unique_ptr<ClassInfo> info) {
  if (info->_fullName.empty())
    throw std::logic_error(std::string("Class without a full name: ") + info->_native.name());
  if (_byName.contains(info->_fullName)) throw std::logic_error("Class registered twice: " + info->_fullName);
  if (info->_moduleName.empty()) info->_moduleName = std::string(info->Namespace());
  // Taken before the move empties info. The object stays at its heap address when _classes grows,
  // which keeps the map entries and handed-out pointers valid.
  ClassInfo& added = *info;
  _byName.emplace(added._fullName, &added);
  _byNative.emplace(added._native, &added);
  _classes.push_back(std::move(info));
  return added;
}

// The base's list is already complete, since Base<B>() adds B fully while T is still being
// described. With two base fields and three own ones, the list holds five, base first.
void ClassCatalogue::Finish(ClassInfo& info) {
  if (info._base) info._storedFields = info._base->_storedFields;
  for (FieldInfo& f : info._fields) {
    f._owner = &info;
    // Points into _fields, which must not grow or be reordered from here on.
    info._storedFields.push_back(&f);
  }
  // Non-zero means a class is being added from inside another's Describe. That outer class is not
  // inserted yet, so a queued entry naming it would register it a second time and throw.
  if (_depth != 0) return;
  // Classes named by fields, registered only now so that a class may name itself or a later sibling.
  while (!_pending.empty()) {
    // Taken off the queue before it runs, because next() calls Add, which can push more entries
    // and drain the queue itself.
    auto next = std::move(_pending.front());
    _pending.erase(_pending.begin());
    next();
  }
}

const ClassInfo* ClassCatalogue::Find(std::string_view fullName) const {
  const auto it = _byName.find(std::string(fullName));
  return it == _byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassCatalogue::Find(std::type_index native) const {
  const auto it = _byNative.find(native);
  return it == _byNative.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassCatalogue::All() const {
  std::vector<const ClassInfo*> all;
  all.reserve(_classes.size());
  for (const auto& c : _classes) all.push_back(c.get());
  return all;
}

std::vector<const ClassInfo*> ClassCatalogue::EnumerateTypesUp(const ClassInfo* from) {
  if (!from) throw std::invalid_argument("from");
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = from; c; c = c->Base()) chain.push_back(c);
  return chain;
}

std::vector<const ClassInfo*> ClassCatalogue::EnumerateTypesDown(const ClassInfo* from) {
  auto chain = EnumerateTypesUp(from);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// A native type decides alone, with no fallback to the name. Owned fields carry just a declared
// name; primitives and collections have neither and give nullptr.
const ClassInfo* ClassCatalogue::Resolve(const TypeDesc& type) const {
  if (type.Native) return Find(*type.Native);
  if (!type.DeclaredName.empty()) return Find(type.DeclaredName);
  return nullptr;
}

std::string ClassCatalogue::DeclaredTypeName(const TypeDesc& type) const {
  if (type.Kind == EValueKind::Enum && type.Native) {
    if (const EnumType* e = EnumCatalogue::Find(*type.Native)) return e->FullName();
  } else if (const ClassInfo* c = Resolve(type)) {
    return c->FullName();
  }
  if (!type.DeclaredName.empty()) return std::string(type.DeclaredName);
  return std::string(type.NativeName);
}

}  // namespace Platform

namespace Platform {

// The row is x, y, z, w but the constructor takes w first: {0, 0, 0, 1} becomes quat(1, 0, 0, 0),
// the identity.
const ValueSlotOps* ValueTraits<glm::quat>::Ops() {
  static const ValueSlotOps ops{
      4, [](void* s, const float* v) { *static_cast<glm::quat*>(s) = glm::quat(v[3], v[0], v[1], v[2]); },
      nullptr, [](void* s) { *static_cast<glm::quat*>(s) = glm::quat(); }, &CopyPlainValue<glm::quat>};
  return &ops;
}

}  // namespace Platform
