// Throughput of the coders' whole roads, as the converter uses them:
// Encode/stream/<bytes>, a memory stream of random bytes encoded to a string
// by an encoder's Encode, and Decode/stream/<bytes>, valid Base64 text of
// that many characters decoded into a memory stream by DecodeStream.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "coder/CoderMIME.h"
#include "platform/MemoryStream.h"

namespace {

constexpr std::int64_t kSizes[] = {1024, 65536, 1048576, 67108864};

void EncodeStream(benchmark::State& state, std::int64_t size) {
  platform::TMemoryStream source;
  std::mt19937_64 random(static_cast<std::uint64_t>(size));
  for (std::int64_t i = 0; i < size; ++i) {
    const auto byte = static_cast<std::uint8_t>(random());
    source.Write(&byte, 1);
  }
  auto encoder = coder::TEncoderMIME::Create();
  for (auto _ : state) {
    source.SetPosition(0);
    std::u16string text = encoder->Encode(&source, -1);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void DecodeStream(benchmark::State& state, std::int64_t size) {
  std::u16string text(static_cast<std::size_t>(size), u'A');
  std::mt19937_64 random(static_cast<std::uint64_t>(size));
  for (auto& c : text) c = coder::Base64Alphabet[random() % 64];
  for (auto _ : state) {
    platform::TMemoryStream decoded;
    coder::TDecoderMIME::Class().DecodeStream(text, &decoded);
    benchmark::DoNotOptimize(decoded.Memory());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const std::int64_t size : kSizes) {
    benchmark::RegisterBenchmark(("Encode/stream/" + std::to_string(size)).c_str(), EncodeStream,
                                 size);
    benchmark::RegisterBenchmark(("Decode/stream/" + std::to_string(size)).c_str(), DecodeStream,
                                 size);
  }
  return true;
}();

}  // namespace
