// Popup texts and actions; see popup_text.h. Main thread only.
#include "ui/lobby/shell/popup_text.h"

#include <algorithm>

#include "framework/errors.h"
#include "platform/log_output.h"

namespace Korvane::View::UI {

void PopupAction::operator()() const {
  if (!Run) return;
  if (Target.InstanceId() != 0 && !Target.IsAlive()) return;
  Run();
}

namespace {

// The count of arguments every placeholder of t needs (the highest number + 1), or -1 when a number is
// too large to be one of ours.
int NeededArguments(const std::string& t) {
  int needed = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '{') continue;
    if (i + 1 < t.size() && t[i + 1] == '{') {
      ++i;
      continue;
    }
    int index = 0;
    std::size_t j = i + 1;
    while (j < t.size() && t[j] == ' ') ++j;
    const std::size_t digits = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9' && index < PopupTextFormatter::MaxPlaceholder) {
      index = index * 10 + (t[j] - '0');
      ++j;
    }
    if (index >= PopupTextFormatter::MaxPlaceholder) return -1;
    if (j > digits) needed = std::max(needed, index + 1);
  }
  return needed;
}

}  // namespace

TemplateArgs PopupTextFormatter::CheckArraySize(const TemplateArgs& array, const std::string& t) {
  const auto count = static_cast<std::size_t>(std::count(t.begin(), t.end(), '{'));
  if (count < array.size()) return array;
  TemplateArgs sized(count);
  std::copy(array.begin(), array.end(), sized.begin());
  return sized;
}

const std::string& PopupTextFormatter::Format(const std::string& t, const TemplateArgs* args,
                                              std::string_view owner) {
  if (args == nullptr) {
    _out.assign(t);
    return _out;
  }
  const int needed = NeededArguments(t);
  const auto count = static_cast<std::size_t>(std::count(t.begin(), t.end(), '{'));
  static const std::string empty;
  _list.clear();
  for (const TemplateArg& arg : *args) {
    if (const auto* i = std::get_if<std::int64_t>(&arg))
      _list.push_back(Lumora::Detail::MakeArg(*i));
    else if (const auto* d = std::get_if<double>(&arg))
      _list.push_back(Lumora::Detail::MakeArg(*d));
    else if (const auto* s = std::get_if<std::string>(&arg))
      _list.push_back(Lumora::Detail::MakeArg(*s));
    else
      _list.push_back(Lumora::Detail::MakeArg(empty));
  }
  // The missing ones format as empty text, whatever their number.
  const std::size_t wanted = std::max({count, static_cast<std::size_t>(std::max(needed, 0)), _list.size()});
  while (_list.size() < wanted) _list.push_back(Lumora::Detail::MakeArg(empty));
  _out.clear();
  try {
    if (needed < 0) throw Lumora::FormatException();
    Lumora::Detail::FormatTo(_out, t, _list);
  } catch (const Lumora::FormatException& error) {
    if (_lastMalformed != t) {
      _lastMalformed = t;
      Platform::LogOutput::Log(Platform::LogType::Warning,
                               "[" + std::string(owner) + "] - template not formatted: " + error.what());
    }
    _out.assign(t);
  }
  return _out;
}

}  // namespace Korvane::View::UI
