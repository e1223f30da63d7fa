# One case of the layering check over the project's own lists: cmake -DCASE=<case> -P <this>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layering.cmake)

set(project base clips store api sync platform present library)

# The folders and headers the scan knows owners of, as the configure finds them.
set(owner_of_store store)
set(owner_of_sync sync)
set(owner_of_library library)
set(owner_of_platform platform)
set(owner_of_platform/StopSignals.h stopsignals)
set(owner_of_ui/cards cards)
set(owner_of_ui/reader/model readermodel)
set(owner_of_server server_core)
set(owner_of_server/core server_core)
set(QUILLMOOR_QT_WIDGETS_HEADERS QApplication QLabel QWidget)

# Scans a file of <target> with the lines after <direct>, the target's own links, as the
# configure scans the target's sources.
function(scan target name direct)
    list(JOIN ARGN "\n" text)
    file(WRITE ${WORK}/${name} "${text}\n")
    quillmoor_check_file_includes(${target} ${WORK}/${name} "${direct}")
endfunction()
if(CASE STREQUAL "allowed")
    # Private links arrive wrapped, and targets from outside the project are no one's concern.
    quillmoor_check_uses(library LINKS api sync "$<LINK_ONLY:platform>" Qt6::Core PROJECT ${project})
    quillmoor_check_ladder_cycles()
    # A screen's own model stands beside it; a lower screen's model below it.
    quillmoor_check_screen_link(librarywindow librarywindowmodel)
    quillmoor_check_screen_link(librarywindow clipkitmodel)
    quillmoor_check_uses(kit LINKS base clips "$<LINK_ONLY:platform>" PROJECT ${project})
    quillmoor_check_rooted_include(server/net/Listener.cpp boost/beast)
    # Qt's and the system's folders, in either bracket, are no target's.
    scan(cards CardFont.cpp "clipkit;kit;store" "#include <QWidget>" "#include <QtWidgets/QLabel>"
        "#include <boost/beast/core.hpp>" "#include <X11/keysym.h>" "#  include <sys/types.h>"
        "#include \"store/LibraryStore.h\"" "#include <store/Query.h>")
    scan(readermodel ReaderRules.cpp "api;present" "#include <QString>"
        "#include <QtConcurrent/QtConcurrent>" "#include \"ui/reader/model/ReaderRules.h\"")
    # The stop signals' header is theirs, and shows in its folder's target too.
    scan(quillmoor-server main.cpp "quillmoor_server_core;server_core;stopsignals"
        "#include \"platform/StopSignals.h\"" "#include \"server/core/ServerLog.h\"")
    scan(shell ClipMacApp.cpp "platform;library" "#include \"platform/StopSignals.h\"")
elseif(CASE STREQUAL "forbidden")
    quillmoor_check_uses(store LINKS clips "$<LINK_ONLY:sync>" PROJECT ${project})
elseif(CASE STREQUAL "cycle")
    quillmoor_may_use(clips base library)
    quillmoor_check_ladder_cycles()
elseif(CASE STREQUAL "rooted")
    quillmoor_check_rooted_include(server/net/Listener.cpp src/ui/kit)
elseif(CASE STREQUAL "screen-core")
    quillmoor_check_uses(kit LINKS base clips sync PROJECT ${project})
elseif(CASE STREQUAL "model-rung")
    quillmoor_check_screen_link(cards librarywindowmodel)
elseif(CASE STREQUAL "parent-folder")
    scan(store Database.cpp "clips;base" "#include \"../library/LibraryScope.h\"")
elseif(CASE STREQUAL "parent-root")
    scan(server_core Routes.cpp "store;clips;base" "#include \"../../src/library/Assign.h\"")
elseif(CASE STREQUAL "angle-bracket")
    scan(cards CardFont.cpp "clipkit;kit;store" "#include <sync/SyncEngine.h>")
elseif(CASE STREQUAL "widgets-folder")
    scan(readermodel ReaderRules.cpp "api;present" "#include <QtWidgets/QWidget>")
elseif(CASE STREQUAL "widgets-class")
    scan(readermodel ReaderRules.cpp "api;present" "#include <QWidget>")
elseif(CASE STREQUAL "program")
    scan(quillmoor-server main.cpp "quillmoor_server_core;server_core;stopsignals"
        "#include \"platform/StopSignals.h\"" "#include \"platform/X11Connection.h\"")
else()
    message(FATAL_ERROR "No case ${CASE}")
endif()
