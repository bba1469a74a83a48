# The suites that run under wine64 in the x86_64 Windows build (included by
# win32/CMakeLists.txt; the Linux build does not read this folder): the Win32
# services layer's own suite, and those of the Linux suites whose subject is the
# same on both systems, with their POSIX-only cases skipped by condition.

# GoogleTest from its sources (Debian's googletest package puts them in
# /usr/src/googletest), built with the Windows compiler.
find_path(TERVANE_GOOGLETEST_SOURCES googletest/CMakeLists.txt
  PATHS /usr/src/googletest NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "GoogleTest's sources, built for Windows (Debian's googletest package)")
if(NOT TERVANE_GOOGLETEST_SOURCES)
  message(FATAL_ERROR "GoogleTest's sources were not found: install Debian's googletest "
                      "package, or set TERVANE_GOOGLETEST_SOURCES to their folder")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${TERVANE_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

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

# The engine's unit tests for V1 against the recording host and the test panel.
# Folders compiled into them are seen through Wine's drive Z:, which holds the
# whole file system of the machine.
include(${CMAKE_SOURCE_DIR}/tests/support/test_panel/test_panel_kit.cmake)
add_library(windows_testsupport STATIC ${CMAKE_SOURCE_DIR}/tests/support/recording_services.cpp)
target_include_directories(windows_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/platform
  ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(windows_testsupport PUBLIC tervane_panel gtest)

add_executable(engine-area-peek ${CMAKE_SOURCE_DIR}/tests/engine/area_peek.cpp)
target_link_libraries(engine-area-peek PRIVATE tervane_platform tervane_wire_headers)
target_link_options(engine-area-peek PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})
set_target_properties(engine-area-peek PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${windows_tests_dir})

set(fake_dm_dir ${windows_tests_dir}/fake-data-manager)
foreach(variant with-dialog without-dialog)
  set(target windows_fake_data_manager_${variant})
  add_library(${target} MODULE ${CMAKE_SOURCE_DIR}/tests/engine/fake_data_manager.cpp)
  target_link_libraries(${target} PRIVATE tervane_wire)
  target_link_options(${target} PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME TervData SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${fake_dm_dir}/${variant})
endforeach()
target_compile_definitions(windows_fake_data_manager_without-dialog PRIVATE FAKE_DM_WITHOUT_DIALOG)

tervane_add_windows_test(test_windows_engine_v1
  SOURCES ${CMAKE_SOURCE_DIR}/tests/engine/gps_memory_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/engine/lifecycle_test.cpp
  LIBRARIES windows_testsupport)
tervane_link_test_panel(test_windows_engine_v1 MODEL V1)
target_include_directories(test_windows_engine_v1 PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
target_compile_definitions(test_windows_engine_v1 PRIVATE ENGINE_SUITE=EngineV1
  AREA_PEEK_PROGRAM="Z:$<TARGET_FILE:engine-area-peek>"
  FAKE_DM_DIR="Z:${fake_dm_dir}/with-dialog"
  FAKE_DM_WITHOUT_DIALOG_DIR="Z:${fake_dm_dir}/without-dialog")
add_dependencies(test_windows_engine_v1 engine-area-peek windows_fake_data_manager_with-dialog
  windows_fake_data_manager_without-dialog)

# The Win32 dialog backend with the dialog layer's test dialog (needs a display:
# win32-check runs it on a private Xvfb).
add_library(windows_ui_test_dialog STATIC ${CMAKE_SOURCE_DIR}/tests/ui/test_dialog.cpp)
target_link_libraries(windows_ui_test_dialog PUBLIC tervane_ui)
tervane_add_windows_test(test_windows_ui
  SOURCES ${CMAKE_SOURCE_DIR}/tests/windows/ui_backend_test.cpp
  LIBRARIES windows_ui_test_dialog tervane_ui_win32 comctl32)

# The Windows data manager's refusal of other programs' flight plans.
tervane_add_windows_test(test_windows_datamgr
  SOURCES ${CMAKE_SOURCE_DIR}/tests/windows/plan_exchange_test.cpp
          ${CMAKE_SOURCE_DIR}/datamgr/win32/plan_exchange.cpp
          ${CMAKE_SOURCE_DIR}/plan/plan_formats.cpp
  LIBRARIES tervane_ui tervane_wire tervane_platform)
target_include_directories(test_windows_datamgr PRIVATE ${CMAKE_SOURCE_DIR}/datamgr
  ${CMAKE_SOURCE_DIR}/plan/include)
