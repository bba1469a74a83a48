# Fails when a source of the engine or of the panel kit is compiled more than once
# per unit model in the build tree BUILD_DIR: every module, test, benchmark and
# fuzz target of a model links the model's one build of them. Reads the compile
# commands from Ninja (NINJA) and looks inside unity files for the sources they
# hold. Run by CTest as build.EngineAndKitCompiledOncePerModel.
#
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<dir> -DSOURCE_DIR=<dir> -DMODELS=<n> -P compiled_once_per_model.cmake

execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands
  OUTPUT_VARIABLE commands RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja -t commands failed in ${BUILD_DIR}")
endif()

string(REPLACE "\n" ";" lines "${commands}")
set(compiled "")
foreach(line IN LISTS lines)
  if(line MATCHES " -c ([^ ]+)")
    set(file ${CMAKE_MATCH_1})
    if(NOT IS_ABSOLUTE ${file})
      set(file ${BUILD_DIR}/${file})
    endif()
    if(file MATCHES "/Unity/unity_[^/]*$")
      file(STRINGS ${file} includes REGEX "^#include \"")
      foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" held "${include}")
        list(APPEND compiled ${held})
      endforeach()
    else()
      list(APPEND compiled ${file})
    endif()
  endif()
endforeach()

set(checked 0)
set(failures "")
file(GLOB_RECURSE shared_sources ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/panels/kit/*.cpp)
foreach(source IN LISTS shared_sources)
  set(count 0)
  foreach(file IN LISTS compiled)
    if(file STREQUAL source)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  math(EXPR checked "${checked} + 1")
  if(count GREATER MODELS)
    string(APPEND failures "  ${source}: compiled ${count} times for ${MODELS} models\n")
  endif()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no engine or kit source found under ${SOURCE_DIR}")
endif()
if(failures)
  message(FATAL_ERROR "sources compiled more than once per unit model:\n${failures}")
endif()
message(STATUS "${checked} engine and kit sources, each compiled at most once per model")
