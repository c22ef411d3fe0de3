// The content check; see content_check.h. Main thread only.
//
// [SECTION] The content's index
// [SECTION] The check (window managers, reference fields, bindings, choices, ways in and out, texts)
// [SECTION] Loading
// [SECTION] Run
#include "tools/content_check/content_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "boot/startup/client_boot.h"
#include "core/content_loader.h"
#include "game/localized_text.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/server_settings.h"
#include "platform/asset_bundle.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/ui_selectable.h"
#include "tools/content_check/content_rules.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/test_lab_classes.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/command_binders.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::Tools::ContentCheck {

namespace fs = std::filesystem;
using Platform::ClassInfo;
using Platform::Component;
using Platform::FieldInfo;
using Platform::GameObject;
using Platform::TypeDesc;

// Loads the bundles that the manifest names into engine objects, indexes their components and
// checks them against the tables of Rules. CheckContent drives it: a Loader fills an Index with
// units, Index::Build turns these into nodes, and a Checker walks the nodes and collects findings.
// The Checker first gathers managers, bindings and operables, because its later checks look things
// up there. Components, units and nodes are linked by raw pointers, so the index must stay
// unchanged and the scenes loaded until the check ends.
std::string_view KindName(EFinding kind) {
  switch (kind) {
    case EFinding::LoadFailed:
      return "load failed";
    case EFinding::UnsetReference:
      return "unset reference";
    case EFinding::EmptyList:
      return "empty list";
    case EFinding::UnknownAsset:
      return "unknown asset";
    case EFinding::UnresolvedMember:
      return "unresolved member";
    case EFinding::NoButton:
      return "no button";
    case EFinding::UnboundChoice:
      return "unbound choice";
    case EFinding::NeverOpened:
      return "never opened";
    case EFinding::NoWayBack:
      return "no way back";
    case EFinding::RawKey:
      return "raw key";
    case EFinding::MissingKey:
      return "missing key";
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // new kind; only a value outside the named ones gets here.
  return "?";
}

// Joins the parts with ": " and leaves out empty ones; a member is printed only together with its
// component. A finding with just a file, a kind and a detail reads "catalog/assets/catalog.txt:
// load failed: the catalog cannot be read".
std::string Finding::Line() const {
  std::string line = File;
  if (!Path.empty()) line += ": " + Path;
  if (!Component.empty()) line += ": " + Component + (Member.empty() ? "" : "." + Member);
  line += ": ";
  line += KindName(Kind);
  if (!Detail.empty()) line += ": " + Detail;
  return line;
}

namespace {

// These names are compared as text with the full names in the class catalogue, so they have to
// follow a renamed class: a name that no longer matches makes Is answer false, and the checks that
// hang on it fall silent.
constexpr std::string_view UIWindowClass = "Lumora.UI.UIWindow";
constexpr std::string_view UIManagerClass = "Lumora.UI.UIManager";
constexpr std::string_view ViewModelClass = "Lumora.Binding.APropertyBindableBehaviour";
constexpr std::string_view ChoosePopupClass = "Korvane.View.UI.ChoosePopupView";
constexpr std::string_view CollectionBinderClass = "Lumora.Binding.CollectionBinder";
// Callable marks the methods a button may call, Bindable those a binder may read a value from.
constexpr std::string_view CallableMarker = "Callable";
constexpr std::string_view BindableMarker = "Bindable";

const Platform::ClassCatalogue& Catalogue() {
  return Platform::ComponentCatalogue();
}

// A file that cannot be opened gives an empty string and no exception. The callers that parse the
// text as JSON without exceptions then see a value that is no object.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An exception_ptr gives no direct access to its exception, so it is thrown again to reach the
// message. The callers pass current_exception() from inside their catch blocks.
std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// [SECTION] The content's index

// One loaded file: a template (one root) or a scene (its roots).
struct Unit {
  std::string File;  // relative to the bundles folder
  // Plain pointers: the unit does not own the objects.
  std::vector<GameObject*> Roots;
};

// A catalogued component with where it is.
struct Node {
  Component* Self = nullptr;
  // Not null in a node of the index, as Collect passes over components without a catalogued class.
  const ClassInfo* Class = nullptr;
  const Unit* In = nullptr;
};

// The reference of a command binder: the target component, the method and the binder.
struct CommandUse {
  const Component* Target = nullptr;
  std::string Method;
  // Points into Index::Nodes, so it holds only while that vector keeps its elements in place.
  const Node* Binder = nullptr;
};

// Decides which checks apply. The commands of all three need a button, but only windows and popups
// need a way in and a way out.
enum class EOperable : std::uint8_t { Window, Popup, Card };

class Index {
 public:
  // Each unit has its own heap allocation because nodes and UnitOf keep its address while this
  // vector still grows.
  std::vector<std::unique_ptr<Unit>> Units;
  std::vector<Node> Nodes;
  std::unordered_map<const GameObject*, const Unit*> UnitOf;  // roots
  std::unordered_map<const Component*, const Node*> NodeOf;

  // Runs once, after loading. The first loop must finish before the second takes addresses: a
  // push_back into Nodes may move the elements and leave the pointers in NodeOf dangling.
  void Build() {
    for (const auto& unit : Units) {
      for (GameObject* root : unit->Roots) Collect(*root, *unit);
    }
    for (const Node& node : Nodes) NodeOf.emplace(node.Self, &node);
  }

  // Root-relative path; namesake siblings carry their index among namesakes, "[1]".
  std::string PathOf(const GameObject& object) const {
    std::vector<std::string> parts;
    for (const GameObject* at = &object; at != nullptr;) {
      const Platform::Transform* parent = at->transform().parent();
      std::vector<const GameObject*> siblings;
      if (parent != nullptr) {
        for (const Platform::Transform* child : parent->Children()) siblings.push_back(child->gameObject());
      } else if (auto it = UnitOf.find(at); it != UnitOf.end()) {
        for (const GameObject* root : it->second->Roots) siblings.push_back(root);
      }
      // The index is taken before the count goes up, so it starts at 0. Among the siblings Item,
      // Title, Item the last one gets index 1 and a final count of 2, hence "Item[1]"; Title has a
      // count of 1 and keeps its bare name.
      int same = 0;
      int index = 0;
      for (const GameObject* s : siblings) {
        if (s == at) index = same;
        if (s->name == at->name) ++same;
      }
      parts.push_back(same > 1 ? at->name + "[" + std::to_string(index) + "]" : at->name);
      at = parent != nullptr ? parent->gameObject() : nullptr;
    }
    std::string path;
    // The climb gathered the names from the object up to its root, so they are joined in reverse:
    // Label, Panel, Root becomes "Root/Panel/Label".
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
  }

 private:
  // Visits an object before its children, whether active or not. This order of the nodes is also
  // the order in which a check reports the findings of one file.
  void Collect(GameObject& object, const Unit& unit) {
    if (object.transform().parent() == nullptr) UnitOf.emplace(&object, &unit);
    for (const auto& component : object.Components()) {
      const ClassInfo* info = Catalogue().ClassOf(*component);
      if (info != nullptr) Nodes.push_back({component.get(), info, &unit});
    }
    for (Platform::Transform* child : object.transform().Children()) Collect(*child->gameObject(), unit);
  }
};

bool Is(const ClassInfo* info, std::string_view fullName) {
  return info != nullptr && info->IsSubclassOf(fullName);
}

const ClassInfo* ClassOf(const Component* component) {
  return component != nullptr ? Catalogue().ClassOf(*component) : nullptr;
}

// A reference slot's object (a component or a game object), or null.
Platform::EngineObject* Referenced(const TypeDesc& type, const void* slot) {
  // The id 0 stands for an empty slot and is not looked up.
  const int id = type.RefOps->GetId(slot);
  return id != 0 ? Platform::EngineObject::FindObjectFromInstanceID(id) : nullptr;
}

// Null gives null, since a dynamic_cast of a null pointer does, so callers can pass on the result
// of ReadReference untested.
GameObject* ObjectOf(Platform::EngineObject* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return go;
  if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject();
  return nullptr;
}

// The value of an enumeration or integer field, by name; fallback when the class has no such field.
std::int64_t ReadNumber(const Node& node, std::string_view name, std::int64_t fallback) {
  const FieldInfo* field = node.Class->FindField(name);
  if (field == nullptr) return fallback;
  const TypeDesc& type = field->Type();
  const void* slot = field->Address(static_cast<const Platform::Object*>(node.Self));
  if (type.Kind == Platform::EValueKind::Enum) {
    std::int32_t value = 0;
    // Copies as many bytes as the enumeration has, four at most, into a zeroed value. A one-byte 2
    // thus reads as 2 on a little-endian machine, and no byte past the field is touched.
    std::memcpy(&value, slot, std::min<std::size_t>(sizeof value, static_cast<std::size_t>(type.EnumSize)));
    return value;
  }
  // A boolean becomes 1 or 0, so CheckTexts can read its flags with the same call as its
  // enumeration.
  if (type.Kind == Platform::EValueKind::Primitive && type.Primitive == Platform::EPrimitive::Bool)
    return *static_cast<const bool*>(slot) ? 1 : 0;
  return fallback;
}

// Points into the component itself. Null means that the class has no text field of this name,
// which callers treat differently from a text that is empty.
const std::string* ReadText(const Node& node, std::string_view name) {
  const FieldInfo* field = node.Class->FindField(name);
  if (field == nullptr || field->Type().Kind != Platform::EValueKind::Primitive ||
      field->Type().Primitive != Platform::EPrimitive::String)
    return nullptr;
  return static_cast<const std::string*>(field->Address(static_cast<const Platform::Object*>(node.Self)));
}

// The object a reference field of the component names (the component itself when the field holds one).
Platform::EngineObject* ReadReference(const Node& node, std::string_view name) {
  const FieldInfo* field = node.Class->FindField(name);
  // Null covers three cases alike: no such field, a field that holds no reference, and an empty
  // reference.
  if (field == nullptr || field->Type().RefOps == nullptr) return nullptr;
  return Referenced(field->Type(), field->Address(static_cast<const Platform::Object*>(node.Self)));
}

// Every method of the class chain marked callable, own class first, one per name.
std::vector<const Platform::MethodInfo*> Commands(const ClassInfo& info) {
  std::vector<const Platform::MethodInfo*> out;
  std::unordered_set<std::string> seen;
  for (const ClassInfo* at = &info; at != nullptr; at = at->Base()) {
    for (const Platform::MethodInfo& m : at->OwnMethods()) {
      // The marker is tested before the name is remembered. If a class registers Close without the
      // marker and its base registers it with the marker, the base's Close is still listed.
      if (!m.HasMarker(CallableMarker) || !seen.insert(m.Name).second) continue;
      out.push_back(&m);
    }
  }
  return out;
}

// The class of the chain that registers the method.
const ClassInfo* OwnerOfMethod(const ClassInfo& info, std::string_view name) {
  // Starts at the class itself, so the registration nearest to it wins, whether or not it carries
  // a marker. IsOptional relies on that.
  for (const ClassInfo* at = &info; at != nullptr; at = at->Base()) {
    for (const Platform::MethodInfo& m : at->OwnMethods()) {
      if (m.Name == name) return at;
    }
  }
  return nullptr;
}

// Accepts a marked method at any level of the chain, so it agrees with the list that Commands
// builds.
bool HasCommand(const ClassInfo& info, std::string_view name) {
  for (const ClassInfo* at = &info; at != nullptr; at = at->Base()) {
    for (const Platform::MethodInfo& m : at->OwnMethods()) {
      if (m.Name == name && m.HasMarker(CallableMarker)) return true;
    }
  }
  return false;
}

bool HasBindable(const ClassInfo& info, std::string_view name) {
  // A property counts without a marker; a method must be marked bindable.
  if (info.FindProperty(name) != nullptr) return true;
  for (const ClassInfo* at = &info; at != nullptr; at = at->Base()) {
    for (const Platform::MethodInfo& m : at->OwnMethods()) {
      if (m.Name == name && m.HasMarker(BindableMarker)) return true;
    }
  }
  return false;
}

// [SECTION] The check

class Checker {
 public:
  // Keeps references only, so the settings and the index must outlive the checker. The public
  // members below are to be filled before CheckAll.
  Checker(const Settings& settings, Index& index) : _settings(settings), _index(index) {}

  std::vector<Finding> Findings;
  // With this set empty, every asset key that is not blank is reported as unknown.
  std::set<std::string> CatalogKeys;
  // While this is null, each key counts as lacking in all the language codes.
  std::unique_ptr<GDI::LocalizationInfo> Tables;
  // While this is null, the keys that are listed from the design data are not checked.
  std::unique_ptr<GDI::GDInfo> Design;

  // The order matters. IndexManagers fills _heldBy and _filled, which IndexOperables and the
  // reference check read; IndexBindings fills _commands and IndexOperables fills _operables, on
  // which the choices and the ways in and out depend. Run it once per checker, as the lists and
  // the findings are only appended to.
  void CheckAll() {
    IndexManagers();
    IndexBindings();
    IndexOperables();
    for (const Node& node : _index.Nodes) CheckReferences(node);
    CheckBindings();
    CheckChoices();
    CheckWaysInAndOut();
    CheckTexts();
  }

 private:
  // An empty member means that the finding is about the component as a whole.
  void Report(const Node& node, std::string member, EFinding kind, std::string detail = {}) {
    Findings.push_back({node.In->File, _index.PathOf(*node.Self->gameObject()),
                        std::string(node.Class->Name()), std::move(member), kind, std::move(detail)});
  }

  const Node* NodeOf(const Component* component) const {
    auto it = _index.NodeOf.find(component);
    return it != _index.NodeOf.end() ? it->second : nullptr;
  }

  // [SECTION] Window managers

  // The templates a window manager holds: every list of game objects its class registers.
  std::vector<const GameObject*> TemplatesOf(const Node& manager) const {
    std::vector<const GameObject*> out;
    const auto* object = static_cast<const Platform::Object*>(manager.Self);
    for (const FieldInfo* field : manager.Class->StoredFields()) {
      const TypeDesc& type = field->Type();
      if (type.Kind != Platform::EValueKind::Collection || type.Element->RefOps == nullptr) continue;
      const void* slot = field->Address(object);
      for (std::size_t i = 0; i < type.CollectionOps->Size(slot); ++i) {
        // The cast lets only game objects through: empty items and references to components give
        // null and are left out.
        auto* go = dynamic_cast<GameObject*>(Referenced(*type.Element, type.CollectionOps->AtConst(slot, i)));
        if (go != nullptr) out.push_back(go);
      }
    }
    return out;
  }

  void IndexManagers() {
    for (const Node& node : _index.Nodes) {
      if (!Is(node.Class, UIManagerClass)) continue;
      // emplace keeps the first entry, so a template listed by two managers belongs to the one
      // that comes first in the index.
      for (const GameObject* root : TemplatesOf(node)) _heldBy.emplace(root, &node);
      // The rules work out which fields this manager fills when it is created. Through the
      // callback they can ask for all indexed components of a class, subclasses included, without
      // knowing the index.
      auto filled = Rules::FilledAtCreation(*node.Self, [this](std::string_view name) {
        std::vector<const Component*> out;
        for (const Node& n : _index.Nodes) {
          if (Is(n.Class, name)) out.push_back(n.Self);
        }
        return out;
      });
      _filled.insert(_filled.end(), filled.begin(), filled.end());
    }
  }

  // The window manager that shows what the object holds: the nearest one above it, or for a template the
  // manager that holds it (its copy goes under that manager). Null when no manager holds it.
  const Node* ManagerOf(const GameObject& object) const {
    for (const GameObject* at = &object; at != nullptr;) {
      for (const auto& c : at->Components()) {
        const Node* node = NodeOf(c.get());
        if (node != nullptr && Is(node->Class, UIManagerClass)) return node;
      }
      const Platform::Transform* parent = at->transform().parent();
      if (parent != nullptr) {
        at = parent->gameObject();
        continue;
      }
      // No parent is left, so this is a root. Only here can the list of a manager answer, which
      // means that a manager above the object, or on it, goes before one that holds its template.
      auto held = _heldBy.find(at);
      return held != _heldBy.end() ? held->second : nullptr;
    }
    return nullptr;
  }

  // [SECTION] Reference fields

  const Rules::EmptyAllowed* Allowed(std::string_view owner, std::string_view field) const {
    // Both names must match exactly, and the first match wins. The returned pointer leads into the
    // table of the rules, which therefore has to outlive the call.
    for (const Rules::EmptyAllowed& entry : Rules::EmptyAllowedFields()) {
      if (entry.Class == owner && entry.Field == field) return &entry;
    }
    return nullptr;
  }

  bool Filled(const Component* owner, std::string_view field) const {
    return std::any_of(_filled.begin(), _filled.end(),
                       [&](const Rules::FilledField& f) { return f.Owner == owner && f.Field == field; });
  }

  // Whether an empty reference is fine by the table: the entry of the field's owner, or of the record
  // class for a field inside a record.
  bool EmptyIsFine(const Node& node, const TypeDesc& type, std::string_view owner, std::string_view path,
                   std::string_view recordClass, std::string_view recordField) const {
    // An entry for the owner's own field goes before one for the record class, so a single
    // component can have a different rule from the record it uses.
    const Rules::EmptyAllowed* entry = Allowed(owner, path);
    if (entry == nullptr && !recordClass.empty()) entry = Allowed(recordClass, recordField);
    if (entry == nullptr) return false;
    switch (entry->When) {
      case Rules::EEmptyWhen::Always:
        return true;
      // The empty field is fine if the component's own object has something the field would
      // accept: one of its components or the object itself.
      case Rules::EEmptyWhen::OwnObject:
        for (const auto& c : node.Self->gameObject()->Components()) {
          if (type.RefOps->Accepts(c.get())) return true;
        }
        return type.RefOps->Accepts(node.Self->gameObject());
      case Rules::EEmptyWhen::ManagerHolds:
        // Here the table's entry alone is not enough; a manager must really fill this field of
        // this very component.
        return Filled(node.Self, path);
    }
    return false;
  }

  void CheckReferences(const Node& node) {
    // CheckField gets the class that registers the field, not the component's own class, so one
    // table entry for a base class covers its subclasses.
    const auto* object = static_cast<const Platform::Object*>(node.Self);
    for (const FieldInfo* field : node.Class->StoredFields())
      CheckField(node, field->Type(), field->Address(object), field->Owner().FullName(), field->Name(), {},
                 {});
  }

  const ClassInfo* AssetRecord(const TypeDesc& type) const {
    if (type.Kind != Platform::EValueKind::Record) return nullptr;
    const ClassInfo* record = Catalogue().Resolve(type);
    if (record == nullptr) return nullptr;
    // Kept in a local so that begin and end belong to the same sequence.
    const auto names = Rules::AssetReferenceRecords();
    return std::find(names.begin(), names.end(), record->FullName()) != names.end() ? record : nullptr;
  }

  bool Listed(std::string_view owner, std::string_view path, std::string_view recordClass,
              std::string_view recordField) const {
    // Asks only whether an entry exists and ignores its When. Asset keys and lists use this, while
    // single references go through EmptyIsFine.
    return Allowed(owner, path) != nullptr ||
           (!recordClass.empty() && Allowed(recordClass, recordField) != nullptr);
  }

  // One value: references and asset keys are checked, records walked, lists of references must hold one.
  void CheckField(const Node& node, const TypeDesc& type, const void* slot, std::string_view owner,
                  const std::string& path, std::string_view recordClass, const std::string& recordField) {
    using Platform::EValueKind;
    // References come first and end here, so the walk does not follow them into other objects;
    // those have nodes of their own if they are indexed.
    if (type.Kind == EValueKind::Record && type.RefOps != nullptr) {
      if (type.RefOps->GetId(slot) == 0 && !EmptyIsFine(node, type, owner, path, recordClass, recordField))
        Report(node, path, EFinding::UnsetReference);
      return;
    }
    // Must come before the general record case, which would walk into the record and pass over its
    // key as plain text. Each class that the rules list as an asset reference has to register a
    // text field _guid, as it is read without a test.
    if (const ClassInfo* asset = AssetRecord(type)) {
      const std::string& key = asset->FindField("_guid")->Get<std::string>(slot);
      if (key.empty()) {
        if (!Listed(owner, path, recordClass, recordField)) Report(node, path, EFinding::UnsetReference);
      } else if (!CatalogKeys.contains(key)) {
        Report(node, path, EFinding::UnknownAsset, "\"" + key + "\" is not in the catalog");
      }
      return;
    }
    // Only records without value operations are walked field by field; the others fall through to
    // the collection test and end there.
    if (type.Kind == EValueKind::Record && type.ValueOps == nullptr) {
      const ClassInfo* record = Catalogue().Resolve(type);
      if (record == nullptr) return;
      for (const FieldInfo* field : record->StoredFields()) {
        // The path grows while the owner stays: for a field Icon in a record Slot the path is
        // "Slot.Icon". The record class and field are passed as well, so an entry for the record
        // applies wherever that record is used.
        CheckField(node, field->Type(), field->Address(slot), owner, path + "." + field->Name(),
                   record->FullName(), field->Name());
      }
      return;
    }
    if (type.Kind != EValueKind::Collection) return;
    const TypeDesc& element = *type.Element;
    const std::size_t count = type.CollectionOps->Size(slot);
    const bool isReference = element.Kind == EValueKind::Record && element.RefOps != nullptr;
    // Only lists of references or asset keys must hold something; an empty list of numbers, texts
    // or plain records passes.
    if ((isReference || AssetRecord(element) != nullptr) && count == 0) {
      if (!Listed(owner, path, recordClass, recordField)) Report(node, path, EFinding::EmptyList);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      // Items share the list's entry of the table.
      if (isReference) {
        // The table is asked with the list's path, while the finding carries the item's: an empty
        // third item of Panes is looked up as "Panes" and reported as "Panes[2]".
        if (element.RefOps->GetId(type.CollectionOps->AtConst(slot, i)) == 0 &&
            !Listed(owner, path, recordClass, recordField))
          Report(node, at, EFinding::UnsetReference);
        continue;
      }
      CheckField(node, element, type.CollectionOps->AtConst(slot, i), owner, at, recordClass, recordField);
    }
  }

  // [SECTION] Bindings

  void IndexBindings() {
    for (const Node& node : _index.Nodes) {
      auto* call = dynamic_cast<const Lumora::Binding::CallBinder*>(node.Self);
      if (call == nullptr) continue;
      const Component* target = call->_target.Get();
      // A binder with an empty target adds no use, so the command checks pass over it.
      if (target != nullptr) _commands.push_back({target, call->_methodName, &node});
    }
  }

  void CheckBindings() {
    for (const CommandUse& use : _commands) {
      const Node& binder = *use.Binder;
      const ClassInfo* target = ClassOf(use.Target);
      // A target whose class is not catalogued cannot be judged and gives no finding.
      if (target != nullptr && !HasCommand(*target, use.Method))
        Report(binder, "_methodName", EFinding::UnresolvedMember,
               "no command \"" + use.Method + "\" on " + std::string(target->Name()));
      // The click binder is expected to sit on the same object as its button; one on a parent or
      // child does not count. This test is independent of the one above, so one binder can give
      // both findings.
      if (dynamic_cast<const Lumora::Binding::ButtonClickBinder*>(binder.Self) != nullptr &&
          binder.Self->gameObject()->GetComponent<Platform::Button>() == nullptr)
        Report(binder, "", EFinding::NoButton, "its object has no button");
    }
    for (const Node& node : _index.Nodes) {
      auto* binder = dynamic_cast<const Lumora::Binding::ABinder*>(node.Self);
      if (binder == nullptr) continue;
      const ClassInfo* source = ClassOf(binder->SourceComponent());
      // This is about reading values, hence HasBindable and not HasCommand.
      if (source != nullptr && !HasBindable(*source, binder->MemberName()))
        Report(node, "_source.MemberName", EFinding::UnresolvedMember,
               "no bindable \"" + binder->MemberName() + "\" on " + std::string(source->Name()));
    }
  }

  bool IsCommandBound(const Component* target, std::string_view method) const {
    // Compares the component itself and not its class: of two copies of a window, each needs a
    // button of its own.
    return std::any_of(_commands.begin(), _commands.end(),
                       [&](const CommandUse& use) { return use.Target == target && use.Method == method; });
  }

  // [SECTION] Choices

  bool IsPopupClass(const ClassInfo* info) const {
    if (Is(info, ChoosePopupClass)) return true;
    for (std::string_view name : Rules::PopupClasses()) {
      if (Is(info, name)) return true;
    }
    return false;
  }

  void IndexOperables() {
    for (const Node& node : _index.Nodes) {
      if (Is(node.Class, UIManagerClass)) {
        // Desktop windows are collected to be exempt from the search for ways in and out.
        if (auto* d = dynamic_cast<Component*>(ReadReference(node, "_desktopWindow"))) _desktops.insert(d);
        // A template without a window on its root is a popup: its view models are what opens and closes.
        for (const GameObject* root : TemplatesOf(node)) {
          // A root with a window is left to the second loop, which enters it as a Window. emplace
          // keeps the kind a component was given first, so calling it a Popup here would stick.
          if (root->GetComponent<Lumora::UI::UIWindow>() != nullptr) continue;
          for (const auto& c : root->Components()) {
            const Node* vm = NodeOf(c.get());
            if (vm != nullptr && Is(vm->Class, ViewModelClass)) _operables.emplace(c.get(), EOperable::Popup);
          }
        }
      }
      for (const Rules::DesktopField& entry : Rules::DesktopFields()) {
        if (!Is(node.Class, entry.Class)) continue;
        // The filter for operables must be off, because _operables is still being filled at this
        // point and would reject components that have not been entered yet.
        for (const Component* d : FieldTargets(node, entry.Field, /*operablesOnly=*/false))
          _desktops.insert(d);
      }
    }
    for (const Node& node : _index.Nodes) {
      // A window no manager holds (a scene's stand-in panel) is never opened or closed through one.
      if (Is(node.Class, UIWindowClass) && ManagerOf(*node.Self->gameObject()) != nullptr)
        _operables.emplace(node.Self, EOperable::Window);
      else if (IsPopupClass(node.Class))
        _operables.emplace(node.Self, EOperable::Popup);
      for (const Rules::CardField& entry : Rules::CardFields()) {
        if (!Is(node.Class, entry.Class)) continue;
        // The field names the card's object or one of its components; either way the whole object
        // is searched. View models without any command are left out, as there would be no choice
        // to check on them.
        GameObject* item = ObjectOf(ReadReference(node, entry.Field));
        if (item == nullptr) continue;
        for (const auto& c : item->Components()) {
          const Node* vm = NodeOf(c.get());
          if (vm != nullptr && Is(vm->Class, ViewModelClass) && !Commands(*vm->Class).empty())
            _operables.emplace(c.get(), EOperable::Card);
        }
      }
    }
  }

  bool IsOptional(const ClassInfo& info, std::string_view method) const {
    // The table is matched against the class that registers the method. An entry for a subclass
    // does not cover a method that only its base registers; an entry for the base covers both.
    const ClassInfo* owner = OwnerOfMethod(info, method);
    for (const Rules::OptionalCommand& entry : Rules::OptionalCommands()) {
      if (entry.Method == method && owner != nullptr && owner->IsSubclassOf(entry.Class)) return true;
    }
    return false;
  }

  void CheckChoices() {
    for (const Node& node : _index.Nodes) {
      if (!_operables.contains(node.Self)) continue;
      for (const Platform::MethodInfo* method : Commands(*node.Class)) {
        // A command passes if the rules call it optional or if a binder calls it on this very
        // component. IndexBindings and IndexOperables must have run before.
        if (IsOptional(*node.Class, method->Name) || IsCommandBound(node.Self, method->Name)) continue;
        Report(node, method->Name, EFinding::UnboundChoice, "no button calls it");
      }
    }
  }

  // [SECTION] Ways in and out

  bool IsWindowOrPopup(const Component* c) const {
    // Null is allowed: it is not a key of the map and gives false.
    auto it = _operables.find(c);
    return it != _operables.end() && it->second != EOperable::Card;
  }

  // The windows and popups on an object (or the component itself when it is one).
  void OperablesAt(Platform::EngineObject* object, std::vector<const Component*>& out) const {
    // A reference to a window or popup means just that one, even when its object carries others. A
    // reference to anything else stands for all windows and popups on its object.
    if (auto* c = dynamic_cast<const Component*>(object); c != nullptr && IsWindowOrPopup(c)) {
      out.push_back(c);
      return;
    }
    if (const GameObject* go = ObjectOf(object)) {
      for (const auto& c : go->Components()) {
        if (IsWindowOrPopup(c.get())) out.push_back(c.get());
      }
    }
  }

  // What a field of a component names; for an empty field, what the window manager fills it with.
  std::vector<const Component*> FieldTargets(const Node& owner, std::string_view field,
                                             bool operablesOnly = true) const {
    std::vector<const Component*> out;
    Platform::EngineObject* object = ReadReference(owner, field);
    const auto take = [&](Platform::EngineObject* o) {
      if (operablesOnly) {
        OperablesAt(o, out);
      } else if (auto* c = dynamic_cast<const Component*>(o)) {
        out.push_back(c);
      } else if (const GameObject* go = ObjectOf(o)) {
        for (const auto& c : go->Components()) out.push_back(c.get());
      }
    };
    if (object != nullptr) {
      take(object);
      return out;
    }
    // Reached only when the field is empty, so a reference set in the scene goes before what a
    // manager would fill in.
    for (const Rules::FilledField& filled : _filled) {
      // The cast only fits the parameter type; the object is read and not changed.
      if (filled.Owner == owner.Self && filled.Field == field) take(const_cast<GameObject*>(filled.Source));
    }
    return out;
  }

  const Node* EnclosingOf(const Component* from) const {
    // Starts at the component's own object, so a component that sits beside a window is enclosed
    // by that window. The nearest match upwards wins.
    for (const Platform::Transform* t = &from->gameObject()->transform(); t != nullptr; t = t->parent()) {
      for (const auto& c : t->gameObject()->Components()) {
        if (IsWindowOrPopup(c.get())) return NodeOf(c.get());
      }
    }
    return nullptr;
  }

  // The windows and popups a command (or code path) reaches from a component.
  void Resolve(Rules::ETarget target, std::string_view name, const Component* from,
               std::vector<const Component*>& out) const {
    // The component may be null for Class, which does not use it, and gives nothing for Self and
    // Field. The enclosing and manager targets read its game object and need a real one.
    const Node* node = from != nullptr ? NodeOf(from) : nullptr;
    switch (target) {
      case Rules::ETarget::Self:
        if (IsWindowOrPopup(from)) out.push_back(from);
        return;
      case Rules::ETarget::Enclosing:
        if (const Node* enclosing = EnclosingOf(from)) out.push_back(enclosing->Self);
        return;
      case Rules::ETarget::Field:
        if (node != nullptr) {
          auto found = FieldTargets(*node, name);
          out.insert(out.end(), found.begin(), found.end());
        }
        return;
      case Rules::ETarget::EnclosingField:
        if (const Node* enclosing = EnclosingOf(from)) {
          auto found = FieldTargets(*enclosing, name);
          out.insert(out.end(), found.begin(), found.end());
        }
        return;
      case Rules::ETarget::ManagerField:
        if (const Node* manager = ManagerOf(*from->gameObject())) {
          auto found = FieldTargets(*manager, name);
          out.insert(out.end(), found.begin(), found.end());
        }
        return;
      case Rules::ETarget::Class:
        // The map has no fixed order, which does no harm as the callers gather the results in
        // sets.
        for (const auto& [component, kind] : _operables) {
          if (kind != EOperable::Card && Is(ClassOf(component), name)) out.push_back(component);
        }
        return;
    }
  }

  // Everything the commands of a table reach through the shipped bindings.
  std::unordered_set<const Component*> ReachedBy(std::span<const Rules::Command> table) const {
    std::unordered_set<const Component*> reached;
    for (const CommandUse& use : _commands) {
      const ClassInfo* target = ClassOf(use.Target);
      if (target == nullptr) continue;
      for (const Rules::Command& entry : table) {
        // There is no stop after a match: several entries may fit one command, and the windows
        // they reach are added up.
        if (entry.Method != use.Method || !target->IsSubclassOf(entry.Class)) continue;
        std::vector<const Component*> out;
        // The search starts at the component that the button calls, not at the button, because the
        // command runs there.
        Resolve(entry.Target, entry.Name, use.Target, out);
        reached.insert(out.begin(), out.end());
      }
    }
    return reached;
  }

  // Everything the code paths of a table reach: a class's windows, or what a field of each component of
  // a class names.
  std::unordered_set<const Component*> ReachedBy(std::span<const Rules::CodePath> table) const {
    std::unordered_set<const Component*> reached;
    for (const Rules::CodePath& entry : table) {
      std::vector<const Component*> out;
      // A class target needs no starting point and is resolved once. Any other target is resolved
      // from each component of the entry's class.
      if (entry.Target == Rules::ETarget::Class) {
        Resolve(Rules::ETarget::Class, entry.Name, nullptr, out);
      } else {
        for (const Node& node : _index.Nodes) {
          if (Is(node.Class, entry.Class)) Resolve(entry.Target, entry.Name, node.Self, out);
        }
      }
      reached.insert(out.begin(), out.end());
    }
    return reached;
  }

  void CheckWaysInAndOut() {
    // Works on sets of single components: each table is resolved once, and each window or popup is
    // then looked up in the results.
    const auto opened = ReachedBy(Rules::Openers());
    const auto openedByCode = ReachedBy(Rules::CodeOpeners());
    const auto closed = ReachedBy(Rules::Closers());
    const auto closedByCode = ReachedBy(Rules::CodeClosers());
    const auto backKey = ReachedBy(Rules::BackKeyHandlers());
    for (const Node& node : _index.Nodes) {
      // Cards are excluded by IsWindowOrPopup, and desktop windows need neither an opener nor a
      // way back.
      if (!IsWindowOrPopup(node.Self) || _desktops.contains(node.Self)) continue;
      if (!opened.contains(node.Self) && !openedByCode.contains(node.Self))
        Report(node, "", EFinding::NeverOpened, "no bound button and no code opens it");
      // A bound button, a path in code or a back key handler is enough by itself. The test above
      // is separate, so one window can get both findings.
      if (!closed.contains(node.Self) && !closedByCode.contains(node.Self) && !backKey.contains(node.Self))
        Report(node, "", EFinding::NoWayBack,
               "no bound close or back button, and no code handles the back key");
    }
  }

  // [SECTION] Texts

  void CheckKey(const Node& node, const std::string& member, const std::string& key) {
    if (key.empty()) {
      Report(node, member, EFinding::MissingKey, "no key");
      return;
    }
    // Collects the codes that fail so that a key gives one finding and not one per language. With
    // the codes en, de and fr and a text in en only, the detail ends in "lacks de, fr". A text
    // that is present but empty counts as lacking.
    std::string lacking;
    for (const std::string& code : _settings.Codes) {
      GDI::LocalizationAsset* table = Tables != nullptr ? Tables->FindTable(code) : nullptr;
      std::string text;
      if (table == nullptr || !table->TryGetString(key, text) || text.empty())
        lacking += (lacking.empty() ? "" : ", ") + code;
    }
    if (!lacking.empty()) Report(node, member, EFinding::MissingKey, "\"" + key + "\" lacks " + lacking);
  }

  const Rules::KeyMember* KeyMemberOf(const Component* source, std::string_view member) const {
    const ClassInfo* info = ClassOf(source);
    if (info == nullptr) return nullptr;
    for (const Rules::KeyMember& entry : Rules::KeyMembers()) {
      if (entry.Member == member && info->IsSubclassOf(entry.Class)) return &entry;
    }
    return nullptr;
  }

  void CheckKeys(const Node& node, const std::string& member, Rules::KeyLister lister) {
    // An entry may come without a lister, and the design data may not be loaded; neither is a
    // finding here.
    if (lister == nullptr || Design == nullptr) return;
    std::set<std::string> seen;
    for (const std::string& key : lister(*Design)) {
      // The set lives for one call: a key listed twice is checked once for this node but again for
      // the next node that shows it.
      if (seen.insert(key).second) CheckKey(node, member, key);
    }
  }

  // A binder that localizes what its member yields shows the member's keys, each listed one in every
  // table; a member that is a method taking a text yields its parameter text, a key then.
  void CheckListedKeys(const Node& node, const Lumora::Binding::ABinder& binder) {
    // The two parts are independent, so a binder can have the listed keys of its member and its
    // parameter text checked.
    if (const Rules::KeyMember* keys = KeyMemberOf(binder.SourceComponent(), binder.MemberName()))
      CheckKeys(node, "_source.MemberName", keys->Keys);
    const ClassInfo* source = ClassOf(binder.SourceComponent());
    const Platform::MethodInfo* method =
        source != nullptr ? source->FindMethod(binder.MemberName()) : nullptr;
    // The size is tested before the first parameter is read. Only a method with exactly one text
    // parameter takes the parameter text as a key.
    if (method != nullptr && method->Typed.Params().size() == 1 &&
        method->Typed.Params()[0].Calling == typeid(std::string) && !binder._source.Params.empty())
      CheckKey(node, "_source.Params", binder._source.Params);
  }

  void CheckTexts() {
    for (const Node& node : _index.Nodes) {
      if (auto* text = dynamic_cast<const View::LocalizedText*>(node.Self)) {
        CheckKey(node, "_key", text->GetFullKey());
        // For this component its own key is the whole check; other components go through all the
        // steps below.
        continue;
      }
      for (const Rules::CodeKeys& entry : Rules::CodeKeyLists()) {
        if (Is(node.Class, entry.Class)) CheckKeys(node, std::string(entry.Code), entry.Keys);
      }
      for (const Rules::KeyField& entry : Rules::KeyFields()) {
        const std::string* key = Is(node.Class, entry.Class) ? ReadText(node, entry.Field) : nullptr;
        // An empty text in these fields is accepted, unlike an empty key of a LocalizedText.
        if (key != nullptr && !key->empty()) CheckKey(node, std::string(entry.Field), *key);
      }
      auto* binder = dynamic_cast<const Lumora::Binding::ABinder*>(node.Self);
      if (binder == nullptr) continue;
      const Rules::TextBinder* kind = nullptr;
      for (const Rules::TextBinder& entry : Rules::TextBinders()) {
        // Compares the full name, not the ancestry, so a subclass of a listed binder needs its own
        // entry. Without a break, the last matching entry decides.
        if (entry.Class == node.Class->FullName()) kind = &entry;
      }
      if (kind == nullptr) continue;
      switch (kind->Kind) {
        case Rules::ETextBinder::Plain:
          // The keys must be in the tables as well, once a localizing binder shows them.
          if (const Rules::KeyMember* keys = KeyMemberOf(binder->SourceComponent(), binder->MemberName())) {
            Report(node, "_source.MemberName", EFinding::RawKey,
                   "\"" + binder->MemberName() +
                       "\" yields localization keys; a plain text binder shows them raw");
            CheckKeys(node, "_source.MemberName", keys->Keys);
          }
          break;
        case Rules::ETextBinder::LocalizesValue:
          CheckListedKeys(node, *binder);
          break;
        case Rules::ETextBinder::LocalizesByMode: {
          // Pre (0): the parameter text is the key; Post: the bound value is.
          if (ReadNumber(node, "_translateBy", 1) == 0)
            CheckKey(node, "_source.Params", binder->_source.Params);
          else
            CheckListedKeys(node, *binder);
          for (const auto& [flag, text] :
               {std::pair{"_localizePrefix", "_prefix"}, std::pair{"_localizePostfix", "_postfix"}}) {
            // Each text is checked only if its flag is on. A class without the flag reads as 0 and
            // a class without the text as null, and both are passed over.
            const std::string* value = ReadText(node, text);
            if (ReadNumber(node, flag, 0) != 0 && value != nullptr && !value->empty())
              CheckKey(node, text, *value);
          }
          break;
        }
        case Rules::ETextBinder::TemplateKey:
          // Only a class without this field is passed over; an empty key still goes to CheckKey
          // and is reported.
          if (const std::string* key = ReadText(node, "_key")) CheckKey(node, "_key", *key);
          break;
      }
    }
  }

  const Settings& _settings;
  Index& _index;
  std::vector<CommandUse> _commands;
  // Filled by IndexOperables alone and then read by the later checks. It holds components, so one
  // object can have several entries.
  std::unordered_map<const Component*, EOperable> _operables;
  std::unordered_set<const Component*> _desktops;
  std::unordered_map<const GameObject*, const Node*> _heldBy;  // template root → the manager holding it
  // Fields that managers fill at creation, gathered over all managers; read for fields that are
  // empty in the content.
  std::vector<Rules::FilledField> _filled;
};

// [SECTION] Loading

class Loader {
 public:
  // Copies the folder but refers to the caller's index and findings, which have to outlive the
  // loader.
  Loader(const fs::path& bundles, Index& index, std::vector<Finding>& findings)
      : _bundles(bundles), _index(index), _findings(findings) {}

  // Filled by LoadAll, then copied by CheckContent into the checker for the asset keys.
  std::set<std::string> CatalogKeys;

  // The bundles the manifest names, as the bundle manager mounts them: templates and assets first, then
  // the scenes, so that what a scene names by key is loaded by then.
  void LoadAll() {
    const std::vector<std::string> bundles = ManifestBundles();
    const fs::path catalogFile = _bundles / "catalog" / "assets" / "catalog.txt";
    // Exceptions are off, so a file that is absent or malformed gives a value that is no object
    // and is caught by the next test.
    const nlohmann::json catalog = nlohmann::json::parse(ReadFile(catalogFile), nullptr, false);
    if (!catalog.is_object()) {
      Fail("catalog/assets/catalog.txt", "the catalog cannot be read");
      // Nothing is loaded without a catalog; the check then runs on an empty index, with this
      // finding to tell why.
      return;
    }
    for (const auto& [key, bundle] : catalog.items()) {
      CatalogKeys.insert(key);
      (void)bundle;
    }
    // Holds the keys for which a file was found, whether or not it then loaded. A broken asset is
    // thus reported for its own error and not a second time as a key without a file.
    std::set<std::string> seen;
    std::vector<std::pair<std::string, fs::path>> scenes;
    for (const std::string& bundle : bundles) {
      const fs::path folder = _bundles / bundle;
      if (!fs::is_directory(folder)) {
        Fail("Android/assets/AssetBundleManifest.json",
             "the manifest names the bundle \"" + bundle + "\", which has no folder");
        continue;
      }
      for (const fs::path& file : Sorted(folder / "assets")) {
        const std::string key = file.stem().string();
        // The catalog lies among the assets of its own bundle but is not an asset to load.
        if (bundle == "catalog" && key == "catalog") continue;
        // The insert comes last on purpose: a file with another ending does not claim the key, so
        // a picture beside a JSON file of the same stem cannot hide it. Of two files with the same
        // key, only the first is loaded.
        if ((file.extension() == ".json" || file.extension() == ".txt") && seen.insert(key).second)
          LoadAsset(key, file);
      }
      for (const fs::path& file : Sorted(folder / "scenes")) {
        if (file.extension() == ".json") scenes.emplace_back(file.stem().string(), file);
      }
    }
    for (const auto& [name, file] : scenes) {
      seen.insert(name);
      LoadScene(name, file);
    }
    // The reverse direction: the loops above went from files to keys, this one finds keys without
    // a file.
    for (const std::string& key : CatalogKeys) {
      if (!seen.contains(key))
        Fail("catalog/assets/catalog.txt", "\"" + key + "\" names no file of a mounted bundle");
    }
    for (const fs::path& folder : Sorted(_bundles)) {
      const std::string name = folder.filename().string();
      // The build target's folder holds the manifest itself and is not expected in its list.
      if (fs::is_directory(folder) && name != BuildTarget &&
          std::find(bundles.begin(), bundles.end(), name) == bundles.end())
        Fail(name, "the manifest does not name this bundle: the program never mounts it");
    }
  }

 private:
  static constexpr std::string_view BuildTarget = "Android";  // the manifest bundle's name

  // The manifest of the build target's bundle, as the bundle manager reads it.
  std::vector<std::string> ManifestBundles() {
    // The steps below end in a list or in one finding with an empty list. In the latter case
    // LoadAll goes on, so the catalog's keys and the other bundle folders are reported as well.
    const std::string file = std::string(BuildTarget) + "/assets/AssetBundleManifest.json";
    try {
      auto bundle = Platform::AssetBundle::LoadFromFile((_bundles / BuildTarget).string());
      if (bundle != nullptr) {
        for (Platform::EngineObject* object : bundle->LoadAssetWithSubAssets("AssetBundleManifest")) {
          if (auto* manifest = dynamic_cast<Platform::AssetBundleManifest*>(object))
            return manifest->GetAllAssetBundles();
        }
      }
      Fail(file, "the build target's bundle holds no manifest");
    } catch (...) {
      Fail(file, ErrorText(std::current_exception()));
    }
    return {};
  }

  static std::vector<fs::path> Sorted(const fs::path& folder) {
    std::vector<fs::path> out;
    // With the error code a folder that does not exist gives an empty list and no exception, so a
    // bundle may have only assets or only scenes. Sorting is needed because a directory is listed
    // in no defined order, and the order of loading should not vary.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Forward slashes on all platforms, so the file names in the findings are the same everywhere.
  std::string Relative(const fs::path& file) const { return fs::relative(file, _bundles).generic_string(); }

  void Fail(const std::string& file, std::string why) {
    _findings.push_back({file, {}, {}, {}, EFinding::LoadFailed, std::move(why)});
  }

  static bool Skipped(std::string_view name) {
    for (const Rules::SkippedFile& skipped : Rules::SkippedFiles()) {
      // Matches the file's stem in whichever bundle it lies.
      if (skipped.Name == name) return true;
    }
    return false;
  }

  // By key through the catalog, as the program asks for it: templates through the content loader, other
  // assets as shared assets.
  void LoadAsset(const std::string& key, const fs::path& file) {
    const std::string relative = Relative(file);
    if (Skipped(key)) return;
    try {
      const std::string path = Common::Core::BuiltInContentLoader::BundleFilePath(key, "assets");
      // The loader finds a file by its key through the catalog, so a key that points to another
      // bundle would load a different file from the one at hand. Only the folders are compared, so
      // the name's ending does not matter; LoadScene compares the whole path.
      if (fs::path(path).parent_path() != file.parent_path()) {
        Fail(relative, "the catalog names the bundle of \"" + Relative(path) + "\" for its key");
        return;
      }
      // A text asset that is not JSON raises nothing here: the result is no object and goes to the
      // branch for shared assets.
      const nlohmann::json asset = nlohmann::json::parse(ReadFile(file), nullptr, false);
      if (asset.is_object() && asset.value("type", "") == "GameObject") {
        Common::Core::BuiltInContentLoader loader(Platform::SceneManager::Main());
        auto task = loader.LoadAsset(key, nullptr);
        const GameObject* root = task.GetResult();
        auto unit = std::make_unique<Unit>();
        unit->File = relative;
        // The index takes pointers to changeable objects, while the loader hands out a const one.
        unit->Roots.push_back(const_cast<GameObject*>(root));
        _index.Units.push_back(std::move(unit));
      } else if (Common::Core::BuiltInContentLoader::LoadSharedAsset(key) == nullptr) {
        Fail(relative, "the asset does not load");
      }
    } catch (...) {
      Fail(relative, ErrorText(std::current_exception()));
    }
  }

  void LoadScene(const std::string& name, const fs::path& file) {
    const std::string relative = Relative(file);
    if (Skipped(name)) return;
    try {
      const std::string path = Common::Core::BuiltInContentLoader::BundleFilePath(name, "scenes");
      if (fs::path(path) != file) {
        Fail(relative, "the catalog names the bundle of \"" + Relative(path) + "\" for its name");
        return;
      }
      Common::Core::BuiltInContentLoader loader(Platform::SceneManager::Main());
      // Additive, so the templates and scenes loaded before stay in place; the checks need all of
      // them at the same time.
      loader.LoadScene(name, true, Platform::LoadSceneMode::Additive, nullptr).GetResult();
      Platform::Scene* scene = Platform::SceneManager::Main().GetSceneByName(name);
      auto unit = std::make_unique<Unit>();
      unit->File = relative;
      if (scene != nullptr) unit->Roots = scene->GetRootGameObjects();
      _index.Units.push_back(std::move(unit));
    } catch (...) {
      Fail(relative, ErrorText(std::current_exception()));
    }
  }

  fs::path _bundles;
  Index& _index;
  std::vector<Finding>& _findings;
};

std::unique_ptr<GDI::GDInfo> LoadDesignData(const std::string& file, std::vector<Finding>& findings) {
  // No file named is a valid setting and gives no finding; the checker then leaves out the keys
  // listed from the design data.
  if (file.empty()) return nullptr;
  try {
    std::vector<Platform::Object*> created;
    auto object = GDI::ServerSettings::ServerSettingsImporter::Load(ReadFile(file),
                                                                    GDI::DesignDataCatalogue(), created);
    // Ownership moves in two steps. If the cast fails, root is null and object still frees what
    // was loaded when the throw leaves the block; if it succeeds, release() makes root the sole
    // owner.
    std::unique_ptr<GDI::GDInfo> root(dynamic_cast<GDI::GDInfo*>(object.get()));
    if (root == nullptr) throw std::runtime_error("the root is no design data");
    object.release();
    // Still inside the try block, so an error in Init is reported as a failed load like the
    // others.
    root->Init();
    return root;
  } catch (...) {
    findings.push_back({fs::path(file).filename().string(),
                        {},
                        {},
                        {},
                        EFinding::LoadFailed,
                        ErrorText(std::current_exception())});
    return nullptr;
  }
}

void RegisterProgramClasses() {
  // The static local makes the registration run once per process, however often CheckContent is
  // called.
  static const bool done = [] {
    // The design data's enumerations, which scenes name too: the program has loaded the design data
    // before its first scene.
    (void)GDI::DesignDataCatalogue();
    Boot::RegisterClientClasses();
    View::Triggers::RegisterOnboardingClasses();
    RegisterTestLabClasses();
    return true;
  }();
  (void)done;
}

}  // namespace

// [SECTION] Run

std::vector<Finding> CheckContent(const Settings& settings) {
  // Registration comes before any loading, because the nodes are found through the class
  // catalogue.
  RegisterProgramClasses();
  // The folders are settings of the whole process, so the old values are kept and put back after
  // the check.
  const std::string previousAssets = Platform::Folders::StreamingAssetsPath();
  const std::string previousData = Platform::Folders::PersistentDataPath();
  Platform::Folders::SetStreamingAssetsPath(settings.StreamingAssets);
  // No stored (downloaded) tables: the built-in ones are what every key must be in.
  Platform::Folders::SetPersistentDataPath((fs::path(settings.StreamingAssets) / ".no-stored-data").string());
  Platform::SceneManager::ResetMainForTests();
  Common::Core::BuiltInContentLoader::InstallAssetLoader();
  std::vector<Finding> findings;
  {
    // The block ends the life of the index and the checker before the scenes are reset below,
    // since both hold raw pointers to objects in them.
    Index index;
    Platform::SceneManager::BuildScope noWaking(Platform::SceneManager::Main());
    Loader loader(fs::path(settings.StreamingAssets) / "Bundles", index, findings);
    loader.LoadAll();
    // Needs all units, so it comes after LoadAll and before the checker uses NodeOf.
    index.Build();
    Checker checker(settings, index);
    checker.CatalogKeys = loader.CatalogKeys;
    checker.Tables = GDI::LocalizationInfo::CreateBuiltIn(settings.Localization);
    checker.Design = LoadDesignData(settings.DesignData, findings);
    checker.CheckAll();
    findings.insert(findings.end(), checker.Findings.begin(), checker.Findings.end());
  }
  Platform::SceneManager::ResetMainForTests();
  Platform::Folders::SetStreamingAssetsPath(previousAssets);
  Platform::Folders::SetPersistentDataPath(previousData);
  // Stable, and it compares the file alone: within one file the load failures stay ahead of the
  // check's findings, and these keep the order in which they were reported.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.File < b.File; });
  return findings;
}

// Sets only the three paths; the language codes keep the default of Settings.
Settings ShippedContent() {
  const fs::path content = Platform::Folders::ContentPath();
  Settings settings;
  settings.StreamingAssets = (content / "streaming_assets").string();
  settings.Localization = (content / "localization").string();
  settings.DesignData = (content / "resources" / "_GDInfo.json").string();
  return settings;
}

}  // namespace Korvane::Tools::ContentCheck
