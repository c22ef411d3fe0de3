// Localized static texts; see localized_text.h. Main thread only.
#include "game/localized_text.h"

#include <algorithm>
#include <cctype>

#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "framework/engine_helpers.h"
#include "gamedata/localization.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/ui_widgets.h"

namespace Korvane::View {

namespace {
// Depth limit handed to GetHierarchyName for the missed-key message.
constexpr int HierarchyNameDepth = 99;
}

void LocalizedUIRoot::Describe(Platform::ClassBuilder<LocalizedUIRoot>& c) {
  c.Name("Korvane.View.LocalizedUIRoot")
      .Field("Name", &LocalizedUIRoot::Name)
      .Field("CommonPart", &LocalizedUIRoot::CommonPart);
}

// Climbs from root to root and puts each name in front of the path: for a label below Shop below
// Lobby it grows from "" to "Shop/" to "Lobby/Shop/".
std::optional<std::string> LocalizedText::GetParentKeyPart(const Platform::GameObject& start) {
  std::string path;
  const Platform::GameObject* o = &start;
  while (o != nullptr) {
    // The search starts at the parent because GetComponentInParent also looks at the object it is
    // called on; starting at o would find the same root again on every round.
    const Platform::Transform* parent = o->transform().parent();
    LocalizedUIRoot* root =
        parent != nullptr ? parent->gameObject()->GetComponentInParent<LocalizedUIRoot>() : nullptr;
    if (root == nullptr) break;
    // Not the empty string, which is the valid result for a text without roots.
    if (root->Name.empty()) return std::nullopt;
    path = root->Name + "/" + path;
    o = root->gameObject();
    // Tested after the name is added, so the marked root is still part of the key: "Common/Shop/".
    // Roots above it are never visited.
    if (root->CommonPart) return "Common/" + path;
  }
  return path;
}

std::string LocalizedText::GetFullKey() const {
  if (_key.empty()) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[LocalizedText] - Awake: Have no valid key, GO " + gameObject()->name, this);
    return {};
  }
  // The dictionary flag wins when both flags are set.
  if (_commonDict) return "Common/Dict/" + _key;
  if (_ignoreRoot) return _key;
  if (std::optional<std::string> part = GetParentKeyPart(*gameObject())) return *part + _key;
  Platform::LogOutput::Log(Platform::LogType::Error,
                           "[LocalizedText] - Awake: Have no parent key, GO " + gameObject()->name, this);
  return {};
}

// Runs repeatedly on the same object, so it works only from the key, the flags and the parents,
// never from the text now shown.
void LocalizedText::Localize() {
  IItemViews* itemViews = GameView::ItemViews();
  GDI::LocalizationInfo* localization = itemViews != nullptr ? itemViews->Localization() : nullptr;
  if (localization == nullptr) return;  // no game view yet (the boot scene): the authored text stays
  const std::string key = GetFullKey();
  std::string text;
  // A failed GetFullKey arrives here as an empty key; if the table lacks it, a second error
  // follows the one already logged.
  if (localization->TryGetString(key, text)) {
    if (auto* label = gameObject()->GetComponent<Platform::TextLabel>()) label->SetText(text);
    if (auto* world = gameObject()->GetComponent<Platform::WorldTextLabel>()) world->SetText(text);
    return;
  }
  Platform::LogOutput::Log(
      Platform::LogType::Error,
      "[LocalizedText] - [Localize] Missed key error, locale " + localization->CurrentLocale()._code +
          ", missing key " + key + " on go " +
          Lumora::Utils::Engine::TransformExtensions::GetHierarchyName(transform(), HierarchyNameDepth),
      this);
}

void LocalizedText::NormalizeKey() {
  // The parameter is unsigned because isspace is undefined for negative values, which bytes of
  // non-ASCII text can be in a signed char.
  std::erase_if(_key, [](unsigned char c) { return std::isspace(c) != 0; });
}

void LocalizedText::Describe(Platform::ClassBuilder<LocalizedText>& c) {
  c.Name("Korvane.View.LocalizedText")
      .Field("_key", &LocalizedText::_key)
      .Field("_commonDict", &LocalizedText::_commonDict)
      .Field("_ignoreRoot", &LocalizedText::_ignoreRoot);
}

}  // namespace Korvane::View
