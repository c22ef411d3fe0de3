// Binding core: attachment, rebinding passes, the safe bind and text forms; see binder.h.
// Main thread only.
#include "uikit/binding/binder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "framework/errors.h"
#include "platform/log_output.h"

namespace Lumora::Binding {

using Platform::LogType;
using Platform::LogOutput::Log;
using Platform::LogOutput::LogException;

std::function<std::string(const std::string&)> ABinder::LocalizerFunc;

void ThrowUnresolved() {
  throw NullReferenceException();
}

std::string ShortTypeName(const Platform::Component& component) {
  if (const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(component)) {
    std::string_view name = info->Name();
    if (const auto plus = name.rfind('+'); plus != std::string_view::npos) name = name.substr(plus + 1);
    return std::string(name);
  }
  return typeid(component).name();
}

// [SECTION] APropertyBindableBehaviour

namespace {
const std::vector<std::string> NoExclusions;
}

// The by-name lists, with a memo of recent lookups by the name's address: view models rebind the same
// constant names every frame, so a repeat costs a pointer mix and a compare of the text instead of a
// hash of it. The memo points at map nodes, which never move or go; a slot whose address now holds
// another text fails the compare and is looked up again.
struct APropertyBindableBehaviour::NameIndex {
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, EntryList, NameHash, std::equal_to<>>;
  struct Recent {
    const char* data = nullptr;
    Map::value_type* node = nullptr;
  };
  // 128 slots: the HUD rebinds about 60 names a frame.
  static constexpr unsigned RecentBits = 7;
  // Names rebound with no binder get an empty list too (so they are memoised), up to this many lists;
  // past it such names are looked up each time rather than kept.
  static constexpr std::size_t MaxLists = 512;

  Map lists;
  std::array<Recent, std::size_t{1} << RecentBits> recent{};

  Recent& SlotOf(std::string_view name) {
    const auto mixed =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data())) * 0x9E3779B97F4A7C15ull;
    return recent[static_cast<std::size_t>(mixed >> (64 - RecentBits))];
  }
  // The list of that name, made (empty) if missing while there is room; nullptr otherwise.
  EntryList* Find(std::string_view name) {
    Recent& slot = SlotOf(name);
    if (slot.data == name.data() && slot.node != nullptr && slot.node->first == name)
      return &slot.node->second;
    auto it = lists.find(name);
    if (it == lists.end()) {
      if (lists.size() >= MaxLists) return nullptr;
      it = lists.emplace(name, EntryList{}).first;
    }
    slot = {name.data(), &*it};
    return &it->second;
  }
  EntryList& Get(std::string_view name) {
    auto it = lists.find(name);
    if (it == lists.end()) it = lists.emplace(name, EntryList{}).first;
    return it->second;
  }
};

APropertyBindableBehaviour::APropertyBindableBehaviour() {
  _attachedBindersTemp.reserve(10);
}

APropertyBindableBehaviour::APropertyBindableBehaviour(const APropertyBindableBehaviour& other)
    : Platform::MonoBehaviour(other), IBindersNotifier(other), _readyForBind(other._readyForBind) {
  _attachedBindersTemp.reserve(10);
}

APropertyBindableBehaviour::~APropertyBindableBehaviour() = default;

void APropertyBindableBehaviour::Describe(Platform::ClassBuilder<APropertyBindableBehaviour>& c) {
  c.Name("Lumora.Binding.APropertyBindableBehaviour").Abstract();
}

bool APropertyBindableBehaviour::IsLive(const Entry& entry) {
  Platform::EngineObject* found = Platform::EngineObject::FindObjectFromInstanceID(entry.Id);
  return found == entry.Binder && !found->IsDestroyRequested();
}

void APropertyBindableBehaviour::AttachBinder(ABinder& binder) {
  Entry entry{&binder, binder.GetInstanceID(), _nextSeq++, nullptr};
  if (_byName) {
    entry.Named = &NamedList(binder.MemberName());
    entry.Named->push_back(entry);
  }
  _attachedBinders.push_back(entry);
  if (!_byName && _attachedBinders.size() > IndexFrom) {
    if (_passDepth > 0) {
      _reindexAfterPass = true;  // a running pass keeps walking its snapshot
    } else {
      Reindex();
    }
  }
}

