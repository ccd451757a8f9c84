# The text area for very long lines, as a library of its own. Paths are
# taken from this file's place, so that any project can include it.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(app_textedit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferMetrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferUndo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextBufferUndo.h
)
set_target_properties(app_textedit PROPERTIES AUTOMOC ON)
target_compile_features(app_textedit PUBLIC cxx_std_20)
target_include_directories(app_textedit PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(app_textedit PUBLIC Qt6::Widgets)
