# The onboarding stage's light probe, qrc:/ibl/studio_kontrast_04_1k.ktx: scripts/studio-hdr.py writes a
# procedural studio as a Radiance .hdr and Qt's balsam bakes it into a pre-filtered KTX cube map. balsam needs
# an OpenGL context, so it runs on an Xvfb of its own; without one it leaves an empty file, which fails the step.
# The bake depends on the script only, so it runs once per build folder. Its runtime and temporary folder is one
# of its own in the build folder (Qt would make a runtime-root in the shared /tmp without one).
find_program(KESTRELIO_BALSAM balsam HINTS /usr/lib/qt6/bin "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
if(NOT KESTRELIO_BALSAM)
    message(FATAL_ERROR "balsam, Qt Quick 3D's asset tool that bakes the light probe, was not found "
                        "(package qt6-quick3d-dev-tools, scripts/setup.sh)")
endif()
find_program(KESTRELIO_XVFB Xvfb)
if(NOT KESTRELIO_XVFB)
    message(FATAL_ERROR "Xvfb, which the light probe's bake runs on, was not found (package xvfb, scripts/setup.sh)")
endif()
set(probe_folder "${CMAKE_CURRENT_BINARY_DIR}/ibl")
set(probe_script "${PROJECT_SOURCE_DIR}/scripts/studio-hdr.py")
set(probe "${probe_folder}/studio_kontrast_04_1k.ktx")
set(probe_runtime "${probe_folder}/runtime")
add_custom_command(OUTPUT "${probe}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${probe_folder}"
    COMMAND install -d -m 0700 "${probe_runtime}"
    COMMAND /usr/bin/python3 "${probe_script}" "${probe_folder}/studio_kontrast_04_1k.hdr"
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=xcb "XDG_RUNTIME_DIR=${probe_runtime}" "TMPDIR=${probe_runtime}"
        "${PROJECT_SOURCE_DIR}/cmake/run-under-xvfb.sh" "${KESTRELIO_BALSAM}" --outputPath "${probe_folder}"
        "${probe_folder}/studio_kontrast_04_1k.hdr"
    COMMAND test -s "${probe}"
    DEPENDS "${probe_script}"
    COMMENT "Baking the onboarding stage's light probe"
    VERBATIM)
qt_add_resources(kestrelio_components "lightprobe"
    PREFIX /ibl
    BASE "${probe_folder}"
    FILES "${probe}")
