# kestrelio_add_test(<name> SOURCES ... [LIBRARIES ...] [X11] [WINDOW_MANAGER] [ENVIRONMENT NAME=value ...]
#                    [SCALED_VARIANT] [CORE_INPUT_VARIANT])
#
# Adds a Qt Test executable and registers it with CTest; a Qt Quick test gets the base test case
# UiTestCase (import com.orvendale.testing). Tests run on the offscreen platform unless
# X11 is given: then the test runs on its own Xvfb server (and openbox with WINDOW_MANAGER) through
# run-under-xvfb.sh, on the xcb platform. ENVIRONMENT adds to (or overrides) the test's environment.
# Under X11 the program can run a second time as <name>_scaled (QT_SCALE_FACTOR=2) and as
# <name>_coreinput (without XInput 2, so Qt reads the core pointer events).
set(KESTRELIO_XVFB_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run-under-xvfb.sh")

function(kestrelio_add_test name)
    cmake_parse_arguments(ARG "X11;WINDOW_MANAGER;SCALED_VARIANT;CORE_INPUT_VARIANT" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    if("Qt6::QuickTest" IN_LIST ARG_LIBRARIES)
        target_link_libraries(${name} PRIVATE kestrelio_quicktestsupportplugin kestrelio_quicktestsupport)
    endif()
    if(ARG_X11 OR ARG_WINDOW_MANAGER)
        set(command "${KESTRELIO_XVFB_RUNNER}")
        if(ARG_WINDOW_MANAGER)
            list(APPEND command --window-manager)
        endif()
        list(APPEND command $<TARGET_FILE:${name}>)
        set(platform xcb)
    else()
        if(ARG_SCALED_VARIANT OR ARG_CORE_INPUT_VARIANT)
            message(FATAL_ERROR "${name}: the scaled and core-input variants run under X11")
        endif()
        set(command ${name})
        set(platform offscreen)
    endif()
    set(environment "QT_QPA_PLATFORM=${platform}" "LC_ALL=C.UTF-8" ${ARG_ENVIRONMENT})
    kestrelio_register_test(${name} "${command}" "${environment}")
    if(ARG_SCALED_VARIANT)
        kestrelio_register_test(${name}_scaled "${command}" "${environment};QT_SCALE_FACTOR=2")
    endif()
    if(ARG_CORE_INPUT_VARIANT)
        kestrelio_register_test(${name}_coreinput "${command}" "${environment};QT_XCB_NO_XI2=1")
    endif()
endfunction()

# A test on its own X server counts as two processors (the server and the test, drawing through llvmpipe), and one
# that runs a window manager beside them as three, so that a suite run at one test per core does not starve the
# tests that wait on windows.
function(kestrelio_register_test name command environment)
    add_test(NAME ${name} COMMAND ${command})
    set(processors 1)
    if("--window-manager" IN_LIST command)
        set(processors 3)
    elseif("QT_QPA_PLATFORM=xcb" IN_LIST environment)
        set(processors 2)
    endif()
    # Tesseract's OpenMP threads spin while they wait: beside a full suite they slow a one-second recognition to
    # minutes.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};OMP_THREAD_LIMIT=1" TIMEOUT 300
                         PROCESSORS ${processors})
endfunction()
