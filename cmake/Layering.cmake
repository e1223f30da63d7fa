# The layering of src/: each target shows only its own folder's headers, and the check below
# fails the configuration when a target includes a folder it does not link, when a screen
# includes a screen that is not below it, or when a widget-free target pulls in Qt Widgets.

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

# The targets that never link Qt Widgets: the base helpers, which every target may use; the
# core; and each screen's widget-free part, tested headless, which is a <screen>/model folder
# beside the screen with a <screen>model target.
set(QUILLMOOR_WIDGET_FREE base clips store api sync skills library present platform capture
    skillsmodel quickpanelmodel settingsmodel onboardingmodel)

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

# Fails unless every target includes only its own folder and the folders of targets it links
# itself, and unless every screen stands on a rung above the screens it includes and links.
function(quillmoor_check_layering)
    set(screens)
    set(rung 0)
    foreach(step IN LISTS QUILLMOOR_SCREEN_LADDER)
        string(REPLACE " " ";" step "${step}")
        foreach(screen IN LISTS step)
            set(rung_of_${screen} ${rung})
            list(APPEND screens ${screen})
        endforeach()
        math(EXPR rung "${rung} + 1")
    endforeach()
    quillmoor_libraries_under(${CMAKE_SOURCE_DIR}/src/ui interface)
    foreach(target IN LISTS interface)
        if(NOT target IN_LIST screens AND NOT target IN_LIST QUILLMOOR_WIDGET_FREE)
            message(FATAL_ERROR "${target} is on no rung of the screens' ladder in "
                "cmake/Layering.cmake, nor among the widget-free targets")
        endif()
    endforeach()
    set(checked ${QUILLMOOR_WIDGET_FREE} ${screens} quillmoor)
    foreach(target IN LISTS checked)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${dir})
        set(owner_of_${folder} ${target})
    endforeach()
    foreach(target IN LISTS checked)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(direct ${target} LINK_LIBRARIES)
        file(GLOB files ${dir}/*.h ${dir}/*.cpp ${dir}/*.in)
        foreach(file IN LISTS files)
            file(STRINGS ${file} includes REGEX "^#include \"[a-z/]+/[^/\"]+\"")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^#include \"([a-z/]+)/[^/\"]+\".*" "\\1" folder "${line}")
                set(used ${owner_of_${folder}})
                if(NOT used OR used STREQUAL target)
                    continue()
                endif()
                if(target IN_LIST screens AND used IN_LIST screens
                   AND NOT rung_of_${used} LESS rung_of_${target})
                    message(FATAL_ERROR "${file} includes ${folder}/, but ${used} is not below "
                        "${target} on the screens' ladder in cmake/Layering.cmake")
                endif()
                if(NOT used IN_LIST direct)
                    message(FATAL_ERROR "${file} includes ${folder}/ but ${target} does not link ${used}")
                endif()
            endforeach()
        endforeach()
        if(target IN_LIST screens)
            foreach(link IN LISTS direct)
                if(link IN_LIST screens AND NOT rung_of_${link} LESS rung_of_${target})
                    message(FATAL_ERROR "${target} links ${link}, which is not below it on the "
                        "screens' ladder in cmake/Layering.cmake")
                endif()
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
