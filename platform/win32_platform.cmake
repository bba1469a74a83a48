# The services layer for Windows (included by CMakeLists.txt of this folder in a
# Windows build). Every file of sys/win32/ replaces the file of sys/ with the same
# name; the others are shared by both systems. The library is static: the
# simulator loads each module on its own, and a module may import nothing but
# system DLLs, so each module carries the services it uses.

# The .cpp files of <folder>, each replaced by the file of the same name in
# <folder>/win32/ where there is one, and those of <folder>/win32/ themselves.
function(tervane_win32_variant_sources out folder)
  file(GLOB shared CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB variants CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/win32/*.cpp)
  foreach(source ${variants})
    get_filename_component(name ${source} NAME)
    list(REMOVE_ITEM shared ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${name})
  endforeach()
  set(${out} ${shared} ${variants} PARENT_SCOPE)
endfunction()

tervane_win32_variant_sources(platform_sources sys)
add_library(tervane_platform STATIC ${platform_sources})
target_include_directories(tervane_platform PUBLIC ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(tervane_platform PUBLIC tervane_panel)

# The dialog layer, for the data manager DLL and IpcProbe only (the modules show no
# dialogs): its own static library, with the Win32 variants of ui/win32/ in place of
# the POSIX files of the same name, and the native backend of ui_win32/.
tervane_win32_variant_sources(ui_sources ui)
add_library(tervane_ui STATIC ${ui_sources})
target_link_libraries(tervane_ui PUBLIC tervane_platform)
add_subdirectory(ui_win32)

# Proves the fixed record offsets with the Windows compiler of this build (the
# 32-bit one is the build that counts; the 64-bit one keeps the header compiling).
add_custom_target(records_check ALL
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
          ${CMAKE_SOURCE_DIR}/platform/panel/records_check.cpp
  COMMENT "Checking record offsets with ${CMAKE_CXX_COMPILER}"
  VERBATIM)
