# The Windows build, included by the top-level CMakeLists.txt when the toolchain is
# one of cmake/toolchains/mingw-*.cmake (presets win32 and win64). It builds the
# gauge modules from the same sources as the Linux build, with the Win32 variants of
# the services layer (platform/sys/win32/), and needs neither Qt nor the host. The
# artwork and the navigation databases come from tools of a native build
# (TERVANE_NATIVE_TOOLS), since they run at build time on this machine.
#
# i686 (win32) gives the modules the simulator loads, the data manager TervData.dll
# and IpcProbe.exe; x86_64 (win64) gives the same files, the services layer's tests
# and a smoke host that run under wine64, which is the only Windows this kind of
# machine can run.
enable_language(RC)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Everything a module or program needs from the compiler's run-time libraries
# (libstdc++, libgcc, winpthreads) is linked in, so that it imports only system DLLs.
set(TERVANE_WINDOWS_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
# The modules ship without the debug information of those libraries (a third of
# their size); the export table is not touched by stripping.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_link_options(-s)
endif()
# A PE link refuses undefined symbols by itself.
set(TERVANE_NO_UNDEFINED "")
set(TERVANE_TESTS OFF)

set(TERVANE_SIM_DIR ${CMAKE_BINARY_DIR}/sim)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TERVANE_SIM_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${TERVANE_SIM_DIR})

# The native build's tervane-art (bitmaps as resource scripts), tervane-dtb (the
# airports databases) and tervane-readme (readme.txt, which the data manager's
# messages point to), under the target names the module and data folders use.
set(TERVANE_NATIVE_TOOLS "" CACHE PATH
  "folder holding tervane-art, tervane-dtb and tervane-readme of a native build (build/release/tools)")
foreach(tool tervane-art tervane-dtb tervane-readme)
  if(NOT EXISTS ${TERVANE_NATIVE_TOOLS}/${tool})
    message(FATAL_ERROR "A Windows build makes its art, databases and readme.txt with the native ${tool}: "
                        "build it first (cmake --build build/release --target ${tool}) and "
                        "configure with -DTERVANE_NATIVE_TOOLS=<that build>/tools "
                        "(./tervane win32 does both)")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${TERVANE_NATIVE_TOOLS}/${tool})
endforeach()

list(APPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake)
include(TervaneModule)
include(TervaneFuzz)

enable_testing()

add_subdirectory(platform)
add_subdirectory(wire)
add_subdirectory(navdb)
add_subdirectory(engine)
add_subdirectory(instruments)
add_subdirectory(panels)
add_subdirectory(data)
add_subdirectory(datamgr)
add_subdirectory(ipcprobe)
add_subdirectory(win32)
