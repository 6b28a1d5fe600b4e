# The Qt half of the platform layer: gui.h and the UI backend of ui.h.
add_library(tessellor_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_gui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_signals.cpp
)
# xcb: the window-manager hints that the toolkit does not publish.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(tessellor_gui PUBLIC tessellor_platform Qt6::Widgets PRIVATE PkgConfig::XCB)
