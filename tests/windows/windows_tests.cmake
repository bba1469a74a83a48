# The suites that run under wine64 in the x86_64 Windows build (included by
# win32/CMakeLists.txt; the Linux build does not read this folder): the Win32
# services layer's own suite, and those of the Linux suites whose subject is the
# same on both systems, with their POSIX-only cases skipped by condition.

# GoogleTest from Debian's sources (googletest), built with the Windows compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(windows_tests_dir ${CMAKE_BINARY_DIR}/tests)
set(TERVANE_WINDOWS_TESTS "" CACHE INTERNAL "the Windows test programs")

# tervane_add_windows_test(<name> SOURCES ... [LIBRARIES ...])
function(tervane_add_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE gtest_main ${T_LIBRARIES})
  target_link_options(${name} PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${windows_tests_dir})
  add_dependencies(windows_checks ${name})
endfunction()

# The probe library of the library tests, as TestProbe.dll in probe/ beside them.
add_library(windows_test_probe MODULE ${CMAKE_SOURCE_DIR}/tests/sys/lib_probe.cpp)
set_target_properties(windows_test_probe PROPERTIES PREFIX "" OUTPUT_NAME TestProbe SUFFIX ".dll"
  LIBRARY_OUTPUT_DIRECTORY ${windows_tests_dir}/probe)
target_link_options(windows_test_probe PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})

tervane_add_windows_test(test_windows_services
  SOURCES ${CMAKE_SOURCE_DIR}/tests/windows/services_test.cpp
  LIBRARIES tervane_platform)
add_dependencies(test_windows_services windows_test_probe)

tervane_add_windows_test(test_windows_sys
  SOURCES ${CMAKE_SOURCE_DIR}/tests/sys/profile_test.cpp ${CMAKE_SOURCE_DIR}/tests/sys/text_codec_test.cpp
  LIBRARIES tervane_platform)

tervane_add_windows_test(test_windows_wire
  SOURCES ${CMAKE_SOURCE_DIR}/tests/engine/geo_coord_test.cpp
  LIBRARIES tervane_wire tervane_platform)
