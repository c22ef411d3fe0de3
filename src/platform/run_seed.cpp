// The run's seed; see run_seed.h.
#include "platform/run_seed.h"

#include <atomic>
#include <random>

namespace Platform {

namespace {

// Bit 32 marks "set"; the low 32 bits are the seed.
std::atomic<std::uint64_t>& Stored() {
  static std::atomic<std::uint64_t> stored{0};
  return stored;
}

// Sits above the 32 seed bits, so a stored seed of 0 reads 0x100000000 and differs from the
// cleared 0.
constexpr std::uint64_t SetBit = std::uint64_t{1} << 32;

// splitmix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t x) {
  // Without this addition an input of 0 would come out as 0, since the shifts and multiplications
  // leave it there.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : text) {
    // The cast keeps a byte of 0x80 or more from being sign-extended over the upper hash bits
    // where char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

void RunSeed::Set(std::uint32_t seed) {
  // Flag and seed go in with one atomic store, so a reader cannot see one without the other.
  Stored().store(SetBit | seed);
}

void RunSeed::Clear() {
  Stored().store(0);
}

std::optional<std::uint32_t> RunSeed::Get() {
  const std::uint64_t value = Stored().load();
  if ((value & SetBit) == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::uint64_t RunSeed::For(std::string_view stream) {
  if (const std::optional<std::uint32_t> seed = Get()) return Mix(Mix(*seed) ^ Fnv1a(stream));
  std::random_device device;
  // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return std::uint64_t{device()} << 32 | device();
}

std::uint32_t RunSeed::Fresh() {
  std::random_device device;
  return device();
}

}  // namespace Platform
