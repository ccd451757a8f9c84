# Cross build for 64-bit ARM Linux (AArch64) with Debian's
# g++-aarch64-linux-gnu; tests run under qemu-aarch64.
set(cross_triple aarch64-linux-gnu)
set(cross_processor aarch64)
# The target's own C library from Debian's multiarch packages, where
# its loader expects it: run with the cross compiler's copy (-L), a program's
# threads hang in QEMU 7.2.
set(cross_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
