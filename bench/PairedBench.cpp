// Peer mode: Paired/Encode/<input bytes> and Paired/Decode/<input bytes> run
// our vector kernels and the peers (Peers.h) in turns on the same buffers,
// round after round, each timed once a round and the order turned by one
// each round. A change of clock or memory speed during the run then meets
// them all alike, where separate benchmarks, seconds apart, each meet their
// own: on a shared host the 64 MiB figures move by a third between those.
// Reported as counters: each coder's median GB/s, and for each kernel of ours
// the median over the rounds of the best peer's time over the kernel's time,
// against the peers' AVX2 code ("<kernel>/avx2-peers") and against every peer
// ("<kernel>/peers"). Above 1 ours is faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "KernelInputs.h"
#include "Median.h"
#include "Peers.h"

namespace bench {
namespace {

using coder::kernels::kBase64Alphabet;
using coder::kernels::kBase64Values;

struct Entrant {
  std::string name;
  enum Kind { kOurs, kAvx2Peer, kOtherPeer } kind;
  std::function<void(const std::uint8_t* in, std::uint8_t* out)> run;
};

// Runs every entrant on `in` into one buffer, checking once that each writes
// `expected`, and sets the counters. A turn repeats the call until it has
// read at least 1 MiB, so that even a 1 KiB input gets a turn the clock can time.
void RunPaired(benchmark::State& state, const std::vector<Entrant>& entrants,
               std::span<const std::uint8_t> in, const Bytes& expected) {
  const std::size_t calls = std::max<std::size_t>(1, (std::size_t{1} << 20) / in.size());
  const std::size_t rounds = in.size() > (std::size_t{16} << 20) ? 41 : 401;
  const std::size_t n = entrants.size();
  Bytes out(expected.size() + 64);
  for (const Entrant& entrant : entrants) {
    std::fill(out.begin(), out.end(), 0);
    entrant.run(in.data(), out.data());
    if (!std::equal(expected.begin(), expected.end(), out.begin()))
      Fail(entrant.name + ": output differs from the scalar kernel's");
  }
  std::vector<std::vector<double>> seconds(n, std::vector<double>(rounds));
  for (auto _ : state) {
    for (std::size_t round = 0; round < rounds; ++round) {
      for (std::size_t turn = 0; turn < n; ++turn) {
        const std::size_t e = (round + turn) % n;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t call = 0; call < calls; ++call) {
          entrants[e].run(in.data(), out.data());
          benchmark::ClobberMemory();
        }
        seconds[e][round] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
  }
  const double bytes = static_cast<double>(in.size() * calls);
  for (std::size_t e = 0; e < n; ++e)
    state.counters[entrants[e].name] = bytes / Median(seconds[e]) / 1e9;
  for (std::size_t e = 0; e < n; ++e) {
    if (entrants[e].kind != Entrant::kOurs) continue;
    std::vector<double> over_avx2, over_all;
    for (std::size_t round = 0; round < rounds; ++round) {
      double best_avx2 = std::numeric_limits<double>::infinity(), best = best_avx2;
      for (std::size_t p = 0; p < n; ++p) {
        if (entrants[p].kind == Entrant::kOurs) continue;
        best = std::min(best, seconds[p][round]);
        if (entrants[p].kind == Entrant::kAvx2Peer)
          best_avx2 = std::min(best_avx2, seconds[p][round]);
      }
      over_all.push_back(best / seconds[e][round]);
      if (best_avx2 < std::numeric_limits<double>::infinity())
        over_avx2.push_back(best_avx2 / seconds[e][round]);
    }
    if (!over_avx2.empty()) state.counters[entrants[e].name + "/avx2-peers"] = Median(over_avx2);
    state.counters[entrants[e].name + "/peers"] = Median(over_all);
  }
}

// Our vector kernels, then the peers, each coding `groups` whole groups, the
// peers told their input's size in bytes.
std::vector<Entrant> Entrants(bool encode, std::size_t groups) {
  std::vector<Entrant> entrants;
  for (const coder::kernels::Kernel* kernel : coder::kernels::VectorKernels()) {
    entrants.push_back({std::string(kernel->name), Entrant::kOurs,
                        [kernel, groups, encode](const std::uint8_t* src, std::uint8_t* dst) {
                          if (encode)
                            return kernel->encode(src, groups, dst, kBase64Alphabet.data());
                          kernel->decode(src, groups, dst, kBase64Values.data());
                        }});
  }
  const std::size_t bytes = groups * (encode ? 3 : 4);
  for (const Peer& peer : Base64Peers()) {
    entrants.push_back({peer.name, peer.avx2 ? Entrant::kAvx2Peer : Entrant::kOtherPeer,
                        [&code = encode ? peer.encode : peer.decode, bytes](const std::uint8_t* src,
                                                                            std::uint8_t* dst) {
                          code(reinterpret_cast<const char*>(src), bytes,
                               reinterpret_cast<char*>(dst));
                        }});
  }
  return entrants;
}

void RegisterPaired(std::size_t size) {
  const std::string bytes = std::to_string(size);
  benchmark::RegisterBenchmark(
      ("Paired/Encode/" + bytes).c_str(),
      [size](benchmark::State& state) {
        const std::size_t groups = size / 3;
        const std::span<const std::uint8_t> in(RandomBytes(size).data(), groups * 3);
        Bytes expected(groups * 4);
        coder::kernels::Scalar().encode(in.data(), groups, expected.data(), kBase64Alphabet.data());
        RunPaired(state, Entrants(true, groups), in, expected);
      })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      ("Paired/Decode/" + bytes).c_str(),
      [size](benchmark::State& state) {
        const std::size_t groups = size / 4;
        Bytes expected(groups * 3);
        coder::kernels::Scalar().decode(Base64Text(size).data(), groups, expected.data(),
                                        kBase64Values.data());
        RunPaired(state, Entrants(false, groups), Base64Text(size), expected);
      })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const std::size_t size : kKernelSizes) RegisterPaired(size);
  return true;
}();

}  // namespace
}  // namespace bench
