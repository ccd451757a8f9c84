// Throughput of every kernel this machine runs, of the one the dispatch picks
// ("auto"), of OpenSSL's Base64 block coder and, for scale, of memcpy:
// Encode/<impl>/<input bytes> and Decode/<impl>/<input bytes>. Decode reads
// valid Base64 text of random bytes; its size is the size of that text.
// EncodeUtf16/<impl>/<input bytes> writes the text as UTF-16 code units and
// DecodeUtf16/<impl>/<characters> reads it so; both count what their 8-bit
// forms count, so the figures compare directly.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "coder/kernels/Kernels.h"
#include "coder/kernels/ScalarKernel.h"

namespace {

using coder::kernels::kBase64Alphabet;
using coder::kernels::kBase64Values;
using coder::kernels::Kernel;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSizes[] = {1024, 65536, 1048576, 67108864};

// Inputs are made on first use and kept, so that filtering to a few
// benchmarks does not make the large ones.
const Bytes& RandomBytes(std::size_t size) {
  static std::map<std::size_t, Bytes> made;
  Bytes& bytes = made[size];
  if (bytes.size() != size) {
    std::mt19937_64 rng(size);
    bytes.resize(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  }
  return bytes;
}

const Bytes& Base64Text(std::size_t size) {
  static std::map<std::size_t, Bytes> made;
  Bytes& text = made[size];
  if (text.size() != size) {
    text.resize(size);
    coder::kernels::Scalar().encode(RandomBytes(size / 4 * 3).data(), size / 4, text.data(),
                                    kBase64Alphabet.data());
  }
  return text;
}

const std::vector<char16_t>& Base64Units(std::size_t size) {
  static std::map<std::size_t, std::vector<char16_t>> made;
  std::vector<char16_t>& units = made[size];
  if (units.size() != size) units.assign(Base64Text(size).begin(), Base64Text(size).end());
  return units;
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

[[maybe_unused]] const bool kRegistered = [] {
  for (const std::size_t size : kSizes) {
    for (const Kernel* kernel : coder::kernels::Available()) {
      RegisterKernel(std::string(kernel->name), *kernel, size);
    }
    RegisterKernel("auto", coder::kernels::Active(), size);
    RegisterPeers(size);
  }
  return true;
}();

}  // namespace
