// Stand-in for the engine's memory release: a forced, blocking collection of every generation and the
// unload of assets nothing references. Neither frees anything here; both are recorded in call order so
// tests can assert what the program asked for. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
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
  static void ResetForTests() {
    Journal().clear();
    Figures() = {};
  }

  // The engine's three memory figures, in bytes: reserved from the system, allocated of that, reserved
  // but unallocated. Read from the C allocator's statistics unless a test set its own.
  struct MemoryFigures {
    std::uint64_t TotalReserved = 0;
    std::uint64_t TotalAllocated = 0;
    std::uint64_t TotalUnusedReserved = 0;
  };
  static MemoryFigures Current();
  static void SetFiguresForTests(MemoryFigures figures) { Figures() = figures; }

 private:
  static std::optional<MemoryFigures>& Figures() {
    static std::optional<MemoryFigures> figures;
    return figures;
  }
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
};

}  // namespace Platform