void APropertyBindableBehaviour::DetachBinder(ABinder& binder) {
  auto it = std::find_if(_attachedBinders.begin(), _attachedBinders.end(), [&](const Entry& e) {
    return e.Binder == &binder && e.Id == binder.GetInstanceID();
  });
  if (it != _attachedBinders.end()) {
    EntryList* named = it->Named;
    const std::uint64_t seq = it->Seq;
    _attachedBinders.erase(it);
    if (named != nullptr && _passDepth > 0) {
      // A pass may be walking this list: strike rather than erase, and rebuild the lists when it ends.
      for (Entry& e : *named) {
        if (e.Binder == &binder) e.Struck = true;
      }
      _reindexAfterPass = true;
    } else if (named != nullptr) {
      std::erase_if(*named, [seq](const Entry& e) { return e.Seq == seq; });
    }
  }
  // A binder leaving during a pass (disabled or destroyed by a bind) is struck from the snapshot too,
  // so the walk never reaches a freed binder.
  for (Entry& e : _attachedBindersTemp) {
    if (e.Binder == &binder) e.Binder = nullptr;
  }
}

APropertyBindableBehaviour::EntryList& APropertyBindableBehaviour::NamedList(std::string_view name) {
  return _byName->Get(name);
}

void APropertyBindableBehaviour::Reindex() {
  // Few binders are walked in full: a scan of a handful is cheaper than a lookup.
  if (!_byName) {
    if (_attachedBinders.size() <= IndexFrom) return;
    _byName = std::make_unique<NameIndex>();
  }
  for (auto& [name, list] : _byName->lists) list.clear();
  for (Entry& entry : _attachedBinders) {
    if (entry.Named == nullptr) entry.Named = &NamedList(entry.Binder->MemberName());
    entry.Named->push_back(entry);
  }
}

std::vector<ABinder*> APropertyBindableBehaviour::AttachedBinders() const {
  std::vector<ABinder*> out;
  for (const Entry& e : _attachedBinders) out.push_back(e.Binder);
  return out;
}

void APropertyBindableBehaviour::MakeBindReadyAndRebindAll() {
  _readyForBind = true;
  RebindAll(&NoExclusions);
}

void APropertyBindableBehaviour::RebindAll(const std::vector<std::string>* excludeNames) {
  const std::string_view all = "*";
  DoRebindProperties({&all, 1}, excludeNames);
}

void APropertyBindableBehaviour::RebindProperty(std::string_view name) {
  DoRebindProperties({&name, 1}, nullptr);
}

void APropertyBindableBehaviour::RebindProperty(std::span<const std::string_view> names) {
  DoRebindProperties(names, nullptr);
}

void APropertyBindableBehaviour::SortBindersToTop(std::string_view name) {
  // Every entry is examined; the matching ones come first, the one found later ahead of the earlier one.
  for (std::size_t i = 0; i < _attachedBinders.size(); ++i) {
    const Entry entry = _attachedBinders[i];
    if (!IsLive(entry) || entry.Binder->MemberName() != name) continue;
    _attachedBinders.erase(_attachedBinders.begin() + static_cast<std::ptrdiff_t>(i));
    _attachedBinders.insert(_attachedBinders.begin(), entry);
  }
  // A running pass keeps the order it started with.
  if (_passDepth > 0) {
    _reindexAfterPass = true;
  } else {
    Reindex();
  }
}

namespace {

bool Excluded(const std::vector<std::string>* excludeNames, const std::string& name) {
  return excludeNames != nullptr &&
         std::find(excludeNames->begin(), excludeNames->end(), name) != excludeNames->end();
}

void RebindGuarded(ABinder& binder, std::string_view name) {
  try {
    ABinder::Internal::RebindOn(binder, name);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    LogException(std::current_exception());
  }
}

}  // namespace

// A pass covers the binders attached when its outermost level began (nested passes share that set);
// a binder that leaves during it is skipped from then on, one that joins binds itself when enabled.
void APropertyBindableBehaviour::DoRebindProperties(std::span<const std::string_view> names,
                                                    const std::vector<std::string>* excludeNames) {
  if (_attachedBinders.empty() || names.empty()) return;
  if (_passDepth >= MaxPassNesting) {
    Log(LogType::Error,
        "[APropertyBindableBehaviour] - Rebind " + std::string(names.front()) + " on " + this->name() +
            " dropped: passes nest too deep",
        this);
    return;
  }
  const bool outermost = _passDepth == 0;
  ++_passDepth;
  try {
    if (outermost) {
      const bool selfAlive = !IsDestroyRequested();
      // A destroyed binder, or every binder of a destroyed source, leaves the list. Entries of a live
      // source always point at existing binders (a binder detaches before it is freed), so the destroy
      // flag is enough here.
      const std::size_t before = _attachedBinders.size();
      std::erase_if(_attachedBinders,
                    [selfAlive](const Entry& e) { return !selfAlive || e.Binder->IsDestroyRequested(); });
      if (_attachedBinders.size() != before) Reindex();
      _passBoundary = _nextSeq;
    }
    for (const std::string_view name : names) {
      if (name == "*" || !_byName) {
        RebindEvery(name, excludeNames);
      } else {
        RebindNamed(name, excludeNames);
      }
    }
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    LogException(std::current_exception());
  }
  --_passDepth;
  if (outermost) {
    _attachedBindersTemp.clear();
    if (_reindexAfterPass) {
      _reindexAfterPass = false;
      Reindex();
    }
  }
}

