// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParentConsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <windows.h>
#endif

// Reopens on the parent's console whichever of stdout and stderr had no usable handle at entry.
void ParentConsole::Attach() {
#ifdef Q_OS_WIN
    const auto missing = [](DWORD stream) {
        const HANDLE handle = GetStdHandle(stream);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    // Both streams are tested before attaching, so the answers describe the handles the program
    // was started with.
    const bool out = missing(STD_OUTPUT_HANDLE), err = missing(STD_ERROR_HANDLE);
    if (!(out || err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::FILE* reopened = nullptr;
    if (out)
        freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (err)
        freopen_s(&reopened, "CONOUT$", "w", stderr);
#endif
}
