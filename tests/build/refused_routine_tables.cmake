# Builds the routine tables with one fault each (refused_routine_table.cpp) in the
# build tree BUILD_DIR and fails unless every one fails to compile with the error
# that names its fault. Run by CTest as build.FaultyRoutineTablesAreRefused.
#
#   cmake -DBUILD_DIR=<dir> -P refused_routine_tables.cmake

# target suffix | the compiler's words for the fault, GCC's or clang's (any quote marks)
set(cases
  "twice|redefinition of .*NextLeg"
  "unlisted|(LegText[^ ]* is not a member of|no member named .LegText. in namespace) [^ ]*routine_table_entries"
  "misspelt|(LegTxt[^ ]* is not a member of|no member named .LegTxt. in namespace) [^ ]*kit"
  "unlisted_button|(NextLeg[^ ]* is not a member of|no member named .NextLeg. in namespace) [^ ]*routine_table_entries")

set(failures "")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target refused_routine_table_${name}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(status EQUAL 0)
    string(APPEND failures "  ${name}: the table compiled\n")
  elseif(NOT output MATCHES "${expected}")
    string(APPEND failures "  ${name}: failed without \"${expected}\":\n${output}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "faulty routine tables not refused as they should be:\n${failures}")
endif()
message(STATUS "every faulty routine table refused")
