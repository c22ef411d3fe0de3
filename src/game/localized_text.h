// Static texts of the UI assets translated in place: a LocalizedText builds its key from its own key and
// the LocalizedUIRoot markers above it, looks it up in the game view's current language table and writes
// the translation into the UI text and the 3D text of its object. It translates when created, whenever
// it becomes active and when the game view rebinds after a language change. Failures are logged to the
// engine log and leave the text as authored. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/component.h"

namespace Platform {
class GameObject;
}

namespace Korvane::View {

// One level of the key path of the texts below it.
class LocalizedUIRoot final : public Platform::MonoBehaviour {
 public:
  std::string Name;         // this level's part of the key; must not be empty
  bool CommonPart = false;  // the outermost level: the path stops here, under "Common/"

  static void Describe(Platform::ClassBuilder<LocalizedUIRoot>& c);
};

class LocalizedText final : public Platform::MonoBehaviour {
 public:
  std::string _key;          // the last part of the full key
  bool _commonDict = false;  // full key "Common/Dict/" + _key
  bool _ignoreRoot = false;  // _key is the full key

  const std::string& Key() const { return _key; }
  bool CommonDict() const { return _commonDict; }

  void Localize();
  // The full key, or the empty text (logged) when it cannot be built.
  std::string GetFullKey() const;
  // The path contributed by the roots above the object (never one on the object itself), outermost
  // first and ending in "/"; empty without roots; nullopt when a root on the way has no name.
  static std::optional<std::string> GetParentKeyPart(const Platform::GameObject& start);
  // Removes every blank from _key (an authoring aid).
  void NormalizeKey();

  static void Describe(Platform::ClassBuilder<LocalizedText>& c);

 protected:
  void Awake() override { Localize(); }
  void OnEnable() override { Localize(); }
};

}  // namespace Korvane::View
