# The sanitizer build (scripts/test-sanitized.sh): every target compiled and
# linked with AddressSanitizer, leaks checked at exit, and
# UndefinedBehaviorSanitizer, any report fatal; every program carries the
# settings and the suppressions of lsan.supp itself.
set(QUENDEREL_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${QUENDEREL_SANITIZE_FLAGS})
add_link_options(${QUENDEREL_SANITIZE_FLAGS})

file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan.supp QUENDEREL_LSAN_SUPPRESSIONS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp.in
               ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
# An object library: its definitions replace the runtime's weak defaults
# only when linked in as objects, which an archive member never would be.
add_library(sanitizer_defaults OBJECT ${CMAKE_BINARY_DIR}/SanitizerDefaults.cpp)
link_libraries(sanitizer_defaults)
# Every module's dlclose is to find the one above, not the C library's.
add_link_options(LINKER:--export-dynamic-symbol=dlclose)
