// How a kernel writes an output too large to stay in the caches: streamed
// past them, which spares reading each line before it is written, or stored
// as usual. Which is faster depends on the machine: streaming, the AVX2
// kernels led the public SIMD coders by a sixth on one Zen 3 host, while on
// a Zen 5 host plain stores beat streaming by a tenth. So the
// first large output of each road measures both.
//
// Compiled without any instruction set's flags, like Dispatch.cpp: it calls
// the kernels back through a plain function pointer.
#pragma once

#include <atomic>
#include <cstddef>

namespace coder::kernels {

enum class StoreMode { kStreamed, kPlain };

// Codes groups [first, first + count) of the output in `mode`.
using CodeSlice = void (*)(void* context, std::size_t first, std::size_t count, StoreMode mode);

class LargeStores {
 public:
  // The output of each slice of the trial, and its rounds of one slice in
  // each mode: with the untimed first slice, 10 MiB, within the smallest
  // output that may be streamed (16 MiB).
  static constexpr std::size_t kSliceBytes = std::size_t{2} << 20;
  static constexpr int kRounds = 2;

  // Codes `groups` groups of `bytes_per_group` output bytes through `code`,
  // in order: in the faster mode once it is known; the first time, in
  // slices that take turns in the two modes, timed, and the rest in the
  // mode that took less time in all. An output too small for the trial is
  // streamed.
  void Code(std::size_t groups, std::size_t bytes_per_group, CodeSlice code, void* context);

  // The mode found faster, once a trial has run.
  bool Known() const { return known_.load(std::memory_order_relaxed) >= 0; }
  StoreMode Mode() const { return static_cast<StoreMode>(known_.load(std::memory_order_relaxed)); }

 private:
  std::atomic<int> known_{-1};
};

}  // namespace coder::kernels
