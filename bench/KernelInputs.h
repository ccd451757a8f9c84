// The inputs and the timing loop shared by the coder kernel benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "coder/kernels/Kernels.h"
#include "coder/kernels/ScalarKernel.h"

namespace bench {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kKernelSizes[] = {1024, 65536, 1048576, 67108864};

// Inputs are made on first use and kept, so that filtering to a few
// benchmarks does not make the large ones.
inline const Bytes& RandomBytes(std::size_t size) {
  static std::map<std::size_t, Bytes> made;
  Bytes& bytes = made[size];
  if (bytes.size() != size) {
    std::mt19937_64 rng(size);
    bytes.resize(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  }
  return bytes;
}

// Valid Base64 text of `size / 4` whole groups, with no "=".
inline const Bytes& Base64Text(std::size_t size) {
  static std::map<std::size_t, Bytes> made;
  Bytes& text = made[size];
  if (text.size() != size) {
    text.resize(size);
    coder::kernels::Scalar().encode(RandomBytes(size / 4 * 3).data(), size / 4, text.data(),
                                    coder::kernels::kBase64Alphabet.data());
  }
  return text;
}

// Runs `code(in, out)` over `in`, counting `consumed` of its units per run.
template <typename Out = std::uint8_t, typename In, typename Code>
void Measure(benchmark::State& state, const std::vector<In>& in, std::size_t consumed,
             std::size_t out_size, Code code) {
  std::vector<Out> out(out_size);
  for (auto _ : state) {
    code(in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * consumed));
}

// Registers the benchmarks of the peer Base64 libraries at `size`.
void RegisterBase64Peers(std::size_t size);

}  // namespace bench
