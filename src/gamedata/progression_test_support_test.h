// Test helpers of the loot, match, quest and progression tests: log lines of the design-data code and a
// small design-data root assembled in code. Test thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "platform/log_output.h"

namespace Korvane::GDI::TestSupport {

// Lines of the design-data code (the logger's own start-up line is left out).
inline std::vector<std::string> GdLines(const Platform::LogCapture& log) {
  std::vector<std::string> lines;
  for (auto& m : log.Messages())
    if (m.rfind("[Debug]", 0) != 0) lines.push_back(m);
  return lines;
}

// A root whose sections are set through Section<T>(); Init makes it the current design data.
class Tree {
 public:
  Tree() { (void)DesignDataCatalogue(); }  // enumerations registered for texts and parsing
  ~Tree() = default;

  template <class T>
  T& Section(Platform::Owned<T> GDInfo::*field) {
    if (!(root.get()->*field)) (root.get()->*field) = std::make_unique<T>();
    return *(root.get()->*field);
  }
  template <class T, class S>
  T& Add(S& section, std::uint16_t id, std::string name = {}) {
    auto item = std::make_unique<T>();
    item->_id = EntityType(id);
    item->_name = std::move(name);
    T& ref = *item;
    section._types.push_back(std::move(item));
    return ref;
  }
  void Init() { root->Init(); }

  std::unique_ptr<GDInfo> root = std::make_unique<GDInfo>();
};

}  // namespace Korvane::GDI::TestSupport
