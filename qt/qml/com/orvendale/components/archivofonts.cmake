# Archivo, the font of the program's chrome. Debian does not package it: scripts/setup.sh installs the npm
# package @fontsource-variable/archivo into third_party/, and the build cuts the static faces the type
# styles use out of its variable web fonts (Qt 6.4 cannot set font axes) with fontTools. They land in
# assets/ beside the Inter faces, which core/annotations adds.
set(KESTRELIO_ARCHIVO_SOURCE_DIR "${PROJECT_SOURCE_DIR}/third_party/node_modules/@fontsource-variable/archivo/files"
    CACHE PATH "Folder of the variable Archivo web fonts")
set(KESTRELIO_FONT_PYTHON "/usr/bin/python3" CACHE FILEPATH "Python with Debian's fontTools and brotli")

set(archivo_sources)
foreach(subset latin latin-ext vietnamese)
    set(source "${KESTRELIO_ARCHIVO_SOURCE_DIR}/archivo-${subset}-wdth-normal.woff2")
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "${source} is missing: install the npm package @fontsource-variable/archivo (scripts/setup.sh)")
    endif()
    list(APPEND archivo_sources "${source}")
endforeach()
execute_process(COMMAND "${KESTRELIO_FONT_PYTHON}" -c "import fontTools.varLib.instancer, brotli"
    RESULT_VARIABLE font_python_result OUTPUT_QUIET ERROR_QUIET)
if(NOT font_python_result EQUAL 0)
    message(FATAL_ERROR "${KESTRELIO_FONT_PYTHON} cannot import fontTools and brotli: install the packages "
                        "python3-fonttools and python3-brotli (scripts/setup.sh)")
endif()

set(archivo_dir "${CMAKE_CURRENT_BINARY_DIR}/fonts/assets")
set(archivo_faces Archivo-VF Archivo-Regular Archivo-Medium Archivo-SemiBold Archivo-Bold Archivo-Heavy Archivo80-Regular Archivo87-Regular
    Archivo75-Bold Archivo75-Black Archivo62-Medium)
set(archivo_files)
foreach(face IN LISTS archivo_faces)
    list(APPEND archivo_files "${archivo_dir}/${face}.ttf")
endforeach()
set(archivo_script "${PROJECT_SOURCE_DIR}/cmake/archivoinstances.py")
add_custom_command(OUTPUT ${archivo_files}
    COMMAND "${KESTRELIO_FONT_PYTHON}" "${archivo_script}" "${KESTRELIO_ARCHIVO_SOURCE_DIR}" "${archivo_dir}"
    DEPENDS ${archivo_sources} "${archivo_script}"
    COMMENT "Cutting the static Archivo faces"
    VERBATIM)
qt_add_resources(kestrelio_components archivo_fonts
    PREFIX "/qt/qml/com/orvendale/components"
    BASE "${CMAKE_CURRENT_BINARY_DIR}/fonts"
    FILES ${archivo_files}
)
