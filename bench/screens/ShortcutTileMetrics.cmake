# The shortcut tiles' metrics at their worst case: every key size tried for every label.
add_executable(ShortcutTileMetricsBench ${CMAKE_CURRENT_LIST_DIR}/ShortcutTileMetricsBench.cpp)
target_include_directories(ShortcutTileMetricsBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(ShortcutTileMetricsBench PRIVATE PellumarApp benchmark::benchmark Qt6::Gui)
pellumar_warnings(ShortcutTileMetricsBench)
