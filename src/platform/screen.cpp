// Display stand-in; see screen.h.
#include "platform/screen.h"


namespace Platform {
namespace {

std::vector<Display>& Displays() {
  static std::vector<Display> displays(1);
  return displays;
}

}  // namespace

std::span<const Display> Display::displays() {
  std::vector<Display>& all = Displays();
  // Entry 0 is overwritten on each call, so its size follows Screen. Fetch the span again after
  // SetExtraDisplays, because its insert can move the storage and leave an earlier span dangling.
  all.front() = {Screen::width(), Screen::height()};
  return all;
}

void Display::SetExtraDisplays(std::vector<Display> extra) {
  std::vector<Display>& all = Displays();
  all.resize(1);
  all.insert(all.end(), extra.begin(), extra.end());
}

void Display::ResetForTests() {
  Displays().resize(1);
}

}  // namespace Platform
