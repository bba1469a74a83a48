# Fails when a program's folder is on the include path of a source outside it: a
# library that others use lives in a folder of its own with an include root that
# holds only its public headers (navdb/include, land/include, link/include, ...),
# never inside the folder of the data manager, IpcProbe, tervane-link, a build
# tool or the artwork generator. Tests, fuzz targets and benchmarks of a program may
# reach into its folder. Reads the compile commands from Ninja (NINJA) and, for a
# unity file, the sources it holds. Run by CTest as
# build.NoProgramFolderOnAnotherTargetsIncludePath.
#
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<dir> -DSOURCE_DIR=<dir> -P include_paths.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands
  OUTPUT_VARIABLE commands RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja -t commands failed in ${BUILD_DIR}")
endif()

# The programs' folders, and the library roots inside them that others may use.
set(program_folders datamgr ipcprobe link tools art)
set(library_roots link/include)
set(may_reach tests fuzz bench)

string(REPLACE "\n" ";" lines "${commands}")
set(failures "")
set(checked 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES " -c ([^ ]+)")
    continue()
  endif()
  set(file ${CMAKE_MATCH_1})
  if(NOT IS_ABSOLUTE ${file})
    set(file ${BUILD_DIR}/${file})
  endif()
  # The source the command compiles: the first one a unity file holds.
  if(file MATCHES "/Unity/unity_[^/]*$")
    file(STRINGS ${file} includes REGEX "^#include \"" LIMIT_COUNT 1)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" file "${includes}")
  endif()
  file(RELATIVE_PATH source ${SOURCE_DIR} ${file})
  if(source MATCHES "^\\.\\./")
    continue()  # generated in the build tree
  endif()
  string(REGEX MATCH "^[^/]+" top "${source}")
  if(top IN_LIST may_reach)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  string(REGEX MATCHALL " -I([^ ]+)" flags "${line}")
  foreach(flag IN LISTS flags)
    string(REGEX REPLACE "^ -I" "" path "${flag}")
    file(RELATIVE_PATH folder ${SOURCE_DIR} ${path})
    set(allowed FALSE)
    foreach(root IN LISTS library_roots)
      if(folder STREQUAL root OR folder MATCHES "^${root}/")
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    foreach(program IN LISTS program_folders)
      if((folder STREQUAL program OR folder MATCHES "^${program}/") AND
         NOT source MATCHES "^${folder}/")
        list(APPEND failures "${source} is compiled with ${folder} on its include path")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no compile command found in ${BUILD_DIR}")
endif()
list(REMOVE_DUPLICATES failures)
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "a program's folder is on another target's include path:\n  ${text}")
endif()
message(STATUS "${checked} compile commands checked: no program's folder on another target's include path")
