# Cross build for IBM Z Linux (s390x), a big-endian processor, with Debian's
# g++-s390x-linux-gnu; tests run under qemu-s390x.
set(cross_triple s390x-linux-gnu)
set(cross_processor s390x)
# Debian has no multiarch C library for s390x: the cross compiler's.
set(cross_emulator qemu-s390x -L /usr/s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
