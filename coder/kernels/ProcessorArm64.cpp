// AArch64: NEON (Advanced SIMD) is part of every ARMv8-A processor and of
// the Linux ABI on it, so there is nothing to ask.
#include "Processor.h"
#include "SimdKernels.h"

namespace coder::kernels {
namespace {

constexpr Kernel kNeon{"neon", &EncodeNeon, &DecodeNeon, &EncodeNeonUtf16, &DecodeNeonUtf16};

}  // namespace

std::vector<const Kernel*> VectorKernelsOfThisMachine() { return {&kNeon}; }

}  // namespace coder::kernels
