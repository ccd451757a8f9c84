#include "Race.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ScalarKernel.h"

namespace coder::kernels {

const Kernel& Fastest(std::span<const Kernel* const> candidates, int rounds,
                      const TimeRun& time_run) {
  if (candidates.size() == 1) return *candidates.front();
  std::vector<std::chrono::nanoseconds> best(candidates.size(), std::chrono::nanoseconds::max());
  for (const Kernel* kernel : candidates) time_run(*kernel);  // caches, clock and code warmed
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
      best[i] = std::min(best[i], time_run(*candidates[i]));
  }
  std::size_t fastest = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i)
    if (best[i] < best[fastest]) fastest = i;
  return *candidates[fastest];
}

std::chrono::nanoseconds TimeCoding(const Kernel& kernel) {
  constexpr std::size_t kGroups = 16 * 1024 / 3;
  static const std::array<std::uint8_t, kGroups* 3> bytes = [] {
    std::array<std::uint8_t, kGroups * 3> made;
    std::uint32_t state = 0x9E3779B9;  // xorshift: any bytes will do
    for (std::uint8_t& b : made) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      b = static_cast<std::uint8_t>(state);
    }
    return made;
  }();
  static std::array<std::uint8_t, kGroups * 4> text;
  static std::array<std::uint8_t, kGroups * 3> decoded;

  const auto start = std::chrono::steady_clock::now();
  kernel.encode(bytes.data(), kGroups, text.data(), kBase64Alphabet.data());
  kernel.decode(text.data(), kGroups, decoded.data(), kBase64Values.data());
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              start);
}

}  // namespace coder::kernels
