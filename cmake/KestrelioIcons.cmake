# kestrelio_generate_icons(<output folder>)
#
# Writes the program's icon (kestrelio.svg) and its document type's (application-x-kescapture.svg) into
# the folder, drawn from the product mark the UI module's icon set draws (icons/keslogo.qml), so the two
# never part. Runs again when the mark or the templates change.
set(KESTRELIO_ICON_TEMPLATES "${PROJECT_SOURCE_DIR}/platform/linux/desktop")
set(KESTRELIO_MARK_SOURCE "${PROJECT_SOURCE_DIR}/qt/qml/com/orvendale/components/icons/keslogo.qml")

function(kestrelio_generate_icons output)
    file(STRINGS "${KESTRELIO_MARK_SOURCE}" lines REGEX "PathSvg *{ *path: *\"[^\"]+\"")
    if(NOT lines)
        message(FATAL_ERROR "No PathSvg path in ${KESTRELIO_MARK_SOURCE}")
    endif()
    set(KESLOGO_PATHS "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^.*path: *\"([^\"]+)\".*$" "\\1" path "${line}")
        string(APPEND KESLOGO_PATHS "    <path d=\"${path}\"/>\n")
    endforeach()
    foreach(icon kestrelio application-x-kescapture)
        configure_file("${KESTRELIO_ICON_TEMPLATES}/${icon}.svg.in" "${output}/${icon}.svg" @ONLY)
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KESTRELIO_MARK_SOURCE}")
endfunction()
