# IpcProbe.exe for the Windows builds (included by ipcprobe/CMakeLists.txt when the
# toolchain is Windows): the same dialog and procedure, the Win32 dialog backend,
# and a Windows entry point in place of the Qt one. The terminal console of the
# Linux build (text_console.cpp) is not part of it. It imports only system DLLs.
add_executable(IpcProbe WIN32
  main_dialog.cpp main_dialog_template.cpp probe_entry.cpp
  win32/main.cpp)
target_include_directories(IpcProbe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(IpcProbe PRIVATE tervane_ui_win32 tervane_ui tervane_platform tervane_wire)
target_link_options(IpcProbe PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})
