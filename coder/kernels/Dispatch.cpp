#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Kernels.h"
#include "ScalarKernel.h"

namespace coder::kernels {
namespace {

constexpr Kernel kScalar{"scalar", &EncodeScalar, &DecodeScalar};

// Best first, scalar last.
std::vector<const Kernel*> Supported() {
  std::vector<const Kernel*> best_first;
  best_first.push_back(&kScalar);
  return best_first;
}

const std::vector<const Kernel*>& BestFirst() {
  static const std::vector<const Kernel*> kernels = Supported();
  return kernels;
}

const Kernel& Choose() {
  const char* forced = std::getenv(std::string(kForceVariable).c_str());
  if (forced != nullptr && *forced != '\0') {
    if (const Kernel* k = Find(forced)) return *k;
    std::fprintf(stderr, "%s=%s: no such kernel on this machine; using %.*s\n",
                 std::string(kForceVariable).c_str(), forced,
                 static_cast<int>(BestFirst().front()->name.size()),
                 BestFirst().front()->name.data());
  }
  return *BestFirst().front();
}

}  // namespace

const Kernel& Active() {
  static const Kernel& chosen = Choose();
  return chosen;
}

std::span<const Kernel* const> Available() {
  static const std::vector<const Kernel*> scalar_first(BestFirst().rbegin(), BestFirst().rend());
  return scalar_first;
}

const Kernel* Find(std::string_view name) {
  for (const Kernel* k : BestFirst())
    if (k->name == name) return k;
  return nullptr;
}

const Kernel& Scalar() { return kScalar; }

}  // namespace coder::kernels
