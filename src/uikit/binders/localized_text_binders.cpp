// Localized, template, pair and input text binders; see localized_text_binders.h. Main thread only.
#include "uikit/binders/localized_text_binders.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/string_format.h"

namespace Lumora::Binding {

// Turns bound values into label text: plain, localized by key, or formatted through a template. In
// Awake the template binders take their label and remember its scene text before Init gets the
// getter, because Bind later overwrites that text and falls back to the remembered copy. Bind then
// reads the getter, localizes or formats the result and hands it to the label. A missing localizer
// or a missing label surfaces as an exception from Bind, not from Awake.
std::string Localize(const std::string& key) {
  if (!ABinder::LocalizerFunc) throw InvalidOperationException("No localizer is installed");
  return ABinder::LocalizerFunc(key);
}

// Copies the arguments into the formatter's list in order, so item i of args answers placeholder
// {i}. A monostate item becomes empty text instead of being dropped, which keeps later indexes in
// place: "{0}-{1}" with monostate and 7 gives "-7". The strings live in args or in the static
// empty, so they all outlast the FormatTo call.
std::string FormatTemplate(const std::string& t, const TemplateArgs& args) {
  std::vector<Detail::FormatArg> list;
  list.reserve(args.size());
  static const std::string empty;
  for (const TemplateArg& arg : args) {
    if (const auto* i = std::get_if<std::int64_t>(&arg))
      list.push_back(Detail::MakeArg(*i));
    else if (const auto* d = std::get_if<double>(&arg))
      list.push_back(Detail::MakeArg(*d));
    else if (const auto* s = std::get_if<std::string>(&arg))
      list.push_back(Detail::MakeArg(*s));
    else
      list.push_back(Detail::MakeArg(empty));
  }
  std::string out;
  Detail::FormatTo(out, t, list);
  return out;
}

namespace {
// Turns an unset or vanished label into an exception. In calls like LabelOf(_label).SetText(...)
// the label is resolved before the argument is evaluated, so without a label the getter is not run
// at all.
Platform::TextLabel& LabelOf(const Platform::ObjectRef<Platform::TextLabel>& ref) {
  Platform::TextLabel* label = ref.Get();
  if (label == nullptr) throw NullReferenceException();
  return *label;
}
std::string UpperIf(bool upper, std::string text) {
  return upper ? ToUpperInvariant(text) : text;
}
}  // namespace

// [SECTION] Prefixes and localization

void TextProBinderExt::Describe(Platform::ClassBuilder<TextProBinderExt>& c) {
  c.Name("Lumora.Binding.TextProBinderExt")
      .Base<TextProBinder>()
      .Field("_prefix", &TextProBinderExt::_prefix)
      .Field("_postfix", &TextProBinderExt::_postfix);
}
// Upper case applies to the bound text only: prefix "lv ", value "max" and postfix "!" give "lv
// MAX!" with _makeUpperCase set.
void TextProBinderExt::Bind(bool) {
  LabelOf(_label).SetText(_prefix + UpperIf(_makeUpperCase, _getter()) + _postfix);
}

void TextProL10nKeyBinder::Describe(Platform::ClassBuilder<TextProL10nKeyBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nKeyBinder").Base<TextProBinder>();
}
// The getter supplies the key, not the text. The localizer's answer is shown as it comes;
// _makeUpperCase plays no part here.
void TextProL10nKeyBinder::Bind(bool) {
  LabelOf(_label).SetText(Localize(_getter()));
}

void TextProL10nBinder::Describe(Platform::ClassBuilder<TextProL10nBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nBinder")
      .Base<TextProBinder>()
      .Field("_translateBy", &TextProL10nBinder::_translateBy);
}
std::string TextProL10nBinder::Translate(const Getter<std::string>& getter, TypeTranslate by) {
  if (by == TypeTranslate::Post) return Localize(getter());
  if (by != TypeTranslate::Pre) return {};
  // Points at the argument stored inside the getter, so writing through it changes what the next
  // call passes. A getter without such a parameter yields empty text.
  std::string* param = getter.TextParam();
  if (param == nullptr) return {};
  // The untranslated key has to survive the call; otherwise the next bind would try to localize
  // text that is already translated.
  std::string original = *param;
  *param = Localize(original);
  // Localize has already run by now. Had it thrown, the assignment would not have happened and the
  // parameter would still hold its key, so only the getter call needs the guard.
  try {
    std::string result = getter();
    *param = std::move(original);
    return result;
  } catch (...) {
    *param = std::move(original);  // put back even when the getter throws
    throw;
  }
}
// Upper case comes after translation, so the localizer sees the key in its original spelling.
void TextProL10nBinder::Bind(bool) {
  LabelOf(_label).SetText(UpperIf(_makeUpperCase, Translate(_getter, _translateBy)));
}

void TextProL10nBinderExt::Describe(Platform::ClassBuilder<TextProL10nBinderExt>& c) {
  c.Name("Lumora.Binding.TextProL10nBinderExt")
      .Base<TextProBinder>()
      .Field("_localizePrefix", &TextProL10nBinderExt::_localizePrefix)
      .Field("_prefix", &TextProL10nBinderExt::_prefix)
      .Field("_localizePostfix", &TextProL10nBinderExt::_localizePostfix)
      .Field("_postfix", &TextProL10nBinderExt::_postfix)
      .Field("_translateBy", &TextProL10nBinderExt::_translateBy);
}
void TextProL10nBinderExt::Bind(bool) {
  const std::string middle = UpperIf(_makeUpperCase, TextProL10nBinder::Translate(_getter, _translateBy));
  // An empty prefix is never looked up, so it stays empty whatever the localizer would return for
  // an empty key. The postfix follows the same rule.
  const std::string prefix = _localizePrefix && !_prefix.empty() ? Localize(_prefix) : _prefix;
  const std::string postfix = _localizePostfix && !_postfix.empty() ? Localize(_postfix) : _postfix;
  LabelOf(_label).SetText(prefix + middle + postfix);
}

// [SECTION] Templates

void ATemplateTextBinder::TakeLabel() {
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  // Must happen before the first Bind writes to the label, or the fallback would be formatted
  // output instead of the scene's template. With no label the fallback stays empty.
  if (const Platform::TextLabel* label = _label.Get()) _fallBackTemplateText = label->text();
}

Platform::TextLabel& ATemplateTextBinder::Label() const {
  return LabelOf(_label);
}

// Pads with monostate so that a short argument list still formats: "{0}/{1}" with the single value
// 5 counts two braces, grows to two items and gives "5/". Each '{' counts, so a repeated {0} or an
// escaped "{{" merely adds unused items. Surplus values are kept, and there is always at least one
// item.
TemplateArgs ATemplateTextBinder::SafeArraySize(TemplateArgs values, const std::string& t) {
  const std::size_t n = static_cast<std::size_t>(std::count(t.begin(), t.end(), '{'));
  if (values.size() < std::max<std::size_t>(n, 1)) values.resize(std::max<std::size_t>(n, 1));
  return values;
}

namespace {
// The overloads pick the variant alternative for each supported T; a new T needs its own overload.
TemplateArg ToArg(std::int32_t v) {
  return std::int64_t{v};
}
TemplateArg ToArg(float v) {
  return static_cast<double>(v);
}
TemplateArg ToArg(const std::string& v) {
  return v;
}
}  // namespace

template <class T>
void ATextProL10nParamBinder<T>::Awake() {
  TakeLabel();
  this->Init(_getter);
}

template <class T>
void ATextProL10nParamBinder<T>::Bind(bool) {
  std::string t = Localize(_key);
  // A localizer result equal to the key counts as a miss. The lookup is repeated on each bind, so
  // a changed localizer answer takes effect at the next one.
  if (t == _key) t = _fallBackTemplateText;  // no text for the key: the scene's text
  _templateText = t;
  // The padding is counted on t after the fallback was chosen, so it matches the template that is
  // really formatted.
  Label().SetText(FormatTemplate(t, SafeArraySize({ToArg(_getter())}, t)));
}

// The member bodies exist only in this source file, so each T used by a concrete binder must be
// instantiated here or linking fails.
template class ATextProL10nParamBinder<std::int32_t>;
template class ATextProL10nParamBinder<float>;
template class ATextProL10nParamBinder<std::string>;

// _label and _key are declared in base classes, so these member pointers have the base's type; the
// field types are therefore written out.
void TextProL10nInt32ParamBinder::Describe(Platform::ClassBuilder<TextProL10nInt32ParamBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nInt32ParamBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProL10nInt32ParamBinder::_label)
      .Field<std::string>("_key", &TextProL10nInt32ParamBinder::_key);
}
void TextProL10nSingleParamBinder::Describe(Platform::ClassBuilder<TextProL10nSingleParamBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nSingleParamBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProL10nSingleParamBinder::_label)
      .Field<std::string>("_key", &TextProL10nSingleParamBinder::_key);
}
void TextProL10nStringParamBinder::Describe(Platform::ClassBuilder<TextProL10nStringParamBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nStringParamBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProL10nStringParamBinder::_label)
      .Field<std::string>("_key", &TextProL10nStringParamBinder::_key);
}

