# The layering of src/ and server/: each target of src/ shows only its own folder's headers,
# and the check below fails the configuration when a library or a program includes, in quotes
# or angle brackets, a folder it does not link itself, or climbs out with "..", when a core
# target or a server folder links a target its list below does not name, when those lists form
# a cycle, when a screen includes a screen that is not below it, or when a widget-free target
# links or includes Qt Widgets.

# Makes "<folder>/Header.h" find the headers of the target's folder, named by its path under
# src/ ("clips/Clip.h", "ui/kit/Theme.h"), for it and for whatever links it, and nothing else
# of src/: a header of a target that is not linked is not found.
function(quillmoor_own_headers target)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/headers/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# For a target that shares its folder with another: makes "<folder>/Header.h" find only the
# headers it lists among its sources, for it and for whatever links it.
function(quillmoor_own_header_files target)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/headers/${target})
    file(MAKE_DIRECTORY ${root}/${folder})
    get_target_property(sources ${target} SOURCES)
    set(headers)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            get_filename_component(name ${source} NAME)
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${root}/${folder}/${name} SYMBOLIC)
            list(APPEND headers ${folder}/${name})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES QUILLMOOR_HEADERS "${headers}")
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# quillmoor_may_use(<target> [<target>...]): the targets of src/ and server/ that <target> may
# link; any other fails the configuration.
function(quillmoor_may_use target)
    set_property(GLOBAL APPEND PROPERTY QUILLMOOR_LADDERED ${target})
    set_property(GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target} ${ARGN})
endfunction()

# The core's ladder, written from what each target uses: a target lower down never learns of
# one above it, so the clip record, the store and the server client change without the
# library model or any screen in mind.
quillmoor_may_use(base)
quillmoor_may_use(clips base)
quillmoor_may_use(store clips base)
quillmoor_may_use(api clips base)
quillmoor_may_use(sync api store clips base)
quillmoor_may_use(skills api clips base)
quillmoor_may_use(stopsignals)
quillmoor_may_use(platform stopsignals clips base)
quillmoor_may_use(capture platform store clips base)
quillmoor_may_use(present platform store clips base)
quillmoor_may_use(library api platform present store sync clips base)

# The server's ladder: one target for each folder of server/. The identity of the account a
# request acts for is core's; the accounts, their sign-ins and their bearer tokens sit above
# the synced data, whose site rules the filing reads.
quillmoor_may_use(server_core store clips base)
quillmoor_may_use(server_catalogue server_core)
quillmoor_may_use(server_sync server_core store clips base)
quillmoor_may_use(server_filing server_sync server_catalogue server_core store clips base)
quillmoor_may_use(server_accounts server_sync server_core store base)
quillmoor_may_use(server_articles server_sync server_core)
quillmoor_may_use(server_net server_core)
quillmoor_may_use(server_endpoints server_accounts server_articles server_catalogue server_filing
    server_sync server_core)
quillmoor_may_use(quillmoor_server_core server_endpoints server_net server_accounts
    server_articles server_catalogue server_filing server_sync server_core store)
quillmoor_may_use(quillmoor-server quillmoor_server_core server_core stopsignals)

# Each screen's widget-free part, tested headless: a model/ folder beside the screen, as
# <screen>:<model>. A model stands on its screen's rung.
set(QUILLMOOR_SCREEN_MODELS clipkit:clipkitmodel skillsui:skillsmodel reader:readermodel
    quickpanel:quickpanelmodel inspector:inspectormodel onboarding:onboardingmodel
    librarywindow:librarywindowmodel settings:settingsmodel shell:shellmodel)

# The targets that never link Qt Widgets: the base helpers, which every target may use; the
# core; and the screens' models.
set(QUILLMOOR_WIDGET_FREE base clips store api sync skills library present platform stopsignals
    capture)
foreach(pair IN LISTS QUILLMOOR_SCREEN_MODELS)
    string(REGEX REPLACE "^.*:" "" model ${pair})
    list(APPEND QUILLMOOR_WIDGET_FREE ${model})
endforeach()

