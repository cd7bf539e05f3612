# cmake -DSOURCE_DIR=<top of the source tree> -P CheckLayering.cmake
#
# Fails when a source file includes a header of a higher layer. The layers, highest first, follow the
# arrows UI module -> app (the shell) -> export -> services -> document -> capture -> platform -> analytics vocabulary ->
# annotations -> logging -> the Rive UI module -> its animation runtime, which include none of the program's
# libraries. Outside platform/, and in
# platform's own public headers, no file includes a backend header (platform/x11, linux, null).
cmake_minimum_required(VERSION 3.24)

set(layers qt/qml/com/orvendale/components app export services core/document core/capture platform core/analytics
    core/annotations core/logging rive rive/runtime)
set(backends x11 linux null)

# Every header, by the name it is included with, mapped to the index of its layer.
set(index 0)
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}/${layer}" "${SOURCE_DIR}/${layer}/*.h")
    foreach(header IN LISTS headers)
        string(MAKE_C_IDENTIFIER "${header}" key)
        set(layer_of_${key} ${index})
    endforeach()
    math(EXPR index "${index} + 1")
endforeach()

set(violations "")
set(index 0)
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" included "${line}")
            string(MAKE_C_IDENTIFIER "${included}" key)
            if(DEFINED layer_of_${key} AND layer_of_${key} LESS index)
                list(GET layers ${layer_of_${key}} higher)
                list(APPEND violations "${source} includes ${included} from ${higher}")
            endif()
            string(REGEX MATCH "^([a-z0-9]+)/" prefix "${included}")
            if(prefix AND CMAKE_MATCH_1 IN_LIST backends AND DEFINED layer_of_${key})
                string(REGEX MATCH "^platform/[^/]+\\.h$" public_header "${source}")
                if(NOT source MATCHES "^platform/" OR public_header)
                    list(APPEND violations "${source} includes the backend header ${included}")
                endif()
            endif()
        endforeach()
    endforeach()
    math(EXPR index "${index} + 1")
endforeach()

if(violations)
    list(JOIN violations "\n  " message)
    message(FATAL_ERROR "Includes against the layering:\n  ${message}")
endif()
message(STATUS "Layering holds")
