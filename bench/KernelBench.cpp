// Throughput of every kernel this machine runs, of the one the dispatch picks
// ("auto"), of OpenSSL's Base64 block coder and, for scale, of memcpy:
// Encode/<impl>/<input bytes> and Decode/<impl>/<input bytes>. Decode reads
// valid Base64 text of random bytes; its size is the size of that text.
// EncodeUtf16/<impl>/<input bytes> writes the text as UTF-16 code units and
// DecodeUtf16/<impl>/<characters> reads it so; both count what their 8-bit
// forms count, so the figures compare directly. In peer mode (PeerBench.cpp)
// the Base64 coders of simdutf and aklomp/base64 follow ours at each size.
// Race/all times the race that picks the kernel, Race/<kernel> one of its runs.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "KernelInputs.h"
#include "coder/kernels/Kernels.h"
#include "coder/kernels/Race.h"
#include "coder/kernels/ScalarKernel.h"

namespace {

using bench::Base64Text;
using bench::Measure;
using bench::RandomBytes;
using coder::kernels::kBase64Alphabet;
using coder::kernels::kBase64Values;
using coder::kernels::Kernel;

const std::vector<char16_t>& Base64Units(std::size_t size) {
  static std::map<std::size_t, std::vector<char16_t>> made;
  std::vector<char16_t>& units = made[size];
  if (units.size() != size) units.assign(Base64Text(size).begin(), Base64Text(size).end());
  return units;
}

// Kernels take whole groups: of 1024 bytes they encode 1023.
void RegisterKernel(const std::string& impl, const Kernel& kernel, std::size_t size) {
  benchmark::RegisterBenchmark(("Encode/" + impl + "/" + std::to_string(size)).c_str(),
                               [&kernel, size](benchmark::State& state) {
                                 Measure(state, RandomBytes(size), size / 3 * 3, size / 3 * 4,
                                         [&](const std::uint8_t* in, std::uint8_t* out) {
                                           kernel.encode(in, size / 3, out, kBase64Alphabet.data());
                                         });
                               });
  benchmark::RegisterBenchmark(("Decode/" + impl + "/" + std::to_string(size)).c_str(),
                               [&kernel, size](benchmark::State& state) {
                                 Measure(state, Base64Text(size), size, size / 4 * 3,
                                         [&](const std::uint8_t* in, std::uint8_t* out) {
                                           kernel.decode(in, size / 4, out, kBase64Values.data());
                                         });
                               });
  benchmark::RegisterBenchmark(
      ("EncodeUtf16/" + impl + "/" + std::to_string(size)).c_str(),
      [&kernel, size](benchmark::State& state) {
        Measure<char16_t>(state, RandomBytes(size), size / 3 * 3, size / 3 * 4,
                          [&](const std::uint8_t* in, char16_t* out) {
                            kernel.encode_utf16(in, size / 3, out, kBase64Alphabet.data());
                          });
      });
  benchmark::RegisterBenchmark(("DecodeUtf16/" + impl + "/" + std::to_string(size)).c_str(),
                               [&kernel, size](benchmark::State& state) {
                                 Measure(state, Base64Units(size), size, size / 4 * 3,
                                         [&](const char16_t* in, std::uint8_t* out) {
                                           kernel.decode_utf16(in, size / 4, out,
                                                               kBase64Values.data());
                                         });
                               });
}

void RegisterPeers(std::size_t size) {
  benchmark::RegisterBenchmark(
      ("Encode/memcpy/" + std::to_string(size)).c_str(), [size](benchmark::State& state) {
        Measure(state, RandomBytes(size), size, size,
                [&](const std::uint8_t* in, std::uint8_t* out) { std::memcpy(out, in, size); });
      });
  // EVP_EncodeBlock ends its text with a NUL.
  benchmark::RegisterBenchmark(("Encode/openssl/" + std::to_string(size)).c_str(),
                               [size](benchmark::State& state) {
                                 Measure(state, RandomBytes(size), size, (size + 2) / 3 * 4 + 1,
                                         [&](const std::uint8_t* in, std::uint8_t* out) {
                                           EVP_EncodeBlock(out, in, static_cast<int>(size));
                                         });
                               });
  benchmark::RegisterBenchmark(("Decode/openssl/" + std::to_string(size)).c_str(),
                               [size](benchmark::State& state) {
                                 Measure(state, Base64Text(size), size, size / 4 * 3,
                                         [&](const std::uint8_t* in, std::uint8_t* out) {
                                           EVP_DecodeBlock(out, in, static_cast<int>(size));
                                         });
                               });
}

// The race that picks the kernel on first use, as Dispatch.cpp runs it, and
// one of its runs on each kernel.
void RegisterRace() {
  const auto vector = coder::kernels::VectorKernels();
  if (vector.empty()) return;
  benchmark::RegisterBenchmark("Race/all", [vector](benchmark::State& state) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(
          coder::kernels::Fastest(vector, coder::kernels::kRaceRounds, coder::kernels::TimeCoding));
    }
  });
  for (const Kernel* kernel : vector) {
    benchmark::RegisterBenchmark(("Race/" + std::string(kernel->name)).c_str(),
                                 [kernel](benchmark::State& state) {
                                   for (auto _ : state)
                                     benchmark::DoNotOptimize(coder::kernels::TimeCoding(*kernel));
                                 });
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  RegisterRace();
  for (const std::size_t size : bench::kKernelSizes) {
    for (const Kernel* kernel : coder::kernels::Available()) {
      RegisterKernel(std::string(kernel->name), *kernel, size);
    }
    RegisterKernel("auto", coder::kernels::Active(), size);
    RegisterPeers(size);
#ifdef QUENDEREL_BENCH_PEERS
    bench::RegisterBase64Peers(size);
#endif
  }
  return true;
}();

}  // namespace
