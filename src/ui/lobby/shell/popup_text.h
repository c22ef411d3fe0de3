// What the lobby popups share: template texts formatted with arguments that come with the popup (the
// templates come from downloaded content, so a bad one must not break the popup), and actions that hold
// a handle to their target instead of a pointer. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/string_format.h"
#include "platform/component.h"
#include "uikit/binders/localized_text_binders.h"

namespace Korvane::View::UI {

using Lumora::Binding::TemplateArg;
using Lumora::Binding::TemplateArgs;

// An action of a popup button. With a target it runs only while that object lives.
struct PopupAction {
  std::function<void()> Run;
  Platform::ObjectRef<Platform::EngineObject> Target;

  PopupAction() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&> &&
                                              !std::is_same_v<std::decay_t<F>, PopupAction>>>
  PopupAction(F&& run) : Run(std::forward<F>(run)) {}  // NOLINT: like a plain callback
  PopupAction(const Platform::EngineObject* target, std::function<void()> run)
      : Run(std::move(run)), Target(target) {}

  explicit operator bool() const { return static_cast<bool>(Run); }
  // Runs the action unless it is empty or its target is gone.
  void operator()() const;
};

// Formats templates into a reused buffer, so a text rebound every frame allocates nothing once warm.
class PopupTextFormatter {
 public:
  // A placeholder numbered at or above this marks the template as malformed.
  static constexpr int MaxPlaceholder = 64;

  // The template unchanged without arguments. Otherwise the arguments, padded with empty ones so that
  // every placeholder has one, are formatted in; a template that does not parse shows unchanged, with one
  // log line (owner names the popup) until another template fails.
  const std::string& Format(const std::string& t, const TemplateArgs* args, std::string_view owner);

  // The arguments for t: unchanged when t holds fewer "{" than there are arguments, else exactly that
  // many, the given ones first and empty ones after.
  static TemplateArgs CheckArraySize(const TemplateArgs& array, const std::string& t);

 private:
  std::string _out;
  std::vector<Lumora::Detail::FormatArg> _list;
  std::string _lastMalformed;
};

}  // namespace Korvane::View::UI
