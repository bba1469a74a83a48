# The services layer for Windows (included by CMakeLists.txt of this folder in a
# Windows build). Every file of sys/win32/ replaces the file of sys/ with the same
# name; the others are shared by both systems. The library is static: the
# simulator loads each module on its own, and a module may import nothing but
# system DLLs, so each module carries the services it uses.
file(GLOB platform_sources CONFIGURE_DEPENDS sys/*.cpp)
file(GLOB win32_sources CONFIGURE_DEPENDS sys/win32/*.cpp)
foreach(source ${win32_sources})
  get_filename_component(name ${source} NAME)
  list(REMOVE_ITEM platform_sources ${CMAKE_CURRENT_SOURCE_DIR}/sys/${name})
endforeach()
add_library(tervane_platform STATIC ${platform_sources} ${win32_sources})
target_include_directories(tervane_platform PUBLIC ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(tervane_platform PUBLIC tervane_panel)

# The dialog layer, for the data manager DLL and IpcProbe only (the modules show no
# dialogs): its own static library, with the Win32 variants of ui/win32/ in place of
# the POSIX files of the same name, and the native backend of ui_win32/.
file(GLOB ui_sources CONFIGURE_DEPENDS ui/*.cpp)
file(GLOB ui_win32_variants CONFIGURE_DEPENDS ui/win32/*.cpp)
foreach(source ${ui_win32_variants})
  get_filename_component(name ${source} NAME)
  list(REMOVE_ITEM ui_sources ${CMAKE_CURRENT_SOURCE_DIR}/ui/${name})
endforeach()
add_library(tervane_ui STATIC ${ui_sources} ${ui_win32_variants})
target_link_libraries(tervane_ui PUBLIC tervane_platform)
add_subdirectory(ui_win32)

# Proves the fixed record offsets with the Windows compiler of this build (the
# 32-bit one is the build that counts; the 64-bit one keeps the header compiling).
add_custom_target(records_check ALL
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
          ${CMAKE_SOURCE_DIR}/platform/panel/records_check.cpp
  COMMENT "Checking record offsets with ${CMAKE_CXX_COMPILER}"
  VERBATIM)
