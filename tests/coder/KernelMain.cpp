// Runs the coder tests on the kernel named by QUENDEREL_CODER_KERNEL, and
// reports the run as skipped when this machine cannot run that kernel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "coder/kernels/Kernels.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* forced = std::getenv(std::string(coder::kernels::kForceVariable).c_str());
  if (forced != nullptr && *forced != '\0' && coder::kernels::Find(forced) == nullptr) {
    std::printf("this machine cannot run the %s kernel\n", forced);
    return 77;
  }
  std::printf("coder kernel in use: %.*s\n", static_cast<int>(coder::kernels::Active().name.size()),
              coder::kernels::Active().name.data());
  return RUN_ALL_TESTS();
}
