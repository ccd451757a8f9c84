# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# for std::thread and std::mutex), linked statically so that the programs
# need no DLL of the tool chain; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triple x86_64-w64-mingw32)
set(wine_loader /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
