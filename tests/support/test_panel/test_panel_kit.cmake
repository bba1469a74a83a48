# The test-panel kit: the one stand-in for a GPS panel (test_panel.cpp) and the
# recorder gauge of the host tests (recorder_gauge.cpp). Included by the tests,
# the benchmarks and the fuzz targets; the first include defines it.
include_guard(GLOBAL)

# The test panel's source, for the modules that build it in (their own sources,
# with their gauge name and TEST_PANEL_IN_HOST).
add_library(tervane_test_panel INTERFACE)
target_sources(tervane_test_panel INTERFACE ${CMAKE_CURRENT_LIST_DIR}/test_panel.cpp)
target_include_directories(tervane_test_panel INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tervane_test_panel INTERFACE tervane_record_builders)

# tervane_link_test_panel(<target> MODEL <model>)
#
# Links the engine built for <model> and the test panel into <target>, a unit
# test, a benchmark or a fuzz target run against a recording host. Its routines
# only count the engine's calls (testpanel::PanelCalls). The panel is compiled
# once per model, as tervane_test_panel_<MODEL>, named TERVANE-UNIT.gau.
function(tervane_link_test_panel target)
  cmake_parse_arguments(T "" "MODEL" "" ${ARGN})
  set(panel tervane_test_panel_${T_MODEL})
  if(NOT TARGET ${panel})
    set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    add_library(${panel} OBJECT ${dir}/test_panel.cpp)
    tervane_gps_module_config(${panel} MODEL ${T_MODEL} GAUGE_FILE TERVANE-UNIT.gau)
    target_include_directories(${panel} PUBLIC ${dir})
    target_link_libraries(${panel} PRIVATE tervane_record_builders tervane_wire_headers
      tervane_platform)
  endif()
  tervane_link_engine(${target} MODEL ${T_MODEL})
  target_link_libraries(${target} PRIVATE ${panel})
endfunction()

# tervane_add_test_panel_module(<target> GAUGE_FILE <name.gau> MODEL <model>
#                               OUTPUT_DIR <dir>)
#
# The test panel as a GPS gauge module for host tests, with the test_panel art:
# it shows the engine's state in its fields and its buttons act (test_panel.h).
function(tervane_add_test_panel_module target)
  cmake_parse_arguments(P "" "GAUGE_FILE;MODEL;OUTPUT_DIR" "" ${ARGN})
  tervane_add_gps_module(${target} GAUGE_FILE ${P_GAUGE_FILE} MODEL ${P_MODEL} ART test_panel
    LIBRARIES tervane_test_panel DEFINITIONS TEST_PANEL_IN_HOST OUTPUT_DIR ${P_OUTPUT_DIR})
endfunction()

# tervane_add_recorder_module(<target> GAUGE_FILE <file> OUTPUT_DIR <dir>
#                             [NAME <gauge name>] [DATA_BUTTON] [BAD_MAGIC])
#
# The recorder gauge (recorder_gauge.h) as a gauge module, named TEST_RECORDER
# unless NAME says otherwise. DATA_BUTTON makes its second button open the data
# manager; BAD_MAGIC gives a header the host refuses (and no art: it is never
# installed).
function(tervane_add_recorder_module target)
  cmake_parse_arguments(R "DATA_BUTTON;BAD_MAGIC" "GAUGE_FILE;OUTPUT_DIR;NAME" "" ${ARGN})
  set(definitions "")
  if(R_NAME)
    list(APPEND definitions RECORDER_NAME="${R_NAME}")
  endif()
  if(R_DATA_BUTTON)
    list(APPEND definitions RECORDER_DATA_BUTTON)
  endif()
  set(art ART test_recorder)
  if(R_BAD_MAGIC)
    list(APPEND definitions RECORDER_BAD_MAGIC)
    set(art "")
  endif()
  tervane_add_gauge_module(${target} GAUGE_FILE ${R_GAUGE_FILE} ${art}
    SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/recorder_gauge.cpp
    LIBRARIES tervane_record_builders DEFINITIONS ${definitions} OUTPUT_DIR ${R_OUTPUT_DIR})
endfunction()