void APropertyBindableBehaviour::RebindNamed(std::string_view name,
                                             const std::vector<std::string>* excludeNames) {
  const EntryList* named = _byName->Find(name);
  if (named == nullptr) return;
  // By index: a bind may attach binders (appended, past the boundary) or strike entries, never erase.
  const EntryList& list = *named;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Entry& entry = list[i];
    if (entry.Struck || entry.Seq >= _passBoundary) continue;
    ABinder& binder = *entry.Binder;
    if (binder.IsDestroyRequested() || binder.MemberName() != name) continue;
    if (Excluded(excludeNames, binder.MemberName()) || !binder.IsActiveAndEnabled()) continue;
    RebindGuarded(binder, name);
  }
}

void APropertyBindableBehaviour::RebindEvery(std::string_view name,
                                             const std::vector<std::string>* excludeNames) {
  // One snapshot serves every full walk of the pass.
  if (_attachedBindersTemp.empty()) {
    for (const Entry& entry : _attachedBinders) {
      if (entry.Seq < _passBoundary) _attachedBindersTemp.push_back(entry);
    }
  }
  const std::size_t count = _attachedBindersTemp.size();
  for (std::size_t i = 0; i < count; ++i) {
    ABinder* entry = _attachedBindersTemp[i].Binder;
    if (entry == nullptr || entry->IsDestroyRequested()) continue;
    ABinder& binder = *entry;
    // The name decides first: it is what RebindOnPropertyChanged tests, and far cheaper than walking
    // the binder's parents for its active state.
    if (name != "*" && binder.MemberName() != name) continue;
    if (Excluded(excludeNames, binder.MemberName()) || !binder.IsActiveAndEnabled()) continue;
    RebindGuarded(binder, name);
  }
}

// [SECTION] ABinder

void ABinder::BindSource::Describe(Platform::ClassBuilder<BindSource>& c) {
  c.Name("Lumora.Binding.ABinder+BindSource")
      .Field("Component", &BindSource::Component)
      .Field("MemberName", &BindSource::MemberName)
      .Field("Params", &BindSource::Params);
}

void ABinder::Describe(Platform::ClassBuilder<ABinder>& c) {
  c.Name("Lumora.Binding.ABinder").Abstract().Field("_source", &ABinder::_source);
}

void ABinder::ResetStaticsForTests() {
  LocalizerFunc = nullptr;
}

void ABinder::OnEnable() {
  Platform::Component* source = _source.Component.Get();
  if (auto* notifier = dynamic_cast<IBindersNotifier*>(source)) {
    notifier->AttachBinder(*this);
    _attachedTo = source;
    if (!notifier->ReadyForBind()) return;
  }
  SafeBind();
}

void ABinder::OnDisable() {
  Detach();
}

void ABinder::OnDestroy() {
  Detach();
}

void ABinder::Detach() {
  // Also from a source whose destroy is pending: it still holds this binder until it goes.
  Platform::EngineObject* source = Platform::EngineObject::FindObjectFromInstanceID(_attachedTo.InstanceId());
  _attachedTo = {};
  if (auto* notifier = dynamic_cast<IBindersNotifier*>(source)) notifier->DetachBinder(*this);
}

void ABinder::SafeBind() {
  if (_bindDepth >= MaxBindReentry) {
    Log(LogType::Error, "[ABinder] - Bind of " + ToString() + " dropped: it re-enters itself too deep", this);
    return;
  }
  ++_bindDepth;
  try {
    Bind(!_isInitialize);
  } catch (...) {
    LogException(std::current_exception(), this);
    Log(LogType::Error, "Exception GameObject name: " + name(), this);
  }
  --_bindDepth;
  _isInitialize = true;
}

void ABinder::RebindOnPropertyChanged(std::string_view prop) {
  if (prop == "*" || prop == MemberName()) SafeBind();
}

std::string ABinder::TypeName() const {
  return ShortTypeName(*this);
}

std::string ABinder::ToString() const {
  std::string text = name() + "->" + TypeName();
  Platform::Component* source = _source.Component.Get();
  if (source == nullptr) return text;
  return text + " On " + source->name() + "->" + ShortTypeName(*source) + "." + MemberName();
}

bool ABinder::LogMissingSource() const {
  if (_source.Component.Get() != nullptr) return false;
  Log(LogType::Error, "Binder " + TypeName() + " on game object " + name() + " has not Source set", this);
  return true;
}

}  // namespace Lumora::Binding
