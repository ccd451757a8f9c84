#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kernels.h"
#include "Processor.h"
#include "Race.h"
#include "ScalarKernel.h"

namespace coder::kernels {
namespace {

constexpr Kernel kScalar{"scalar", &EncodeScalar, &DecodeScalar, &EncodeScalarUtf16,
                         &DecodeScalarUtf16};

// The vector kernels, widest first, then the scalar one.
std::vector<const Kernel*> Supported() {
  std::vector<const Kernel*> widest_first = VectorKernelsOfThisMachine();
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
  static const std::vector<const Kernel*> scalar_first(WidestFirst().rbegin(),
                                                       WidestFirst().rend());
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
