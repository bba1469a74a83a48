# tervane_add_fuzz_target(<name> SOURCES ... [LIBRARIES ...] [CORPUS <dir>])
#
# With TERVANE_FUZZ (the clang "fuzz" preset) this builds a libFuzzer binary
# fuzz-<name>. In every other build it links the same entry point with a small
# replay driver and registers a test that feeds it each file of the corpus, so the
# ordinary test run keeps the targets compiling and their corpora passing. With
# TERVANE_TESTS off (the release preset) the replay is not built.
function(tervane_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBRARIES" ${ARGN})
  set(target fuzz-${name})
  if(TERVANE_FUZZ)
    add_executable(${target} ${F_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    # The replay driver is compiled once and linked into every replay.
    if(NOT TARGET tervane_fuzz_replay_main)
      add_library(tervane_fuzz_replay_main STATIC ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    if(TERVANE_TESTS)
      add_executable(${target} ${F_SOURCES})
      if(F_CORPUS)
        add_test(NAME fuzz_replay.${name} COMMAND ${target} ${F_CORPUS})
      endif()
    else()
      # Without tests the replay stays declared (callers configure it) but is not built.
      add_executable(${target} EXCLUDE_FROM_ALL ${F_SOURCES})
    endif()
    target_link_libraries(${target} PRIVATE tervane_fuzz_replay_main)
  endif()
  target_link_libraries(${target} PRIVATE ${F_LIBRARIES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
