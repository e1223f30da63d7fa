# Installs the build into a staging folder, as `make install DESTDIR=...` does, and checks
# the installed desktop file.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
    ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "install into ${STAGE} failed")
endif()
foreach(file usr/bin/quillmoor usr/share/icons/hicolor/scalable/apps/quillmoor.svg)
    if(NOT EXISTS ${STAGE}/${file})
        message(FATAL_ERROR "${file} was not installed")
    endif()
endforeach()
file(STRINGS ${STAGE}/usr/share/applications/quillmoor.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=/usr/bin/quillmoor %u")
    message(FATAL_ERROR "the desktop file starts \"${exec}\", not the installed program")
endif()
execute_process(COMMAND desktop-file-validate ${STAGE}/usr/share/applications/quillmoor.desktop
    RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said)
    message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()
