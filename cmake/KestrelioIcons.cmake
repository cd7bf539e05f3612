# kestrelio_generate_icons(<output folder>)
#
# Writes the program's icon (kestrelio.svg) and its document type's (application-x-kescapture.svg) into
# the folder, drawn from the product mark the UI module's icon set draws (icons/keslogo.qml), so the two
# never part. Runs again when the mark or the templates change.
set(KESTRELIO_ICON_TEMPLATES "${PROJECT_SOURCE_DIR}/platform/linux/desktop")
set(KESTRELIO_MARK_SOURCE "${PROJECT_SOURCE_DIR}/qt/qml/com/orvendale/components/icons/keslogo.qml")

# The path data of the product mark, one list entry per path, in the order the mark draws them.
function(kestrelio_mark_paths out)
    file(STRINGS "${KESTRELIO_MARK_SOURCE}" lines REGEX "PathSvg *{ *path: *\"[^\"]+\"")
    if(NOT lines)
        message(FATAL_ERROR "No PathSvg path in ${KESTRELIO_MARK_SOURCE}")
    endif()
    set(paths "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^.*path: *\"([^\"]+)\".*$" "\\1" path "${line}")
        list(APPEND paths "${path}")
    endforeach()
    set(${out} "${paths}" PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KESTRELIO_MARK_SOURCE}")
endfunction()

function(kestrelio_generate_icons output)
    kestrelio_mark_paths(paths)
    set(KESLOGO_PATHS "")
    foreach(path IN LISTS paths)
        string(APPEND KESLOGO_PATHS "    <path d=\"${path}\"/>\n")
    endforeach()
    foreach(icon kestrelio application-x-kescapture)
        configure_file("${KESTRELIO_ICON_TEMPLATES}/${icon}.svg.in" "${output}/${icon}.svg" @ONLY)
    endforeach()
endfunction()

# kestrelio_generate_tray_icons(<output folder>)
#
# Writes the status icon's four files: the mark in #111 (keslogo_dark.svg) and #f6f6f6 (keslogo_light.svg),
# and their "_badge" variants with an update dot at the top right. SVG Tiny has no masks, so the gap around
# the dot is a lens (the disc of radius 360 around the dot, inside the mark's outer circle of radius 968.6
# around the centre) cut out of the mark's first path by the even-odd rule.
function(kestrelio_generate_tray_icons output)
    kestrelio_mark_paths(paths)
    set(badge_gap "M 1425.04 142.32 A 360 360 0 0 0 1906.49 624.76 A 968.6 968.6 0 0 0 1425.04 142.32 Z")
    foreach(variant dark light)
        if(variant STREQUAL "dark")
            set(TRAY_FILL "#111")
        else()
            set(TRAY_FILL "#f6f6f6")
        endif()
        foreach(badge "" "_badge")
            set(KESLOGO_PATHS "")
            set(TRAY_BADGE "")
            set(first TRUE)
            foreach(path IN LISTS paths)
                if(first AND badge)
                    string(APPEND path " ${badge_gap}")
                endif()
                set(first FALSE)
                string(APPEND KESLOGO_PATHS "    <path d=\"${path}\"/>\n")
            endforeach()
            if(badge)
                set(TRAY_BADGE "  <ellipse cx=\"1747.9\" cy=\"301.57\" rx=\"260.29\" ry=\"262.31\" fill=\"${TRAY_FILL}\"/>")
            endif()
            configure_file("${KESTRELIO_ICON_TEMPLATES}/keslogo_tray.svg.in" "${output}/keslogo_${variant}${badge}.svg"
                @ONLY)
        endforeach()
    endforeach()
endfunction()
