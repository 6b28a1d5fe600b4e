# The Qt half of the platform layer: gui.h and the UI backend of ui.h.
add_library(tessellor_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_gui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_signals.cpp
)
target_link_libraries(tessellor_gui PUBLIC tessellor_platform Qt6::Widgets)
