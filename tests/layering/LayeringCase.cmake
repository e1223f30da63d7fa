# One case of the layering check over the project's own lists: cmake -DCASE=<case> -P <this>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layering.cmake)

set(project base clips store api sync platform present library)
if(CASE STREQUAL "allowed")
    # Private links arrive wrapped, and targets from outside the project are no one's concern.
    quillmoor_check_uses(library LINKS api sync "$<LINK_ONLY:platform>" Qt6::Core PROJECT ${project})
    quillmoor_check_ladder_cycles()
elseif(CASE STREQUAL "forbidden")
    quillmoor_check_uses(store LINKS clips "$<LINK_ONLY:sync>" PROJECT ${project})
elseif(CASE STREQUAL "cycle")
    quillmoor_may_use(clips base library)
    quillmoor_check_ladder_cycles()
else()
    message(FATAL_ERROR "No case ${CASE}")
endif()
