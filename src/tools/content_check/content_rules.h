// What the content check cannot read from the component catalogue: which reference fields may stay empty,
// which commands open and close which windows, what code opens a window without a button, which members
// yield localization keys and how each text binder treats its text. One table per question, each entry
// with its reason; content_rules.cpp holds them. Read-only; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::GDI {
class GDInfo;
}
namespace Platform {
class Component;
class GameObject;
}  // namespace Platform

namespace Korvane::Tools::ContentCheck::Rules {

// [SECTION] Reference fields

enum class EEmptyWhen : std::uint8_t {
  Always,        // the class works without it
  OwnObject,     // the class takes one from its own object: empty is fine when the object carries one
  ManagerHolds,  // filled at creation from the window manager's templates: fine when one of them carries one
};

// Class: the full name of the class that registers the field; Field: its name, or "<record field>.<field>"
// for a field of a record the class holds.
struct EmptyAllowed {
  std::string_view Class;
  std::string_view Field;
  EEmptyWhen When;
  std::string_view Reason;
};
std::span<const EmptyAllowed> EmptyAllowedFields();

// The empty reference fields a window manager fills at creation from its templates (its own and those of
// the windows it holds), by the manager's own rule; ManagerHolds entries are held against it.
struct FilledField {
  const Platform::Component* Owner;
  std::string_view Field;
  const Platform::GameObject* Source;  // the template whose copy fills it
};
// Finds the loaded components of a class (full name): managers that take templates from another.
using ComponentFinder = std::function<std::vector<const Platform::Component*>(std::string_view fullName)>;
std::vector<FilledField> FilledAtCreation(const Platform::Component& manager, const ComponentFinder& find);

// Record types whose "_guid" text names an asset by catalog key (an empty key names none).
std::span<const std::string_view> AssetReferenceRecords();

// [SECTION] Choices

// A command of a window, popup or card that needs no button of its own.
struct OptionalCommand {
  std::string_view Class;  // the class that registers the method
  std::string_view Method;
  std::string_view Reason;
};
std::span<const OptionalCommand> OptionalCommands();

// Fields that hold the item template (the card) of a list, whose copies the player operates.
struct CardField {
  std::string_view Class;
  std::string_view Field;
};
std::span<const CardField> CardFields();

// [SECTION] Ways in and out

enum class ETarget : std::uint8_t {
  Self,            // the command's own component
  Enclosing,       // the window or popup its object sits in
  Field,           // what a field of the command's own component names
  EnclosingField,  // what a field of the window its object sits in names
  ManagerField,    // what a field of the window manager that holds it names
  Class,           // every window or popup of that class
};

// A command that opens (or closes) a window or popup: Name is the field for the field targets, the full
// class name for Class, empty otherwise. A field left empty in the content names what the window manager
// fills it with (FilledAtCreation).
struct Command {
  std::string_view Class;  // the class that registers the method
  std::string_view Method;
  ETarget Target;
  std::string_view Name;
};
std::span<const Command> Openers();
std::span<const Command> Closers();

// A window or popup that code opens (or closes) without a button: Target is Class (Name: the window's
// class) or Field (Class: the owner's class, Name: its field). Code names what does it.
struct CodePath {
  ETarget Target;
  std::string_view Class;
  std::string_view Name;
  std::string_view Code;
};
std::span<const CodePath> CodeOpeners();
std::span<const CodePath> CodeClosers();
// Windows for which code handles the device's back key as a way out.
std::span<const CodePath> BackKeyHandlers();

// Classes of popups that derive from no popup base: views a screen shows and hides itself.
std::span<const std::string_view> PopupClasses();

// Fields of window managers that name a desktop (shown when nothing is open: no way in or out needed),
// beside the manager's own desktop field.
struct DesktopField {
  std::string_view Class;
  std::string_view Field;
};
std::span<const DesktopField> DesktopFields();

// [SECTION] Texts

enum class ETextBinder : std::uint8_t {
  Plain,            // shows the bound text as it is
  LocalizesValue,   // shows the localized text of the bound value
  LocalizesByMode,  // "_translateBy": Post localizes the value, Pre the parameter text (a key)
  TemplateKey,      // "_key" is the key of a template the value fills
};
struct TextBinder {
  std::string_view Class;  // exact class (subclasses are listed on their own)
  ETextBinder Kind;
};
std::span<const TextBinder> TextBinders();

// The keys a member can yield, from the design data; empty when they cannot be listed.
using KeyLister = std::vector<std::string> (*)(const GDI::GDInfo& info);
struct KeyMember {
  std::string_view Class;  // the class that registers the member (subclasses inherit the entry)
  std::string_view Member;
  KeyLister Keys;  // null: the member yields keys that cannot be listed here
};
std::span<const KeyMember> KeyMembers();

// Keys that code localizes for a component's texts (notices it builds), listed where the catalogue cannot
// tell them: Code names the code, Keys lists them (from the design data where it can).
struct CodeKeys {
  std::string_view Class;
  std::string_view Code;
  KeyLister Keys;
};
std::span<const CodeKeys> CodeKeyLists();

// Text fields of components that hold a localization key the component shows.
struct KeyField {
  std::string_view Class;
  std::string_view Field;
};
std::span<const KeyField> KeyFields();

// [SECTION] Files

// Scenes and assets of the bundles that no code of the program loads (by scene name or asset key).
struct SkippedFile {
  std::string_view Name;
  std::string_view Reason;
};
std::span<const SkippedFile> SkippedFiles();

}  // namespace Korvane::Tools::ContentCheck::Rules
