# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the installed tree TREE/usr holds what the desktop entry and the metainfo point to:
# the program named by Exec, the icon named by Icon in every size, and a release entry for the
# project's VERSION (a version bump without one leaves software centres showing the old one), and
# the manual page in English and in Greek.
set(usr ${TREE}/usr)
set(failures "")

set(desktop ${usr}/share/applications/${APP_ID}.desktop)
set(metainfo ${usr}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(file ${desktop} ${metainfo})
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

file(STRINGS ${desktop} exec_line REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec_line}")
if(NOT EXISTS ${usr}/bin/${program} OR IS_DIRECTORY ${usr}/bin/${program})
    list(APPEND failures "Exec=${program}: no such program in ${usr}/bin")
endif()

file(STRINGS ${desktop} icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
set(hicolor ${usr}/share/icons/hicolor)
if(NOT EXISTS ${hicolor}/scalable/apps/${icon}.svg)
    list(APPEND failures "Icon=${icon}: no scalable icon in ${hicolor}")
endif()
foreach(size 16 24 32 48 64 128 256)
    if(NOT EXISTS ${hicolor}/${size}x${size}/apps/${icon}.png)
        list(APPEND failures "Icon=${icon}: no ${size}x${size} PNG in ${hicolor}")
    endif()
endforeach()

foreach(page man/man1/zartelio.1 man/el/man1/zartelio.1)
    if(NOT EXISTS ${usr}/share/${page})
        list(APPEND failures "no manual page ${usr}/share/${page}")
    endif()
endforeach()

file(READ ${metainfo} xml)
if(NOT xml MATCHES "<launchable type=\"desktop-id\">${APP_ID}\\.desktop</launchable>")
    list(APPEND failures "the metainfo does not launch ${APP_ID}.desktop")
endif()
# Releases are listed newest first.
if(NOT xml MATCHES "<release version=\"([^\"]+)\"")
    list(APPEND failures "the metainfo lists no release")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND failures
         "newest release in the metainfo is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "installed tree incomplete:\n  ${text}")
endif()
message(STATUS "installed tree complete: ${usr}")
