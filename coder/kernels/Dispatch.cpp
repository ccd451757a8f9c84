#include <cpuid.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kernels.h"
#include "Race.h"
#include "ScalarKernel.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

constexpr Kernel kScalar{"scalar", &EncodeScalar, &DecodeScalar, &EncodeScalarUtf16,
                         &DecodeScalarUtf16};
constexpr Kernel kAvx2{"avx2", &EncodeAvx2, &DecodeAvx2, &EncodeAvx2Utf16, &DecodeAvx2Utf16};
constexpr Kernel kAvx512{"avx512", &EncodeAvx512, &DecodeAvx512, &EncodeAvx512Utf16,
                         &DecodeAvx512Utf16};

// The register state the operating system saves on a context switch (XCR0).
std::uint64_t SavedState() {
  std::uint32_t low, high;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

// Widest first, scalar last: AVX-512, AVX2, scalar. A kernel needs both the
// instructions its file is built with (CPUID: AVX2; AVX-512 F, BW, VL and
// VBMI) and the operating system's support for their registers (XCR0).
std::vector<const Kernel*> Supported() {
  std::vector<const Kernel*> widest_first;
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_OSXSAVE) && (c & bit_AVX) &&
      __get_cpuid_count(7, 0, &a, &b, &c, &d)) {
    const std::uint64_t state = SavedState();
    const bool ymm = (state & 0x06) == 0x06;  // SSE and AVX
    const bool zmm = (state & 0xE6) == 0xE6;  // and opmasks, ZMM upper halves, ZMM16-31
    const bool avx2 = ymm && (b & bit_AVX2);
    const bool avx512 = avx2 && zmm && (b & bit_AVX512F) && (b & bit_AVX512BW) &&
                        (b & bit_AVX512VL) && (c & bit_AVX512VBMI);
    if (avx512) widest_first.push_back(&kAvx512);
    if (avx2) widest_first.push_back(&kAvx2);
  }
  widest_first.push_back(&kScalar);
  return widest_first;
}

const std::vector<const Kernel*>& WidestFirst() {
  static const std::vector<const Kernel*> kernels = Supported();
  return kernels;
}

// The vector kernels race (Race.h); the scalar one runs only where no vector
// kernel can. The race costs a fraction of a millisecond, once.
const Kernel& Raced() {
  return VectorKernels().empty() ? kScalar : Fastest(VectorKernels(), kRaceRounds, TimeCoding);
}

const Kernel& Choose() {
  const char* forced = std::getenv(std::string(kForceVariable).c_str());
  if (forced == nullptr || *forced == '\0') return Raced();
  if (const Kernel* k = Find(forced)) return *k;
  const Kernel& fastest = Raced();
  std::fprintf(stderr, "%s=%s: no such kernel on this machine; using %.*s\n",
               std::string(kForceVariable).c_str(), forced, static_cast<int>(fastest.name.size()),
               fastest.name.data());
  return fastest;
}

}  // namespace

const Kernel& Active() {
  static const Kernel& chosen = Choose();
  return chosen;
}

std::span<const Kernel* const> Available() {
  static const std::vector<const Kernel*> scalar_first(WidestFirst().rbegin(), WidestFirst().rend());
  return scalar_first;
}

std::span<const Kernel* const> VectorKernels() {
  return std::span<const Kernel* const>(WidestFirst()).first(WidestFirst().size() - 1);
}

const Kernel* Find(std::string_view name) {
  for (const Kernel* k : WidestFirst())
    if (k->name == name) return k;
  return nullptr;
}

const Kernel& Scalar() { return kScalar; }

}  // namespace coder::kernels
