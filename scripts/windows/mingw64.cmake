# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour: Qt's threads and C++ std::thread need the winpthreads runtime, which the
# win32 flavour lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARTELIO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARTELIO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARTELIO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARTELIO_MINGW}-windres)

# Headers and libraries only from the mingw sysroot (and the prefixes the caller adds to
# CMAKE_FIND_ROOT_PATH, such as the Windows Qt); programs such as moc from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZARTELIO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
