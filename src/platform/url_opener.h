// Stand-in for opening an address in the platform's browser or store: records every address asked for.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class UrlOpener {
 public:
  UrlOpener() = delete;
  static void OpenURL(std::string_view url) { Opened().emplace_back(url); }
  // Every address opened, oldest first.
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  static void ResetForTests() { Opened().clear(); }
};

}  // namespace Platform
