# The programs' command lines are parsed by CLI11, which is header-only and heavy:
# in the clang builds the programs share one precompiled CLI11 (the figures are in
# docs/architecture.md). A header is reused only under the same code model, so the
# owner and its users are all -fPIC, as the programs that link Qt must be anyway.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_library(tervane_command_line_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/command_line_pch.cpp)
  target_link_libraries(tervane_command_line_pch PRIVATE CLI11::CLI11)
  target_compile_options(tervane_command_line_pch PRIVATE -fPIC)
  target_precompile_headers(tervane_command_line_pch PRIVATE <CLI/CLI.hpp>)
endif()

# tervane_link_command_line(<target>): the program parses its command line with CLI11.
function(tervane_link_command_line target)
  target_link_libraries(${target} PRIVATE CLI11::CLI11)
  if(TARGET tervane_command_line_pch)
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM tervane_command_line_pch)
  endif()
endfunction()