# The screens' ladder, lowest rung first; targets on one rung are separated by spaces. A
# screen includes and links only screens on lower rungs, so a change to a screen reaches only
# those above it, and a piece that two screens show moves down to a rung both stand on rather
# than being borrowed sideways.
#   kit                    theme, symbols, buttons, labels, layouts: no clip, no library model
#   clipkit                what draws a clip anywhere (rows in every look, thumbnails, index
#                          cards, divider tabs) and the picture caches behind it
#   screenparts            pieces several screens show: a skills repository's block, the
#                          permission rows
#   cards, skillsui        the card faces; the skills views
#   reader, quickpanel, inspector, onboarding    screens that show cards or parts
#   librarywindow, settings                      windows made of the screens and parts below
#   shell                  the application, which makes and routes to every screen
# A screen's <screen>model stands below the screen itself and links no screen.
set(QUILLMOOR_SCREEN_LADDER kit clipkit screenparts "cards skillsui"
    "reader quickpanel inspector onboarding" "librarywindow settings" shell)

# quillmoor_screen_uses(<screen or model> [<target>...]): the targets below the screens (the
# core, the server) that a screen or a screen's model may link; any other fails the
# configuration. Screens and models are checked against each other by their rungs instead.
function(quillmoor_screen_uses target)
    set_property(GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target} ${ARGN})
endfunction()

# The core targets each screen and screen's model may link itself and include, written from
# what it uses: the kit links clips and not the library, the cards include no header of sync,
# and so on up. Only its own links and includes are held to its list: what a target it links
# brings in publicly is not (the cards reach sync through clipkit's library).
quillmoor_screen_uses(kit base clips platform)
quillmoor_screen_uses(clipkit base clips library platform present store)
quillmoor_screen_uses(clipkitmodel base clips library)
quillmoor_screen_uses(screenparts api base capture clips library platform present store)
quillmoor_screen_uses(cards base clips present store)
quillmoor_screen_uses(skillsui base clips library platform present skills)
quillmoor_screen_uses(skillsmodel api base clips library platform present skills store sync)
quillmoor_screen_uses(reader api base clips library platform present store)
quillmoor_screen_uses(readermodel api base clips present)
quillmoor_screen_uses(quickpanel base capture clips platform present store)
quillmoor_screen_uses(quickpanelmodel base clips library present store)
quillmoor_screen_uses(inspector base clips library platform present store)
quillmoor_screen_uses(inspectormodel base clips present)
quillmoor_screen_uses(onboarding api base capture clips library platform present sync)
quillmoor_screen_uses(onboardingmodel api base library sync)
quillmoor_screen_uses(librarywindow base capture clips library platform present store)
quillmoor_screen_uses(librarywindowmodel base capture clips library platform present store)
quillmoor_screen_uses(settings base capture clips library platform present)
quillmoor_screen_uses(settingsmodel api base capture clips library platform present store sync)
quillmoor_screen_uses(shell api base capture clips library platform present store sync)
quillmoor_screen_uses(shellmodel api base capture library present)

# Sets rung_of_<target> in the caller for every screen and every screen's model.
macro(quillmoor_screen_rungs)
    set(rung 0)
    foreach(step IN LISTS QUILLMOOR_SCREEN_LADDER)
        string(REPLACE " " ";" step "${step}")
        foreach(screen IN LISTS step)
            set(rung_of_${screen} ${rung})
        endforeach()
        math(EXPR rung "${rung} + 1")
    endforeach()
    foreach(pair IN LISTS QUILLMOOR_SCREEN_MODELS)
        string(REPLACE ":" ";" pair ${pair})
        list(GET pair 0 screen)
        list(GET pair 1 model)
        set(rung_of_${model} ${rung_of_${screen}})
        set(model_of_${screen} ${model})
    endforeach()
endmacro()

# Fails when <target>, a screen or a screen's model, links <link>, another one, that does not
# stand on a lower rung; a screen's own model is the one beside it.
function(quillmoor_check_screen_link target link)
    quillmoor_screen_rungs()
    if(NOT DEFINED rung_of_${link} OR link STREQUAL "${model_of_${target}}")
        return()
    endif()
    if(NOT rung_of_${link} LESS rung_of_${target})
        message(FATAL_ERROR "${target} links ${link}, which is not below it on the "
            "screens' ladder in cmake/Layering.cmake")
    endif()
endfunction()

