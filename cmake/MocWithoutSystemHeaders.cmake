# moc reads every header it can reach, the C++ library's among them, though it needs no more
# than Qt's and ours to write its output. Without the compiler's own include folders it
# writes the same in half the time; automoc passes them to it, so a small wrapper drops them.
function(quillmoor_moc_without_system_headers)
    set(dropped)
    foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        list(APPEND dropped "\"-I${dir}\"")
    endforeach()
    list(JOIN dropped "|" dropped)
    set(wrapper ${CMAKE_BINARY_DIR}/moc-without-system-headers)
    file(GENERATE OUTPUT ${wrapper} CONTENT "#!/bin/bash
args=()
for arg in \"$@\"; do
    case \"$arg\" in
    ${dropped}) ;;
    *) args+=(\"$arg\") ;;
    esac
done
exec \"$<TARGET_FILE:Qt6::moc>\" \"\${args[@]}\"
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
      WORLD_EXECUTE)
    quillmoor_targets_under(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${wrapper})
        endif()
    endforeach()
endfunction()
