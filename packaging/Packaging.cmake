# SPDX-License-Identifier: GPL-3.0-or-later
# What a desktop needs to list, show and start the program, and the Debian package that carries it.
set(ZARTELIO_APP_ID org.zartelio.Zartelio)
set(ZARTELIO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${ZARTELIO_PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.svg" PATTERN "*.png")

if(ZARTELIO_TESTS)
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
        add_test(NAME packaging_metainfo
                 COMMAND ${APPSTREAMCLI} validate --no-net
                         ${ZARTELIO_PACKAGING_DIR}/${ZARTELIO_APP_ID}.metainfo.xml)
        # The installed tree: the metainfo must find the desktop entry its launchable names.
        add_test(NAME packaging_metainfo_tree
                 COMMAND ${APPSTREAMCLI} validate-tree --no-net ${ZARTELIO_PACKAGING_TREE})
        set_tests_properties(packaging_metainfo_tree PROPERTIES FIXTURES_REQUIRED packaging_tree)
    else()
        zartelio_tool_missing("appstreamcli not found (Debian: appstream): "
                       "the AppStream metainfo is not validated")
    endif()
endif()

# cpack -G DEB in the build folder makes zartelio_<version>-1_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zartelio)
set(CPACK_PACKAGE_VENDOR "Zartelio team")
set(CPACK_PACKAGE_CONTACT "Zartelio team <zartelio@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "learn the symbols of the chemical elements (Greek)")
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching program for secondary-school chemistry with a Greek interface.\n"
    "Its main window shows the periodic table as 118 element buttons with the\n"
    "Greek names as tooltips. Two lessons and two tests ask for the symbols of\n"
    "35 common elements, count right and wrong answers and end with the success\n"
    "percentage. It needs no network and keeps no files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zartelio.example.org/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The Qt libraries come from dpkg-shlibdeps; the fonts are run-time needs it cannot see. The
# fixed layout is measured in Arial, and Liberation Sans is the Debian font with Arial's metrics
# and Greek letters (DejaVu Sans, say, is wider and would overflow more of the fixed sizes).
# Menus and message boxes take the desktop's sans-serif, which fontconfig resolves to Liberation
# Mono when Liberation is the only font installed, hence DejaVu Sans as a recommendation.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
