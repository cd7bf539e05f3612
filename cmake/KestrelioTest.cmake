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
# Each test's temporary folder (TMPDIR): a folder of its own in the build tree, made before the tests and removed
# after them by the fixture below (kestrelio_add_test_folders), so that a run leaves nothing in the shared /tmp,
# not even for a test that was killed. Numbered, not named: the program's socket in a test's runtime folder there
# must stay within the 107 bytes of a socket path.
set(KESTRELIO_TEST_TMP "${CMAKE_BINARY_DIR}/t")
set(KESTRELIO_TEST_FOLDERS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KestrelioTestFolders.cmake")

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
    # minutes. A test that crashes ends at once, with the signal named: Qt Test's stack dump forks a debugger from
    # inside the crash, and a crash inside malloc leaves that fork waiting on the allocator's lock until the timeout.
    get_property(count GLOBAL PROPERTY KESTRELIO_TEST_TMP_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY KESTRELIO_TEST_TMP_COUNT ${count})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};OMP_THREAD_LIMIT=1;QTEST_DISABLE_STACK_DUMP=1;TMPDIR=${KESTRELIO_TEST_TMP}/${count}"
                         TIMEOUT 300 PROCESSORS ${processors} FIXTURES_REQUIRED kestrelio_test_tmp)
    set_property(GLOBAL APPEND PROPERTY KESTRELIO_TEST_TMP_FOLDERS "${KESTRELIO_TEST_TMP}/${count}")
endfunction()

# The tests' temporary folders: made afresh by a test that runs before every test registered above, removed by one
# that runs after the last of them (CTest adds both to any selection of tests). Called once, after the last test.
function(kestrelio_add_test_folders)
    get_property(folders GLOBAL PROPERTY KESTRELIO_TEST_TMP_FOLDERS)
    list(JOIN folders "\n" listed)
    file(WRITE "${KESTRELIO_TEST_TMP}-folders.txt" "${listed}\n")
    add_test(NAME kestrelio_test_tmp_make COMMAND ${CMAKE_COMMAND} -DROOT=${KESTRELIO_TEST_TMP}
             -DFOLDERS=${KESTRELIO_TEST_TMP}-folders.txt -P ${KESTRELIO_TEST_FOLDERS_SCRIPT})
    set_tests_properties(kestrelio_test_tmp_make PROPERTIES FIXTURES_SETUP kestrelio_test_tmp)
    add_test(NAME kestrelio_test_tmp_remove COMMAND ${CMAKE_COMMAND} -DROOT=${KESTRELIO_TEST_TMP}
             -P ${KESTRELIO_TEST_FOLDERS_SCRIPT})
    set_tests_properties(kestrelio_test_tmp_remove PROPERTIES FIXTURES_CLEANUP kestrelio_test_tmp)
endfunction()
