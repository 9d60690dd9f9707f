# SPDX-License-Identifier: GPL-3.0-or-later
# quellon_sim_support: runs the instrument simulator for tests of any folder
# and reads its log of requests. Linking it also builds quellon-sim first.
add_library(quellon_sim_support STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_process.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sim_request_log.cpp)
target_include_directories(quellon_sim_support PUBLIC ${CMAKE_SOURCE_DIR}/tests
                           PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quellon_sim_support PUBLIC Qt6::Core PRIVATE quellon_warnings)
add_dependencies(quellon_sim_support quellon-sim)
