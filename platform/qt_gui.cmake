add_library(tessellor_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qt_gui.cpp
)
target_link_libraries(tessellor_gui PUBLIC tessellor_platform Qt6::Widgets)
