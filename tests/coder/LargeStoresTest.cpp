// The choice between streamed and plain stores for large outputs: every group
// is coded once and in order, the trial gives both modes the same turns, the
// mode that took less time wins and is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "coder/kernels/LargeStores.h"

namespace coder::kernels {
namespace {

using std::chrono::microseconds;

struct Slice {
  std::size_t first, count;
  StoreMode mode;
  bool operator==(const Slice&) const = default;
};

// Records each slice; a slice in `slow_mode` takes `delay` longer.
struct Recorder {
  StoreMode slow_mode = StoreMode::kStreamed;
  microseconds delay{0};
  std::vector<Slice> slices;

  static void Code(void* context, std::size_t first, std::size_t count, StoreMode mode) {
    auto& self = *static_cast<Recorder*>(context);
    self.slices.push_back({first, count, mode});
    if (mode != self.slow_mode) return;
    const auto until = std::chrono::steady_clock::now() + self.delay;
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

// One group of 1 MiB: a slice of the trial is 2 groups.
constexpr std::size_t kGroupBytes = std::size_t{1} << 20;
constexpr std::size_t kSlice = LargeStores::kSliceBytes / kGroupBytes;
constexpr StoreMode S = StoreMode::kStreamed, P = StoreMode::kPlain;

TEST(LargeStores, TrialTakesTurnsThenCodesTheRestInTheFasterMode) {
  for (const StoreMode slow : {S, P}) {
    LargeStores stores;
    // Far above what a busy machine may take from the quick slices.
    Recorder recorder{slow, microseconds(20000), {}};
    stores.Code(20, kGroupBytes, &Recorder::Code, &recorder);
    const StoreMode fast = slow == S ? P : S;
    const std::vector<Slice> expected{{0, 2, S}, {2, 2, S}, {4, 2, P},
                                      {6, 2, P}, {8, 2, S}, {10, 10, fast}};
    EXPECT_EQ(recorder.slices, expected);
    ASSERT_TRUE(stores.Known());
    EXPECT_EQ(stores.Mode(), fast);

    // Known from then on: one slice, in that mode.
    recorder.slices.clear();
    stores.Code(50, kGroupBytes, &Recorder::Code, &recorder);
    EXPECT_EQ(recorder.slices, (std::vector<Slice>{{0, 50, fast}}));
  }
}

TEST(LargeStores, OutputTooSmallForTheTrialIsStreamedWhole) {
  LargeStores stores;
  Recorder recorder;
  stores.Code(6 * kSlice - 1, kGroupBytes, &Recorder::Code, &recorder);
  EXPECT_EQ(recorder.slices, (std::vector<Slice>{{0, 6 * kSlice - 1, S}}));
  EXPECT_FALSE(stores.Known());
}

TEST(LargeStores, SmallestTrialCodesEveryGroupOnce) {
  LargeStores stores;
  Recorder recorder;
  stores.Code(6 * kSlice, kGroupBytes, &Recorder::Code, &recorder);
  std::size_t next = 0;
  for (const Slice& slice : recorder.slices) {
    EXPECT_EQ(slice.first, next);
    EXPECT_GT(slice.count, 0u);
    next += slice.count;
  }
  EXPECT_EQ(next, 6 * kSlice);
  EXPECT_TRUE(stores.Known());
}

}  // namespace
}  // namespace coder::kernels
