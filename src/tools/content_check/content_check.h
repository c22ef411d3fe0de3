// The content check: loads every shipped bundle the way the program reads it (scenes and templates through
// the scene reader with the program's component catalogue, assets by catalog key) without waking anything,
// and holds every object of a catalogued class against the contracts of its class: reference fields set,
// the choices of windows, popups and cards bound to buttons, every window with a way in and a way out,
// and every text shown through a key localized and in every built-in table. What the catalogue cannot
// tell comes from the tables of content_rules.h. Run by CTest; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Tools::ContentCheck {

enum class EFinding : std::uint8_t {
  LoadFailed,        // the file does not load as the program reads it
  UnsetReference,    // a reference field (or an item of a reference list) names nothing
  EmptyList,         // a reference list with no item
  UnknownAsset,      // an asset reference names a key the catalog does not hold
  UnresolvedMember,  // a binder names a member its source's class does not offer
  NoButton,          // a click binder on an object without a button: no click ever reaches it
  UnboundChoice,     // a command of a window, popup or card that no button calls
  NeverOpened,       // a window or popup that no button and no code opens
  NoWayBack,         // an opened window or popup with no bound way to close it
  RawKey,            // a localization key shown through a plain text binder
  MissingKey,        // a key shown through localization that a built-in table lacks
};

// The kind as it is printed.
std::string_view KindName(EFinding kind);

struct Finding {
  std::string File;       // relative to the bundles folder: "lobby/assets/ContractsWindow.json"
  std::string Path;       // object path from its root, "ContractsWindow/ResetPopup"; [i] tells namesakes
  std::string Component;  // short class name of the component
  std::string Member;     // field (records: "_source.Component", lists: "_items[2]") or member name
  EFinding Kind = EFinding::LoadFailed;
  std::string Detail;  // what exactly; may be empty

  // "<file>: <path>: <component>.<member>: <kind>[: <detail>]"
  std::string Line() const;
};

struct Settings {
  std::string StreamingAssets;  // the folder that holds "Bundles"
  std::string Localization;     // the folder of the built-in tables "<CODE>_<version>.tsv"
  std::string DesignData;       // the built-in design data file; empty: no key lists from it
  std::vector<std::string> Codes = {"en", "ru", "tr"};  // the tables every shown key must be in
};

// Loads and checks everything under <StreamingAssets>/Bundles. Registers the program's classes (client,
// onboarding, test lab) on first use. Leaves the main scene manager reset and the folders as they were.
// Findings come sorted by file, then in the order of the rules.
std::vector<Finding> CheckContent(const Settings& settings);

// The settings of the shipped content of this checkout.
Settings ShippedContent();

}  // namespace Korvane::Tools::ContentCheck
