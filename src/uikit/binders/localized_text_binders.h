// Text binders with prefixes, localization and templates: the localized key and text binders (with
// the parameter translated before the call or the result after it), the template binders that format
// a localized template with the view model's arguments, the pair-of-numbers label and the two-way text
// input. The localizer is ABinder::LocalizerFunc; a binder that needs it fails its bind (logged) while
// none is installed. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "framework/small_types.h"
#include "platform/ui_widgets.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/text_binders.h"

namespace Lumora::Binding {

// One argument of a template; monostate formats as empty text.
using TemplateArg = std::variant<std::monostate, std::int64_t, double, std::string>;
using TemplateArgs = std::vector<TemplateArg>;

// The localized text of a key; throws when no localizer is installed.
std::string Localize(const std::string& key);
// t formatted with args by composite formatting ("{0}", "{1:N1}", ...).
std::string FormatTemplate(const std::string& t, const TemplateArgs& args);

class TextProBinderExt : public TextProBinder {
 public:
  std::string _prefix;
  std::string _postfix;
  static void Describe(Platform::ClassBuilder<TextProBinderExt>& c);

 protected:
  void Bind(bool init) override;
};

class TextProL10nKeyBinder : public TextProBinder {
 public:
  static void Describe(Platform::ClassBuilder<TextProL10nKeyBinder>& c);

 protected:
  void Bind(bool init) override;
};

class TextProL10nBinder : public TextProBinder {
 public:
  enum class TypeTranslate : std::int32_t { Pre = 0, Post = 1 };
  TypeTranslate _translateBy = TypeTranslate::Post;
  static void Describe(Platform::ClassBuilder<TextProL10nBinder>& c);

  // Pre: the one-text-parameter getter's argument is localized for the call (and put back even when
  // the getter throws); Post: the result is localized; other values give empty text.
  static std::string Translate(const Getter<std::string>& getter, TypeTranslate by);

 protected:
  void Bind(bool init) override;
};

class TextProL10nBinderExt : public TextProBinder {
 public:
  bool _localizePrefix = true;
  std::string _prefix;
  bool _localizePostfix = true;
  std::string _postfix;
  TextProL10nBinder::TypeTranslate _translateBy = TextProL10nBinder::TypeTranslate::Post;
  static void Describe(Platform::ClassBuilder<TextProL10nBinderExt>& c);

 protected:
  void Bind(bool init) override;
};

// Shared part of the template binders: the fallback template is the label's text at creation.
class ATemplateTextBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::TextLabel> _label;  // own when not set
  const std::string& TemplateText() const { return _templateText; }

 protected:
  void TakeLabel();
  Platform::TextLabel& Label() const;
  // The arguments: the values first, then empty items up to the placeholder count of t.
  static TemplateArgs SafeArraySize(TemplateArgs values, const std::string& t);

  std::string _templateText;
  std::string _fallBackTemplateText;
};

// A localized template (by _key) formatted with one bound value.
template <class T>
class ATextProL10nParamBinder : public ATemplateTextBinder {
 public:
  std::string _key;

 protected:
  void Awake() override;
  void Bind(bool init) override;
  Getter<T> _getter;
};

class TextProL10nInt32ParamBinder : public ATextProL10nParamBinder<std::int32_t> {
 public:
  static void Describe(Platform::ClassBuilder<TextProL10nInt32ParamBinder>& c);
};
class TextProL10nSingleParamBinder : public ATextProL10nParamBinder<float> {
 public:
  static void Describe(Platform::ClassBuilder<TextProL10nSingleParamBinder>& c);
};
class TextProL10nStringParamBinder : public ATextProL10nParamBinder<std::string> {
 public:
  static void Describe(Platform::ClassBuilder<TextProL10nStringParamBinder>& c);
};

// A localized template formatted with the view model's argument array.
class TextProL10nParamsBinder : public ATemplateTextBinder {
 public:
  std::string _key;
  static void Describe(Platform::ClassBuilder<TextProL10nParamsBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<TemplateArgs> _getter;
};

// The label's own template (or the scene text) formatted with the argument array, not localized.
class TextProParamsBinder : public ATemplateTextBinder {
 public:
  static void Describe(Platform::ClassBuilder<TextProParamsBinder>& c);
  void SetTemplateText(std::string t) { _templateText = std::move(t); }

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<TemplateArgs> _getter;
};

// Two numbers on two labels: the first on the own label, the second on the first direct child whose
// subtree holds a label.
class PropertyBarTextProInt32Binder : public ABinder {
 public:
  Platform::ObjectRef<Platform::TextLabel> _textTop;
  Platform::ObjectRef<Platform::TextLabel> _textBottom;
  std::int32_t _mutStringCapacity = 7;
  std::int32_t _stringMinSize = 0;
  std::string _zeroPlaceholder;
  static void Describe(Platform::ClassBuilder<PropertyBarTextProInt32Binder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  void Show(Platform::TextLabel& label, MutString& buffer, std::int32_t value);
  std::unique_ptr<MutString> _mutStringTop;
  std::unique_ptr<MutString> _mutStringBottom;
  Getter<std::pair<std::int32_t, std::int32_t>> _getter;
};

// InputBinder's text field, one-way when _readonly (no setter, no subscription).
class TextProInputBinder : public InputBinder {
 public:
  bool _readonly = false;
  static void Describe(Platform::ClassBuilder<TextProInputBinder>& c);

 protected:
  bool IsReadonly() const override { return _readonly; }
};

}  // namespace Lumora::Binding