# The repository's root, which no target shows: an include by a path from there ("src/...",
# "tests/...") reaches around the ladder.
get_filename_component(QUILLMOOR_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Fails when <file> includes <folder>, which no target owns, by its path from the root.
function(quillmoor_check_rooted_include file folder)
    if(IS_DIRECTORY ${QUILLMOOR_SOURCE_ROOT}/${folder})
        message(FATAL_ERROR "${file} includes ${folder}/ by its path from the repository root; "
            "include a linked target's folder (\"store/...\", \"server/sync/...\") instead")
    endif()
endfunction()

# Every library a target links, directly or through the interfaces of what it links.
function(quillmoor_linked_closure target out)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links)
        if(current STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link AND NOT link MATCHES "NOTFOUND$")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_ITEM seen ${target})
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every target declared under <dir> and its subfolders.
function(quillmoor_targets_under dir out)
    get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        quillmoor_targets_under(${subdir} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries declared under <dir> and its subfolders.
function(quillmoor_libraries_under dir out)
    quillmoor_targets_under(${dir} targets)
    set(found)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC|SHARED)_LIBRARY$")
            list(APPEND found ${target})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folder of <target>'s sources: its own source folder, or the server folder it was made for.
function(quillmoor_folder_of target out)
    get_target_property(dir ${target} QUILLMOOR_FOLDER)
    if(NOT dir)
        get_target_property(dir ${target} SOURCE_DIR)
    endif()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# The files whose includes count for <target>: the headers and templates of its folder, or
