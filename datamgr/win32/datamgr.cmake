# TervData.dll, the data manager of the Windows builds (included by
# datamgr/CMakeLists.txt when the toolchain is Windows). The simulator loads it by
# name from its own folder when a GPS unit's data button is pressed; it exports
# OpenMainDialog and nothing else, and imports only system DLLs (the C++ run-time,
# the services layer and the dialog layer with its Win32 backend are linked in).
#
# The plan library is not linked (it needs Qt): this build exchanges program files
# only, and win32/plan_exchange.cpp refuses other formats with a message.
add_library(TervData MODULE
  main_dialog.cpp main_dialog_template.cpp leg_editor.cpp program_table.cpp
  program_files.cpp configuration.cpp database_view.cpp
  win32/plan_exchange.cpp win32/native_dialogs.cpp ${CMAKE_SOURCE_DIR}/plan/plan_formats.cpp)
target_include_directories(TervData PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/plan/include)
target_link_libraries(TervData PRIVATE tervane_navdb tervane_wire tervane_ui_win32 tervane_ui
  tervane_platform tervane_panel)
target_link_options(TervData PRIVATE ${TERVANE_WINDOWS_STATIC_RUNTIME})
set_target_properties(TervData PROPERTIES PREFIX "" SUFFIX ".dll"
  LIBRARY_OUTPUT_DIRECTORY ${TERVANE_SIM_DIR})

# readme.txt beside it, which the data manager's program-file messages point to
# (the reader's error numbers), written by the native tervane-readme.
add_custom_command(OUTPUT ${TERVANE_SIM_DIR}/readme.txt
  COMMAND tervane-readme ${TERVANE_SIM_DIR}/readme.txt
  DEPENDS tervane-readme
  COMMENT "Writing readme.txt (program file error numbers) into the simulator's folder"
  VERBATIM)
add_custom_target(sim_readme ALL DEPENDS ${TERVANE_SIM_DIR}/readme.txt)
