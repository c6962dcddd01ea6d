// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A program built for the Windows desktop has no console of its own, so what --help, --version
// and a wrong option print would go nowhere when it is started from a command prompt; there it
// writes to the prompt's console instead. Streams already redirected (to a file or a pipe) stay
// as they are, and on other systems nothing changes.
class ParentConsole {
public:
    // Before anything is printed.
    static void Attach();
};