# only those it lists as its own when it shares the folder, or none for a program; and the
# sources it compiles from there (not another target's beside them).
function(quillmoor_checked_files target out)
    quillmoor_folder_of(${target} dir)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(type ${target} TYPE)
    get_target_property(own_headers ${target} QUILLMOOR_HEADERS)
    set(files)
    if(own_headers)
        foreach(header IN LISTS own_headers)
            get_filename_component(name ${header} NAME)
            list(APPEND files ${dir}/${name})
        endforeach()
    elseif(NOT type STREQUAL "EXECUTABLE")
        file(GLOB files ${dir}/*.h ${dir}/*.in)
    endif()
    foreach(source IN LISTS sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        get_filename_component(source_folder ${source} DIRECTORY)
        if(source MATCHES "\\.cpp$" AND source_folder STREQUAL dir)
            list(APPEND files ${source})
        endif()
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# Fails when <target> links one of PROJECT (the targets of src/ and server/) that its list of
# what it may use does not name.
function(quillmoor_check_uses target)
    cmake_parse_arguments(ARG "" "" "LINKS;PROJECT" ${ARGN})
    get_property(allowed GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target})
    foreach(link IN LISTS ARG_LINKS)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link IN_LIST ARG_PROJECT AND NOT link IN_LIST allowed)
            if(NOT allowed)
                set(allowed "no other target")
            endif()
            list(JOIN allowed ", " allowed)
            message(FATAL_ERROR "${target} links ${link}, which its list in cmake/Layering.cmake "
                "does not name (${target} may use: ${allowed})")
        endif()
    endforeach()
endfunction()

# The targets that <target> may use among <remaining>.
function(quillmoor_open_uses target remaining out)
    get_property(uses GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target})
    set(open)
    foreach(use IN LISTS uses)
        if(use IN_LIST remaining)
            list(APPEND open ${use})
        endif()
    endforeach()
    set(${out} ${open} PARENT_SCOPE)
endfunction()

# Fails when the lists of what each target may use form a cycle, and names one. Targets whose
# uses are all settled settle in turn; whatever never settles lies on a cycle or above one.
function(quillmoor_check_ladder_cycles)
    get_property(remaining GLOBAL PROPERTY QUILLMOOR_LADDERED)
    set(progress TRUE)
    while(remaining AND progress)
        set(progress FALSE)
        foreach(target IN LISTS remaining)
            quillmoor_open_uses(${target} "${remaining}" open)
            if(NOT open)
                list(REMOVE_ITEM remaining ${target})
                set(progress TRUE)
            endif()
        endforeach()
    endwhile()
    if(NOT remaining)
        return()
    endif()
    list(GET remaining 0 current)
    set(path)
    while(NOT current IN_LIST path)
        list(APPEND path ${current})
        quillmoor_open_uses(${current} "${remaining}" open)
        list(GET open 0 current)
    endwhile()
    list(FIND path ${current} start)
    list(SUBLIST path ${start} -1 cycle)
    list(APPEND cycle ${current})
    list(JOIN cycle " -> " cycle)
    message(FATAL_ERROR "The lists in cmake/Layering.cmake form a cycle: ${cycle}")
endfunction()

# Fails unless every library of src/ outside the screens and every target of server/ has a list
# of what it may use, names only declared targets there, and links nothing else of the project.
function(quillmoor_check_ladder)
    quillmoor_check_ladder_cycles()
    get_property(laddered GLOBAL PROPERTY QUILLMOOR_LADDERED)
    quillmoor_libraries_under(${CMAKE_SOURCE_DIR} project)
    foreach(target IN LISTS project)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
        if(folder MATCHES "^(src|server)(/|$)" AND NOT folder MATCHES "^src/ui(/|$)"
           AND NOT target IN_LIST laddered)
            message(FATAL_ERROR "${target} has no list of what it may use in cmake/Layering.cmake")
        endif()
    endforeach()
    foreach(target IN LISTS laddered)
        get_property(uses GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target})
        foreach(named IN LISTS target uses)
            if(NOT TARGET ${named})
                message(FATAL_ERROR "cmake/Layering.cmake names ${named}, which is no target")
            endif()
        endforeach()
        get_target_property(direct ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        quillmoor_check_uses(${target} LINKS ${direct} ${interface} PROJECT ${project})
    endforeach()
endfunction()

# The libraries of src/ and server/ below the screens: the core and the server.
function(quillmoor_core_libraries out)
    quillmoor_libraries_under(${CMAKE_SOURCE_DIR} project)
    set(core)
    foreach(target IN LISTS project)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
        if(folder MATCHES "^(src|server)(/|$)" AND NOT folder MATCHES "^src/ui(/|$)")
            list(APPEND core ${target})
        endif()
    endforeach()
    set(${out} ${core} PARENT_SCOPE)
endfunction()

# Fails unless every screen and screen's model links of the core only what its list names.
function(quillmoor_check_screen_uses ui)
    quillmoor_core_libraries(core)
    foreach(target IN LISTS ui)
        get_property(listed GLOBAL PROPERTY QUILLMOOR_MAY_USE_${target} SET)
        if(NOT listed)
            message(FATAL_ERROR "${target} has no list of what it may use in cmake/Layering.cmake")
        endif()
        get_target_property(direct ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        quillmoor_check_uses(${target} LINKS ${direct} ${interface} PROJECT ${core})
    endforeach()
endfunction()

# The target owning the longest folder that holds <path>; empty for none.
function(quillmoor_folder_owner path out)
    get_filename_component(folder ${path} DIRECTORY)
    while(folder AND NOT DEFINED owner_of_${folder})
        get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
    set(${out} "${owner_of_${folder}}" PARENT_SCOPE)
endfunction()

# Fails when <file> of <target> includes <path> and the target may not: a path that climbs
# out with "..", one into a folder no target owns by its path from the root, a header of a
# target <target> does not link itself, a screen's or a screen model's that is not below
# <target>, or Qt Widgets in a widget-free target.
function(quillmoor_check_include target file path direct)
    if(path MATCHES "(^|/)\\.\\.(/|$)")
        message(FATAL_ERROR "${file} includes ${path}, a path with \"..\"; include a linked "
            "target's folder (\"store/...\", \"server/sync/...\") instead")
    endif()
    if(target IN_LIST QUILLMOOR_WIDGET_FREE AND (path MATCHES "^QtWidgets(/|$)"
       OR path IN_LIST QUILLMOOR_QT_WIDGETS_HEADERS))
        message(FATAL_ERROR "${file} includes ${path} of Qt Widgets, which the widget-free "
            "${target} may not")
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    if(NOT folder MATCHES "^[a-z][a-z/]*$")
        return()
    endif()
    # A header its own target lists (owner_of_<path>) lies in its folder's too, which shows it.
    quillmoor_folder_owner(${path} folder_owner)
    set(owners ${owner_of_${path}} ${folder_owner})
    if(NOT owners)
        quillmoor_check_rooted_include(${file} ${folder})
        return()
    endif()
    list(GET owners 0 used)
    foreach(owner IN LISTS owners)
        if(owner STREQUAL target OR owner IN_LIST direct)
            set(used ${owner})
            break()
        endif()
    endforeach()
    if(used STREQUAL target)
        return()
    endif()
    if(DEFINED rung_of_${target} AND DEFINED rung_of_${used})
        quillmoor_check_screen_link(${target} ${used})
    endif()
    if(NOT used IN_LIST direct)
        message(FATAL_ERROR "${file} includes ${folder}/ but ${target} does not link ${used}")
    endif()
endfunction()

# Checks every include of <file> of <target>, written with quotes or angle brackets, against
# what <direct>, the target's own links, allow.
function(quillmoor_check_file_includes target file direct)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" path
            "${line}")
        quillmoor_check_include(${target} ${file} ${path} "${direct}")
    endforeach()
endfunction()

# Sets owner_of_<folder> in the caller for the folder of each of <libraries>, named by its
# path under src/ ("store", "ui/kit") or under the source root for the server ("server/sync"),
# and owner_of_<header> for each header a target that shares its folder lists as its own.
macro(quillmoor_own_folders libraries)
    foreach(target IN ITEMS ${libraries})
        get_target_property(own_headers ${target} QUILLMOOR_HEADERS)
        if(own_headers)
            foreach(header IN LISTS own_headers)
                set(owner_of_${header} ${target})
            endforeach()
            continue()
        endif()
        quillmoor_folder_of(${target} dir)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
        string(REGEX REPLACE "^src/" "" folder "${folder}")
        set(owner_of_${folder} ${target})
    endforeach()
endmacro()

# The programs of src/ and server/: quillmoor and quillmoor-server.
function(quillmoor_programs out)
    quillmoor_targets_under(${CMAKE_SOURCE_DIR} targets)
    set(found)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
        if(type STREQUAL "EXECUTABLE" AND folder MATCHES "^(src|server)(/|$)")
            list(APPEND found ${target})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The headers of Qt Widgets by the names a source includes them by: <QWidget>, <QApplication>.
function(quillmoor_qt_widgets_headers out)
    set(names)
    get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
        if(dir MATCHES "/QtWidgets$")
            file(GLOB found RELATIVE ${dir} ${dir}/Q*)
            list(APPEND names ${found})
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Fails unless every target includes only its own folder and the folders of targets it links
# itself, unless every screen and screen's model stands on a rung above the screens and models
# it includes and links, and unless each links of the core only what its list names.
function(quillmoor_check_layering)
    quillmoor_check_ladder()
    quillmoor_screen_rungs()
    set(ui)
    foreach(step IN LISTS QUILLMOOR_SCREEN_LADDER)
        string(REPLACE " " ";" step "${step}")
        list(APPEND ui ${step})
    endforeach()
    foreach(pair IN LISTS QUILLMOOR_SCREEN_MODELS)
        string(REGEX REPLACE "^.*:" "" model ${pair})
        list(APPEND ui ${model})
    endforeach()
    quillmoor_libraries_under(${CMAKE_SOURCE_DIR}/src/ui interface)
    foreach(target IN LISTS interface)
        if(NOT target IN_LIST ui)
            message(FATAL_ERROR "${target} is on no rung of the screens' ladder in "
                "cmake/Layering.cmake, nor a screen's model there")
        endif()
    endforeach()
    quillmoor_check_screen_uses("${ui}")
    quillmoor_libraries_under(${CMAKE_SOURCE_DIR}/server server)
    set(libraries ${QUILLMOOR_WIDGET_FREE} ${ui} ${server})
    list(REMOVE_DUPLICATES libraries)
    quillmoor_own_folders("${libraries}")
    quillmoor_qt_widgets_headers(QUILLMOOR_QT_WIDGETS_HEADERS)
    quillmoor_programs(programs)
    foreach(target IN LISTS libraries programs)
        get_target_property(direct ${target} LINK_LIBRARIES)
        quillmoor_checked_files(${target} files)
        foreach(file IN LISTS files)
            quillmoor_check_file_includes(${target} ${file} "${direct}")
        endforeach()
        if(DEFINED rung_of_${target})
            foreach(link IN LISTS direct)
                quillmoor_check_screen_link(${target} ${link})
            endforeach()
        endif()
    endforeach()
    foreach(target IN LISTS QUILLMOOR_WIDGET_FREE)
        quillmoor_linked_closure(${target} linked)
        if(Qt6::Widgets IN_LIST linked OR Qt::Widgets IN_LIST linked)
            message(FATAL_ERROR "${target} links Qt Widgets; only the screens may")
        endif()
    endforeach()
endfunction()
