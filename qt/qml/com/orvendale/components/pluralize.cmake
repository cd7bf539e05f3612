# pluralize, for the plural words of the annotation menu. Debian does not package it: scripts/setup.sh
# installs the npm package into third_party/. It is a UMD module, which exposes nothing when QML imports it
# as it stands, so the build copies it into the module behind a prologue that lets its CommonJS branch run.
set(KESTRELIO_PLURALIZE_SOURCE "${PROJECT_SOURCE_DIR}/third_party/node_modules/pluralize/pluralize.js"
    CACHE FILEPATH "pluralize.js of the npm package pluralize")
if(NOT EXISTS "${KESTRELIO_PLURALIZE_SOURCE}")
    message(FATAL_ERROR "${KESTRELIO_PLURALIZE_SOURCE} is missing: install the npm package pluralize (scripts/setup.sh)")
endif()
set(pluralize_module "${CMAKE_CURRENT_BINARY_DIR}/pluralize/ui/utils/pluralize.js")
set(pluralize_script "${PROJECT_SOURCE_DIR}/cmake/PluralizeModule.cmake")
add_custom_command(OUTPUT "${pluralize_module}"
    COMMAND "${CMAKE_COMMAND}" -DSOURCE=${KESTRELIO_PLURALIZE_SOURCE} -DOUTPUT=${pluralize_module}
        -P "${pluralize_script}"
    DEPENDS "${KESTRELIO_PLURALIZE_SOURCE}" "${pluralize_script}"
    COMMENT "Wrapping pluralize for QML"
    VERBATIM)
qt_add_resources(kestrelio_components pluralize_module
    PREFIX "/qt/qml/com/orvendale/components"
    BASE "${CMAKE_CURRENT_BINARY_DIR}/pluralize"
    FILES "${pluralize_module}"
)
