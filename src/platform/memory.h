// Stand-in for the engine's memory release: a forced, blocking collection of every generation and the
// unload of assets nothing references. Neither frees anything here; both are recorded in call order so
// tests can assert what the program asked for. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Platform {

class Memory {
 public:
  Memory() = delete;
  static void CollectGarbage() { Journal().push_back("collect"); }
  static void UnloadUnusedAssets() { Journal().push_back("unload"); }
  // "collect" and "unload", in call order.
  static const std::vector<std::string>& Calls() { return Journal(); }
  static void ResetForTests() { Journal().clear(); }

 private:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
};

}  // namespace Platform
