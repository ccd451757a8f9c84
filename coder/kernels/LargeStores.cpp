#include "LargeStores.h"

#include <chrono>

namespace coder::kernels {

void LargeStores::Code(std::size_t groups, std::size_t bytes_per_group, CodeSlice code,
                       void* context) {
  if (Known()) return code(context, 0, groups, Mode());
  const std::size_t slice = kSliceBytes / bytes_per_group;
  if (groups < (2 * kRounds + 2) * slice) return code(context, 0, groups, StoreMode::kStreamed);
  // A first slice untimed, in the mode of old, for whatever the start costs
  // (page walks, the prefetchers' warm-up); then rounds in turn, the order
  // swapped each round, so that a drift in speed meets both modes alike.
  code(context, 0, slice, StoreMode::kStreamed);
  std::size_t done = slice;
  std::chrono::steady_clock::duration spent[2]{};
  for (int round = 0; round < kRounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto mode = static_cast<StoreMode>(turn ^ (round & 1));
      const auto start = std::chrono::steady_clock::now();
      code(context, done, slice, mode);
      spent[static_cast<int>(mode)] += std::chrono::steady_clock::now() - start;
      done += slice;
    }
  }
  const StoreMode faster =
      spent[static_cast<int>(StoreMode::kPlain)] < spent[static_cast<int>(StoreMode::kStreamed)]
          ? StoreMode::kPlain
          : StoreMode::kStreamed;
  known_.store(static_cast<int>(faster), std::memory_order_relaxed);
  code(context, done, groups - done, faster);
}

}  // namespace coder::kernels
