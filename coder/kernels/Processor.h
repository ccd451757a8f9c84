// What the processor this program runs on offers the coder: the vector
// kernels it and its operating system can run. Each architecture answers in
// a file of its own (ProcessorX86.cpp, ProcessorArm64.cpp, ProcessorOther.cpp),
// the one CMake builds for the target.
#pragma once

#include <vector>

#include "Kernels.h"

namespace coder::kernels {

// The vector kernels this machine can run, widest first; none on a processor
// without a vector kernel of ours.
std::vector<const Kernel*> VectorKernelsOfThisMachine();

}  // namespace coder::kernels
