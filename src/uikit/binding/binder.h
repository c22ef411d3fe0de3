// Binding core: view models (APropertyBindableBehaviour) announce changed members by name, and binders
// (ABinder) attached to them re-read one member and apply it to their widget. Also the resolved getter
// and setter holders that member resolution (member_resolution.h) fills. Main thread only.
//
// [SECTION] Lifecycle of a binder
// Awake: the concrete binder resolves its getter (and setter) through Init. OnEnable: attach to a
// notifier source and bind when it is ready (or when the source is no notifier). OnDisable, OnDestroy:
// detach. Every Bind runs inside the safe bind, which logs a failure and keeps the binder usable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"

namespace Lumora::Binding {

class ABinder;
class BindableDataStore;

// [SECTION] Resolved callables

// A getter resolved once from a bind source; a read is one indirect call. Empty until resolved.
template <class T>
class Getter {
 public:
  // A catalogue method called on a target by id, with no argument or one fixed text: held inline, so a
  // read touches nothing outside the binder but the target.
  struct Direct {
    T (*Call)(const Direct&) = nullptr;
    void (*Method)() = nullptr;  // the catalogue's entry, cast back by Call
    const void* Impl = nullptr;
    const std::string* Text = nullptr;
    int TargetId = 0;
  };

  Getter() = default;
  explicit Getter(std::function<T()> fn, std::shared_ptr<std::string> textParam = nullptr)
      : _fn(std::move(fn)), _textParam(std::move(textParam)) {}
  Getter(const Direct& direct, std::shared_ptr<std::string> textParam)
      : _direct(direct), _textParam(std::move(textParam)) {}

  explicit operator bool() const { return _direct.Call != nullptr || static_cast<bool>(_fn); }
  // Throws a null-reference error when nothing was resolved.
  T operator()() const;
  // The fixed argument of a getter bound to a method with one text parameter; nullptr otherwise. The
  // localized text binders swap it for the length of one call.
  std::string* TextParam() const { return _textParam.get(); }

 private:
  Direct _direct;
  std::function<T()> _fn;
  std::shared_ptr<std::string> _textParam;
};

// A setter resolved once from a bind source (two-way binders). Empty until resolved.
template <class T>
class Setter {
 public:
  Setter() = default;
  explicit Setter(std::function<void(const T&)> fn) : _fn(std::move(fn)) {}
  explicit operator bool() const { return static_cast<bool>(_fn); }
  void operator()(const T& value) const;

 private:
  std::function<void(const T&)> _fn;
};

[[noreturn]] void ThrowUnresolved();

template <class T>
T Getter<T>::operator()() const {
  if (_direct.Call != nullptr) return _direct.Call(_direct);
  if (!_fn) ThrowUnresolved();
  return _fn();
}

template <class T>
void Setter<T>::operator()(const T& value) const {
  if (!_fn) ThrowUnresolved();
  _fn(value);
}

// A borrowed object with its instance id, for per-bind paths: Get answers nullptr once the object is
// gone or going, with one registry lookup and no cast (ObjectRef casts on every Get).
template <class T>
class LiveRef {
 public:
  LiveRef() = default;
  LiveRef(T* object) : _object(object), _id(object != nullptr ? object->GetInstanceID() : 0) {}  // NOLINT
  T* Get() const {
    if (_object == nullptr) return nullptr;
    const Platform::EngineObject* found = Platform::EngineObject::FindObjectFromInstanceID(_id);
    return found == static_cast<const Platform::EngineObject*>(_object) && !found->IsDestroyRequested()
               ? _object
               : nullptr;
  }

 private:
  T* _object = nullptr;
  int _id = 0;
};

// [SECTION] IBindersNotifier, APropertyBindableBehaviour

class IBindersNotifier {
 public:
  virtual ~IBindersNotifier() = default;
  virtual bool ReadyForBind() const = 0;
  virtual void AttachBinder(ABinder& binder) = 0;
  virtual void DetachBinder(ABinder& binder) = 0;
};

// Base of every view model. Holds its attached binders as handles: it never owns or destroys them.
class APropertyBindableBehaviour : public Platform::MonoBehaviour, public IBindersNotifier {
 public:
  APropertyBindableBehaviour();
  // A copy starts with no binders: they attached to the original.
  APropertyBindableBehaviour(const APropertyBindableBehaviour& other);
  ~APropertyBindableBehaviour() override;

  bool ReadyForBind() const final { return _readyForBind; }
  void SetReadyForBind(bool value) { _readyForBind = value; }
  void MakeBindUnready() { _readyForBind = false; }
  // Appends without a duplicate check. The binder's member name is read here: a binder keeps the name it
  // attached with until it detaches.
  void AttachBinder(ABinder& binder) final;
  // Removes the first occurrence; nothing when absent.
  void DetachBinder(ABinder& binder) final;
  virtual void MakeBindReadyAndRebindAll();

  std::size_t AttachedBinderCount() const { return _attachedBinders.size(); }
  // Entries of the snapshot a running pass walks in full; 0 between passes.
  std::size_t ScratchCount() const { return _attachedBindersTemp.size(); }
  // The attached binders in pass order (tests, tools).
  std::vector<ABinder*> AttachedBinders() const;