void TextProL10nParamsBinder::Describe(Platform::ClassBuilder<TextProL10nParamsBinder>& c) {
  c.Name("Lumora.Binding.TextProL10nParamsBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProL10nParamsBinder::_label)
      .Field<std::string>("_key", &TextProL10nParamsBinder::_key);
}
void TextProL10nParamsBinder::Awake() {
  TakeLabel();
  Init(_getter);
}
void TextProL10nParamsBinder::Bind(bool) {
  std::string t = Localize(_key);
  if (t == _key) t = _fallBackTemplateText;
  _templateText = t;
  // The getter delivers the whole argument array: "{0} of {1}" with just 3 in it gives "3 of ".
  Label().SetText(FormatTemplate(t, SafeArraySize(_getter(), t)));
}

void TextProParamsBinder::Describe(Platform::ClassBuilder<TextProParamsBinder>& c) {
  c.Name("Lumora.Binding.TextProParamsBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProParamsBinder::_label)
      .Field<std::string>("_templateText", &TextProParamsBinder::_templateText);
}
void TextProParamsBinder::Awake() {
  TakeLabel();
  Init(_getter);
}
void TextProParamsBinder::Bind(bool) {
  // The fallback is copied into _templateText once, and TemplateText() reports it from then on.
  // SetTemplateText does not redraw by itself; its text is used at the next bind, and setting
  // empty text brings the scene's template back.
  if (_templateText.empty()) _templateText = _fallBackTemplateText;
  Label().SetText(FormatTemplate(_templateText, SafeArraySize(_getter(), _templateText)));
}

// [SECTION] Pair of numbers

void PropertyBarTextProInt32Binder::Describe(Platform::ClassBuilder<PropertyBarTextProInt32Binder>& c) {
  c.Name("Lumora.Binding.PropertyBarTextProInt32Binder")
      .Base<ABinder>()
      .Field("_textTop", &PropertyBarTextProInt32Binder::_textTop)
      .Field("_textBottom", &PropertyBarTextProInt32Binder::_textBottom)
      .Field("_mutStringCapacity", &PropertyBarTextProInt32Binder::_mutStringCapacity)
      .Field("_stringMinSize", &PropertyBarTextProInt32Binder::_stringMinSize)
      .Field("_zeroPlaceholder", &PropertyBarTextProInt32Binder::_zeroPlaceholder);
}
void PropertyBarTextProInt32Binder::Awake() {
  if (!_textTop) _textTop = gameObject()->GetComponent<Platform::TextLabel>();
  if (!_textBottom) {
    // The search starts at the children, so the label on this object itself is not considered for
    // the second number. The first child with any label in its subtree ends it.
    for (Platform::Transform* child : transform()->Children()) {
      auto found = child->gameObject()->GetComponentsInChildren<Platform::TextLabel>(true);
      if (!found.empty()) {
        _textBottom = found.front();
        break;
      }
    }
  }
  // Zero or negative capacities become 1, and large ones stop at MaxBufferCapacity. Bind
  // dereferences both buffers without a check, so they must exist before Init.
  const std::int32_t capacity = std::clamp(_mutStringCapacity, 1, ATextInt32Binder::MaxBufferCapacity);
  _mutStringTop = std::make_unique<MutString>(capacity);
  _mutStringBottom = std::make_unique<MutString>(capacity);
  Init(_getter);
}
void PropertyBarTextProInt32Binder::Show(Platform::TextLabel& label, MutString& buffer, std::int32_t value) {
  // The placeholder replaces zero only when one is set; otherwise zero goes through the buffer
  // like other numbers.
  if (value == 0 && !_zeroPlaceholder.empty()) {
    label.SetText(_zeroPlaceholder);
    return;
  }
  // The buffer is reused between binds. Without the reset, 7 shown after 12 would be appended to
  // the old digits.
  buffer.Clear();
  buffer.AppendValue(value, value == 0 ? 0 : _stringMinSize);  // 0 is the single digit 0
  // The length comes from the cursor, so only the part written in this call reaches the label.
  label.SetText(std::string_view(buffer.Value().data(), buffer.Cursor()));
}
void PropertyBarTextProInt32Binder::Bind(bool) {
  // One read supplies both numbers, so the two labels show values from the same moment.
  const auto [top, bottom] = _getter();
  Show(LabelOf(_textTop), *_mutStringTop, top);
  Show(LabelOf(_textBottom), *_mutStringBottom, bottom);
}

// Adds only the _readonly field; the binding work is inherited from InputBinder, which learns of
// the flag through IsReadonly().
void TextProInputBinder::Describe(Platform::ClassBuilder<TextProInputBinder>& c) {
  c.Name("Lumora.Binding.TextProInputBinder")
      .Base<InputBinder>()
      .Field("_readonly", &TextProInputBinder::_readonly);
}

}  // namespace Lumora::Binding
