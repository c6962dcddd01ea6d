# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into TREE/usr afresh, as a package would lay it out.
file(REMOVE_RECURSE ${TREE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${TREE}/usr
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install into ${TREE} failed")
endif()