  // Passes nest when a bind rebinds its own source; past this depth a request is logged and dropped,
  // since a bind that always announces its own name would otherwise nest until the stack runs out.
  static constexpr int MaxPassNesting = 8;

  static void Describe(Platform::ClassBuilder<APropertyBindableBehaviour>& c);

 protected:
  // excludeNames: member names to skip; nullptr and an empty list exclude nothing.
  void RebindAll(const std::vector<std::string>* excludeNames = nullptr);
  void RebindProperty(std::string_view name);
  void RebindProperty(std::span<const std::string_view> names);
  void SortBindersToTop(std::string_view name);

 private:
  struct Entry;
  using EntryList = std::vector<Entry>;
  struct Entry {
    ABinder* Binder = nullptr;
    int Id = 0;  // the binder's instance id: the entry counts only while that id is alive
    // Attach order: a pass visits only the entries attached before its outermost level began.
    std::uint64_t Seq = 0;
    EntryList* Named = nullptr;  // the by-name list holding this entry's twin; none while unindexed
    bool Struck = false;         // in a by-name list: left during the running pass, erased when it ends
  };
  struct NameIndex;
  static bool IsLive(const Entry& entry);
  void DoRebindProperties(std::span<const std::string_view> names,
                          const std::vector<std::string>* excludeNames);
  // Past this many binders a source keeps its by-name lists.
  static constexpr std::size_t IndexFrom = 8;
  // The by-name walk, and the walk of the pass's snapshot (every binder, or one name's while few).
  void RebindNamed(std::string_view name, const std::vector<std::string>* excludeNames);
  void RebindEvery(std::string_view name, const std::vector<std::string>* excludeNames);
  EntryList& NamedList(std::string_view name);
  // Refills the by-name lists from _attachedBinders, keeping its order (makes them past IndexFrom).
  void Reindex();

  bool _readyForBind = true;
  std::vector<Entry> _attachedBindersTemp;  // the pass's snapshot for its full walks
  std::vector<Entry> _attachedBinders;
  // The attached binders by member name, each list in _attachedBinders' order, so a rebind by name
  // touches only its own binders; made once there are more than IndexFrom (most view models never get
  // one, and stay small). Lists stay (empty) once made: entries point at them.
  std::unique_ptr<NameIndex> _byName;
  std::uint64_t _nextSeq = 0;
  std::uint64_t _passBoundary = 0;  // entries from this Seq on joined during the running pass
  bool _reindexAfterPass = false;
  int _passDepth = 0;
};

// [SECTION] ABinder

class ABinder : public Platform::MonoBehaviour {
 public:
  // What a binder reads: a component, the member name and the parameter text of a one-parameter method.
  struct BindSource {
    Platform::ObjectRef<Platform::Component> Component;
    std::string MemberName;
    std::string Params;

    static void Describe(Platform::ClassBuilder<BindSource>& c);
  };

  // Process-wide localizer of the localized text binders; installed by the game view, empty until then.
  static std::function<std::string(const std::string&)> LocalizerFunc;

  // Set from scene data or by the owning screen before the binder first wakes.
  BindSource _source;

  Platform::Component* SourceComponent() const { return _source.Component.Get(); }
  const std::string& MemberName() const { return _source.MemberName; }
  bool IsInitialized() const { return _isInitialize; }

  // The safe bind, now, whatever the enabled state and the source's readiness.
  void Rebind() { SafeBind(); }
  std::string ToString() const;
  // Short class name of the binder ("ButtonEnabledBinder"), from the component catalogue.
  std::string TypeName() const;

  // A binder's bind that re-enters itself this deep is dropped with a log line (two-way echoes, a
  // rebinder aimed at itself or two aimed at each other).
  static constexpr int MaxBindReentry = 4;

  // Hooks of this library that tests reset.
  static void ResetStaticsForTests();

  static void Describe(Platform::ClassBuilder<ABinder>& c);

  class Internal {
   public:
    static void RebindOn(ABinder& binder, std::string_view propertyName) {
      binder.RebindOnPropertyChanged(propertyName);
    }
  };

 protected:
  virtual void Bind(bool init) = 0;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Member resolution (member_resolution.h). Required getters log a failure; optional ones a note.
  template <class T>
  void Init(Getter<T>& getter, bool required = true);
  template <class T>
  void Init(Getter<T>& getter, const BindSource& source, bool required = true);
  template <class T>
  void Init(Setter<T>& setter, bool required);
  template <class T>
  void Init(Setter<T>& setter, const BindSource& source, bool required);

 private:
  void SafeBind();
  void RebindOnPropertyChanged(std::string_view prop);
  void Detach();
  bool LogMissingSource() const;

  bool _isInitialize = false;
  int _bindDepth = 0;
  Platform::ObjectRef<Platform::Component> _attachedTo;  // the notifier this binder attached to
};

// Short type name of a component for messages ("BindableDataStore"): the catalogue's name without
// namespace, else the C++ name.
std::string ShortTypeName(const Platform::Component& component);

}  // namespace Lumora::Binding

#include "uikit/binding/member_resolution.h"
