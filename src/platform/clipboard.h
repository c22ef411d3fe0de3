// Stand-in for the system clipboard: keeps the last text put on it. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class Clipboard {
 public:
  Clipboard() = delete;
  static void SetText(std::string_view text) { Text() = std::string(text); }
  static const std::string& GetText() { return Text(); }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
};

}  // namespace Platform
