# Dear ImGui core with its SDL2 and OpenGL3 back ends, built from the unpacked Debian source.
if(NOT EXISTS ${TC_IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui not found in ${TC_IMGUI_DIR}: run scripts/setup first "
                      "(or pass -DTC_IMGUI_DIR=<folder with imgui.h>)")
endif()
file(STRINGS ${TC_IMGUI_DIR}/imgui.h TC_IMGUI_VERSION_LINE REGEX "^#define IMGUI_VERSION ")
if(NOT TC_IMGUI_VERSION_LINE MATCHES "\"1\\.92")
  message(FATAL_ERROR "Dear ImGui in ${TC_IMGUI_DIR} is not of the 1.92 series: ${TC_IMGUI_VERSION_LINE}")
endif()

add_library(imgui STATIC
  ${TC_IMGUI_DIR}/imgui.cpp
  ${TC_IMGUI_DIR}/imgui_draw.cpp
  ${TC_IMGUI_DIR}/imgui_tables.cpp
  ${TC_IMGUI_DIR}/imgui_widgets.cpp
  ${TC_IMGUI_DIR}/imgui_demo.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${TC_IMGUI_DIR} ${TC_IMGUI_DIR}/backends)
# 32-bit characters: text from other citizens may hold any character, emoji included, which
# lie past the first 65536 code points.
target_compile_definitions(imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS IMGUI_USE_WCHAR32)
set_target_properties(imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The fuzz build's GUI library keeps the sanitizers but not the fuzzer's coverage: the fuzzer
# looks for faults in the client, and tracing each comparison of the library's font rasteriser
# would steer inputs toward its internals and make every first glyph several times dearer.
if(TC_FUZZ)
  target_compile_options(imgui PRIVATE -fno-sanitize=fuzzer-no-link)
endif()

add_library(imgui_backends STATIC
  ${TC_IMGUI_DIR}/backends/imgui_impl_sdl2.cpp
  ${TC_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_link_libraries(imgui_backends PUBLIC imgui PkgConfig::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
