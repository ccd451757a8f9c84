// A processor without a vector kernel of ours: the scalar kernel codes alone.
#include "Processor.h"

namespace coder::kernels {

std::vector<const Kernel*> VectorKernelsOfThisMachine() { return {}; }

}  // namespace coder::kernels
