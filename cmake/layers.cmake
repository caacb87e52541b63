# One static library per layer, each holding every source file under its folder of src/.
# Layers call each other in both directions in a few places (the interface kit reads the game
# state, the entry calls the game shell), so the layer libraries form one link group that CMake
# repeats on the link line; the linker then resolves calls across layers in any direction.

set(TC_LAYERS platform data network interface avatar world render game)

# Precompiled headers: the standard headers most files include and the GUI library's header for
# the layers; GoogleTest besides for the unit tests. Parsing them was about half of every test
# file's compile time.
set(TC_PCH_COMMON <algorithm> <cmath> <cstdint> <cstdio> <functional> <map> <memory> <optional>
                  <string> <string_view> <utility> <vector> <imgui.h>)

function(tc_layer name)
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  # The shell's entry points and the program entry are their own libraries (below), so test
  # programs can stand in for them; the platform's loadable modules are shared modules.
  list(FILTER srcs EXCLUDE REGEX "/src/game/shell/|/src/platform/entry/|/src/platform/modules/")
  if(NOT srcs)
    # A layer not written yet still exists, so the link group stays the same.
    set(srcs ${CMAKE_BINARY_DIR}/generated/empty_${name}.cpp)
    file(WRITE ${srcs} "// The ${name} layer has no sources yet.\n")
  endif()
  add_library(tc_${name} STATIC ${srcs})
  target_precompile_headers(tc_${name} PRIVATE ${TC_PCH_COMMON})
  target_include_directories(tc_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(tc_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(tc_${name} PUBLIC
    TC_DEFAULT_SERVER="${TC_DEFAULT_SERVER}" TC_DEV_HOST="${TC_DEV_HOST}"
    TC_BROWSER_GAME="${TC_BROWSER_GAME}")
endfunction()

function(tc_layers_link)
  foreach(layer ${TC_LAYERS})
    set(others ${TC_LAYERS})
    list(REMOVE_ITEM others ${layer})
    list(TRANSFORM others PREPEND tc_)
    target_link_libraries(tc_${layer} PUBLIC ${others})
  endforeach()
  set_target_properties(tc_platform PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# Adds a GoogleTest program from every *.cpp below a tests/ folder.
function(tc_unit_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE tc_test_main tc_test_support tc_game GTest::gtest
                                        GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter ${TC_NO_DEBUG_INFO})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TC_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TC_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The test programs are compiled alike, so they share one precompiled header.
  get_property(pch_owner GLOBAL PROPERTY TC_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${TC_PCH_COMMON} <gtest/gtest.h> <gmock/gmock.h>)
    set_property(GLOBAL PROPERTY TC_TEST_PCH_OWNER ${name})
  endif()
  # Under ThreadSanitizer the uninstrumented system libraries' internals are suppressed.
  # A time-out for every case, so a hang fails one test rather than the whole run.
  set(props LABELS unit TIMEOUT 240)
  if(TC_TSAN)
    list(APPEND props ENVIRONMENT
         "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 240 PROPERTIES ${props})
endfunction()
