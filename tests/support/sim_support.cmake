# SPDX-License-Identifier: GPL-3.0-or-later
# quellon_sim_support: runs the instrument simulator for tests of any folder.
# Linking it also builds quellon-sim first.
add_library(quellon_sim_support STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_process.cpp)
target_include_directories(quellon_sim_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(quellon_sim_support PUBLIC Qt6::Core PRIVATE quellon_warnings)
add_dependencies(quellon_sim_support quellon-sim)
