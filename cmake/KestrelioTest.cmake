# kestrelio_add_test(<name> SOURCES ... [LIBRARIES ...] [X11] [WINDOW_MANAGER])
#
# Adds a Qt Test executable and registers it with CTest. Tests run on the offscreen platform unless
# X11 is given: then the test runs on its own Xvfb server (and openbox with WINDOW_MANAGER) through
# run-under-xvfb.sh, on the xcb platform.
set(KESTRELIO_XVFB_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run-under-xvfb.sh")

function(kestrelio_add_test name)
    cmake_parse_arguments(ARG "X11;WINDOW_MANAGER" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    if(ARG_X11 OR ARG_WINDOW_MANAGER)
        set(runner "${KESTRELIO_XVFB_RUNNER}")
        if(ARG_WINDOW_MANAGER)
            list(APPEND runner --window-manager)
        endif()
        add_test(NAME ${name} COMMAND ${runner} $<TARGET_FILE:${name}>)
        set(platform xcb)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(platform offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8"
        TIMEOUT 300)
endfunction()
