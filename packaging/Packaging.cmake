# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop needs to list, show and start the program, its manual pages, and the checks of
# the Debian package that carries it (debian/ at the top).
set(ZARTELIO_APP_ID org.zartelio.Zartelio)
set(ZARTELIO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${ZARTELIO_PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.svg" PATTERN "*.png")
# zartelio(1) in English and in Greek, the program's language.
set(ZARTELIO_MAN_DIR ${PROJECT_SOURCE_DIR}/docs/man)
install(FILES ${ZARTELIO_MAN_DIR}/zartelio.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZARTELIO_MAN_DIR}/zartelio.el.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/el/man1
        RENAME zartelio.1)

# The Debian package's checks; a build for Windows packs a zip and an installer instead
# (scripts/windows/).
if(ZARTELIO_TESTS AND NOT WIN32)
    # The tree a package would hold, installed into the build folder for the checks below.
    set(ZARTELIO_PACKAGING_TREE ${CMAKE_BINARY_DIR}/packaging-tree)
    add_test(NAME packaging_install
             COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                     -DTREE=${ZARTELIO_PACKAGING_TREE}
                     -P ${ZARTELIO_PACKAGING_DIR}/InstallTree.cmake)
    set_tests_properties(packaging_install PROPERTIES FIXTURES_SETUP packaging_tree)

    add_test(NAME packaging_install_tree
             COMMAND ${CMAKE_COMMAND} -DTREE=${ZARTELIO_PACKAGING_TREE}
                     -DAPP_ID=${ZARTELIO_APP_ID} -DVERSION=${PROJECT_VERSION}
                     -P ${ZARTELIO_PACKAGING_DIR}/CheckInstallTree.cmake)
    set_tests_properties(packaging_install_tree PROPERTIES FIXTURES_REQUIRED packaging_tree)

    find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(DESKTOP_FILE_VALIDATE)
        add_test(NAME packaging_desktop_entry
                 COMMAND ${DESKTOP_FILE_VALIDATE}
                         ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.desktop)
        # It exits 0 on warnings; only its hints (a second main category) may pass.
        set_tests_properties(packaging_desktop_entry PROPERTIES
                             FAIL_REGULAR_EXPRESSION "(error|warning): ")
    else()
        zartelio_tool_missing("desktop-file-validate not found (Debian: desktop-file-utils): "
                       "the desktop entry is not validated")
    endif()

    find_program(APPSTREAMCLI appstreamcli)
    if(APPSTREAMCLI)
        # Exits non-zero on errors and warnings alike; --no-net leaves the screenshot links alone.
        # Pedantic hints (P:) may pass: the one left is the upper case in the id, which the
        # desktop file's name shares and which therefore stays.
        add_test(NAME packaging_metainfo
                 COMMAND ${APPSTREAMCLI} validate --pedantic --no-net
                         ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.metainfo.xml)
        # The installed tree: the metainfo must find the desktop entry its launchable names.
        add_test(NAME packaging_metainfo_tree
                 COMMAND ${APPSTREAMCLI} validate-tree --pedantic --no-net
                         ${ZARTELIO_PACKAGING_TREE})
        set_tests_properties(packaging_metainfo_tree PROPERTIES FIXTURES_REQUIRED packaging_tree)
        set_tests_properties(packaging_metainfo packaging_metainfo_tree PROPERTIES
                             FAIL_REGULAR_EXPRESSION "(^|\n)[EW]: ")
    else()
        zartelio_tool_missing("appstreamcli not found (Debian: appstream): "
                       "the AppStream metainfo is not validated")
    endif()

    # Both manual pages format without a warning, name the project's version and describe every
    # option that --help lists.
    find_program(ZARTELIO_MAN man)
    if(ZARTELIO_MAN)
        add_test(NAME packaging_manpages
                 COMMAND bash ${ZARTELIO_PACKAGING_DIR}/check-manpages.sh $<TARGET_FILE:zartelio>
                         ${PROJECT_VERSION} ${ZARTELIO_MAN_DIR}/zartelio.1
                         ${ZARTELIO_MAN_DIR}/zartelio.el.1)
        set_tests_properties(packaging_manpages PROPERTIES TIMEOUT 60)
    else()
        zartelio_tool_missing("man not found (Debian: man-db): the manual pages are not checked")
    endif()

    # The Debian package, built from a copy of the source tree as a fresh machine builds it, then
    # lintian on it. Heavy, so in the Release pass only.
    if(NOT ZARTELIO_SANITIZE)
        find_program(DPKG_BUILDPACKAGE dpkg-buildpackage)
        find_program(LINTIAN lintian)
        find_program(DH dh)
        if(DPKG_BUILDPACKAGE AND LINTIAN AND DH)
            add_test(NAME package_debian
                     COMMAND bash ${ZARTELIO_PACKAGING_DIR}/check-debian-package.sh
                             ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
            set_tests_properties(package_debian PROPERTIES TIMEOUT 900 LABELS package)
        else()
            zartelio_tool_missing("dpkg-buildpackage, dh or lintian not found (Debian: dpkg-dev, "
                                  "debhelper, lintian): the Debian package is not built")
        endif()
    endif()
endif()
