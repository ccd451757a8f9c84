// x86: the processor says what it has through CPUID, and the operating
// system which registers it saves through XCR0.
#include <cpuid.h>

#include <cstdint>

#include "Processor.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

constexpr Kernel kAvx2{"avx2", &EncodeAvx2, &DecodeAvx2, &EncodeAvx2Utf16, &DecodeAvx2Utf16};
constexpr Kernel kAvx512{"avx512", &EncodeAvx512, &DecodeAvx512, &EncodeAvx512Utf16,
                         &DecodeAvx512Utf16};

// The register state the operating system saves on a context switch (XCR0).
std::uint64_t SavedState() {
  std::uint32_t low, high;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

}  // namespace

// AVX-512, then AVX2. A kernel needs both the instructions its file is built
// with (CPUID: AVX2; AVX-512 F, BW, VL and VBMI) and the operating system's
// support for their registers (XCR0).
std::vector<const Kernel*> VectorKernelsOfThisMachine() {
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
  return widest_first;
}

}  // namespace coder::kernels
